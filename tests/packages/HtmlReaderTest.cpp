/*
 * Checks how pasted HTML becomes a model document: text, lists, CSS, tables, pictures and links,
 * and what happens with broken or oversized input. A typical test hands a page to the fixture,
 * which wraps it in the clipboard's offset header, loads it from memory and returns the document,
 * whose paragraphs, formats, shapes and fields are then inspected. Fetching web pictures is
 * switched off before each test, and requests are observed through a recorded list. Expected
 * lengths are in twips, 1440 to the inch and 15 to the pixel, and character sizes in half-points.
 */
#include "tests/packages/DocxTestSupport.h"

#include "packages/html/HtmlReader.h"
#include "packages/html/HtmlReaderInternal.h"
#include "packages/html/HtmlWriter.h"
#include "packages/html/WebPage.h"

#include "host/base/Utf.h"
#include "model/ContentStream.h"
#include "model/DocServices.h"
#include "platform/settings/OptionRecords.h"
#include "model/DocTypes.h"
#include "model/FieldInstructions.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TShape.h"
#include "model/TStyle.h"
#include "model/TTableRow.h"

#include <cstdio>
#include <filesystem>

using namespace packages;
using namespace model;

namespace {

class HtmlReaderTest : public TDocxTest {
protected:
    // The option is on by default, so a test that wants downloads has to switch it on itself after
    // this has run.
    void SetUp() override
    {
        TDocxTest::SetUp();
        SetHtmlPicturesFromInternet(false);
    }
    /// The page pasted as the clipboard gives it: with its offset header.
    TDoc* Paste(const std::string& page, bool header = true)
    {
        // The options receive the address and size of these bytes, not a string, so the block is
        // held in a member that outlives the call. The next Paste replaces it.
        m_block = header ? ClipboardHtmlWithHeader(page) : page;
        TDocOpeningOptions options;
        InitMemoryOpeningOptions(options, m_block.data(), m_block.size());
        options.Format = DocFormat::Html;
        bool loaded = false;
        TDoc* doc = Load(options, &loaded);
        EXPECT_TRUE(loaded);
        // Null after a failed load, so the ASSERT_TRUE in the calling test stops before the
        // document is used.
        return loaded ? doc : nullptr;
    }
    static std::vector<std::u16string> Paragraphs(const TDoc& doc)
    {
        std::vector<std::u16string> out;
        for (int32_t p = 0; p < doc.StoryParagraphCount(TStory::Main); ++p)
            out.push_back(files::ParagraphText(doc, p));
        return out;
    }
    // Null when the paragraph is in no list. Two paragraphs belong to the same list exactly when
    // the pointers are equal, which is how the tests compare them.
    static const TAutoList* ListOfParagraph(const TDoc& doc, int32_t p)
    {
        return TAutoList::FromHandle(ListOf(doc.Paragraph(p)->Format()));
    }

private:
    std::string m_block;
};

// Packs three bytes into 24 bits and writes them as four groups of six. Missing bytes at the end
// count as zero and their places become "=". A single byte 0x4D gives n = 0x4D0000, groups 19 and
// 16, hence "TQ==".
std::string Base64(const std::vector<uint8_t>& bytes)
{
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t n = uint32_t(bytes[i]) << 16 |
                           (i + 1 < bytes.size() ? uint32_t(bytes[i + 1]) << 8 : 0) |
                           (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += alphabet[n >> 18 & 63];
        out += alphabet[n >> 12 & 63];
        out += i + 1 < bytes.size() ? alphabet[n >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[n & 63] : '=';
    }
    return out;
}

} // namespace

TEST_F(HtmlReaderTest, ParagraphsEntitiesAndWhiteSpace)
{
    // References are decoded once, so "&amp;lt;" ends as the text "&lt;" and not as "<". A name
    // without its semicolon and a reference to a control character stay as typed. An open <p> ends
    // at the next one, bare text after a <div> starts a paragraph, and CR LF inside <pre> is one
    // break.
    TDoc* doc = Paste("<html><body><p>un<p>deux &amp;lt; &#8364;&#x41; &nbsp &#7;"
                      "<p>  a \r\n  b <b>c</b> <i>d</i>  </p><div>x</div>y<pre>l1\r\nl2</pre></body></html>");
    ASSERT_TRUE(doc);
    const std::vector<std::u16string> expected = {
        u"un", u"deux &lt; \u20ACA &nbsp &#7;", u"a b c d", u"x", u"y", u"l1", u"l2"};
    EXPECT_EQ(Paragraphs(*doc), expected);
}

TEST_F(HtmlReaderTest, TextRunsKeepEveryCharacterAndCollapseBlanks)
{
    struct TCase {
        const char* Page;
        std::vector<std::u16string> Paragraphs;
    };
    // Blanks collapse across tags and comments, but not inside <pre>. A "<" that opens no tag is
    // kept as text, and an invalid byte becomes U+FFFD. Some literals are split so that a
    // following letter such as "c" or "f" is not read as part of the hex escape.
    const TCase cases[] = {
        {"<p>a\tb\xC3\xA9"
         "c  d\r\ne\xF0\x9F\x98\x80"
         "f<b>g</b></p>",
         {u"a b\u00E9c d e\U0001F600fg"}},
        {"<p>x<!-- c --> y</p>", {u"x y"}},
        {"<p> <span> a </span> <span>b </span></p>", {u"a b"}},
        {"<p>un\r\n\r\n   deux</p><pre>  a  b</pre>", {u"un deux", u"  a  b"}},
        {"<p>a < b &lt; c</p><p>d<</p>", {u"a < b < c", u"d<"}},
        {"<p>\xE2\x82\xAC\xFF"
         "z</p>",
         {u"\u20AC\uFFFDz"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Page);
        TDoc* doc = Paste(std::string("<html><body>") + c.Page + "</body></html>");
        ASSERT_TRUE(doc);
        EXPECT_EQ(Paragraphs(*doc), c.Paragraphs);
    }
}

TEST_F(HtmlReaderTest, CssLengthsOfMargins)
{
    struct TCase {
        const char* Style;
        int32_t Before, After, Left;
    };
    // A paragraph's own margin is 1em (240 at 12 pt) above and below.
    const TCase cases[] = {
        {"margin:.5in 0 0 0", 720, 0, 0},
        {"margin:-.5in", 240, 240, 0},
        {"margin:0.25IN 1PT 3pt", 360, 60, 20},
        {"margin:1px 2px 3px 4px 5px", 240, 240, 0},
        {"margin-left:1.5cm", 240, 240, 850},
        {"margin-top:12..5pt;margin-bottom:2mm", 240, 113, 0},
        {"margin-top:1.5em;padding-top:.5EM", 480, 240, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Style);
        TDoc* doc = Paste(std::string("<html><body><p style=\"") + c.Style + "\">x</p></body></html>");
        ASSERT_TRUE(doc);
        const TParFormat& format = doc->Paragraph(0)->Format();
        EXPECT_EQ(format.SpaceBefore, c.Before);
        EXPECT_EQ(format.SpaceAfter, c.After);
        EXPECT_EQ(format.LeftIndent, c.Left);
    }
}

TEST_F(HtmlReaderTest, NothingWithoutStartHtml)
{
    // Loading raw markup without the offset header still succeeds, as Paste itself expects, but
    // the document stays empty.
    TDoc* doc = Paste("<p>texte</p>", false);
    ASSERT_TRUE(doc);
    EXPECT_EQ(files::StoryText(*doc, TStory::Main), u"");
}

TEST_F(HtmlReaderTest, ListsAndNesting)
{
    // None of the items is closed, so each <li> must end the one before. The paragraphs are
    // numbered un 0, deux 1, trois 2, a 3, b 4, seul 5.
    TDoc* doc = Paste("<ul><li>un<li>deux<ul><li>trois</ul></ul><ul><li>a<ol><li>b</ol></ul><li>seul");
    ASSERT_TRUE(doc);
    const TAutoList* outer = ListOfParagraph(*doc, 0);
    ASSERT_TRUE(outer);
    EXPECT_EQ(ListOfParagraph(*doc, 1), outer);
    EXPECT_EQ(doc->Paragraph(0)->Format().ListLevel, 0);
    EXPECT_EQ(outer->Levels[0].NumberFormat, NumberFormat::Bullet);
    EXPECT_EQ(outer->Levels[0].LevelText, u"\u00B7");
    // A ul nested in a ul continues the same list one level deeper. Levels count from 0, so this
    // is level 1 with its own bullet.
    EXPECT_EQ(ListOfParagraph(*doc, 2), outer);
    EXPECT_EQ(doc->Paragraph(2)->Format().ListLevel, 1);
    EXPECT_EQ(outer->Levels[1].LevelText, u"\u00B0");
    // An ol inside a ul item: a list of its own whose level 1 is decimal.
    const TAutoList* inner = ListOfParagraph(*doc, 4);
    ASSERT_TRUE(inner);
    EXPECT_NE(inner, ListOfParagraph(*doc, 3));
    EXPECT_EQ(inner->Levels[1].NumberFormat, NumberFormat::Decimal);
    // An li outside any list is a plain paragraph.
    EXPECT_EQ(ListOfParagraph(*doc, 5), nullptr);
    EXPECT_EQ(files::ParagraphText(*doc, 5), u"seul");
}

TEST_F(HtmlReaderTest, CssSizesFontsAndColours)
{
    // Each paragraph stands for one rule, and the indices used below follow their order: x 0, f 1,
    // c 2, w 3, b 4, t 5, g 6, m 7, i 8.
    TDoc* doc = Paste("<html><head><style>p.note { color: RED } div p { color: blue }</style></head><body>"
                      "<div style=\"font-size:2em\"><p style=\"font-size:1.5em\">x<small>s</small></p></div>"
                      "<p style=\"font:italic bold 12px/30px Arial, sans-serif\">f</p>"
                      "<p class=\"big note\" style=\"font-family:'Courier New'\">c</p>"
                      "<p style=\"color:#ffffff\">w</p><p style=\"color:white;background:black\">b</p>"
                      "<p style=\"font-size:0.1pt\">t</p><p style=\"font-size:99999999em\">g</p>"
                      "<p style=\"margin:10px 20px\">m</p><p style=\"text-indent:10%\">i</p></body></html>");
    ASSERT_TRUE(doc);
    const int32_t base = files::FormatAt(*doc, 0, 0)[CharAttr::Size];
    EXPECT_EQ(base, 72); // 12 pt × 2 × 1.5
    // <small> shrinks relative to the inherited size, here from 72 to 48, not from the page's
    // default.
    EXPECT_EQ(files::FormatAt(*doc, 0, 1)[CharAttr::Size], 48);
    const TCharFormat font = files::FormatAt(*doc, 1, 0);
    EXPECT_EQ(font[CharAttr::Italic], 1);
    EXPECT_EQ(font[CharAttr::Bold], 1);
    // 12px is 9 pt, or 18 half-points. The line height after the slash is 30 × 15 = 450 twips, and
    // a multiple of 0 marks it as a fixed distance rather than a factor.
    EXPECT_EQ(font[CharAttr::Size], 18);
    EXPECT_EQ(doc->Paragraph(1)->Format().LineSpacing, 450);
    EXPECT_EQ(doc->Paragraph(1)->Format().LineSpacingMultiple, 0);
    EXPECT_EQ(files::FontNameAt(*doc, 2, 0), u"Courier New");
    // Red sits in the low byte of a colour value. The rule p.note applies although the element
    // carries two classes and the colour name is in capitals.
    EXPECT_EQ(files::FormatAt(*doc, 2, 0)[CharAttr::Color], 0x0000FF);
    // White text without a background of its own would vanish on a white page, so it becomes the
    // automatic colour. With a black background, as in the next paragraph, white is kept.
    EXPECT_EQ(files::FormatAt(*doc, 3, 0)[CharAttr::Color], AutoColor);
    EXPECT_EQ(files::FormatAt(*doc, 4, 0)[CharAttr::Color], 0xFFFFFF);
    // Sizes are held between 2 and 2000 half-points, that is 1 to 1000 pt, so neither a tiny value
    // nor an enormous one gets through.
    EXPECT_EQ(files::FormatAt(*doc, 5, 0)[CharAttr::Size], 2);
    EXPECT_EQ(files::FormatAt(*doc, 6, 0)[CharAttr::Size], 2000);
    EXPECT_EQ(doc->Paragraph(7)->Format().SpaceBefore, 150);
    EXPECT_EQ(doc->Paragraph(7)->Format().LeftIndent, 300);
    // Percentages refer to the text area, 11905 twips wide: 10% is 1190.5, rounded up to 1191.
    EXPECT_EQ(doc->Paragraph(8)->Format().FirstIndent, 1191);
}

TEST_F(HtmlReaderTest, TablesSpansAndBounds)
{
    std::string wide = "<table><tr>";
    // 64 cells are one more than a row can hold, so the last goes into a second row. That makes
    // five rows in all: one, two and two for the three tables.
    for (int i = 0; i < 64; ++i)
        wide += "<td>" + std::to_string(i) + "</td>";
    wide += "</tr></table>";
    TDoc* doc =
        Paste("<table><tr><td>a</td><td>b</td></tr></table>"
              "<table><tr><td rowspan=\"2\" colspan=\"99999\">m</td><td>n</td></tr><tr><td>o</td></tr>"
              "</table>" +
              wide);
    ASSERT_TRUE(doc);
    std::vector<const TTableRowRecord*> rows;
    // A row's record hangs on its end marker, a paragraph of its own, so the paragraphs are
    // scanned to collect the rows in document order.
    for (int32_t p = 0; p < doc->ParagraphCount(); ++p)
        if (doc->IsRowEndMarker(p))
            rows.push_back(&doc->TableRowOf(p)->Record);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0]->CellCount, 2);
    // Cells without a width share the text area equally, with integer division: 11905 / 2 = 5952.
    EXPECT_EQ(rows[0]->Cells[0].Right, 11905 / 2);
    // The colspan of 99999 is cut down to the limit of 63 columns.
    EXPECT_EQ(rows[1]->Cells[0].Span, 63);
    EXPECT_EQ(rows[1]->Cells[0].MergeStart, 1);
    // The HTML row has one <td>, but the model needs a cell under the rowspan too. That filler is
    // marked Merged, while MergeStart stays on the cell above.
    EXPECT_EQ(rows[2]->CellCount, 2);
    EXPECT_EQ(rows[2]->Cells[0].Merged, 1);
    EXPECT_EQ(rows[2]->Cells[0].MergeStart, 0);
    EXPECT_EQ(rows[3]->CellCount, 63);
    EXPECT_EQ(rows[4]->CellCount, 1);
}

TEST_F(HtmlReaderTest, WebPicturesAreFetchedOnlyWhileTheOptionIsOn)
{
    const std::string page = "<p>a<img src=\"http://example.org/a.png?x=1\">b</p>";
    for (const bool on : {false, true}) {
        SetHtmlPicturesFromInternet(on);
        // The list keeps growing between loads, so it is emptied before each round.
        FileShell.Downloads.clear();
        ASSERT_TRUE(Paste(page));
        if (on)
            EXPECT_EQ(FileShell.Downloads, (std::vector<std::u16string>{u"http://example.org/a.png?x=1"}));
        else
            EXPECT_TRUE(FileShell.Downloads.empty());
    }
    // The option is the load-and-save options' flag, on by default.
    platform::ResetOptionRecords();
    EXPECT_TRUE(HtmlPicturesFromInternet());
}

TEST_F(HtmlReaderTest, PicturesLinksAndBookmarks)
{
    // Of the four pictures two become shapes. The web address is passed over because downloads are
    // off, and /dev/zero, which would never stop giving bytes, because the clipboard header names
    // no local page.
    const std::string png = Base64(files::BlackPng(100, 100));
    TDoc* doc = Paste("<p><img src=\"data:image/png;base64," + png +
                      "\" width=\"200\"><img src=\"http://example.org/a.png\"><img src=\"file:///dev/zero\">"
                      "<img style=\"float:left\" src=\"data:image/png;base64," +
                      png +
                      "\"><a href=\"http://example.org/#x\" title=\"t\"></a>"
                      "<span id=\"m\">1</span><span id=\"m\">2</span></p>");
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->Shapes().All().size(), 2u);
    // Only the width is given: 200 px for a 100 px picture is 200%, and the height follows to keep
    // the proportions.
    EXPECT_EQ(doc->Shapes().All()[0]->Props().HorizontalScale, 200);
    EXPECT_EQ(doc->Shapes().All()[0]->Props().VerticalScale, 200);
    EXPECT_EQ(doc->Shapes().All()[1]->Props().WrapType, 2);
    EXPECT_TRUE(FileShell.Downloads.empty());
    int bookmarks = 0;
    const TField* link = nullptr;
    for (const auto& field : doc->Fields().All()) {
        bookmarks += field->Kind == ObjectKind::Bookmark;
        if (field->Kind == ObjectKind::Field && field->Code == FieldCode::Hyperlink)
            link = field.get();
    }
    // The second element with the same id adds no bookmark, as bookmark names have to be unique.
    EXPECT_EQ(bookmarks, 1);
    ASSERT_TRUE(link);
    // The address is cut at "#": what follows goes to the \l switch and the title to \o. The link
    // has no content, yet its field is still made.
    EXPECT_EQ(link->Text, u"HYPERLINK \"http://example.org/\" \\l \"x\" \\o \"t\"");
}

TEST_F(HtmlReaderTest, LocalPicturesOnlyBesideALocalPage)
{
    const std::vector<uint8_t> pngBytes = files::BlackPng(10, 10);
    const std::string png(pngBytes.begin(), pngBytes.end());
    const std::string folder = host::Utf16ToUtf8(Folder());
    std::filesystem::create_directories(folder + "/page/sub");
    std::filesystem::create_directories(folder + "/elsewhere");
    WriteFile("page/sub/a.png", png);
    WriteFile("elsewhere/b.png", png);
    // By name the link lies in the page's folder, but its target does not. The case using it holds
    // only if the path is resolved before it is compared with the folder.
    std::filesystem::create_symlink(folder + "/elsewhere/b.png", folder + "/page/link.png");
    const std::string inside = folder + "/page/sub/a.png";
    const std::string outside = folder + "/elsewhere/b.png";
    const std::string localPage = "file://" + folder + "/page/index.html";
    struct TCase {
        const char* Name;
        std::string Source; // the page's address in the clipboard's header
        std::string Picture;
        size_t Shapes;
    };
    // A picture is read from disk only when the header names a local page and the file lies in
    // that page's folder or below. The last column is the number of shapes expected.
    const TCase cases[] = {
        {"a local page, a picture in its folder", localPage, "file://" + inside, 1},
        {"a local page, a relative address", localPage, "sub/a.png", 1},
        {"a local page, a bare path", localPage, inside, 1},
        {"no page named", "", "file://" + inside, 0},
        {"a page from the network", "http://example.org/index.html", "file://" + inside, 0},
        {"a local page, a picture outside its folder", localPage, "file://" + outside, 0},
        {"a local page, a way up out of its folder", localPage, "../elsewhere/b.png", 0},
        {"a local page, a link leading out of its folder", localPage, "link.png", 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string page = "<p>a<img src=\"" + c.Picture + "\">b</p>";
        std::string block = ClipboardHtmlWithHeader(page);
        if (!c.Source.empty()) {
            // The address goes after the offsets, which keep their width and move by its length.
            const std::string line = "SourceURL:" + c.Source + "\r\n";
            // The first "<" is where the markup begins, so the new line lands at the end of the
            // header.
            const size_t start = block.find("<");
            block.insert(start, line);
            // The offsets count from the start of the block, and the inserted line pushes
            // everything they point at further on. With a line of 40 bytes, 0000000105 becomes
            // 0000000145. Ten digits replace ten digits, so the header itself does not shift
            // again.
            for (const char* name : {"StartHTML:", "EndHTML:", "StartFragment:", "EndFragment:"}) {
                const size_t at = block.find(name) + std::string(name).size();
                char digits[16];
                std::snprintf(digits, sizeof digits, "%010zu",
                              size_t(std::stoull(block.substr(at, 10))) + line.size());
                block.replace(at, 10, digits);
            }
        }
        // Loaded here rather than through Paste, which would build its own header without the
        // page's address.
        TDocOpeningOptions options;
        InitMemoryOpeningOptions(options, block.data(), block.size());
        options.Format = DocFormat::Html;
        bool loaded = false;
        TDoc* doc = Load(options, &loaded);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(doc->Shapes().All().size(), c.Shapes);
        // A refused picture must not take the text around it with it.
        EXPECT_EQ(files::StoryText(*doc, TStory::Main).substr(0, 1), u"a");
    }
}

TEST_F(HtmlReaderTest, WideImagesShrinkToTheTextArea)
{
    const std::string png = Base64(files::BlackPng(100, 100));
    // 1600 px in a text area 11905 twips wide: 793 px fit.
    TDoc* doc = Paste("<p><img width=\"1600\" src=\"data:image/png;base64," + png + "\"></p>");
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->Shapes().All().size(), 1u);
    // 11905 / 15 = 793.67 px, which for a picture 100 px wide is 793.67%, rounded to 794.
    EXPECT_EQ(doc->Shapes().All()[0]->Props().HorizontalScale, 794);
}

TEST_F(HtmlReaderTest, HostileInputIsBounded)
{
    // 10,000 elements stay open, enough to exhaust the stack of a reader that recurses per
    // element, and the size would double 5000 times if nothing held it back.
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<div><span style=\"font-size:2em\">";
    deep += "fond";
    // A four-byte character, then a sequence cut by the end of the data.
    TDoc* doc = Paste(deep + "\xF0\x9F\x98\x80\xE2\x82");
    ASSERT_TRUE(doc);
    const std::u16string text = files::StoryText(*doc, TStory::Main);
    EXPECT_NE(text.find(u"fond\U0001F600\uFFFD"), std::u16string::npos) << host::Utf16ToUtf8(text);
    // The nesting cut is told once; the text stays.
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_NE(Boxes.Texts[0].find("imbriqués"), std::string::npos) << Boxes.Texts[0];
}

// Runs the writer and the reader against each other: RTF is loaded, copied as HTML and pasted, and
// the new document must still have its bold text, link and table.
TEST_F(HtmlReaderTest, CopiedSelectionPastesBack)
{
    TDoc* source = LoadRtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}"
                           "\\pard Un {\\b gras} et {\\field{\\*\\fldinst HYPERLINK \"http://example.org/\"}"
                           "{\\fldrslt lien}}\\par"
                           "\\trowd\\cellx2000\\cellx4000\\pard\\intbl A\\cell B\\cell\\row\\pard fin\\par}");
    ASSERT_TRUE(source);
    const std::string page = CopyAsHtml(*source);
    ASSERT_FALSE(page.empty());
    TDoc* doc = Paste(page);
    ASSERT_TRUE(doc);
    // The text contains the link's result, "lien", but not the field's instruction.
    EXPECT_EQ(files::ParagraphText(*doc, 0), u"Un gras et lien");
    // "Un " takes positions 0 to 2, so position 3 is the first letter of the bold word.
    EXPECT_EQ(files::FormatAt(*doc, 0, 3)[CharAttr::Bold], 1);
    EXPECT_NE(files::FormatAt(*doc, 0, 0)[CharAttr::Bold], 1);
    bool link = false, table = false;
    for (const auto& field : doc->Fields().All())
        link |= field->Kind == ObjectKind::Field && field->Code == FieldCode::Hyperlink &&
                field->Text.find(u"http://example.org/") != std::u16string::npos;
    for (int32_t p = 0; p < doc->ParagraphCount(); ++p)
        table |= doc->IsRowEndMarker(p);
    EXPECT_TRUE(link);
    EXPECT_TRUE(table);
}

TEST(HtmlCssTest, ValuesSplitAtBlanksOutsideQuotesAndParentheses)
{
    struct TCase {
        const char* Value;
        std::vector<std::string> Tokens;
    };
    // Outer quotes are removed, except around an empty string, where they remain. A quote that
    // never closes runs to the end and keeps its mark. Two blanks in a row give an empty token,
    // and an empty value gives one empty token, so a caller must accept empty tokens but can rely
    // on there being at least one.
    const TCase cases[] = {
        {"italic bold 12px/30px", {"italic", "bold", "12px/30px"}},
        {"\"Times New Roman\" serif", {"Times New Roman", "serif"}},
        {"rgb(1, 2, 3) solid", {"rgb(1, 2, 3)", "solid"}},
        {"a  b", {"a", "", "b"}},
        {"", {""}},
        {"\"\" x", {"\"\"", "x"}},
        {"\"open quote", {"\"open quote"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Value);
        EXPECT_EQ(SplitCssValue(c.Value), c.Tokens);
    }
}
