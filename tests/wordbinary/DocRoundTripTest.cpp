// Documents saved as DOC and read back: the same content and formats, and the same
// bytes when saved again.

#include "tests/files/DocComparer.h"
#include "tests/wordbinary/WordBinaryTestSupport.h"

#include "editing/sections/Sections.h"
#include "host/base/Utf.h"
#include "model/ContentStream.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"

#include <algorithm>
#include <filesystem>

using namespace wordbinary;
using namespace model;

namespace {

class DocRoundTripTest : public TWordBinaryTest {
protected:
    /// Saves, reads back and compares; the second save must give the same bytes.
    void RoundTrip(TDoc& doc, const std::string& name)
    {
        const std::vector<uint8_t> first = SaveDoc(doc);
        ASSERT_FALSE(first.empty()) << name;
        TDoc* again = LoadDoc(first);
        ASSERT_NE(again, nullptr) << name;
        // Compared in canonical form: a save puts the document's codes in that order.
        for (TDoc* d : {&doc, again})
            for (int32_t p = 0; p < d->ParagraphCount(); ++p)
                d->Paragraph(p)->NormaliseContent();
        const std::vector<std::string> differences = files::CompareDocuments(doc, *again);
        for (size_t i = 0; i < std::min<size_t>(differences.size(), 10); ++i)
            ADD_FAILURE() << name << ": " << differences[i];
        EXPECT_EQ(SaveDoc(*again), first) << name << ": a second save changed the bytes";
    }
};

} // namespace

TEST_F(DocRoundTripTest, EveryCorpusDocComesBack)
{
    const std::string folder = Corpus("tika/doc");
    REQUIRE_CORPUS(folder);
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".doc")
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        DocFormat format = DocFormat::None;
        TDoc* doc = LoadPath(folder + "/" + name, &format);
        if (!doc || format != DocFormat::Doc)
            continue;
        RoundTrip(*doc, name);
    }
}

namespace {

/// A document with all the writer knows: lists with an override and a picture bullet,
/// columns, headers and footers with a field, Greek text, an index entry, a symbol, a
/// note, a drop cap, a floating picture with a wrap polygon, a metafile, and a table of
/// 63 merged and shaded cells.
std::string RichRtf()
{
    const std::string bullet = HexBytes(SolidPng(6, 6, 0x40));
    const std::string picture = HexBytes(SolidPng(5, 4, 0x80));
    std::string rtf =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}{\\f1 Symbol;}{\\f2 Arial;}}"
        "{\\colortbl;\\red200\\green100\\blue50;\\red10\\green20\\blue230;\\red0\\green0\\blue0;}"
        "{\\stylesheet{\\s0 Normal;}{\\s1\\b\\fs32\\sbasedon0\\snext0 heading 1;}}"
        "{\\*\\listtable"
        "{\\list\\listtemplateid1\\listsimple{\\listlevel\\levelnfc23\\levelstartat1\\levelpicture0"
        "{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}\\fi-360\\li720}\\listid1}"
        "{\\list\\listtemplateid2{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}{"
        "\\levelnumbers\\'01;}"
        "\\fi-360\\li720}{\\listlevel\\levelnfc4\\levelstartat1{\\leveltext\\'02\\'01);}{\\levelnumbers\\'01;"
        "}"
        "\\fi-360\\li1440}\\listid2}}"
        "{\\*\\listpicture{\\pict\\pngblip\\picwgoal200\\pichgoal200 " +
        bullet +
        "}}"
        "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}"
        "{\\listoverride\\listid2\\listoverridecount1{\\lfolevel\\listoverridestartat\\levelstartat5}\\ls2}}"
        "\\sectd\\cols2\\colsx720\\linebetcol"
        "{\\header\\pard\\plain En-t\\'eate\\par}"
        "{\\footer\\pard\\plain Page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}"
        "\\pard\\s1\\b\\fs32 Titre\\par"
        "\\pard\\plain\\ls1\\fi-360\\li720 puce image\\par"
        "\\pard\\plain\\ls2\\fi-360\\li720 num\\'e9ro cinq\\par"
        "\\pard\\plain\\ls2\\ilvl1\\fi-360\\li1440 sous-niveau\\par"
        "\\pard\\plain Grec : \\u945?\\u946?\\u947?\\par"
        "\\pard Index{\\xe {\\v entr\\'e9e}} et symbole "
        "{\\field{\\*\\fldinst SYMBOL 169 \\\\f \"Symbol\"}{\\fldrslt }}\\par"
        "\\pard Note{\\super\\chftn{\\footnote\\pard\\plain{\\super\\chftn} texte de note}}.\\par"
        "\\pard\\li100\\dropcapli3\\dropcapt1\\dxfrtext144 {\\fs72 L}\\par\\pard\\li100 ettre ouverte.\\par"
        "\\pard a{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright1200\\shpbottom900\\shpwr2\\shpz1"
        "{\\sp{\\sn shapeType}{\\sv 75}}"
        "{\\sp{\\sn pWrapPolygonVertices}{\\sv 8;5;(0,0);(21600,0);(21600,21600);(0,21600);(10800,10800)}}"
        "{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picwgoal1200\\pichgoal900 " +
        picture + "}}}}}b\\par";
    // Two rows of 63 cells: merged across in pairs, merged down, shaded in two colours.
    for (int row = 0; row < 2; ++row) {
        rtf += "\\trowd\\trgaph50";
        for (int c = 1; c <= 63; ++c) {
            if (c <= 10)
                rtf += row == 0 ? "\\clvmgf" : "\\clvmrg";
            else if (c >= 20 && c <= 29)
                rtf += c % 2 == 0 ? "\\clmgf" : "\\clmrg";
            rtf += "\\clcbpat" + std::to_string(1 + c % 2) + "\\cellx" + std::to_string(150 * c);
        }
        rtf += "\\pard\\intbl";
        for (int c = 1; c <= 63; ++c)
            rtf += " " + std::to_string(c) + "\\cell";
        rtf += "\\row";
    }
    rtf += "\\pard fin\\par}";
    return rtf;
}

} // namespace

namespace {

/// Takes the codes of the notes' own marks out of the text: the DOC reader marks the number
/// at the start of a note's text as the editor does, the RTF reader does not.
void RemoveNoteMarks(TDoc& doc)
{
    for (int32_t p = 0; p < doc.ParagraphCount(); ++p) {
        TPar& paragraph = *doc.Paragraph(p);
        for (size_t at = 0; at + CodeBytes <= paragraph.Content().Size();) {
            const uint8_t* code = paragraph.Content().Data() + at;
            if (!IsCodeAt(code)) {
                at += CharBytes;
                continue;
            }
            const TField* field = IsObjectCode(CodeTypeAt(code))
                                      ? TField::FromHandle(TFieldHandle(uint32_t(CodeValueAt(code))))
                                      : nullptr;
            if (field && field->Kind == ObjectKind::NoteMark && paragraph.DeleteContent(at, CodeBytes).IsOk())
                continue;
            at += CodeBytes;
        }
    }
}

} // namespace

// Columns given to a selection come back with their section, which starts on the same page.
TEST_F(DocRoundTripTest, ColumnsGivenToASelectionComeBack)
{
    TDoc* doc = LoadRtf("{\\rtf1 un\\par deux\\par trois\\par}");
    ASSERT_NE(doc, nullptr);
    doc->Select().SetSelection(1, 0, 1, 5, 0);
    TSectionFormat columns;
    DefaultSectionFormat(columns);
    columns.ColumnCount = 2;
    columns.BreakKind = TBreakKind(Unset);
    ASSERT_TRUE(editing::ApplySectionFormat(*doc, TApplyTo::Selection, columns));
    TDoc* read = LoadDoc(SaveDoc(*doc));
    ASSERT_NE(read, nullptr);
    read->Sections().UpdateSectionRanges();
    ASSERT_EQ(read->Sections().Count(), 3);
    for (int32_t s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(read->Sections().At(s)->Format.ColumnCount, s == 1 ? 2 : 1);
        if (s < 2) {
            EXPECT_EQ(read->Sections().At(s)->Format.BreakKind, TBreakKind::Continuous);
        }
    }
}

TEST_F(DocRoundTripTest, ADocumentWithAllTheWriterKnowsComesBack)
{
    TDoc* doc = LoadRtf(RichRtf());
    ASSERT_NE(doc, nullptr);
    // What the document holds before it is saved, so that the round trip proves something.
    EXPECT_EQ(doc->Sections().At(0)->Format.ColumnCount, 2);
    EXPECT_EQ(ObjectsOf(*doc, ObjectKind::Note).size(), 1u);
    EXPECT_EQ(ObjectsOf(*doc, ObjectKind::Field, FieldCode::Symbol).size(), 1u);
    EXPECT_EQ(doc->Shapes().All().size(), 2u) << "the bullet and the floating picture";

    TDoc* read = LoadDoc(SaveDoc(*doc));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(ObjectsOf(*read, ObjectKind::NoteMark).size(), 1u);
    TDoc* withoutMarks = LoadDoc(SaveDoc(*doc));
    ASSERT_NE(withoutMarks, nullptr);
    RemoveNoteMarks(*withoutMarks);
    for (TDoc* d : {doc, withoutMarks})
        for (int32_t p = 0; p < d->ParagraphCount(); ++p)
            d->Paragraph(p)->NormaliseContent();
    const std::vector<std::string> differences = files::CompareDocuments(*doc, *withoutMarks);
    for (size_t i = 0; i < std::min<size_t>(differences.size(), 10); ++i)
        ADD_FAILURE() << differences[i];
    // Read from DOC, it saves and reads back the same, and saves again to the same bytes.
    RoundTrip(*read, "generated");
}

TEST_F(DocRoundTripTest, AParagraphStyleAfterTheCharacterStylesSavesAlikeTwice)
{
    // A document whose paragraph styles do not all come before its character styles, as a
    // package or a user's new style gives them: the file read back holds the same style
    // sheet, so the second save is the first.
    TDoc* doc = LoadRtf("{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s20 Citation;}{\\*\\cs15 \\additive\\b Fort;}}"
                        "\\pard\\s20 Cit\\'e9 {\\cs15\\b fort}\\par}");
    ASSERT_NE(doc, nullptr);
    TDoc* read = LoadDoc(SaveDoc(*doc));
    ASSERT_NE(read, nullptr);
    TStyleList& styles = read->Styles();
    int32_t citation = -1;
    for (int32_t i = 0; i < styles.Count(); ++i)
        if (styles.At(i).Name == u"Citation")
            citation = i;
    ASSERT_GE(citation, 0);
    TStyle& note = styles.Add(TStyle::CreateCopy(&styles, styles.At(citation)));
    note.Name = u"Remarque";
    note.BuiltInId = -1;
    ASSERT_EQ(styles.At(styles.Count() - 2).Kind, 1) << "the new style must follow a character style";
    const std::vector<uint8_t> first = SaveDoc(*read);
    TDoc* again = LoadDoc(first);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(SaveDoc(*again), first) << "a second save changed the bytes";
}

TEST_F(DocRoundTripTest, StylesKeepTheirKindsAndOrder)
{
    // Character styles and built-in styles out of their numbers' order: the second save writes
    // the same style sheet as the first.
    TDoc* doc =
        LoadRtf("{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s2 heading 2;}{\\s1 heading 1;}{\\s20 Citation;}"
                "{\\*\\cs10 \\additive Default Paragraph Font;}{\\*\\cs15 \\additive\\b Strong;}"
                "{\\*\\cs16 \\additive\\i Mon accent;}}"
                "\\pard\\s1 Titre\\par\\pard\\s2 Sous-titre\\par\\pard\\s20 Cit\\'e9\\par"
                "\\pard texte {\\cs15\\b fort} et {\\cs16\\i pench\\'e9}\\par}");
    ASSERT_NE(doc, nullptr);
    // Word's numbers of built-in styles are fixed, and a style read from RTF holds what Word's
    // built-in holds only once read from DOC: from the first DOC read on, saves are the same.
    TDoc* read = LoadDoc(SaveDoc(*doc));
    ASSERT_NE(read, nullptr);
    const std::vector<uint8_t> first = SaveDoc(*read);
    TDoc* again = LoadDoc(first);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(SaveDoc(*again), first) << "a second save changed the bytes";
    struct TCase {
        const char16_t* Name;
        int Kind;
    };
    for (const TCase& c : {TCase{u"Heading 1", 0}, TCase{u"Heading 2", 0}, TCase{u"Citation", 0},
                           TCase{u"Strong", 1}, TCase{u"Mon accent", 1}}) {
        int found = -1;
        for (int32_t i = 0; i < again->Styles().Count(); ++i)
            if (again->Styles().At(i).Name == c.Name)
                found = again->Styles().At(i).Kind;
        EXPECT_EQ(found, c.Kind) << host::Utf16ToUtf8(c.Name);
    }
}

TEST_F(DocRoundTripTest, StylesAndRunsReadBackAsTheyWereWritten)
{
    // What the reader makes of styles and runs differs from what other readers give the model:
    // a run's character style sets its attributes on the run, a character style takes its base's
    // attributes, a style with a list takes the level's indents, a root style takes the default
    // font. Written from such a document, the file reads back to the same bytes.
    struct TCase {
        const char* Name;
        const char* Rtf;
    };
    static constexpr TCase Cases[] = {
        {"runs whose character style gives an attribute, one run setting it again",
         "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\*\\cs15 \\additive\\i Accent;}}"
         "\\pard {\\cs15\\i un }{\\cs15 deux }{\\cs15\\i trois}\\par}"},
        {"a character style based on another",
         "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\*\\cs15 \\additive\\fs20 Petit;}"
         "{\\*\\cs16 \\additive\\b\\sbasedon15 Petit gras;}}"
         "\\pard {\\cs16\\b gras} et {\\cs15\\fs20 petit}\\par}"},
        {"a note reference style based on another character style",
         "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\*\\cs15 \\additive\\i Accent;}"
         "{\\*\\cs16 \\additive\\super\\sbasedon15 footnote reference;}}"
         "\\pard Note{\\cs16\\super\\chftn{\\footnote\\pard\\plain{\\cs16\\super\\chftn} texte}}.\\par}"},
        {"a character style followed by a paragraph style",
         "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\b heading 1;}{\\*\\cs15 \\additive\\i\\snext1 Accent;}}"
         "\\pard\\s1 Titre\\par\\pard {\\cs15\\i texte}\\par}"},
        {"a root style without a font", "{\\rtf1{\\stylesheet{\\s0\\fs22 Normal;}}\\pard Texte\\par}"},
        {"a heading style with a list whose level has indents",
         "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\ls1\\ilvl0\\b heading 1;}}"
         "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1"
         "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-432\\li432}\\listid1}}"
         "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}"
         "\\pard\\s1 Titre\\par\\pard texte\\par}"},
        {"a bullet from a symbol font's private area",
         "{\\rtf1{\\fonttbl{\\f0 Times New Roman;}{\\f1\\fcharset2 Symbol;}}{\\stylesheet{\\s0 Normal;}}"
         "{\\*\\listtable{\\list\\listtemplateid1\\listsimple{\\listlevel\\levelnfc23\\levelstartat1"
         "{\\leveltext\\'01\\u-3913 ?;}{\\levelnumbers;}\\f1\\fi-360\\li720}\\listid1}}"
         "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}"
         "\\pard\\ls1\\fi-360\\li720 puce\\par}"},
        {"a run in the default font, the style naming none",
         "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}{\\stylesheet{\\fs24\\snext0 "
         "Normal;}}"
         "\\pard\\plain \\fs24 {un}\\par}"},
        {"a note reference whose style gives the superscript",
         "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\*\\cs16 \\additive\\super footnote reference;}}"
         "\\pard Note{\\cs16\\super\\chftn{\\footnote\\pard\\plain{\\cs16\\super\\chftn} texte}}.\\par}"},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        TDoc* doc = LoadRtf(c.Rtf);
        ASSERT_NE(doc, nullptr);
        const std::vector<uint8_t> first = SaveDoc(*doc);
        TDoc* again = LoadDoc(first);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(SaveDoc(*again), first) << "a second save changed the bytes";
    }
}

TEST_F(DocRoundTripTest, EmptyHeadersAndFootersComeBack)
{
    // An empty header still takes its line: the first section's empty header and footer come
    // back beside the one with text, in their slots.
    TDoc* doc = LoadRtf("{\\rtf1{\\header\\pard\\plain\\par}{\\footer\\pard\\plain\\par}"
                        "{\\footerf\\pard\\plain Premi\\'e8re\\par}\\pard Texte\\par}");
    ASSERT_NE(doc, nullptr);
    TDoc* read = LoadDoc(SaveDoc(*doc));
    ASSERT_NE(read, nullptr);
    for (int slot :
         {HeaderFooterSlot::RightHeader, HeaderFooterSlot::RightFooter, HeaderFooterSlot::FirstFooter}) {
        SCOPED_TRACE(slot);
        EXPECT_NE(doc->Sections().At(0)->HeadersFooters[size_t(slot)], nullptr);
        EXPECT_NE(read->Sections().At(0)->HeadersFooters[size_t(slot)], nullptr);
    }
    EXPECT_EQ(read->StoryParagraphCount(TStory::HeadersFooters),
              doc->StoryParagraphCount(TStory::HeadersFooters));
}
