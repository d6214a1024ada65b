/*
 * Builds small DOCX packages in memory, loads them and checks what the reader makes of their XML.
 * DocxOfBody wraps a body, with further parts where needed, and LoadDocx loads the bytes; the
 * damage tests also write files and load them by name. The results are read back as paragraph
 * texts, formats, table rows, fields, shapes and sections. Many tests run a table of cases through
 * the same steps, each under its own trace name. Messages to the user gather in Boxes.Texts, so
 * tests that count them clear the list before a load.
 */
#include "tests/packages/DocxTestSupport.h"

#include "packages/zip/ZipWriter.h"

#include "host/base/Utf.h"
#include "model/ContentStream.h"
#include "model/DocServices.h"
#include "model/DocTypes.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TDocGraphic.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TShape.h"
#include "model/TStyle.h"
#include "model/TTableRow.h"

using namespace packages;
using namespace model;

namespace {

// Adds ways to find the first table row and a field by its code, and a wrapper for a styles part.
// The two finders return null when there is nothing to find, so the tests assert the pointer
// before they use it.
class DocxReaderTest : public TDocxTest {
protected:
    /// The first row record of the document.
    static const TTableRowRecord* FirstRow(const TDoc& doc)
    {
        // A row's end marker is a paragraph that carries the row's record, so the first marker
        // from the top belongs to the first row to end. The cast is there because TableRowOf is
        // called on a document that is not const.
        for (int32_t p = 0; p < doc.ParagraphCount(); ++p)
            if (doc.IsRowEndMarker(p))
                return &const_cast<TDoc&>(doc).TableRowOf(p)->Record;
        return nullptr;
    }
    static const TField* FieldOfCode(const TDoc& doc, uint8_t code)
    {
        // The kind is compared as well as the code, since the list is not limited to fields proper
        // and a code has its meaning only within its kind. The document keeps ownership of the
        // field returned.
        for (const auto& field : doc.Fields().All())
            if (field->Kind == ObjectKind::Field && field->Code == code)
                return field.get();
        return nullptr;
    }
    static std::string Styles(std::string_view content)
    {
        // Declares the namespaces on the root, so that the cases can write the w: prefix without
        // declaring it.
        return "<?xml version=\"1.0\"?><w:styles " + DocxNamespaces() + ">" + std::string(content) +
               "</w:styles>";
    }
};

// Two targets lie in the package, relative to the word folder; one is an outside address with an
// escaped space, and one climbs out of the package with "..". The picture test shows how these are
// told apart.
const char* const PicturesRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rPng\" Type=\"x\" Target=\"media/a.png\"/>"
    "<Relationship Id=\"rSvg\" Type=\"x\" Target=\"media/a.svg\"/>"
    "<Relationship Id=\"rOut\" Type=\"x\" Target=\"http://example.org/a%20b.png\" TargetMode=\"External\"/>"
    "<Relationship Id=\"rUp\" Type=\"x\" Target=\"../../../etc/passwd\"/>"
    "</Relationships>";

std::string Drawing(const std::string& blip)
{
    // The extent is in EMU, 635 to a twip: 635000 makes a frame 1000 twips wide and high, whatever
    // the picture's own size.
    return "<w:r><w:drawing><wp:inline><wp:extent cx=\"635000\" cy=\"635000\"/><a:graphic><a:graphicData>"
           "<pic:pic><pic:blipFill>" +
           blip + "</pic:blipFill></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>";
}

} // namespace

TEST_F(DocxReaderTest, TextAndSpecialCharacters)
{
    struct TCase {
        const char* Name;
        std::string Body;
        std::string Paragraph0;
    };
    // In the expected texts, braces stand for what is not plain text: {23:9} is a tab and {23:2}
    // the paragraph's end. The three kinds of break differ by code: 7 for a line, 8 for a page and
    // 6 for a column. In the case with xml:space the first run keeps both its spaces and the
    // second loses its own, so " a " and "b" make " a b".
    const TCase cases[] = {
        {"a tab between letters", "<w:p><w:r><w:t>a\tb</w:t></w:r></w:p>", "a{23:9}b{23:2}"},
        {"a no-break space is a position",
         "<w:p><w:r><w:t>a\xC2\xA0"
         "b</w:t></w:r></w:p>",
         "a{23:11}b{23:2}"},
        {"breaks, hyphens and tabs",
         "<w:p><w:r><w:t>a</w:t><w:br/><w:tab/><w:noBreakHyphen/><w:softHyphen/>"
         "<w:br w:type=\"page\"/><w:br w:type=\"column\"/></w:r></w:p>",
         "a{23:7}{23:9}{23:12}{23:15}{23:8}{23:6}{23:2}"},
        {"U+1F600 keeps both halves", "<w:p><w:r><w:t>\xF0\x9F\x98\x80</w:t></w:r></w:p>",
         "\xF0\x9F\x98\x80{23:2}"},
        {"spaces kept by xml:space",
         "<w:p><w:r><w:t xml:space=\"preserve\"> a </w:t><w:t>  b  </w:t></w:r></w:p>", " a b{23:2}"},
        {"deleted text is not read",
         "<w:p><w:del><w:r><w:delText>x</w:delText></w:r></w:del><w:ins><w:r>"
         "<w:t>y</w:t></w:r></w:ins></w:p>",
         "y{23:2}"},
        {"a paragraph inside a paragraph is ignored",
         "<w:p><w:r><w:t>a</w:t></w:r><w:p><w:r><w:t>b</w:t></w:r></w:p></w:p>", "a{23:2}"},
        {"a stray field end is ignored",
         "<w:p><w:r><w:fldChar w:fldCharType=\"end\"/><w:fldChar "
         "w:fldCharType=\"separate\"/><w:t>a</w:t></w:r></w:p>",
         "a{23:2}"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc* doc = LoadDocx(DocxOfBody(c.Body));
        // Ends the test if the load failed, since the next line needs a document.
        ASSERT_TRUE(doc);
        EXPECT_EQ(Elements(*doc, 0), c.Paragraph0);
    }
}

TEST_F(DocxReaderTest, FontTableDescribesAbsentFaces)
{
    namespace pf = host::pitchfamily;
    // The types are written out in full here because the font table needs its own override beside
    // that of the main part.
    const std::string types = "<?xml version=\"1.0\"?><Types "
                              "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                              "<Default Extension=\"rels\" ContentType=\"application/xml\"/>"
                              "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
                              "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
                              "<Override PartName=\"/word/fontTable.xml\" ContentType=\"application/"
                              "vnd.openxmlformats-officedocument.wordprocessingml.fontTable+xml\"/></Types>";
    // The four faces go from fully described to unusable: Consolas has all the elements, the
    // second lacks only a charset, the third has nothing but a family, and the last holds a
    // malformed panose1 and an unknown family.
    const std::string fonts =
        "<?xml version=\"1.0\"?><w:fonts " + DocxNamespaces() +
        "><w:font w:name=\"Consolas\"><w:panose1 w:val=\"020B0609020204030204\"/><w:charset w:val=\"00\"/>"
        "<w:family w:val=\"modern\"/><w:pitch w:val=\"fixed\"/></w:font>"
        "<w:font w:name=\"Police Étroite\"><w:panose1 w:val=\"020B0606020202030204\"/>"
        "<w:family w:val=\"swiss\"/><w:pitch w:val=\"variable\"/></w:font>"
        "<w:font w:name=\"Police Romaine\"><w:family w:val=\"roman\"/></w:font>"
        "<w:font w:name=\"Police Brisée\"><w:panose1 w:val=\"zz\"/><w:family w:val=\"nonsense\"/></w:font>"
        "</w:fonts>";
    TDoc* doc = LoadDocx(
        DocxOfBody("<w:p><w:r><w:rPr><w:rFonts w:ascii=\"Consolas\"/></w:rPr><w:t>x</w:t></w:r></w:p>",
                   {{"[Content_Types].xml", types}, {"word/fontTable.xml", fonts}}));
    ASSERT_TRUE(doc);
    EXPECT_EQ(files::FontNameAt(*doc, 0, 0), u"Consolas");
    const host::TFaceTraits consolas = Fonts->FindFont(u"Consolas", 0)->Face;
    // Family and pitch share one value, so both bits are expected together.
    EXPECT_EQ(consolas.PitchAndFamily, pf::Modern | pf::FixedPitch);
    const host::TFaceTraits narrow = Fonts->FindFont(u"Police Étroite", 0)->Face;
    EXPECT_EQ(narrow.PitchAndFamily, pf::Swiss | pf::VariablePitch);
    EXPECT_EQ(narrow.WidthClass, 3);
    // With no pitch element the family stands alone; no pitch is made up for it.
    EXPECT_EQ(Fonts->FindFont(u"Police Romaine", 0)->Face.PitchAndFamily, pf::Roman);
    // Values that cannot be read leave the traits at their defaults, and the font is still listed
    // under its name.
    EXPECT_EQ(Fonts->FindFont(u"Police Brisée", 0)->Face, host::TFaceTraits{});
}

TEST_F(DocxReaderTest, PageBreaksInCellsAndHeadersAreLineBreaks)
{
    TDoc* doc = LoadDocx(
        DocxOfBody("<w:tbl><w:tblGrid><w:gridCol w:w=\"1000\"/></w:tblGrid><w:tr><w:tc><w:p><w:r>"
                   "<w:t>a</w:t><w:br w:type=\"page\"/><w:t>b</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"));
    ASSERT_TRUE(doc);
    // The page break comes out as {23:7}, the code of a line break, and not as {23:8}. The
    // paragraph closes with the cell's own end, {25:x}, in place of {23:2}.
    EXPECT_EQ(Elements(*doc, 0), "a{23:7}b{25:x}");
}

TEST_F(DocxReaderTest, FieldsKeepTheirInstructionAndResult)
{
    struct TCase {
        const char* Name;
        std::string Body;
        std::string Paragraph0;
        uint8_t Code;
        std::u16string Instruction;
    };
    // {28:x} and {29:x} enclose a field's result. A complex field that ends without a separator
    // has nothing between them, whereas a simple field without content is given a space. When a
    // field is nested in the instruction of another, its result cannot stay there: the "x" comes
    // out before the outer field, and the outer instruction is still PAGE.
    const TCase cases[] = {
        {"a field without separator has an empty result",
         "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/><w:instrText> PAGE </w:instrText>"
         "<w:fldChar w:fldCharType=\"end\"/></w:r></w:p>",
         "{28:x}{29:x}{23:2}", FieldCode::Page, u"PAGE"},
        {"a simple field without result gets a space", "<w:p><w:fldSimple w:instr=\" PAGE \"/></w:p>",
         "{28:x} {29:x}{23:2}", FieldCode::Page, u"PAGE"},
        {"a complex field keeps its result",
         "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/><w:instrText>DATE"
         "</w:instrText><w:fldChar w:fldCharType=\"separate\"/><w:t>5</w:t>"
         "<w:fldChar w:fldCharType=\"end\"/></w:r></w:p>",
         "{28:x}5{29:x}{23:2}", FieldCode::Date, u"DATE"},
        {"a nested field in an instruction leaves its result",
         "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/><w:instrText>PAGE </w:instrText>"
         "<w:fldChar w:fldCharType=\"begin\"/><w:instrText>DATE</w:instrText>"
         "<w:fldChar w:fldCharType=\"separate\"/><w:t>x</w:t><w:fldChar w:fldCharType=\"end\"/>"
         "<w:fldChar w:fldCharType=\"separate\"/><w:t>3</w:t><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>",
         "x{28:x}3{29:x}{23:2}", FieldCode::Page, u"PAGE"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc* doc = LoadDocx(DocxOfBody(c.Body));
        ASSERT_TRUE(doc);
        EXPECT_EQ(Elements(*doc, 0), c.Paragraph0);
        // The field is looked up by its code, so a field whose instruction was not recognised
        // fails here and not in the comparison of texts.
        const TField* field = FieldOfCode(*doc, c.Code);
        ASSERT_TRUE(field);
        // The instruction is kept without the spaces around it: " PAGE " in the file becomes
        // "PAGE".
        EXPECT_EQ(field->Text, c.Instruction);
    }
}

TEST_F(DocxReaderTest, DropCapsAndTextBoxesJoinTheFlow)
{
    TDoc* dropCap =
        LoadDocx(DocxOfBody("<w:p><w:pPr><w:framePr w:dropCap=\"drop\" w:lines=\"3\"/></w:pPr><w:r><w:t>L"
                            "</w:t></w:r></w:p><w:p><w:r><w:t>orem</w:t></w:r></w:p>"));
    ASSERT_TRUE(dropCap);
    // The frame's paragraph and the one after it become a single paragraph, with the large letter
    // enclosed by the two marks in front of "orem". A second paragraph would mean that the letter
    // had been left on a line of its own.
    EXPECT_EQ(dropCap->StoryParagraphCount(TStory::Main), 1);
    EXPECT_EQ(Elements(*dropCap, 0), "{28:x}L{29:x}orem{23:2}");

    // The box stands in the middle of a paragraph, between AB and CD. Its Choice branch is empty,
    // so the content has to come from the fallback.
    TDoc* box = LoadDocx(DocxOfBody(
        "<w:p><w:r><w:t>AB</w:t></w:r><w:r><mc:AlternateContent><mc:Choice/><mc:Fallback><w:pict><v:shape>"
        "<v:textbox><w:txbxContent><w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:t>b1</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>b2</w:t></w:r></w:p></w:txbxContent></v:textbox></v:shape></w:pict></mc:Fallback>"
        "</mc:AlternateContent></w:r><w:r><w:t>CD</w:t></w:r></w:p>"));
    ASSERT_TRUE(box);
    ASSERT_EQ(box->StoryParagraphCount(TStory::Main), 3);
    // The first paragraph of the box joins the text before it, the second stays apart, and the
    // text after the box starts a paragraph of its own.
    EXPECT_EQ(files::ParagraphText(*box, 0), u"ABb1");
    EXPECT_EQ(files::ParagraphText(*box, 1), u"b2");
    EXPECT_EQ(files::ParagraphText(*box, 2), u"CD");
    // The outer paragraph has no alignment itself, yet both parts of it come out centred: the
    // alignment of the box's first paragraph takes hold of the paragraph it joins, and the rest of
    // the text goes on with it.
    EXPECT_EQ(box->Paragraph(0)->Format().Alignment, ParAlign::Center);
    EXPECT_EQ(box->Paragraph(2)->Format().Alignment, ParAlign::Center);
}

TEST_F(DocxReaderTest, TableGeometry)
{
    struct TCase {
        const char* Name;
        std::string Table;
        // Left edge of the row in twips, with the table's indent and the skipped grid columns
        // counted in.
        int32_t Left;
        // Right edge of the first cell, measured from the same origin as Left; it is not the
        // cell's width.
        int32_t FirstRight;
        // 0 when the row gives no height, and negative when the height is exact.
        int32_t Height;
        // 5000 stands for the full width, in fiftieths of a percent; 0 means that no width was
        // given.
        int32_t PreferredWidth;
        // Counts the cells that are kept, which can be fewer than the w:tc elements of the row.
        int32_t Cells;
    };
    // The edges are sums of grid columns: 1000 + 2000 + 3000 = 6000 for the span, and an indent of
    // 100 plus a skipped column of 1500 puts the second row's start at 1600 and its end at 1600 +
    // 700 = 2300. Without a grid a column counts as 180. Spans and skipped columns are both held
    // to 63, so the huge row starts at 63 x 180 = 11340 and ends at twice that.
    const TCase cases[] = {
        {"a cell spans three grid columns",
         "<w:tblGrid><w:gridCol w:w=\"1000\"/><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid>"
         "<w:tr><w:tc><w:tcPr><w:gridSpan w:val=\"3\"/></w:tcPr><w:p/></w:tc></w:tr>",
         0, 6000, 0, 0, 1},
        {"a row starts after its grid-before columns and the indent",
         "<w:tblPr><w:tblInd w:w=\"100\" w:type=\"dxa\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"1500\"/>"
         "<w:gridCol w:w=\"700\"/></w:tblGrid><w:tr><w:trPr><w:gridBefore "
         "w:val=\"1\"/></w:trPr><w:tc><w:p/></w:tc></w:tr>",
         1600, 2300, 0, 0, 1},
        {"without a grid cells are 180 wide and the row takes all the width",
         "<w:tr><w:tc><w:p/></w:tc><w:tc><w:p/></w:tc></w:tr>", 0, 180, 0, 5000, 2},
        {"an exact height is negative",
         "<w:tblGrid><w:gridCol w:w=\"500\"/></w:tblGrid><w:tr><w:trPr><w:trHeight w:val=\"400\" "
         "w:hRule=\"exact\"/>"
         "</w:trPr><w:tc><w:p/></w:tc></w:tr>",
         0, 500, -400, 0, 1},
        {"huge spans and grid-before counts are clamped",
         "<w:tr><w:trPr><w:gridBefore w:val=\"2147483647\"/></w:trPr><w:tc><w:tcPr><w:gridSpan "
         "w:val=\"2147483647\"/>"
         "</w:tcPr><w:p/></w:tc></w:tr>",
         63 * 180, 63 * 180 * 2, 0, 5000, 1},
        {"a cell without a paragraph is dropped",
         "<w:tblGrid><w:gridCol w:w=\"500\"/><w:gridCol "
         "w:w=\"500\"/></w:tblGrid><w:tr><w:tc/><w:tc><w:p/></w:tc></w:tr>",
         0, 1000, 0, 0, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A paragraph follows the table, so the body does not end with a table.
        TDoc* doc = LoadDocx(DocxOfBody("<w:tbl>" + c.Table + "</w:tbl><w:p/>"));
        ASSERT_TRUE(doc);
        const TTableRowRecord* row = FirstRow(*doc);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->Left, c.Left);
        // In the last case the first cell is dropped, and the one that remains reaches to 1000: it
        // ends where its own grid column ends, and the dropped cell's column is not lost from the
        // count.
        EXPECT_EQ(row->Cells[0].Right, c.FirstRight);
        EXPECT_EQ(row->Height, c.Height);
        EXPECT_EQ(row->PreferredWidth, c.PreferredWidth);
        EXPECT_EQ(row->CellCount, c.Cells);
    }
}

TEST_F(DocxReaderTest, CellsPastTheLastJoinIt)
{
    std::string cells;
    // The paragraphs carry their own index as text, so a paragraph that was lost or moved shows at
    // once. With 70 cells the row goes past the limit by several cells, not just by one.
    for (int i = 0; i < 70; ++i)
        cells += "<w:tc><w:p><w:r><w:t>" + std::to_string(i) + "</w:t></w:r></w:p></w:tc>";
    TDoc* doc = LoadDocx(DocxOfBody("<w:tbl><w:tr>" + cells + "</w:tr></w:tbl><w:p/>"));
    ASSERT_TRUE(doc);
    const TTableRowRecord* row = FirstRow(*doc);
    ASSERT_TRUE(row);
    // The row is held to the limit instead of being refused or split in two.
    EXPECT_EQ(row->CellCount, MaxTableCells);
    // The last cell holds its own paragraph and those of the cells after it.
    EXPECT_EQ(files::ParagraphText(*doc, 62), u"62");
    // Paragraph 62 above has no cell end after its number, and this one has: the paragraphs 62 to
    // 69 lie in one cell, which is closed once, after the last of them.
    EXPECT_EQ(files::ParagraphText(*doc, 69), u"69\x4"); // the cell's end
    EXPECT_EQ(doc->Paragraph(69)->GetEndChar(), PlainChar::CellEnd);
}

TEST_F(DocxReaderTest, ConditionalFormatsOfTableStyles)
{
    // Loop and Loop2 are based on each other. The second table uses one of them, so the load comes
    // to an end only if the chain of base styles is cut somewhere.
    const std::string styles =
        Styles("<w:style w:type=\"table\" w:styleId=\"Grid\"><w:tblPr><w:tblBorders><w:top w:val=\"single\" "
               "w:sz=\"12\"/>"
               "</w:tblBorders></w:tblPr><w:tblStylePr "
               "w:type=\"firstRow\"><w:rPr><w:b/></w:rPr></w:tblStylePr></w:style>"
               "<w:style w:type=\"table\" w:styleId=\"Loop\"><w:basedOn w:val=\"Loop2\"/></w:style>"
               "<w:style w:type=\"table\" w:styleId=\"Loop2\"><w:basedOn w:val=\"Loop\"/></w:style>");
    // The first row's cell carries the mark for the first row, the leading 1 of its w:cnfStyle,
    // and the second row's cell has none.
    TDoc* doc = LoadDocx(
        DocxOfBody("<w:tbl><w:tblPr><w:tblStyle w:val=\"Grid\"/></w:tblPr><w:tblGrid><w:gridCol "
                   "w:w=\"900\"/></w:tblGrid>"
                   "<w:tr><w:tc><w:tcPr><w:cnfStyle "
                   "w:val=\"100000000000\"/></w:tcPr><w:p><w:r><w:t>head</w:t></w:r></w:p></w:tc></w:tr>"
                   "<w:tr><w:tc><w:p><w:r><w:t>body</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
                   "<w:tbl><w:tblPr><w:tblStyle "
                   "w:val=\"Loop\"/></w:tblPr><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl><w:p/>",
                   {{"word/styles.xml", styles}}));
    ASSERT_TRUE(doc);
    EXPECT_EQ(files::FormatAt(*doc, 0, 0)[CharAttr::Bold], 1);
    // Paragraph 1 is the end of the first row, so the body text is paragraph 2. It uses the same
    // table style but must not take the bold of the first row.
    EXPECT_EQ(files::FormatAt(*doc, 2, 0)[CharAttr::Bold], 0);
    const TTableRowRecord* row = FirstRow(*doc);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Borders[1].Style, 1);
    // Border sizes are in eighths of a point: 12 / 8 = 1.5 points, which is 30 twips.
    EXPECT_EQ(row->Borders[1].Width, 30);
}

TEST_F(DocxReaderTest, TableStylesRankBetweenDefaultsAndParagraphStyles)
{
    // The spacing after a paragraph differs at each level, so that the value found tells where it
    // came from: 160 from the defaults, 100 from the paragraph style and 0 from the table style.
    // The 0 is a value like the others and must replace the 160, not pass for an absent one.
    const std::string styles = Styles(
        "<w:docDefaults><w:pPrDefault><w:pPr><w:spacing "
        "w:after=\"160\"/></w:pPr></w:pPrDefault></w:docDefaults>"
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name "
        "w:val=\"Normal\"/></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"P\"><w:name w:val=\"P\"/><w:pPr><w:spacing "
        "w:after=\"100\"/>"
        "</w:pPr></w:style>"
        "<w:style w:type=\"table\" w:styleId=\"T\"><w:pPr><w:spacing w:after=\"0\"/></w:pPr>"
        "<w:tblStylePr w:type=\"firstRow\"><w:pPr><w:jc w:val=\"center\"/></w:pPr></w:tblStylePr></w:style>");
    // Both "a" and "e" stand in the first row, but only the cell of "a" carries the mark for it.
    // The centring therefore follows the mark, not the position of the row, and "e" stays on the
    // left.
    TDoc* doc = LoadDocx(DocxOfBody(
        "<w:tbl><w:tblPr><w:tblStyle w:val=\"T\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"900\"/>"
        "<w:gridCol w:w=\"900\"/></w:tblGrid>"
        "<w:tr><w:tc><w:tcPr><w:cnfStyle w:val=\"100000000000\"/></w:tcPr><w:p><w:r><w:t>a</w:t></w:r></w:p>"
        "</w:tc><w:tc><w:p><w:pPr><w:spacing "
        "w:after=\"40\"/></w:pPr><w:r><w:t>e</w:t></w:r></w:p></w:tc></w:tr>"
        "<w:tr><w:tc><w:p><w:r><w:t>b</w:t></w:r></w:p></w:tc><w:tc><w:p><w:pPr><w:pStyle "
        "w:val=\"P\"/></w:pPr>"
        "<w:r><w:t>c</w:t></w:r></w:p></w:tc></w:tr></w:tbl><w:p><w:r><w:t>d</w:t></w:r></w:p>",
        {{"word/styles.xml", styles}}));
    ASSERT_TRUE(doc);
    struct TCase {
        char16_t Text;
        int SpaceAfter;
        ParAlign Alignment;
    };
    // Document defaults < table style < paragraph style < the paragraph's own.
    const TCase cases[] = {{u'a', 0, ParAlign::Center},
                           {u'e', 40, ParAlign::Left},
                           {u'b', 0, ParAlign::Left},
                           {u'c', 100, ParAlign::Left},
                           {u'd', 160, ParAlign::Left}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(1, char(c.Text)));
        // Searching by the first letter spares the test from counting the row ends, which are
        // paragraphs too. The loop stops at the first match, and -1 remains if the letter is
        // nowhere.
        int32_t found = -1;
        for (int32_t p = 0; p < doc->ParagraphCount() && found < 0; ++p)
            if (files::ParagraphText(*doc, p).substr(0, 1) == std::u16string(1, c.Text))
                found = p;
        ASSERT_GE(found, 0);
        EXPECT_EQ(int(doc->Paragraph(found)->Format().SpaceAfter), c.SpaceAfter);
        EXPECT_EQ(doc->Paragraph(found)->Format().Alignment, c.Alignment);
    }
}

TEST_F(DocxReaderTest, CharacterStylesFollowTheNormalStyleMovedFirst)
{
    // Normal comes after a character style: it moves to the front, and the codes of
    // the paragraph that uses the character style follow it.
    const std::string styles =
        Styles("<w:style w:type=\"character\" w:styleId=\"Accent\"><w:name w:val=\"Accent\"/><w:rPr><w:b/>"
               "</w:rPr></w:style><w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\">"
               "<w:name w:val=\"Normal\"/></w:style>");
    // The second paragraph names no style, so it must fall back to the default one.
    TDoc* doc = LoadDocx(DocxOfBody("<w:p><w:r><w:t>a</w:t></w:r><w:r><w:rPr><w:rStyle w:val=\"Accent\"/>"
                                    "</w:rPr><w:t>b</w:t></w:r></w:p><w:p><w:r><w:t>c</w:t></w:r></w:p>",
                                    {{"word/styles.xml", styles}}));
    ASSERT_TRUE(doc);
    const TStyleList& list = doc->Styles();
    EXPECT_EQ(list.IndexOfName(u"Normal"), 0);
    // The format of a character holds the index of its character style. It is checked against the
    // list before it is used, as an index that was not adjusted could point elsewhere or past the
    // end.
    const int32_t accent = files::FormatAt(*doc, 0, 1)[CharAttr::CharStyle];
    ASSERT_TRUE(accent >= 0 && accent < list.Count()) << accent;
    // In the file Accent stands at place 0, where Normal is now. A run that had kept the old index
    // would give the name Normal here.
    EXPECT_EQ(list.At(accent).Name, u"Accent");
    EXPECT_EQ(files::FormatAt(*doc, 0, 1)[CharAttr::Bold], 1);
    // Index 0 is Normal after the move.
    EXPECT_EQ(doc->Paragraph(1)->Format().Style, 0);
}

TEST_F(DocxReaderTest, PicturesFromThePackageOnly)
{
    const std::string png = PngBytes(10, 10);
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect width=\"10\" "
        "height=\"10\" fill=\"red\"/></svg>";
    // One set of parts serves all the cases, so the outcome depends on the markup alone.
    const std::map<std::string, std::string> media = {
        {"word/media/a.png", png}, {"word/media/a.svg", svg}, {"word/_rels/document.xml.rels", PicturesRels}};
    struct TCase {
        const char* Name;
        std::string Blip;
        TPictureKind Kind;
        // Whether a field that refers to an outside picture is expected.
        bool Linked;
        // Empty in the cases that only give a blip; the loop then builds the run with Drawing.
        std::string Run = {}; // in place of a drawing of the blip
    };
    // The relationships have no rChart, so the chart itself offers no picture and the reader has
    // to turn to the fallback beside it.
    const std::string chart =
        "<w:drawing><wp:inline><wp:extent cx=\"635000\" cy=\"635000\"/><a:graphic>"
        "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\">"
        "<c:chart r:id=\"rChart\"/></a:graphicData></a:graphic></wp:inline></w:drawing>";
    const std::string fallbackDrawing = Drawing("<a:blip r:embed=\"rPng\"/>");
    // The second case places the shape in a group of 50 points with 1000 units across, so a shape
    // of 1000 units fills it and gets the same size as a drawing. In the third, the cut of 5
    // characters in front and 11 in all takes away "<w:r>" and "</w:r>", because the drawing
    // already stands inside a run.
    const TCase cases[] = {
        {"a PNG picture", "<a:blip r:embed=\"rPng\"/>", TPictureKind::Png, false},
        {"a shape group shows the picture of its fallback", "", TPictureKind::Png, false,
         "<w:r><mc:AlternateContent><mc:Choice Requires=\"wpg\">" + chart +
             "</mc:Choice><mc:Fallback><w:pict><v:group style=\"width:50pt;height:50pt\" "
             "coordsize=\"1000,1000\"><v:shape style=\"width:1000;height:1000\"><v:imagedata r:id=\"rPng\"/>"
             "</v:shape></v:group></w:pict></mc:Fallback></mc:AlternateContent></w:r>"},
        {"a chart shows the picture its fallback draws", "", TPictureKind::Png, false,
         "<w:r><mc:AlternateContent><mc:Choice Requires=\"c14\">" + chart + "</mc:Choice><mc:Fallback>" +
             fallbackDrawing.substr(5, fallbackDrawing.size() - 11) +
             "</mc:Fallback></mc:AlternateContent></w:r>"},
        {"the SVG version wins",
         "<a:blip r:embed=\"rPng\"><a:extLst><a:ext uri=\"{96DAC541-7B7A-43D3-8B79-37D633B846F1}\">"
         "<asvg:svgBlip xmlns:asvg=\"http://schemas.microsoft.com/office/drawing/2016/SVG/main\" "
         "r:embed=\"rSvg\"/>"
         "</a:ext></a:extLst></a:blip>",
         TPictureKind::Svg, false},
        {"an external picture becomes a linked field", "<a:blip r:link=\"rOut\"/>", TPictureKind::None, true},
        {"a target outside the package is not opened", "<a:blip r:embed=\"rUp\"/>", TPictureKind::None,
         false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc* doc =
            LoadDocx(DocxOfBody("<w:p>" + (c.Run.empty() ? Drawing(c.Blip) : c.Run) + "</w:p>", media));
        ASSERT_TRUE(doc);
        if (c.Kind != TPictureKind::None) {
            ASSERT_EQ(doc->Shapes().All().size(), 1u);
            EXPECT_EQ(doc->Shapes().All()[0]->Picture().Kind(), c.Kind);
            // The 10 pixels of the picture are 150 twips and the frame is 1000, so the scale is
            // 1000 / 150 = 6.67, or 667 %. The SVG is 10 units wide as well and gives the same
            // figure.
            EXPECT_EQ(doc->Shapes().All()[0]->Props().HorizontalScale, 667); // 1000 twips over 150
        } else {
            // A placeholder at most: nothing is fetched.
            EXPECT_TRUE(doc->Shapes().All().empty() ||
                        (doc->Shapes().All()[0]->Flags & ShapeFlag::LinkPlaceholder));
        }
        // 67 is the code of the INCLUDEPICTURE field, as the text checked below shows. The target
        // that climbs out of the package must not leave such a field either.
        const TField* link = FieldOfCode(*doc, 67);
        EXPECT_EQ(link != nullptr, c.Linked);
        if (link) {
            // The escaped space of the relationship, %20, is written as a plain space in the
            // instruction.
            EXPECT_EQ(link->Text, u"INCLUDEPICTURE \"http://example.org/a b.png\"");
        }
    }
}

TEST_F(DocxReaderTest, ParagraphAndRunProperties)
{
    // A paragraph names the number 3, which leads to the abstract definition 7, where the levels
    // are. The two ids differ so that taking one for the other would find no list.
    const std::string numbering =
        "<?xml version=\"1.0\"?><w:numbering " + DocxNamespaces() +
        "><w:abstractNum w:abstractNumId=\"7\"><w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"upperRoman\"/>"
        "<w:lvlText w:val=\"%1.%2.\"/></w:lvl></w:abstractNum><w:num w:numId=\"3\"><w:abstractNumId "
        "w:val=\"7\"/>"
        "</w:num></w:numbering>";
    // The properties contradict each other or go past their ranges on purpose: both a first-line
    // and a hanging indent, a fixed space before next to an automatic one, and font sizes that are
    // too large and too small.
    TDoc* doc = LoadDocx(DocxOfBody(
        "<w:p><w:pPr><w:ind w:firstLine=\"300\" w:hanging=\"200\"/><w:spacing w:line=\"300\" "
        "w:lineRule=\"exact\" "
        "w:beforeAutospacing=\"1\" w:before=\"99\"/><w:numPr><w:numId w:val=\"3\"/></w:numPr></w:pPr>"
        "<w:r><w:rPr><w:sz w:val=\"2001\"/><w:lang w:val=\"en-US\"/><w:position w:val=\"-3\"/><w:kern "
        "w:val=\"1\"/>"
        "<w:color w:val=\"0000FF\"/></w:rPr><w:t>a</w:t></w:r></w:p>"
        "<w:p><w:pPr><w:numPr><w:numId w:val=\"0\"/></w:numPr><w:pBdr><w:top w:val=\"single\" w:sz=\"12\" "
        "w:space=\"4\"/></w:pBdr></w:pPr><w:r><w:rPr><w:sz w:val=\"1\"/><w:noProof/><w:b "
        "w:val=\"off\"/></w:rPr>"
        "<w:t>b</w:t></w:r></w:p>",
        {{"word/numbering.xml", numbering}}));
    ASSERT_TRUE(doc);
    const TParFormat& first = doc->Paragraph(0)->Format();
    // The hanging indent wins over the first-line one and is kept as a negative first indent.
    EXPECT_EQ(first.FirstIndent, -200);
    // An exact line height is stored as a negative number, like the exact height of a table row,
    // and the multiple stays at 0.
    EXPECT_EQ(first.LineSpacing, -300);
    EXPECT_EQ(first.LineSpacingMultiple, 0);
    // Automatic spacing wins over the 99 given beside it.
    EXPECT_EQ(first.SpaceBefore, AutoParagraphSpacing);
    const TAutoList* list = TAutoList::FromHandle(ListOf(first));
    ASSERT_TRUE(list);
    // Format 1 stands for upper-case Roman numerals. In the level's text, which is checked next, a
    // character with the value of a level stands for that level's number. For level 0 this is a
    // zero character, so the expected string has to be given its length, 4, or it would end before
    // it began.
    EXPECT_EQ(list->Levels[0].NumberFormat, 1);
    // "%2" at level 0 is clamped to the level's own number.
    EXPECT_EQ(list->Levels[0].LevelText, std::u16string(u"\0.\0.", 4));
    const TCharFormat a = files::FormatAt(*doc, 0, 0);
    EXPECT_EQ(a[CharAttr::Size], 20); // too large: the document's default stays
    // 1033 is the Windows language number of en-US.
    EXPECT_EQ(a[CharAttr::Language], 1033);
    // The position is in half-points and the result in whole points: -3 is -1.5 points and comes
    // out as -1.
    EXPECT_EQ(a[CharAttr::Raise], -1);
    // The file writes red, green and blue in that order, while the stored value has red in its
    // lowest byte, so blue 0000FF becomes 0xFF0000.
    EXPECT_EQ(a[CharAttr::Color], 0xFF0000);
    // A kerning value of 1 has no effect, and the threshold stays at the default format's.
    EXPECT_EQ(a[CharAttr::KerningThreshold], DefaultCharFormatRef()[CharAttr::KerningThreshold]);
    // The number id 0 does not name a list: it says that the paragraph has none.
    EXPECT_EQ(doc->Paragraph(1)->Format().List, 0u);
    const TCharFormat b = files::FormatAt(*doc, 1, 0);
    // Text marked as not to be proofed gets the language 1024 instead of a flag of its own.
    EXPECT_EQ(b[CharAttr::Language], 1024);
    // "off" is a way of writing false, so the mere presence of w:b does not make the text bold.
    EXPECT_EQ(b[CharAttr::Bold], 0);
}

TEST_F(DocxReaderTest, SectionsAndTheirBounds)
{
    // The properties in the first paragraph close the first section there; those at the end of the
    // body belong to the last section.
    TDoc* doc = LoadDocx(DocxOfBody(
        "<w:p><w:pPr><w:sectPr><w:cols w:num=\"1000\" w:space=\"360\"/><w:pgSz w:w=\"999999\" w:h=\"8000\" "
        "w:orient=\"landscape\"/><w:pgNumType w:start=\"5\" w:fmt=\"upperRoman\"/></w:sectPr></w:pPr></w:p>"
        "<w:p/><w:sectPr><w:type w:val=\"continuous\"/><w:cols w:equalWidth=\"0\"><w:col w:w=\"100\"/>"
        "<w:col w:w=\"0\"/><w:col w:w=\"200\" w:space=\"50\"/></w:cols><w:titlePg/></w:sectPr>"));
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->Sections().Count(), 2);
    const TSection& first = *doc->Sections().At(0);
    // The 1000 columns asked for are held to the limit.
    EXPECT_EQ(first.Format.ColumnCount, MaxColumns);
    EXPECT_EQ(first.PageParams.Orientation, 1);
    EXPECT_EQ(first.PageNumberStart, 5);
    EXPECT_EQ(first.PageNumberFormat, PageNumberFormat::UpperRoman);
    // The continuous type is written in the second section's properties, where it tells how that
    // section begins. The document keeps it with the section before the break, so it is found on
    // the first.
    EXPECT_EQ(first.Format.BreakKind, TBreakKind::Continuous);
    const TSection& second = *doc->Sections().At(1);
    // Of the three columns listed, the one of width 0 is left out. The space of 50 belongs to the
    // third in the file and is therefore found at index 1.
    EXPECT_EQ(second.Format.ColumnCount, 2);
    EXPECT_EQ(second.Format.Columns[1].SpaceAfter, 50);
    EXPECT_EQ(second.PageParams.TitlePage, 1);
}

TEST_F(DocxReaderTest, PackagesFindTheirMainPart)
{
    const std::string body = "<?xml version=\"1.0\"?><w:document " + DocxNamespaces() +
                             "><w:body><w:p><w:r><w:t>ok</w:t></w:r></w:p></w:body></w:document>";
    // Left without its closing tag, so that a case can add an override before it closes the
    // element.
    const std::string types = "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                              "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
    struct TCase {
        const char* Name;
        std::map<std::string, std::string> Parts;
        bool Loads;
    };
    // In the template case the main part has an unusual name, so the override is the one way to
    // it. The case with the prefix ns0 shows that elements are known by their namespace and not by
    // the letters "w:". In the fourth the part is there under the usual name, but the empty list
    // of types is enough to refuse the package.
    const TCase cases[] = {
        {"without an override the usual name is read",
         {{"[Content_Types].xml", types + "</Types>"}, {"word/document.xml", body}},
         true},
        {"a template is read like a document",
         {{"[Content_Types].xml", types + "<Override PartName=\"/word/main.xml\" "
                                          "ContentType=\"application/vnd.openxmlformats-officedocument."
                                          "wordprocessingml.template.main+xml\"/></Types>"},
          {"word/main.xml", body}},
         true},
        {"another prefix of the main namespace",
         {{"[Content_Types].xml", types + "</Types>"},
          {"word/document.xml",
           "<ns0:document xmlns:ns0=\"http://schemas.openxmlformats.org/wordprocessingml/2006/"
           "main\"><ns0:body><ns0:p><ns0:r><ns0:t>ok</ns0:t></ns0:r></ns0:p></ns0:body>"
           "</ns0:document>"}},
         true},
        {"no content types", {{"word/document.xml", body}, {"[Content_Types].xml", "<Types/>"}}, false},
        {"no main part", {{"[Content_Types].xml", types + "</Types>"}}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Boxes.Texts.clear();
        // The second argument is true for the cases that should not load, where no document is the
        // right answer.
        TDoc* doc = LoadDocx(MakeDocx(c.Parts), !c.Loads);
        EXPECT_EQ(doc != nullptr, c.Loads);
        if (doc)
            EXPECT_EQ(files::ParagraphText(*doc, 0), u"ok");
        else
            EXPECT_EQ(Boxes.Texts.size(), 1u);
    }
}

TEST_F(DocxReaderTest, ADamagedPartFailsTheLoad)
{
    struct TCase {
        const char* Part;
        bool Opens;
    };
    // A damaged main part refuses the package; a damaged theme costs only its fonts and colours.
    const TCase cases[] = {{"word/document.xml", false}, {"word/theme/theme1.xml", true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Part);
        std::string package =
            DocxOfBody("<w:p><w:r><w:t>" + std::string(4000, 'x') + "</w:t></w:r></w:p>",
                       {{"word/theme/theme1.xml",
                         "<?xml version=\"1.0\"?><a:theme " + DocxNamespaces() +
                             "><a:themeElements><a:fontScheme><a:minorFont><a:latin typeface=\"Carlito\"/>"
                             "</a:minorFont></a:fontScheme></a:themeElements></a:theme>"}});
        // The entry's CRC is wrong in the directory.
        const size_t directory = size_t(uint8_t(package[package.size() - 6])) |
                                 size_t(uint8_t(package[package.size() - 5])) << 8 |
                                 size_t(uint8_t(package[package.size() - 4])) << 16;
        // A ZIP file without a comment ends with a record of 22 bytes, and the directory's offset
        // starts at byte 16 of it, which is 6 bytes before the end of the package. Three of its
        // four bytes are read, enough for a package below 16 MiB.
        size_t record = directory;
        for (;;) {
            // In a directory record the checksum starts at byte 16, the length of the name is at
            // bytes 28 and 29, and the name follows the 46 fixed bytes. The walk ends at the
            // wanted name, so the part must be in the package.
            const size_t nameLength =
                size_t(uint8_t(package[record + 28])) | size_t(uint8_t(package[record + 29])) << 8;
            if (package.compare(record + 46, nameLength, c.Part) == 0)
                break;
            // Going on by the fixed bytes and the name reaches the next record as long as the
            // entries have no extra field and no comment in the directory.
            record += 46 + nameLength;
        }
        package[record + 16] = char(package[record + 16] ^ 0xFF);
        // One byte of the checksum has just been inverted while the part's data are untouched, so
        // only a reader that compares the checksum can notice.
        Boxes.Texts.clear();
        TDoc* doc = LoadDocx(package, true);
        EXPECT_EQ(doc != nullptr, c.Opens);
        if (doc) {
            // The text has to be whole: a theme that is refused must not cost anything of the
            // body.
            EXPECT_EQ(files::StoryText(*doc, TStory::Main), std::u16string(4000, u'x'));
            continue;
        }
        ASSERT_EQ(Boxes.Texts.size(), 1u);
        EXPECT_EQ(Boxes.Texts[0].rfind("Une erreur s'est produite lors de l'ouverture du document", 0), 0u);
    }
}

TEST_F(DocxReaderTest, DamagedPackagesAreRefusedWithTheirReasonOrOpenWithWhatReads)
{
    // Found by their first bytes as the user opens them: the content types and the main part
    // make the document; another part that does not read costs what it holds, told once.
    const std::string text = "<w:p><w:r><w:t>lisible</w:t></w:r></w:p>";
    const std::string styles = "<?xml version=\"1.0\"?><w:styles " + DocxNamespaces() + "/>";
    // This package has a picture and the relationship that leads to it, so either of the two parts
    // can be damaged without touching the text.
    const std::string picture =
        DocxOfBody(text + "<w:p>" + Drawing("<a:blip r:embed=\"rPng\"/>") + "</w:p>",
                   {{"word/media/a.png", PngBytes(10, 10)}, {"word/_rels/document.xml.rels", PicturesRels}});
    const std::string whole = DocxOfBody(text, {{"word/styles.xml", styles}});
    // An OpenDocument spreadsheet in outline. Its first entry is the uncompressed mimetype, by
    // which such packages can be known from their first bytes, whatever the file is called.
    TMemoryZipSink sheetSink;
    {
        TZipFile zip(sheetSink);
        zip.AddEntry("mimetype", "application/vnd.oasis.opendocument.spreadsheet", TZipMethod::Stored,
                     TZipTime{});
        zip.AddEntry("content.xml", "<office:document-content/>", TZipMethod::Deflated, TZipTime{});
        zip.Close();
    }
    // A plain archive that holds no document of any kind, to be told apart from a damaged one.
    TMemoryZipSink archiveSink;
    {
        TZipFile zip(archiveSink);
        zip.AddEntry("lisez-moi.txt", "bonjour", TZipMethod::Deflated, TZipTime{});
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
    // A ZIP directory stands at the end of the file, so cutting the package in half removes it.
    // The main part and the content types are needed for any document, and damage to them is a
    // refusal that names the part. Styles, a picture or the relationships can be done without: the
    // document opens, with a single notice that does not say which part was lost.
    const TCase cases[] = {
        {"cut.docx", whole.substr(0, whole.size() / 2), false,
         refused + "le fichier est coupé ou endommagé : le répertoire de son archive ne peut pas être lu."},
        {"main.docx", WithWrongChecksum(whole, "word/document.xml"), false,
         refused + "la partie \"word/document.xml\" du document est endommagée."},
        {"types.docx", WithWrongChecksum(whole, "[Content_Types].xml"), false,
         refused + "la partie \"[Content_Types].xml\" du document est endommagée."},
        {"styles.docx", WithWrongChecksum(whole, "word/styles.xml"), true, opened},
        {"picture.docx", WithWrongChecksum(picture, "word/media/a.png"), true, opened},
        {"relationships.docx", WithWrongChecksum(picture, "word/_rels/document.xml.rels"), true, opened},
        {"sheet.docx", sheetSink.Bytes, false,
         refused + "le fichier est un document OpenDocument qui n'est pas un texte."},
        {"archive.docx", archiveSink.Bytes, false, refused + "l'archive ne contient pas de document Word."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Boxes.Texts.clear();
        TDocOpeningOptions options;
        // The file is written under the case's name and opened through the general loader, so the
        // recognition of the format is tested too, and the messages quote that name.
        options.FileName = WriteFile(c.Name, c.Bytes);
        bool loaded = false;
        TDoc* doc = Load(options, &loaded);
        // The format is filled in by the load, also for the files it refuses.
        EXPECT_EQ(options.Format, DocFormat::Docx);
        EXPECT_EQ(loaded, c.Opens);
        if (loaded) {
            EXPECT_EQ(files::ParagraphText(*doc, 0), u"lisible");
            // What was read is not saved over the damaged file without a new name.
            EXPECT_TRUE(doc->GetStateFlag(TStateFlag::OpenedWithLosses));
        }
        std::string message = c.Message;
        // The expected message is a copy, because the case is constant; its "%s" gives way to the
        // file's name.
        message.replace(message.find("%s"), 2, c.Name);
        // Comparing the whole list proves that the user is told once.
        EXPECT_EQ(Boxes.Texts, std::vector<std::string>{message});
    }
}

TEST_F(DocxReaderTest, DeepNestingKeepsItsTextAndTellsOnce)
{
    struct TCase {
        const char* Name;
        std::string Open;
        std::string Close;
        int Depth;
    };
    // Nesting this deep would exhaust the stack of a reader that calls itself again for each level
    // without a bound. The case of 130 levels tests the other end, where the bound has only just
    // been crossed.
    const TCase cases[] = {
        {"content controls", "<w:sdt><w:sdtContent>", "</w:sdtContent></w:sdt>", 100000},
        {"tables in cells", "<w:tbl><w:tr><w:tc>", "</w:tc></w:tr></w:tbl>", 30000},
        {"just past the bound", "<w:sdt><w:sdtContent>", "</w:sdtContent></w:sdt>", 130},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string body;
        // For the content controls this is 100000 x (21 + 23) characters, 4.4 million, and 200
        // more for the paragraphs; reserving them at once avoids repeated copying as the text
        // grows.
        body.reserve(size_t(c.Depth) * (c.Open.size() + c.Close.size()) + 200);
        for (int i = 0; i < c.Depth; ++i)
            body += c.Open;
        // Two paragraphs at the bottom, so that a reader which saves the first and drops the rest
        // is found out.
        body += "<w:p><w:r><w:t>fond</w:t></w:r></w:p><w:p><w:r><w:t>du puits</w:t></w:r></w:p>";
        for (int i = 0; i < c.Depth; ++i)
            body += c.Close;
        // This paragraph stands after the closing tags, outside the nest. It is found only if the
        // reader has kept count of the levels it passed over.
        body += "<w:p><w:r><w:t>apr\xC3\xA8s</w:t></w:r></w:p>";
        Boxes.Texts.clear();
        TDoc* doc = LoadDocx(DocxOfBody(body));
        ASSERT_TRUE(doc);
        const std::u16string text = files::StoryText(*doc, TStory::Main);
        // The message on failure is cut to 200 characters, enough to see how the text begins.
        EXPECT_NE(text.find(u"fond"), std::u16string::npos) << host::Utf16ToUtf8(text.substr(0, 200));
        EXPECT_NE(text.find(u"du puits"), std::u16string::npos);
        EXPECT_NE(text.find(u"apr\u00E8s"), std::u16string::npos);
        // One notice for the document, however many levels lie past the bound.
        ASSERT_EQ(Boxes.Texts.size(), 1u);
        EXPECT_NE(Boxes.Texts[0].find("imbriqués"), std::string::npos) << Boxes.Texts[0];
    }
}

TEST_F(DocxReaderTest, NotesHeadersAndBookmarks)
{
    // Both relationships lead to the same header part, but the second is marked as external. The
    // difference between the header and the footer below thus comes from that mark alone.
    const std::string rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"h\" Type=\"x\" Target=\"header1.xml\"/>"
        "<Relationship Id=\"e\" Type=\"x\" Target=\"/word/header1.xml\" TargetMode=\"External\"/>"
        "</Relationships>";
    const std::string header =
        "<w:hdr " + DocxNamespaces() + "><w:p><w:r><w:t>en-tête</w:t></w:r></w:p></w:hdr>";
    const std::string footnotes =
        "<w:footnotes " + DocxNamespaces() +
        "><w:footnote "
        "w:id=\"2\"><w:p><w:r><w:footnoteRef/><w:t>note</w:t></w:r></w:p></w:footnote></w:footnotes>";
    // The two bookmarks have different ids but the same name. The first encloses the text and the
    // note's reference, the second encloses nothing.
    TDoc* doc = LoadDocx(DocxOfBody(
        "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"m\"/><w:r><w:t>a</w:t><w:footnoteReference "
        "w:id=\"2\"/></w:r>"
        "<w:bookmarkEnd w:id=\"1\"/><w:bookmarkStart w:id=\"3\" w:name=\"m\"/><w:bookmarkEnd "
        "w:id=\"3\"/></w:p>"
        "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"h\"/><w:footerReference w:type=\"default\" "
        "r:id=\"e\"/></w:sectPr>",
        {{"word/_rels/document.xml.rels", rels},
         {"word/header1.xml", header},
         {"word/footnotes.xml", footnotes}}));
    ASSERT_TRUE(doc);
    EXPECT_EQ(files::StoryText(*doc, TStory::HeadersFooters), u"en-tête");
    // The note begins with character 16, the same code that marks its reference in the main text.
    EXPECT_EQ(files::StoryText(*doc, TStory::Footnotes), std::u16string(u"\x10") + u"note");
    // The second bookmark of the same name is left out.
    EXPECT_EQ(Elements(*doc, 0), "{28:x}a{28:x}{23:16}{29:x}{29:x}{23:2}");
    // In the elements just checked, the outer pair of marks is the bookmark and the inner one
    // encloses the note's reference; a second bookmark would have added another pair.
    const TSection& section = *doc->Sections().At(0);
    EXPECT_TRUE(section.HeadersFooters[HeaderFooterSlot::RightHeader]);
    // The footer's relationship is external, so its slot stays empty although a part of that name
    // is in the package.
    EXPECT_FALSE(section.HeadersFooters[HeaderFooterSlot::RightFooter]);
}

TEST_F(DocxReaderTest, TrackedChangesAreAcceptedAndTheUserIsTold)
{
    // Deleted and moved-away text is left out, inserted and moved-here text and the new formats are
    // kept; the user is told once, and the document is marked so that Save does not write the
    // accepted text over the file that holds the changes.
    struct TCase {
        const char* Name;
        std::string Body;
        std::u16string Text;
        // Whether the file holds tracked changes, and so whether the notice and the mark are
        // expected.
        bool Changed = true;
    };
    // The attributes that the changes have in common, kept apart so that the cases show just the
    // elements.
    const std::string by = " w:id=\"1\" w:author=\"A\"";
    // For the move, the text at its old place goes and the text at its new place stays, which
    // leaves "reste" and "arrive" side by side. In the last case the change lies on the paragraph
    // mark: it is kept, so there are two paragraphs, which the story's text separates with a bar.
    // The changed format has no effect on the text, but it counts as a change like the others.
    const TCase cases[] = {
        {"no change", "<w:p><w:r><w:t>garde</w:t></w:r></w:p>", u"garde", false},
        {"a deletion",
         "<w:p><w:r><w:t>garde</w:t></w:r><w:del" + by +
             "><w:r><w:delText> efface</w:delText></w:r></w:del></w:p>",
         u"garde"},
        {"an insertion",
         "<w:p><w:r><w:t>garde</w:t></w:r><w:ins" + by +
             "><w:r><w:t xml:space=\"preserve\"> ajout</w:t></w:r></w:ins></w:p>",
         u"garde ajout"},
        {"a move",
         "<w:p><w:moveFrom" + by +
             "><w:r><w:t>parti</w:t></w:r></w:moveFrom><w:r><w:t>reste</w:t></w:r><w:moveTo" + by +
             "><w:r><w:t>arrive</w:t></w:r></w:moveTo></w:p>",
         u"restearrive"},
        {"a changed format",
         "<w:p><w:r><w:rPr><w:b/><w:rPrChange" + by +
             "><w:rPr/></w:rPrChange></w:rPr><w:t>gras</w:t></w:r></w:p>",
         u"gras"},
        {"an inserted paragraph mark",
         "<w:p><w:pPr><w:rPr><w:ins" + by +
             "/></w:rPr></w:pPr><w:r><w:t>un</w:t></w:r></w:p><w:p><w:r><w:t>deux</w:t></w:r></w:p>",
         u"un|deux"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Boxes.Texts.clear();
        TDocOpeningOptions options;
        // Written to disk and opened by name, like a file the user opens.
        options.FileName = WriteFile(std::string(c.Name) + ".docx", DocxOfBody(c.Body));
        bool loaded = false;
        TDoc* doc = Load(options, &loaded);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(files::StoryText(*doc, TStory::Main), c.Text);
        // The mark must be absent from the file without changes, or saving it would ask for a new
        // name for no reason.
        EXPECT_EQ(doc->GetStateFlag(TStateFlag::OpenedWithLosses), c.Changed);
        if (c.Changed) {
            EXPECT_EQ(Boxes.Texts,
                      std::vector<std::string>{"Les modifications suivies de ce document ont été "
                                               "acceptées à l'ouverture."});
        } else {
            EXPECT_TRUE(Boxes.Texts.empty());
        }
    }
}
