// The Write reader on small files built for each case.

#include "tests/wordbinary/MiniDoc.h"
#include "tests/wordbinary/WordBinaryTestSupport.h"

#include "model/ContentStream.h"
#include "model/DocTypes.h"
#include "model/TDoc.h"
#include "model/TDocGraphic.h"
#include "model/TPar.h"
#include "model/TShape.h"
#include "model/TabStops.h"

#include "host/base/Utf.h"

#include <functional>
#include <string>

using namespace wordbinary;
using namespace model;

namespace {

// Build records page numbers, not byte positions, for the parts after the text, so each of them
// has to start on a multiple of this size.
constexpr size_t Page = 128;

/// A run of a Write file: the text position (from the text's start) after it and its property bytes.
struct TWriRun {
    // Counted in bytes of Text and exclusive: runs ending at 7 and 13 cover bytes 0 to 6 and 7 to
    // 12. RunPage adds Page to turn it into a file position, because the text begins on the second
    // page.
    uint32_t End;
    // Left empty, the run gets the offset 0xFFFF and no property block in the page.
    std::vector<uint8_t> Bytes;
};

/// A Write file: text, character and paragraph runs, fonts.
struct TMiniWri {
    std::string Text;
    std::vector<TWriRun> CharRuns;
    std::vector<TWriRun> ParRuns;
    std::vector<std::string> Fonts;
    /// Changes the file before it is returned.
    std::function<void(std::vector<uint8_t>&)> Alter;

    /// A page of runs starting at text position `first`.
    static std::vector<uint8_t> RunPage(const std::vector<TWriRun>& runs, size_t textLength)
    {
        // Bytes 0 to 3 hold the file position where the text starts, six-byte entries follow from
        // byte 4, property blocks fill the page from its end downwards, and the last byte counts
        // the entries.
        std::vector<uint8_t> page(Page, 0);
        auto set32 = [&](size_t at, uint32_t value) {
            for (int i = 0; i < 4; ++i)
                page[at + size_t(i)] = uint8_t(value >> (8 * i));
        };
        set32(0, uint32_t(Page));
        // Runs that stop short of the text are completed by one without properties, so the entries
        // reach the text's end. With no runs given and "abc\r\n" as text, the page holds a single
        // run ending at 5.
        std::vector<TWriRun> all = runs;
        if (all.empty() || all.back().End < textLength)
            all.push_back({uint32_t(textLength), {}});
        size_t free = Page - 1;
        for (size_t i = 0; i < all.size(); ++i) {
            set32(4 + 6 * i, uint32_t(Page + all[i].End));
            uint16_t bfprop = 0xFFFF;
            if (!all[i].Bytes.empty()) {
                // A block is a length byte followed by the properties. The first six-byte block
                // moves free from 127 to 120, puts 6 at byte 120 and the properties at 121 to 126.
                free -= all[i].Bytes.size() + 1;
                page[free] = uint8_t(all[i].Bytes.size());
                std::copy(all[i].Bytes.begin(), all[i].Bytes.end(), page.begin() + std::ptrdiff_t(free + 1));
                // Offsets count from byte 4, where the entries begin, so a block at byte 120 is
                // recorded as 116.
                bfprop = uint16_t(free - 4);
            }
            page[4 + 6 * i + 4] = uint8_t(bfprop);
            page[4 + 6 * i + 5] = uint8_t(bfprop >> 8);
        }
        // Entries grow upwards and blocks downwards in the same 128 bytes; a test that gives too
        // many or too long runs fails here instead of producing overlapping data.
        EXPECT_LE(4 + 6 * all.size(), free) << "the runs do not fit one page";
        page[Page - 1] = uint8_t(all.size());
        return page;
    }

    std::vector<uint8_t> Build() const
    {
        std::vector<uint8_t> file(Page, 0);
        auto set16 = [&](size_t at, uint32_t value) {
            file[at] = uint8_t(value);
            file[at + 1] = uint8_t(value >> 8);
        };
        set16(0, 0xBE31);
        set16(4, 0xAB00);
        file.insert(file.end(), Text.begin(), Text.end());
        // Taken before the padding, so the header gives the true end of the text: five bytes of
        // text give 128 + 5 = 133.
        const uint32_t fcMac = uint32_t(file.size());
        set16(14, fcMac & 0xFFFF);
        set16(16, fcMac >> 16);
        // Rounds up to a whole page: 133 becomes 256. A size that is already a multiple stays as
        // it is.
        file.resize((file.size() + Page - 1) / Page * Page, 0);
        const std::vector<uint8_t> chars = RunPage(CharRuns, Text.size());
        file.insert(file.end(), chars.begin(), chars.end());
        // The header gets the page of the paragraph runs but none for the character runs, which
        // simply follow the text's last page. With a one-page text, characters are on page 2,
        // paragraphs on page 3 and fonts on page 4.
        set16(18, uint32_t(file.size() / Page));
        const std::vector<uint8_t> pars = RunPage(ParRuns, Text.size());
        file.insert(file.end(), pars.begin(), pars.end());
        set16(28, uint32_t(file.size() / Page));
        std::vector<uint8_t> fonts(Page, 0);
        fonts[0] = uint8_t(Fonts.size());
        size_t at = 2;
        for (const std::string& name : Fonts) {
            // The size counts the byte before the name, the name and its closing zero, but not the
            // two size bytes themselves. "Arial" gives 7, so the next entry starts 9 bytes further
            // on.
            const size_t size = name.size() + 2;
            fonts[at] = uint8_t(size);
            fonts[at + 2] = 0x10;
            std::copy(name.begin(), name.end(), fonts.begin() + std::ptrdiff_t(at + 3));
            at += size + 2;
        }
        file.insert(file.end(), fonts.begin(), fonts.end());
        set16(96, uint32_t(file.size() / Page));
        // Runs after the header fields are final, so nothing repairs what a test damages.
        if (Alter)
            Alter(file);
        return file;
    }
};

/// Character properties: font, bold, half-points.
std::vector<uint8_t> Chp(uint8_t font, bool bold = false, uint8_t halfPoints = 24)
{
    // The font number is split: its low six bits sit above two flag bits in the second byte and
    // the rest goes into the fifth. Chp(0, true, 32) gives 1, 1, 32, 0, 0, 0.
    return {1, uint8_t((bold ? 1 : 0) | (font & 63) << 2), halfPoints, 0, uint8_t(font >> 6), 0};
}

class WriteReaderTest : public TWordBinaryTest {
protected:
    TDoc* Read(const TMiniWri& wri) { return LoadBytes("lettre.wri", wri.Build()); }
};

} // namespace

// In the expected strings a bar separates paragraphs, so the final return adds none, while two
// returns in a row leave an empty paragraph between two bars.
TEST_F(WriteReaderTest, ALineFeedAfterAReturnBelongsToTheParagraphEnd)
{
    struct TCase {
        const char* Text;
        const char16_t* Read;
    };
    // A return alone ends a paragraph too, and keeps the character after it.
    const TCase cases[] = {
        {"ab\r\ncd\r\n", u"ab|cd"}, {"ab\rcd\r\n", u"ab|cd"}, {"ab\r\n\r\ncd\r\n", u"ab||cd"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        TMiniWri wri;
        wri.Text = c.Text;
        DocFormat format = DocFormat::None;
        TDoc* doc = LoadBytes("lettre.wri", wri.Build(), &format);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(format, DocFormat::Write);
        EXPECT_EQ(files::StoryText(*doc, TStory::Main), c.Read);
    }
}

TEST_F(WriteReaderTest, ReadsBreaksAndTabs)
{
    TMiniWri wri;
    // The vertical tab and the form feed must turn into break characters inside the paragraph, not
    // end it, so paragraph 0 holds all seven characters.
    wri.Text = "a\tb\vc\fd\r\n";
    TDoc* doc = Read(wri);
    ASSERT_NE(doc, nullptr);
    const std::u16string expected = std::u16string(u"a") + char16_t(SpecialChar::Tab) + u"b" +
                                    char16_t(SpecialChar::LineBreak) + u"c" +
                                    char16_t(SpecialChar::PageBreak) + u"d";
    EXPECT_EQ(files::ParagraphText(*doc, 0), expected);
}

TEST_F(WriteReaderTest, AFontNamedForAScriptGivesItsCodePage)
{
    struct TCase {
        const char* Font;
        char16_t Read;
    };
    // Byte 0xE0 is a different letter in each of the code pages expected here, so the character
    // read shows which one was chosen. The script word counts in either case, but "Cyrillic" as
    // the whole name stays Western.
    const TCase cases[] = {{"Courier Cyr", u'\u0430'}, {"courier cyr", u'\u0430'}, {"Arial Greek", u'\u03B0'},
                           {"Arial", u'\u00E0'},       {"Cyrillic", u'\u00E0'},    {"Times CE", u'\u0155'}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Font);
        TMiniWri wri;
        wri.Text = "\xE0\r\n";
        wri.Fonts = {c.Font};
        wri.CharRuns = {{3, Chp(0)}};
        TDoc* doc = Read(wri);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(files::ParagraphText(*doc, 0), std::u16string(1, c.Read));
    }
}

TEST_F(WriteReaderTest, ReadsCharacterAndParagraphProperties)
{
    TMiniWri wri;
    wri.Text = "normal gras\r\ncentre\r\n";
    wri.Fonts = {"Arial"};
    // "normal " takes bytes 0 to 6 and "gras" with its line end 7 to 12. The second paragraph is
    // left to the run that RunPage adds.
    wri.CharRuns = {{7, Chp(0)}, {13, Chp(0, true, 32)}};
    std::vector<uint8_t> pap(12, 0);
    pap[0] = 0x3D;
    pap[1] = 1;    // centred
    pap[6] = 0xA0; // left indent 1440
    pap[7] = 0x05;
    wri.ParRuns = {{13, {}}, {21, pap}};
    TDoc* doc = Read(wri);
    ASSERT_NE(doc, nullptr);
    // Compared with "not 1" so that an attribute left unset passes as well as one set to 0.
    // Position 2 lies in "normal", position 8 in "gras".
    EXPECT_NE(files::FormatAt(*doc, 0, 2)[CharAttr::Bold], 1);
    EXPECT_EQ(files::FormatAt(*doc, 0, 8)[CharAttr::Bold], 1);
    EXPECT_EQ(files::FormatAt(*doc, 0, 8)[CharAttr::Size], 32);
    EXPECT_EQ(doc->Paragraph(0)->Format().Alignment, ParAlign::Left);
    EXPECT_EQ(doc->Paragraph(1)->Format().Alignment, ParAlign::Center);
    EXPECT_EQ(doc->Paragraph(1)->Format().LeftIndent, 1440);
}

TEST_F(WriteReaderTest, KeepsFourteenTabStops)
{
    // Fifteen stops every 500 twips; the properties claim more bytes than a paragraph has.
    std::vector<uint8_t> pap(22, 0);
    pap[0] = 0x3D;
    for (uint16_t t = 1; t <= 15; ++t) {
        // A stop takes four bytes: the position with its low byte first, a kind byte and a zero.
        // Only the second stop gets kind 3, which has to come back as Decimal.
        pap.push_back(uint8_t(500 * t));
        pap.push_back(uint8_t(500 * t >> 8));
        pap.push_back(t == 2 ? 3 : 0);
        pap.push_back(0);
    }
    TMiniWri wri;
    wri.Text = "a\tb\r\n";
    wri.ParRuns = {{5, pap}};
    TDoc* doc = Read(wri);
    ASSERT_NE(doc, nullptr);
    const TTabTable& tabs = TabManager().Table(doc->Paragraph(0)->Format().TabTable);
    // The fifteenth stop, at 7500, has to be dropped, which leaves the one at 14 * 500 = 7000 as
    // the last.
    ASSERT_EQ(tabs.size(), 14u);
    EXPECT_EQ(TabStopPosition(tabs[0]), 500);
    EXPECT_EQ(TabStopKind(tabs[1]), TabKind::Decimal);
    EXPECT_EQ(TabStopPosition(tabs[13]), 7000);
}

TEST_F(WriteReaderTest, DamagedRunsEndTheFormattingNotTheText)
{
    struct TCase {
        const char* Name;
        std::function<void(std::vector<uint8_t>&)> Alter;
    };
    // The character page is the second page of the file (text of one page).
    const TCase cases[] = {
        {"a run count beyond a page",
         [](std::vector<uint8_t>& f) {
             f[2 * Page - 1] = 255;
         }},
        {"runs that go backwards",
         [](std::vector<uint8_t>& f) {
             f[Page + 4] = 0x81;
             f[Page + 10] = 0x80;
         }},
        {"properties past the page",
         [](std::vector<uint8_t>& f) {
             f[Page + 8] = 0x7E;
         }},
        {"a property length beyond its page",
         [](std::vector<uint8_t>& f) {
             f[2 * Page - 8] = 0xFF;
         }},
        {"a font table past the file",
         [](std::vector<uint8_t>& f) {
             // Byte 28 is the low byte of the font table's page number. Page 0x70 is 112, while
             // this file has five pages.
             f[28] = 0x70;
         }},
        {"a font table continued past the file",
         [](std::vector<uint8_t>& f) {
             f[3 * Page + 0] = 3;
             f[3 * Page + 2] = 0xFF;
             f[3 * Page + 3] = 0xFF;
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TMiniWri wri;
        wri.Text = "abc\r\n";
        wri.Fonts = {"Arial"};
        wri.CharRuns = {{2, Chp(0, true)}, {5, Chp(0)}};
        wri.Alter = c.Alter;
        TDoc* doc = Read(wri);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(files::ParagraphText(*doc, 0), u"abc");
    }
}

TEST_F(WriteReaderTest, AnImpossibleFileIsNotRead)
{
    struct TCase {
        const char* Name;
        std::function<void(std::vector<uint8_t>&)> Alter;
    };
    const TCase cases[] = {
        {"text past the file",
         [](std::vector<uint8_t>& f) {
             // This is the high half of the text's end, so the end moves more than 1 MiB into a
             // file of 640 bytes.
             f[16] = 0x10;
         }},
        {"text before its page",
         [](std::vector<uint8_t>& f) {
             // The text's end drops from 133 to 16, which is below 128, where the text starts.
             f[14] = 0x10;
         }},
        {"paragraph runs past the file",
         [](std::vector<uint8_t>& f) {
             // Page 64 would start at byte 8192, beyond the 640 bytes of the file.
             f[18] = 0x40;
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TMiniWri wri;
        wri.Text = "abc\r\n";
        wri.Alter = c.Alter;
        EXPECT_EQ(LoadDoc(wri.Build(), DocFormat::Write), nullptr);
    }
    // Over 16 MiB.
    TMiniWri big;
    big.Text = "abc\r\n";
    std::vector<uint8_t> bytes = big.Build();
    // The header and the text stay valid, so the size alone, one page above the limit, has to
    // cause the refusal.
    bytes.resize((16u << 20) + Page, 0);
    EXPECT_EQ(LoadDoc(bytes, DocFormat::Write), nullptr);
}

namespace {

/// A small metafile: a window and a rectangle.
std::string SmallMetafile()
{
    std::vector<uint16_t> words = {1, 9, 0x300, 0, 0, 0, 0, 5, 0};
    const std::vector<std::vector<uint16_t>> records = {
        {0x020C, 100, 200},        // window extent
        {0x041B, 90, 190, 10, 10}, // rectangle
        {0x0000},                  // end
    };
    for (const auto& record : records) {
        // A record's size is in 16-bit words and includes the two words of the size itself: the
        // rectangle's five words give 7.
        const uint32_t size = uint32_t(record.size() + 2);
        words.push_back(uint16_t(size));
        words.push_back(uint16_t(size >> 16));
        words.insert(words.end(), record.begin(), record.end());
    }
    // The total is known only once the records are in: 9 + 5 + 7 + 3 = 24 words, or 48 bytes.
    words[3] = uint16_t(words.size());
    std::string bytes;
    for (uint16_t w : words) {
        bytes.push_back(char(w & 0xFF));
        bytes.push_back(char(w >> 8));
    }
    return bytes;
}

} // namespace

TEST_F(WriteReaderTest, ReadsAMetafilePictureWithItsScale)
{
    const std::string metafile = SmallMetafile();
    std::string header(40, '\0');
    auto set16 = [&](size_t at, uint32_t value) {
        header[at] = char(value & 0xFF);
        header[at + 1] = char(value >> 8 & 0xFF);
    };
    set16(0, 8);    // anisotropic
    set16(2, 2540); // extent in hundredths of a millimetre
    set16(4, 1270);
    set16(10, 1440); // size in twips
    set16(12, 720);
    set16(32, uint32_t(metafile.size()));
    // Scales are in thousandths and the model's are in percent, so 500 has to come back as 50 and
    // 1000 as 100.
    set16(36, 500); // half the width
    set16(38, 1000);
    TMiniWri wri;
    wri.Text = "avant\r\n" + header + metafile + "apres\r\n";
    std::vector<uint8_t> picture(17, 0);
    picture[0] = 0x3D;
    picture[16] = 0x10;
    // No return follows the picture bytes; the paragraph ends where its run does, at 7 + 40 + 48 =
    // 95.
    const uint32_t pictureEnd = uint32_t(7 + header.size() + metafile.size());
    wri.ParRuns = {{7, {}}, {pictureEnd, picture}};
    TDoc* doc = Read(wri);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->Shapes().All().size(), 1u);
    const TShape& shape = *doc->Shapes().All()[0];
    EXPECT_EQ(shape.Picture().Kind(), TPictureKind::Emf);
    EXPECT_EQ(shape.Props().NaturalWidth, 1440);
    EXPECT_EQ(shape.Props().NaturalHeight, 720);
    EXPECT_EQ(shape.Props().HorizontalScale, 50);
    EXPECT_EQ(shape.Props().VerticalScale, 100);
    // No bar stands between the picture and "apres": the picture's character opens the paragraph
    // of the text that follows it.
    EXPECT_EQ(files::StoryText(*doc, TStory::Main),
              u"avant|" + std::u16string(1, char16_t(PlainChar::InlineShape)) + u"apres");
}

TEST_F(WriteReaderTest, APictureLongerThanItsParagraphIsLeftOut)
{
    const std::string metafile = SmallMetafile();
    std::string header(40, '\0');
    header[0] = 8;
    // The header claims 0x7FF0 = 32752 bytes, while 48 follow it in the paragraph.
    header[32] = char(0xF0); // more bytes than the paragraph holds
    header[33] = char(0x7F);
    TMiniWri wri;
    wri.Text = header + metafile + "apres\r\n";
    std::vector<uint8_t> picture(17, 0);
    picture[16] = 0x10;
    wri.ParRuns = {{uint32_t(header.size() + metafile.size()), picture}};
    TDoc* doc = Read(wri);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->Shapes().All().empty());
    // The header and metafile bytes must not turn up as characters when the picture is dropped.
    EXPECT_EQ(files::StoryText(*doc, TStory::Main), u"apres");
}

TEST_F(WriteReaderTest, APictureParagraphWithoutAPictureIsText)
{
    // Paragraphs marked as pictures whose bytes start with no picture header: text that other
    // programs show, too short for a header or with no known mapping mode.
    std::vector<uint8_t> picture(17, 0);
    picture[0] = 0x3D;
    picture[16] = 0x10;
    struct TCase {
        const char* Name;
        std::string Text;
        std::u16string Read;
    };
    // The first text has 7 bytes, fewer than the 40 of a header. The second is long enough, but
    // its first two letters, "Un", read as the mode 0x6E55.
    const TCase cases[] = {
        {"shorter than a header", "court\r\n", u"avant|court|apres"},
        {"longer, with text where the mode would be",
         "Un paragraphe assez long pour tenir un en-t\xEAte d'image.\r\n",
         u"avant|Un paragraphe assez long pour tenir un en-tête d'image.|apres"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TMiniWri wri;
        wri.Text = "avant\r\n" + c.Text + "apres\r\n";
        wri.ParRuns = {{7, {}}, {uint32_t(7 + c.Text.size()), picture}};
        TDoc* doc = Read(wri);
        ASSERT_NE(doc, nullptr);
        EXPECT_TRUE(doc->Shapes().All().empty());
        EXPECT_EQ(files::StoryText(*doc, TStory::Main), c.Read);
    }
}
