/*
 * Reads short RTF sources and checks the model they give: text and character formats, paragraph
 * fields, table rows, sections, and files that stop too early. Many tests run a table of cases
 * under SCOPED_TRACE, so that a failure names its case. Text is compared through StoryText, which
 * puts '|' between paragraphs and leaves out the last paragraph's end. Rows are reached through
 * FirstRow, which follows the handle stored in the content. The last test loads from a file,
 * because it also checks the format found and the messages shown to the user.
 */
#include "tests/files/FilesTestSupport.h"

#include "model/TDoc.h"
#include "model/ContentStream.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TTableRow.h"

using namespace files;
using namespace model;

namespace {
class RtfReaderTest : public TFilesTest {};

/// Words read in a small document, and the value one attribute then has.
struct TWordCase {
    const char* Name;
    std::string Words;
    // An index from CharAttr or from ParAttr, depending on the test; the struct does not say
    // which, so one table must keep to one kind.
    int Attribute;
    int32_t Value;
};
} // namespace

TEST_F(RtfReaderTest, GroupEndSwitchesAttributesBack)
{
    TDoc* doc = LoadRtf("{\\rtf1 {\\b bold}plain}");
    ASSERT_TRUE(doc);
    EXPECT_EQ(StoryText(*doc, TStory::Main), u"boldplain");
    // Offsets count the paragraph's characters, not the group's: 0 is the b of bold and 4 the p of
    // plain, the first character after the closing brace.
    EXPECT_EQ(FormatAt(*doc, 0, 0)[CharAttr::Bold], 1);
    EXPECT_EQ(FormatAt(*doc, 0, 4)[CharAttr::Bold], 0);
}

TEST_F(RtfReaderTest, UnicodeAndFallbacks)
{
    struct TCase {
        const char* Name;
        std::string Rtf;
        std::u16string Text;
    };
    const TCase cases[] = {
        {"euro with its fallback", "{\\rtf1 \\u8364?}", u"\u20AC"},
        {"no fallback", "{\\rtf1 \\uc0\\u8364?}", u"\u20AC?"},
        {"two escapes as fallback", "{\\rtf1 \\uc2\\u233\\'e9\\'e9}", u"\u00E9"},
        {"one escape as fallback", "{\\rtf1 \\u233\\'e9}", u"\u00E9"},
        {"symbol font lowers private characters", "{\\rtf1{\\fonttbl{\\f0\\fcharset2 Symbol;}}\\f0\\u-4064?}",
         u" "},
        {"a group end stops the fallback", "{\\rtf1 {\\uc5\\u233}x}", u"\u00E9x"},
        {"unknown star group adds nothing", "{\\rtf1 a{\\*\\unknownword text}b}", u"ab"},
        {"unknown plain group adds its text", "{\\rtf1 a{\\unknownword text}b}", u"atextb"},
        {"raw no-break space",
         "{\\rtf1 a\xA0"
         "b}",
         u"a\u000Bb"},
        // A soft hyphen reads as one code in every form a writer may store it in.
        {"raw soft hyphen",
         "{\\rtf1\\ansi a\xAD"
         "b}",
         u"a\u000Fb"},
        {"escaped soft hyphen", "{\\rtf1\\ansi a\\'adb}", u"a\u000Fb"},
        {"Unicode soft hyphen", "{\\rtf1\\ansi a\\u173?b}", u"a\u000Fb"},
        {"control word soft hyphen", "{\\rtf1\\ansi a\\-b}", u"a\u000Fb"},
        {"escaped no-break space", "{\\rtf1\\ansi a\\'a0b}", u"a\u000Bb"},
        {"deleted text", "{\\rtf1 a{\\deleted b}c}", u"ac"},
        // Deleted text is a character property: it ends where character formatting resets.
        {"a deleted paragraph outside a group",
         "{\\rtf1\\ansi \\pard one\\par \\pard\\plain\\deleted two\\par \\pard\\plain three\\par}",
         u"one|three"},
        {"plain ends deleted text", "{\\rtf1 a\\deleted b\\plain c}", u"ac"},
        {"deleted 0 ends it", "{\\rtf1 a\\deleted b\\deleted0 c}", u"ac"},
        {"a paragraph reset keeps deleted text", "{\\rtf1 a\\deleted b\\pard c\\plain d}", u"ad"},
        {"a deleted paragraph mark joins two paragraphs", "{\\rtf1 a{\\deleted\\par}b\\par c}", u"ab|c"},
        {"code page 1252 escapes", "{\\rtf1\\ansi caf\\'e9}", u"caf\u00E9"},
        {"a Japanese font's byte pairs",
         "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset0 Century;}{\\f1\\fcharset128 Mincho;}}"
         "\\f0 a{\\f1 \\'82\\'b1\\'82\\'f1}b}",
         u"a\u3053\u3093b"},
        {"a Cyrillic font after a space in the font table",
         "{\\rtf1\\ansi{\\fonttbl {\\f0\\fcharset0 Arial;} {\\f1\\fcharset204 Arial;}\n}\\par{\\f1 "
         "\\'d3\\'e2}\\par end}",
         u"|\u0423\u0432|end"},
        {"a negative fallback count is none", "{\\rtf1 \\uc-5\\u233 x}", u"\u00E9x"},
        {"a huge fallback count is 16", "{\\rtf1 \\uc1000000\\u233 0123456789abcdefXYZ}", u"\u00E9XYZ"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc* doc = LoadRtf(c.Rtf);
        ASSERT_TRUE(doc);
        EXPECT_EQ(StoryText(*doc, TStory::Main), c.Text);
    }
}

TEST_F(RtfReaderTest, ControlWordsKeepTheirRanges)
{
    const TWordCase cases[] = {
        {"size 1 is refused", "\\fs1 ", CharAttr::Size, 24},
        {"size 2001 is refused", "\\fs2001 ", CharAttr::Size, 24},
        {"size 2 is one point", "\\fs2 ", CharAttr::Size, 2},
        {"down 5 half-points", "\\dn5 ", CharAttr::Raise, -2},
        {"up 5 half-points", "\\up5 ", CharAttr::Raise, 2},
        {"quarter points", "\\expnd4 ", CharAttr::Spacing, 20},
        {"spacing past the range", "\\expnd2000000000 ", CharAttr::Spacing, 20000},
        {"colour past the table", "\\cf99 ", CharAttr::Color, AutoColor},
        {"colour 0 of a table starting empty", "\\cf0 ", CharAttr::Color, AutoColor},
        {"colour 1", "\\cf1 ", CharAttr::Color, 0x0000FF},
        {"scale 601 is refused", "\\charscalex601 ", CharAttr::Scale, 100},
        {"kerning 1 is refused", "\\kerning1 ", CharAttr::KerningThreshold, 0},
    };
    for (const TWordCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The colour table opens with a bare semicolon, so entry 0 is automatic and entry 1 is
        // red, kept as 0x0000FF with red in the low byte. The space at the end of Words only ends
        // the control word.
        TDoc* doc = LoadRtf("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}" + c.Words + "x}");
        ASSERT_TRUE(doc);
        const TCharFormat format = FormatAt(*doc, 0, 0);
        // A size of 24 marks the refused ones: they are compared with the model's default size, so
        // they still hold if that default changes.
        if (c.Attribute == CharAttr::Size && c.Value == 24)
            EXPECT_EQ(format[c.Attribute], DefaultCharFormatRef()[CharAttr::Size]);
        else
            EXPECT_EQ(format[c.Attribute], c.Value);
    }
}

TEST_F(RtfReaderTest, ParagraphWordsFitTheirFields)
{
    // Indents are held to 31680 twips either way, which is 22 inches of 1440. In the spacing
    // fields -20 stands for automatic: \saauto1 gives it, but \sb-20 must not, and becomes 0.
    // NoHyphenation is the reverse of its word, so \hyphpar0 sets it to 1. A negative \sl is an
    // exact height, so the multiple stays 0 in spite of \slmult1.
    const TWordCase cases[] = {
        {"single spacing for 0", "\\sl0", ParAttr::LineSpacing, 240},
        {"exact spacing keeps no multiple", "\\sl-300\\slmult1", ParAttr::LineSpacingMultiple, 0},
        {"outline level past 9", "\\outlinelevel12", ParAttr::OutlineLevel, 9},
        {"indent past the page", "\\li40000", ParAttr::LeftIndent, 31680},
        {"negative indent past the page", "\\fi-40000", ParAttr::FirstIndent, -31680},
        {"the unset mark is a length", "\\ri32768", ParAttr::RightIndent, 31680},
        {"space before is never automatic by number", "\\sb-20", ParAttr::SpaceBefore, 0},
        {"automatic space after", "\\saauto1", ParAttr::SpaceAfter, -20},
        {"space after past the range", "\\sa99999", ParAttr::SpaceAfter, 31680},
        {"list level past 8", "\\ilvl20", ParAttr::ListLevel, 8},
        {"no hyphenation", "\\hyphpar0", ParAttr::NoHyphenation, 1},
    };
    for (const TWordCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc* doc = LoadRtf("{\\rtf1\\pard" + c.Words + " x\\par}");
        ASSERT_TRUE(doc);
        EXPECT_EQ(GetParAttr(doc->Paragraph(0)->Format(), c.Attribute), c.Value);
    }
}

TEST_F(RtfReaderTest, PardKeepsPageBreakBeforeOfAParagraphWithText)
{
    // The second \pard comes before the paragraph's \par, when ab is already in it: the page break
    // asked for before that text has to outlive the reset.
    TDoc* doc = LoadRtf("{\\rtf1\\pard\\pagebb ab\\pard cd\\par}");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->Paragraph(0)->Format().PageBreakBefore, 1);
}

namespace {
/// The record of the first row end of the main text, nullptr when none.
const TTableRowRecord* FirstRow(const TDoc& doc)
{
    for (int32_t p = 0; p < doc.StoryParagraphCount(TStory::Main); ++p) {
        const host::TMemory& content = doc.Paragraph(p)->Content();
        // Content is walked in steps of two bytes, one UTF-16 unit. The bound is a sum, so a
        // content shorter than one code ends the loop at once, where subtracting unsigned sizes
        // would wrap. A row end whose handle leads to no row is passed over and the search goes
        // on.
        for (size_t at = 0; at + CodeBytes <= content.Size(); at += 2)
            if (IsCodeAt(content.Data() + at) && CodeTypeAt(content.Data() + at) == CodeType::RowEnd)
                if (const TTableRow* row =
                        TTableRow::FromHandle(TRowHandle(uint32_t(CodeValueAt(content.Data() + at)))))
                    return &row->Record;
    }
    return nullptr;
}

std::string Repeat(std::string_view text, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}
} // namespace

TEST_F(RtfReaderTest, RowsKeepAtMost63Cells)
{
    std::string cells;
    // Edges run from 100 to 6400 twips, one cell more than a row keeps; the text below has 64 cell
    // ends to match.
    for (int i = 1; i <= 64; ++i)
        cells += "\\cellx" + std::to_string(i * 100);
    TDoc* doc = LoadRtf("{\\rtf1\\trowd" + cells + "\\pard\\intbl" + Repeat("x\\cell ", 64) +
                        "\\row\\pard end\\par}");
    ASSERT_TRUE(doc);
    const TTableRowRecord* row = FirstRow(*doc);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->CellCount, 63);
    // The 64th cell end became a paragraph end: its text has a paragraph of its own.
    int paragraphEnds = 0;
    for (int32_t p = 0; p < doc->StoryParagraphCount(TStory::Main); ++p)
        paragraphEnds += doc->Paragraph(p)->GetEndChar() == SpecialChar::ParagraphEnd;
    EXPECT_GE(paragraphEnds, 2);
}

TEST_F(RtfReaderTest, ExtraCellsGetEdges720TwipsApart)
{
    // One edge is defined but two cells end, so the second edge is made from the first: 1000 + 720
    // = 1720.
    TDoc* doc = LoadRtf("{\\rtf1\\trowd\\cellx1000\\pard\\intbl a\\cell b\\cell\\row\\pard\\par}");
    ASSERT_TRUE(doc);
    const TTableRowRecord* row = FirstRow(*doc);
    ASSERT_TRUE(row);
    ASSERT_EQ(row->CellCount, 2);
    EXPECT_EQ(row->Cells[0].Right, 1000);
    EXPECT_EQ(row->Cells[1].Right, 1720);
}

TEST_F(RtfReaderTest, CellsWithoutPaddingOfTheirOwnTakeTheirRowsGap)
{
    // Two edges and three cell ends: the third cell has no definition of its own. Padding is
    // indexed left, top, right, bottom, and \trgaph108 fills the row's left and right, 0 and 2.
    // \clpadfl3 says that the 50 is in twips.
    TDoc* doc = LoadRtf("{\\rtf1\\trowd\\trgaph108\\cellx1000\\clpadl50\\clpadfl3\\cellx2000"
                        "\\pard\\intbl a\\cell b\\cell c\\cell\\row\\pard\\par}");
    ASSERT_TRUE(doc);
    const TTableRowRecord* row = FirstRow(*doc);
    ASSERT_TRUE(row);
    ASSERT_EQ(row->CellCount, 3);
    EXPECT_EQ(row->Padding[0], 108);
    EXPECT_EQ(row->Padding[2], 108);
    for (int side = 0; side < 4; ++side) {
        EXPECT_EQ(row->Cells[0].Padding[side], Unset) << "the row's gap applies, side " << side;
        EXPECT_EQ(row->Cells[2].Padding[side], Unset) << "a cell the row end added, side " << side;
    }
    EXPECT_EQ(row->Cells[1].Padding[1], 50) << "\\clpadl is the top padding, as every writer has it";
    EXPECT_EQ(row->Cells[1].Padding[0], Unset) << "only the sides given";
}

TEST_F(RtfReaderTest, CellPaddingWordsReadAsTheWritersWriteThem)
{
    // Word and LibreOffice write the left padding as \clpadt and the top one as \clpadl.
    TDoc* doc = LoadRtf("{\\rtf1\\trowd\\clpadl11\\clpadfl3\\clpadt22\\clpadft3\\clpadr33\\clpadfr3"
                        "\\clpadb44\\clpadfb3\\cellx2000\\pard\\intbl a\\cell\\row\\pard\\par}");
    ASSERT_TRUE(doc);
    const TTableRowRecord* row = FirstRow(*doc);
    ASSERT_TRUE(row);
    const int32_t* padding = row->Cells[0].Padding; // left, top, right, bottom
    // The four values differ so that two exchanged sides cannot pass.
    EXPECT_EQ(padding[0], 22);
    EXPECT_EQ(padding[1], 11);
    EXPECT_EQ(padding[2], 33);
    EXPECT_EQ(padding[3], 44);
}

TEST_F(RtfReaderTest, PageBreakInACellIsALineBreak)
{
    TDoc* doc = LoadRtf("{\\rtf1\\trowd\\cellx1000\\pard\\intbl a\\page b\\cell\\row\\pard\\par}");
    ASSERT_TRUE(doc);
    EXPECT_EQ(ParagraphText(*doc, 0), std::u16string(u"a\u0007b\u0004"));
}

TEST_F(RtfReaderTest, ASectionSavedToItsEndIsMarked)
{
    TDoc* doc = LoadRtf("{\\rtf1\\sectd one\\sect\\sectd\\sectfullsaved two\\par}");
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->Sections().Count(), 2);
    EXPECT_EQ(doc->Sections().At(0)->FullSaved, 0);
    EXPECT_EQ(doc->Sections().At(1)->FullSaved, 1);
}

TEST_F(RtfReaderTest, SectionBreaksAndThePreviousSectionsKind)
{
    TDoc* doc = LoadRtf("{\\rtf1\\facingp\\aenddoc one\\sect\\sbknone\\aendnotes two\\par}");
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->Sections().Count(), 2);
    // \sbknone is written in the second section but found in the first one's format: BreakKind
    // tells how the section after it starts.
    EXPECT_EQ(doc->Sections().At(0)->Format.BreakKind, TBreakKind::Continuous);
    EXPECT_EQ(doc->Paragraph(0)->GetEndedSection(), doc->Sections().At(0));
    // Facing pages and the place of endnotes are the first section's in every section.
    EXPECT_EQ(doc->Sections().At(1)->PageParams.OddEvenHeaders, 1);
    EXPECT_EQ(doc->Sections().At(1)->Endnotes.Position, 3);
}

TEST_F(RtfReaderTest, ACutFileOpensWithWhatItHoldsAndTellsOnce)
{
    // Found by its first bytes, never shown as its own source: what the file holds opens, and
    // the user hears once of a text cut inside its groups.
    const std::string opened = "Le document \"%s\" a été ouvert, mais une partie de son contenu a été "
                               "laissée de côté : la fin du document, qui manque dans le fichier coupé.";
    struct TCase {
        const char* Name;
        std::string Bytes;
        std::u16string Text; // how the main text starts
        std::string Message; // "%s" the file's name; empty: none
    };
    // Missing braces alone bring no message, whether the text ends in the outermost group or just
    // after a closed inner one. Text that runs out inside an inner group counts as cut. \bin99
    // announces 99 bytes where one is left, and its own message then stands alone. A byte-order
    // mark and line ends before the first brace are passed over.
    const TCase cases[] = {
        {"complete.rtf", "{\\rtf1 un {\\b deux}}", u"un deux", ""},
        {"no last brace.rtf", "{\\rtf1 un {\\b deux}\\par trois", u"un deux|trois", ""},
        {"cut in a group.rtf", "{\\rtf1 un {\\b deu", u"un deu", opened},
        {"cut in a note.rtf", "{\\rtf1 un{\\footnote note", u"un", opened},
        {"cut in the font table.rtf", "{\\rtf1{\\fonttbl{\\f0 Times;}{\\f1 Ari", u"", opened},
        {"lacking braces after a group.rtf", "{\\rtf1{\\pard un{\\b deux}\r\n", u"undeux", ""},
        {"cut in binary data.rtf", "{\\rtf1 un{\\*\\inconnu \\bin99 }", u"un",
         "Le document \"%s\" a été ouvert, mais une partie de son contenu a été laissée de côté : des "
         "données binaires annoncées plus longues que le fichier, et ce qui les suit."},
        {"byte-order mark.rtf", "\xEF\xBB\xBF\r\n{\\rtf1 marque}", u"marque", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The boxes belong to the fixture and outlast a case: without this, one case's message
        // would be counted in the next.
        Boxes.Texts.clear();
        TDocOpeningOptions options;
        options.FileName = WriteFile(c.Name, c.Bytes);
        bool loaded = false;
        TDoc* doc = Load(options, &loaded);
        EXPECT_EQ(options.Format, DocFormat::Rtf);
        ASSERT_TRUE(loaded);
        // Only the start is compared, so what follows it in a cut file is left open. An empty Text
        // asks only that the file opens.
        EXPECT_EQ(StoryText(*doc, TStory::Main).substr(0, c.Text.size()), c.Text);
        std::string message = c.Message;
        // An empty message has no %s: find would return npos and replace would throw.
        if (!message.empty())
            message.replace(message.find("%s"), 2, c.Name);
        EXPECT_EQ(Boxes.Texts,
                  message.empty() ? std::vector<std::string>{} : std::vector<std::string>{message});
    }
}
