/*
 * Builds OpenDocument text packages in memory from XML fragments, loads them and compares the
 * resulting document model with what the fragments say. The vocabulary helpers for names, lengths,
 * colours and date styles are tested first, on their own. Most of the document tests go through
 * one builder and one loader, while those on detection, damage and messages write a file so that
 * the load works from its name. The message boxes are recorded in state shared by the fixture, so
 * a test that counts them clears the record before the load.
 */
#include "tests/packages/DocxTestSupport.h"

#include "packages/odt/OdtVocabulary.h"
#include "packages/xml/Xml.h"
#include "packages/zip/ZipWriter.h"

#include "files/Services.h"

#include "host/base/Utf.h"
#include "model/ContentStream.h"
#include "model/DocServices.h"
#include "model/DocTypes.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TShape.h"
#include "model/TStyle.h"

#include <algorithm>
#include <filesystem>
#include <map>

using namespace packages;
using namespace model;

namespace {

// Put on the root element of both parts the builder writes, so that the fragments given by the
// tests can use these prefixes without declaring them.
const char* const OdfNamespaces = "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                                  "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
                                  "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                                  "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                                  "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
                                  "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
                                  "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                                  "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\" "
                                  "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\"";

/// A package whose content part holds `body` in office:text, after `automatic` styles;
/// `styles` goes into the styles part's office:styles, `master` into its master styles.
std::string MakeOdt(const std::string& body, const std::string& automatic = "",
                    const std::string& styles = "", const std::string& master = "",
                    std::map<std::string, std::string> extra = {})
{
    TMemoryZipSink sink;
    TZipFile zip(sink);
    // OpenDocument wants this entry first and uncompressed, so that the type can be read at a
    // fixed place near the start of the package.
    zip.AddEntry("mimetype", "application/vnd.oasis.opendocument.text", TZipMethod::Stored, TZipTime{});
    // extra is the function's own copy, so adding the two standard parts leaves the caller's map
    // alone. An entry a caller gives under content.xml or styles.xml is replaced.
    extra["content.xml"] = std::string("<?xml version=\"1.0\"?><office:document-content ") + OdfNamespaces +
                           "><office:automatic-styles>" + automatic +
                           "</office:automatic-styles><office:body><office:text>" + body +
                           "</office:text></office:body></office:document-content>";
    // master goes in as it stands, beside office:styles and not inside it. It can therefore carry
    // page layouts, master pages or font declarations, with their own enclosing elements.
    extra["styles.xml"] = std::string("<?xml version=\"1.0\"?><office:document-styles ") + OdfNamespaces +
                          "><office:styles>" + styles + "</office:styles>" + master +
                          "</office:document-styles>";
    // The map yields its entries in byte order of their names, so META-INF and Pictures come
    // before content.xml, whatever order the test gave.
    for (const auto& [name, bytes] : extra)
        zip.AddEntry(name, bytes, TZipMethod::Deflated, TZipTime{});
    // The zip's central directory comes after all entries, so the bytes are a whole package only
    // once the file is closed.
    zip.Close();
    return sink.Bytes;
}

// Adds loading from memory and two ways to look into the loaded document to what the shared
// fixture offers.
class OdtReaderTest : public TDocxTest {
protected:
    // Names the format outright, so nothing here depends on detection. A failed load gives null in
    // both modes; mayFail only keeps it from counting as a test failure, for tests that expect a
    // refusal.
    TDoc* LoadOdt(const std::string& bytes, bool mayFail = false)
    {
        TDocOpeningOptions options;
        InitMemoryOpeningOptions(options, bytes.data(), bytes.size());
        options.Format = DocFormat::Odt;
        bool loaded = false;
        TDoc* doc = Load(options, &loaded);
        if (!mayFail) {
            EXPECT_TRUE(loaded);
        }
        return loaded ? doc : nullptr;
    }
    // Takes the characters up to Length, the one that closes the paragraph included: an ordinary
    // paragraph ends in U+0002 here, while files::ParagraphText is compared without it.
    static std::u16string Text(const TDoc& doc, int32_t paragraph)
    {
        const TPar& par = *doc.Paragraph(paragraph);
        std::u16string text;
        for (int32_t i = 0; i < par.Length(); ++i)
            text += par.GetCharAt(i);
        return text;
    }
    // The collection holds bookmarks as well as fields, so the kind is checked before the code.
    // Gives the first match, still owned by the document, or null.
    static const TField* FieldOfCode(const TDoc& doc, uint8_t code)
    {
        for (const auto& field : doc.Fields().All())
            if (field->Kind == ObjectKind::Field && field->Code == code)
                return field.get();
        return nullptr;
    }
};

} // namespace

TEST(OdtVocabularyTest, NamesAreSortedAndFound)
{
    // Known names start at index 1 and an empty name marks the end, so the first pair compared is
    // 1 and 2. Strictly ascending order also rules out duplicates.
    for (int i = 2; !OdtNameAt(i).empty(); ++i)
        EXPECT_LT(OdtNameAt(i - 1), OdtNameAt(i)) << i;
    EXPECT_EQ(OdtNameAt(OdtNameIndex("style:style")), "style:style");
    // Index 0 means unknown, for a name that is well formed but not in the list as well as for an
    // empty one.
    EXPECT_EQ(OdtNameIndex("office:annotation"), 0);
    EXPECT_EQ(OdtNameIndex(""), 0);
    // The round trip covers the first and last names too, where a search over a sorted list goes
    // wrong most easily.
    for (int i = 1; !OdtNameAt(i).empty(); ++i)
        EXPECT_EQ(OdtNameIndex(OdtNameAt(i)), i) << OdtNameAt(i);
    // Names that differ from known ones only at the edges are none of them.
    for (const std::string_view other : {"text:", "text:pp", "ext:p", "text:P", "style:styles"})
        EXPECT_EQ(OdtNameIndex(other), 0) << other;
}

TEST(OdtVocabularyTest, LengthsBecomeTwips)
{
    struct TCase {
        const char* Text;
        int32_t Twips;
    };
    // Lengths are rounded to the nearest twip, 1440 to the inch: 1cm is 566.9 and gives 567,
    // -0.5cm is -283.5 before rounding to -283. A percentage keeps its plain number, text that is
    // no length gives 0, and huge values stop at 10000000 on either side instead of overflowing.
    const TCase cases[] = {
        {"-0.5cm", -283},
        {"1cm", 567},
        {"0.5in", 720},
        {"12pt", 240},
        {"150%", 150},
        {"2.54mm", 144},
        {"10mm", 567},
        {"1pc", 240},
        {"abc", 0},
        {"", 0},
        {"99999999999cm", 10000000},
        {"-99999999999in", -10000000},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(OdtLengthToTwips(c.Text), c.Twips);
    }
}

TEST(OdtVocabularyTest, ColoursAndNumberFormats)
{
    // The colour texts come without their first character: the # of a hexadecimal colour, or the t
    // of transparent. Red goes to the lowest byte, so FF8000 becomes 0x0080FF; what is no colour
    // gives the automatic one.
    EXPECT_EQ(OdtColor("FF8000"), 0x0080FF);
    EXPECT_EQ(OdtColor("ransparent"), AutoColor);
    EXPECT_EQ(OdtColor(""), AutoColor);
    EXPECT_EQ(OdtListNumberFormat("I"), 1);
    EXPECT_EQ(OdtNumFormatKind("I"), 4);
    EXPECT_EQ(OdtListNumberFormat("a"), 4);
    EXPECT_EQ(OdtListNumberFormat("1"), 0);
}

TEST(OdtVocabularyTest, DateStyleBecomesPicture)
{
    TXmlDocument xml;
    TXmlParseOptions options;
    options.MixedContent = true;
    options.OdfMode = true;
    // The picture is put together in element order: long day of the week dddd, the comma and
    // blank, short day d, a blank, long textual month MMMM, a blank, long year yyyy. The
    // number:text elements that hold only a blank must survive parsing, or the words would run
    // together.
    const TXML& content = xml.Parse(
        std::string("<office:document-content ") + OdfNamespaces +
            "><office:automatic-styles><number:date-style style:name=\"N1\">"
            "<number:day-of-week number:style=\"long\"/><number:text>, </number:text><number:day "
            "number:style=\"short\"/>"
            "<number:text> </number:text><number:month number:textual=\"true\" number:style=\"long\"/>"
            "<number:text> </number:text><number:year number:style=\"long\"/></number:date-style>"
            "</office:automatic-styles></office:document-content>",
        options);
    EXPECT_EQ(OdtDateStylePicture(content, XmlNullElement(), "N1"), u"dddd, d MMMM yyyy");
    // A style name that is not declared gives an empty picture, not a default one.
    EXPECT_EQ(OdtDateStylePicture(content, XmlNullElement(), "N2"), u"");
}

TEST_F(OdtReaderTest, HeadingsSpacesAndRuns)
{
    // text:s stands for as many blanks as its count says: 4 gives four, 0 gives none, and a
    // missing count gives one. Style B makes the whole paragraph bold and T1 repeats the bold
    // while adding italic.
    TDoc* doc = LoadOdt(
        MakeOdt("<text:h text:outline-level=\"2\">Titre</text:h>"
                "<text:p text:style-name=\"B\">a<text:s text:c=\"4\"/>b<text:s text:c=\"0\"/>c<text:s/>d"
                "<text:span text:style-name=\"T1\">e</text:span>f</text:p>",
                "<style:style style:name=\"B\" style:family=\"paragraph\"><style:text-properties "
                "fo:font-weight=\"bold\"/>"
                "</style:style><style:style style:name=\"T1\" style:family=\"text\"><style:text-properties "
                "fo:font-weight=\"bold\" fo:font-style=\"italic\"/></style:style>"));
    ASSERT_TRUE(doc);
    const TPar& heading = *doc->Paragraph(0);
    const TStyle* style = doc->Styles().Find(heading.Format().Style);
    ASSERT_TRUE(style);
    EXPECT_EQ(style->Name, u"Heading 2");
    // The file counts outline levels from 1 and the model from 0, so level 2 is kept as 1 although
    // the style is still named Heading 2.
    EXPECT_EQ(heading.Format().OutlineLevel, 1);
    EXPECT_EQ(Text(*doc, 1), u"a    bc d"
                             u"ef\u0002");
    // Only the italic changes around "e": bold comes from the paragraph.
    const std::string elements = Elements(*doc, 1, true);
    const size_t e = elements.find('e');
    ASSERT_NE(e, std::string::npos);
    EXPECT_NE(elements.rfind("{3:1}", e), std::string::npos);
    EXPECT_EQ(elements.find("{2:", elements.find("d{")), std::string::npos);
    EXPECT_NE(elements.find("{3:0}", e), std::string::npos);
}

TEST_F(OdtReaderTest, WhiteSpaceCollapsesAsTheFormatSays)
{
    struct TCase {
        const char* Name;
        std::string Paragraph;
        std::u16string Text;
    };
    // Line ends, tabs and blanks in the XML collapse to one blank, and to none at the start of a
    // paragraph. The state runs on through a span: the blank before it absorbs the two inside.
    // Blanks from text:s are content and do not collapse, so one, two and one make four, and a
    // blank after a tab element stays.
    const TCase cases[] = {
        {"a line end between words", "<text:p>un\ndeux\r\ntrois</text:p>", u"un deux trois"},
        {"a run of white space", "<text:p>un \t \n deux</text:p>", u"un deux"},
        {"white space at the start", "<text:p>\n   un</text:p>", u"un"},
        {"across a span", "<text:p>un <text:span>  deux</text:span></text:p>", u"un deux"},
        {"spaces of their own stay", "<text:p>un <text:s text:c=\"2\"/> deux</text:p>", u"un    deux"},
        {"a tab of its own", "<text:p>un<text:tab/> deux</text:p>", u"un\t deux"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc* doc = LoadOdt(MakeOdt(c.Paragraph));
        ASSERT_TRUE(doc);
        EXPECT_EQ(files::ParagraphText(*doc, 0), c.Text);
    }
}

TEST_F(OdtReaderTest, DeepNestingKeepsItsTextAndTellsOnce)
{
    // With 100000 nested lists, a reader that called itself once for each level could run out of
    // stack. The text at the bottom and the paragraph after the lists must both arrive.
    std::string body;
    for (int i = 0; i < 100000; ++i)
        body += "<text:list><text:list-item>";
    body += "<text:p>fond</text:p><text:p>du puits</text:p>";
    for (int i = 0; i < 100000; ++i)
        body += "</text:list-item></text:list>";
    body += "<text:p>apr\xC3\xA8s</text:p>";
    // Messages add up across loads, so the record is emptied for the count below to concern this
    // load alone.
    Boxes.Texts.clear();
    TDoc* doc = LoadOdt(MakeOdt(body));
    ASSERT_TRUE(doc);
    const std::u16string text = files::StoryText(*doc, TStory::Main);
    EXPECT_NE(text.find(u"fond"), std::u16string::npos);
    EXPECT_NE(text.find(u"du puits"), std::u16string::npos);
    EXPECT_NE(text.find(u"apr\u00E8s"), std::u16string::npos);
    // Fatal, because the next line reads the first message. One message is expected for the whole
    // document, not one for each level too many.
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_NE(Boxes.Texts[0].find("imbriqués"), std::string::npos) << Boxes.Texts[0];
}

TEST_F(OdtReaderTest, ALongBodyKeepsItsOrderAndItsStyles)
{
    // The body's elements are read as the part is parsed, each freed once read: every paragraph
    // keeps its text, its place and the automatic style it names, also past the room the first
    // ones freed; a text box's paragraph follows the one that holds it; text directly in the body
    // stays between what surrounds it.
    constexpr int Count = 1500;
    std::string body;
    for (int i = 0; i < Count; ++i) {
        // Even paragraphs name a style of their own. Odd ones name none and hold a span with a
        // class name that differs each time, so an attribute or style left over from a neighbour
        // would show.
        const std::string n = std::to_string(i);
        if (i % 2 == 0)
            body += "<text:p text:style-name=\"P1\">p" + n + "</text:p>";
        else
            body += "<text:p>p" + n +
                    "<text:span text:style-name=\"T1\" text:class-names=\"un-nom-assez-long-" + n +
                    "\"> s</text:span></text:p>";
    }
    body +=
        "<text:p>avec<draw:frame svg:width=\"2cm\" svg:height=\"1cm\"><draw:text-box><text:p>dans</text:p>"
        "</draw:text-box></draw:frame></text:p>seul<text:p>suite</text:p>";
    TDoc* doc = LoadOdt(
        MakeOdt(body, "<style:style style:name=\"P1\" style:family=\"paragraph\"><style:text-properties "
                      "fo:font-size=\"15pt\"/></style:style><style:style style:name=\"T1\" "
                      "style:family=\"text\"><style:text-properties fo:font-style=\"italic\"/>"
                      "</style:style>"));
    ASSERT_TRUE(doc);
    for (int i = 0; i < Count; ++i) {
        SCOPED_TRACE(i);
        const std::u16string n = host::Utf8ToUtf16(std::to_string(i));
        TCharFormat format;
        doc->Paragraph(i)->CharFormatAt(0, format);
        if (i % 2 == 0) {
            ASSERT_EQ(files::ParagraphText(*doc, i), u"p" + n);
            // Sizes are in half-points: the 15pt of P1 is 30.
            EXPECT_EQ(format[CharAttr::Size], 30);
        } else {
            ASSERT_EQ(files::ParagraphText(*doc, i), u"p" + n + u" s");
            // An odd paragraph must not have picked up the size of the styled one before it.
            EXPECT_NE(format[CharAttr::Size], 30);
            // The position is that of the final s, past the p, the digits and the blank: for "p1
            // s" it is 1 + 2 = 3.
            doc->Paragraph(i)->CharFormatAt(int32_t(n.size()) + 2, format);
            EXPECT_EQ(format[CharAttr::Italic], 1);
        }
    }
    // The 1500 paragraphs take indexes 0 to 1499. The one holding the frame is next, then the text
    // box's own paragraph, and the bare text joins the paragraph that follows it.
    EXPECT_EQ(files::ParagraphText(*doc, Count), u"avec");
    EXPECT_EQ(files::ParagraphText(*doc, Count + 1), u"dans");
    EXPECT_EQ(files::ParagraphText(*doc, Count + 2), u"seulsuite");
}

TEST_F(OdtReaderTest, PackagesWithoutTheirTypeEntryOpen)
{
    TMemoryZipSink sink;
    TZipFile zip(sink);
    // There is no mimetype entry, so the type is stated only by the manifest's entry for the root
    // path.
    zip.AddEntry("META-INF/manifest.xml",
                 "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
                 "<manifest:file-entry manifest:full-path=\"/\" "
                 "manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
                 "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
                 "</manifest:manifest>",
                 TZipMethod::Deflated, TZipTime{});
    zip.AddEntry("content.xml",
                 std::string("<?xml version=\"1.0\"?><office:document-content ") + OdfNamespaces +
                     "><office:body><office:text><text:p>sans type</text:p></office:text></office:body>"
                     "</office:document-content>",
                 TZipMethod::Deflated, TZipTime{});
    zip.Close();
    TDocOpeningOptions options;
    // Format is left unset, unlike in LoadOdt: the load has to work out the kind of document from
    // the file.
    options.FileName = WriteFile("sans-type.odt", sink.Bytes);
    options.Flags |= OpeningFlag::ReadOnly;
    bool loaded = false;
    TDoc* doc = Load(options, &loaded);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(doc->FormatCode, DocFormat::Odt);
    EXPECT_EQ(files::ParagraphText(*doc, 0), u"sans type");
}

TEST_F(OdtReaderTest, FontDeclarationsDescribeAbsentFaces)
{
    namespace pf = host::pitchfamily;
    // The declarations of the styles part (placed after its office:styles here).
    const std::string declarations =
        "<office:font-face-decls>"
        "<style:font-face style:name=\"Consolas\" svg:font-family=\"Consolas\" "
        "style:font-family-generic=\"modern\" style:font-pitch=\"fixed\"/>"
        "<style:font-face style:name=\"Romaine\" svg:font-family=\"'Police Romaine'\" "
        "style:font-family-generic=\"roman\" style:font-pitch=\"variable\"/>"
        "</office:font-face-decls>";
    // A style refers to a declaration by its style:name, while the document's font takes its
    // svg:font-family, without the inner quotes. Romaine differs from Police Romaine so that
    // mixing up the two would show.
    TDoc* doc =
        LoadOdt(MakeOdt("<text:p text:style-name=\"P1\">x</text:p><text:p text:style-name=\"P2\">y</text:p>",
                        "<style:style style:name=\"P1\" style:family=\"paragraph\">"
                        "<style:text-properties style:font-name=\"Consolas\"/></style:style>"
                        "<style:style style:name=\"P2\" style:family=\"paragraph\">"
                        "<style:text-properties style:font-name=\"Romaine\"/></style:style>",
                        "", declarations));
    ASSERT_TRUE(doc);
    EXPECT_EQ(files::FontNameAt(*doc, 0, 0), u"Consolas");
    EXPECT_EQ(files::FontNameAt(*doc, 1, 0), u"Police Romaine");
    // The generic family and the pitch of a declaration are combined into one value, which can
    // describe the face when the machine does not have it.
    EXPECT_EQ(Fonts->FindFont(u"Consolas", 0)->Face.PitchAndFamily, pf::Modern | pf::FixedPitch);
    EXPECT_EQ(Fonts->FindFont(u"Police Romaine", 0)->Face.PitchAndFamily, pf::Roman | pf::VariablePitch);
}

TEST_F(OdtReaderTest, NestedListIsOneList)
{
    // The inner list names no style. It must take over L1 from the list around it and go one level
    // deeper, instead of starting a list of its own.
    TDoc* doc = LoadOdt(MakeOdt(
        "<text:list text:style-name=\"L1\"><text:list-item><text:p>un</text:p>"
        "<text:list><text:list-item><text:p>deux</text:p></text:list-item></text:list></text:list-item>"
        "</text:list>",
        "<text:list-style style:name=\"L1\"><text:list-level-style-number text:level=\"1\" "
        "style:num-format=\"1\" style:num-suffix=\".\"/><text:list-level-style-number text:level=\"2\" "
        "style:num-format=\"1\" style:num-suffix=\".\" text:display-levels=\"2\"/></text:list-style>"));
    ASSERT_TRUE(doc);
    const TParFormat& first = doc->Paragraph(0)->Format();
    const TParFormat& second = doc->Paragraph(1)->Format();
    EXPECT_NE(first.List, 0u);
    // The same handle on both paragraphs is what makes their numbering one list; only the level
    // tells them apart.
    EXPECT_EQ(uint32_t(second.List), uint32_t(first.List));
    EXPECT_EQ(first.ListLevel, 0);
    EXPECT_EQ(second.ListLevel, 1);
    const TAutoList* list = TAutoList::FromHandle(ListOf(first));
    ASSERT_TRUE(list);
    // A character whose value is a level number marks where that level's number goes: 0 for the
    // first and 1 for the second, since text:display-levels asks for two. The length is given
    // because the text begins with a NUL, at which the string would otherwise end.
    EXPECT_EQ(list->Levels[1].LevelText, std::u16string(u"\u0000.\u0001.", 4));
}

TEST_F(OdtReaderTest, AStyleBasedOnOneWithAMasterPageStartsThatPage)
{
    // The master page is named only by the parent style Chapitre. P1, the automatic style the
    // paragraph uses, has to inherit it for the second paragraph to open a landscape page.
    TDoc* doc = LoadOdt(MakeOdt(
        "<text:p>un</text:p><text:p text:style-name=\"P1\">deux</text:p>",
        "<style:style style:name=\"P1\" style:family=\"paragraph\" style:parent-style-name=\"Chapitre\">"
        "<style:text-properties fo:font-weight=\"bold\"/></style:style>",
        "<style:style style:name=\"Standard\" style:family=\"paragraph\"/><style:style "
        "style:name=\"Chapitre\" "
        "style:family=\"paragraph\" style:master-page-name=\"Paysage\"/>",
        "<office:automatic-styles><style:page-layout style:name=\"pm1\"><style:page-layout-properties "
        "fo:page-width=\"21cm\" fo:page-height=\"29.7cm\"/></style:page-layout><style:page-layout "
        "style:name=\"pm2\"><style:page-layout-properties fo:page-width=\"29.7cm\" fo:page-height=\"21cm\"/>"
        "</style:page-layout></office:automatic-styles><office:master-styles><style:master-page "
        "style:name=\"Standard\" style:page-layout-name=\"pm1\"/><style:master-page style:name=\"Paysage\" "
        "style:page-layout-name=\"pm2\"/></office:master-styles>"));
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->Sections().Count(), 2);
    // 21cm is 11905.5 twips, rounded up to 11906, and 29.7cm is 16838. The first paragraph names
    // no style and stays on the Standard page.
    EXPECT_EQ(doc->Sections().At(0)->PageParams.PaperWidth, 11906);
    EXPECT_EQ(doc->Sections().At(1)->PageParams.PaperWidth, 16838);
    EXPECT_EQ(doc->Sections().At(1)->Format.BreakKind, TBreakKind::NewPage);
}

TEST_F(OdtReaderTest, TablesBreakBeforeAndKeepRowsTogether)
{
    // Paragraph 0 stands before the table, cells a, b and c are paragraphs 1 to 3, and the closing
    // text follows them.
    TDoc* doc = LoadOdt(MakeOdt(
        "<text:p>avant</text:p><table:table table:style-name=\"T1\"><table:table-column/>"
        "<table:table-row table:style-name=\"R1\"><table:table-cell><text:p>a</text:p></table:table-cell>"
        "<table:table-cell><text:p>b</text:p></table:table-cell></table:table-row><table:table-row>"
        "<table:table-cell><text:p>c</text:p></table:table-cell></table:table-row></table:table>"
        "<text:p>apr\xC3\xA8s</text:p>",
        "<style:style style:name=\"T1\" style:family=\"table\"><style:table-properties "
        "fo:break-before=\"page\"/>"
        "</style:style><style:style style:name=\"R1\" style:family=\"table-row\"><style:table-row-properties "
        "fo:keep-together=\"always\"/></style:style>"));
    ASSERT_TRUE(doc);
    ASSERT_EQ(files::ParagraphText(*doc, 1), u"a");
    // The table's page break shows as a second section that starts at its first cell. Section
    // numbers count from 0, hence the 1 below.
    EXPECT_EQ(doc->Sections().Count(), 2);
    EXPECT_EQ(doc->Sections().SectionOfParagraph(1)->Number, 1);
    EXPECT_EQ(doc->Paragraph(1)->Format().KeepTogether, 1);
    // Keeping a row whole ties the paragraph of its first cell to the next one. The last cell's
    // paragraph must not be tied, or the row would hold on to the row after it.
    EXPECT_EQ(doc->Paragraph(1)->Format().KeepWithNext, 1);
    EXPECT_EQ(doc->Paragraph(2)->Format().KeepTogether, 1);
    EXPECT_NE(doc->Paragraph(2)->Format().KeepWithNext, 1);
    // The second row names no style, so the setting must not spread to it.
    EXPECT_NE(doc->Paragraph(3)->Format().KeepTogether, 1);
}

TEST_F(OdtReaderTest, StylesResolvePercentSizesAndHeaderMargins)
{
    TDoc* doc = LoadOdt(MakeOdt(
        "<text:p text:style-name=\"Big\">x</text:p>", "",
        "<style:style style:name=\"Base\" style:family=\"paragraph\"><style:text-properties "
        "fo:font-size=\"10pt\"/></style:style><style:style style:name=\"Big\" style:family=\"paragraph\" "
        "style:parent-style-name=\"Base\"><style:text-properties fo:font-size=\"150%\"/></style:style>",
        "<office:automatic-styles><style:page-layout style:name=\"pm1\"><style:page-layout-properties "
        "fo:page-width=\"21cm\" fo:page-height=\"29.7cm\" fo:margin-top=\"2cm\" fo:margin-bottom=\"2cm\" "
        "fo:margin-left=\"2cm\" fo:margin-right=\"2cm\"/><style:header-style><style:header-footer-properties "
        "fo:min-height=\"0.5cm\" fo:margin-bottom=\"0.25cm\"/></style:header-style></style:page-layout>"
        "</office:automatic-styles><office:master-styles><style:master-page style:name=\"Standard\" "
        "style:page-layout-name=\"pm1\"><style:header><text:p>en-tête</text:p></style:header>"
        "</style:master-page></office:master-styles>"));
    ASSERT_TRUE(doc);
    TCharFormat format;
    doc->Paragraph(0)->CharFormatAt(0, format);
    // The percentage applies to the parent style's size: 150% of 10pt is 15pt, or 30 half-points.
    EXPECT_EQ(format[CharAttr::Size], 30);
    const TPageParams& page = doc->Sections().At(0)->PageParams;
    // The page's 2cm top margin, 1134 twips, becomes the distance to the header. The body starts
    // below the header's minimum height of 0.5cm: 2.5cm is 1417 twips. The 0.25cm under the header
    // adds nothing to it.
    EXPECT_EQ(page.HeaderDistance, 1134);
    EXPECT_EQ(page.TopMargin, 1417);
    EXPECT_EQ(page.PaperWidth, 11906);
    // The one header of the master page goes into the right-hand slot.
    EXPECT_TRUE(doc->Sections().At(0)->HeadersFooters[HeaderFooterSlot::RightHeader]);
}

TEST_F(OdtReaderTest, TextSectionInTheMiddleIsContinuous)
{
    // One text section between ordinary paragraphs makes three sections in the model, as the text
    // before and after it needs its own column layout.
    TDoc* doc = LoadOdt(
        MakeOdt("<text:p>avant</text:p><text:p>avant 2</text:p><text:section text:style-name=\"Sect1\" "
                "text:name=\"S\"><text:p>dedans</text:p></text:section><text:p>après</text:p>",
                "<style:style style:name=\"Sect1\" style:family=\"section\"><style:section-properties>"
                "<style:columns fo:column-count=\"2\" fo:column-gap=\"0.5cm\"/></style:section-properties>"
                "</style:style>"));
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->Sections().Count(), 3);
    // The columns begin and end in the middle of a page, so neither neighbour may force a new one.
    // The text after the section has to return to one column.
    EXPECT_EQ(doc->Sections().At(0)->Format.BreakKind, TBreakKind::Continuous);
    EXPECT_EQ(doc->Sections().At(1)->Format.BreakKind, TBreakKind::Continuous);
    EXPECT_EQ(doc->Sections().At(1)->Format.ColumnCount, 2);
    EXPECT_EQ(doc->Sections().At(2)->Format.ColumnCount, 1);
}

TEST_F(OdtReaderTest, ColumnCountIsBoundedAndZeroWidthsShareEqually)
{
    // Both the stated count of 1000 and the 70 column elements exceed the limit of 64 checked
    // below. The relative widths add up to zero, so shares cannot be worked out by dividing by
    // their sum.
    std::string columns = "<style:columns fo:column-count=\"1000\">";
    for (int i = 0; i < 70; ++i)
        columns += "<style:column style:rel-width=\"0*\"/>";
    columns += "</style:columns>";
    TDoc* doc = LoadOdt(MakeOdt(
        "<text:p>x</text:p>", "", "",
        "<office:automatic-styles><style:page-layout style:name=\"pm1\"><style:page-layout-properties>" +
            columns +
            "</style:page-layout-properties></style:page-layout></office:automatic-styles>"
            "<office:master-styles><style:master-page style:name=\"Standard\" "
            "style:page-layout-name=\"pm1\"/>"
            "</office:master-styles>"));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->Sections().At(0)->Format.ColumnCount, 64);
    // Without usable widths, the columns fall back to equal ones.
    EXPECT_NE(doc->Sections().At(0)->Format.EqualColumns, 0);
}

TEST_F(OdtReaderTest, FieldsNotesAndTocLinks)
{
    // The link in the table of contents points to a heading by its number and text, and no
    // bookmark of that name stands in the content. The heading comes after the link, so the target
    // is not yet read when the link is.
    TDoc* doc = LoadOdt(MakeOdt(
        "<text:table-of-content><text:table-of-content-source text:outline-level=\"3\"/><text:index-body>"
        "<text:p><text:a xlink:href=\"#1.Titre|outline\">Titre</text:a></text:p></text:index-body>"
        "</text:table-of-content><text:h text:outline-level=\"1\">Titre</text:h>"
        "<text:p>p<text:page-number style:num-format=\"i\">1</text:page-number>"
        "<text:note text:note-class=\"footnote\"><text:note-citation>1</text:note-citation><text:note-body>"
        "<text:p>note</text:p></text:note-body></text:note></text:p>"));
    ASSERT_TRUE(doc);
    const TField* page = FieldOfCode(*doc, FieldCode::Page);
    ASSERT_TRUE(page);
    // The number format i of the page field becomes the roman switch in the field's instruction.
    EXPECT_EQ(page->Text, u"PAGE \\* roman");
    const TField* link = FieldOfCode(*doc, FieldCode::Hyperlink);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->Text, u"HYPERLINK \\l \"h1\"");
    // The note body goes to the footnote story; only its reference belongs in the paragraph.
    EXPECT_EQ(doc->StoryParagraphCount(TStory::Footnotes), 1);
    bool found = false;
    // Looks for the bookmark the link names. Without it, the link would have a valid instruction
    // but nowhere to lead.
    for (const auto& field : doc->Fields().All())
        found |= field->Kind == ObjectKind::Bookmark && field->Text == u"h1";
    EXPECT_TRUE(found);
}

TEST_F(OdtReaderTest, IndexesShowTheTextTheyHold)
{
    // Each kind of index keeps the body it was last generated with; its templates show nothing.
    for (const char* kind : {"text:bibliography", "text:alphabetical-index", "text:illustration-index",
                             "text:object-index", "text:user-index", "text:table-index"}) {
        SCOPED_TRACE(kind);
        const std::string element = kind;
        // The index name is put into the element itself and into its -source child, the two places
        // where the kinds differ in this fragment.
        TDoc* doc = LoadOdt(
            MakeOdt("<text:p>a</text:p><" + element + "><" + element +
                    "-source><text:index-title-template>Modele</text:index-title-template></" + element +
                    "-source><text:index-body><text:index-title><text:p>Titre</text:p>"
                    "</text:index-title><text:p>Solr, 2009</text:p></text:index-body></" +
                    element + "><text:p>b</text:p>"));
        ASSERT_TRUE(doc);
        // StoryText parts paragraphs with a bar. The index title lies one element deeper than the
        // entry, and both must come out in order between a and b.
        EXPECT_EQ(files::StoryText(*doc, TStory::Main), u"a|Titre|Solr, 2009|b");
    }
}

TEST_F(OdtReaderTest, PictureScaleFollowsItsFrame)
{
    const std::string png = PngBytes(189, 189); // 5 cm at 96 dots per inch: 2835 twips
    // The first frame is twice as wide as the picture and exactly as high. The second names a
    // picture that is not among the package's entries.
    TDoc* doc = LoadOdt(MakeOdt("<text:p><draw:frame svg:width=\"10cm\" svg:height=\"5cm\"><draw:image "
                                "xlink:href=\"Pictures/a.png\"/></draw:frame>"
                                "<draw:frame svg:width=\"1cm\" svg:height=\"1cm\"><draw:image "
                                "xlink:href=\"../../etc/passwd\"/></draw:frame></text:p>",
                                "", "", "", {{"Pictures/a.png", png}}));
    ASSERT_TRUE(doc);
    // Only the first frame makes a shape; the one without a picture in the package leaves none
    // behind.
    ASSERT_EQ(doc->Shapes().All().size(), 1u);
    // The scale is the frame's size over the natural size, in percent: 10cm is 5669 twips, over
    // 2835 gives 200, and 5cm over the same gives 100.
    EXPECT_EQ(doc->Shapes().All()[0]->Props().HorizontalScale, 200);
    EXPECT_EQ(doc->Shapes().All()[0]->Props().VerticalScale, 100);
}

TEST_F(OdtReaderTest, PackagesThatCannotBeReadAreRefused)
{
    {
        SCOPED_TRACE("no content part");
        TMemoryZipSink sink;
        TZipFile zip(sink);
        zip.AddEntry("mimetype", "application/vnd.oasis.opendocument.text", TZipMethod::Stored, TZipTime{});
        zip.AddEntry("styles.xml", "<x/>", TZipMethod::Deflated, TZipTime{});
        zip.Close();
        Boxes.Texts.clear();
        EXPECT_FALSE(LoadOdt(sink.Bytes, true));
    }
    {
        SCOPED_TRACE("encrypted");
        Boxes.Texts.clear();
        // The content itself is plain XML here, so the refusal can rest only on the
        // encryption-data element in the manifest. The user must be told of the password, not of a
        // damaged file.
        EXPECT_FALSE(
            LoadOdt(MakeOdt("<text:p>x</text:p>", "", "", "",
                            {{"META-INF/manifest.xml",
                              "<manifest:manifest><manifest:file-entry manifest:full-path=\"content.xml\">"
                              "<manifest:encryption-data/></manifest:file-entry></manifest:manifest>"}}),
                    true));
        ASSERT_EQ(Boxes.Texts.size(), 1u);
        EXPECT_EQ(
            Boxes.Texts[0],
            "Ce document OpenDocument est protégé par un mot de passe : Corvalen ne peut pas l'ouvrir.");
    }
}

TEST_F(OdtReaderTest, DamagedPackagesAreRefusedWithTheirReasonOrOpenWithWhatReads)
{
    // The content makes the document; another part that does not read costs what it holds,
    // and the user is told once.
    const std::string whole =
        MakeOdt("<text:p>lisible</text:p>", "", "", "", {{"meta.xml", "<office:document-meta/>"}});
    // A package with a type and styles but no content part, built by hand because MakeOdt puts one
    // in every time. The inner block ends the zip's life before its bytes are used.
    TMemoryZipSink emptySink;
    {
        TZipFile zip(emptySink);
        zip.AddEntry("mimetype", "application/vnd.oasis.opendocument.text", TZipMethod::Stored, TZipTime{});
        zip.AddEntry("styles.xml", "<x/>", TZipMethod::Deflated, TZipTime{});
        zip.Close();
    }
    const std::string opened = "Le document \"%s\" a été ouvert, mais une partie de son contenu a été "
                               "laissée de côté : des parties endommagées du fichier.";
    const std::string refused = "Une erreur s'est produite lors de l'ouverture du document \"%s\" : ";
    struct TCase {
        const char* Name;
        std::string Bytes;
        bool Opens;
        std::string Message; // "%s" the file's name
    };
    // The file's name serves as the name of the case too. A wrong checksum in the content refuses
    // the document, while one in the styles or the metadata lets it open with a message.
    const TCase cases[] = {
        {"content.odt", WithWrongChecksum(whole, "content.xml"), false,
         refused + "la partie \"content.xml\" du document est endommagée."},
        {"empty.odt", emptySink.Bytes, false,
         refused + "le document OpenDocument ne contient pas de texte (sa partie \"content.xml\" manque)."},
        {"styles.odt", WithWrongChecksum(whole, "styles.xml"), true, opened},
        {"meta.odt", WithWrongChecksum(whole, "meta.xml"), true, opened},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Boxes.Texts.clear();
        TDocOpeningOptions options;
        // Loaded from a file and not from memory, because the expected messages quote the file's
        // name.
        options.FileName = WriteFile(c.Name, c.Bytes);
        bool loaded = false;
        TDoc* doc = Load(options, &loaded);
        // Load writes the format it found back into the options, and does so for a refused
        // document too.
        EXPECT_EQ(options.Format, DocFormat::Odt);
        EXPECT_EQ(loaded, c.Opens);
        if (loaded) {
            // Only the first 7 characters are compared, since Text also gives the one that closes
            // the paragraph.
            EXPECT_EQ(Text(*doc, 0).substr(0, 7), u"lisible");
            // What was read is not saved over the damaged file without a new name.
            EXPECT_TRUE(doc->GetStateFlag(TStateFlag::OpenedWithLosses));
        }
        std::string message = c.Message;
        message.replace(message.find("%s"), 2, c.Name);
        // Comparing the whole list checks the wording and also that nothing else was said.
        EXPECT_EQ(Boxes.Texts, std::vector<std::string>{message});
    }
}

TEST_F(OdtReaderTest, EveryCorpusFileOpensOrIsRefusedWithAMessage)
{
    const std::string corpus = files::CorpusFolder();
    REQUIRE_CORPUS(corpus);
    std::vector<std::string> names;
    for (const char* folder : {"/pandoc/odt/odt", "/tika/odt"}) {
        std::error_code error;
        // With an error code, a folder that cannot be opened gives an empty iteration instead of
        // an exception.
        for (const auto& entry : std::filesystem::directory_iterator(corpus + folder, error))
            if (entry.path().extension() == ".odt")
                names.push_back(entry.path().string());
    }
    // Folders are listed in no fixed order; sorting makes each run take the files in the same one.
    std::sort(names.begin(), names.end());
    // Keeps the test from passing on an empty or nearly empty list, where the loop would check
    // nothing.
    ASSERT_GT(names.size(), 50u);
    for (const std::string& path : names) {
        SCOPED_TRACE(path);
        Boxes.Texts.clear();
        TDocOpeningOptions options;
        options.FileName = host::Utf8ToUtf16(path);
        options.Flags |= OpeningFlag::ReadOnly;
        bool loaded = false;
        TDoc* doc = Load(options, &loaded);
        if (loaded) {
            EXPECT_GT(doc->StoryParagraphCount(TStory::Main), 0);
        } else {
            // A refusal must come with one message, neither silent nor repeated. For a file that
            // opens, messages are not checked.
            ASSERT_EQ(Boxes.Texts.size(), 1u);
        }
        if (path.ends_with("testODTEncrypted.odt")) {
            EXPECT_FALSE(loaded);
        }
    }
}

TEST_F(OdtReaderTest, TrackedChangesAreAcceptedAndTheUserIsTold)
{
    // The deleted text a document keeps among its tracked changes is left out; the user is told once
    // and the document is marked so that Save does not write over the file.
    const std::string changes =
        "<text:tracked-changes><text:changed-region text:id=\"c1\"><text:deletion><text:p>efface</text:p>"
        "</text:deletion></text:changed-region></text:tracked-changes>";
    // Both files hold the change mark inside the paragraph, and only one has the list of tracked
    // changes. The plain one shows that a mark alone neither sets the flag nor brings up a
    // message.
    for (bool changed : {false, true}) {
        SCOPED_TRACE(changed);
        Boxes.Texts.clear();
        TDocOpeningOptions options;
        options.FileName = WriteFile(
            changed ? "suivi.odt" : "sans-suivi.odt",
            MakeOdt((changed ? changes : "") + "<text:p>garde<text:change text:change-id=\"c1\"/></text:p>"));
        bool loaded = false;
        TDoc* doc = Load(options, &loaded);
        ASSERT_TRUE(loaded);
        // The deleted word lies in a paragraph of its own inside the tracked changes, so reading
        // it as body text would add a paragraph here.
        EXPECT_EQ(files::StoryText(*doc, TStory::Main), u"garde");
        EXPECT_EQ(doc->GetStateFlag(TStateFlag::OpenedWithLosses), changed);
        if (changed) {
            EXPECT_EQ(Boxes.Texts,
                      std::vector<std::string>{"Les modifications suivies de ce document ont été "
                                               "acceptées à l'ouverture."});
        } else {
            EXPECT_TRUE(Boxes.Texts.empty());
        }
    }
}
