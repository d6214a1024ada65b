/*
 * Feeds the RTF reader short documents, each built around one kind of group, and checks what the
 * document holds afterwards. Covered are the font, colour, style and list tables, fields, document
 * properties, bookmarks, notes, headers and links. The tests load through LoadRtf and read back
 * through the model, with FontNameAt and FormatAt looking at single characters and StoryText at
 * whole stories. Much of the input is broken or unusual on purpose: nameless fonts, styles based
 * on each other, lists that do not exist.
 */
#include "tests/files/FilesTestSupport.h"

#include "layout/FontManager.h"

#include "model/ContentStream.h"
#include "model/IsoDates.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TStyle.h"

using namespace files;
using namespace model;

namespace {
class RtfDestinationsTest : public TFilesTest {};

/// The fields of a document of one code.
std::vector<const TField*> FieldsOfCode(const TDoc& doc, uint8_t code)
{
    std::vector<const TField*> out;
    for (const auto& field : doc.Fields().All())
        if (field->Kind == ObjectKind::Field && field->Code == code)
            out.push_back(field.get());
    // The pointers belong to the document and hold only as long as it keeps those fields; no match
    // gives an empty vector.
    return out;
}

// Gives the first object of the kind in the order of the document's fields, or null when there is
// none.
const TField* ObjectOfKind(const TDoc& doc, ObjectKind kind)
{
    for (const auto& field : doc.Fields().All())
        if (field->Kind == kind)
            return field.get();
    return nullptr;
}
} // namespace

TEST_F(RtfDestinationsTest, FontTableDropsNamelessEntriesAndFallsBackToTheFirst)
{
    // Entry \f1 has no name and is dropped, so the "x" set in it takes the first font of the
    // table, as the "y" does.
    TDoc* doc = LoadRtf("{\\rtf1{\\fonttbl{\\f0\\fnil Arial;}{\\f1 ;}}\\f1 x\\f0 y}");
    ASSERT_TRUE(doc);
    EXPECT_EQ(FontNameAt(*doc, 0, 0), u"Arial");
    EXPECT_EQ(FontNameAt(*doc, 0, 1), u"Arial");
}

TEST_F(RtfDestinationsTest, FontNamesInTheirCharacterSetAndBareEntries)
{
    // The entries stand without braces of their own, so only the semicolon separates them. The
    // byte E8 has to be decoded with the character set of its own entry: in code page 1250 it is
    // "č", in 1252 it would be "è".
    TDoc* doc =
        LoadRtf("{\\rtf1{\\fonttbl\\f0\\fswiss Liberation Sans;\\f1\\fcharset238 Cz\\'e8ch;}\\f1 x\\f0 y}");
    ASSERT_TRUE(doc);
    EXPECT_EQ(FontNameAt(*doc, 0, 0), u"Cz\u010Dch"); // 0xE8 of code page 1250
    EXPECT_EQ(FontNameAt(*doc, 0, 1), u"Liberation Sans");
}

TEST_F(RtfDestinationsTest, FontTableFamilyAndPitchDescribeAbsentFaces)
{
    namespace pf = host::pitchfamily;
    // The letter at position i is set in font i, which the loop relies on. In \f2 the pitch comes
    // before the family, so the order of the two words must not matter, and the \panose group must
    // not leak into the name.
    TDoc* doc = LoadRtf(
        "{\\rtf1{\\fonttbl{\\f0\\fmodern\\fcharset0\\fprq1{\\*\\panose 020b0609020204030204}Consolas;}"
        "{\\f1\\froman\\fprq2 Police Romaine;}{\\f2\\fprq2\\fswiss Police Suisse;}"
        "{\\f3\\fscript Police Script;}{\\f4\\fdecor Police Ornementale;}{\\f5\\fnil Police Nue;}}"
        "\\f0 x\\f1 x\\f2 x\\f3 x\\f4 x\\f5 x}");
    ASSERT_TRUE(doc);
    // \fprq1 gives a fixed pitch and \fprq2 a variable one; without the word no pitch bits are
    // set. \fnil adds no family, so the last entry is 0.
    const std::pair<const char16_t*, uint8_t> expected[] = {
        {u"Consolas", pf::Modern | pf::FixedPitch},        {u"Police Romaine", pf::Roman | pf::VariablePitch},
        {u"Police Suisse", pf::Swiss | pf::VariablePitch}, {u"Police Script", pf::Script},
        {u"Police Ornementale", pf::Decorative},           {u"Police Nue", 0},
    };
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(FontNameAt(*doc, 0, i), expected[i].first);
        const layout::TRegFont* font = Fonts->FindFont(expected[i].first, 0);
        // Family and pitch from the file describe a face that is not installed, so the test holds
        // only while these names are absent from the font manager.
        EXPECT_FALSE(font->Installed);
        EXPECT_EQ(font->Face.PitchAndFamily, expected[i].second) << i;
    }
}

TEST_F(RtfDestinationsTest, ColourTableStartsWithAutomatic)
{
    TDoc* doc =
        LoadRtf("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue300;}\\cf0 a\\cf1 b\\cf2 c}");
    ASSERT_TRUE(doc);
    // The empty entry before the first semicolon is index 0, the automatic colour, so \cf1 is the
    // first colour with values.
    EXPECT_EQ(FormatAt(*doc, 0, 0)[CharAttr::Color], AutoColor);
    // Red sits in the low byte and blue in the third one.
    EXPECT_EQ(FormatAt(*doc, 0, 1)[CharAttr::Color], 0x0000FF);
    // A component above 255 keeps its low eight bits: 300 % 256 = 44, or 0x2C, which gives
    // 0x2C0000 in the blue byte.
    EXPECT_EQ(FormatAt(*doc, 0, 2)[CharAttr::Color], 300 % 256 << 16);
}

TEST_F(RtfDestinationsTest, StyleSheetNormalAndOverrides)
{
    TDoc* doc = LoadRtf("{\\rtf1{\\stylesheet{\\s0\\fs30 Normal;}"
                        "{\\s1\\i\\sbasedon0{\\*\\stloverrides \\b} Mine;}}\\pard\\s1 x\\par}");
    ASSERT_TRUE(doc);
    const TStyleList& styles = doc->Styles();
    ASSERT_EQ(styles.Count(), 2);
    EXPECT_EQ(styles.At(0).Name, u"Normal");
    EXPECT_EQ(styles.At(0).CharFormat[CharAttr::Size], 30);
    const TStyle& mine = styles.At(1);
    EXPECT_EQ(mine.Name, u"Mine");
    // When a style has a \stloverrides group, that group alone says what the style sets itself.
    // The \b inside it counts, while the \i outside stays Unset and is left to the base style.
    EXPECT_EQ(mine.CharFormat[CharAttr::Bold], 1);
    EXPECT_EQ(mine.CharFormat[CharAttr::Italic], Unset);
    EXPECT_EQ(mine.BasedOn, 0);
    EXPECT_EQ(doc->Paragraph(0)->Format().Style, 1);
}

TEST_F(RtfDestinationsTest, StyleChainsAreCutAndTogglesResolved)
{
    TDoc* doc = LoadRtf("{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon2 A;}{\\s2\\sbasedon1 B;}"
                        "{\\s3\\b Base;}{\\s4\\sbasedon3{\\*\\stloverrides\\b129} Toggled;}}x\\par}");
    ASSERT_TRUE(doc);
    const TStyleList& styles = doc->Styles();
    // Looked up by name, so the test does not depend on the place a style gets in the list. The
    // checks against 0 below keep a failed search from being used as an index.
    const int32_t a = styles.IndexOfName(u"A");
    const int32_t b = styles.IndexOfName(u"B");
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    // One link of the cycle is cut, no style is lost.
    EXPECT_TRUE((styles.At(a).BasedOn == b) != (styles.At(b).BasedOn == a));
    EXPECT_EQ(styles.Count(), 5);
    const int32_t toggled = styles.IndexOfName(u"Toggled");
    ASSERT_GE(toggled, 0);
    // The base style is bold and the override toggles it, so the resolved value is a plain 0 and
    // not the 129 of the source.
    EXPECT_EQ(styles.At(toggled).CharFormat[CharAttr::Bold], 0);
}

TEST_F(RtfDestinationsTest, Fields)
{
    struct TCase {
        const char* Name;
        std::string Rtf;
        std::u16string Text;
        int Fields;
    };
    // The count tells whether the field itself survives, the text whether its result does. An
    // unknown field loses its code but keeps the result "r"; a hyperlink without text goes
    // altogether, while an empty PAGE stays. The entry text of \xe belongs to the field and must
    // not show in the paragraph.
    const TCase cases[] = {
        {"symbol", "{\\field{\\*\\fldinst SYMBOL 169 \\\\f \"Symbol\"}{\\fldrslt }}", u"\u00A9", 1},
        {"empty hyperlink is dropped", "{\\field{\\*\\fldinst HYPERLINK \"http://a.fr\"}{\\fldrslt }}", u"",
         0},
        {"hyperlink with its text", "{\\field{\\*\\fldinst HYPERLINK \"http://a.fr\"}{\\fldrslt lien}}",
         u"lien", 1},
        {"empty field stays empty", "{\\field{\\*\\fldinst PAGE}{\\fldrslt }}", u"", 1},
        {"private field is dropped", "{\\field{\\*\\fldinst PRIVATE x}{\\fldrslt }}", u"", 0},
        {"unknown field keeps its result", "{\\field{\\*\\fldinst NOSUCHFIELD}{\\fldrslt r}}", u"r", 0},
        {"index entry", "{\\xe {\\v entr\\'e9e}}", u"", 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc* doc = LoadRtf("{\\rtf1 " + c.Rtf + "\\par}");
        ASSERT_TRUE(doc);
        EXPECT_EQ(ParagraphText(*doc, 0), c.Text);
        int fields = 0;
        for (const auto& field : doc->Fields().All())
            fields += field->Kind == ObjectKind::Field;
        EXPECT_EQ(fields, c.Fields);
    }
    TDoc* symbol = LoadRtf("{\\rtf1 {\\field{\\*\\fldinst SYMBOL 169 \\\\f \"Symbol\"}{\\fldrslt }}\\par}");
    ASSERT_TRUE(symbol);
    EXPECT_EQ(FontNameAt(*symbol, 0, 0), u"Symbol");
    TDoc* index = LoadRtf("{\\rtf1 {\\xe {\\v entr\\'e9e}{\\*\\txe voir}\\bxe}\\par}");
    ASSERT_TRUE(index);
    const auto entries = FieldsOfCode(*index, FieldCode::IndexEntry);
    ASSERT_EQ(entries.size(), 1u);
    // The RTF words become the switches of an XE field: \txe gives \t with its text in quotes, and
    // \bxe gives \b.
    EXPECT_EQ(entries[0]->Text, u"XE \"entr\u00E9e\" \\t \"voir\" \\b");
}

TEST_F(RtfDestinationsTest, DatesAndProperties)
{
    TDoc* doc = LoadRtf("{\\rtf1{\\info{\\title Le titre}{\\author Camille}{\\creatim\\yr0}"
                        "{\\revtim\\yr2024\\mo3\\dy5\\hr14\\min7}}x\\par}");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->Properties.Title, u"Le titre");
    EXPECT_EQ(doc->Properties.Author, u"Camille");
    // A creation date with year 0 is no date, so the current time stands in for it. Times are
    // counted in days, which makes the tolerance of 1.0 / 24 one hour.
    EXPECT_NEAR(doc->Properties.Created, NowAsDays(), 1.0 / 24);
    EXPECT_DOUBLE_EQ(doc->Properties.LastSaved, EncodeDateDays(2024, 3, 5) + EncodeTimeDays(14, 7, 0, 0));
    // The title and author must not run into the body, whose only text is "x".
    EXPECT_EQ(StoryText(*doc, TStory::Main), u"x");
}

TEST_F(RtfDestinationsTest, Bookmarks)
{
    TDoc* doc = LoadRtf("{\\rtf1 {\\*\\bkmkstart B}a{\\*\\bkmkstart B}b\\par{\\*\\bkmkend B}c\\par}");
    ASSERT_TRUE(doc);
    int bookmarks = 0;
    for (const auto& field : doc->Fields().All())
        bookmarks += field->Kind == ObjectKind::Bookmark;
    // The name B is started twice but may exist only once in a document, so a single bookmark
    // remains.
    EXPECT_EQ(bookmarks, 1);
    const TField* bookmark = ObjectOfKind(*doc, ObjectKind::Bookmark);
    ASSERT_TRUE(bookmark);
    // The end at the start of an empty paragraph closes in the paragraph before.
    EXPECT_EQ(bookmark->End.Paragraph, 0);
    EXPECT_EQ(doc->Fields().BookmarkNames(), std::vector<std::u16string>{u"B"});
}

TEST_F(RtfDestinationsTest, NotesHeadersAndFooters)
{
    TDoc* doc = LoadRtf("{\\rtf1{\\header en-t\\'eate\\par}{\\footer pied}"
                        "texte{\\super\\chftn}{\\footnote \\pard{\\super\\chftn} note{\\header non}}. "
                        "fin\\chftn{\\footnote\\ftnalt \\pard fin de document}\\par}");
    ASSERT_TRUE(doc);
    // StoryText puts "|" between paragraphs, here between header and footer. The "non" of the
    // header inside the footnote appears in no story.
    EXPECT_EQ(StoryText(*doc, TStory::HeadersFooters), u"en-t\u00EAte|pied");
    // The character U+0010 stands for a note mark in the text. The endnote has no \chftn in its
    // own text, so its story starts without one.
    EXPECT_EQ(StoryText(*doc, TStory::Footnotes), u"\u0010 note");
    EXPECT_EQ(StoryText(*doc, TStory::Endnotes), u"fin de document");
    EXPECT_EQ(StoryText(*doc, TStory::Main), u"texte\u0010. fin\u0010");
    const TSection& section = *doc->Sections().At(0);
    EXPECT_TRUE(section.HeadersFooters[HeaderFooterSlot::RightHeader]);
    EXPECT_TRUE(section.HeadersFooters[HeaderFooterSlot::RightFooter]);
    const TField* mark = ObjectOfKind(*doc, ObjectKind::NoteReference);
    ASSERT_TRUE(mark);
    EXPECT_TRUE(mark->Flags & FieldFlag::AutoNumbered);
    // A reference in the text and its note are tied through Partner, which is asserted before its
    // kind is read.
    ASSERT_TRUE(mark->Partner);
    EXPECT_EQ(mark->Partner->Kind, ObjectKind::Note);
}

TEST_F(RtfDestinationsTest, ListTableAndOverrides)
{
    // In \leveltext the first byte, 02, is the length; the two characters after it are the place
    // of the number and the full stop. The closing semicolon is not part of the text.
    TDoc* doc = LoadRtf("{\\rtf1{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat3"
                        "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid7}}"
                        "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}"
                        "{\\listoverride\\listid99\\ls2}}"
                        "\\pard\\ls1 un\\par\\pard\\ls2 deux\\par}");
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->Lists().size(), 1u);
    const TAutoList& list = *doc->Lists()[0];
    EXPECT_EQ(list.Levels[0].StartValue, 3);
    EXPECT_EQ(list.Levels[0].LevelText, std::u16string(u"\u0000.", 2));
    EXPECT_EQ(list.Levels[0].LevelParFormat.LeftIndent, 720);
    EXPECT_EQ(ListOf(doc->Paragraph(0)->Format()), list.Handle());
    // The override \ls2 names list 99, which the list table lacks, so its paragraph stays without
    // a list and no empty one is made for it.
    EXPECT_EQ(ListOf(doc->Paragraph(1)->Format()), TListHandle::None);
}

TEST_F(RtfDestinationsTest, LinksInATableOfContentsTakeTheirLookFromTheStyle)
{
    // Both links carry the same style, underline and colour, one inside the table of contents and
    // one after it. The \par inside the field result puts them in paragraphs 0 and 1.
    TDoc* doc = LoadRtf("{\\rtf1{\\colortbl;\\red0\\green0\\blue255;}{\\stylesheet{\\s0 Normal;}"
                        "{\\*\\cs20\\ul\\cf1 Hyperlink;}}"
                        "{\\field{\\*\\fldinst TOC \\\\o}{\\fldrslt {\\cs20\\ul\\cf1 titre}\\par}}"
                        "{\\cs20\\ul\\cf1 lien}\\par}");
    ASSERT_TRUE(doc);
    const int32_t hyperlink = doc->Styles().IndexOfName(u"Hyperlink");
    ASSERT_GE(hyperlink, 0);
    const TCharFormat inToc = FormatAt(*doc, 0, 0);
    EXPECT_EQ(inToc[CharAttr::CharStyle], hyperlink);
    // Inside the table of contents the link keeps its character style but loses the direct
    // underline and colour written next to it; outside, both stay.
    EXPECT_EQ(inToc[CharAttr::Underline], 0);
    EXPECT_EQ(inToc[CharAttr::Color], AutoColor);
    const TCharFormat outside = FormatAt(*doc, 1, 0);
    EXPECT_EQ(outside[CharAttr::Underline], 1);
    // Blue 255 fills the third byte, hence 0xFF0000.
    EXPECT_EQ(outside[CharAttr::Color], 0xFF0000);
}
