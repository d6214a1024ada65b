/*
 * Checks the web page writer by building small RTF documents, saving or copying them as HTML and
 * searching the resulting bytes for the expected markup. The escaping, address, length and colour
 * helpers are tested first, without a document. The other tests share a fixture that loads the RTF
 * text, writes the page into the test's folder and reads it back, so whatever a test changes on
 * the document must be set before that save.
 */
#include "tests/packages/DocxTestSupport.h"

#include "packages/html/HtmlText.h"
#include "packages/html/HtmlWriter.h"
#include "packages/html/WebPage.h"

#include "host/base/Utf.h"
#include "model/ContentStream.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TShape.h"

#include <filesystem>

using namespace packages;
using namespace model;

namespace {

// Gives the tests the page as read back from the disk, so they judge the file itself and not a
// string the writer holds in memory.
class HtmlWriterTest : public TDocxTest {
protected:
    /// The page the document gives as "name" in the test's folder.
    std::string Page(TDoc& doc, const std::u16string& name = u"page.htm", bool separateFolder = true)
    {
        TSaveAsWebOptions options;
        options.SeparateFolder = separateFolder;
        // EXPECT and not ASSERT: a fatal gtest assertion cannot stand in a function that returns a
        // value, so the read below runs even after a failed save.
        EXPECT_TRUE(SaveWebPage(doc, Folder() + u"/" + name, options).IsOk());
        return files::ReadBytes(host::Utf16ToUtf8(Folder() + u"/" + name));
    }
    // Leaves out the head, whose styles would crowd a failure message. Without a body tag the
    // whole page comes back, so the failure still shows what was written.
    static std::string Body(const std::string& page)
    {
        const size_t start = page.find("<body>");
        return start == std::string::npos ? page : page.substr(start);
    }
};

// The outermost RTF group stays open here: a text appended to it must end with the closing brace.
// Font 0 is the default, used by runs that select no font.
const char* const RtfHead = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}{\\f1 Ar\"ial;}}";

} // namespace

TEST(HtmlTextTest, TextIsEscapedAndEncodedWhole)
{
    struct TCase {
        const char* Name;
        std::u16string Text;
        std::string Html;
    };
    // In a run of blanks the last one stays ordinary and those before it become no-break spaces,
    // C2 A0 in UTF-8: three blanks give two of them and one blank. The emoji is two UTF-16 units
    // that must be joined before they give four bytes, while a surrogate without its partner gives
    // U+FFFD, EF BF BD.
    const TCase cases[] = {
        {"markup characters", u"a<b & c \"d\"", "a&lt;b &amp; c \"d\""},
        {"three blanks", u"x   y", "x\xC2\xA0\xC2\xA0 y"},
        {"surrogate pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
        {"controls dropped", u"a\u0001\u0007b\u001F", "ab"},
        {"lone surrogate", std::u16string(1, char16_t(0xD800)), "\xEF\xBF\xBD"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string out;
        AppendHtmlText(out, c.Text, true);
        EXPECT_EQ(out, c.Html);
    }
    EXPECT_EQ(HtmlAttribute(u"a\"b<c>&"), "a&quot;b&lt;c&gt;&amp;");
    // With false, the blank and the quote are percent-encoded. With true, a %20 already there
    // stays as it is instead of becoming %2520, and the backslash turns into a slash.
    EXPECT_EQ(HtmlAddress(u"my file\".htm", false), "my%20file%22.htm");
    EXPECT_EQ(HtmlAddress(u"a%20b\\c", true), "a%20b/c");
    EXPECT_EQ(CssFontFamily(u"Liberation Serif"), "Liberation Serif");
    // A quote or a semicolon in a name could end the CSS value early, so such a name is quoted and
    // its own quote gets a backslash. A blank alone needs no quotes.
    EXPECT_EQ(CssFontFamily(u"Ar\";}x"), "\"Ar\\\";}x\"");
    EXPECT_EQ(TwipsToCssPt(240), "12pt");
    // A point is 20 twips: 283 / 20 = 14.15. Zero is written without a unit.
    EXPECT_EQ(TwipsToCssPt(283), "14.15pt");
    EXPECT_EQ(TwipsToCssPt(-360), "-18pt");
    EXPECT_EQ(TwipsToCssPt(0), "0");
    EXPECT_EQ(ColorToHtml(0x0000FF), "red");
    EXPECT_EQ(ColorToHtml(AutoColor), "#000000");
    // The model keeps red in the lowest byte, the reverse of HTML: 0x0080FF has red FF, green 80
    // and blue 00, hence ff8000.
    EXPECT_EQ(ColorToHtmlHex(0x0080FF), "#ff8000");
}

TEST_F(HtmlWriterTest, TextBlanksAndEmptyParagraphs)
{
    // RTF takes one blank after a control word as its delimiter, so three blanks after \plain or
    // \line leave two in the text, and so do the three after \b.
    TDoc* doc = LoadRtf(std::string(RtfHead) + "\\pard a<b & c\\par\\pard\\plain   x   y\\par\\pard\\par"
                                               "\\pard a\\line   b x{\\b   y}\\par}");
    ASSERT_TRUE(doc);
    const std::string page = Page(*doc);
    // Searching backwards from position 0 can match only at the start of the page, which makes
    // this a test of its first bytes.
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\r\n<html>\r\n<head>", 0), 0u);
    EXPECT_NE(page.find("<p>a&lt;b &amp; c</p>\r\n"), std::string::npos) << page;
    EXPECT_NE(page.find("&nbsp;&nbsp;x\xC2\xA0\xC2\xA0 y"), std::string::npos) << page;
    // A paragraph without content would take no height in a browser, so the empty one holds a
    // no-break space.
    EXPECT_NE(page.find("<p>&nbsp;</p>\r\n"), std::string::npos) << page;
    // Blanks that open a line after a break all stay; after a format change they
    // follow the text before it.
    EXPECT_NE(page.find("<br>&nbsp;&nbsp;b x"), std::string::npos) << page;
    EXPECT_NE(page.find("x<b>\xC2\xA0 y</b>"), std::string::npos) << page;
    EXPECT_NE(page.find("<style>p{"), std::string::npos);
    EXPECT_TRUE(page.ends_with("</body>\r\n</html>"));
}

TEST_F(HtmlWriterTest, SuperscriptLinksAndBookmarks)
{
    // The link's text is unescaped twice before the page is written: RTF turns the double
    // backslash into one, then the field instruction reads backslash and quote as a plain quote
    // inside its quoted argument. The address therefore holds a blank and a quote, expected as %20
    // and %22.
    TDoc* doc = LoadRtf(std::string(RtfHead) +
                        "\\pard x{\\fs20\\super 2}y "
                        "{\\field{\\*\\fldinst HYPERLINK \"www.example.org/a b\\\\\"c\"}{\\fldrslt lien}} "
                        "{\\*\\bkmkstart b}m{\\*\\bkmkend b}\\par}");
    ASSERT_TRUE(doc);
    // A name that files do not give, but that a rename could.
    for (const auto& field : doc->Fields().All())
        if (field->Kind == ObjectKind::Bookmark)
            field->Text = u"a\"b<";
    const std::string page = Page(*doc);
    // \fs20 counts half-points, so the base size is 10pt; the raised text is expected at 8pt
    // inside the sup element.
    EXPECT_NE(page.find("<sup><span style=\"font-size:8pt;\">2</span></sup>"), std::string::npos) << page;
    EXPECT_NE(page.find("href=\"http://www.example.org/a%20b%22c\""), std::string::npos) << page;
    EXPECT_NE(page.find("<a id=\"a&quot;b&lt;\"></a>"), std::string::npos) << Body(page);
}

TEST_F(HtmlWriterTest, TheHeadShowsTheDocumentsWebInformationElseItsProperties)
{
    TDoc* doc = LoadRtf(std::string(RtfHead) + "\\pard texte\\par}");
    ASSERT_TRUE(doc);
    doc->Properties.Title = u"Propriété";
    doc->Properties.Author = u"Auteur <b>";
    doc->Properties.Keywords = u"mots";
    EXPECT_FALSE(doc->WebInfo.IsSet());
    std::string head = Page(*doc);
    // Cut at the end of the head, so that nothing in the body can satisfy or upset the searches
    // below.
    head = head.substr(0, head.find("</head>"));
    EXPECT_NE(head.find("<title>Propriété</title>"), std::string::npos) << head;
    EXPECT_NE(head.find("name=\"Author\" content=\"Auteur &lt;b&gt;\""), std::string::npos) << head;
    EXPECT_NE(head.find("name=\"keywords\" content=\"mots\""), std::string::npos) << head;

    // Set, even to empty texts, the document's own information wins; it stays with the document
    // under another name.
    doc->WebInfo = TSaveAsWebInfo{u"Page", u"", u""};
    EXPECT_TRUE(doc->WebInfo.IsSet());
    doc->FileName = Folder() + u"/autre.rtf";
    head = Page(*doc, u"autre.htm");
    head = head.substr(0, head.find("</head>"));
    EXPECT_NE(head.find("<title>Page</title>"), std::string::npos) << head;
    // The empty author and keywords do not fall back to the document's properties, still set
    // above: their meta elements are left out.
    EXPECT_EQ(head.find("Author"), std::string::npos) << head;
    EXPECT_EQ(head.find("keywords"), std::string::npos) << head;
}

TEST_F(HtmlWriterTest, VerticallyMergedCellIsWrittenOnce)
{
    // \clvmgf opens a vertical merge and \clvmrg continues it, so the first column is one cell
    // over three rows while the second keeps B, C and D apart.
    TDoc* doc = LoadRtf(std::string(RtfHead) +
                        "\\trowd\\clvmgf\\cellx2000\\cellx4000\\pard\\intbl A\\cell B\\cell\\row"
                        "\\trowd\\clvmrg\\cellx2000\\cellx4000\\pard\\intbl \\cell C\\cell\\row"
                        "\\trowd\\clvmrg\\cellx2000\\cellx4000\\pard\\intbl \\cell D\\cell\\row\\pard\\par}");
    ASSERT_TRUE(doc);
    const std::string page = Page(*doc);
    EXPECT_NE(page.find("rowspan=\"3\""), std::string::npos) << page;
    // Starting 5 characters into the first match skips that match, so a second rowspan anywhere
    // after it would be found.
    EXPECT_EQ(page.find("rowspan", page.find("rowspan=\"3\"") + 5), std::string::npos);
    EXPECT_NE(page.find(">C</p>"), std::string::npos);
    EXPECT_NE(page.find("<table style=\"border-spacing:0;border-collapse:collapse;"), std::string::npos);
}

TEST_F(HtmlWriterTest, PicturesGoToTheirFolderUnderFreeNames)
{
    const std::string png = files::HexText(files::BlackPng(4, 4));
    const std::string emf = files::HexText(files::RedLineEmf());
    TDoc* doc = LoadRtf(std::string(RtfHead) + "\\pard{\\pict\\pngblip\\picw4\\pich4 " + png +
                        "}{\\pict\\emfblip\\picw2540\\pich1270 " + emf + "}\\par}");
    ASSERT_TRUE(doc);
    std::filesystem::create_directories(host::Utf16ToUtf8(Folder() + u"/report_fichiers"));
    const std::string page = Page(*doc, u"report.htm");
    // The folder is made anew: the first names are free.
    EXPECT_NE(page.find("src=\"report_fichiers/Image000001.png\""), std::string::npos) << page;
    // The second picture is an EMF in the document, yet its file is a PNG, as the signature read
    // below confirms.
    EXPECT_NE(page.find("src=\"report_fichiers/Image000002.png\""), std::string::npos) << page;
    const std::string written =
        files::ReadBytes(host::Utf16ToUtf8(Folder() + u"/report_fichiers/Image000002.png"));
    // Fatal, because substr throws when its start lies past the end. A PNG opens with an 8-byte
    // signature whose bytes 1 to 3 spell the letters.
    ASSERT_GE(written.size(), 8u);
    EXPECT_EQ(written.substr(1, 3), "PNG");

    // Beside the page, a name already taken is skipped.
    WriteFile("Image000001.png", "x");
    const std::string beside = Page(*doc, u"other.htm", false);
    EXPECT_NE(beside.find("src=\"Image000002.png\""), std::string::npos) << beside;
    EXPECT_EQ(files::ReadBytes(host::Utf16ToUtf8(Folder() + u"/Image000001.png")), "x");
}

TEST_F(HtmlWriterTest, HorizontalRuleOfHalfTheWidth)
{
    TDoc* doc = LoadRtf(std::string(RtfHead) + "\\pard x\\par}");
    ASSERT_TRUE(doc);
    TShape* rule = doc->Shapes().NewShape();
    rule->SetHorizontalRule(true);
    // The width is in tenths of a percent: 500 gives 50%, and the centred rule shares the other
    // 50% as two margins of 25%.
    rule->Props().SetProp(ShapeProp::PercentHR, 500);
    rule->Props().SetProp(ShapeProp::AlignHR, 1);
    uint8_t code[CodeBytes];
    WriteCode(code, CodeType::InlineShape, int32_t(uint32_t(rule->Handle())));
    ASSERT_TRUE(doc->Paragraph(0)->InsertContent(0, code, CodeBytes).IsOk());
    const std::string page = Page(*doc);
    EXPECT_NE(page.find("<hr style=\"width:50%;margin-left:25%;margin-right:25%;;height:"), std::string::npos)
        << page;
}

TEST_F(HtmlWriterTest, ClipboardPageAndItsHeader)
{
    TDoc* doc = LoadRtf(std::string(RtfHead) + "\\pard copie\\par}");
    ASSERT_TRUE(doc);
    const std::string page = CopyAsHtml(*doc);
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page.find("<!DOCTYPE"), std::string::npos);
    EXPECT_NE(page.find("<body>\r\n<!--StartFragment-->\r\n\r\n<p>copie</p>\r\n\r\n<!--EndFragment-->\r\n"),
              std::string::npos)
        << page;
    const std::string block = ClipboardHtmlWithHeader(page);
    // The header's five lines take 13 + 22 + 20 + 26 + 24 = 105 bytes, so the HTML starts at 105.
    // The first two lines are the 35 compared here.
    EXPECT_EQ(block.substr(0, 35), "Version:0.9\r\nStartHTML:0000000105\r\n");
    // Reads the ten digits after a header key. The colon in the key matters: the fragment markers
    // in the page bear the same words without it.
    auto number = [&](const char* key) {
        const size_t at = block.find(key);
        return std::stoul(block.substr(at + std::string(key).size(), 10));
    };
    EXPECT_EQ(number("EndHTML:"), block.size());
    // Offsets count bytes from the start of the whole block, header included. The fragment begins
    // after its marker's line end and stops before the line end that precedes the closing marker.
    EXPECT_EQ(block.substr(number("StartFragment:"), 12), "\r\n<p>copie</");
    EXPECT_EQ(block.substr(number("EndFragment:"), 22), "\r\n<!--EndFragment-->\r\n");
}

TEST_F(HtmlWriterTest, SymbolFontCharactersBecomeGlyphPictures)
{
    TDoc* doc = LoadRtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}{\\f1\\fcharset2 Symbol;}}"
                        "\\pard x{\\f1 ab}y{\\f1 a}{\\f1\\b a}\\par}");
    ASSERT_TRUE(doc);
    const std::string body = Body(Page(*doc, u"rapport.htm"));
    // One picture per character and format: "a" twice in the same format shares its picture.
    const std::string img = "<img alt=\"\" src=\"";
    std::vector<std::string> sources;
    // Collects the picture addresses in page order, each running from the end of the matched
    // prefix to the next quote. The order shows which characters share a file: a, b, a again, then
    // the bold a with a third.
    for (size_t at = body.find(img); at != std::string::npos; at = body.find(img, at + 1))
        sources.push_back(body.substr(at + img.size(), body.find('"', at + img.size()) - at - img.size()));
    EXPECT_EQ(sources,
              (std::vector<std::string>{"rapport_fichiers/symbol1.png", "rapport_fichiers/symbol2.png",
                                        "rapport_fichiers/symbol1.png", "rapport_fichiers/symbol3.png"}))
        << body;
    EXPECT_LT(body.find(">x<"), body.find("symbol1"));
    EXPECT_GT(body.find(">y<"), body.find("symbol2"));
    for (const char* name : {"symbol1.png", "symbol2.png", "symbol3.png"}) {
        const std::string png = files::ReadBytes(host::Utf16ToUtf8(Folder()) + "/rapport_fichiers/" + name);
        ASSERT_GT(png.size(), 8u) << name;
        EXPECT_EQ(png.substr(1, 3), "PNG");
    }
}
