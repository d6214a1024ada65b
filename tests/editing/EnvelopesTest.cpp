/*
 * Checks envelope insertion, the count of envelope pages at the end of a document, page number
 * formats and the manual hyphenation pass. The tests mostly prepare a text and the values a dialog
 * would supply, run the action on Doc and read the model back. Several then undo once, to show
 * that text and settings return together as one step. The fixture's Tools hold the envelope
 * settings, the scripted answers and the words that were asked about; the hyphen tests need real
 * line fitting and so have their own fixture.
 */
#include "RealLinesSupport.h"
#include "StructureTestSupport.h"

#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/Envelopes.h"
#include "editing/Undo.h"
#include "model/ContentStream.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TStyle.h"

using namespace editing;
using namespace model;

namespace {

using TEnvelopesTest = TStructureFixture;

/// Manual hyphenation on real line fitting.
class TManualHyphenationTest : public TRealLinesFixture {
protected:
    // Starts from a copy of the document's own settings, so a test changes just the values it
    // names. The document keeps its old ones until HyphenateManually receives the copy.
    TManualHyphenationTest()
    {
        Settings = Doc->Hyphenation;
        Settings.ZoneTwips = 0;
    }
    // Lists the offsets in the first paragraph in ascending order. The hyphens are characters
    // themselves, so one shifts the offsets of the text after it.
    std::vector<int32_t> OptionalHyphens()
    {
        std::vector<int32_t> at;
        const TPar& par = *Doc->Paragraph(0);
        for (int32_t o = 0; o < par.Length(); ++o)
            if (par.GetCharAt(o) == SpecialChar::OptionalHyphen)
                at.push_back(o);
        return at;
    }

    THyphenationSettings Settings;
};

TEST(TEnvelopeTextTest, KeepsTheLineEndsABlockNeeds)
{
    struct TCase {
        const char* Name;
        std::u16string Text;
        bool Address;
        std::u16string Want;
    };
    // The Address flag picks the rule: a return address ends with exactly one CR LF, added if
    // absent, while an address ends with none. An address that is nothing but one CR LF is the
    // exception and is not trimmed to an empty text.
    const TCase cases[] = {
        {"a return address keeps one of several final CR LF", u"Moi\r\nRue\r\n\r\n\r\n", false,
         u"Moi\r\nRue\r\n"},
        {"a return address without one gets one", u"Moi", false, u"Moi\r\n"},
        {"a return address with one keeps it", u"Moi\r\n", false, u"Moi\r\n"},
        {"an address loses all its final CR LF", u"Vous\r\nVille\r\n\r\n", true, u"Vous\r\nVille"},
        {"an address of one CR LF stays", u"\r\n", true, u"\r\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(TrimEnvelopeText(c.Text, c.Address), c.Want);
    }
}

TEST_F(TEnvelopesTest, EnvelopeGetsItsOwnSectionPaperAndStyles)
{
    SetText({u"lettre"});
    SetCaret(0, 6);
    Tools.Envelope.Width = 12000;
    Tools.Envelope.Height = 6000;
    std::u16string address = u"M. Dupont\r\nParis";
    std::u16string sender = u"Moi\r\n";
    actions::InsertEnvelope(*Doc, address, &sender, 0);
    // Section ranges are brought up to date before the sections are read, here and again after the
    // undo.
    Doc->Sections().UpdateSectionRanges();
    ASSERT_EQ(Doc->Sections().Count(), 2);
    const TSection& envelope = *Doc->Sections().At(1);
    EXPECT_EQ(envelope.PageParams.PaperWidth, 12000);
    EXPECT_EQ(envelope.PageParams.PaperHeight, 6000);
    EXPECT_EQ(envelope.PageParams.LeftMargin, 0);
    for (TField* container : envelope.HeadersFooters)
        EXPECT_NE(container, nullptr);
    // The letter's own section must not take over the envelope's paper.
    EXPECT_NE(Doc->Sections().At(0)->PageParams.PaperWidth, 12000);
    const int32_t addressStyle = Doc->Styles().IndexOfBuiltIn(36);
    const int32_t returnStyle = Doc->Styles().IndexOfBuiltIn(37);
    // A negative index means the style was not found; stopping here keeps it out of the paragraph
    // comparisons below.
    ASSERT_GE(addressStyle, 0);
    ASSERT_GE(returnStyle, 0);
    // The address has two lines, each its own paragraph at the end of the main text: "Paris" is
    // the last and "M. Dupont" the one before it.
    const int32_t last = Doc->LastParagraphOfStory(TStory::Main);
    EXPECT_EQ(Doc->Paragraph(last)->Format().Style, addressStyle);
    EXPECT_EQ(Text(last), u"Paris");
    // The indent is a share of the paper width in ten-thousandths: 12000 * 4500 / 10000 = 5400.
    EXPECT_EQ(Doc->Paragraph(last - 1)->Format().LeftIndent, 12000 * 4500 / 10000);
    // One undo takes the whole envelope back.
    UndoLast(*Doc);
    Doc->Sections().UpdateSectionRanges();
    EXPECT_EQ(Doc->Sections().Count(), 1);
    EXPECT_EQ(Text(), u"lettre");
}

TEST_F(TEnvelopesTest, AddressSpaceBeforeIsNeverNegative)
{
    struct TCase {
        const char* Name;
        bool Sender;
        int32_t ReturnTop;
        int32_t Want;
    };
    // The address top lies at 6000 * 5000 / 10000 = 3000. A return address placed at 9000 on the
    // same scale is already below that, so the space stops at 0 instead of going negative. Without
    // a sender, ReturnTop plays no part and the full 3000 remains.
    const TCase cases[] = {
        {"a return address lower than the address top gives 0", true, 9000, 0},
        {"without a return address the full offset", false, 600, 6000 * 5000 / 10000},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetText({u""});
        Tools.Envelope.Height = 6000;
        Tools.Envelope.AddressTop = 5000;
        Tools.Envelope.ReturnTop = c.ReturnTop;
        std::u16string address = u"Vous";
        std::u16string sender = u"Moi";
        // A null sender means an envelope without a return address.
        actions::InsertEnvelope(*Doc, address, c.Sender ? &sender : nullptr, 1);
        // The address is a single line here, so the last main paragraph is also its first and
        // carries the space before.
        const int32_t last = Doc->LastParagraphOfStory(TStory::Main);
        EXPECT_EQ(Doc->Paragraph(last)->Format().SpaceBefore, c.Want);
    }
}

TEST_F(TEnvelopesTest, CountsEnvelopePagesAtTheEnd)
{
    SetText({u"p0", u"p1", u"p2", u"p3", u"p4", u"p5"});
    // Adds the envelope address style by hand, recognised by its built-in number 36. The index
    // that paragraphs refer to is read back from the style that Add returns.
    const int32_t envelope = Doc->Styles()
                                 .Add([&] {
                                     auto style = std::make_unique<TStyle>(&Doc->Styles());
                                     style->BuiltInId = 36;
                                     style->Name = u"envelope address";
                                     ClearCharFormat(style->CharFormat);
                                     ClearParFormat(style->ParFormat);
                                     return style;
                                 }())
                                 .ParFormat.Style;
    struct TCase {
        const char* Name;
        int32_t Pages;
        std::vector<int32_t> EnvelopeParagraphs;
        int32_t Want;
        int32_t WantFirst;
    };
    // Paragraph numbers start at 0, so paragraphs 1 to 4 are pages 2 to 5. In the last case
    // paragraph 4 is plain, so the envelopes before it do not count. A document's sole page is not
    // counted even in the envelope style. When nothing is counted, the first paragraph is -1.
    const TCase cases[] = {
        {"a one-page document", 1, {0}, 0, -1},
        {"pages 2 to 5 hold envelopes", 5, {1, 2, 3, 4}, 4, 1},
        {"the last page holds none", 5, {1, 2, 3}, 0, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ModelView.Pages = c.Pages;
        ModelView.Boxes.clear();
        // Gives each page one box holding the paragraph of the same number, so styling a paragraph
        // decides its whole page.
        for (int32_t page = 0; page < c.Pages; ++page)
            ModelView.Boxes.push_back({page, page});
        // The cases share one document. Without this reset, paragraph 4 would keep the envelope
        // style from the second case and the third would find envelopes on its last page.
        for (int32_t p = 0; p < Doc->ParagraphCount(); ++p)
            UnsetParAttr(Doc->Paragraph(p)->Format(), ParAttr::Style);
        for (int32_t p : c.EnvelopeParagraphs)
            Doc->Paragraph(p)->Format().Style = int16_t(envelope);
        EXPECT_EQ(CountEnvelopePages(*Doc), c.Want);
        EXPECT_EQ(FindEnvelopePages(*Doc).FirstParagraph, c.WantFirst);
    }
}

TEST_F(TEnvelopesTest, PageNumberFormatGoesToEverySelectedSection)
{
    SetText({u"a", u"b", u"c"});
    TPageNumberSettings settings;
    settings.Format = PageNumberFormat::UpperRoman;
    settings.Start = 5;
    // There is just a caret and no selection, so the section holding it receives both the format
    // and the start number.
    SetCaret(0, 0);
    actions::SetPageNumberFormat(*Doc, settings);
    Doc->Sections().UpdateSectionRanges();
    EXPECT_EQ(Doc->Sections().At(0)->PageNumberFormat, PageNumberFormat::UpperRoman);
    EXPECT_EQ(Doc->Sections().At(0)->PageNumberStart, 5);
    UndoLast(*Doc);
    EXPECT_EQ(Doc->Sections().At(0)->PageNumberFormat, PageNumberFormat::Decimal);
}

TEST_F(TEnvelopesTest, ManualPassUndoesWithItsSettings)
{
    SetText({u"un mot"});
    const THyphenationSettings before = Doc->Hyphenation;
    THyphenationSettings settings = before;
    settings.ZoneTwips = 100;
    settings.Automatic = true;
    // The only paragraph is closed to hyphenation, so no hyphen is inserted and the undo has
    // nothing but the settings to restore.
    Doc->Paragraph(0)->Format().NoHyphenation = 1;
    HyphenateManually(*Doc, settings);
    EXPECT_EQ(Doc->Hyphenation.ZoneTwips, 100);
    EXPECT_TRUE(Tools.Spelling);
    // Must hold before back() is called, which is undefined on an empty vector.
    ASSERT_FALSE(Messages.Shown.empty());
    // The paragraph is counted in the message although it is excluded from hyphenation.
    EXPECT_NE(Messages.Shown.back().find(u"les 1 paragraphes"), std::u16string::npos);
    UndoLast(*Doc);
    EXPECT_EQ(Doc->Hyphenation.ZoneTwips, before.ZoneTwips);
    EXPECT_EQ(Doc->Hyphenation.Automatic, before.Automatic);
}

TEST_F(TManualHyphenationTest, ACutInsertsAHyphenThatOneUndoTakesBackWithTheSettings)
{
    SetFrenchLine(u"un bel exemple");
    const THyphenationSettings before = Doc->Hyphenation;
    // Inverting the current value guarantees a difference, whatever the default is, so the check
    // after the undo can fail if the settings are not restored.
    Settings.Capitals = !before.Capitals;
    Tools.Answers = {4}; // "exem-ple"; the next question is cancelled
    HyphenateManually(*Doc, Settings);
    ASSERT_FALSE(Tools.AskedWords.empty());
    EXPECT_EQ(Tools.AskedWords.front(), u"exemple");
    // "exemple" starts at offset 7 and the answer cuts after 4 letters, so the hyphen lands at 7 +
    // 4 = 11.
    EXPECT_EQ(OptionalHyphens(), std::vector<int32_t>{11});
    EXPECT_EQ(Doc->Hyphenation.Capitals, Settings.Capitals);
    UndoLast(*Doc);
    EXPECT_TRUE(OptionalHyphens().empty()) << "the hyphen goes with the settings";
    EXPECT_EQ(Doc->Hyphenation.Capitals, before.Capitals);
    EXPECT_EQ(Text(0), u"un bel exemple");
}

TEST_F(TManualHyphenationTest, NoCutRemovesTheWordsHyphensFromTheLineStartOn)
{
    // "exempl-e": a hyphen the line cannot use, in the word being asked about.
    SetFrenchLine(u"un bel exempl\u00ADe");
    // Shows that the hyphen really is in the text beforehand, after the six letters "exempl" (7 +
    // 6 = 13); otherwise the empty list below would prove nothing.
    ASSERT_EQ(OptionalHyphens(), std::vector<int32_t>{13});
    // Refusing a cut is an edit too: the word loses the hyphen it had, and the undo has to put it
    // back at the same offset.
    Tools.Answers = {ManualHyphenation::NoCut};
    HyphenateManually(*Doc, Settings);
    ASSERT_FALSE(Tools.AskedWords.empty());
    EXPECT_TRUE(OptionalHyphens().empty());
    EXPECT_EQ(Text(0), u"un bel exemple");
    UndoLast(*Doc);
    EXPECT_EQ(OptionalHyphens(), std::vector<int32_t>{13});
}

} // namespace
