// The DOC writer: the bytes it gives for small documents, and what its files read back as.

#include "tests/wordbinary/MiniDoc.h"
#include "tests/wordbinary/WordBinaryTestSupport.h"

#include "wordbinary/Sprms.h"

#include "files/Save.h"
#include "host/base/Utf.h"
#include "host/storage/ByteSource.h"
#include "host/storage/CompoundFile.h"
#include "model/BorderSets.h"
#include "model/ContentStream.h"
#include "model/DocTypes.h"
#include "model/TDoc.h"
#include "model/TDocGraphic.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TShape.h"
#include "model/TTableRow.h"
#include "model/TabStops.h"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <string>

using namespace wordbinary;
using namespace model;

namespace {

// Reads two bytes with the low byte first: 0x0C 0x04 gives 0x040C. An offset past the end gives 0
// instead of a read out of bounds, so a short stream shows up as a failed expectation and not as a
// crash.
uint16_t At16(const std::vector<uint8_t>& bytes, size_t at)
{
    return at + 2 <= bytes.size() ? uint16_t(bytes[at] | bytes[at + 1] << 8) : 0;
}

// Puts two At16 halves together, low half first. Each half checks its own bounds, so a value cut
// after two bytes still gives its low half.
uint32_t At32(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t(At16(bytes, at)) | uint32_t(At16(bytes, at + 2)) << 16;
}

/// The streams of a file the writer gave, and what its tables say.
struct TSavedDoc {
    // The three streams are whole copies, so the object does not depend on the file bytes after
    // construction. Offsets named fc in the methods below index Main, except in Block, where they
    // index Table.
    std::vector<uint8_t> Main, Table, Data;
    bool HasData = false;

    // A constructor cannot hold gtest's ASSERT macros, which return from the function, so a file
    // that does not open is reported with EXPECT and leaves the streams empty. The accessors then
    // give zeros and empty lists.
    explicit TSavedDoc(const std::vector<uint8_t>& file)
    {
        host::TMemorySource source(file.data(), file.size());
        auto storage = host::TCompoundFile::Open(source);
        EXPECT_TRUE(storage);
        if (!storage)
            return;
        auto read = [&](const char16_t* name, std::vector<uint8_t>& out) {
            auto stream = storage.Value()->OpenStream(name);
            if (!stream)
                return false;
            // The read is limited to 64 MiB, far above what these small documents need.
            auto bytes = stream.Value().ReadAll(64u << 20);
            if (!bytes)
                return false;
            out = bytes.TakeValue();
            return true;
        };
        EXPECT_TRUE(read(u"WordDocument", Main));
        EXPECT_TRUE(read(u"1Table", Table));
        // A missing Data stream is no failure, since a document may need none. Tests that expect
        // one check HasData first.
        HasData = read(u"Data", Data);
    }

    uint32_t Fib32(size_t offset) const { return At32(Main, offset); }
    /// A table of the table stream by the FIB offset of its position.
    std::vector<uint8_t> Block(size_t offset) const
    {
        // The FIB keeps a position and a length side by side, four bytes each. The sum is taken in
        // 64 bits because in 32 it could wrap: 0xFFFFFFF0 + 0x20 would give 0x10 and pass the
        // check.
        const uint32_t fc = Fib32(offset), lcb = Fib32(offset + 4);
        if (lcb == 0 || uint64_t(fc) + lcb > Table.size())
            return {};
        return std::vector<uint8_t>(Table.begin() + fc, Table.begin() + fc + lcb);
    }
    /// The pieces: (first position, fc) each.
    std::vector<std::pair<uint32_t, uint32_t>> Pieces() const
    {
        // The block may open with property entries, marked 1 with a 16-bit size, so each is
        // stepped over by 3 bytes plus its size. The piece table follows them, marked 2 with a
        // 32-bit size.
        std::vector<uint8_t> clx = Block(0x1A2);
        size_t p = 0;
        while (p < clx.size() && clx[p] == 1)
            p += 3 + At16(clx, p + 1);
        std::vector<std::pair<uint32_t, uint32_t>> pieces;
        if (p + 5 > clx.size() || clx[p] != 2)
            return pieces;
        // n pieces take n + 1 positions of four bytes and n descriptors of eight, 12n + 4 bytes in
        // all: a size of 16 means one piece.
        const size_t lcb = At32(clx, p + 1);
        p += 5;
        const size_t count = (lcb - 4) / 12;
        // The descriptors start after the n + 1 positions, and the fc lies two bytes into each.
        // With one piece it is read at p + 8 + 2.
        for (size_t i = 0; i < count; ++i)
            pieces.emplace_back(At32(clx, p + 4 * i), At32(clx, p + 4 * (count + 1) + 8 * i + 2));
        return pieces;
    }
    /// The property lists of the paragraph runs, style number first, in file order.
    std::vector<std::vector<uint8_t>> ParagraphProps() const
    {
        // Goes from the page table to the 512-byte pages of paragraph runs, and copies the
        // property list each run points to. A run without a list is left out, so an index here is
        // a paragraph's index just as long as the paragraphs before it have lists.
        std::vector<std::vector<uint8_t>> out;
        const std::vector<uint8_t> bte = Block(0x102);
        // The page table has n + 1 positions and n page numbers, four bytes each, so 8n + 4 bytes:
        // 12 bytes mean one page.
        const size_t count = bte.size() >= 4 ? (bte.size() - 4) / 8 : 0;
        for (size_t i = 0; i < count; ++i) {
            const size_t page = size_t(At32(bte, 4 * (count + 1) + 4 * i)) * 512;
            if (page + 512 > Main.size())
                break;
            const uint8_t* fkp = Main.data() + page;
            // The last byte of a page is its number of runs. It must be read first, because the
            // place of the run entries depends on it.
            const size_t runs = fkp[511];
            for (size_t r = 0; r < runs; ++r) {
                // After the runs + 1 positions comes one 13-byte entry per run. Its first byte is
                // the list's offset in the page counted in words, hence the doubling, and 0 means
                // no list.
                const size_t at = size_t(fkp[4 * (runs + 1) + 13 * r]) * 2;
                if (at == 0)
                    continue;
                size_t length = 2 * size_t(fkp[at]) - 1;
                const uint8_t* bytes = fkp + at + 1;
                // A count byte n above zero stands for 2n - 1 bytes after it. A zero says that the
                // next byte holds the count, for 2n bytes: 5 gives 9 bytes, while 0 then 5 gives
                // 10. The length worked out from the zero is meaningless and is replaced here
                // before it is used.
                if (fkp[at] == 0) {
                    length = 2 * size_t(fkp[at + 1]);
                    ++bytes;
                }
                out.emplace_back(bytes, bytes + length);
            }
        }
        return out;
    }
    /// The character runs: (first fc, end fc, property list), in file order.
    std::vector<std::tuple<uint32_t, uint32_t, std::vector<uint8_t>>> CharacterRuns() const
    {
        std::vector<std::tuple<uint32_t, uint32_t, std::vector<uint8_t>>> out;
        const std::vector<uint8_t> bte = Block(0xFA);
        const size_t count = bte.size() >= 4 ? (bte.size() - 4) / 8 : 0;
        for (size_t i = 0; i < count; ++i) {
            const size_t page = size_t(At32(bte, 4 * (count + 1) + 4 * i)) * 512;
            if (page + 512 > Main.size())
                break;
            const uint8_t* fkp = Main.data() + page;
            const size_t runs = fkp[511];
            for (size_t r = 0; r < runs; ++r) {
                const size_t at = size_t(fkp[4 * (runs + 1) + r]) * 2;
                std::vector<uint8_t> props;
                if (at != 0)
                    props.assign(fkp + at + 1, fkp + at + 1 + fkp[at]);
                uint32_t from = 0, to = 0;
                std::memcpy(&from, fkp + 4 * r, 4);
                // Neighbouring runs share a boundary: the end of run r is the start of run r + 1,
                // which is why a page holds one position more than it has runs.
                std::memcpy(&to, fkp + 4 * (r + 1), 4);
                out.emplace_back(from, to, std::move(props));
            }
        }
        return out;
    }
    /// The text of the main story as the piece table gives it.
    std::u16string MainText() const
    {
        std::u16string text;
        const uint32_t count = Fib32(0x4C);
        for (auto [cp, fc] : Pieces()) {
            (void)cp;
            // Bit 30 of the fc marks 8-bit text, and the rest is then twice the byte offset.
            // 0x40000C00 gives 0xC00 / 2 = 0x600; without the bit the fc is the offset itself.
            const bool eightBit = (fc & 0x40000000) != 0;
            const size_t at = eightBit ? (fc & ~0x40000000u) / 2 : fc;
            for (uint32_t i = 0; text.size() < count && at + (i + 1) * (eightBit ? 1 : 2) <= Main.size(); ++i)
                text.push_back(eightBit ? char16_t(Main[at + i]) : char16_t(At16(Main, at + 2 * i)));
        }
        return text;
    }
};

// Compares raw bytes at any offset, without regard to where a property begins. Two properties
// joined into one part must therefore stand next to each other in that order.
bool Contains(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& part)
{
    return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

class DocWriterTest : public TWordBinaryTest {
protected:
    // If the RTF does not load, the failure is reported and an empty file is handed on, so the
    // test goes on with empty streams instead of a null document.
    TSavedDoc SaveRtf(const std::string& rtf)
    {
        TDoc* doc = LoadRtf(rtf);
        EXPECT_NE(doc, nullptr);
        return TSavedDoc(doc ? SaveDoc(*doc) : std::vector<uint8_t>{});
    }
};

} // namespace

TEST_F(DocWriterTest, WesternTextIsEightBit)
{
    TSavedDoc saved = SaveRtf("{\\rtf1 Hi\\par}");
    // The count includes the paragraph mark: H, i and the mark make 3.
    EXPECT_EQ(saved.Fib32(0x4C), 3u);
    ASSERT_GE(saved.Main.size(), 0x603u);
    EXPECT_EQ(saved.Main[0x600], 0x48);
    EXPECT_EQ(saved.Main[0x601], 0x69);
    EXPECT_EQ(saved.Main[0x602], 13);
    const auto pieces = saved.Pieces();
    ASSERT_EQ(pieces.size(), 1u);
    // The text starts at 0x600. For 8-bit text the offset is doubled and bit 30 is set: 0x600 * 2
    // + 0x40000000 = 0x40000C00.
    EXPECT_EQ(pieces[0].second, 0x40000C00u);
}

TEST_F(DocWriterTest, TextBeyondCodePage1252IsSixteenBit)
{
    TSavedDoc saved = SaveRtf("{\\rtf1 a\\u945?\\par}");
    const auto pieces = saved.Pieces();
    ASSERT_EQ(pieces.size(), 1u);
    // With no flag the fc is the plain offset 0x600. There is one piece, so the a before the Greek
    // letter is stored in two bytes as well.
    EXPECT_EQ(pieces[0].second, 0x600u);
    EXPECT_EQ(saved.MainText(), u"a\u03B1\r");
}

TEST_F(DocWriterTest, AutomaticSpaceBeforeWritesItsFlag)
{
    TDoc* doc = LoadRtf("{\\rtf1 a\\par}");
    ASSERT_NE(doc, nullptr);
    // Set on the model directly, so the test does not depend on how the RTF reader handles
    // automatic spacing.
    doc->Paragraph(0)->Format().SpaceBefore = AutoParagraphSpacing;
    TSavedDoc saved(SaveDoc(*doc));
    const auto props = saved.ParagraphProps();
    ASSERT_FALSE(props.empty());
    // The value and its flag are looked for as one block, so the flag must come straight after the
    // value. The 280 twips, 14 points, are what a reader that ignores the flag would use.
    EXPECT_TRUE(
        Contains(props[0], Sprm16(SprmCode::ParaSpaceBefore, 280) + Sprm(SprmCode::ParaSpaceBeforeAuto, {1})))
        << HexBytes(props[0]);
    TDoc* back = LoadDoc(SaveDoc(*doc));
    ASSERT_NE(back, nullptr);
    // The flag must win over the number on reading: the value has to be the automatic one again,
    // not 280.
    EXPECT_EQ(back->Paragraph(0)->Format().SpaceBefore, AutoParagraphSpacing);
}

TEST_F(DocWriterTest, FieldsAreMarkedTextWithDescriptors)
{
    TSavedDoc saved = SaveRtf("{\\rtf1 {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}");
    // The literal is cut in two because a hex escape takes as many hex digits as follow it:
    // joined, \x14 and the 1 would be read as the single character 0x141.
    EXPECT_EQ(saved.MainText(), u"\x13 PAGE \x14"
                                u"1\x15\r");
    const std::vector<uint8_t> fields = saved.Block(0x11A);
    // Three marks need four positions of four bytes, the last one closing the range, and three
    // descriptors of two bytes: 16 + 6 = 22.
    ASSERT_EQ(fields.size(), 4u * 4 + 3 * 2);
    // The begin mark is character 0, the six characters of the instruction with its spaces are 1
    // to 6, the separator is 7, the result 8 and the end mark 9.
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(At32(fields, 4 * i), std::vector<uint32_t>({0, 7, 9})[i]);
    // The descriptors start at byte 16, after the four positions. The first byte of each pair
    // carries its mark in the low five bits: 0x13, 0x94 for 0x14 and 0x95 for 0x15.
    EXPECT_EQ(std::vector<uint8_t>(fields.begin() + 16, fields.end()),
              (std::vector<uint8_t>{0x13, 0x21, 0x94, 0xFF, 0x95, 0x80}));
}

TEST_F(DocWriterTest, ADateFieldSaysItsLanguage)
{
    // Other programs take a date's language from its field's characters: it is written there
    // even when the style around says the same.
    TSavedDoc saved =
        SaveRtf("{\\rtf1{\\stylesheet{\\lang1036 Normal;}}\\pard\\plain\\lang1036 le "
                "{\\field{\\*\\fldinst DATE \\\\@ \"d MMMM yyyy\"}{\\fldrslt 1 mai 2026}}\\par}");
    // Fixes the field's begin mark at position 3, which the byte offset worked out below relies
    // on.
    ASSERT_EQ(saved.MainText().substr(0, 4), u"le \x13");
    // The property as stored, low byte first: the opcode 0x486D, then the language 0x040C, which
    // is the 1036 of the RTF.
    const std::vector<uint8_t> french = {0x6D, 0x48, 0x0C, 0x04};
    const uint32_t begin = 0x600 + 3; // 8-bit text: one byte a character
    int said = 0;
    // Takes the runs that touch the begin mark or the character after it; the end of a run is
    // exclusive. The two characters may lie in one run or in two, so the test asks for at least
    // one match.
    for (const auto& [from, to, props] : saved.CharacterRuns())
        if (from <= begin + 1 && to > begin)
            said += Contains(props, french) ? 1 : 0;
    EXPECT_GE(said, 1) << "the field's characters do not say their language";
}

namespace {

/// One row of `cells` cells with its row settings, then a paragraph.
std::string RowRtf(int cells, const std::string& settings)
{
    // The settings come after \trowd because that word resets the row's properties. Each \cellx is
    // a right edge, so the third cell ends at 600. The closing paragraph makes the row end the
    // last but one paragraph, where the test below looks for it.
    std::string rtf = "{\\rtf1 \\trowd" + settings;
    for (int c = 1; c <= cells; ++c)
        rtf += "\\cellx" + std::to_string(200 * c);
    rtf += "\\pard\\intbl";
    for (int c = 0; c < cells; ++c)
        rtf += " x\\cell";
    return rtf + "\\row\\pard fin\\par}";
}

} // namespace

// The cases stand on both sides of the limit. Twenty cells give 477 bytes, \trkeep adds 3 for the
// 480 that still fit, and \trhdr adds 3 more for 483. The row of 19 cells has 22 bytes less, which
// its gap and preferred width turn into 481, the first size that moves.
TEST_F(DocWriterTest, ParagraphPropertiesOverFourHundredAndEightyBytesMoveToData)
{
    struct TCase {
        int Cells;
        const char* Settings;
        int32_t PreferredWidth;
        size_t Size; // the row end's properties with its style number
        bool Moved;
    };
    // Each cell takes 22 bytes of the row's properties.
    const TCase cases[] = {
        {20, "", 0, 477, false},
        {20, "\\trkeep", 0, 480, false},
        {19, "\\trkeep\\trgaph100", 5000, 481, true},
        {20, "\\trkeep\\trhdr", 0, 483, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Cells << c.Settings);
        TDoc* doc = LoadRtf(RowRtf(c.Cells, c.Settings));
        ASSERT_NE(doc, nullptr);
        // The width is set on the row's record in the model, at each row end; 0 leaves the record
        // as it was loaded.
        if (c.PreferredWidth > 0)
            for (int32_t p = 0; p < doc->ParagraphCount(); ++p)
                if (doc->IsRowEndMarker(p))
                    doc->TableRowOf(p)->Record.PreferredWidth = c.PreferredWidth;
        TSavedDoc saved(SaveDoc(*doc));
        const std::vector<std::vector<uint8_t>> all = saved.ParagraphProps();
        ASSERT_GE(all.size(), 2u);
        // The last list belongs to the closing paragraph, the one before it to the row end.
        const std::vector<uint8_t>& props = all[all.size() - 2];
        // A moved list keeps just a pointer in the page: two bytes of style number, two of opcode
        // and a four-byte offset into the Data stream, 8 bytes in all.
        const bool moved = props.size() == 8 && At16(props, 2) == SprmCode::ParaHugePapx;
        EXPECT_EQ(moved, c.Moved);
        if (moved) {
            ASSERT_TRUE(saved.HasData);
            // The moved block starts with a 16-bit size that leaves out the style number, which
            // stays in the page. Adding 2 makes it comparable with Size.
            EXPECT_EQ(At16(saved.Data, At32(props, 4)) + 2u, c.Size);
        } else {
            // Stored padded to whole words.
            EXPECT_EQ(props.size(), (c.Size + 1) / 2 * 2);
        }
        // The row reads back whole.
        TDoc* back = LoadDoc(SaveDoc(*doc));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(files::StoryText(*back, TStory::Main), files::StoryText(*doc, TStory::Main));
    }
}

namespace {

/// The opcodes and operands of a property list after its style number.
std::vector<std::pair<uint16_t, std::vector<uint8_t>>> SprmsOf(const std::vector<uint8_t>& props)
{
    // Walks the list from property to property. An opcode does not say where the next one starts
    // except through its operand's size, so one wrong size would misread the rest of the list.
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> sprms;
    size_t at = 2;
    // Asks for an opcode and at least one operand byte, so a padding byte at the end stops the
    // walk and is not taken for a property.
    while (at + 2 < props.size()) {
        const uint16_t opcode = At16(props, at);
        at += 2;
        size_t size = 0;
        // The top three bits of an opcode give the size of its operand: 0x486D >> 13 is 2, so two
        // bytes follow. The value 6, left to the default branch, means that the operand carries
        // its own length.
        switch (opcode >> 13) {
        case 0:
        case 1:
            size = 1;
            break;
        case 2:
        case 4:
        case 5:
            size = 2;
            break;
        case 3:
            size = 4;
            break;
        case 7:
            size = 3;
            break;
        default:
            if (opcode == SprmCode::TableDefTable) {
                // This property has a 16-bit count that is one more than the bytes after it. With
                // the two bytes of the count itself the operand takes count + 1: a count of 10
                // means 9 bytes after it, 11 in all.
                size = At16(props, at) + 1;
            } else {
                // Other operands of variable size start with a one-byte length that does not count
                // itself, hence the 1 added. That byte stays part of the operand returned.
                size = at < props.size() ? props[at] + 1u : 0;
            }
            break;
        }
        // An operand that runs past the end stops the walk, and the properties read before it are
        // still returned.
        if (at + size > props.size())
            break;
        sprms.emplace_back(opcode,
                           std::vector<uint8_t>(props.begin() + long(at), props.begin() + long(at + size)));
        at += size;
    }
    return sprms;
}

} // namespace

TEST_F(DocWriterTest, OnlyParagraphsInTablesSayTheyAreInATable)
{
    // Two tables with text between them: a paragraph outside a table carries nothing about
    // tables, so that readers that end a table at an explicit "not in a table" see both.
    const std::string table = "\\trowd\\cellx2000\\cellx4000\\pard\\intbl a\\cell b\\cell\\row";
    TDoc* doc = LoadRtf("{\\rtf1\\pard avant\\par " + table + "\\pard entre\\par " + table +
                        "\\pard apr\\'e8s\\par}");
    ASSERT_NE(doc, nullptr);
    TSavedDoc saved(SaveDoc(*doc));
    // Paragraph runs follow the text: each ends at a paragraph, cell or row end.
    std::vector<bool> inTable;
    for (const auto& props : saved.ParagraphProps()) {
        bool marked = false;
        // Finding the property is not enough: its operand must be 1, so a paragraph that says
        // explicitly it is not in a table fails here.
        for (const auto& [opcode, operand] : SprmsOf(props))
            if (opcode == SprmCode::ParaInTable) {
                EXPECT_EQ(operand, std::vector<uint8_t>{1}) << HexBytes(props);
                marked = true;
            }
        inTable.push_back(marked);
    }
    // In text order: the paragraph before, then cell a, cell b and the row end, the paragraph
    // between, the same three again, and the last paragraph.
    EXPECT_EQ(inTable, (std::vector<bool>{false, true, true, true, false, true, true, true, false}));
    TDoc* back = LoadDoc(SaveDoc(*doc));
    ASSERT_NE(back, nullptr);
    int rows = 0;
    for (int32_t p = 0; p < back->ParagraphCount(); ++p)
        rows += back->IsRowEndMarker(p) ? 1 : 0;
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(files::StoryText(*back, TStory::Main), files::StoryText(*doc, TStory::Main));
}

TEST_F(DocWriterTest, OneListHasNineLevels)
{
    TSavedDoc saved =
        SaveRtf("{\\rtf1{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1"
                "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}\\listid7}}"
                "{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}}"
                "\\pard\\ls1 un\\par}");
    const std::vector<uint8_t> lists = saved.Block(0x2E2);
    // A two-byte count of lists and one 28-byte list record must be there before the levels can be
    // walked.
    ASSERT_GE(lists.size(), 2u + 28);
    EXPECT_EQ(At16(lists, 0), 1u);
    // The list gets the number 0x10000 in the file, not the 7 it has in the RTF.
    EXPECT_EQ(At32(lists, 2), 0x10000u);
    // The list record, then nine levels: each a 28-byte header, its two property
    // lists and its text.
    size_t at = 2 + 28, levels = 0;
    while (at + 28 <= lists.size()) {
        // Bytes 24 and 25 of a level's header are the lengths of its character and paragraph
        // properties. The text after them is a 16-bit count and that many two-byte characters. The
        // RTF describes a single level, so the writer supplies the other eight.
        const size_t papx = lists[at + 25], chpx = lists[at + 24];
        at += 28 + papx + chpx;
        at += 2 + 2 * size_t(At16(lists, at));
        ++levels;
    }
    EXPECT_EQ(levels, 9u);
    // Ending exactly at the end of the block shows that the lengths in the levels agree with what
    // was written and that nothing follows the ninth.
    EXPECT_EQ(at, lists.size());
}

TEST_F(DocWriterTest, APictureLargerThanAPageIsScaledDown)
{
    TSavedDoc saved = SaveRtf("{\\rtf1 {\\pict\\pngblip\\picwgoal40000\\pichgoal20000 " +
                              HexBytes(SolidPng(8, 4)) + "}\\par}");
    ASSERT_TRUE(saved.HasData);
    // The picture's description starts the data stream.
    ASSERT_GE(saved.Data.size(), 68u);
    // The width is cut to 31680 twips, which is 22 inches, and the height shrinks in proportion:
    // 20000 * 31680 / 40000 = 15840.
    EXPECT_EQ(At16(saved.Data, 28), 31680u);
    EXPECT_EQ(At16(saved.Data, 30), 15840u);
    // The scale is in thousandths and makes up for the cut: 40000 / 31680 is 1.2626, stored as
    // 1263. Both directions share it, so the picture keeps its proportions.
    EXPECT_EQ(At16(saved.Data, 32), 1263u);
    EXPECT_EQ(At16(saved.Data, 34), 1263u);
}

// The source has one picture, so the second shape counted in the drawing is the writer's own. The
// polygon's 54 bytes are the 6-byte header and six points of 8 bytes: five given, and the first
// one repeated to close the outline.
TEST_F(DocWriterTest, AFloatingPictureMakesADrawingOfTwoShapes)
{
    const std::string png = HexBytes(SolidPng(4, 4));
    TSavedDoc saved = SaveRtf(
        "{\\rtf1 a{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright600\\shpbottom600\\shpwr2\\shpz1"
        "{\\sp{\\sn shapeType}{\\sv 75}}"
        "{\\sp{\\sn pWrapPolygonVertices}{\\sv 8;5;(0,0);(21600,0);(21600,21600);(0,21600);(10800,10800)}}"
        "{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picwgoal60\\pichgoal60 " +
        png + "}}}}}b\\par}");
    const std::vector<uint8_t> drawing = saved.Block(0x22A);
    ASSERT_FALSE(drawing.empty());
    // The drawing record (type 0xF008) gives the shape count and the last shape id.
    const std::vector<uint8_t> dg{0x10, 0x00, 0x08, 0xF0, 0x08, 0x00, 0x00, 0x00};
    // The header is searched for as bytes because the record's place in the block is not fixed:
    // version and instance 0x0010, type 0xF008, length 8, each low byte first. The two numbers
    // follow those 8 bytes.
    auto found = std::search(drawing.begin(), drawing.end(), dg.begin(), dg.end());
    ASSERT_NE(found, drawing.end());
    const size_t at = size_t(found - drawing.begin()) + 8;
    EXPECT_EQ(At32(drawing, at), 2u);
    EXPECT_EQ(At32(drawing, at + 4), 1026u);
    // The wrap polygon: its five points and the first again, with a 6-byte header.
    EXPECT_TRUE(Contains(drawing, {0x83, 0x83, 54, 0, 0, 0})) << "no wrap polygon of 54 bytes";
}

TEST_F(DocWriterTest, BordersBeyondTheirFieldsAreClamped)
{
    TDoc* doc = LoadRtf("{\\rtf1 a\\par}");
    ASSERT_NE(doc, nullptr);
    TBorderSet set{};
    TBorder wide{};
    wide.Style = 1;
    wide.Width = 2000;   // 800 eighths of a point
    wide.Spacing = 1000; // 50 points
    wide.Color = 0;
    set.Left = set.Top = set.Right = set.Bottom = wide;
    // The paragraph holds an index into the interned border sets, not the borders themselves, so
    // the set must be complete before it is interned.
    doc->Paragraph(0)->Format().BorderSet = int16_t(InternBorderSet(set));
    TSavedDoc saved(SaveDoc(*doc));
    const auto props = saved.ParagraphProps();
    ASSERT_FALSE(props.empty());
    // Width 255, kind single, black, spacing 31 points with no shadow or frame bit.
    EXPECT_TRUE(Contains(props[0], Sprm(SprmCode::ParaBorderTop80, {0xFF, 0x01, 0x01, 0x1F})))
        << HexBytes(props[0]);
    TDoc* back = LoadDoc(SaveDoc(*doc));
    ASSERT_NE(back, nullptr);
    const TBorderSet& read = BorderSetAt(back->Paragraph(0)->Format().BorderSet);
    EXPECT_EQ(read.Top.Style, 1);
    // The clamped spacing is what comes back: 31 points are 620 twips, not the 1000 that were set.
    // Without the clamp, 50 would not fit in five bits and would spill into the bits for shadow
    // and frame.
    EXPECT_EQ(read.Top.Spacing, 31 * 20);
}

TEST_F(DocWriterTest, ShadingsOfManyCellsComeBack)
{
    // Colours of no standard index: each cell's own shading record carries them.
    const int cells = 40;
    // The empty entry at the start of the colour table is number 0, so the three colours are 1 to
    // 3, the values that 1 + c % 3 runs through. Neighbouring cells differ, so shadings shifted by
    // one cell would be noticed.
    std::string rtf = "{\\rtf1{\\colortbl;\\red200\\green100\\blue50;\\red10\\green20\\blue230;"
                      "\\red90\\green250\\blue90;}\\trowd";
    for (int c = 1; c <= cells; ++c)
        rtf += "\\clcbpat" + std::to_string(1 + c % 3) + "\\cellx" + std::to_string(150 * c);
    rtf += "\\pard\\intbl";
    for (int c = 0; c < cells; ++c)
        rtf += " x\\cell";
    rtf += "\\row\\pard fin\\par}";
    TDoc* doc = LoadRtf(rtf);
    ASSERT_NE(doc, nullptr);
    TDoc* back = LoadDoc(SaveDoc(*doc));
    ASSERT_NE(back, nullptr);
    // The first row end in the document gives the record, and null means that no table was read.
    // The pointer leads into the document, which must outlive its use.
    auto firstRow = [](TDoc& d) -> const TTableRowRecord* {
        for (int32_t p = 0; p < d.ParagraphCount(); ++p)
            if (d.IsRowEndMarker(p))
                return &d.TableRowOf(p)->Record;
        return nullptr;
    };
    const TTableRowRecord* before = firstRow(*doc);
    const TTableRowRecord* after = firstRow(*back);
    ASSERT_TRUE(before && after);
    // Checked before the loop, which indexes the cells of the row read back.
    ASSERT_EQ(after->CellCount, cells);
    for (int c = 0; c < cells; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(after->Cells[size_t(c)].Shading.BackColor, before->Cells[size_t(c)].Shading.BackColor);
    }
}

TEST_F(DocWriterTest, TabChangesSplitBeforeTheirLengthByteOverflows)
{
    // Three styles based on one another with fifty stops each: the last one removes a hundred.
    std::string sheet = "{\\stylesheet{\\s0 Normal;}";
    for (int s = 1; s <= 3; ++s) {
        sheet += "{\\s" + std::to_string(s) + (s > 1 ? "\\sbasedon" + std::to_string(s - 1) : std::string());
        // No two styles share a stop: style 1 has 101, 401 and so on, style 2 has 201, 501, style
        // 3 has 301, 601. A stop inherited by mistake would therefore show up as an extra one.
        for (int t = 0; t < 50; ++t)
            sheet += "\\tx" + std::to_string(100 * s + 300 * t + 1);
        sheet += " Niveau" + std::to_string(s) + ";}";
    }
    sheet += "}";
    TDoc* doc = LoadRtf("{\\rtf1" + sheet + "\\pard\\s3 a\\tab b\\par}");
    ASSERT_NE(doc, nullptr);
    TDoc* back = LoadDoc(SaveDoc(*doc));
    ASSERT_NE(back, nullptr);
    // The tab manager works out a paragraph's stops into a table it reuses. The lambda returns a
    // copy of it, so the second call cannot change the stops kept from the first.
    auto stops = [](TDoc& d) {
        TabManager().PrepareParagraphTabs(*d.Paragraph(0));
        return TabManager().Scratch();
    };
    const TTabTable expected = stops(*doc);
    // Two empty tables would be equal too, so the comparison below counts for something only once
    // the source is known to have its stops.
    EXPECT_GE(expected.size(), 40u);
    const TTabTable read = stops(*back);
    EXPECT_TRUE(read == expected) << read.size() << " stops read of " << expected.size();
}

TEST_F(DocWriterTest, SavingOverALongerFileLeavesNothingOfIt)
{
    TDoc* doc = LoadRtf("{\\rtf1 court\\par}");
    ASSERT_NE(doc, nullptr);
    // Saved before the document gets its file name, as the measure of the size that the file on
    // disk must have.
    const std::vector<uint8_t> expected = SaveDoc(*doc);
    // The old file is 200000 bytes of one letter, longer than the new one, so that a tail left
    // behind would show in the size, and old bytes inside the new file as a run of z.
    const std::u16string path = WriteFile("ancien.doc", std::string(200000, 'z'));
    doc->FileName = path;
    files::TDocSavingOptions options;
    files::InitFileSavingOptions(*doc, options);
    options.Format = DocFormat::Doc;
    options.Flags = files::SavingFlag::Copy;
    ASSERT_TRUE(files::SaveDocument(*doc, options).IsOk());
    const std::string written = files::ReadBytes(host::Utf16ToUtf8(path));
    EXPECT_LT(written.size(), 100000u);
    EXPECT_EQ(written.find("zzzz"), std::string::npos);
    // The summary streams may differ (the file gets its name); the size of the file is the writer's.
    EXPECT_EQ(written.size(), expected.size());
    TDoc* back = LoadPath(host::Utf16ToUtf8(path));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(files::StoryText(*back, TStory::Main), u"court");
}

TEST_F(DocWriterTest, FloatingPicturesKeepTheirStackingOrder)
{
    // Each picture has its own grey, so the three images differ in their bytes, and its own \shpz,
    // which decides the stacking whatever the order in the text.
    auto shape = [](int z, uint8_t grey) {
        return "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright600\\shpbottom600\\shpwr3\\shpz" +
               std::to_string(z) +
               "{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn pib}{\\sv "
               "{\\pict\\pngblip\\picwgoal60\\pichgoal60 " +
               HexBytes(SolidPng(4, 4, grey)) + "}}}}}";
    };
    // The first picture is drawn over the two others.
    TDoc* doc =
        LoadRtf("{\\rtf1 a" + shape(7, 0x10) + "b" + shape(2, 0x20) + "c" + shape(4, 0x30) + "d\\par}");
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->Shapes().All().size(), 3u);
    TDoc* back = LoadDoc(SaveDoc(*doc));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->Shapes().All().size(), 3u);
    // Shapes are listed in the order of their anchors; numbered from 1 from the back.
    std::vector<int32_t> order;
    for (const auto& s : back->Shapes().All())
        order.push_back(s->Props().ZOrder);
    // The depths 7, 2 and 4 become the ranks 3, 1 and 2. The numbers themselves are not kept, but
    // the order from back to front is.
    EXPECT_EQ(order, (std::vector<int32_t>{3, 1, 2}));
}

TEST_F(DocWriterTest, ATableEndingAHeaderKeepsItsRows)
{
    struct TCase {
        const char* Name;
        std::string Header;
    };
    const std::string rows =
        "\\trowd\\cellx2000\\intbl un\\cell\\row\\trowd\\cellx2000\\intbl deux\\cell\\row"
        "\\trowd\\cellx2000\\intbl trois\\cell\\row";
    const TCase cases[] = {
        {"the table alone", rows},
        {"text, then the table", "\\pard en-t\\'eate\\par " + rows},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc* doc = LoadRtf("{\\rtf1{\\header " + c.Header + "}\\pard corps\\par}");
        ASSERT_NE(doc, nullptr);
        // Counts the row ends in the paragraphs of the header and footer story, which are one run
        // of paragraphs in the document's numbering.
        auto headerRows = [](const TDoc& d) {
            int rows = 0;
            const int32_t first = d.FirstParagraphOfStory(TStory::HeadersFooters);
            for (int32_t p = first; p < first + d.StoryParagraphCount(TStory::HeadersFooters); ++p)
                rows += d.IsRowEndMarker(p) ? 1 : 0;
            return rows;
        };
        // Makes sure that the RTF reader gave the three rows, so that a row missing later was lost
        // by the save or by reading the DOC.
        ASSERT_EQ(headerRows(*doc), 3);
        TDoc* back = LoadDoc(SaveDoc(*doc));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(headerRows(*back), 3);
        EXPECT_EQ(files::StoryText(*back, TStory::HeadersFooters),
                  files::StoryText(*doc, TStory::HeadersFooters));
    }
}

TEST_F(DocWriterTest, SectionBreakKindsComeBack)
{
    struct TCase {
        const char* Word;
        TBreakKind Kind;
    };
    const TCase cases[] = {{"\\sbknone", TBreakKind::Continuous},
                           {"\\sbkpage", TBreakKind::NewPage},
                           {"\\sbkeven", TBreakKind::EvenPage},
                           {"\\sbkodd", TBreakKind::OddPage}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Word);
        // Each break kind between two sections, and a third section after an odd-page break.
        TDoc* doc = LoadRtf(std::string("{\\rtf1\\pard un\\par\\sect\\sectd") + c.Word +
                            " deux\\par\\sect\\sectd\\sbkodd trois\\par}");
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(doc->Sections().Count(), 3);
        TDoc* back = LoadDoc(SaveDoc(*doc));
        ASSERT_NE(back, nullptr);
        ASSERT_EQ(back->Sections().Count(), 3);
        // The last section is left out: a break kind is kept on the section before the break, and
        // no section follows the third.
        for (int32_t s = 0; s < 2; ++s)
            EXPECT_EQ(back->Sections().At(s)->Format.BreakKind, doc->Sections().At(s)->Format.BreakKind) << s;
        // RTF puts the word on the section that the break starts, here the second one, while the
        // model holds the kind on the section before it, at index 0. In the same way the third
        // section's \sbkodd is found at index 1.
        EXPECT_EQ(back->Sections().At(0)->Format.BreakKind, c.Kind);
        EXPECT_EQ(back->Sections().At(1)->Format.BreakKind, TBreakKind::OddPage);
    }
}

TEST_F(DocWriterTest, PicturesInTableCellsComeBack)
{
    // A floating and an inline picture, each in a cell of its own.
    const std::string png = HexBytes(SolidPng(4, 4, 0x40));
    const std::string floating =
        "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright600\\shpbottom600\\shpwr3\\shpz1"
        "{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn fLayoutInCell}{\\sv 1}}"
        "{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picwgoal600\\pichgoal600 " +
        png + "}}}}}";
    const std::string inlined = "{\\pict\\pngblip\\picwgoal300\\pichgoal300 " + png + "}";
    TDoc* doc = LoadRtf("{\\rtf1\\trowd\\cellx3000\\cellx6000\\pard\\intbl a " + floating + "\\cell b " +
                        inlined + "\\cell\\row\\pard fin\\par}");
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->Shapes().All().size(), 2u);
    TDoc* back = LoadDoc(SaveDoc(*doc));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Shapes().All().size(), 2u);
    int floatingShapes = 0;
    // A wrap type of 0 stands for a picture in the line of text. Just one shape may have another
    // value, which shows that the inline picture did not become a floating one.
    for (const auto& shape : back->Shapes().All())
        floatingShapes += shape->Props().WrapType != 0 ? 1 : 0;
    EXPECT_EQ(floatingShapes, 1);
    EXPECT_EQ(files::StoryText(*back, TStory::Main), files::StoryText(*doc, TStory::Main));
}

TEST_F(DocWriterTest, FacesKeepWhatTheDocumentSaidOfThem)
{
    // The font table gives back what was read (family, pitch, classification), not what the face
    // shown in place of one not installed has: a new session reading the file chooses the same face.
    TDoc* doc = LoadRtf(files::DescribedFacesRtf);
    ASSERT_TRUE(doc);
    const std::vector<uint8_t> written = SaveDoc(*doc);
    // The fonts described by the first load would otherwise still be known, and the check would
    // pass without the file. After the renewal the descriptions have to come from the DOC.
    RenewFontManager();
    ASSERT_TRUE(LoadDoc(written));
    ExpectFacesAsDescribed();
}

// A picture linked to a local file shows, and a DOC save keeps its field, never its bytes; a web
// picture keeps its link and shows a frame, nothing fetched, before and after the save.
TEST_F(DocWriterTest, ALinkedPictureIsSavedAsItsLink)
{
    // An unusual size, 9 by 4 pixels, so that the width checked at the end can be recognised as
    // this picture's.
    const std::vector<uint8_t> png = SolidPng(9, 4, 0x40);
    const std::string path = host::Utf16ToUtf8(
        WriteFile("picture.png", std::string_view(reinterpret_cast<const char*>(png.data()), png.size())));
    struct TCase {
        const char* Name;
        std::string Address;
        // Whether the shape is a frame shown in place of the picture, as for an address that is
        // not fetched.
        bool Placeholder;
    };
    const TCase cases[] = {
        {"a local picture", path, false},
        {"a web picture", "https://example.invalid/p.png", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The field's result is left empty, so the shape counted below can come just from the link
        // in the instruction.
        TDoc* doc = LoadRtf("{\\rtf1 A {\\field{\\*\\fldinst INCLUDEPICTURE \"" + c.Address +
                            "\"}{\\fldrslt }} B\\par}");
        ASSERT_TRUE(doc);
        ASSERT_EQ(doc->Shapes().All().size(), 1u);
        const std::vector<uint8_t> written = SaveDoc(*doc);
        // The first 8 bytes of a PNG are a signature shared by all PNG files, so they are skipped.
        // The next 24 cover the header chunk with the picture's width and height, and finding them
        // would mean that the picture had been stored.
        EXPECT_EQ(std::search(written.begin(), written.end(), png.begin() + 8, png.begin() + 32),
                  written.end())
            << "no picture bytes";
        TDoc* back = LoadDoc(written);
        ASSERT_NE(back, nullptr);
        const std::vector<TField*> links = ObjectsOf(*back, ObjectKind::Field, FieldCode::IncludePicture);
        ASSERT_EQ(links.size(), 1u);
        // The address is searched for within the instruction, which also holds the field's name
        // and the quotes.
        EXPECT_NE(links[0]->Text.find(host::Utf8ToUtf16(c.Address)), std::u16string::npos)
            << "the link is kept";
        ASSERT_EQ(back->Shapes().All().size(), 1u);
        EXPECT_EQ(bool(back->Shapes().All()[0]->Flags & ShapeFlag::LinkPlaceholder), c.Placeholder);
        if (!c.Placeholder) {
            // Nine pixels at 15 twips each, 96 to the inch, give 135. The size comes from the
            // picture file itself, so this shows that the link was followed again after the DOC
            // was read.
            EXPECT_EQ(back->Shapes().All()[0]->Props().NaturalWidth, 9 * 15);
        }
        // Checked after both loads and the save, so a download started by any of them would be
        // seen.
        EXPECT_TRUE(FileShell.Downloads.empty());
    }
}
