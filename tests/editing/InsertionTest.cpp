/*
 * Puts text into a document by typing, by plain insertion and as single characters, and checks how
 * it is split into paragraphs and sections and which font each character gets. Insertions run
 * between BeginOperation and CommitOperation, which makes them one undo step. TFontSearchTest adds
 * a live font manager, so that its tests can compare the font handles stored in the character
 * formats. Two further tests delete content and check what has to go along with it: a bookmark
 * inside the range, or the text of a note.
 */
#include "EditingTestSupport.h"

#include "tests/graphics/GraphicsTestSupport.h"

#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/Insertion.h"
#include "editing/Undo.h"
#include "layout/FontManager.h"
#include "layout/Services.h"
#include "model/ContentStream.h"
#include "model/ModelHelpers.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TStyle.h"

using namespace editing;
using namespace model;

namespace {

using TInsertionTest = TEditingFixture;

/// With the font manager over the installed test fonts.
class TFontSearchTest : public TEditingFixture {
protected:
    TFontSearchTest()
    {
        graphics::InitGraphicsForTests();
        Manager = std::make_unique<layout::TFontManager>();
    }
    ~TFontSearchTest() override
    {
        // The document goes first, while the manager whose font handles its formats hold still
        // exists. Left to C++, the order would be the reverse, because a derived class's members
        // are destroyed before those of its base.
        DocPtr.reset();
        Manager.reset();
    }
    TFontHandle Font(std::u16string_view name) { return Manager->FindFont(name, 1)->Handle; }
    // A format stores the font handle as a signed 32-bit value, so the tests convert handles the
    // same way before they compare.
    int32_t FontAt(int32_t offset)
    {
        TCharFormat format;
        Doc->Paragraph(0)->CharFormatAt(offset, format);
        return format[CharAttr::Font];
    }
    std::unique_ptr<layout::TFontManager> Manager;
};

void InsertText(TDoc& doc, std::u16string_view text, const std::vector<TSectionBreak>* breaks = nullptr)
{
    auto operation = BeginOperation(doc, TOperationKind::Typing);
    // The typing format is brought up to date at the caret before the insertion. A test that sets
    // TypingFormat by hand therefore makes its own operation instead of calling this helper.
    doc.Select().UpdateTypingFormat(doc.Select().Caret, true);
    // Section breaks come in through the separate list, which may be null; the text itself cannot
    // ask for one.
    InsertPlainText(doc, text, doc.Select().Caret, 0, breaks);
    PopOperation(doc);
    ApplyPostActions(doc);
    CommitOperation(doc, std::move(operation));
}

} // namespace

TEST_F(TInsertionTest, CrLfEndsOneParagraph)
{
    std::u16string text = u"a\r\nb";
    actions::TypeText(*Doc, text);
    EXPECT_EQ(Text(), u"a|b");
    // Either order of the pair counts as one paragraph end, and so does a lone carriage return.
    // Typed after "b", this gives "bc", "d" and "e", with the caret in paragraph 3 after its one
    // character.
    text = u"c\n\rd\re";
    actions::TypeText(*Doc, text);
    EXPECT_EQ(Text(), u"a|bc|d|e");
    EXPECT_EQ(Doc->Select().Caret.Paragraph, 3);
    EXPECT_EQ(Doc->Select().Caret.Offset, 1);
}

TEST_F(TInsertionTest, PlainTextCarriesNoSectionBreaks)
{
    // A page break, then U+0000 and a byte that once made a section break: the
    // break stays a page break, the controls are dropped and nothing shifts.
    const std::u16string text(u"a\u000C\u0000\u0003b", 5);
    // The length 5 passed to the string above is needed, because without it the constructor would
    // stop at U+0000 and the last two characters would never be tested.
    InsertText(*Doc, text);
    EXPECT_EQ(Doc->Sections().Count(), 1);
    EXPECT_EQ(Doc->ParagraphCount(), 1);
    EXPECT_EQ(Doc->Paragraph(0)->GetCharAt(0), u'a');
    EXPECT_EQ(Doc->Paragraph(0)->GetCharAt(1), char16_t(SpecialChar::PageBreak));
    EXPECT_EQ(Doc->Paragraph(0)->GetCharAt(2), u'b');
    // Three characters are kept and the paragraph end is the fourth position.
    EXPECT_EQ(Doc->Paragraph(0)->Length(), 4);
}

TEST_F(TInsertionTest, SectionBreaksComeFromTheirOwnList)
{
    SetText({u""});
    // The break belongs to position 1, between "a" and "b", and the text holds no character for
    // it.
    const std::vector<TSectionBreak> breaks{{1, TBreakKind::OddPage}};
    InsertText(*Doc, u"ab", &breaks);
    ASSERT_EQ(Doc->Sections().Count(), 2);
    EXPECT_EQ(Text(), u"a|b");
    TSection* section = Doc->Paragraph(0)->GetEndedSection();
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->Format.BreakKind, TBreakKind::OddPage);
    // One undo must take back the text and the section that was created with it.
    UndoLast(*Doc);
    EXPECT_EQ(Doc->Sections().Count(), 1);
    EXPECT_EQ(Text(), u"");
}

TEST_F(TFontSearchTest, AGlyphTheTypingFontLacksSwitchesFontAndBack)
{
    const TFontHandle times = Font(u"Times New Roman");
    // The test proves something only if the typing font really lacks the snowman.
    ASSERT_FALSE(FontShowsChar(times, u'\u2603'));
    Doc->Select().TypingFormat[CharAttr::Font] = int32_t(uint32_t(times));
    auto operation = BeginOperation(*Doc, TOperationKind::Typing);
    InsertPlainText(*Doc, u"a\u2603b", Doc->Select().Caret, 0);
    PopOperation(*Doc);
    CommitOperation(*Doc, std::move(operation));
    EXPECT_EQ(FontAt(0), int32_t(uint32_t(times)));
    // Which font is chosen instead is left open; it only has to differ from the typing font and
    // show the character.
    EXPECT_NE(FontAt(1), int32_t(uint32_t(times)));
    EXPECT_TRUE(FontShowsChar(TFontHandle(uint32_t(FontAt(1))), u'\u2603'));
    EXPECT_EQ(FontAt(2), int32_t(uint32_t(times)));
}

TEST_F(TFontSearchTest, ASymbolFontShowsAPrivateUseCharacterAsItsLowerCode)
{
    layout::TRegFont* reg = Manager->FindFont(u"Liberation Sans", 1);
    ASSERT_TRUE(reg->Installed);
    reg->Symbol = true;
    char16_t c = 0xF041;
    std::u16string name;
    // Both c and name are changed by the call. The private use code 0xF041 becomes its low byte
    // 0x41, which is "A", and the font asked for is kept.
    EXPECT_TRUE(FindFontForChar(*Doc, c, reg->Handle, name));
    EXPECT_EQ(c, u'A');
    EXPECT_EQ(name, u"Liberation Sans");
    reg->Symbol = false;
}

TEST_F(TInsertionTest, DeletingTheWholeStoryLeavesOneEmptyParagraphInTheNormalStyle)
{
    Doc->InitNewDocument();
    SetText({u"titre", u"texte", u"fin"});
    ASSERT_GE(Doc->Styles().Count(), 1);
    TParFormat normal;
    Doc->Styles().At(0).ResolveFormat(nullptr, &normal, 0);
    Doc->Paragraph(0)->Format().Style = 3;
    // An alignment unlike the normal style's is chosen, so that the check after the deletion
    // cannot pass by chance.
    Doc->Paragraph(0)->Format().Alignment =
        normal.Alignment == ParAlign::Right ? ParAlign::Left : ParAlign::Right;
    TField* mark = NewBookmark(*Doc, u"b");
    {
        auto operation = BeginOperation(*Doc, TOperationKind::BookmarkFormat);
        TDocPosition start;
        TDocPosition end;
        MakePosition(1, 0, start);
        MakePosition(1, 3, end);
        // The bookmark covers "tex" in the middle paragraph and lies wholly inside the deleted
        // story, so it must no longer be found by name.
        InsertFieldCodes(*Doc, *mark, start, end);
        PopOperation(*Doc);
        CommitOperation(*Doc, std::move(operation));
    }
    Doc->Select().SelectAll();
    // The deletion gets its own copy of the ranges and does not depend on the live selection,
    // which may move while text is removed.
    TFragmentPtr all = CloneFragment(Doc->Select().Ranges());
    // The flag tells the deletion that the whole story goes, and it must be popped again straight
    // afterwards.
    Doc->PushFlag(TStateFlag::DeletingWholeStory);
    actions::DeleteRange(*Doc, *all);
    Doc->PopFlag();
    EXPECT_EQ(Doc->StoryParagraphCount(TStory::Main), 1);
    EXPECT_EQ(Text(), u"");
    EXPECT_EQ(Doc->Paragraph(0)->Format().Style, 0);
    EXPECT_EQ(Doc->Paragraph(0)->Format().Alignment, normal.Alignment);
    EXPECT_EQ(FindBookmark(*Doc, u"b"), nullptr);
}

TEST_F(TInsertionTest, DeletingANoteReferenceDeletesTheNoteText)
{
    SetText({u""});
    TField* reference = NewFieldOfKind(*Doc, ObjectKind::NoteReference);
    TField* note = NewFieldOfKind(*Doc, ObjectKind::Note);
    // The two fields point at each other, which is how deleting the reference can reach the note
    // in another story.
    reference->Partner = note;
    note->Partner = reference;
    TPar& main = *Doc->Paragraph(0);
    (void)main.DeleteContent(0, main.Content().Size());
    TParBuilder(main).Text(u"a").Open(*reference).Text(u"1").Close(*reference).Text(u"b").End();
    TPar& text = AddParagraph(*Doc, TStory::Footnotes);
    TParBuilder(text).Open(*note).Text(u"la note").Close(*note).End();
    TDocPosition start;
    TDocPosition end;
    MakePosition(0, 0, start);
    MakePosition(0, 3, end);
    // The range covers only "a1b" in the main text; the footnote paragraph is emptied through the
    // link, and one undo restores both.
    actions::DeleteRange(*Doc, TDocRange{start, end});
    EXPECT_EQ(Text(0), u"");
    EXPECT_EQ(Text(1), u"");
    UndoLast(*Doc);
    EXPECT_EQ(Text(0), u"a1b");
    EXPECT_EQ(Text(1), u"la note");
}

TEST_F(TFontSearchTest, ACharacterInsertedWithItsFontTakesThatFont)
{
    // The chosen font wins over the caret's, whether or not any text used it before.
    for (const std::u16string_view chosen : {u"Liberation Serif", u"Liberation Sans Narrow"}) {
        SCOPED_TRACE(std::string(chosen.begin(), chosen.end()));
        const TFontHandle sans = Font(u"Liberation Sans");
        // The first pass looks the chosen font up beforehand. The second does not, so there the
        // insertion has to find the font by itself.
        if (chosen == u"Liberation Serif")
            Font(chosen);
        SetText({u""});
        Doc->Select().TypingFormat[CharAttr::Font] = int32_t(uint32_t(sans));
        auto operation = BeginOperation(*Doc, TOperationKind::Typing);
        InsertPlainText(*Doc, u"ab", Doc->Select().Caret, 0);
        PopOperation(*Doc);
        CommitOperation(*Doc, std::move(operation));
        ASSERT_EQ(FontAt(1), int32_t(uint32_t(sans)));
        // The caret stands between two characters in the sans font, so the neighbours at offsets 0
        // and 2 show whether the chosen font spreads.
        SetCaret(0, 1);
        actions::InsertCharacter(*Doc, u'\u00A9', chosen);
        EXPECT_EQ(Text(), u"a\u00A9b");
        EXPECT_EQ(FontAt(0), int32_t(uint32_t(sans)));
        EXPECT_EQ(Manager->NameOfFont(TFontHandle(uint32_t(FontAt(1)))), chosen);
        EXPECT_EQ(FontAt(2), int32_t(uint32_t(sans)));
    }
}
