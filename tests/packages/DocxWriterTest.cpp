/*
 * Checks what a DOCX save puts into the package, down to the exact XML. A test loads a document
 * from RTF or from a package built in memory, saves it through the fixture, and searches the
 * unpacked parts for fragments; these include attribute order and closing signs, so a change in
 * how the writer orders its output shows up here too. Several tests also load the saved package
 * again and compare texts, list levels or pictures, and one saves over a real file to see what a
 * failed write leaves behind.
 */
#include "tests/packages/DocxTestSupport.h"

#include "packages/zip/ZipReader.h"

#include "files/Save.h"

#include "host/base/Utf.h"
#include "host/shell/AtomicFile.h"
#include "model/DocTypes.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TShape.h"
#include "model/TStyle.h"
#include "platform/system/MessageBoxes.h"

#include <fstream>
#include <functional>

using namespace packages;
using namespace model;

namespace {

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The PartsOf declared here hides the base class's by name, whatever its parameter, so a test that
// already holds a package's bytes must call TDocxTest::PartsOf.
class DocxWriterTest : public TDocxTest {
protected:
    /// The parts of the package a document saves as.
    std::map<std::string, std::string> PartsOf(TDoc& doc)
    {
        // Every call saves the document anew, so a test that looks at several parts keeps the
        // returned map. Indexing that map with a missing part gives an empty text, which then
        // fails the search for a fragment.
        const std::string package = SaveDocx(doc, files::SavingFlag::Copy);
        EXPECT_FALSE(package.empty());
        return TDocxTest::PartsOf(package);
    }
};

// The first semicolon closes entry 0, the automatic colour. Entry 1 is 255, 255, 0, yellow; entry
// 2 is 18, 52, 86, in hexadecimal 12, 34, 56, hence the fill "123456" expected below.
const char* const ColorTable = "{\\colortbl;\\red255\\green255\\blue0;\\red18\\green52\\blue86;}";

} // namespace

// A style's id is its name with everything but ASCII letters taken out, so "My style" and
// "My-style" both come to "Mystyle" and one of them must give way. The paragraph uses only the
// first of them, yet all are looked for: unused styles are written as well.
TEST_F(DocxWriterTest, StylesGetIdsFromTheirNames)
{
    TDoc* doc =
        LoadRtf("{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1 My style;}{\\s2 My-style;}{\\s3 \\'e9t\\'e9;}}"
                "\\pard\\s1 a\\par}");
    ASSERT_TRUE(doc);
    const std::string styles = PartsOf(*doc)["word/styles.xml"];
    // The later style, handled first, keeps its name's letters.
    EXPECT_TRUE(Contains(styles, "w:styleId=\"Mystyle\"><w:name w:val=\"My-style\"/>")) << styles;
    // Its letters are taken by now, so it falls back to a numbered id; the name itself stays whole
    // in w:name.
    EXPECT_TRUE(Contains(styles, "w:styleId=\"Style0\"><w:name w:val=\"My style\"/>")) << styles;
    // Letters outside ASCII are dropped.
    EXPECT_TRUE(Contains(styles, "w:styleId=\"t\"><w:name w:val=\"été\"/>")) << styles;
}

TEST_F(DocxWriterTest, RunAndParagraphProperties)
{
    struct TCase {
        const char* Name;
        std::string Rtf;
        std::string Expected;
    };
    // Units change on the way: a border of 30 twentieths of a point is 12 eighths, and its room of
    // 80 twentieths is 4 whole points, while raised text is in half points on both sides. A first
    // line indent of -360 turns into a positive w:hanging. Yellow has a highlight name in DOCX;
    // the second colour has none and goes out as shading.
    const TCase cases[] = {
        {"a highlight of the table by its name", "\\highlight1 a", "<w:highlight w:val=\"yellow\"/>"},
        {"another highlight as shading", "\\highlight2 a",
         "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"123456\"/>"},
        {"automatic space before", "\\sbauto1 a", "<w:spacing w:before=\"280\" w:beforeAutospacing=\"1\"/>"},
        {"a hanging first line", "\\fi-360\\li720 a", "<w:ind w:left=\"720\" w:hanging=\"360\"/>"},
        {"a paragraph border", "\\brdrt\\brdrs\\brdrw30\\brsp80 a",
         "<w:top w:val=\"single\" w:sz=\"12\" w:space=\"4\" w:color=\"auto\"/>"},
        {"bold switched off", "\\b0 a", "<w:b w:val=\"0\"/>"},
        {"a tab with a hyphen leader", "\\tqr\\tlhyph\\tx3000 a",
         "<w:tab w:val=\"right\" w:leader=\"hyphen\" w:pos=\"3000\"/>"},
        {"raised text in half points", "\\up6 a", "<w:position w:val=\"6\"/>"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Normal is bold here so that \b0 differs from the style. In a style without bold,
        // switching it off would change nothing and there would be no reason to expect w:b with
        // the value 0.
        TDoc* doc = LoadRtf(std::string("{\\rtf1") + ColorTable + "{\\stylesheet{\\s0\\b Normal;}}\\pard " +
                            c.Rtf + "\\par}");
        ASSERT_TRUE(doc);
        const std::string body = PartsOf(*doc)["word/document.xml"];
        EXPECT_TRUE(Contains(body, c.Expected)) << body;
    }
    // A highlight that a style gives and the text takes off is written as none.
    TDoc* doc = LoadRtf(std::string("{\\rtf1") + ColorTable +
                        "{\\stylesheet{\\s0\\highlight1 Normal;}}\\pard\\highlight0 a\\par}");
    ASSERT_TRUE(doc);
    const std::string body = PartsOf(*doc)["word/document.xml"];
    EXPECT_TRUE(Contains(body, "<w:highlight w:val=\"none\"/>")) << body;
}

TEST_F(DocxWriterTest, NoRoomForBordersWithoutLinesNorAutomaticUnderlineColours)
{
    // Other readers leave a border's room even where it has no line, and took an automatic
    // underline colour in a style for white: lines came further apart and the underline vanished.
    TDoc* doc = LoadRtf("{\\rtf1{\\stylesheet{\\s0\\f0\\fs22 Normal;}}\\pard a {\\uldb b} c\\par}");
    ASSERT_TRUE(doc);
    // Both parts come from one save, so the checks on styles and body speak of the same package.
    auto parts = PartsOf(*doc);
    const std::string styles = parts["word/styles.xml"];
    const std::string body = parts["word/document.xml"];
    EXPECT_TRUE(Contains(styles, "<w:pBdr><w:top w:val=\"nil\" w:sz=\"0\" w:color=\"auto\"/>")) << styles;
    // Looks through the whole styles part, not just the border above, so no other border there may
    // give a room either.
    EXPECT_FALSE(Contains(styles, "w:space=")) << styles;
    EXPECT_TRUE(Contains(styles, "<w:u w:val=\"none\"/>")) << styles;
    // The fragment closes right after the value, which shows that the underline carries no colour
    // attribute.
    EXPECT_TRUE(Contains(body, "<w:u w:val=\"double\"/>")) << body;
    // Borders end in an automatic colour too, as the one above does, so the search takes in the
    // element that comes next: vertAlign stands after the underline among the run properties, not
    // after a border.
    EXPECT_FALSE(Contains(styles + body, "w:color=\"auto\"/><w:vertAlign")) << styles;
}

// Each body is read, saved as DOCX and read again, then saved as RTF and read again. The text must
// be the same at all three readings; the list level is compared at the two DOCX readings.
TEST_F(DocxWriterTest, WhatReadersNeedComesBack)
{
    // Lists 1 and 2 share one definition. Style L uses list 1 and the first case's paragraph list
    // 2, both at w:ilvl 1, which counts from 0 and so means the second level.
    const std::string numbering =
        "<?xml version=\"1.0\"?><w:numbering " + DocxNamespaces() +
        "><w:abstractNum w:abstractNumId=\"1\"><w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"decimal\"/>"
        "<w:lvlText w:val=\"%1.\"/></w:lvl><w:lvl w:ilvl=\"1\"><w:numFmt w:val=\"decimal\"/>"
        "<w:lvlText w:val=\"%1.%2.\"/></w:lvl></w:abstractNum>"
        "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"1\"/></w:num>"
        "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"1\"/></w:num>"
        // A definition without its number: no paragraph's "0" may find it.
        "<w:num><w:abstractNumId w:val=\"1\"/></w:num></w:numbering>";
    // L brings its list to any paragraph that says nothing of its own, so a paragraph without a
    // list must say so with numId 0, or the style's list would come back.
    const std::string styles = "<?xml version=\"1.0\"?><w:styles " + DocxNamespaces() +
                               "><w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name "
                               "w:val=\"Normal\"/></w:style>"
                               "<w:style w:type=\"paragraph\" w:styleId=\"L\"><w:name "
                               "w:val=\"L\"/><w:pPr><w:numPr><w:ilvl w:val=\"1\"/>"
                               "<w:numId w:val=\"1\"/></w:numPr></w:pPr></w:style>"
                               "<w:style w:type=\"character\" w:styleId=\"Emph\"><w:name "
                               "w:val=\"Emph\"/><w:rPr><w:i/></w:rPr></w:style>"
                               "</w:styles>";
    // `state` lands after w:sizeAuto, inside the box's data. The field has no separator and no
    // result, so the box character in the expected text comes from the state alone.
    auto checkBox = [](const std::string& state) {
        return "<w:r><w:fldChar w:fldCharType=\"begin\"><w:ffData><w:checkBox><w:sizeAuto/>" + state +
               "</w:checkBox></w:ffData></w:fldChar></w:r><w:r><w:instrText> FORMCHECKBOX "
               "</w:instrText></w:r>"
               "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
    };
    struct TCase {
        const char* Name;
        std::string Body;
        std::vector<std::string> Expected; // in the saved main part
        std::vector<std::string> Unexpected;
        std::u16string Text; // of the main text, read back from DOCX and from RTF
        int Level;           // the first paragraph's list level read back, -1 when it has none
    };
    // For check boxes, w:checked wins over w:default, and w:checked without a value means on:
    // default 1 is ticked, default 1 with checked 0 is not, a bare checked is, and neither is not.
    // The save folds both into one w:default of 1 or 0. The unexpected bytes are the two box
    // characters in UTF-8, which must not turn up as text beside the field.
    const TCase cases[] = {
        {"a list level equal to its style's",
         "<w:p><w:pPr><w:pStyle w:val=\"L\"/><w:numPr><w:ilvl w:val=\"1\"/><w:numId w:val=\"2\"/></w:numPr>"
         "</w:pPr><w:r><w:t>x</w:t></w:r></w:p>",
         {"<w:numPr><w:ilvl w:val=\"1\"/><w:numId w:val="},
         {},
         u"x",
         1},
        {"a style's list taken away",
         "<w:p><w:pPr><w:pStyle w:val=\"L\"/><w:numPr><w:numId w:val=\"0\"/></w:numPr></w:pPr>"
         "<w:r><w:t>1. x</w:t></w:r></w:p>",
         {"<w:numId w:val=\"0\"/>"},
         {},
         u"1. x",
         -1},
        {"check boxes and their states",
         "<w:p>" + checkBox("<w:default w:val=\"1\"/>") +
             checkBox("<w:default w:val=\"1\"/><w:checked w:val=\"0\"/>") + checkBox("<w:checked/>") +
             checkBox("") + "<w:r><w:t>fin</w:t></w:r></w:p>",
         {"<w:checkBox><w:sizeAuto/><w:default w:val=\"1\"/></w:checkBox>",
          "<w:checkBox><w:sizeAuto/><w:default w:val=\"0\"/></w:checkBox>"},
         {"\xE2\x98\x92", "\xE2\x98\x90"},
         u"\u2612\u2610\u2612\u2610fin",
         -1},
        {"a character style",
         "<w:p><w:r><w:rPr><w:rStyle w:val=\"Emph\"/></w:rPr><w:t>x</w:t></w:r></w:p>",
         {"<w:r><w:rPr><w:rStyle w:val=\"Emph\"/></w:rPr><w:t>x</w:t></w:r>"},
         {},
         u"x",
         -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc* doc =
            LoadDocx(DocxOfBody(c.Body, {{"word/styles.xml", styles}, {"word/numbering.xml", numbering}}));
        ASSERT_TRUE(doc);
        EXPECT_EQ(files::StoryText(*doc, TStory::Main), c.Text);
        const TParFormat& read = doc->Paragraph(0)->Format();
        // The level means something only when there is a list, so a paragraph without one counts
        // as -1 whatever its ListLevel holds.
        EXPECT_EQ(ListOf(read) == TListHandle::None ? -1 : int(read.ListLevel), c.Level);
        const std::string package = SaveDocx(*doc, files::SavingFlag::Copy);
        const std::string body = PartOf(package, "word/document.xml");
        for (const std::string& expected : c.Expected)
            EXPECT_TRUE(Contains(body, expected)) << expected << "\n" << body;
        for (const std::string& unexpected : c.Unexpected)
            EXPECT_FALSE(Contains(body, unexpected)) << unexpected << "\n" << body;
        TDoc* again = LoadDocx(package);
        ASSERT_TRUE(again);
        EXPECT_EQ(files::StoryText(*again, TStory::Main), c.Text);
        const TParFormat& format = again->Paragraph(0)->Format();
        EXPECT_EQ(ListOf(format) == TListHandle::None ? -1 : int(format.ListLevel), c.Level);
        // Through RTF: the text stays as it is, with no character of its own added.
        files::TDocSavingOptions options;
        // The starting options come first; the target, memory and format set after them are then
        // the ones the save uses.
        files::InitFileSavingOptions(*doc, options);
        host::TMemory memory;
        options.Target = files::TSaveTarget::Memory;
        options.Memory = &memory;
        options.Format = DocFormat::Rtf;
        ASSERT_TRUE(files::SaveDocument(*doc, options).IsOk());
        TDoc* fromRtf = LoadRtf(std::string(reinterpret_cast<const char*>(memory.Data()), memory.Size()));
        ASSERT_TRUE(fromRtf);
        EXPECT_EQ(files::StoryText(*fromRtf, TStory::Main), c.Text);
    }
}

// The header's last thing is a table, with no paragraph after it, in the RTF as in the DOCX. The
// last row is the one at risk, so three rows are given and the cells of all are looked for.
TEST_F(DocxWriterTest, HeadersEndingInATableKeepTheirRows)
{
    auto docxRow = [](const char* a, const char* b) {
        return std::string("<w:tr><w:tc><w:p><w:r><w:t>") + a +
               "</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>" + b + "</w:t></w:r></w:p></w:tc></w:tr>";
    };
    const std::string header =
        "<w:hdr " + DocxNamespaces() +
        "><w:p><w:r><w:t>haut</w:t></w:r></w:p><w:tbl><w:tblGrid><w:gridCol w:w=\"1000\"/>"
        "<w:gridCol w:w=\"1000\"/></w:tblGrid>" +
        docxRow("a", "b") + docxRow("c", "d") + docxRow("e", "f") + "</w:tbl></w:hdr>";
    // The header is found through the id "h" that the section's headerReference names. The target
    // is relative to the main part's folder, so "header1.xml" is "word/header1.xml".
    const std::string rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"h\" Type=\"x\" Target=\"header1.xml\"/></Relationships>";
    const std::string rtfRow = "\\trowd\\cellx1000\\cellx2000\\intbl ";
    struct TCase {
        const char* Name;
        // A function rather than a document, so that a load runs inside its own trace and a
        // failure in it carries the case's name.
        std::function<TDoc*()> Load;
    };
    const TCase cases[] = {
        {"from RTF",
         [&] {
             return LoadRtf("{\\rtf1{\\header\\pard haut\\par " + rtfRow + "a\\cell b\\cell\\row " + rtfRow +
                            "c\\cell d\\cell\\row " + rtfRow + "e\\cell f\\cell\\row}\\pard corps\\par}");
         }},
        {"from DOCX",
         [&] {
             return LoadDocx(
                 DocxOfBody("<w:p><w:r><w:t>corps</w:t></w:r></w:p><w:sectPr><w:headerReference "
                            "w:type=\"default\" r:id=\"h\"/></w:sectPr>",
                            {{"word/_rels/document.xml.rels", rels}, {"word/header1.xml", header}}));
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc* doc = c.Load();
        ASSERT_TRUE(doc);
        TDoc* again = LoadDocx(SaveDocx(*doc, files::SavingFlag::Copy));
        ASSERT_TRUE(again);
        // Looking at the first reading as well as the second tells a row lost in reading from one
        // lost in saving.
        for (const TDoc* read : {doc, again}) {
            const std::u16string text = files::StoryText(*read, TStory::HeadersFooters);
            for (const char16_t* cell : {u"haut", u"a", u"b", u"c", u"d", u"e", u"f"})
                EXPECT_NE(text.find(cell), std::u16string::npos) << host::Utf16ToUtf8(text);
        }
    }
}

// Style 1 has tabs at 1000 and 2000, and the paragraph gives only 2000. The one at 1000 must be
// cleared by name, or the style would bring it back; the one at 2000 is the style's already. The
// fragment runs from w:tabs to its end, so it also shows that 2000 is not repeated.
TEST_F(DocxWriterTest, TabsLeftOutAreCleared)
{
    TDoc* doc = LoadRtf("{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\tx1000\\tx2000 Tabs;}}"
                        "\\pard\\s1\\tx2000 a\\par}");
    ASSERT_TRUE(doc);
    const std::string body = PartsOf(*doc)["word/document.xml"];
    EXPECT_TRUE(Contains(body, "<w:tabs><w:tab w:val=\"clear\" w:pos=\"1000\"/></w:tabs>")) << body;
}

TEST_F(DocxWriterTest, PicturesAndRelationships)
{
    const std::string png = files::HexText(PngBytes(4, 4));
    // The same picture twice, then a metafile: the repeat adds no file but uses up number 2, which
    // is why the metafile below is image3.
    TDoc* doc = LoadRtf("{\\rtf1 {\\pict\\pngblip " + png + "}{\\pict\\pngblip " + png +
                        "}{\\pict\\emfblip " + files::HexText(EmfBytes()) + "}\\par}");
    ASSERT_TRUE(doc);
    auto parts = PartsOf(*doc);
    const std::string rels = parts["word/_rels/document.xml.rels"];
    // The first relationship of the document is number 0; a picture shown twice is one file.
    EXPECT_TRUE(Contains(rels, "Id=\"rId0\"")) << rels;
    EXPECT_TRUE(parts.count("word/media/image1.png"));
    EXPECT_FALSE(parts.count("word/media/image2.png"));
    // The counter still moved: the metafile, as it is, is the third.
    ASSERT_TRUE(parts.count("word/media/image3.emf"));
    EXPECT_EQ(parts["word/media/image3.emf"], EmfBytes());
    EXPECT_TRUE(Contains(parts["[Content_Types].xml"], "Extension=\"emf\" ContentType=\"image/x-emf\""));
    const std::string body = parts["word/document.xml"];
    const size_t first = body.find("r:embed=\"");
    ASSERT_NE(first, std::string::npos);
    // Cuts out the whole attribute with both quotes; the 9 skips `r:embed="` so that the search
    // finds the closing quote. With that quote included, rId1 cannot be taken for the start of
    // rId10.
    const std::string id = body.substr(first, body.find('"', first + 9) - first + 1);
    EXPECT_NE(body.find(id, first + 1), std::string::npos);
    // Packed pictures are stored; text parts and metafiles deflated.
    const std::string package = SaveDocx(*doc, files::SavingFlag::Copy);
    // The raw directory is read here because PartsOf gives contents only, not how an entry was
    // packed. In ZIP, method 0 is stored and 8 is deflated.
    files::TRandomSource source;
    source.Block = reinterpret_cast<const uint8_t*>(package.data());
    source.Size = package.size();
    auto directory = files::ReadZipDirectory(source);
    ASSERT_TRUE(directory);
    for (const files::TZipDirectoryEntry& entry : directory.Value())
        EXPECT_EQ(entry.Method, entry.RawName.ends_with(".png") ? 0 : 8) << entry.RawName;
    EXPECT_EQ(directory.Value().front().RawName, "[Content_Types].xml");
}

// The package read embeds the SVG directly. The one saved holds a PNG as image1 for readers
// without SVG, and the SVG as image2, byte for byte, named by an svgBlip in the main part.
TEST_F(DocxWriterTest, SvgPicturesKeepTheirSvg)
{
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect width=\"10\" "
        "height=\"10\" fill=\"red\"/></svg>";
    const std::string rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"s\" Type=\"x\" Target=\"media/a.svg\"/></Relationships>";
    TDoc* doc =
        LoadDocx(DocxOfBody("<w:p><w:r><w:drawing><wp:inline><wp:extent cx=\"63500\" cy=\"63500\"/>"
                            "<a:graphic><a:graphicData><pic:pic><pic:blipFill><a:blip r:embed=\"s\"/>"
                            "</pic:blipFill></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing>"
                            "</w:r></w:p>",
                            {{"word/media/a.svg", svg}, {"word/_rels/document.xml.rels", rels}}));
    ASSERT_TRUE(doc);
    auto parts = PartsOf(*doc);
    EXPECT_TRUE(parts.count("word/media/image1.png"));
    ASSERT_TRUE(parts.count("word/media/image2.svg"));
    EXPECT_EQ(parts["word/media/image2.svg"], svg);
    EXPECT_TRUE(Contains(parts["[Content_Types].xml"], "Extension=\"svg\" ContentType=\"image/svg+xml\""));
    EXPECT_TRUE(Contains(parts["word/document.xml"], "<asvg:svgBlip"));
}

// In the first column the second row continues the merge that the first row starts; in the second
// column a merge starts and nothing continues it. \cellx gives right edges, so 1000 and 2000 make
// two grid columns of 1000 each.
TEST_F(DocxWriterTest, MergedCellsAndRows)
{
    TDoc* doc =
        LoadRtf("{\\rtf1\\trowd\\clvmgf\\cellx1000\\clvmgf\\cellx2000\\pard\\intbl a\\cell b\\cell\\row"
                "\\trowd\\clvmrg\\cellx1000\\cellx2000\\pard\\intbl \\cell c\\cell\\row\\pard\\par}");
    ASSERT_TRUE(doc);
    const std::string body = PartsOf(*doc)["word/document.xml"];
    EXPECT_TRUE(Contains(body, "<w:vMerge w:val=\"restart\"/>")) << body;
    EXPECT_TRUE(Contains(body, "<w:vMerge w:val=\"continue\"/>")) << body;
    EXPECT_TRUE(Contains(body, "<w:gridCol w:w=\"1000\"/><w:gridCol w:w=\"1000\"/>")) << body;
}

// \lang1036 is French, fr-FR. The Normal style has that language too, so a run would have no need
// to repeat it; the field's opening run must do so all the same.
TEST_F(DocxWriterTest, ADateFieldSaysItsLanguageInItsInstruction)
{
    // Other programs take a date's language from its instruction's run, which otherwise says
    // nothing of its format.
    TDoc* doc = LoadRtf("{\\rtf1{\\stylesheet{\\lang1036 Normal;}}\\pard\\plain\\lang1036 le "
                        "{\\field{\\*\\fldinst DATE \\\\@ \"d MMMM\"}{\\fldrslt 1 mai}}\\par}");
    ASSERT_TRUE(doc);
    const std::string body = PartsOf(*doc)["word/document.xml"];
    EXPECT_TRUE(
        Contains(body, "<w:rPr><w:lang w:val=\"fr-FR\"/></w:rPr><w:fldChar w:fldCharType=\"begin\"/>"))
        << body;
}

TEST_F(DocxWriterTest, FieldsBookmarksAndNotes)
{
    TDoc* doc = LoadRtf("{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"http://a.b\"}{\\fldrslt lien}}"
                        "{\\*\\bkmkstart m}x{\\*\\bkmkend m}{\\field{\\*\\fldinst XE \"mot\"}{\\fldrslt }}"
                        "y{\\super\\chftn{\\footnote\\pard{\\super\\chftn} note}}\\par}");
    ASSERT_TRUE(doc);
    auto parts = PartsOf(*doc);
    const std::string body = parts["word/document.xml"];
    // The separator follows inside the instruction's own run. That makes the closing of the run
    // right after the instruction, looked for next, the sign of a field without one.
    EXPECT_TRUE(Contains(body, "<w:instrText xml:space=\"preserve\"> HYPERLINK \"http://a.b\" </w:instrText>"
                               "<w:fldChar w:fldCharType=\"separate\"/>"))
        << body;
    // An index entry has no separator.
    EXPECT_TRUE(Contains(body, " XE \"mot\" </w:instrText></w:r>")) << body;
    EXPECT_TRUE(Contains(body, "<w:bookmarkStart w:id=\"")) << body;
    // The first real note is number 2, because the lowest ids go to the separators; the one with
    // id 0 is checked in the notes and again in the settings, which must name it by the same id.
    EXPECT_TRUE(Contains(body, "<w:footnoteReference w:id=\"2\"/>")) << body;
    const std::string notes = parts["word/footnotes.xml"];
    EXPECT_TRUE(Contains(notes, "<w:footnote w:type=\"separator\" w:id=\"0\">")) << notes;
    EXPECT_TRUE(Contains(notes, "<w:footnoteRef/>")) << notes;
    EXPECT_TRUE(Contains(parts["word/settings.xml"], "<w:footnotePr><w:footnote w:id=\"0\"/>"));
}

TEST_F(DocxWriterTest, AFailedWriteLeavesTheOldFile)
{
    TDoc* doc = LoadRtf("{\\rtf1 texte{\\super\\chftn{\\footnote\\pard{\\super\\chftn} note}}\\par}");
    ASSERT_TRUE(doc);
    // Nor does a save, failed or not, change the document's styles.
    const int32_t styles = doc->Styles().Count();
    const std::u16string path = WriteFile("old.docx", "ancien contenu");
    // Set before the options are made from the document: nothing else in this test tells the save
    // which file to write.
    doc->FileName = path;
    files::TDocSavingOptions options;
    files::InitFileSavingOptions(*doc, options);
    options.Format = DocFormat::Docx;
    // Any question asked during the failing save is answered with Cancel, so the save ends as
    // failed.
    Boxes.DefaultAnswer = platform::ModalResult::Cancel;
    host::InjectWriteFault(host::TWriteFault::Write, 0);
    EXPECT_FALSE(files::SaveDocument(*doc, options).IsOk());
    // Cleared at once, or the later save would meet the fault as well. The check before it is an
    // EXPECT, so this line is reached even when that check fails.
    host::ClearWriteFault();
    EXPECT_EQ(files::ReadBytes(host::Utf16ToUtf8(path)), "ancien contenu");
    EXPECT_EQ(doc->Styles().Count(), styles);
    // Without a fault the file becomes the package.
    EXPECT_TRUE(files::SaveDocument(*doc, options).IsOk());
    const std::string saved = files::ReadBytes(host::Utf16ToUtf8(path));
    // The signature of a ZIP entry's header: the file starts with the package, with nothing of the
    // old contents before it.
    EXPECT_EQ(saved.substr(0, 4), "PK\x03\x04");
    EXPECT_TRUE(LoadDocx(saved));
    EXPECT_EQ(doc->Styles().Count(), styles);
}

TEST_F(DocxWriterTest, TwoCopiesAreTheSameBytes)
{
    TDoc* doc = LoadRtf("{\\rtf1{\\info{\\title Titre}{\\author Moi}}\\b gras\\b0  et {\\pict\\pngblip " +
                        files::HexText(PngBytes(3, 3)) + "}\\par}");
    ASSERT_TRUE(doc);
    // A fixed time, so that the dates in the package have a known source.
    doc->Settings.StoredDateTime = 45356.5;
    const std::string first = SaveDocx(*doc, files::SavingFlag::Copy);
    // Equal bytes also show that saving a copy leaves in the document nothing that changes the
    // next save.
    EXPECT_EQ(SaveDocx(*doc, files::SavingFlag::Copy), first);
    const std::string core = PartOf(first, "docProps/core.xml");
    EXPECT_TRUE(Contains(core, "<dc:title>Titre</dc:title>")) << core;
    EXPECT_FALSE(Contains(core, "cp:revision"));
}

TEST_F(DocxWriterTest, FacesKeepWhatTheDocumentSaidOfThem)
{
    // The font table gives back what was read, not what the face shown in place of one not
    // installed has: a new session reading the package chooses the same face.
    TDoc* doc = LoadRtf(files::DescribedFacesRtf);
    ASSERT_TRUE(doc);
    const std::string package = SaveDocx(*doc);
    const std::string fonts = PartOf(package, "word/fontTable.xml");
    EXPECT_NE(fonts.find("<w:font w:name=\"Police Absente\"><w:panose1 w:val=\"020B0609020204030204\"/>"
                         "<w:family w:val=\"modern\"/><w:pitch w:val=\"fixed\"/></w:font>"),
              std::string::npos)
        << fonts;
    // The element is empty because the document said nothing of this face but its name; a family
    // or pitch here would come from the face shown in its place.
    EXPECT_NE(fonts.find("<w:font w:name=\"Police Muette\"/>"), std::string::npos) << fonts;
    // Must come between the save and the load: it stands for the new session, so that faces are
    // chosen again from what the package says and not from what was chosen before.
    RenewFontManager();
    ASSERT_TRUE(LoadDocx(package));
    ExpectFacesAsDescribed();
}

// A picture linked to a local file shows, and a save keeps its link, never its bytes: whether the
// link came as a field or as a picture of the package that names an outside file.
TEST_F(DocxWriterTest, ALinkedPictureIsSavedAsItsLink)
{
    const std::string png = PngBytes(7, 3);
    const std::string path = host::Utf16ToUtf8(WriteFile("picture.png", png));
    // The picture has r:link in place of r:embed, so the package holds no bytes for it; the
    // relationship "rOut" leads to the file outside.
    const std::string drawing =
        "<w:r><w:drawing><wp:inline><wp:extent cx=\"635000\" cy=\"635000\"/><a:graphic><a:graphicData>"
        "<pic:pic><pic:blipFill><a:blip "
        "r:link=\"rOut\"/></pic:blipFill></pic:pic></a:graphicData></a:graphic>"
        "</wp:inline></w:drawing></w:r>";
    const std::string rels = "<?xml version=\"1.0\"?><Relationships "
                             "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                             "<Relationship Id=\"rOut\" Type=\"x\" Target=\"file://" +
                             path + "\" TargetMode=\"External\"/></Relationships>";
    struct TCase {
        const char* Name;
        std::function<TDoc*()> Open;
    };
    const TCase cases[] = {
        {"a field of an RTF file",
         [&] {
             return LoadRtf("{\\rtf1 A {\\field{\\*\\fldinst INCLUDEPICTURE \"" + path +
                            "\"}{\\fldrslt }} B\\par}");
         }},
        {"a field of a package",
         [&] {
             return LoadDocx(
                 DocxOfBody("<w:p><w:r><w:t>A</w:t></w:r><w:r><w:fldChar w:fldCharType=\"begin\"/>"
                            "</w:r><w:r><w:instrText> INCLUDEPICTURE \"" +
                            path +
                            "\" </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>"
                            "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>"));
         }},
        {"a package's picture of an outside file",
         [&] {
             return LoadDocx(
                 DocxOfBody("<w:p>" + drawing + "</w:p>", {{"word/_rels/document.xml.rels", rels}}));
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc* doc = c.Open();
        ASSERT_TRUE(doc);
        ASSERT_EQ(doc->Shapes().All().size(), 1u) << "the linked picture shows";
        // 7 pixels at 15 twentieths of a point each, which is 96 to the inch, make 105. The
        // drawing's own extent, 635000 EMU, is 50 points or 1000 twentieths, so 105 can only come
        // from the file's pixels.
        EXPECT_EQ(doc->Shapes().All()[0]->Props().NaturalWidth, 7 * 15);
        const std::string package = SaveDocx(*doc, files::SavingFlag::Copy);
        for (const auto& [name, bytes] : TDocxTest::PartsOf(package)) {
            EXPECT_FALSE(name.starts_with("word/media/")) << name;
            // Every part is searched for the PNG's bytes, so a copy stored outside the media
            // folder or under another name would be found as well.
            EXPECT_EQ(bytes.find(png), std::string::npos) << name;
        }
        const std::string main = PartOf(package, "word/document.xml");
        // Holds for the third case too, where no field was read: the outside picture is saved as
        // an INCLUDEPICTURE field.
        EXPECT_TRUE(Contains(main, "INCLUDEPICTURE")) << main;
        // The package has no picture bytes, so this reading needs picture.png still in its place
        // to show the shape.
        TDoc* again = LoadDocx(package);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->Shapes().All().size(), 1u) << "the link shows the picture again";
    }
}
