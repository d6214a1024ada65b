// The DOC reader on small files built for each case: what it takes from the
// properties, and what it does with damaged tables.

#include "tests/wordbinary/MiniDoc.h"
#include "tests/wordbinary/WordBinaryTestSupport.h"

#include "wordbinary/DocReader.h"
#include "wordbinary/Sprms.h"

#include "model/ContentStream.h"
#include "model/DocTypes.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TStyle.h"
#include "model/TAutoList.h"
#include "model/TTableRow.h"

#include "host/base/Utf.h"
#include "host/base/Zlib.h"
#include "host/storage/CompoundFileWriter.h"
#include "model/TDocGraphic.h"
#include "model/TShape.h"

#include <functional>
#include <optional>

using namespace wordbinary;
using namespace model;

namespace {

// Builds small Word files in memory, loads them and checks the document that comes out. A test
// usually starts from Plain, sets runs, styles, sections, header values or raw table blocks on the
// TMiniDoc, and calls Read, which builds and loads in one step. To damage finished bytes it passes
// Build a function that receives the streams. The position given with a run or a section is its
// end, counted in characters, and the next one starts there. LoadBytes is used where the message
// must quote a file name, LoadDoc where there is no file.
class DocReaderTest : public TWordBinaryTest {
protected:
    TDoc* Read(const TMiniDoc& mini) { return LoadDoc(mini.Build()); }
};

// The text brings its own paragraph marks: each \r ends a paragraph and takes one position when
// the ends of runs are counted.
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
        // The last \r closes the second paragraph and does not open an empty third one.
        EXPECT_EQ(files::StoryText(*doc, TStory::Main), unicode ? u"Καλημέρα|Monde" : u"Bonjour|Monde");
    }
}

TEST_F(DocReaderTest, ReadsCharacterRuns)
{
    TMiniDoc mini = Plain(u"un deux\r");
    // The first run covers characters 0 to 2, the second 3 to 6, the word "deux". Sizes are in
    // half-points, so 28 is 14 points.
    mini.CharRuns = {{3, {}}, {7, Sprm(SprmCode::CharBold, {1}) + Sprm16(SprmCode::CharFontSize, 28)}};
    TDoc* doc = Read(mini);
    ASSERT_NE(doc, nullptr);
    // Anything but 1 counts as not bold, so the check does not depend on how an attribute that was
    // not set is stored.
    EXPECT_NE(files::FormatAt(*doc, 0, 1)[CharAttr::Bold], 1);
    EXPECT_EQ(files::FormatAt(*doc, 0, 5)[CharAttr::Bold], 1);
    EXPECT_EQ(files::FormatAt(*doc, 0, 5)[CharAttr::Size], 28);
}

TEST_F(DocReaderTest, EightBitTextIsWesternWhateverTheFont)
{
    // A Cyrillic font does not turn the byte 0xE9 into a Cyrillic letter.
    TMiniDoc mini = Plain(u"caf\u00E9\r");
    mini.Fonts = {{u"Times New Roman", 0}, {u"Arial Cyr", 204}};
    // The run names font 1, the second of the list, whose character set 204 is the Cyrillic one.
    mini.CharRuns = {{5, Sprm16(SprmCode::CharFontAscii, 1)}};
    TDoc* doc = Read(mini);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(files::ParagraphText(*doc, 0), u"caf\u00E9");
}

TEST_F(DocReaderTest, WordSixTextTakesTheCodePageOfItsFontOrItsLanguage)
{
    // The bytes C0 EC are Cyrillic "Ам" in code page 1251, "Àì" in 1252.
    struct TCase {
        const char* Name;
        uint8_t CharSet;
        std::vector<uint8_t> Sprms; // Word 6 opcodes
        std::u16string Text;
    };
    // Opcode 97 takes a language of two bytes, low byte first: 19 04 is 0x0419, Russian, and 0C 04
    // is 0x040C, French. The first case has no language, so the font's character set alone must
    // lead to code page 1251; in the other two the font is the same and the language makes the
    // difference.
    const TCase cases[] = {
        {"a Cyrillic font", 204, {}, u"\u0410\u043C"},
        {"a Western font, Russian text", 0, {97, 0x19, 0x04}, u"\u0410\u043C"},
        {"a Western font, French text", 0, {97, 0x0C, 0x04}, u"\u00C0\u00EC"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TMiniDoc mini = Plain(u"\u00C0\u00EC\r");
        mini.Word6 = true;
        mini.Fonts = {{u"Times New Roman", c.CharSet}};
        mini.CharRuns = {{3, c.Sprms}};
        TDoc* doc = Read(mini);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(files::ParagraphText(*doc, 0), c.Text);
    }
}

TEST_F(DocReaderTest, FontSizesBeyondTheLargestAreIgnored)
{
    struct TCase {
        uint16_t HalfPoints;
        int32_t Read;
    };
    // Sizes from 2 to 2000 half-points are kept, both ends included. 1 and 2001 fall outside and
    // leave the 24 of the style in force.
    const TCase cases[] = {{2000, 2000}, {2001, 24}, {1, 24}, {2, 2}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.HalfPoints);
        TMiniDoc mini = Plain(u"ab\r");
        // Normal carries a size of its own, so a run size that is ignored shows as 24.
        mini.Styles = {{0, 1, 0xFFF, u"Normal", {}, Sprm16(SprmCode::CharFontSize, 24)}};
        mini.CharRuns = {{3, Sprm16(SprmCode::CharFontSize, c.HalfPoints)}};
        TDoc* doc = Read(mini);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(files::FormatAt(*doc, 0, 1)[CharAttr::Size], c.Read);
    }
}

TEST_F(DocReaderTest, AlignmentsBeyondJustifiedAreLeft)
{
    struct TCase {
        uint8_t Jc;
        ParAlign Alignment;
    };
    // Only 0 to 3 have an alignment of their own; 4 and 9 stand for the values past them and fall
    // back to left.
    const TCase cases[] = {{0, ParAlign::Left},    {1, ParAlign::Center}, {2, ParAlign::Right},
                           {3, ParAlign::Justify}, {4, ParAlign::Left},   {9, ParAlign::Left}};
    // Both opcodes carry the same values and must give the same result, so each case runs once
    // with each.
    for (uint16_t sprm : {SprmCode::ParaJustify80, SprmCode::ParaJustify})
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
    mini.ParRuns = {
        {3, Sprm32(SprmCode::ParaBorderTop80, 0xFFFFFFFF) + Sprm32(SprmCode::ParaBorderLeft80, 0xFFFFFFFF)},
        {6, Sprm32(SprmCode::ParaBorderTop80, 0x00010608) + Sprm32(SprmCode::ParaBorderLeft80, 0x00010608) +
                Sprm32(SprmCode::ParaBorderBottom80, 0x00010608) +
                Sprm32(SprmCode::ParaBorderRight80, 0x00010608)}};
    TDoc* doc = Read(mini);
    ASSERT_NE(doc, nullptr);
    // The first paragraph sets its top and left borders to all ones. Taken field by field, that
    // value would be a border with its width and colour at their largest; it has to leave no side
    // set at all.
    EXPECT_EQ(doc->Paragraph(0)->Format().BorderSet, 0);
    EXPECT_NE(doc->Paragraph(1)->Format().BorderSet, 0);
}

TEST_F(DocReaderTest, ReadsParagraphShadingInBothForms)
{
    // The 16-bit form is all Word 97 and 2000 write: a yellow background (colour index 7).
    std::vector<uint8_t> later = Sprm(SprmCode::ParaShading, {10});
    // The leading 10 is the length of what follows: two colours of 4 bytes, foreground then
    // background, and a pattern of 2 bytes.
    Put32(later, 0xFF000000); // automatic foreground
    Put32(later, 0x00C0FFEE);
    Put16(later, 0);
    TMiniDoc mini = Plain(u"ab\rcd\ref\r");
    // In the 16-bit form the foreground index takes the low 5 bits and the background index the
    // next 5, so 7 << 5 gives background 7 with foreground and pattern 0.
    mini.ParRuns = {{3, Sprm16(SprmCode::ParaShading80, 7 << 5)}, {6, later}, {9, {}}};
    TDoc* doc = Read(mini);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->Paragraph(0)->Format().Background, IcoColor(7));
    EXPECT_EQ(doc->Paragraph(1)->Format().Background, 0x00C0FFEE);
}

TEST_F(DocReaderTest, ASectionWithoutPropertiesHasLetterPages)
{
    TMiniDoc mini = Plain(u"ab\r");
    mini.SectionsWithoutSepx = true;
    TDoc* doc = Read(mini);
    ASSERT_NE(doc, nullptr);
    // The sizes are in twips, 1440 to the inch: 12240 by 15840 is 8.5 by 11 inches, with side
    // margins of 1.25 inches and 1 inch above and below.
    const TPageParams& page = doc->Sections().At(0)->PageParams;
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
    mini.Sections = {{3, Sprm16(SprmCode::SectPageWidth, 11906) + Sprm16(SprmCode::SectPageHeight, 16838) +
                             Sprm16(SprmCode::SectLeftMargin, 1134)},
                     {6, {}}};
    // Character 0x0C ends the first section and takes the place of its paragraph mark, so the text
    // keeps its length and the ends 3 and 6 given above still hold.
    mini.Text = u"ab\x0C"
                u"cd\r";
    TDoc* doc = Read(mini);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->Sections().Count(), 2);
    EXPECT_EQ(doc->Sections().At(0)->PageParams.PaperWidth, 11906);
    EXPECT_EQ(doc->Sections().At(0)->PageParams.PaperHeight, 16838);
    EXPECT_EQ(doc->Sections().At(0)->PageParams.LeftMargin, 1134);
    // The second section has no properties and starts from the defaults: it does not take over the
    // 11906 of the section before it.
    EXPECT_EQ(doc->Sections().At(1)->PageParams.PaperWidth, 12240);
}

TEST_F(DocReaderTest, AStyleNameStopsAtItsFirstAlias)
{
    TMiniDoc mini = Plain(u"ab\r");
    // A style is given as its identifier, its kind (1 paragraph, 2 character), the index of its
    // base (0xFFF for none), its name, its paragraph properties and its character properties.
    mini.Styles = {{0, 1, 0xFFF, u"Normal", {}, {}},
                   {0xFFE, 1, 0, u"Titre,T1", {}, Sprm(SprmCode::CharBold, {1})}};
    // The third value is the paragraph's style, as an index into the list above: 1 is "Titre,T1".
    mini.ParRuns = {{3, {}, 1}};
    TDoc* doc = Read(mini);
    ASSERT_NE(doc, nullptr);
    const TStyle* style = doc->Styles().Find(doc->Paragraph(0)->Format().Style);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->Name, u"Titre");
    // The run has no properties of its own, so the bold can only come from the style.
    EXPECT_EQ(files::FormatAt(*doc, 0, 1)[CharAttr::Bold], 1);
}

TEST_F(DocReaderTest, CharacterStylesBecomeTheDocumentsAndMarkTheirRuns)
{
    TMiniDoc mini = Plain(u"voir le site\r");
    mini.Styles = {{0, 1, 0xFFF, u"Normal", {}, {}},
                   {65, 2, 0xFFF, u"Default Paragraph Font", {}, {}},
                   {85, 2, 1, u"Hyperlink", {}, Sprm(SprmCode::CharUnderline, {1})},
                   {0xFFE, 2, 1, u"Mot clé", {}, Sprm(SprmCode::CharBold, {1})}};
    // In "voir le site" the second run is "le", characters 5 and 6, with style 3, and the fourth
    // is "site", characters 8 to 11, with style 2. The offsets 1, 5 and 9 tested below fall in
    // "voir", "le" and "site".
    mini.CharRuns = {
        {5, {}}, {7, Sprm16(SprmCode::CharStyle, 3)}, {8, {}}, {12, Sprm16(SprmCode::CharStyle, 2)}};
    TDoc* doc = Read(mini);
    ASSERT_NE(doc, nullptr);
    struct TCase {
        int32_t Offset;
        const char16_t* Style; // nullptr: none
        int32_t Bold, Underline;
    };
    const TCase cases[] = {{1, nullptr, 0, 0}, {5, u"Mot clé", 1, 0}, {9, u"Hyperlink", 0, 1}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Offset);
        const TCharFormat format = files::FormatAt(*doc, 0, c.Offset);
        if (!c.Style) {
            // A negative number means no character style; "Default Paragraph Font" must not show
            // up as the style of plain text.
            EXPECT_LT(format[CharAttr::CharStyle], 0);
        } else {
            const TStyle* style = doc->Styles().Find(format[CharAttr::CharStyle]);
            ASSERT_NE(style, nullptr);
            EXPECT_EQ(style->Name, c.Style);
            // In the document a character style has kind 1, while the file's style sheet writes it
            // as 2.
            EXPECT_EQ(style->Kind, 1);
        }
        EXPECT_EQ(format[CharAttr::Bold] == 1, c.Bold == 1);
        EXPECT_EQ(format[CharAttr::Underline] == 1, c.Underline == 1);
    }
    // Saved and read again, the styles and their runs come back.
    TDoc* back = LoadDoc(SaveDoc(*doc));
    ASSERT_NE(back, nullptr);
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "again " << c.Offset);
        const TCharFormat format = files::FormatAt(*back, 0, c.Offset);
        const TStyle* style = c.Style ? back->Styles().Find(format[CharAttr::CharStyle]) : nullptr;
        // Names are compared rather than numbers, as the second document has a style table of its
        // own.
        EXPECT_EQ(style ? style->Name : std::u16string(), c.Style ? c.Style : u"");
    }
}

TEST_F(DocReaderTest, AZoomOutsideTheRangeIsAHundred)
{
    struct TCase {
        uint16_t Saved;
        int32_t Zoom;
    };
    // 10 and 500 are the ends of the accepted range and are kept; 5 and 501 lie just outside it
    // and give 100.
    const TCase cases[] = {{150, 150}, {5, 100}, {10, 10}, {500, 500}, {501, 100}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Saved);
        TMiniDoc mini = Plain(u"ab\r");
        mini.Dop.assign(500, 0);
        // The zoom starts at bit 3 of the 16-bit value at 0x52, so its low 5 bits go into this
        // byte and the rest into the next. 150 << 3 is 0x04B0: B0 here, and 150 >> 5 = 4 in the
        // byte after.
        mini.Dop[0x52] = uint8_t(c.Saved << 3);
        mini.Dop[0x53] = uint8_t(c.Saved >> 5);
        TDoc* doc = Read(mini);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->View().Zoom(), c.Zoom);
    }
}

TEST_F(DocReaderTest, ReadsAWordSixFileWithOrWithoutPieces)
{
    for (bool complex : {false, true}) {
        SCOPED_TRACE(complex);
        TMiniDoc mini = Plain(u"vieux fichier\r");
        mini.Word6 = true;
        // The flag decides whether the text is reached through pieces or directly; all the
        // expectations below are the same for both.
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
    // 0x0100 is the bit of the header's flags that says the document is encrypted. The text is
    // left as it is, so the refusal rests on the flag alone.
    mini.Flags = 0x0100;
    const std::vector<uint8_t> bytes = mini.Build();
    EXPECT_EQ(LoadBytes("coffre.doc", bytes), nullptr);
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_EQ(Boxes.Texts[0],
              "Le document \"coffre.doc\" est un document MS Word crypté. Désolé, mais ces fichiers "
              "MS Word cryptés ne peuvent pas être ouverts par Corvalen.");
}

namespace {

// Reads four bytes, low byte first; `at` + 3 must lie inside the file. Each byte is widened before
// the shift, as a byte shifted by 24 as a signed int could overflow.
uint32_t FileU32(const std::vector<uint8_t>& file, size_t at)
{
    return uint32_t(file[at]) | uint32_t(file[at + 1]) << 8 | uint32_t(file[at + 2]) << 16 |
           uint32_t(file[at + 3]) << 24;
}

// The counterpart of FileU32: 0x12345678 is stored as 78 56 34 12. It changes bytes in place and
// never lengthens the buffer, so a test can also use it on a single stream.
void SetFileU32(std::vector<uint8_t>& file, size_t at, uint32_t value)
{
    for (size_t k = 0; k < 4; ++k)
        file[at + k] = uint8_t(value >> (8 * k));
}

/// The offset of a stream's directory entry in a compound file our writer made.
size_t DirectoryEntryOf(const std::vector<uint8_t>& file, std::u16string_view name)
{
    // Directory entries are 128 bytes long and start on multiples of 128, so stepping through the
    // whole file after its 512-byte header meets them without following the sector chain.
    for (size_t at = 512; at + 128 <= file.size(); at += 128) {
        // The name's length at 0x40 is in bytes and counts the closing null: 2 * (12 + 1) = 26 for
        // "WordDocument". The characters are compared as 16-bit units with a zero high byte, so
        // only plain ASCII names can be looked up.
        bool same = file[at + 0x40] == 2 * (name.size() + 1);
        for (size_t k = 0; same && k < name.size(); ++k)
            same = file[at + 2 * k] == uint8_t(name[k]) && file[at + 2 * k + 1] == 0;
        if (same)
            return at;
    }
    // 0 means not found, which cannot be mistaken for an entry because the file's header lies
    // there.
    return 0;
}

// The streams hold filler, not Word data, so what a test learns from such a file depends on the
// stream names.
std::vector<uint8_t> CompoundOf(std::initializer_list<std::u16string> names)
{
    host::TCompoundFileWriter writer;
    for (const std::u16string& name : names)
        writer.AddStream(name, std::vector<uint8_t>(600, 0x5A));
    return writer.Build();
}

} // namespace

TEST_F(DocReaderTest, ACompoundFileOpensOrIsRefusedWithItsReason)
{
    // Never read as text: a compound file opens, as other programs open it, or is refused with
    // the reason the user is told.
    const TMiniDoc plain = Plain(u"premier\rsecond\r");
    const TMiniDoc longer = Plain(std::u16string(100, u'x') + u"\rsecond\r");
    TMiniDoc word95 = Plain(u"quatre-vingt-quinze\r");
    word95.Word6 = true;
    std::vector<uint8_t> cut;
    {
        // The main stream ends inside its text, while the directory still gives its whole size.
        TMiniStreams streams = longer.Streams();
        // The size is taken before the cut, to be put back into the directory entry afterwards.
        const size_t whole = streams.Main.size();
        // The 8-bit text takes one byte a character, so 64 of its 100 x remain, which is the text
        // expected of "cut.doc".
        streams.Main.resize(streams.Text + 64);
        cut = TMiniDoc::File(streams, false);
        // The stream's size lies at 0x78 of its directory entry. With the old size restored, the
        // directory promises more bytes than the stream's sectors hold.
        SetFileU32(cut, DirectoryEntryOf(cut, u"WordDocument") + 0x78, uint32_t(whole));
    }
    std::vector<uint8_t> shortDirectory = plain.Build();
    {
        // 0x4C holds the number of the first sector of the allocation table. Sector n starts at (n
        // + 1) * 512, since the header takes up the first 512 bytes.
        const size_t fat = (size_t(FileU32(shortDirectory, 0x4C)) + 1) * 512;
        const uint32_t directory = FileU32(shortDirectory, 0x30);
        // The header counts as one of the 512-byte units here, so adding 2 gives a sector number
        // well past the last one in the file.
        const uint32_t pastTheEnd = uint32_t(shortDirectory.size() / 512 + 2);
        // The directory's chain is led on to a sector the file does not have, and ended there. The
        // number must stay below 128, the count of 4-byte entries in one sector of the table.
        SetFileU32(shortDirectory, fat + 4 * directory, pastTheEnd);
        SetFileU32(shortDirectory, fat + 4 * pastTheEnd, 0xFFFFFFFE);
    }
    std::vector<uint8_t> word2(256, 0);
    // These first bytes mark a Word 2 document. The buffer is no compound file, and its name ends
    // in ".bin", so the content alone leads to the message.
    word2[0] = 0xDB;
    word2[1] = 0xA5;
    word2[2] = 0x2D;
    std::vector<uint8_t> damaged = CompoundOf({u"WordDocument"});
    // 0x1C is the first byte of the header's byte order mark; without it the header no longer
    // checks out, although the streams behind it are whole.
    damaged[0x1C] = 0;
    const std::string opened =
        "Le document \"%s\" a été ouvert, mais une partie de son contenu a été laissée de "
        "côté : des parties endommagées du fichier.";
    const std::string refused = "Une erreur s'est produite lors de l'ouverture du document \"%s\" : ";
    struct TCase {
        const char* Name;
        std::vector<uint8_t> Bytes;
        std::optional<std::u16string> Text; // none: refused
        std::string Message;                // "%s" the file's name; empty: none
    };
    const TCase cases[] = {
        {"word95.doc", word95.Build([](TMiniStreams& s) { s.Main[0] = 0x99, s.Main[1] = 0xA6; }),
         u"quatre-vingt-quinze", ""},
        // Word 95 of the same identifier may hold its text in 16-bit units, a code-page character
        // in the low byte of each.
        {"word95-wide.doc", word95.Build([](TMiniStreams& s) {
             s.Main[0] = 0x99, s.Main[1] = 0xA6;
             // The wide text is added at the end of the main stream and the header is then pointed
             // at it; the 8-bit text stays where it was, no longer referred to.
             const uint32_t at = uint32_t(s.Main.size());
             // In 0x1092 the low byte 0x92 is the curly apostrophe of code page 1252, and the high
             // byte must be ignored. A loop over a literal also meets its closing null, which is
             // left out.
             for (char16_t c : u"l\x1092\xE9t\xE9 quatre-vingt-quinze\r")
                 if (c != 0)
                     Put16(s.Main, c);
             SetFileU32(s.Main, 0x18, at);                      // fcMin
             SetFileU32(s.Main, 0x1C, uint32_t(s.Main.size())); // fcMac
             SetFileU32(s.Main, 0x34, 26);                      // the characters of the main text
         }),
         u"l’été quatre-vingt-quinze", ""},
        {"cut.doc", cut, std::u16string(64, u'x'), opened},
        {"directory.doc", shortDirectory, u"premier|second", ""},
        {"encrypted.docx", CompoundOf({u"EncryptionInfo", u"EncryptedPackage"}), std::nullopt,
         "Le document \"%s\" est un document MS Word crypté. Désolé, mais ces fichiers MS Word cryptés ne "
         "peuvent pas être ouverts par Corvalen."},
        {"workbook.xls", CompoundOf({u"Workbook"}), std::nullopt,
         refused + "le fichier ne contient pas de document Word."},
        {"notables.doc", TMiniDoc::File(plain.Streams(), true), std::nullopt,
         refused + "le fichier ne contient pas les tables du document Word."},
        {"damaged.doc", damaged, std::nullopt, refused + "la structure interne du fichier est endommagée."},
        {"word2.bin", word2, std::nullopt,
         refused +
             "les documents Word 1 et Word 2 ne peuvent pas être lus, enregistrez-le dans un format plus "
             "récent."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Boxes.Texts.clear();
        DocFormat format = DocFormat::None;
        TDoc* doc = LoadBytes(c.Name, c.Bytes, &format);
        // Checked for refused files too: neither a refusal nor an opened file may come out as
        // plain text.
        EXPECT_NE(format, DocFormat::PlainText);
        if (c.Text) {
            ASSERT_NE(doc, nullptr);
            EXPECT_EQ(files::StoryText(*doc, TStory::Main), *c.Text);
        } else {
            EXPECT_EQ(doc, nullptr);
        }
        std::string message = c.Message;
        // An empty message has no "%s"; the search would give npos and replace would throw.
        if (!message.empty())
            message.replace(message.find("%s"), 2, c.Name);
        // The whole list is compared, so both an extra message and a missing one fail.
        EXPECT_EQ(Boxes.Texts,
                  message.empty() ? std::vector<std::string>{} : std::vector<std::string>{message});
    }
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
    // The main text is "a", the reference, "b" and its mark. The footnote story is its own
    // reference mark, " note", a paragraph mark and the closing mark: 1 + 5 + 1 + 1 = 8.
    mini.StoryLengths = {4, 8};
    // The run from 1 to 2 is the reference in the main text, with the caller's properties; the run
    // from 4 to 5 is the mark at the start of the note, special in any case.
    mini.CharRuns = {{1, {}}, {2, referenceSprms}, {4, {}}, {5, Sprm(SprmCode::CharSpecial, {1})}};
    std::vector<uint8_t> refs, texts;
    // One reference at position 1, then 4, the end of the main text. The 16-bit value after the
    // positions belongs to the reference and asks for automatic numbering.
    for (uint32_t cp : {1u, 4u})
        Put32(refs, cp);
    Put16(refs, 1);
    // Positions in the note table count from the start of the footnote story: the note runs from 0
    // to 7, and 7 to 8 is the story's closing mark.
    for (uint32_t cp : {0u, 7u, 8u})
        Put32(texts, cp);
    // The keys are offsets in the file's header, at the place where it records each table's
    // position and length.
    mini.Blocks[0xAA] = refs;
    mini.Blocks[0xB2] = texts;
    mini.ParRuns = {{4, {}}, {11, {}}, {13, {}}};
    return mini;
}

} // namespace

TEST_F(DocReaderTest, ReadsAFootnote)
{
    TDoc* doc = Read(WithFootnote(Sprm(SprmCode::CharSpecial, {1})));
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
    // Only the reference is marked as deleted; the note's own text carries no deletion and has to
    // go because nothing refers to it any more.
    TDoc* doc = Read(WithFootnote(Sprm(SprmCode::CharSpecial, {1}) + Sprm(SprmCode::CharDeleted, {1})));
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(ObjectsOf(*doc, ObjectKind::Note).empty());
    EXPECT_TRUE(ObjectsOf(*doc, ObjectKind::NoteReference).empty());
    // Looked for over the text of the whole document, so the note cannot have stayed behind in
    // another story.
    EXPECT_EQ(AllText(*doc).find(u"note"), std::u16string::npos) << host::Utf16ToUtf8(AllText(*doc));
    EXPECT_EQ(files::StoryText(*doc, TStory::Main), u"ab");
}

TEST_F(DocReaderTest, ReadsAField)
{
    TMiniDoc mini = Plain(u"p. \x13 PAGE \x14"
                          u"1\x15\r");
    // The field characters stand at 3, 10 and 12, and each needs a run of its own marked special;
    // the runs between them hold the field's code and its result.
    mini.CharRuns = {{3, {}},  {4, Sprm(SprmCode::CharSpecial, {1})},
                     {10, {}}, {11, Sprm(SprmCode::CharSpecial, {1})},
                     {12, {}}, {13, Sprm(SprmCode::CharSpecial, {1})}};
    std::vector<uint8_t> fields;
    // Three positions for the field characters and a fourth, 14, for the end of the text.
    for (uint32_t cp : {3u, 10u, 12u, 14u})
        Put32(fields, cp);
    // One descriptor for each field character, whose low byte repeats it: 0x13 start, 0x14
    // separator, 0x15 end.
    for (uint16_t fld : {0x2113, 0x0014, 0x0015})
        Put16(fields, fld);
    mini.Blocks[0x11A] = fields;
    TDoc* doc = Read(mini);
    ASSERT_NE(doc, nullptr);
    const std::vector<TField*> pages = ObjectsOf(*doc, ObjectKind::Field, FieldCode::Page);
    ASSERT_EQ(pages.size(), 1u);
    // The result is the character between separator and end; the code " PAGE " is not part of it.
    EXPECT_EQ(ObjectText(*doc, *pages[0]), u"1");
}

TEST_F(DocReaderTest, AnEmptyFieldResultAddsNoCharacter)
{
    struct TCase {
        const char* Name;
        std::u16string Text;
        std::vector<uint32_t> FieldCps; // of the field characters, then the end
        std::vector<uint16_t> Flds;
    };
    const TCase cases[] = {
        {"a separator and no result",
         u"p. \x13 PAGE \x14\x15"
         u"fin\r",
         {3, 10, 11, 16},
         {0x2113, 0x0014, 0x0015}},
        {"no separator",
         u"p. \x13 PAGE \x15"
         u"fin\r",
         {3, 10, 15},
         {0x2113, 0x0015}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TMiniDoc mini = Plain(c.Text);
        // The last position is the end of the text, not a field character, so it gets no runs. For
        // 3, 10, 11 this makes plain runs up to 3, 10 and 11 and special ones up to 4, 11 and 12;
        // the plain run from 11 to 11 is empty.
        for (size_t k = 0; k + 1 < c.FieldCps.size(); ++k) {
            mini.CharRuns.push_back({int32_t(c.FieldCps[k]), {}});
            mini.CharRuns.push_back({int32_t(c.FieldCps[k] + 1), Sprm(SprmCode::CharSpecial, {1})});
        }
        std::vector<uint8_t> fields;
        for (uint32_t cp : c.FieldCps)
            Put32(fields, cp);
        for (uint16_t fld : c.Flds)
            Put16(fields, fld);
        mini.Blocks[0x11A] = fields;
        TDoc* doc = Read(mini);
        ASSERT_NE(doc, nullptr);
        // Neither the field characters nor the code may leave anything between "p. " and "fin".
        EXPECT_EQ(files::StoryText(*doc, TStory::Main), u"p. fin");
        const std::vector<TField*> pages = ObjectsOf(*doc, ObjectKind::Field, FieldCode::Page);
        ASSERT_EQ(pages.size(), 1u);
        // The field itself has to be there, with empty content, so dropping it altogether would
        // not pass.
        EXPECT_EQ(ObjectText(*doc, *pages[0]), u"");
    }
}

TEST_F(DocReaderTest, AHeaderEndingWithATableKeepsItsRows)
{
    // A header of two rows whose story goes on with the header story's own closing mark,
    // without a paragraph after the table, as some programs write it.
    TMiniDoc mini = Plain(u"corps\r"
                          u"a\x07\x07"
                          u"b\x07\x07\r");
    // Six characters of main text, no footnotes, then seven of headers: three for each of the two
    // rows and the closing mark.
    mini.StoryLengths = {6, 0, 7};
    std::vector<uint8_t> row = Sprm(SprmCode::ParaInTable, {1}) + Sprm(SprmCode::ParaRowEnd, {1});
    Put16(row, SprmCode::TableDefTable);
    // One more than the 25 bytes that follow: the cell count (1), the two cell edges (4) and one
    // cell's description (20).
    Put16(row, 26);
    row.push_back(1);
    Put16(row, 0);
    Put16(row, 2000);
    row.insert(row.end(), 20, 0);
    const std::vector<uint8_t> cell = Sprm(SprmCode::ParaInTable, {1});
    // Each row takes three characters: the cell's letter with its mark as a paragraph in the
    // table, then a second mark that carries the row's properties. For the first row these are 6
    // to 8 and 8 to 9.
    mini.ParRuns = {{6, {}}, {8, cell}, {9, row}, {11, cell}, {12, row}, {13, {}}};
    std::vector<uint8_t> hdd;
    // Thirteen positions bound twelve stories, and only the eighth, from 0 to 6, is not empty. The
    // closing mark at 6 belongs to none of them, so the story ends right on a row's mark.
    for (uint32_t cp : {0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 6u, 6u, 6u, 6u, 6u})
        Put32(hdd, cp);
    mini.Blocks[0xF2] = hdd;
    TDoc* doc = Read(mini);
    ASSERT_NE(doc, nullptr);
    int rows = 0;
    // Paragraph numbers run through the whole document, so the header story has to start from its
    // own first paragraph and not from 0.
    const int32_t first = doc->FirstParagraphOfStory(TStory::HeadersFooters);
    for (int32_t p = first; p < first + doc->StoryParagraphCount(TStory::HeadersFooters); ++p)
        rows += doc->IsRowEndMarker(p) ? 1 : 0;
    EXPECT_EQ(rows, 2);
    EXPECT_NE(files::StoryText(*doc, TStory::HeadersFooters).find(u"b"), std::u16string::npos);
}

TEST_F(DocReaderTest, TrackedDeletionsAreNotShown)
{
    // Deleted text is left out, as the RTF and DOCX readers leave it out, in both layouts and
    // whether the deletion comes from the run or from its piece.
    struct TCase {
        const char* Name;
        bool Word6;
        std::vector<uint8_t> Deleted;
        bool Unicode = false;
    };
    // The run's other properties, here an author and a date, must not hide the deletion. In Word 6
    // files the deletion is opcode 65 with an operand of one byte.
    const TCase cases[] = {
        {"a run", false, Sprm(SprmCode::CharDeleted, {1})},
        {"a run with its author and date", false,
         Sprm(SprmCode::CharDeleted, {1}) + Sprm16(0x4804, 1) + Sprm32(0x6805, 0x12345678)},
        {"a Word 6 run", true, {65, 1}},
        {"a run of 16-bit text", false, Sprm(SprmCode::CharDeleted, {1}), true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TMiniDoc mini = Plain(u"garde ceci efface\r");
        mini.Word6 = c.Word6;
        mini.Unicode = c.Unicode;
        // The deleted run is "efface", characters 11 to 16; the paragraph mark at 17 stays outside
        // it. The space before the word belongs to the first run and is kept.
        mini.CharRuns = {{11, {}}, {17, c.Deleted}};
        TDoc* doc = Read(mini);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(files::StoryText(*doc, TStory::Main), u"garde ceci ");
    }
}

TEST_F(DocReaderTest, FieldsNestedBeyondTheLimitAreIgnored)
{
    // 700 fields open inside one another, then 700 ends. The x stands in the code of the innermost
    // one and must not appear; "fin" comes after the last end and must.
    std::u16string text(700, u'\x13');
    text += u"x";
    text += std::u16string(700, u'\x15');
    text += u"fin\r";
    TMiniDoc mini = Plain(text);
    // One run marks all of it as special: 700 + 1 + 700 characters.
    mini.CharRuns = {{1401, Sprm(SprmCode::CharSpecial, {1})}};
    TDoc* doc = Read(mini);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(files::StoryText(*doc, TStory::Main), u"fin");
}

// ---- damaged files

TEST_F(DocReaderTest, BookmarksNeedANameAStartAndAnEnd)
{
    // Two names and two starts, but one end.
    TMiniDoc mini = Plain(u"abcdef\r");
    // A string table: FF FF announces 16-bit characters, then come the count 2 and a 16-bit 0 for
    // no extra data. Each name follows as its length and its characters.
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
    // One end, at 2, and the closing position 7. The first start is 1 and refers to end 0, which
    // makes "b"; the second refers to end 1, which is not there, so "deux" is dropped.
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
    mini.CharRuns = {{5, Sprm(SprmCode::CharBold, {1})}};
    // A page of 512 bytes keeps its count in the last byte, and n runs need 4 * (n + 1) bytes of
    // positions and n of offsets. 101 runs take 509 bytes and still fit in 511; 102 take 514 and
    // do not.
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
        // The bold run's offset was put where the false count would look for it, so a page read in
        // spite of its count would show as bold.
        EXPECT_NE(files::FormatAt(*doc, 0, 1)[CharAttr::Bold], 1);
    }
}

TEST_F(DocReaderTest, PropertiesThatRunPastTheirPageAreCut)
{
    TMiniDoc mini = Plain(u"gras\r");
    mini.CharRuns = {{5, Sprm(SprmCode::CharBold, {1})}};
    TDoc* doc = LoadDoc(mini.Build([&](TMiniStreams& s) {
        // The run's properties start at the page's last bytes with a length of 255.
        uint8_t* page = s.Main.data() + s.ChpxPage;
        // Offsets in the page count in units of two bytes: 254 leads to byte 508. The length there
        // says 255, but only bytes 509 and 510 remain before the page's count at 511, so the
        // property has a code and no operand inside the page.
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
    mini.ParRuns = {{3, Sprm32(SprmCode::ParaHugePapx, 0)}};
    TDoc* doc = LoadDoc(mini.Build([](TMiniStreams& s) {
        // Centred, then the same properties again.
        std::vector<uint8_t> grpprl = Sprm(SprmCode::ParaJustify, {1}) + Sprm32(SprmCode::ParaHugePapx, 0);
        // The block in "Data" is a 16-bit length and then the properties. Its second property
        // leads to offset 0, the start of this same block, so a reader that followed it would go
        // round without end.
        s.Data.clear();
        Put16(s.Data, uint32_t(grpprl.size()));
        s.Data.insert(s.Data.end(), grpprl.begin(), grpprl.end());
    }));
    ASSERT_NE(doc, nullptr);
    // Centring is set only inside the block, so it shows that the block was read that one time.
    EXPECT_EQ(doc->Paragraph(0)->Format().Alignment, ParAlign::Center);
}

TEST_F(DocReaderTest, ASprmLongerThanItsListEndsTheList)
{
    // Bold, then a tab list claiming 200 bytes of the 3 left.
    TMiniDoc mini = Plain(u"ab\r");
    mini.CharRuns = {{3, Sprm(SprmCode::CharBold, {1}) + Sprm(SprmCode::ParaChangeTabs, {200, 1})}};
    TDoc* doc = Read(mini);
    ASSERT_NE(doc, nullptr);
    // The property before the broken one keeps its effect; only the list from there on is given
    // up.
    EXPECT_EQ(files::FormatAt(*doc, 0, 1)[CharAttr::Bold], 1);
}

TEST_F(DocReaderTest, PiecesGoingBackwardsAreSkipped)
{
    TMiniDoc mini = Plain(u"abcdef\r");
    // A piece table starts with the byte 2 and a 32-bit size, here 40: four positions of 4 bytes
    // and three descriptors of 8.
    std::vector<uint8_t> clx{2};
    Put32(clx, 4 * 4 + 8 * 3);
    // The pieces run from 0 to 3, from 3 back to 1, and from 1 to 7. The middle one is skipped.
    for (uint32_t cp : {0u, 3u, 1u, 7u})
        Put32(clx, cp);
    for (uint32_t fc : {0u, 3u, 1u}) {
        Put16(clx, 0);
        // Bit 30 marks a piece of 8-bit text, whose offset is then stored doubled. 0x600 is where
        // the text of a built file starts.
        Put32(clx, (0x600 + fc) * 2 | 0x40000000);
        Put16(clx, 0);
    }
    mini.Blocks[0x1A2] = clx;
    TDoc* doc = Read(mini);
    ASSERT_NE(doc, nullptr);
    // "abc" from the first piece, then "bcdef" and its mark from the third, which starts at the
    // second letter.
    EXPECT_EQ(files::StoryText(*doc, TStory::Main), u"abcbcdef");
}

TEST_F(DocReaderTest, DamageFailsTheLoadWithoutHarm)
{
    struct TCase {
        const char* Name;
        std::function<void(TMiniDoc&)> Damage;
    };
    const TCase cases[] = {
        {"more positions than any text",
         [](TMiniDoc& mini) {
             // 0x4C is where the header gives the number of characters in the main text, here far
             // more than the four there are.
             mini.FibLongs[0x4C] = 0x7FFFFFFF;
         }},
        {"a note text without a reference",
         [](TMiniDoc& mini) {
             mini = WithFootnote(Sprm(SprmCode::CharSpecial, {1}));
             std::vector<uint8_t> texts;
             // Two notes, from 0 to 3 and from 3 to 7, before the closing mark, while the main
             // text holds one reference. The second note has nothing to belong to.
             for (uint32_t cp : {0u, 3u, 7u, 8u})
                 Put32(texts, cp);
             mini.Blocks[0xB2] = texts;
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TMiniDoc mini = Plain(u"abc\r");
        c.Damage(mini);
        // These two are refused, unlike the damaged tables of the tests below, which open with
        // what is left.
        EXPECT_EQ(LoadDoc(mini.Build()), nullptr);
    }
}

namespace {

/// A piece table of one piece of 8-bit text at fc 0x600 (the text of a built file) from 0 to `end`.
std::vector<uint8_t> OnePieceClx(uint32_t end, uint32_t fc = 0x600 * 2 | 0x40000000)
{
    std::vector<uint8_t> clx{2};
    // 16 bytes: two positions of 4 and one descriptor of 8, which is 2 bytes of flags, the offset,
    // and 2 bytes of properties.
    Put32(clx, 16);
    Put32(clx, 0);
    Put32(clx, end);
    Put16(clx, 0);
    Put32(clx, fc);
    Put16(clx, 0);
    return clx;
}

} // namespace

TEST_F(DocReaderTest, WithoutAPieceTableThatChecksOutTheTextIsTheHeadersRange)
{
    // Simple files keep their text from fcMin to fcMac: without a usable piece table the text is
    // read from there (8-bit or 16-bit as its length says), and the user is told once.
    struct TCase {
        const char* Name;
        bool Unicode;
        std::function<void(TMiniDoc&)> Damage;
        bool Told = true;
    };
    const TCase cases[] = {
        {"a sound piece table", false, [](TMiniDoc&) {}, false},
        {"a piece table of size 0", false,
         [](TMiniDoc& mini) {
             mini.Blocks[0x1A2] = {};
         }},
        {"a piece table of size 0 over 16-bit text", true,
         [](TMiniDoc& mini) {
             // The range in the header is then twice as many bytes as there are characters, which
             // is how the reader can tell 16-bit text without a piece to say so.
             mini.Blocks[0x1A2] = {};
         }},
        {"a piece table that is not one", false,
         [](TMiniDoc& mini) {
             // A piece table would start with the byte 2; this one starts with 0.
             mini.Blocks[0x1A2] = {0, 0, 0, 0, 0};
         }},
        {"pieces that do not start at 0", false,
         [](TMiniDoc& mini) {
             std::vector<uint8_t> clx = OnePieceClx(12);
             // Byte 0 is the table's mark and bytes 1 to 4 its size, so the first position starts
             // at byte 5.
             clx[5] = 3; // the first position
             mini.Blocks[0x1A2] = clx;
         }},
        {"a piece past the stream", false,
         [](TMiniDoc& mini) {
             // Bit 30 is set, so this still reads as an 8-bit piece, at half of 0x3FFFFF00, far
             // beyond the few bytes of the stream.
             mini.Blocks[0x1A2] = OnePieceClx(12, 0x7FFFFF00);
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Boxes.Texts.clear();
        TMiniDoc mini = Plain(u"un\rdeux\rtrois\r");
        mini.Unicode = c.Unicode;
        c.Damage(mini);
        TDoc* doc = LoadBytes("pieces.doc", mini.Build());
        ASSERT_NE(doc, nullptr);
        // Every case gives the same three paragraphs; what differs is whether the document is
        // marked and the user told.
        EXPECT_EQ(files::StoryText(*doc, TStory::Main), u"un|deux|trois");
        EXPECT_EQ(doc->GetStateFlag(TStateFlag::OpenedWithLosses), c.Told);
        if (c.Told) {
            EXPECT_EQ(Boxes.Texts,
                      std::vector<std::string>{"Le document \"pieces.doc\" a été ouvert, mais une "
                                               "partie de son contenu a été laissée de côté : des "
                                               "parties endommagées du fichier."});
        } else {
            EXPECT_TRUE(Boxes.Texts.empty());
        }
    }
}

TEST_F(DocReaderTest, TrackedChangesAreAcceptedAndTheUserIsTold)
{
    // Deleted text is left out and inserted text is read as text; the user is told once, and the
    // document is marked so that Save does not write the accepted text over the file.
    struct TCase {
        const char* Name;
        bool Word6;
        std::vector<uint8_t> Change;
        std::u16string Text;
    };
    const TCase cases[] = {
        {"a deletion", false, Sprm(SprmCode::CharDeleted, {1}), u"garde ceci "},
        {"an insertion", false, Sprm(SprmCode::CharInserted, {1}), u"garde ceci efface"},
        {"a Word 6 deletion", true, {65, 1}, u"garde ceci "},
        {"a Word 6 insertion", true, {66, 1}, u"garde ceci efface"},
        {"a change undone", false, Sprm(SprmCode::CharInserted, {0}), u"garde ceci efface"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Boxes.Texts.clear();
        TMiniDoc mini = Plain(u"garde ceci efface\r");
        mini.Word6 = c.Word6;
        mini.CharRuns = {{11, {}}, {17, c.Change}};
        TDoc* doc = LoadBytes("suivi.doc", mini.Build());
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(files::StoryText(*doc, TStory::Main), c.Text);
        // Each list of properties above ends with its operand, so its last byte tells whether the
        // change is on.
        const bool changed = c.Change.back() != 0;
        EXPECT_EQ(doc->GetStateFlag(TStateFlag::OpenedWithLosses), changed);
        if (changed) {
            EXPECT_EQ(Boxes.Texts,
                      std::vector<std::string>{"Les modifications suivies de ce document ont été "
                                               "acceptées à l'ouverture."});
        } else {
            EXPECT_TRUE(Boxes.Texts.empty());
        }
    }
    // Content pasted from memory holds no file of its own: nothing is said.
    Boxes.Texts.clear();
    TMiniDoc mini = Plain(u"garde ceci efface\r");
    mini.CharRuns = {{11, {}}, {17, Sprm(SprmCode::CharDeleted, {1})}};
    // The same deletion as in the first case, loaded without a file name.
    ASSERT_NE(LoadDoc(mini.Build()), nullptr);
    EXPECT_TRUE(Boxes.Texts.empty());
}

TEST_F(DocReaderTest, DamagedStylesAndFontsAreLeftOut)
{
    struct TCase {
        const char* Name;
        std::function<void(TMiniStreams&)> Damage;
        /// The user is told once that damaged parts were left out.
        bool Told = false;
    };
    // Finds a table through the header: the entry at `offset` gives its position in the table
    // stream. Three bytes of it are enough for files this small. The pointer goes straight into
    // the stream, so writing through it damages the file.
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
        {"a font longer than the table", [&](TMiniStreams& s) { fibBlock(s, 0x112)[4] = 0xF0; }, true},
        {"a font count beyond the table",
         [&](TMiniStreams& s) {
             fibBlock(s, 0x112)[0] = 0xF0;
         }},
        {"a section's properties past the stream",
         [&](TMiniStreams& s) {
             // With one section the table has two positions, 8 bytes, and then a descriptor that
             // starts with 2 other bytes, so the offset of the properties begins at byte 10. The
             // three bytes make it at least 0xF0F0F0, far past the stream.
             uint8_t* sed = fibBlock(s, 0xCA) + 10;
             sed[0] = sed[1] = sed[2] = 0xF0;
         },
         true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Boxes.Texts.clear();
        TMiniDoc mini = Plain(u"abc\r");
        mini.Sections = {{4, Sprm16(SprmCode::SectPageWidth, 11906)}};
        // Loaded without a file name, so the message expected below speaks of the content read and
        // names no document.
        TDoc* doc = LoadDoc(mini.Build(c.Damage));
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(files::StoryText(*doc, TStory::Main), u"abc");
        // Whatever the style sheet looks like, the document has to come out with at least one
        // style.
        EXPECT_GE(doc->Styles().Count(), 1);
        // The message is checked only for the cases marked as told; the others make no claim about
        // it.
        if (c.Told) {
            EXPECT_EQ(Boxes.Texts,
                      std::vector<std::string>{"Une partie du contenu lu a été laissée de côté : des "
                                               "parties endommagées du fichier."});
        }
    }
}

namespace {

/// One LVL: start 1, arabic, its text as given (the number's place as \x00).
std::vector<uint8_t> Lvl(const std::u16string& text)
{
    // A level is 28 fixed bytes, the length of its text in characters, then the text in 16-bit
    // units. The first bytes hold the starting number.
    std::vector<uint8_t> lvl(28, 0);
    lvl[0] = 1;
    Put16(lvl, uint32_t(text.size()));
    for (char16_t c : text)
        Put16(lvl, c);
    return lvl;
}

/// A list table of one simple list (lsid 0x10) and one override of it.
void AddOneList(TMiniDoc& mini)
{
    std::vector<uint8_t> lst;
    Put16(lst, 1);
    std::vector<uint8_t> lstf(28, 0);
    lstf[0] = 0x10;
    // A simple list is followed by one level, which is why a single Lvl is added below.
    lstf[26] = 1; // simple
    lst.insert(lst.end(), lstf.begin(), lstf.end());
    // The length is given because the text starts with a null, the number's place, at which a
    // plain literal would end.
    const std::vector<uint8_t> lvl = Lvl(std::u16string(u"\x00.", 2));
    lst.insert(lst.end(), lvl.begin(), lvl.end());
    std::vector<uint8_t> lfo;
    Put32(lfo, 1);
    std::vector<uint8_t> one(16, 0);
    // The override names its list by identifier, so this must be the same 0x10 as in the list
    // table above.
    one[0] = 0x10;
    lfo.insert(lfo.end(), one.begin(), one.end());
    Put32(lfo, 0xFFFFFFFF); // the override's data: no levels
    mini.Blocks[0x2E2] = lst;
    mini.Blocks[0x2EA] = lfo;
}

} // namespace

TEST_F(DocReaderTest, ListTablesAreReadWhereverTheOverridesLie)
{
    for (bool overridesFirst : {false, true}) {
        SCOPED_TRACE(overridesFirst);
        TMiniDoc mini = Plain(u"un\rdeux\r");
        AddOneList(mini);
        // Puts the overrides ahead of the list table in the stream, so the reader cannot count on
        // the order of the two.
        if (overridesFirst)
            mini.FirstBlocks = {0x2EA};
        // Overrides are numbered from 1, so 1 is the single one there is; list levels count from
        // 0. The second paragraph names no override and must stay out of the list.
        mini.ParRuns = {{3, Sprm16(SprmCode::ParaListOverride, 1) + Sprm(SprmCode::ParaListLevel, {0})},
                        {8, {}}};
        TDoc* doc = Read(mini);
        ASSERT_NE(doc, nullptr);
        const TListHandle list = ListOf(doc->Paragraph(0)->Format());
        ASSERT_NE(list, TListHandle::None);
        const TAutoList* read = TAutoList::FromHandle(list);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->Levels[0].LevelText, std::u16string(u"\x00.", 2));
        EXPECT_EQ(ListOf(doc->Paragraph(1)->Format()), TListHandle::None);
    }
}

TEST_F(DocReaderTest, DamagedPiecesAndTablesAreLeftOutAndTold)
{
    // What checks out is read: a piece past the stream, a table past the table stream, list tables
    // longer than their stream are left out and the user is told once.
    struct TCase {
        const char* Name;
        std::function<void(TMiniDoc&)> Damage;
        std::u16string Text;
    };
    const TCase cases[] = {
        {"a second piece past the stream",
         [](TMiniDoc& mini) {
             // The table's size is 28: three positions and two descriptors. The sound piece covers
             // "abc", and the one past the stream would hold just the paragraph mark, so no letter
             // is lost.
             std::vector<uint8_t> clx{2};
             Put32(clx, 4 * 3 + 8 * 2);
             for (uint32_t cp : {0u, 3u, 4u})
                 Put32(clx, cp);
             for (uint32_t fc : {0x600u * 2 | 0x40000000, 0x7FFFFF00u}) {
                 Put16(clx, 0);
                 Put32(clx, fc);
                 Put16(clx, 0);
             }
             mini.Blocks[0x1A2] = clx;
         },
         u"abc"},
        {"a note table past the table stream", [](TMiniDoc& mini) { mini.FibLongs[0xA6] = 0x7FFFFFFF; },
         u"abc"},
        {"list tables longer than their stream",
         [](TMiniDoc& mini) {
             AddOneList(mini);
             mini.Blocks[0x2E2][0] = 0xFF; // 255 lists of 28 bytes and their levels
         },
         u"abc"},
        {"list overrides past the stream",
         [](TMiniDoc& mini) {
             AddOneList(mini);
             // The count of overrides takes the first 4 bytes, low byte first: with 0x7F in the
             // highest, 1 becomes 0x7F000001.
             mini.Blocks[0x2EA][3] = 0x7F;
         },
         u"abc"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Boxes.Texts.clear();
        TMiniDoc mini = Plain(u"abc\r");
        c.Damage(mini);
        TDoc* doc = LoadBytes("tables.doc", mini.Build());
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(files::StoryText(*doc, TStory::Main), c.Text);
        // The cases lose different tables, but each has to leave the document marked and to raise
        // one message for the whole load.
        EXPECT_TRUE(doc->GetStateFlag(TStateFlag::OpenedWithLosses));
        ASSERT_EQ(Boxes.Texts.size(), 1u);
        EXPECT_NE(Boxes.Texts[0].find("des parties endommagées du fichier"), std::string::npos);
    }
}

TEST_F(DocReaderTest, SectionsWithoutTheirTableOrPastItTakeWhatThereIs)
{
    TMiniDoc none = Plain(u"ab\r");
    none.NoSectionTable = true;
    TDoc* doc = Read(none);
    ASSERT_NE(doc, nullptr);
    // Without a table the text is still given one section, with the default Letter width.
    EXPECT_EQ(doc->Sections().Count(), 1);
    EXPECT_EQ(doc->Sections().At(0)->PageParams.PaperWidth, 12240);

    // The table ends before the text: the text after it belongs to the last section.
    TMiniDoc short_ = Plain(u"ab\x0C"
                            u"cd\ref\r");
    // The table ends at 6 while the text has 9 characters, so "ef" and its mark lie beyond the
    // last section given.
    short_.Sections = {{3, Sprm16(SprmCode::SectPageWidth, 11000)},
                       {6, Sprm16(SprmCode::SectPageWidth, 13000)}};
    doc = Read(short_);
    ASSERT_NE(doc, nullptr);
    ASSERT_GE(doc->Sections().Count(), 2);
    // The last section is found by the count, since the test asks for two or more and not for
    // exactly two.
    EXPECT_EQ(doc->Sections().At(doc->Sections().Count() - 1)->PageParams.PaperWidth, 13000);
    EXPECT_EQ(files::StoryText(*doc, TStory::Main).find(u"ef") != std::u16string::npos, true);
}

TEST_F(DocReaderTest, ColumnsBeyondTheLargestCountAreClamped)
{
    TMiniDoc mini = Plain(u"ab\r");
    // 200 columns, then the width of column 200 and of column 3.
    mini.Sections = {{3, Sprm16(SprmCode::SectColumns, 199) +
                             Sprm(SprmCode::SectColumnWidthAt, {200, 0x10, 0x02}) +
                             Sprm(SprmCode::SectColumnWidthAt, {3, 0x20, 0x03})}};
    TDoc* doc = Read(mini);
    ASSERT_NE(doc, nullptr);
    const TSectionFormat& format = doc->Sections().At(0)->Format;
    // The property stores the number of columns less one, so 199 asks for 200, which is cut down
    // to the limit.
    EXPECT_EQ(format.ColumnCount, MaxColumns);
    // Columns count from 0 here as in the file, and 20 03 is 0x0320, low byte first. The width
    // given for column 200 has no place in the array and must not disturb this one.
    EXPECT_EQ(format.Columns[3].Width, 0x320);
}

TEST_F(DocReaderTest, RowsOfMoreCellsThanATableTakesAreCut)
{
    // 70 cells declared and written, each with a shading, and a merge of cell 200; the
    // row's properties lie in "Data".
    const int cells = 70;
    // Each cell is an x and its mark, 140 characters in all; the row's own mark follows at 140 and
    // then "fin".
    std::u16string text;
    for (int c = 0; c < cells; ++c)
        text += u"x\x07";
    const int32_t cellsEnd = int32_t(text.size());
    text += u"\x07";
    const int32_t rowEnd = int32_t(text.size());
    text += u"fin\r";
    // Two bytes for the length, filled in below, and the number of cells. The loop adds 71
    // positions, as 70 cells have one edge more than their number; after them come 20 bytes for
    // each cell.
    std::vector<uint8_t> def = {0, 0, uint8_t(cells)};
    for (int c = 0; c <= cells; ++c)
        Put16(def, uint32_t(100 * c));
    def.resize(def.size() + 20 * cells, 0);
    const uint16_t defLength = uint16_t(def.size() - 2);
    def[0] = uint8_t(defLength);
    def[1] = uint8_t(defLength >> 8);
    // The length fits in one byte: 120 shadings of 2 bytes are 240. They are more than the 70
    // cells declared, so the shadings outrun the row as well.
    std::vector<uint8_t> shading{uint8_t(2 * 120)};
    for (int c = 0; c < 120; ++c)
        Put16(shading, 0x0180);
    // An empty operand makes Sprm write the code alone, and the prepared bytes follow it. The
    // definition of 70 cells is longer than the 512 bytes of a property page, hence the detour
    // through "Data".
    const std::vector<uint8_t> row = Sprm(SprmCode::ParaInTable, {1}) + Sprm(SprmCode::ParaRowEnd, {1}) +
                                     Sprm(SprmCode::TableDefTable, {}) + def +
                                     Sprm(SprmCode::TableCellShading80, {}) + shading +
                                     Sprm(SprmCode::TableVertMerge, {200, 3});
    TMiniDoc mini = Plain(text);
    // The row's mark, from 140 to 141, holds just a reference to offset 0 of "Data", where the
    // function passed to Build puts the length and the properties.
    mini.ParRuns = {{cellsEnd, Sprm(SprmCode::ParaInTable, {1})},
                    {rowEnd, Sprm32(SprmCode::ParaHugePapx, 0)},
                    {int32_t(text.size()), {}}};
    TDoc* doc = LoadDoc(mini.Build([&](TMiniStreams& s) {
        s.Data.clear();
        Put16(s.Data, uint32_t(row.size()));
        s.Data.insert(s.Data.end(), row.begin(), row.end());
    }));
    ASSERT_NE(doc, nullptr);
    int rows = 0;
    for (int32_t p = 0; p < doc->ParagraphCount(); ++p) {
        TTableRow* read = doc->IsRowEndMarker(p) ? doc->TableRowOf(p) : nullptr;
        if (read) {
            ++rows;
            // Cells beyond the limit may be dropped or end up in another row; what counts is that
            // no row record goes over it.
            EXPECT_LE(read->Record.CellCount, MaxTableCells);
        }
    }
    EXPECT_GE(rows, 1);
    // Text after the table must still arrive, which would fail if reading stopped at the oversized
    // row.
    EXPECT_NE(files::StoryText(*doc, TStory::Main).find(u"fin"), std::u16string::npos);
}

TEST_F(DocReaderTest, WordSixNumberTextsAreAtMostThirtyTwoCharacters)
{
    TMiniDoc mini = Plain(u"un\r");
    mini.Word6 = true;
    // sprm 12: the ANLD (52 bytes) claims 200 characters before the number and 200 after.
    std::vector<uint8_t> anld(52, 0);
    // Bytes 1 and 2 are the lengths of the texts before and after the number. Both draw on the
    // same 32 characters, bytes 20 to 51, so the first uses them all up and nothing is left for
    // the second.
    anld[1] = 200;
    anld[2] = 200;
    for (int i = 20; i < 52; ++i)
        anld[size_t(i)] = 'a';
    // Opcode 12 and the length of its operand, the 52 bytes of the record.
    std::vector<uint8_t> sprms{12, 52};
    sprms.insert(sprms.end(), anld.begin(), anld.end());
    mini.ParRuns = {{3, sprms}};
    TDoc* doc = Read(mini);
    ASSERT_NE(doc, nullptr);
    const TAutoList* list = TAutoList::FromHandle(ListOf(doc->Paragraph(0)->Format()));
    ASSERT_NE(list, nullptr);
    // The 32 characters the record holds, then the number's place.
    EXPECT_EQ(list->Levels[0].LevelText, std::u16string(32, u'a') + std::u16string(1, u'\0'));
}

namespace {

/// A record of a drawing: version and instance, type, then the data.
std::vector<uint8_t> ArtRecord(uint16_t versionInstance, uint16_t type, const std::vector<uint8_t>& data)
{
    // The 8-byte header gives the length of the data without the header itself, so a record can be
    // passed as the data of another to nest them.
    std::vector<uint8_t> out;
    Put16(out, versionInstance);
    Put16(out, type);
    Put32(out, uint32_t(data.size()));
    return out + data;
}

/// An inline picture's block in "Data": its description, the shape with its picture
/// number, and the picture's store entry with the picture (`blip`, a whole record).
std::vector<uint8_t> InlinePictureBlock(const std::vector<uint8_t>& blip, uint32_t lcb = 0)
{
    std::vector<uint8_t> sp;
    Put32(sp, 1025);
    Put32(sp, 0x0A00);
    std::vector<uint8_t> opt;
    // The picture's number counts from 1, so this is the first store entry, the one added behind
    // the shape.
    Put16(opt, 0x4104); // the picture: entry 1
    Put32(opt, 1);
    // In 0x04B2 the low 4 bits are the version and the rest, 0x4B, is the shape type 75, a picture
    // frame. In 0x0013 the 1 is the number of properties, one here.
    const std::vector<uint8_t> container =
        ArtRecord(0x000F, 0xF004, ArtRecord(0x04B2, 0xF00A, sp) + ArtRecord(0x0013, 0xF00B, opt));
    std::vector<uint8_t> fbse(36, 0);
    fbse[0] = fbse[1] = 6;
    const uint32_t size = uint32_t(blip.size());
    // Only the two low bytes of the size are written, so `blip` must be shorter than 65536 bytes.
    fbse[20] = uint8_t(size);
    fbse[21] = uint8_t(size >> 8);
    fbse[24] = 1;
    const std::vector<uint8_t> bse = ArtRecord(0x0062, 0xF007, fbse + blip);
    std::vector<uint8_t> picf(68, 0);
    picf[4] = 68;
    picf[6] = 0x64;
    picf[28] = 0x84; // 900 twips
    picf[29] = 0x03;
    picf[30] = 0x58; // 600 twips
    picf[31] = 0x02;
    picf[32] = picf[34] = 0xE8; // 100 %
    picf[33] = picf[35] = 0x03;
    std::vector<uint8_t> block = picf + container + bse;
    // A caller may pass a false length to damage the block; 0 stands for the true one.
    const uint32_t total = lcb ? lcb : uint32_t(block.size());
    // The length comes first in the block but is written last, because it counts all the parts
    // joined above.
    for (int i = 0; i < 4; ++i)
        block[size_t(i)] = uint8_t(total >> (8 * i));
    return block;
}

std::vector<uint8_t> PngBlip(const std::vector<uint8_t>& png)
{
    // 17 bytes stand between the record's header and the PNG itself: a 16-byte identifier, left at
    // zero, and a marker byte.
    std::vector<uint8_t> data(17, 0);
    data[16] = 0xFF;
    return ArtRecord(0x6E00, 0xF01E, data + png);
}

/// "a", an inline picture at the start of "Data", "b".
TMiniDoc WithInlinePicture()
{
    // Character 0x01 holds the picture's place. Its run must be special and give the offset in
    // "Data"; the caller fills that stream when building, or there is nothing at offset 0 to read.
    TMiniDoc mini = Plain(u"a\x01"
                          u"b\r");
    mini.CharRuns = {{1, {}},
                     {2, Sprm(SprmCode::CharSpecial, {1}) + Sprm32(SprmCode::CharPictureLocation, 0)}};
    return mini;
}

} // namespace

TEST_F(DocReaderTest, ReadsAnInlinePicture)
{
    const std::vector<uint8_t> png = SolidPng(5, 3, 0x40);
    TDoc* doc = LoadDoc(
        WithInlinePicture().Build([&](TMiniStreams& s) { s.Data = InlinePictureBlock(PngBlip(png)); }));
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->Shapes().All().size(), 1u);
    TShape& shape = *doc->Shapes().All()[0];
    EXPECT_EQ(shape.Picture().Kind(), TPictureKind::Png);
    EXPECT_EQ(shape.Picture().GetPixelSize().Cx, 5);
    // The natural size is in twips and comes from the description before the shape, not from the 5
    // by 3 pixels of the PNG.
    EXPECT_EQ(shape.Props().NaturalWidth, 900);
    EXPECT_EQ(shape.Props().NaturalHeight, 600);
}

TEST_F(DocReaderTest, DamagedInlinePicturesAreLeftOut)
{
    const std::vector<uint8_t> png = SolidPng(5, 3, 0x40);
    // A metafile whose deflated data gives more than its header says it holds.
    std::vector<uint8_t> metafile(16, 0);
    // The 34 bytes before the deflated data: the size once inflated comes first, and the stored
    // size is at 28.
    std::vector<uint8_t> header(34, 0);
    header[0] = 10; // 10 bytes once inflated
    // Inflates to 5000 bytes where the header announces 10. The data itself is sound, so only a
    // check against the announced size can stop it.
    const std::string deflated = host::DeflateZlib(std::string(5000, 'e'));
    const uint32_t stored = uint32_t(deflated.size());
    for (int i = 0; i < 4; ++i)
        header[28 + size_t(i)] = uint8_t(stored >> (8 * i));
    header[33] = 0xFE;
    metafile = metafile + header + std::vector<uint8_t>(deflated.begin(), deflated.end());
    struct TCase {
        const char* Name;
        std::vector<uint8_t> Data;
    };
    std::vector<uint8_t> pastData = InlinePictureBlock(PngBlip(png));
    // With FF in both low bytes the block claims at least 65535 bytes, much more than "Data"
    // holds.
    pastData[0] = 0xFF; // a length past the stream
    pastData[1] = 0xFF;
    std::vector<uint8_t> longName = InlinePictureBlock(PngBlip(png));
    // The store entry's name count (in the entry at the end of the shape).
    const size_t fbse = longName.size() - PngBlip(png).size() - 36;
    // The picture is the last thing in the block and the entry's 36 fixed bytes come just before
    // it, which gives `fbse`. Byte 33 is the length of a name that would follow those bytes, here
    // 255.
    longName[fbse + 33] = 0xFF;
    std::vector<uint8_t> shortBlip = PngBlip(png);
    // Bytes 4 to 7 of a record are its length, so the record now claims far more than the entry
    // around it has.
    shortBlip[4] = 0xFF; // a picture record longer than its entry
    shortBlip[5] = 0xFF;
    const TCase cases[] = {
        {"a description shorter than its fixed part", InlinePictureBlock(PngBlip(png), 40)},
        {"a block past the stream", pastData},
        {"a store entry's name past it", longName},
        {"a metafile inflating past its size", InlinePictureBlock(ArtRecord(0x3D40, 0xF01A, metafile))},
        {"no picture record", InlinePictureBlock({})},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc* doc = LoadDoc(WithInlinePicture().Build([&](TMiniStreams& s) { s.Data = c.Data; }));
        ASSERT_NE(doc, nullptr);
        EXPECT_TRUE(doc->Shapes().All().empty());
        // The picture's character goes together with the picture: no placeholder is left between
        // the two letters.
        EXPECT_EQ(files::ParagraphText(*doc, 0), u"ab");
    }
    // A picture record claiming more than its entry holds reads what there is.
    TDoc* doc =
        LoadDoc(WithInlinePicture().Build([&](TMiniStreams& s) { s.Data = InlinePictureBlock(shortBlip); }));
    ASSERT_NE(doc, nullptr);
    // Three characters: the letters and the picture's place between them. Unlike the cases above,
    // the picture is kept.
    EXPECT_EQ(files::ParagraphText(*doc, 0).size(), 3u);
}

TEST_F(DocReaderTest, TextLongerThanOneReadComesWhole)
{
    // Three paragraphs of 30000 characters: the reads of the text meet their ends inside
    // paragraphs, a bold run and a bookmark.
    std::u16string text;
    for (int p = 0; p < 3; ++p) {
        // Each paragraph starts one letter later in the alphabet than the one before, so text
        // taken from the wrong place would not match.
        for (int i = 0; i < 30000; ++i)
            text.push_back(char16_t(u'a' + (i + p) % 26));
        text += u"\r";
    }
    TMiniDoc mini = Plain(text);
    // The bold run lies across position 32768 and the bookmark below, from 65530 to 65550, across
    // 65536.
    mini.CharRuns = {{32760, {}}, {32780, Sprm(SprmCode::CharBold, {1})}};
    std::vector<uint8_t> names{0xFF, 0xFF, 1, 0, 0, 0};
    Put16(names, 1);
    Put16(names, u'b');
    std::vector<uint8_t> starts, ends;
    // One bookmark: its start, the closing position, and the number of its end, 0.
    for (uint32_t value : {65530u, 65560u, 0u})
        Put32(starts, value);
    for (uint32_t value : {65550u, 65560u})
        Put32(ends, value);
    mini.Blocks[0x142] = names;
    mini.Blocks[0x14A] = starts;
    mini.Blocks[0x152] = ends;
    for (bool unicode : {false, true}) {
        SCOPED_TRACE(unicode);
        mini.Unicode = unicode;
        TDoc* doc = Read(mini);
        ASSERT_NE(doc, nullptr);
        // The comparisons below index three paragraphs, so the test stops here if there are not
        // that many.
        ASSERT_EQ(doc->ParagraphCount(), 3);
        for (int32_t p = 0; p < 3; ++p)
            EXPECT_EQ(files::ParagraphText(*doc, p), text.substr(size_t(p) * 30001, 30000));
        // Characters 32760 to 32779: the second paragraph's 2759th to 2778th.
        EXPECT_NE(files::FormatAt(*doc, 1, 2758)[CharAttr::Bold], 1);
        // A paragraph takes 30001 positions with its mark, so the run starts at 32760 - 30001 =
        // 2759 and its last character is at 2778. The offsets tested lie just inside and just
        // outside.
        EXPECT_EQ(files::FormatAt(*doc, 1, 2760)[CharAttr::Bold], 1);
        EXPECT_EQ(files::FormatAt(*doc, 1, 2777)[CharAttr::Bold], 1);
        EXPECT_NE(files::FormatAt(*doc, 1, 2780)[CharAttr::Bold], 1);
        const std::vector<TField*> bookmarks = ObjectsOf(*doc, ObjectKind::Bookmark);
        ASSERT_EQ(bookmarks.size(), 1u);
        // 65550 - 65530 = 20 characters, all in the third paragraph, which starts at 60002, so no
        // paragraph mark falls among them.
        EXPECT_EQ(ObjectText(*doc, *bookmarks[0]), text.substr(65530, 20));
    }
}
