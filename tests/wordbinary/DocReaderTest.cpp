// The DOC reader on small files built for each case: what it takes from the
// properties, and what it does with damaged tables.

#include "tests/wordbinary/MiniDoc.h"
#include "tests/wordbinary/WordBinaryTestSupport.h"

#include "model/ContentStream.h"
#include "model/DocTypes.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TStyle.h"

#include "host/base/Utf.h"

#include <functional>

using namespace wordbinary;
using namespace model;

namespace {

class DocReaderTest : public TWordBinaryTest {
protected:
    TDoc* Read(const TMiniDoc& mini) { return LoadDoc(mini.Build()); }
};

TMiniDoc Plain(std::u16string text)
{
    TMiniDoc mini;
    mini.Text = std::move(text);
    return mini;
}

} // namespace

TEST_F(DocReaderTest, ReadsParagraphsOfEightBitAndSixteenBitText)
{
    for (bool unicode : {false, true}) {
        SCOPED_TRACE(unicode);
        TMiniDoc mini = Plain(unicode ? u"Καλημέρα\rMonde\r" : u"Bonjour\rMonde\r");
        mini.Unicode = unicode;
        TDoc* doc = Read(mini);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(files::StoryText(*doc, TStory::Main), unicode ? u"Καλημέρα|Monde" : u"Bonjour|Monde");
    }
}

TEST_F(DocReaderTest, ReadsCharacterRuns)
{
    TMiniDoc mini = Plain(u"un deux\r");
    mini.CharRuns = {{3, {}}, {7, Sprm(0x0835, {1}) + Sprm16(0x4A43, 28)}};
    TDoc* doc = Read(mini);
    ASSERT_NE(doc, nullptr);
    EXPECT_NE(files::FormatAt(*doc, 0, 1)[CharAttr::Bold], 1);
    EXPECT_EQ(files::FormatAt(*doc, 0, 5)[CharAttr::Bold], 1);
    EXPECT_EQ(files::FormatAt(*doc, 0, 5)[CharAttr::Size], 28);
}

TEST_F(DocReaderTest, EightBitTextIsWesternWhateverTheFont)
{
    // A Cyrillic font does not turn the byte 0xE9 into a Cyrillic letter.
    TMiniDoc mini = Plain(u"caf\u00E9\r");
    mini.Fonts = {{u"Times New Roman", 0}, {u"Arial Cyr", 204}};
    mini.CharRuns = {{5, Sprm16(0x4A4F, 1)}};
    TDoc* doc = Read(mini);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(files::ParagraphText(*doc, 0), u"caf\u00E9");
}

TEST_F(DocReaderTest, FontSizesBeyondTheLargestAreIgnored)
{
    struct TCase {
        uint16_t HalfPoints;
        int32_t Read;
    };
    const TCase cases[] = {{2000, 2000}, {2001, 24}, {1, 24}, {2, 2}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.HalfPoints);
        TMiniDoc mini = Plain(u"ab\r");
        mini.Styles = {{0, 1, 0xFFF, u"Normal", {}, Sprm16(0x4A43, 24)}};
        mini.CharRuns = {{3, Sprm16(0x4A43, c.HalfPoints)}};
        TDoc* doc = Read(mini);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(files::FormatAt(*doc, 0, 1)[CharAttr::Size], c.Read);
    }
}

TEST_F(DocReaderTest, AlignmentsBeyondJustifiedAreLeft)
{
    struct TCase {
        uint8_t Jc;
        int Alignment;
    };
    const TCase cases[] = {{0, ParAlign::Left},    {1, ParAlign::Center}, {2, ParAlign::Right},
                           {3, ParAlign::Justify}, {4, ParAlign::Left},   {9, ParAlign::Left}};
    for (uint16_t sprm : {uint16_t(0x2403), uint16_t(0x2461)})
        for (const TCase& c : cases) {
            SCOPED_TRACE(testing::Message() << sprm << " " << int(c.Jc));
            TMiniDoc mini = Plain(u"ab\r");
            mini.ParRuns = {{3, Sprm(sprm, {c.Jc})}};
            TDoc* doc = Read(mini);
            ASSERT_NE(doc, nullptr);
            EXPECT_EQ(doc->Paragraph(0)->Format().Alignment, c.Alignment);
        }
}

TEST_F(DocReaderTest, AnAllOnesBorderIsNone)
{
    TMiniDoc mini = Plain(u"ab\rcd\r");
    mini.ParRuns = {{3, Sprm32(0x6424, 0xFFFFFFFF) + Sprm32(0x6425, 0xFFFFFFFF)},
                    {6, Sprm32(0x6424, 0x00010608) + Sprm32(0x6425, 0x00010608) + Sprm32(0x6426, 0x00010608) +
                            Sprm32(0x6427, 0x00010608)}};
    TDoc* doc = Read(mini);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->Paragraph(0)->Format().BorderSet, 0);
    EXPECT_NE(doc->Paragraph(1)->Format().BorderSet, 0);
}

TEST_F(DocReaderTest, ASectionWithoutPropertiesHasLetterPages)
{
    TMiniDoc mini = Plain(u"ab\r");
    mini.SectionsWithoutSepx = true;
    TDoc* doc = Read(mini);
    ASSERT_NE(doc, nullptr);
    const TPageParams& page = doc->Section(0)->PageParams;
    EXPECT_EQ(page.PaperWidth, 12240);
    EXPECT_EQ(page.PaperHeight, 15840);
    EXPECT_EQ(page.LeftMargin, 1800);
    EXPECT_EQ(page.RightMargin, 1800);
    EXPECT_EQ(page.TopMargin, 1440);
    EXPECT_EQ(page.BottomMargin, 1440);
}

TEST_F(DocReaderTest, ReadsSectionPages)
{
    TMiniDoc mini = Plain(u"ab\rcd\r");
    mini.Sections = {{3, Sprm16(0xB01F, 11906) + Sprm16(0xB020, 16838) + Sprm16(0xB021, 1134)}, {6, {}}};
    mini.Text = u"ab\x0C"
                u"cd\r";
    TDoc* doc = Read(mini);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->SectionCount(), 2);
    EXPECT_EQ(doc->Section(0)->PageParams.PaperWidth, 11906);
    EXPECT_EQ(doc->Section(0)->PageParams.PaperHeight, 16838);
    EXPECT_EQ(doc->Section(0)->PageParams.LeftMargin, 1134);
    EXPECT_EQ(doc->Section(1)->PageParams.PaperWidth, 12240);
}

TEST_F(DocReaderTest, AStyleNameStopsAtItsFirstAlias)
{
    TMiniDoc mini = Plain(u"ab\r");
    mini.Styles = {{0, 1, 0xFFF, u"Normal", {}, {}}, {0xFFE, 1, 0, u"Titre,T1", {}, Sprm(0x0835, {1})}};
    mini.ParRuns = {{3, {}, 1}};
    TDoc* doc = Read(mini);
    ASSERT_NE(doc, nullptr);
    const TStyle* style = doc->Styles().Find(doc->Paragraph(0)->Format().Style);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->Name, u"Titre");
    EXPECT_EQ(files::FormatAt(*doc, 0, 1)[CharAttr::Bold], 1);
}

TEST_F(DocReaderTest, AZoomOutsideTheRangeIsAHundred)
{
    struct TCase {
        uint16_t Saved;
        int32_t Zoom;
    };
    const TCase cases[] = {{150, 150}, {5, 100}, {10, 10}, {500, 500}, {501, 100}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Saved);
        TMiniDoc mini = Plain(u"ab\r");
        mini.Dop.assign(500, 0);
        mini.Dop[0x52] = uint8_t(c.Saved << 3);
        mini.Dop[0x53] = uint8_t(c.Saved >> 5);
        TDoc* doc = Read(mini);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->Zoom(), c.Zoom);
    }
}

TEST_F(DocReaderTest, ReadsAWordSixFileWithOrWithoutPieces)
{
    for (bool complex : {false, true}) {
        SCOPED_TRACE(complex);
        TMiniDoc mini = Plain(u"vieux fichier\r");
        mini.Word6 = true;
        mini.Complex = complex;
        mini.Styles = {{0, 1, 0xFFF, u"Normal", {}, {}}, {0xFFE, 1, 0, u"Ancien", {}, {}}};
        // Bold (Word 6 opcode 85) from the seventh character; centred (opcode 5).
        mini.CharRuns = {{6, {}}, {13, {85, 1}}};
        mini.ParRuns = {{14, {5, 1}, 1}};
        TDoc* doc = Read(mini);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(files::StoryText(*doc, TStory::Main), u"vieux fichier");
        EXPECT_NE(files::FormatAt(*doc, 0, 2)[CharAttr::Bold], 1);
        EXPECT_EQ(files::FormatAt(*doc, 0, 8)[CharAttr::Bold], 1);
        EXPECT_EQ(doc->Paragraph(0)->Format().Alignment, ParAlign::Center);
        const TStyle* style = doc->Styles().Find(doc->Paragraph(0)->Format().Style);
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(style->Name, u"Ancien");
    }
}

TEST_F(DocReaderTest, AnEncryptedFileIsRefusedWithAMessage)
{
    TMiniDoc mini = Plain(u"secret\r");
    mini.Flags = 0x0100;
    const std::vector<uint8_t> bytes = mini.Build();
    EXPECT_EQ(LoadBytes("coffre.doc", bytes), nullptr);
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_EQ(Boxes.Texts[0],
              "Le document \"coffre.doc\" est un document MS Word crypté. Désolé, mais ces fichiers "
              "MS Word cryptés ne peuvent pas être ouverts par Corvalen.");
}

namespace {

/// A main text "a<reference>b" with one footnote " note"; the reference's own
/// properties (special character, perhaps deleted) as given.
TMiniDoc WithFootnote(const std::vector<uint8_t>& referenceSprms)
{
    TMiniDoc mini;
    // main (4), the footnote story (its note and its own closing mark: 8), the final mark.
    mini.Text = u"a\x02"
                u"b\r"
                u"\x02 note\r\r"
                u"\r";
    mini.StoryLengths = {4, 8};
    mini.CharRuns = {{1, {}}, {2, referenceSprms}, {4, {}}, {5, Sprm(0x0855, {1})}};
    std::vector<uint8_t> refs, texts;
    for (uint32_t cp : {1u, 4u})
        Put32(refs, cp);
    Put16(refs, 1);
    for (uint32_t cp : {0u, 7u, 8u})
        Put32(texts, cp);
    mini.Blocks[0xAA] = refs;
    mini.Blocks[0xB2] = texts;
    mini.ParRuns = {{4, {}}, {11, {}}, {13, {}}};
    return mini;
}

} // namespace

TEST_F(DocReaderTest, ReadsAFootnote)
{
    TDoc* doc = Read(WithFootnote(Sprm(0x0855, {1})));
    ASSERT_NE(doc, nullptr);
    const std::vector<TField*> notes = ObjectsOf(*doc, ObjectKind::Note);
    ASSERT_EQ(notes.size(), 1u);
    // The note starts with its number.
    EXPECT_EQ(ObjectText(*doc, *notes[0]),
              std::u16string(1, char16_t(SpecialChar::AutoNoteNumber)) + u" note");
    ASSERT_NE(notes[0]->Partner, nullptr);
    EXPECT_EQ(notes[0]->Partner->Kind, ObjectKind::NoteReference);
}

TEST_F(DocReaderTest, ADeletedNoteReferenceTakesItsNoteAlong)
{
    TDoc* doc = Read(WithFootnote(Sprm(0x0855, {1}) + Sprm(0x0800, {1})));
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(ObjectsOf(*doc, ObjectKind::Note).empty());
    EXPECT_TRUE(ObjectsOf(*doc, ObjectKind::NoteReference).empty());
    EXPECT_EQ(AllText(*doc).find(u"note"), std::u16string::npos) << host::Utf16ToUtf8(AllText(*doc));
    EXPECT_EQ(files::StoryText(*doc, TStory::Main), u"ab");
}

TEST_F(DocReaderTest, ReadsAField)
{
    TMiniDoc mini = Plain(u"p. \x13 PAGE \x14"
                          u"1\x15\r");
    mini.CharRuns = {{3, {}},  {4, Sprm(0x0855, {1})}, {10, {}}, {11, Sprm(0x0855, {1})},
                     {12, {}}, {13, Sprm(0x0855, {1})}};
    std::vector<uint8_t> fields;
    for (uint32_t cp : {3u, 10u, 12u, 14u})
        Put32(fields, cp);
    for (uint16_t fld : {0x2113, 0x0014, 0x0015})
        Put16(fields, fld);
    mini.Blocks[0x11A] = fields;
    TDoc* doc = Read(mini);
    ASSERT_NE(doc, nullptr);
    const std::vector<TField*> pages = ObjectsOf(*doc, ObjectKind::Field, FieldCode::Page);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(ObjectText(*doc, *pages[0]), u"1");
}

TEST_F(DocReaderTest, FieldsNestedBeyondTheLimitAreIgnored)
{
    std::u16string text(700, u'\x13');
    text += u"x";
    text += std::u16string(700, u'\x15');
    text += u"fin\r";
    TMiniDoc mini = Plain(text);
    mini.CharRuns = {{1401, Sprm(0x0855, {1})}};
    TDoc* doc = Read(mini);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(files::StoryText(*doc, TStory::Main), u"fin");
}

// ---- damaged files

TEST_F(DocReaderTest, BookmarksNeedANameAStartAndAnEnd)
{
    // Two names and two starts, but one end.
    TMiniDoc mini = Plain(u"abcdef\r");
    std::vector<uint8_t> names{0xFF, 0xFF, 2, 0, 0, 0};
    for (const char16_t* name : {u"un", u"deux"}) {
        const std::u16string text(name);
        Put16(names, uint32_t(text.size()));
        for (char16_t c : text)
            Put16(names, c);
    }
    std::vector<uint8_t> starts, ends;
    for (uint32_t value : {1u, 3u, 7u, 0u, 1u})
        Put32(starts, value); // three positions, then the two ends' numbers
    for (uint32_t value : {2u, 7u})
        Put32(ends, value);
    mini.Blocks[0x142] = names;
    mini.Blocks[0x14A] = starts;
    mini.Blocks[0x152] = ends;
    TDoc* doc = Read(mini);
    ASSERT_NE(doc, nullptr);
    const std::vector<TField*> bookmarks = ObjectsOf(*doc, ObjectKind::Bookmark);
    ASSERT_EQ(bookmarks.size(), 1u);
    EXPECT_EQ(bookmarks[0]->Text, u"un");
    EXPECT_EQ(ObjectText(*doc, *bookmarks[0]), u"b");
}

TEST_F(DocReaderTest, APageOfRunsThatCannotHoldItsCountIsSkipped)
{
    TMiniDoc mini = Plain(u"gras\r");
    mini.CharRuns = {{5, Sprm(0x0835, {1})}};
    for (uint8_t count : {uint8_t(0), uint8_t(102), uint8_t(120)}) {
        SCOPED_TRACE(int(count));
        TDoc* doc = LoadDoc(mini.Build([&](TMiniStreams& s) {
            uint8_t* page = s.Main.data() + s.ChpxPage;
            page[511] = count;
            // Where the first run's property offset would be with that count: the bold run's.
            if (count > 0)
                page[4 * (count + 1)] = page[8];
        }));
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(files::StoryText(*doc, TStory::Main), u"gras");
        EXPECT_NE(files::FormatAt(*doc, 0, 1)[CharAttr::Bold], 1);
    }
}

TEST_F(DocReaderTest, PropertiesThatRunPastTheirPageAreCut)
{
    TMiniDoc mini = Plain(u"gras\r");
    mini.CharRuns = {{5, Sprm(0x0835, {1})}};
    TDoc* doc = LoadDoc(mini.Build([&](TMiniStreams& s) {
        // The run's properties start at the page's last bytes with a length of 255.
        uint8_t* page = s.Main.data() + s.ChpxPage;
        page[8] = 254;
        page[508] = 255;
        page[509] = 0x35;
        page[510] = 0x08;
    }));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(files::StoryText(*doc, TStory::Main), u"gras");
}

TEST_F(DocReaderTest, ParagraphPropertiesInDataDoNotLeadToDataAgain)
{
    TMiniDoc mini = Plain(u"ab\r");
    mini.ParRuns = {{3, Sprm32(0x6646, 0)}};
    TDoc* doc = LoadDoc(mini.Build([](TMiniStreams& s) {
        // Centred, then the same properties again.
        std::vector<uint8_t> grpprl = Sprm(0x2461, {1}) + Sprm32(0x6646, 0);
        s.Data.clear();
        Put16(s.Data, uint32_t(grpprl.size()));
        s.Data.insert(s.Data.end(), grpprl.begin(), grpprl.end());
    }));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->Paragraph(0)->Format().Alignment, ParAlign::Center);
}

TEST_F(DocReaderTest, ASprmLongerThanItsListEndsTheList)
{
    // Bold, then a tab list claiming 200 bytes of the 3 left.
    TMiniDoc mini = Plain(u"ab\r");
    mini.CharRuns = {{3, Sprm(0x0835, {1}) + Sprm(0xC615, {200, 1})}};
    TDoc* doc = Read(mini);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(files::FormatAt(*doc, 0, 1)[CharAttr::Bold], 1);
}

TEST_F(DocReaderTest, PiecesGoingBackwardsAreSkipped)
{
    TMiniDoc mini = Plain(u"abcdef\r");
    std::vector<uint8_t> clx{2};
    Put32(clx, 4 * 4 + 8 * 3);
    for (uint32_t cp : {0u, 3u, 1u, 7u})
        Put32(clx, cp);
    for (uint32_t fc : {0u, 3u, 1u}) {
        Put16(clx, 0);
        Put32(clx, (0x600 + fc) * 2 | 0x40000000);
        Put16(clx, 0);
    }
    mini.Blocks[0x1A2] = clx;
    TDoc* doc = Read(mini);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(files::StoryText(*doc, TStory::Main), u"abcbcdef");
}

TEST_F(DocReaderTest, DamageFailsTheLoadWithoutHarm)
{
    struct TCase {
        const char* Name;
        std::function<void(TMiniDoc&)> Damage;
    };
    const TCase cases[] = {
        {"text past the stream",
         [](TMiniDoc& mini) {
             std::vector<uint8_t> clx{2};
             Put32(clx, 16);
             Put32(clx, 0);
             Put32(clx, 3);
             Put16(clx, 0);
             Put32(clx, 0x7FFFFF00);
             Put16(clx, 0);
             mini.Blocks[0x1A2] = clx;
         }},
        {"a table past the table stream",
         [](TMiniDoc& mini) {
             mini.FibLongs[0xA6] = 0x7FFFFFFF;
         }},
        {"more positions than any text",
         [](TMiniDoc& mini) {
             mini.FibLongs[0x4C] = 0x7FFFFFFF;
         }},
        {"a note text without a reference",
         [](TMiniDoc& mini) {
             mini = WithFootnote(Sprm(0x0855, {1}));
             std::vector<uint8_t> texts;
             for (uint32_t cp : {0u, 3u, 7u, 8u})
                 Put32(texts, cp);
             mini.Blocks[0xB2] = texts;
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TMiniDoc mini = Plain(u"abc\r");
        c.Damage(mini);
        EXPECT_EQ(LoadDoc(mini.Build()), nullptr);
    }
}

TEST_F(DocReaderTest, DamagedStylesAndFontsAreLeftOut)
{
    struct TCase {
        const char* Name;
        std::function<void(TMiniStreams&)> Damage;
    };
    auto fibBlock = [](TMiniStreams& s, size_t offset) {
        const uint32_t fc = uint32_t(s.Main[offset] | s.Main[offset + 1] << 8 | s.Main[offset + 2] << 16);
        return s.Table.data() + fc;
    };
    const TCase cases[] = {
        {"a style count beyond the sheet",
         [&](TMiniStreams& s) {
             fibBlock(s, 0xA2)[2] = 0xFF;
         }},
        {"a style base beyond its style",
         [&](TMiniStreams& s) {
             fibBlock(s, 0xA2)[4] = 0xF0;
         }},
        {"a style length beyond the sheet",
         [&](TMiniStreams& s) {
             fibBlock(s, 0xA2)[21] = 0x7F;
         }},
        {"a font longer than the table",
         [&](TMiniStreams& s) {
             fibBlock(s, 0x112)[4] = 0xF0;
         }},
        {"a font count beyond the table",
         [&](TMiniStreams& s) {
             fibBlock(s, 0x112)[0] = 0xF0;
         }},
        {"a section's properties past the stream",
         [&](TMiniStreams& s) {
             uint8_t* sed = fibBlock(s, 0xCA) + 10;
             sed[0] = sed[1] = sed[2] = 0xF0;
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TMiniDoc mini = Plain(u"abc\r");
        mini.Sections = {{4, Sprm16(0xB01F, 11906)}};
        TDoc* doc = LoadDoc(mini.Build(c.Damage));
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(files::StoryText(*doc, TStory::Main), u"abc");
        EXPECT_GE(doc->Styles().Count(), 1);
    }
}
