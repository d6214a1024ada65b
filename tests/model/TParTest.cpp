/*
 * Tests a paragraph as a byte stream of characters and codes, addressed in two ways: by position,
 * which counts characters and the codes that stand for one, and by byte offset, which counts
 * everything. It covers reading text out, checked edits, format look-ups, indents, indexes,
 * spelling state and snapshots. Content is mostly built with TParBuilder and compared through Text
 * or Describe. Scratch text lives in shared buffers, so a direct call to GetText or GetAnsiText
 * needs its matching release.
 */
#include "model/TPar.h"

#include "ModelTestSupport.h"
#include "model/ContentStream.h"
#include "model/Services.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TLine.h"
#include "model/TSection.h"
#include "model/Units.h"
#include "model/Words.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace model;

// Returns a copy, so the result stays usable after the TParText that gave access to the text is
// gone.
static std::u16string Text(const TPar& par)
{
    const TParText text(par);
    return std::u16string(text.Data());
}

TEST(TParTest, PlainTextHasOneCharacterPerPosition)
{
    TDoc doc;
    TFakeFonts fonts;
    TSection* section = doc.Sections().NewSection();
    TField* field = doc.Fields().NewField();
    TPar& par = AddParagraph(doc);
    TParBuilder(par)
        .Text(u"a")
        .Attr(CharAttr::Bold, 1)
        .Special(SpecialChar::Tab)
        .Open(*field)
        .Text(u"b")
        .Close(*field)
        .Code(CodeType::CellEnd, 0)
        .Code(CodeType::SectionEnd, int32_t(section->Handle()));
    // The attribute code and the open and close codes take no position. The tab, the cell end and
    // the section end take one each and read as 9, 4 and 3, so with a and b the length is 5.
    EXPECT_EQ(par.Length(), 5);
    EXPECT_EQ(Text(par), (std::u16string{u'a', 9, u'b', 4, 3}));
    EXPECT_EQ(par.GetCharAt(1), 9);
    EXPECT_EQ(par.GetCharAt(4), 3);
    // A position outside the paragraph gives 0 on either side.
    EXPECT_EQ(par.GetCharAt(5), 0);
    EXPECT_EQ(par.GetCharAt(-1), 0);
    EXPECT_EQ(par.GetEndedSection(), section);
}

TEST(TParTest, OnlyAnEndCodeIsOnePosition)
{
    TDoc doc;
    TPar& par = *doc.Paragraph(0);
    EXPECT_EQ(par.Length(), 1);
    EXPECT_EQ(Text(par), std::u16string(1, char16_t(2)));
    EXPECT_EQ(par.GetEndChar(), 2);
    EXPECT_EQ(par.GetEndedSection(), nullptr);
}

TEST(TParTest, EndCharacterScansBackOverCodes)
{
    TDoc doc;
    TField* a = doc.Fields().NewField();
    TField* b = doc.Fields().NewField();
    struct TCase {
        const char* Name;
        std::function<void(TParBuilder&)> Build;
        char16_t Expected;
    };
    // The scan passes over codes that take no position and stops at the first element that does
    // take one, even a plain letter. An empty stream gives 0.
    const TCase cases[] = {
        {"row end then two close codes",
         [&](TParBuilder& p) { p.Open(*a).Open(*b).Code(CodeType::RowEnd, 0).Close(*b).Close(*a); }, 5},
        {"a character last", [](TParBuilder& p) { p.Text(u"xy"); }, u'y'},
        {"attribute codes after the mark", [](TParBuilder& p) { p.End().Attr(CharAttr::Bold, 1); }, 2},
        {"empty", [](TParBuilder&) {}, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPar& par = AddParagraph(doc);
        TParBuilder builder(par);
        c.Build(builder);
        EXPECT_EQ(par.GetEndChar(), c.Expected);
    }
}

TEST(TParTest, StreamOffsetsSkipCodesAndClamp)
{
    TDoc doc;
    TPar& par = AddParagraph(doc);
    TParBuilder(par).Attr(CharAttr::Bold, 1).Text(u"ab").Attr(CharAttr::Italic, 1).Text(u"c").End();
    // <bold> a b <italic> c <end>: offsets 0, 9, 11, 13, 22, 24
    EXPECT_EQ(par.StreamOffsetOf(0), 9u);
    EXPECT_EQ(par.StreamOffsetOf(-5), 9u);
    // The offset is that of the element itself, past the codes in front of it: c is at 22, behind
    // the italic code at 13. StreamOffsetAfter adds the element's own size, so c gives 22 + 2 = 24
    // and the end code 24 + 9 = 33.
    EXPECT_EQ(par.StreamOffsetOf(2), 22u);
    EXPECT_EQ(par.StreamOffsetOf(3), 24u);
    EXPECT_EQ(par.StreamOffsetOf(99), 24u);
    EXPECT_EQ(par.StreamOffsetAfter(2), 24u);
    EXPECT_EQ(par.StreamOffsetAfter(3), 33u);
    EXPECT_EQ(par.CharAttrAt(CharAttr::Italic, 1), 0);
    EXPECT_EQ(par.CharAttrAt(CharAttr::Italic, 2), 1);
    TCharFormat format;
    par.CharFormatAt(0, format);
    EXPECT_EQ(format[CharAttr::Bold], 1);
    EXPECT_EQ(format[CharAttr::Italic], 0);
    par.CharFormatAt(3, format);
    EXPECT_EQ(format[CharAttr::Italic], 1);
    // No code in the stream sets the size, so the default of 24 shows through.
    EXPECT_EQ(format[CharAttr::Size], 24);
}

TEST(TParTest, AnsiTextFollowsTheLanguageInEffect)
{
    TDoc doc;
    TPar& par = AddParagraph(doc);
    TParBuilder(par).Text(u"éЖ").Attr(CharAttr::Language, 0x0419).Text(u"Жé").Special(SpecialChar::Tab).End();
    // In the first language é is the byte E9 and Ж has no byte, so it becomes a question mark.
    // After the Russian language code the roles swap: Ж is C6 and é is lost.
    const char* ansi = par.GetAnsiText();
    EXPECT_EQ(std::string(ansi), std::string("\xE9?\xC6?\x09\x02"));
    ReleaseScratchAnsiText();
}

TEST(TParTest, ScratchBuffersNestAndPinsAvoidRebuilding)
{
    TDoc doc;
    TPar& one = AddTextParagraph(doc, u"un");
    TPar& two = AddTextParagraph(doc, u"deux");
    const int depth = ScratchTextDepth();
    const char16_t* a = one.GetText();
    // The first text must stay valid while the second is made, so this call takes another buffer
    // and the depth grows by two. Each of the two calls needs its own release.
    const char16_t* b = two.GetText();
    EXPECT_NE(a, b);
    EXPECT_EQ(std::u16string(a), u"un\x02");
    EXPECT_EQ(std::u16string(b), u"deux\x02");
    EXPECT_EQ(ScratchTextDepth(), depth + 2);
    ReleaseScratchText();
    ReleaseScratchText();
    EXPECT_EQ(ScratchTextDepth(), depth);

    PinParagraphText(&one);
    const char16_t* pinned = one.GetText();
    EXPECT_EQ(ScratchTextDepth(), depth + 1); // the caller's release stays paired
    ReleaseScratchText();
    EXPECT_EQ(one.GetText(), pinned);
    ReleaseScratchText();
    ASSERT_TRUE(one.InsertText(0, u"A").IsOk());
    EXPECT_EQ(one.GetCharAt(0), u'A'); // the pinned text follows the change
    EXPECT_EQ(Text(one), u"Aun\x02");
    UnpinParagraphText();

    // Pinned again after a change made while it was not pinned: the text is the new one.
    ASSERT_TRUE(one.InsertText(0, u"B").IsOk());
    PinParagraphText(&one);
    EXPECT_EQ(Text(one), u"BAun\x02");
    UnpinParagraphText();
    PinParagraphText(&two);
    EXPECT_EQ(Text(two), u"deux\x02");
    UnpinParagraphText();
}

TEST(TParTest, InsertedTextIsMadeSafeAndPositioned)
{
    TDoc doc;
    TPar& par = AddParagraph(doc);
    TParBuilder(par).Text(u"ac").Attr(CharAttr::Bold, 1).Text(u"d").End();
    // The null and the control character 30 are stored as U+FFFD, which Describe shows as three
    // bytes. The expected literal is split before the c, which would otherwise be read as a
    // further digit of the hex escape.
    ASSERT_TRUE(par.InsertText(1, std::u16string{u'b', 0, 30}).IsOk());
    EXPECT_EQ(Describe(par), "ab\xEF\xBF\xBD\xEF\xBF\xBD"
                             "c<2=1>d<S2>");
    EXPECT_EQ(par.Length(), 7);
    // At a position after codes, the text takes the format in effect there.
    ASSERT_TRUE(par.InsertText(5, u"X").IsOk());
    EXPECT_EQ(Describe(par), "ab\xEF\xBF\xBD\xEF\xBF\xBD"
                             "c<2=1>Xd<S2>");
    // The paragraph has 8 positions by now, so 9 lies past its end.
    EXPECT_FALSE(par.InsertText(9, u"?").IsOk());
    EXPECT_FALSE(par.InsertText(-1, u"?").IsOk());
}

TEST(TParTest, ContentChangesAreCheckedAtElementBoundaries)
{
    TDoc doc;
    TDoc other;
    TPar& par = AddParagraph(doc);
    TParBuilder(par).Text(u"ab").End();
    const std::string before = Describe(par);
    // The arguments are a byte offset and a byte count. Here a starts at 0, b at 2, and the end
    // code runs from 4 to 13, so a change must start and stop on one of those bounds.
    EXPECT_FALSE(par.DeleteContent(1, 2).IsOk()); // half a character
    EXPECT_FALSE(par.DeleteContent(4, 4).IsOk()); // part of the end code
    EXPECT_FALSE(par.DeleteContent(0, 100).IsOk());
    const uint8_t half[] = {'x'};
    EXPECT_FALSE(par.InsertContent(2, half, 1).IsOk());
    const uint8_t text[] = {'x', 0};
    EXPECT_FALSE(par.InsertContent(3, text, 2).IsOk()); // inside a character
    TField* foreign = other.Fields().NewField();
    host::TMemory open;
    // The handle comes from the other document's fields, and doc has none, so a code that names it
    // is refused by insertion and by replacement alike.
    AppendRunCode(open, CodeType::ObjectOpen, int32_t(foreign->Handle()));
    EXPECT_FALSE(par.InsertContent(2, open.Data(), open.Size()).IsOk());
    EXPECT_FALSE(par.SetContent(open.Data(), open.Size()).IsOk());
    // A refused change must leave no trace, so content and length are compared after the whole
    // series of failures.
    EXPECT_EQ(Describe(par), before);
    EXPECT_EQ(par.Length(), 3);

    // The same two bytes refused at offset 3 go in at 4, the boundary between b and the end code.
    EXPECT_TRUE(par.InsertContent(4, text, 2).IsOk());
    EXPECT_EQ(Describe(par), "abx<S2>");
    EXPECT_TRUE(par.DeleteContent(0, 4).IsOk());
    EXPECT_EQ(Describe(par), "x<S2>");
    EXPECT_EQ(par.Length(), 2);
}

TEST(TParTest, AttributeValuesFromOutsideAreClampedIntoTheirRange)
{
    struct TCase {
        const char* Name;
        int Attribute;
        int32_t Value;
        int32_t Kept;
    };
    // A value out of range goes to the nearest bound and is not masked: language 0x1040C becomes
    // 0xFFFF, where keeping the low 16 bits would give 0x040C. Colours and style indexes are kept
    // as they come.
    const TCase cases[] = {
        {"size too large", CharAttr::Size, INT32_MAX, 2000},
        {"size of zero", CharAttr::Size, 0, 2},
        {"size not set", CharAttr::Size, Unset, 2},
        {"a flag of 7", CharAttr::Bold, 7, 1},
        {"a negative flag", CharAttr::Engrave, -1, 0},
        {"vertical position 3", CharAttr::VerticalPosition, 3, 2},
        {"scale of zero", CharAttr::Scale, 0, 1},
        {"scale too large", CharAttr::Scale, 100000, 600},
        {"spacing too large", CharAttr::Spacing, INT32_MAX, 20000},
        {"spacing too small", CharAttr::Spacing, INT32_MIN, -20000},
        {"raise too large", CharAttr::Raise, 5000, 1000},
        {"lowering too large", CharAttr::Raise, INT32_MIN + 1, -1000},
        {"negative kerning threshold", CharAttr::KerningThreshold, -4, 0},
        {"language past 16 bits", CharAttr::Language, 0x1040C, 0xFFFF},
        {"a colour stays", CharAttr::Color, 0x12345678, 0x12345678},
        {"a style index stays", CharAttr::CharStyle, 99999, 99999},
        {"a value in range stays", CharAttr::Raise, -12, -12},
    };
    TDoc doc;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The same value goes in by three paths, SetContent, InsertContent and the builder,
        // because a path without the clamp would let in values that the others keep out.
        host::TMemory run;
        AppendRunCode(run, uint8_t(c.Attribute), c.Value);
        AppendRunText(run, u"x");
        AppendRunCode(run, CodeType::Special, SpecialChar::ParagraphEnd);
        TPar& set = AddParagraph(doc);
        ASSERT_TRUE(set.SetContent(run.Data(), run.Size()).IsOk());
        EXPECT_EQ(set.CharAttrAt(c.Attribute, 0), c.Kept);
        TPar& inserted = AddParagraph(doc);
        TParBuilder(inserted).End();
        // The run's last code is left off, since this paragraph already has an end of its own.
        ASSERT_TRUE(inserted.InsertContent(0, run.Data(), run.Size() - CodeBytes).IsOk());
        EXPECT_EQ(inserted.CharAttrAt(c.Attribute, 0), c.Kept);
        TPar& appended = AddParagraph(doc);
        TParBuilder(appended).Attr(c.Attribute, c.Value).Text(u"x").End();
        EXPECT_EQ(appended.CharAttrAt(c.Attribute, 0), c.Kept);
    }
}

TEST(TParTest, BreaksAndNoteNumbers)
{
    TDoc doc;
    TPar& breaks = AddParagraph(doc);
    TParBuilder(breaks).Special(SpecialChar::PageBreak).Special(SpecialChar::ColumnBreak).Text(u"x").End();
    EXPECT_TRUE(breaks.HasBreakChar(false));
    // Positions 0 and 1 are breaks and position 2 is x, so the question asked for 3 fails. With
    // nothing in front, as for position 0 below, the answer is true.
    EXPECT_TRUE(breaks.OnlyBreaksBefore(2));
    EXPECT_FALSE(breaks.OnlyBreaksBefore(3));
    EXPECT_FALSE(breaks.HasAutoNoteNumber());
    TPar& plain = AddTextParagraph(doc, u"abc");
    EXPECT_FALSE(plain.HasBreakChar(false));
    EXPECT_TRUE(plain.OnlyBreaksBefore(0));
    TPar& sectionEnd = AddParagraph(doc);
    TParBuilder(sectionEnd)
        .Special(SpecialChar::AutoNoteNumber)
        .Code(CodeType::SectionEnd, int32_t(doc.Sections().NewSection()->Handle()));
    // The argument decides whether a section end counts as a break.
    EXPECT_FALSE(sectionEnd.HasBreakChar(false));
    EXPECT_TRUE(sectionEnd.HasBreakChar(true));
    EXPECT_TRUE(sectionEnd.HasAutoNoteNumber());
}

TEST(TParTest, WordEndsAtApostrophesOnlyInElisionLanguages)
{
    // The option is global, so it is set here instead of relying on what an earlier test left.
    SetApostrophesAsDelimiters(false); // as the default options have it
    TDoc doc;
    TPar& par = AddParagraph(doc);
    TParBuilder(par).Text(u"l'eau").Attr(CharAttr::Language, 0x0409).Text(u"it's").End();
    // Position 1 is the apostrophe of the first word, in the default language. Position 7 is the
    // one in the second word, behind the language code.
    EXPECT_TRUE(par.EndsWordAt(u'\'', 1));     // French
    EXPECT_TRUE(par.EndsWordAt(u'\u2019', 1)); // typographic apostrophe
    EXPECT_FALSE(par.EndsWordAt(u'\'', 7));    // English
    EXPECT_TRUE(par.EndsWordAt(u' ', 7));
    EXPECT_FALSE(par.EndsWordAt(u'é', 0));
}

TEST(TParTest, IndentOfFirstAndLaterLines)
{
    TDoc doc;
    TPar& par = AddTextParagraph(doc, u"texte");
    par.Format().LeftIndent = 720;
    par.Format().FirstIndent = -360;
    // 96 dots per inch: 720 twips are 48 pixels, 768 sixteenths.
    EXPECT_EQ(par.IndentAt(0), 24 * 16);
    EXPECT_EQ(par.IndentAt(3), 48 * 16);
    par.Format().LeftIndent = 0; // a hanging indent left of the margin
    doc.View().SetViewModeValue(TViewMode::Draft);
    EXPECT_EQ(par.IndentAt(0), 0);
    EXPECT_EQ(par.IndentAt(3), 24 * 16);
    par.SetFlag(ParFlag::ListLabel); // labels keep their own indent
    EXPECT_EQ(par.IndentAt(0), -24 * 16);
}

TEST(TParTest, IndexIsSearchedWhenTheFieldLags)
{
    TDoc doc;
    TPar& a = AddTextParagraph(doc, u"a");
    TPar& b = AddTextParagraph(doc, u"b");
    EXPECT_EQ(b.GetIndex(), 2);
    doc.InsertParagraph(0, TStory::Main, doc.CreateParagraph());
    // The stored field lags behind an insertion until a renumbering, so code that needs the true
    // place must call GetIndex, which finds 2 here.
    EXPECT_EQ(a.IndexField(), 1); // not renumbered yet
    EXPECT_EQ(a.GetIndex(), 2);
    EXPECT_EQ(b.GetIndex(), 3);
}

namespace {
class TFakeSpellcheck : public TSpellcheckFacts {
public:
    // The fake serves as the spelling service for as long as it lives. Its generation is public so
    // that a test can move it on.
    TFakeSpellcheck() { model::Services().Install(this); }
    ~TFakeSpellcheck() override { model::Services().Uninstall(this); }
    uint32_t Generation() const override { return m_generation; }
    int32_t DictionaryCount() const override { return 3; }
    uint32_t m_generation = 5;
};
} // namespace

TEST(TParTest, SpellStateMergesSpansAndGoesStaleWithTheGeneration)
{
    TFakeSpellcheck spell;
    TDoc doc;
    TPar& par = AddTextParagraph(doc, u"un deux trois quatre");
    // An empty span records nothing.
    par.AddCheckedSpan(3, 3);
    EXPECT_EQ(par.CheckedEnd(), 0);
    par.AddCheckedSpan(3, 7);
    EXPECT_TRUE(par.IsSpellChecked(3, 7));
    par.AddCheckedSpan(7, 12); // touches: grows
    EXPECT_TRUE(par.IsSpellChecked(3, 12));
    // A single span is kept, so a new one is merged only if it touches or overlaps it. Joining 15
    // to 18 would claim that 12 to 15 had been checked too.
    par.AddCheckedSpan(15, 18); // apart: left alone
    EXPECT_FALSE(par.IsSpellChecked(3, 18));
    par.AddCheckedSpan(0, 20); // covers: grows
    EXPECT_TRUE(par.IsSpellChecked(0, 20));
    EXPECT_EQ(par.DictionaryWords(0).size(), 3u);

    par.AddSpellMark(0, 2, 1);
    // The same mark added twice counts once, so after three calls the low 30 bits read 2. The two
    // top bits are set as well.
    par.AddSpellMark(0, 2, 1);
    par.AddSpellMark(3, 7, 0x800000);
    EXPECT_EQ(par.SpellMarkWord() & 0x3FFFFFFF, 2u);
    EXPECT_EQ(par.SpellMarkWord() & 0xC0000000, 0xC0000000u);

    spell.m_generation = 6;
    // A new generation makes the old check invalid at once, without a call to clear it.
    // SyncSpellState then resets the stored marks and the span.
    EXPECT_FALSE(par.IsSpellChecked(0, 20));
    par.SyncSpellState();
    EXPECT_EQ(par.SpellMarkWord(), 0u);
    EXPECT_EQ(par.CheckedEnd(), 0);
}

TEST(TParTest, SnapshotPutsContentBack)
{
    TFakeLayout layout;
    TDoc doc;
    TPar& par = AddTextParagraph(doc, u"abcdefgh");
    par.ResetLayout(true, 5000);
    ASSERT_EQ(par.GetLineCount(), 2);
    TParSnapshot snapshot;
    // The lines go into the snapshot with the content, so the paragraph is left without a layout.
    par.SaveContent(snapshot);
    EXPECT_EQ(par.GetLineCount(), 0);
    EXPECT_FALSE(par.HasFlag(ParFlag::LaidOut));
    ASSERT_TRUE(par.InsertText(0, u"zzz").IsOk());
    // With zzz in front there are 12 positions and so three lines. Finding two at the end shows
    // that the saved lines came back.
    par.ResetLayout(true, 5000);
    par.RestoreContent(snapshot);
    EXPECT_EQ(Describe(par), "abcdefgh<S2>");
    EXPECT_EQ(par.Length(), 9);
    EXPECT_EQ(par.GetLineCount(), 2);
    EXPECT_TRUE(par.HasFlag(ParFlag::LaidOut));
}
