/*
 * Loads small RTF sources, saves the documents as RTF and checks the bytes written, the document
 * read back from them, or both. Write saves to memory. RoundTrip builds on it: it writes, loads
 * the result, lets CompareDocuments list the differences and writes again, and the two outputs
 * must be identical. Tests then look for expected pieces of RTF, and load the text once more where
 * a value must be checked by itself. Some change the loaded document before saving, to give it
 * what their source does not hold.
 */
#include "tests/files/DocComparer.h"
#include "tests/files/FilesTestSupport.h"

#include "editing/sections/Sections.h"
#include "files/Loader.h"
#include "files/Save.h"
#include "files/rtf/RtfPictures.h"
#include "model/Services.h"

#include "host/base/TMemory.h"
#include "host/base/Utf.h"
#include "model/ContentStream.h"
#include "model/DocumentList.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TStyle.h"
#include "model/TabStops.h"

#include <filesystem>
#include <regex>

using namespace files;
using namespace model;

namespace {

class RtfWriterTest : public TFilesTest {
protected:
    /// The document's main text written as RTF to memory.
    std::string Write(TDoc& doc, uint8_t flags = 0, DocFormat format = DocFormat::Rtf)
    {
        TDocSavingOptions options;
        InitFileSavingOptions(doc, options);
        host::TMemory memory;
        options.Target = TSaveTarget::Memory;
        // The options hold only an address, so the block must live until its bytes are copied into
        // the string below.
        options.Memory = &memory;
        options.Flags = flags;
        options.Format = format;
        // EXPECT, because ASSERT returns without a value and does not compile in a method that
        // returns a string. After a failed save the method goes on and returns what the block
        // holds.
        EXPECT_TRUE(SaveDocument(doc, options).IsOk());
        return std::string(reinterpret_cast<const char*>(memory.Data()), memory.Size());
    }
    /// Writes the document, reads the output back and expects the same document;
    /// a second write must give the same bytes. Returns the first output.
    std::string RoundTrip(TDoc& doc, const std::string& name)
    {
        const std::string first = Write(doc);
        TDoc* again = LoadRtf(first);
        if (!again)
            return first;
        // The models are compared before the bytes: a difference found here names what changed,
        // where the byte comparison below can only show two long texts.
        const std::vector<std::string> differences = CompareDocuments(doc, *again);
        for (size_t i = 0; i < std::min<size_t>(differences.size(), 8); ++i)
            ADD_FAILURE() << name << ": " << differences[i];
        // Equal bytes can also catch a change in a part that CompareDocuments does not look at.
        EXPECT_EQ(Write(*again), first) << name;
        return first;
    }
};

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

TEST_F(RtfWriterTest, AnEmptyDocumentHasEveryPartInOrder)
{
    TDoc* doc = LoadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 \\par}");
    ASSERT_TRUE(doc);
    const std::string rtf = Write(*doc);
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\uc0\\deflang", 0), 0u) << rtf;
    // Listed in file order: each search starts where the part before was found, so a part that
    // comes too early is missed. The last \par is searched from \fs24 on and so cannot match the
    // \pard before it.
    const char* parts[] = {
        "{\\fonttbl",       "{\\colortbl", "{\\stylesheet", "{\\*\\listtable}{\\*\\listoverridetable}",
        "{\\info",          "\\htmautsp",  "\\paperw",      "\\fet0",
        "\\pard\\plain\\f", "\\fs24",      "\\par"};
    size_t at = 0;
    for (const char* part : parts) {
        SCOPED_TRACE(part);
        const size_t found = rtf.find(part, at);
        ASSERT_NE(found, std::string::npos) << rtf;
        at = found;
    }
    EXPECT_EQ(rtf.back(), '}');
    EXPECT_EQ(rtf.substr(rtf.size() - 7), "\\par\r\n}");
}

TEST_F(RtfWriterTest, AFailedSaveSaysWhy)
{
    TDoc* doc = LoadRtf("{\\rtf1\\ansi secret\\par}");
    ASSERT_TRUE(doc);
    // Shared by the cases and checked after the loop: a refused save must not have written
    // anything before it gives up.
    host::TMemory memory;
    struct TCase {
        const char* Name;
        DocFormat Format;
        host::TMemory* Memory;
        const char* Reason;
    };
    const TCase cases[] = {
        {"memory target without its block", DocFormat::Rtf, nullptr,
         "a save to memory without a memory block"},
        {"encrypted document to memory", DocFormat::EncryptedRtf, &memory,
         "an encrypted document is written only to a file"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDocSavingOptions options;
        InitFileSavingOptions(*doc, options);
        options.Target = TSaveTarget::Memory;
        options.Memory = c.Memory;
        options.Format = c.Format;
        const host::TStatus saved = SaveDocument(*doc, options);
        ASSERT_FALSE(saved.IsOk());
        EXPECT_EQ(saved.Error().Message, c.Reason);
    }
    EXPECT_EQ(memory.Size(), 0u);
}

TEST_F(RtfWriterTest, TextIsEscaped)
{
    struct TCase {
        const char* Name;
        const char* Rtf;
        const char* Expected;
    };
    // Two spaces after \b0 are right: the first ends the control word, the second is text. A full
    // stop cannot be taken for part of a word and needs no space. Bold that opens the paragraph is
    // ended by \b0, while a bold word inside plain text gets a group. Codes above 32767 are
    // written as negative: FFFF is 65535 - 65536 = -1.
    const TCase cases[] = {
        {"braces", "{\\rtf1 \\{a\\}\\par}", "\\{a\\}"},
        {"word after a control word", "{\\rtf1 {\\b bold} plain\\par}", "\\b bold\\b0  plain"},
        {"full stop after a control word", "{\\rtf1 x{\\b .}\\par}", "x{\\b .}"},
        {"bold word in plain text", "{\\rtf1 un {\\b mot} gras\\par}", "un {\\b mot} gras"},
        {"Chinese character", "{\\rtf1 \\u20013?\\par}", "\\u20013"},
        {"character above 32767", "{\\rtf1 \\u-1?\\par}", "\\u-1"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc* doc = LoadRtf(c.Rtf);
        ASSERT_TRUE(doc);
        const std::string rtf = Write(*doc);
        EXPECT_TRUE(Contains(rtf, c.Expected)) << rtf;
    }
}

// A semicolon ends a style's name in the style sheet: one inside a name is written as its code,
// so that the style and the ones after it read back whole. A tab in a name is written as its code
// too: the reader takes the tab word there for nothing.
TEST_F(RtfWriterTest, ASemicolonOrATabInAStyleNameReadsBackTheSame)
{
    // \'3b is the semicolon and \'09 the tab, given as escapes so that the source can hold them in
    // a name.
    TDoc* doc =
        LoadRtf("{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0 Un\\'3bdeux;}{\\s2\\sbasedon0 Trois;}"
                "{\\s3\\sbasedon0 Qua\\'09tre;}}\\pard\\s1 texte\\par}");
    ASSERT_TRUE(doc);
    // Checks the starting point: if the reader had already split the name here, the rest would
    // prove nothing about the writer.
    ASSERT_EQ(doc->Styles().IndexOfName(u"Un;deux"), 1);
    ASSERT_EQ(doc->Styles().IndexOfName(u"Qua\ttre"), 3);
    const std::string rtf = RoundTrip(*doc, "semicolon");
    EXPECT_TRUE(Contains(rtf, "Un\\'3bdeux;")) << rtf;
    EXPECT_TRUE(Contains(rtf, "Qua\\'09tre;")) << rtf;
    TDoc* again = LoadRtf(rtf);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Styles().Count(), doc->Styles().Count());
    EXPECT_EQ(again->Styles().IndexOfName(u"Un;deux"), 1);
    EXPECT_EQ(again->Styles().IndexOfName(u"Trois"), 2);
    EXPECT_EQ(again->Styles().IndexOfName(u"Qua\ttre"), 3);
}

// A run's character style is written where the run starts and ends where the plain text after it
// starts, in the body and after a field: once lost, every character style of a copy was gone.
TEST_F(RtfWriterTest, ACharacterStyleKeepsToItsRun)
{
    // The text read is "avant mis après fin". The first space after \b0 ends the word and the
    // second is text, so mis takes offsets 6 to 8, après starts at 10 and fin takes 16 to 18.
    TDoc* doc = LoadRtf("{\\rtf1{\\stylesheet{\\s0 Normal;}{\\*\\cs10\\additive\\b Accent;}}"
                        "\\pard avant {\\cs10\\b mis}\\b0  apr\\'e8s {\\cs10 fin}\\par}");
    ASSERT_TRUE(doc);
    const int32_t accent = doc->Styles().IndexOfName(u"Accent");
    ASSERT_GE(accent, 0);
    ASSERT_EQ(FormatAt(*doc, 0, 7)[CharAttr::CharStyle], accent);
    TDoc* again = LoadRtf(RoundTrip(*doc, "character style"));
    ASSERT_TRUE(again);
    // Looked up again, so that the test does not count on the copy numbering its styles as the
    // original does.
    const int32_t read = again->Styles().IndexOfName(u"Accent");
    ASSERT_GE(read, 0);
    // A style of -1 is none. The last run has the style but no \b and is expected not bold: \cs10
    // alone does not bring the style's bold into the run.
    const struct {
        const char* Name;
        int32_t Offset;
        int32_t Style;
        int32_t Bold;
    } cases[] = {
        {"before", 1, -1, 0},
        {"in the run", 7, read, 1},
        {"after the run", 12, -1, 0},
        {"the last run", 18, read, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(FormatAt(*again, 0, c.Offset)[CharAttr::CharStyle], c.Style);
        EXPECT_EQ(FormatAt(*again, 0, c.Offset)[CharAttr::Bold] > 0 ? 1 : 0, c.Bold);
    }
}

// Names are cut to 255 characters; one cut just after a space reads back as it was kept.
TEST_F(RtfWriterTest, AStyleNameCutToItsLongestReadsBackTheSame)
{
    // 258 characters: the cut at 255 keeps the 254 letters and one space, and the name expected
    // below has lost that space too.
    const std::string name = std::string(254, 'a') + " bcd";
    TDoc* doc =
        LoadRtf("{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0 " + name + ";}}\\pard\\s1 texte\\par}");
    ASSERT_TRUE(doc);
    const std::u16string kept(254, u'a');
    ASSERT_EQ(doc->Styles().IndexOfName(kept), 1);
    TDoc* again = LoadRtf(RoundTrip(*doc, "long-name"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Styles().At(1).Name, kept);
}

TEST_F(RtfWriterTest, AFontUsedForTwoScriptsGetsAnEntryPerCharset)
{
    TDoc* doc = LoadRtf("{\\rtf1{\\fonttbl{\\f0 Times New Roman;}}\\f0 \\u233?\\u1046?\\u1046?\\par}");
    ASSERT_TRUE(doc);
    const std::string rtf = Write(*doc);
    // Two entries numbered one after the other, Cyrillic first (charset order).
    std::smatch found;
    // The two groups capture the entry numbers. The match points into rtf, which has to stay as it
    // is while they are read.
    ASSERT_TRUE(std::regex_search(
        rtf, found,
        std::regex(R"(\{\\f(\d+)\\fcharset204 Times New Roman;\}\{\\f(\d+)\\fcharset0 Times New Roman;\})")))
        << rtf;
    // The numbers are the writer's to choose, so they are taken from its output. With Cyrillic at
    // 0 the text expected is \f1\fs24\'e9\f0\'c6\'c6.
    const int cyrillic = std::stoi(found[1]);
    ASSERT_EQ(std::stoi(found[2]), cyrillic + 1);
    // é in the Western entry, then one switch for both Cyrillic letters.
    const std::string text =
        "\\f" + std::to_string(cyrillic + 1) + "\\fs24\\'e9\\f" + std::to_string(cyrillic) + "\\'c6\\'c6";
    EXPECT_TRUE(Contains(rtf, text)) << rtf;
}

TEST_F(RtfWriterTest, FormatsAreWrittenAsTheReaderReadsThem)
{
    struct TCase {
        const char* Name;
        const char* Rtf;
        const char* Expected;
    };
    // \expndtw7 is 7 twips; \expnd counts quarter points of 5 twips and gets 7 / 5 = 1, the
    // remainder dropped. In the symbol case 224 is E0 in hexadecimal, hence \'e0. The page field
    // names Arial in its instruction and again in its result, although the text before it is in
    // the other font.
    const TCase cases[] = {
        {"automatic space before", "{\\rtf1\\sbauto1 a\\par}", "\\sb280\\sbauto1"},
        {"highlight colour", "{\\rtf1{\\colortbl;\\red255\\green255\\blue0;}{\\highlight1 a}\\par}",
         "\\chcbpat0\\highlight1"},
        {"other background", "{\\rtf1{\\colortbl;\\red86\\green52\\blue18;}{\\chcbpat1 a}\\par}",
         "\\chcbpat1"},
        {"lowered text", "{\\rtf1{\\dn6 a}\\par}", "\\dn6"},
        {"spacing", "{\\rtf1{\\expndtw7 a}\\par}", "\\expnd1\\expndtw7"},
        {"page field",
         "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}\\f1 a\\f0{\\field{\\*\\fldinst PAGE }{\\fldrslt "
         "3}}\\par}",
         "{{\\field{\\*\\fldinst{\\f@  PAGE }}{\\fldrslt{\\f@ 3}}}}"},
        // Other readers show a symbol's result as it stands: it is written.
        {"symbol field",
         "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0{\\field{\\*\\fldinst SYMBOL 224 \\\\f \"Wingdings\"}{\\fldrslt "
         "}}\\par}",
         "\\'e0}}}}"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc* doc = LoadRtf(c.Rtf);
        ASSERT_TRUE(doc);
        const std::string rtf = RoundTrip(*doc, c.Name);
        // "@" stands for the number of Arial's entry in the font table.
        std::string expected = c.Expected;
        const size_t arial = rtf.find(" Arial;}");
        if (arial != std::string::npos) {
            // Goes back from the name to the nearest entry opening and past its three characters;
            // the digits end at the next backslash. From {\f2\fcharset0 Arial;} comes 2.
            const size_t number = rtf.rfind("{\\f", arial) + 3;
            const std::string digits = rtf.substr(number, rtf.find('\\', number) - number);
            for (size_t at; (at = expected.find('@')) != std::string::npos;)
                expected.replace(at, 1, digits);
        }
        EXPECT_TRUE(Contains(rtf, expected)) << rtf;
    }
}

TEST_F(RtfWriterTest, CopiedCellsAreMeasuredFromTheRowsLeftOffset)
{
    // Cells are paragraphs of their own: a is paragraph 0, b 1, c 2 and d 3.
    TDoc* doc = LoadRtf("{\\rtf1\\trowd\\trleft100\\cellx1000\\cellx2000\\cellx3000\\cellx4000"
                        "\\intbl a\\cell b\\cell c\\cell d\\cell\\row\\pard after\\par}");
    ASSERT_TRUE(doc);
    TDocSavingOptions options;
    InitFileSavingOptions(*doc, options);
    host::TMemory memory;
    options.Target = TSaveTarget::Memory;
    options.Memory = &memory;
    // Cells 2 and 3: from the start of b to the end of c.
    MakePosition(1, 0, options.RangeStart);
    MakePosition(2, doc->ParagraphLength(2), options.RangeEnd);
    ASSERT_TRUE(SaveDocument(*doc, options).IsOk());
    const std::string rtf(reinterpret_cast<const char*>(memory.Data()), memory.Size());
    EXPECT_TRUE(Contains(rtf, "\\trleft100")) << rtf;
    // The copied cells start at the edge 1000, which moves to the row's offset of 100, so 900
    // comes off each edge: 2000 gives 1100 and 3000 gives 2100. The fourth cell's 4000 would give
    // 3100 and must not appear.
    EXPECT_TRUE(Contains(rtf, "\\cellx1100")) << rtf;
    EXPECT_TRUE(Contains(rtf, "\\cellx2100")) << rtf;
    EXPECT_FALSE(Contains(rtf, "\\cellx3100")) << rtf;
}

TEST_F(RtfWriterTest, CellsWriteOnlyThePaddingTheySet)
{
    TDoc* doc = LoadRtf("{\\rtf1\\trowd\\trgaph108\\cellx1000\\clpadl50\\clpadfl3\\cellx2000"
                        "\\pard\\intbl a\\cell b\\cell\\row\\pard after\\par}");
    ASSERT_TRUE(doc);
    const std::string rtf = RoundTrip(*doc, "padding");
    EXPECT_TRUE(Contains(rtf, "\\trgaph108")) << rtf;
    EXPECT_TRUE(Contains(rtf, "\\clpadl50\\clpadfl3")) << rtf;
    EXPECT_FALSE(Contains(rtf, "\\clpadt")) << "a side the cell leaves to its row is not written: " << rtf;
    // First and last hit at one place mean a single \clpadl in the whole file; \clpadfl is spelled
    // differently and does not match.
    EXPECT_EQ(rtf.find("\\clpadl"), rtf.rfind("\\clpadl")) << "the first cell writes none: " << rtf;
}

TEST_F(RtfWriterTest, CellPaddingKeepsItsSidesThroughWriting)
{
    TDoc* doc = LoadRtf("{\\rtf1\\trowd\\clpadt70\\clpadft3\\clpadl20\\clpadfl3\\cellx2000"
                        "\\pard\\intbl a\\cell\\row\\pard after\\par}");
    ASSERT_TRUE(doc);
    // The source gives \clpadt first, but the writer has its own order: \clpadl comes before it,
    // and no unit word stands between the two widths.
    const std::string rtf = RoundTrip(*doc, "padding sides");
    // The left padding goes out as \clpadt and the top one as \clpadl, as other writers have them.
    EXPECT_TRUE(Contains(rtf, "\\clpadl20\\clpadt70")) << rtf;
}

TEST_F(RtfWriterTest, SmallDocumentsRoundTrip)
{
    struct TCase {
        const char* Name;
        const char* Rtf;
    };
    // No expected text: a case passes when document and bytes survive the round trip. The emoji is
    // a pair of 16-bit units, 65536 - 10179 = D83D and 65536 - 8704 = DE00, together U+1F600. In
    // the list, \leveltext starts with its length, \'02 for the number's place \'00 and the full
    // stop, and \levelnumbers says that this place is character 1.
    const TCase cases[] = {
        {"paragraph formats",
         "{\\rtf1\\qc\\li720\\fi-360\\sb120\\sa240 centred\\par\\pard\\qj justified\\par}"},
        {"character formats",
         "{\\rtf1 a{\\b\\i b}{\\ul c}{\\strike d}{\\super e}{\\fs40 f}{\\scaps g}\\par}"},
        {"colours",
         "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\\cf1 red\\cf2 blue\\par}"},
        {"special characters", "{\\rtf1 a\\tab b\\line c\\~d\\_e\\-f\\page g\\par}"},
        {"accents", "{\\rtf1 le caf\\'e9 o\\'f9 on ne fume pas\\par}"},
        {"title with a brace", "{\\rtf1{\\info{\\title a\\}b}{\\author \\'e9t\\'e9}}x\\par}"},
        {"emoji", "{\\rtf1 \\u-10179?\\u-8704?\\par}"},
        {"bookmark", "{\\rtf1 a{\\*\\bkmkstart Intro}b{\\*\\bkmkend Intro}c\\par}"},
        {"table",
         "{\\rtf1\\trowd\\trgaph108\\trleft-108\\cellx2000\\cellx4000\\intbl a\\cell b\\cell\\row"
         "\\trowd\\trgaph108\\trleft-108\\cellx2000\\cellx4000\\intbl c\\cell d\\cell\\row\\pard e\\par}"},
        {"sections",
         "{\\rtf1\\paperw11906\\paperh16838 one\\par\\sect\\sectd\\lndscpsxn\\pgwsxn16838\\pghsxn11906"
         "\\sbknone two\\par}"},
        {"tabs", "{\\rtf1\\tqc\\tx2000\\tldot\\tqr\\tx4000 a\\tab b\\tab c\\par}"},
        {"borders", "{\\rtf1\\brdrb\\brdrs\\brdrw15\\brsp20 a\\par}"},
        {"footnote", "{\\rtf1 text{\\super\\chftn{\\footnote\\pard\\plain{\\super\\chftn} note}}.\\par}"},
        {"note ending in a table and an empty paragraph",
         "{\\rtf1 text{\\super\\chftn{\\footnote\\pard\\plain{\\super\\chftn} note\\par"
         "\\trowd\\cellx2000\\intbl a\\cell\\row\\pard\\par}}.\\par}"},
        {"header", "{\\rtf1{\\header\\pard\\plain head\\par}body\\par}"},
        {"drop cap", "{\\rtf1\\pard\\li100\\dropcapli3\\dropcapt1\\dxfrtext144 {\\fs72 L}\\par\\pard\\li100 "
                     "ettre ouverte.\\par"
                     "\\pard suite\\par}"},
        {"styles", "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\b\\fs32\\sbasedon0\\snext0 heading 1;}}"
                   "\\pard\\s1\\b\\fs32 Title\\par\\pard\\s0 text\\par}"},
        {"list", "{\\rtf1{\\*\\listtable{\\list\\listsimple{\\listlevel\\levelnfc0\\levelstartat1"
                 "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid5}}"
                 "{\\*\\listoverridetable{\\listoverride\\listid5\\listoverridecount0\\ls1}}"
                 "\\pard\\ls1\\fi-360\\li720 one\\par two\\par}"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc* doc = LoadRtf(c.Rtf);
        ASSERT_TRUE(doc);
        RoundTrip(*doc, c.Name);
    }
}

// A section's columns go out with the section that has them, beside the way it starts; they come
// back when the file is read.
TEST_F(RtfWriterTest, ColumnsAreWrittenWithTheirSection)
{
    struct TCase {
        const char* Name;
        const char* Rtf;
        const char* Written; // in the section's words
        // One column count per section, in order; its size is also the number of sections
        // expected.
        std::vector<int32_t> Columns;
    };
    // A section opened by \sectd without \cols is back to one column, so a count that ran on into
    // the next section would fail.
    const TCase cases[] = {
        {"a middle section on the same page",
         "{\\rtf1 one\\par\\sect\\sectd\\sbknone\\cols2 two\\par\\sect\\sectd\\sbknone three\\par}",
         "\\sbknone",
         {1, 2, 1}},
        {"the first section",
         "{\\rtf1\\cols3\\colsx500 one\\par\\sect\\sectd two\\par}",
         "\\colsx500",
         {3, 1}},
        {"the last section after a new page",
         "{\\rtf1 one\\par\\sect\\sectd\\cols2 two\\par}",
         "\\cols2",
         {1, 2}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc* doc = LoadRtf(c.Rtf);
        ASSERT_TRUE(doc);
        ASSERT_EQ(doc->Sections().Count(), int32_t(c.Columns.size()));
        const std::string rtf = RoundTrip(*doc, c.Name);
        EXPECT_TRUE(Contains(rtf, c.Written)) << rtf;
        TDoc* again = LoadRtf(rtf);
        ASSERT_TRUE(again);
        ASSERT_EQ(again->Sections().Count(), int32_t(c.Columns.size()));
        for (int32_t s = 0; s < again->Sections().Count(); ++s)
            EXPECT_EQ(again->Sections().At(s)->Format.ColumnCount, c.Columns[size_t(s)]) << s;
    }
}

// Columns given to a selection: the file keeps them with their section, which starts on the same
// page, and gives them back.
TEST_F(RtfWriterTest, ColumnsGivenToASelectionSurviveSaving)
{
    TDoc* doc = LoadRtf("{\\rtf1 un\\par deux\\par trois\\par}");
    ASSERT_TRUE(doc);
    // From the start of the second paragraph to offset 5, past its four letters, so that its end
    // is selected too.
    doc->Select().SetSelection(1, 0, 1, 5, 0);
    TSectionFormat columns;
    DefaultSectionFormat(columns);
    columns.ColumnCount = 2;
    // Unset names no kind of break: how the new sections start is left to ApplySectionFormat.
    columns.BreakKind = TBreakKind(Unset);
    ASSERT_TRUE(editing::ApplySectionFormat(*doc, TApplyTo::Selection, columns));
    // The selection lies in the middle, so the text before it and the text after it become
    // sections of their own.
    ASSERT_EQ(doc->Sections().Count(), 3);
    const std::string rtf = Write(*doc);
    EXPECT_TRUE(Contains(rtf, "\\cols2")) << rtf;
    TDoc* again = LoadRtf(rtf);
    ASSERT_TRUE(again);
    ASSERT_EQ(again->Sections().Count(), 3);
    for (int32_t s = 0; s < 3; ++s) {
        EXPECT_EQ(again->Sections().At(s)->Format.ColumnCount, s == 1 ? 2 : 1) << s;
        // Compared with the document still open and not with a fixed kind, so the test holds
        // whichever kind was chosen.
        EXPECT_EQ(again->Sections().At(s)->Format.BreakKind, doc->Sections().At(s)->Format.BreakKind) << s;
    }
}

TEST_F(RtfWriterTest, BuiltInStylesKeepTheNamesTheirFileGave)
{
    struct TCase {
        const char* Name; // as the file spells it
        const char* Written;
    };
    // The brace before and the semicolon after hold the name at both ends, and the search minds
    // case: caption written for Caption fails.
    const TCase cases[] = {
        {"Caption", "} Caption;}"},     {"caption", "} caption;}"},     {"Titre TM", "} Titre TM;}"},
        {"heading 1", "} heading 1;}"}, {"Heading 2", "} Heading 2;}"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc* doc = LoadRtf(std::string("{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0\\snext0 ") +
                            c.Name + ";}}\\pard\\s1 a\\par}");
        ASSERT_TRUE(doc);
        const std::string rtf = RoundTrip(*doc, c.Name);
        EXPECT_TRUE(Contains(rtf, c.Written)) << rtf;
    }
}

TEST_F(RtfWriterTest, TitlesBeyondAsciiCarryAnEscapedEightBitForm)
{
    TDoc* doc = LoadRtf("{\\rtf1{\\info{\\author a\\}\\'e9}}x\\par}");
    ASSERT_TRUE(doc);
    const std::string rtf = Write(*doc);
    EXPECT_TRUE(Contains(rtf, "{\\upr{\\author a\\}\\'e9}{\\*\\ud{\\author a\\}\\u233}}}")) << rtf;
}

TEST_F(RtfWriterTest, CorpusDocumentsRoundTrip)
{
    const std::string corpus = CorpusFolder();
    REQUIRE_CORPUS(corpus);
    std::vector<std::string> names;
    std::error_code error;
    // With an error code, a folder that cannot be opened gives an empty range and no exception;
    // the two files named below are still tried.
    for (const auto& entry : std::filesystem::directory_iterator(corpus + "/pandoc/rtf", error))
        if (entry.path().extension() == ".rtf")
            names.push_back(entry.path().string());
    // A directory lists its files in no set order; sorting makes two runs go through them alike.
    std::sort(names.begin(), names.end());
    names.push_back(corpus + "/pandoc/writer.rtf");
    // A fragment without the RTF header: pasted, it reads as RTF.
    names.push_back(corpus + "/pandoc/tables.rtf");
    for (const std::string& path : names) {
        SCOPED_TRACE(path);
        const std::string bytes = ReadBytes(path);
        ASSERT_FALSE(bytes.empty());
        TDoc* doc = LoadRtf(bytes);
        ASSERT_TRUE(doc);
        RoundTrip(*doc, path);
    }
}

TEST_F(RtfWriterTest, AParagraphInAListAlwaysCarriesItsLevel)
{
    // \leveltext gives its length, then the text with a place for each number: \'04\'00.\'01. is
    // four characters with places at 1 and 3, which \levelnumbers repeats. The fourth paragraph
    // has \ilvl2 but no \ls, so it is in no list although it names a level.
    const std::string rtf =
        "{\\rtf1{\\*\\listtable{\\list"
        "{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\li360}"
        "{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'04\\'00.\\'01.;}{\\levelnumbers\\'01\\'03;}"
        "\\li720}"
        "{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'06\\'00.\\'01.\\'02.;}{\\levelnumbers\\'01\\'"
        "03\\'05;}"
        "\\li1080}\\listid7}}"
        "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}"
        "\\pard\\ls1\\ilvl0 Chapitre\\par \\pard\\ls1\\ilvl1 Section\\par \\pard\\ls1\\ilvl2 Sous-section "
        "A\\par "
        "\\pard\\ilvl2 Texte ordinaire\\par \\pard\\ls1\\ilvl2 Sous-section B\\par}";
    TDoc* doc = LoadRtf(rtf);
    ASSERT_TRUE(doc);
    const std::string written = RoundTrip(*doc, "three levels");
    const size_t b = written.find("Sous-section B");
    ASSERT_NE(b, std::string::npos);
    // Finds the nearest \par or \pard before the text; what lies between holds the words written
    // for this paragraph.
    const size_t paragraph = written.rfind("\\par", b);
    // Sous-section B has the same level as the last list paragraph before the ordinary one: the
    // writer must state it again and not count on the earlier word still holding.
    EXPECT_NE(written.substr(paragraph, b - paragraph).find("\\ilvl2"), std::string::npos)
        << written.substr(paragraph, b - paragraph);
    TDoc* again = LoadRtf(written);
    ASSERT_TRUE(again);
    const int8_t levels[] = {0, 1, 2, -1, 2};
    for (int32_t p = 0; p < 5; ++p) {
        SCOPED_TRACE(p);
        const TParFormat& format = again->Paragraph(p)->Format();
        // Checks membership both ways, in a list or in none; -1 marks the ordinary paragraph,
        // whose level is not looked at.
        EXPECT_EQ(ListOf(format) != TListHandle::None, levels[p] >= 0);
        if (levels[p] >= 0) {
            EXPECT_EQ(format.ListLevel, levels[p]);
        }
    }
}

TEST_F(RtfWriterTest, SymbolFontsKeepTheirCharactersAndCharset)
{
    TDoc* doc =
        LoadRtf("{\\rtf1\\uc1{\\fonttbl{\\f0 Times New Roman;}{\\f1\\fcharset2 Wingdings;}"
                "{\\f2\\fcharset2 Symbol;}}\\f1 \\u61588\\'94\\f2 \\'94\\'b7\\u61623\\'b7\\f0 x\\par}");
    ASSERT_TRUE(doc);
    // Glyph codes of symbol fonts, not the quotes and dots of the Western code page.
    const std::u16string text = u"\u0094\u0094\u00b7\u00b7x";
    EXPECT_EQ(StoryText(*doc, TStory::Main), text);
    const std::string rtf = RoundTrip(*doc, "symbols");
    // The charset has to be in the entry: without it a reader could take the bytes for characters
    // of a text code page.
    EXPECT_TRUE(std::regex_search(rtf, std::regex(R"(\{\\f\d+\\fcharset2 Wingdings;\})"))) << rtf;
    EXPECT_TRUE(std::regex_search(rtf, std::regex(R"(\{\\f\d+\\fcharset2 Symbol;\})"))) << rtf;
    TDoc* again = LoadRtf(rtf);
    ASSERT_TRUE(again);
    EXPECT_EQ(StoryText(*again, TStory::Main), text);
}

TEST_F(RtfWriterTest, HeadersAndFootersKeepTheirParagraphsStopsAndOrder)
{
    // A header of four paragraphs, the third with its stops and the last one empty; then a footer
    // and a first-page header, in that order.
    std::string rtf = "{\\rtf1\\titlepg{\\header\\pard\\plain un\\par\\pard deux\\par"
                      "\\pard\\tqc\\tx4536\\tqr\\tx9072 a\\tab b\\tab c\\par\\pard\\par}"
                      "{\\footer\\pard\\plain\\tqc\\tx4536 pied\\tab page\\par}"
                      "{\\headerf\\pard\\plain premier\\par}corps\\par}";
    std::vector<std::u16string> texts;
    // The first round reads the source above and the next two read what the round before wrote, so
    // a loss that shows only at the second saving is caught as well.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        TDoc* doc = LoadRtf(rtf);
        ASSERT_TRUE(doc);
        texts.push_back(StoryText(*doc, TStory::HeadersFooters));
        // From here the header has paragraphs 0 to 3, the footer 4 and the first-page header 5,
        // hence at least 6.
        const int32_t header = doc->FirstParagraphOfStory(TStory::HeadersFooters);
        ASSERT_GE(doc->StoryParagraphCount(TStory::HeadersFooters), 6);
        EXPECT_EQ(TabManager().Table(doc->Paragraph(header + 2)->Format().TabTable).size(), 2u)
            << "the stops of the header's third paragraph";
        EXPECT_EQ(TabManager().Table(doc->Paragraph(header + 4)->Format().TabTable).size(), 1u)
            << "the stop of the footer's last paragraph";
        rtf = Write(*doc);
        // The backslash that closes the pattern keeps {\header from matching {\headerf.
        const size_t header1 = rtf.find("{\\header\\"), footer = rtf.find("{\\footer\\"),
                     first = rtf.find("{\\headerf\\");
        ASSERT_NE(header1, std::string::npos);
        EXPECT_LT(header1, footer) << "the order read";
        EXPECT_LT(footer, first) << "the order read";
    }
    EXPECT_EQ(texts[0], u"un|deux|a\tb\tc||pied\tpage|premier");
    EXPECT_EQ(texts[1], texts[0]);
    EXPECT_EQ(texts[2], texts[0]);
}

TEST_F(RtfWriterTest, FormCheckBoxesShowTheirBoxAndKeepItsState)
{
    struct TCase {
        const char* Name;
        const char* Data;
        char16_t Box;
    };
    // In the first case \ffres25 gives no state and the one in \ffdefres counts. The next two set
    // the words against each other, and \ffres has to win. A field without data is not checked.
    const TCase cases[] = {
        {"checked by default", "\\fftype1\\ffres25\\fftypetxt0\\ffdefres1{\\*\\ffname Case1}", u'\u2612'},
        {"checked", "\\fftype1\\ffres1\\ffdefres0", u'\u2612'},
        {"not checked", "\\fftype1\\ffres0\\ffdefres1", u'\u2610'},
        {"no data", "", u'\u2610'},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc* doc = LoadRtf(std::string("{\\rtf1 Oui {\\field{\\*\\fldinst {FORMCHECKBOX {\\*\\formfield{") +
                            c.Data + "}}}}{\\fldrslt }} fin\\par}");
        ASSERT_TRUE(doc);
        const std::u16string text = std::u16string(u"Oui ") + c.Box + u" fin";
        EXPECT_EQ(StoryText(*doc, TStory::Main), text);
        // The data is written with type and state alone: the group closes right after \ffres, so
        // the first case's name and default are not in it, and its state is now said by \ffres1.
        const std::string rtf = RoundTrip(*doc, c.Name);
        // The box's character is the reader's to make: other programs draw their own.
        EXPECT_TRUE(Contains(rtf, c.Box == u'\u2612' ? "{\\*\\formfield{\\fftype1\\ffres1}}"
                                                     : "{\\*\\formfield{\\fftype1\\ffres0}}"))
            << rtf;
        EXPECT_FALSE(Contains(rtf, "\\u9746")) << rtf;
        EXPECT_FALSE(Contains(rtf, "\\u9744")) << rtf;
        TDoc* again = LoadRtf(rtf);
        ASSERT_TRUE(again);
        EXPECT_EQ(StoryText(*again, TStory::Main), text);
    }
}

TEST_F(RtfWriterTest, ADateFieldSaysItsLanguageInItsInstruction)
{
    // Other programs take a date's language from its instruction: it is said there even when the
    // text around says the same, and a field of another kind says nothing.
    TDoc* doc = LoadRtf("{\\rtf1\\pard\\plain\\lang1036 le {\\field{\\*\\fldinst DATE \\\\@ \"d MMMM\"}"
                        "{\\fldrslt 1 mai}}, page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}");
    ASSERT_TRUE(doc);
    const std::string rtf = RoundTrip(*doc, "date");
    // The first space ends \lang1036; the second is written as part of the instruction.
    EXPECT_TRUE(Contains(rtf, "\\lang1036  DATE ")) << rtf;
    EXPECT_FALSE(Contains(rtf, "\\lang1036  PAGE ")) << rtf;
}

TEST_F(RtfWriterTest, FacesKeepWhatTheDocumentSaidOfThem)
{
    // Written as read, not as the face shown in place of one not installed: a new session
    // reading the file chooses the same face and writes the same table.
    TDoc* doc = LoadRtf(DescribedFacesRtf);
    ASSERT_TRUE(doc);
    const std::string written = Write(*doc);
    EXPECT_TRUE(
        Contains(written, "\\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}Times New Roman;"))
        << written;
    EXPECT_TRUE(
        Contains(written, "\\fmodern\\fcharset0\\fprq1{\\*\\panose 020b0609020204030204}Police Absente;"))
        << written;
    // This face is expected with its name and charset alone, with no family, pitch or \panose
    // filled in; its number is left open.
    EXPECT_TRUE(std::regex_search(written, std::regex("\\{\\\\f[0-9]+\\\\fcharset0 Police Muette;\\}")))
        << written;
    // Renewed between the two loads, so that the second one has to learn the faces from the
    // written text and not from what the first load left behind.
    RenewFontManager();
    TDoc* again = LoadRtf(written);
    ASSERT_TRUE(again);
    ExpectFacesAsDescribed();
    EXPECT_EQ(Write(*again), written);
}

TEST_F(RtfWriterTest, ListLevelsKeepTheirStyleAndLanguage)
{
    // A level tied to a paragraph style and a number in a language of its own, as packages give
    // them: both come back, and the second save is the first.
    TDoc* doc = LoadRtf("{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0 List Number;}}"
                        "{\\*\\listtable{\\list\\listsimple{\\listlevel\\levelnfc0\\levelstartat1"
                        "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid5}}"
                        "{\\*\\listoverridetable{\\listoverride\\listid5\\listoverridecount0\\ls1}}"
                        "\\pard\\s1\\ls1\\fi-360\\li720 one\\par two\\par}");
    ASSERT_TRUE(doc);
    ASSERT_FALSE(doc->Lists().empty());
    // A reference into the loaded document: the two settings below change it before the first
    // save.
    TListLevel& level = doc->Lists().back()->Levels[0];
    level.LevelParFormat.Style = 1;
    level.NumberCharFormat[CharAttr::Language] = 1033;
    const std::string first = RoundTrip(*doc, "list level");
    // Loaded apart from the round trip, so that the two fields are checked by value and not only
    // by comparison.
    TDoc* again = LoadRtf(first);
    ASSERT_TRUE(again);
    ASSERT_FALSE(again->Lists().empty());
    const TListLevel& read = again->Lists().back()->Levels[0];
    EXPECT_EQ(read.LevelParFormat.Style, 1);
    EXPECT_EQ(read.NumberCharFormat[CharAttr::Language], 1033);
}

TEST_F(RtfWriterTest, AnEmptyDateIsNotWritten)
{
    // A file's empty date (the year 1601, before the days' origin) is none: written, it would
    // come back as another date, and the second save would differ.
    TDoc* doc = LoadRtf("{\\rtf1 texte\\par}");
    ASSERT_TRUE(doc);
    // Counted in days from 30 December 1899: 109205 days before it is 1 January 1601.
    doc->Properties.Printed = -109205.0;
    const std::string first = RoundTrip(*doc, "empty date");
    EXPECT_FALSE(Contains(first, "\\printim")) << first.substr(0, 400);
}
