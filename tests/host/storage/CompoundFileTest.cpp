/*
 * Checks the compound file reader against files made by the project's writer, and against one
 * version-4 file laid out by hand. Tests build an image, sometimes patch raw header, table or
 * directory fields at fixed offsets, then open it through a memory source and read streams back.
 * The patches rely on where the writer puts things: its directory sectors are consecutive and the
 * first stream starts at sector 0. Two tests divide the damage cases between them: one holds those
 * that must fail with a message, the other those where the file still opens and gives what can be
 * read.
 */
#include "host/storage/CompoundFile.h"

#include "host/storage/ByteSource.h"
#include "host/storage/CompoundFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace host;

namespace {

// i * 7 alone repeats every 256 bytes, which would make all 512-byte sectors equal. Adding i >> 9
// shifts the values by one for each sector, so sectors read in the wrong order show up in a
// comparison.
std::vector<uint8_t> Bytes(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(seed + i * 7 + (i >> 9));
    return bytes;
}

uint32_t U32At(const std::vector<uint8_t>& file, size_t at)
{
    return uint32_t(file[at]) | uint32_t(file[at + 1]) << 8 | uint32_t(file[at + 2]) << 16 |
           uint32_t(file[at + 3]) << 24;
}

void PutU32(std::vector<uint8_t>& file, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        file[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// A failure is recorded with EXPECT and gives an empty vector, because the ASSERT macros cannot be
// used in a function that returns a value. The caller's comparison then usually fails as well.
std::vector<uint8_t> ReadStream(const TCompoundFile& file, std::u16string_view name)
{
    auto stream = file.OpenStream(name);
    EXPECT_TRUE(stream.IsOk()) << (stream ? "" : stream.Error().Message);
    if (!stream)
        return {};
    auto bytes = stream.Value().ReadAll(1u << 30);
    EXPECT_TRUE(bytes.IsOk());
    return bytes ? bytes.TakeValue() : std::vector<uint8_t>{};
}

/// The file offset of directory entry `index` of a version-3 file written by our writer
/// (its directory sectors follow one another).
size_t DirEntryOffset(const std::vector<uint8_t>& file, uint32_t index)
{
    // Header field 0x30 holds the first directory sector. Sector n starts at (n + 1) * 512, since
    // the header fills the first 512 bytes, and an entry takes 128 bytes, so four fit in a sector.
    return (size_t(U32At(file, 0x30)) + 1) * 512 + size_t(index) * 128;
}

} // namespace

TEST(CompoundFileTest, StreamsComeBackAsWritten)
{
    struct TCase {
        const char* Name;
        std::u16string Stream;
        size_t Size;
    };
    // The sizes stand on both sides of the 4096-byte cutoff: 4095 bytes still go to 64-byte mini
    // sectors, while 4096 bytes get ordinary sectors. The empty stream needs no sector at all.
    const TCase cases[] = {
        {"empty stream", u"Empty", 0},
        {"one mini sector", u"Tiny", 10},
        {"mini sectors", u"Small", 4095},
        {"at the mini cutoff", u"Cutoff", 4096},
        {"large stream", u"WordDocument", 100000},
        {"a second large stream", u"1Table", 5000},
        {"control character in the name", u"\x05SummaryInformation", 200},
    };
    TCompoundFileWriter writer;
    for (const TCase& c : cases)
        writer.AddStream(c.Stream, Bytes(c.Size, uint8_t(c.Size)));
    const std::vector<uint8_t> file = writer.Build();
    ASSERT_EQ(file.size() % 512, 0u);
    EXPECT_EQ(U32At(file, 0x38), 4096u);
    // The file given piece by piece is the same file.
    EXPECT_EQ(writer.FileSize(), file.size());
    std::vector<uint8_t> pieces;
    // This is the second build from the same writer, so it also requires that building leaves the
    // added streams unchanged.
    writer.Build(
        [&](const uint8_t* bytes, size_t size) { pieces.insert(pieces.end(), bytes, bytes + size); });
    EXPECT_EQ(pieces, file);

    TMemorySource source(file.data(), file.size());
    auto opened = TCompoundFile::Open(source);
    ASSERT_TRUE(opened.IsOk()) << opened.Error().Message;
    const TCompoundFile& cf = *opened.Value();
    EXPECT_EQ(cf.MajorVersion(), 3);
    EXPECT_EQ(cf.RootEntries().size(), std::size(cases));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ReadStream(cf, c.Stream), Bytes(c.Size, uint8_t(c.Size)));
    }
    // Names are found without regard to the case of basic Latin letters.
    EXPECT_TRUE(cf.HasStream(u"WORDDOCUMENT"));
    EXPECT_FALSE(cf.HasStream(u"Data"));
    EXPECT_FALSE(cf.OpenStream(u"Data").IsOk());
}

TEST(CompoundFileTest, ReadsAPartOfAStreamAcrossSectors)
{
    TCompoundFileWriter writer;
    writer.AddStream(u"Big", Bytes(9000, 3));
    writer.AddStream(u"Mini", Bytes(700, 4));
    const std::vector<uint8_t> file = writer.Build();
    TMemorySource source(file.data(), file.size());
    auto opened = TCompoundFile::Open(source);
    ASSERT_TRUE(opened.IsOk());
    for (const char16_t* name : {u"Big", u"Mini"}) {
        auto stream = opened.Value()->OpenStream(name);
        ASSERT_TRUE(stream.IsOk());
        const std::vector<uint8_t> all = ReadStream(*opened.Value(), name);
        uint8_t part[300];
        // Bytes 350 to 649 cross the sector boundary at 512 in Big. In Mini they run from mini
        // sector 5 to mini sector 10, because 350 / 64 is 5 and 649 / 64 is 10.
        ASSERT_TRUE(stream.Value().ReadAt(350, part, sizeof part));
        EXPECT_EQ(0, std::memcmp(part, all.data() + 350, sizeof part));
        // Past the end nothing is read.
        EXPECT_FALSE(stream.Value().ReadAt(stream.Value().Size() - 10, part, 11));
    }
}

TEST(CompoundFileTest, TheOutputDependsOnTheStreamsAlone)
{
    auto build = [] {
        TCompoundFileWriter writer;
        writer.AddStream(u"WordDocument", Bytes(20000, 1));
        writer.AddStream(u"1Table", Bytes(3000, 2));
        return writer.Build();
    };
    EXPECT_EQ(build(), build());
}

TEST(CompoundFileTest, ManyStreamsMakeAValidRedBlackTree)
{
    TCompoundFileWriter writer;
    // The last two characters encode i % 10 and i / 10, so no two names are equal. The middle part
    // has 1 to 5 letters, which varies the name lengths that the directory order compares first.
    for (int i = 0; i < 37; ++i) {
        std::u16string name = u"S";
        for (int k = 0; k <= i % 5; ++k)
            name.push_back(char16_t(u'a' + (i * 7 + k) % 26));
        name += std::u16string(1, char16_t(u'0' + i % 10)) + std::u16string(1, char16_t(u'A' + i / 10));
        writer.AddStream(name, Bytes(size_t(i) * 100, uint8_t(i)));
    }
    const std::vector<uint8_t> file = writer.Build();
    // Every path from the root of the tree to a missing child meets the same number of black
    // entries, and no red entry has a red child.
    const size_t rootChild = U32At(file, DirEntryOffset(file, 0) + 0x4C);
    int blackHeight = -1;
    int visited = 0;
    // Carries the number of black entries met so far down each path. The first missing child
    // reached sets blackHeight, and every later one must match it. Offsets 0x44 and 0x48 hold the
    // left and right links, and 0x43 the colour, with 0 for red.
    std::function<void(uint32_t, int, bool)> walk = [&](uint32_t index, int blacks, bool parentRed) {
        if (index == 0xFFFFFFFF) {
            if (blackHeight < 0)
                blackHeight = blacks;
            EXPECT_EQ(blacks, blackHeight);
            return;
        }
        ++visited;
        const size_t at = DirEntryOffset(file, index);
        const bool red = file[at + 0x43] == 0;
        EXPECT_FALSE(red && parentRed) << "entry " << index;
        walk(U32At(file, at + 0x44), blacks + (red ? 0 : 1), red);
        walk(U32At(file, at + 0x48), blacks + (red ? 0 : 1), red);
    };
    walk(uint32_t(rootChild), 0, false);
    // Balanced colours alone would not show an entry left out of the tree, so the walk must also
    // have met all 37.
    EXPECT_EQ(visited, 37);
    EXPECT_EQ(file[DirEntryOffset(file, uint32_t(rootChild)) + 0x43], 1) << "the tree's root is black";

    TMemorySource source(file.data(), file.size());
    auto opened = TCompoundFile::Open(source);
    ASSERT_TRUE(opened.IsOk());
    EXPECT_EQ(opened.Value()->RootEntries().size(), 37u);
}

TEST(CompoundFileTest, ALargeFileListsItsTableSectorsBeyondTheHeader)
{
    // Past 109 allocation sectors (about 7 MB) the list continues in sectors of its own.
    TCompoundFileWriter writer;
    // 8 MiB is 16384 sectors of 512 bytes. With 128 entries in a table sector, the stream alone
    // needs 128 of them, 19 more than the header can list.
    writer.AddStream(u"Large", Bytes(8u << 20, 9));
    const std::vector<uint8_t> file = writer.Build();
    EXPECT_GT(U32At(file, 0x2C), 109u);
    // Header field 0x48 counts the sectors that continue the list; one is enough for the
    // remainder.
    EXPECT_EQ(U32At(file, 0x48), 1u);
    TMemorySource source(file.data(), file.size());
    auto opened = TCompoundFile::Open(source);
    ASSERT_TRUE(opened.IsOk()) << opened.Error().Message;
    EXPECT_EQ(ReadStream(*opened.Value(), u"Large"), Bytes(8u << 20, 9));
}

TEST(CompoundFileTest, ReadsVersionFourFiles)
{
    // Header, allocation sector 0, directory sector 1, a 5000-byte stream in sectors 2 and 3.
    std::vector<uint8_t> file(4096 * 5, 0);
    const uint8_t signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(file.data(), signature, 8);
    file[0x1A] = 4;
    file[0x1C] = 0xFE;
    file[0x1D] = 0xFF;
    // Sector sizes are stored as powers of two: 12 gives 4096-byte sectors and 6 gives 64-byte
    // mini sectors.
    file[0x1E] = 12;
    file[0x20] = 6;
    PutU32(file, 0x2C, 1);
    PutU32(file, 0x30, 1);
    PutU32(file, 0x38, 4096);
    PutU32(file, 0x3C, 0xFFFFFFFE);
    PutU32(file, 0x44, 0xFFFFFFFE);
    for (int k = 0; k < 109; ++k)
        PutU32(file, 0x4C + 4 * size_t(k), k == 0 ? 0 : 0xFFFFFFFF);
    for (size_t k = 0; k < 1024; ++k)
        PutU32(file, 4096 + 4 * k, 0xFFFFFFFF);
    // Entry 0 marks the allocation sector itself, entry 1 ends the directory chain, and entries 2
    // and 3 form the stream's chain, 2 then 3 then end. The 5000 bytes need both sectors and lie
    // above the mini cutoff, so no mini table is required.
    PutU32(file, 4096 + 0, 0xFFFFFFFD);
    PutU32(file, 4096 + 4, 0xFFFFFFFE);
    PutU32(file, 4096 + 8, 3);
    PutU32(file, 4096 + 12, 0xFFFFFFFE);
    // Writes one 128-byte entry with no siblings. The stored name length is in bytes and includes
    // the terminator, so "Stream" gives (6 + 1) * 2 = 14. Only the low byte of each character and
    // the low 32 bits of the size are written; the zeroed buffer supplies the rest.
    auto entry = [&](uint32_t index, std::u16string_view name, uint8_t kind, uint32_t child, uint32_t start,
                     uint64_t size) {
        const size_t at = 2 * 4096 + size_t(index) * 128;
        for (size_t k = 0; k < name.size(); ++k)
            file[at + 2 * k] = uint8_t(name[k]);
        file[at + 0x40] = uint8_t((name.size() + 1) * 2);
        file[at + 0x42] = kind;
        file[at + 0x43] = 1;
        PutU32(file, at + 0x44, 0xFFFFFFFF);
        PutU32(file, at + 0x48, 0xFFFFFFFF);
        PutU32(file, at + 0x4C, child);
        PutU32(file, at + 0x74, start);
        PutU32(file, at + 0x78, uint32_t(size));
    };
    entry(0, u"Root Entry", 5, 1, 0xFFFFFFFE, 0);
    entry(1, u"Stream", 2, 0xFFFFFFFF, 2, 5000);
    // A 4096-byte directory sector holds 32 entries. The 30 unused ones keep kind 0, but their
    // links must say "none", as zero would name the root entry.
    for (uint32_t e = 2; e < 32; ++e) {
        PutU32(file, 2 * 4096 + e * 128 + 0x44, 0xFFFFFFFF);
        PutU32(file, 2 * 4096 + e * 128 + 0x48, 0xFFFFFFFF);
        PutU32(file, 2 * 4096 + e * 128 + 0x4C, 0xFFFFFFFF);
    }
    const std::vector<uint8_t> content = Bytes(5000, 5);
    std::memcpy(file.data() + 3 * 4096, content.data(), content.size());

    TMemorySource source(file.data(), file.size());
    auto opened = TCompoundFile::Open(source);
    ASSERT_TRUE(opened.IsOk()) << opened.Error().Message;
    EXPECT_EQ(opened.Value()->MajorVersion(), 4);
    EXPECT_EQ(ReadStream(*opened.Value(), u"Stream"), content);
}

TEST(CompoundFileTest, DamagedFilesFailWithAReason)
{
    TCompoundFileWriter writer;
    writer.AddStream(u"Big", Bytes(6000, 1));
    writer.AddStream(u"Small", Bytes(100, 2));
    const std::vector<uint8_t> good = writer.Build();
    // The first table sector is named at 0x4C, and the entry for sector s lies 4 * s bytes into
    // it. Big takes 12 sectors, 0 to 11, so patching entry 5 breaks its chain in the middle.
    const size_t fatOffset = (size_t(U32At(good, 0x4C)) + 1) * 512;
    const size_t dir = DirEntryOffset(good, 0);

    struct TCase {
        const char* Name;
        std::function<void(std::vector<uint8_t>&)> Damage;
        const char* Stream; // nullptr: opening the file fails
        const char* Expected;
    };
    // Damage to the header, the tables or the directory must stop Open, while damage to one
    // stream's chain must appear only when that stream is opened. Cutting to 512 * 12 bytes leaves
    // the header and sectors 0 to 10, so the tables behind Big are gone. Setting entry 5 to 0
    // sends Big's chain back to its first sector.
    const TCase cases[] = {
        {"cut header", [](std::vector<uint8_t>& f) { f.resize(300); }, nullptr, "header is cut short"},
        {"cut before the tables", [](std::vector<uint8_t>& f) { f.resize(512 * 12); }, nullptr,
         "beyond the file"},
        {"no signature", [](std::vector<uint8_t>& f) { f[0] = 0; }, nullptr, "no signature"},
        {"unknown version", [](std::vector<uint8_t>& f) { f[0x1A] = 5; }, nullptr, "version 5"},
        {"too many table sectors", [](std::vector<uint8_t>& f) { PutU32(f, 0x2C, 1000); }, nullptr,
         "1000 allocation sectors"},
        {"table sector beyond the file", [](std::vector<uint8_t>& f) { PutU32(f, 0x4C, 5000); }, nullptr,
         "beyond the file"},
        {"directory chain in a cycle",
         [&](std::vector<uint8_t>& f) {
             const uint32_t d = U32At(f, 0x30);
             PutU32(f, fatOffset + 4 * d, d);
         },
         nullptr, "cycle"},
        {"directory tree in a cycle", [&](std::vector<uint8_t>& f) { PutU32(f, dir + 128 + 0x44, 1); },
         nullptr, "cycle at entry 1"},
        {"tree names a missing entry", [&](std::vector<uint8_t>& f) { PutU32(f, dir + 128 + 0x48, 400); },
         nullptr, "beyond the directory"},
        {"stream chain in a cycle", [&](std::vector<uint8_t>& f) { PutU32(f, fatOffset + 4 * 5, 0); }, "Big",
         "cycle"},
        {"stream chain beyond the table",
         [&](std::vector<uint8_t>& f) { PutU32(f, fatOffset + 4 * 5, 0x00FFFFFF); }, "Big",
         "beyond the table"},
        {"mini chain beyond its table",
         [&](std::vector<uint8_t>& f) { PutU32(f, dir + 2 * 128 + 0x74, 9999); }, "Small",
         "beyond the table"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case damages a fresh copy, so no damage carries over to the next one.
        std::vector<uint8_t> file = good;
        c.Damage(file);
        TMemorySource source(file.data(), file.size());
        auto opened = TCompoundFile::Open(source);
        if (!c.Stream) {
            ASSERT_FALSE(opened.IsOk());
            EXPECT_NE(opened.Error().Message.find(c.Expected), std::string::npos) << opened.Error().Message;
            continue;
        }
        ASSERT_TRUE(opened.IsOk()) << opened.Error().Message;
        auto stream = opened.Value()->OpenStream(std::u16string(c.Stream, c.Stream + std::strlen(c.Stream)));
        ASSERT_FALSE(stream.IsOk());
        EXPECT_NE(stream.Error().Message.find(c.Expected), std::string::npos) << stream.Error().Message;
    }
}

TEST(CompoundFileTest, FilesCutShortKeepWhatIsThere)
{
    // A file cut inside its directory or inside a stream, or whose chains or mini table are
    // damaged, opens; a stream gives the bytes that are there and says it is cut, and the file
    // says what damage was passed over.
    TCompoundFileWriter writer;
    writer.AddStream(u"Big", Bytes(6000, 1));
    writer.AddStream(u"Small", Bytes(100, 2));
    const std::vector<uint8_t> good = writer.Build();
    const size_t fatOffset = (size_t(U32At(good, 0x4C)) + 1) * 512;
    // A sector number outside the file but still inside the 128 entries of the first table sector.
    // The chain can therefore pass through it and be given an end mark, which is different from a
    // link beyond the table itself.
    const uint32_t pastTheEnd = uint32_t(good.size() / 512 + 3);

    struct TCase {
        const char* Name;
        std::function<void(std::vector<uint8_t>&)> Damage;
        size_t BigSize; // the bytes of "Big" that are read
        bool Damaged;   // what the file says once "Big" is open
        bool SmallReads = true;
    };
    // A chain that leaves the file or ends early counts as a cut, not as damage; a link to a free
    // sector counts as damage. Sizes follow from the patched entry: with entry 5 changed, sectors
    // 0 to 5 remain, 6 * 512 bytes, and with entry 3 changed, sectors 0 to 3 remain, 4 * 512.
    const TCase cases[] = {
        {"the directory one sector short",
         [&](std::vector<uint8_t>& f) {
             // The first directory sector has room for the root, Big and Small, so both streams
             // are still found when the chain continues outside the file.
             const uint32_t dir = U32At(f, 0x30);
             PutU32(f, fatOffset + 4 * dir, pastTheEnd);
             PutU32(f, fatOffset + 4 * pastTheEnd, 0xFFFFFFFE);
         },
         6000, false},
        {"a stream whose chain leaves the file",
         [&](std::vector<uint8_t>& f) {
             PutU32(f, fatOffset + 4 * 5, pastTheEnd);
             PutU32(f, fatOffset + 4 * pastTheEnd, 0xFFFFFFFE);
         },
         6 * 512, false},
        {"a stream whose chain ends before its size",
         [&](std::vector<uint8_t>& f) { PutU32(f, fatOffset + 4 * 3, 0xFFFFFFFE); }, 4 * 512, false},
        {"a stream whose chain ends in a free sector",
         [&](std::vector<uint8_t>& f) { PutU32(f, fatOffset + 4 * 3, 0xFFFFFFFF); }, 4 * 512, true},
        {"a mini table past the end of the file",
         [&](std::vector<uint8_t>& f) { PutU32(f, 0x3C, pastTheEnd); }, 6000, true, false},
        {"a mini table chain in a free sector", [&](std::vector<uint8_t>& f) { PutU32(f, 0x3C, 0xFFFFFFFF); },
         6000, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<uint8_t> file = good;
        c.Damage(file);
        TMemorySource source(file.data(), file.size());
        auto opened = TCompoundFile::Open(source);
        ASSERT_TRUE(opened.IsOk()) << opened.Error().Message;
        EXPECT_EQ(opened.Value()->RootEntries().size(), 2u);
        auto big = opened.Value()->OpenStream(u"Big");
        ASSERT_TRUE(big.IsOk()) << big.Error().Message;
        EXPECT_EQ(big.Value().Size(), c.BigSize);
        EXPECT_EQ(big.Value().DeclaredSize(), 6000u);
        EXPECT_EQ(big.Value().IsCut(), c.BigSize < 6000);
        // This must follow OpenStream: a break in Big's own chain is met when that stream is
        // opened, so asking the file earlier could give another answer.
        EXPECT_EQ(opened.Value()->IsDamaged(), c.Damaged);
        std::vector<uint8_t> expected = Bytes(6000, 1);
        expected.resize(c.BigSize);
        EXPECT_EQ(ReadStream(*opened.Value(), u"Big"), expected);
        if (c.SmallReads) {
            EXPECT_EQ(ReadStream(*opened.Value(), u"Small"), Bytes(100, 2));
            continue;
        }
        // The small stream lies in the mini stream that could not be read: it alone fails.
        auto small = opened.Value()->OpenStream(u"Small");
        ASSERT_FALSE(small.IsOk());
        EXPECT_NE(small.Error().Message.find("mini"), std::string::npos) << small.Error().Message;
    }
}
