/*
 * Checks the zip writer and reader against each other and against the byte layout of the format.
 * Most tests build an archive in memory with TZipFile and a sink, then read it back either through
 * TUnpackedZip, which lists usable entries sorted by name, or through files::ReadZipDirectory,
 * which gives the raw records in the order they were written. Damage is made by patching bytes at
 * offsets counted back from the end record, so those tests need an archive that carries no
 * comment. The other tests cover name rules, format limits, MS-DOS times, extraction to files and
 * archives written through a file or a save.
 */
#include "packages/zip/ZipReader.h"
#include "packages/zip/ZipWriter.h"

#include "files/SaveContext.h"
#include "files/ZipProbe.h"

#include "host/base/TByteCursor.h"
#include "host/base/TMemory.h"
#include "host/base/Zlib.h"
#include "host/shell/AtomicFile.h"
#include "model/DocumentList.h"
#include "model/IsoDates.h"
#include "model/TDoc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

using namespace packages;

namespace {

// The source points into the string and copies nothing, so the string must stay alive and
// unchanged for as long as the source is read.
files::TRandomSource SourceOf(const std::string& bytes)
{
    files::TRandomSource source;
    source.Block = reinterpret_cast<const uint8_t*>(bytes.data());
    source.Size = bytes.size();
    return source;
}

// Zip numbers are stored low byte first: the bytes 50 4B read as 0x4B50. The cast to uint8_t keeps
// a byte above 0x7F from being sign-extended into the high bits. Nothing checks the range, so at +
// 1 must lie inside the string.
uint16_t U16At(const std::string& bytes, size_t at)
{
    return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
}

// Joins two 16-bit halves, the low one first, so "PK" followed by 05 06 reads as 0x06054B50. The
// high half is widened before the shift, since a shift in plain int could overflow.
uint32_t U32At(const std::string& bytes, size_t at)
{
    return uint32_t(U16At(bytes, at)) | uint32_t(U16At(bytes, at + 2)) << 16;
}

// Overwrites four bytes in place, low byte first, so the offsets of everything else stay valid.
// The shift binds tighter than the mask: value 11 becomes 0B 00 00 00.
void PutU32At(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = char(value >> (8 * i) & 0xFF);
}

/// An archive of the entries, each deflated unless its name ends in ".txt".
std::string Archive(const std::vector<std::pair<std::string, std::string>>& entries)
{
    TMemoryZipSink sink;
    TZipFile zip(sink);
    for (const auto& [name, data] : entries) {
        // The length test keeps compare from starting before the beginning of a short name. A name
        // that is just ".txt" is therefore deflated.
        const bool stored = name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0;
        EXPECT_TRUE(zip.AddEntry(name, data, stored ? TZipMethod::Stored : TZipMethod::Deflated, TZipTime{}));
    }
    // The directory and the end record follow the last entry, so the bytes are complete only after
    // Close. EXPECT is used because ASSERT cannot return from a function that gives back a value.
    EXPECT_TRUE(zip.Close());
    return sink.Bytes;
}

/// The names an archive lists.
std::vector<std::string> Listed(const std::string& bytes)
{
    // An archive that does not open gives an empty list, the same result as one with no usable
    // entry. Tests that must tell the two apart open the reader themselves.
    TUnpackedZip zip;
    std::vector<std::string> names;
    if (!zip.Open(SourceOf(bytes)))
        return names;
    for (const TUnpackedZip::TEntry& entry : zip.Entries())
        names.push_back(entry.Name);
    return names;
}

/// A private folder for the test, removed at its end.
class ZipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X in place, so the pattern has to be a writable string. The
        // slash added afterwards lets tests append a name directly to the folder.
        std::string pattern = std::filesystem::temp_directory_path().string() + "/zip-test-XXXXXX";
        ASSERT_TRUE(::mkdtemp(pattern.data()));
        m_folder = pattern + "/";
    }
    // Runs even when an ASSERT has ended the test early, so the folder does not stay behind.
    void TearDown() override { std::filesystem::remove_all(m_folder); }
    std::string Folder() const { return m_folder; }
    // The name may hold slashes, as parent folders are made first. The unnamed stream is destroyed
    // at the end of its statement, so the bytes are flushed and the file closed before the path is
    // returned.
    std::string WriteFile(const std::string& name, const std::string& bytes)
    {
        const std::string path = m_folder + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

private:
    std::string m_folder;
};

} // namespace

TEST_F(ZipTest, FoldersPackAsTheFormatLaysThemOut)
{
    // An empty folder: nothing but the end record, both counts 0.
    std::filesystem::create_directories(Folder() + "empty");
    TMemoryZipSink empty;
    ASSERT_TRUE(ZipFolder(Folder() + "empty/", empty, {}));
    // An end record without a comment is 22 bytes long. The entry counts stand at bytes 8 and 10,
    // the size of the directory at 12 and its offset at 16.
    ASSERT_EQ(empty.Bytes.size(), 22u);
    EXPECT_EQ(U32At(empty.Bytes, 0), 0x06054B50u);
    EXPECT_EQ(U16At(empty.Bytes, 8), 0);
    EXPECT_EQ(U16At(empty.Bytes, 10), 0);
    EXPECT_EQ(U32At(empty.Bytes, 12), 0u);
    EXPECT_EQ(U32At(empty.Bytes, 16), 0u);

    // "mimetype" comes first, stored, flags 0, no extra field: the text at byte 38.
    WriteFile("book/b.xhtml", "<p>texte</p>");
    // Three hundred equal bytes would deflate to far fewer, so the compressed size of 300 checked
    // below can only come from storing them.
    WriteFile("book/a/Image.PNG", std::string(300, 'x'));
    TZipFolderOptions options;
    options.Mimetype = "application/epub+zip";
    options.StoreImagesUncompressed = true;
    TMemoryZipSink book;
    ASSERT_TRUE(ZipFolder(Folder() + "book/", book, options));
    // A local header has 30 fixed bytes. The 8 bytes of the name follow, and with an extra field
    // of length 0 the data start at 30 + 8 = 38.
    EXPECT_EQ(U32At(book.Bytes, 0), 0x04034B50u);
    EXPECT_EQ(U16At(book.Bytes, 6), 0);  // flags
    EXPECT_EQ(U16At(book.Bytes, 8), 0);  // method
    EXPECT_EQ(U16At(book.Bytes, 28), 0); // extra field
    EXPECT_EQ(book.Bytes.substr(30, 8), "mimetype");
    EXPECT_EQ(book.Bytes.substr(38, 20), "application/epub+zip");
    EXPECT_EQ(Listed(book.Bytes), (std::vector<std::string>{"a/Image.PNG", "b.xhtml", "mimetype"}));
    // Listed sorts its names, which hides the writing order. The raw directory shows it:
    // "mimetype" takes index 0, so the folder's files start at index 1.
    auto directory = files::ReadZipDirectory(SourceOf(book.Bytes));
    ASSERT_TRUE(directory);
    ASSERT_EQ(directory.Value().size(), 3u);
    // Folder order, case ignored; the picture stored under its upper-case extension.
    EXPECT_EQ(directory.Value()[1].RawName, "a/Image.PNG");
    EXPECT_EQ(directory.Value()[1].Method, 0);
    EXPECT_EQ(directory.Value()[1].CompressedSize, 300u);
    EXPECT_EQ(directory.Value()[1].ExternalAttributes, 0x20u);
    // Method 8 is deflate and 0 is stored. The flags have bit 3 clear, which means that the sizes
    // and the CRC stand in the local header and not after the data.
    EXPECT_EQ(directory.Value()[2].Method, 8);
    EXPECT_EQ(directory.Value()[2].Flags, 0x0002);
}

TEST_F(ZipTest, NamesAreMadeUniqueAndFlaggedWhenNotAscii)
{
    TMemoryZipSink sink;
    TZipFile zip(sink);
    // Names clash when they differ only in case. The number goes before the extension, and
    // "Image.PNG" gets 3 because 2 is already taken, while keeping its own capitals. In
    // "media/a.b/c" the dot belongs to a folder, so the number goes at the very end.
    for (const char* name : {"image.png", "image.png", "Image.PNG", "media/a.b/c", "media/a.b/c", "é.xml"})
        ASSERT_TRUE(zip.AddEntry(name, "données", TZipMethod::Deflated, TZipTime{}));
    ASSERT_TRUE(zip.Close());
    EXPECT_EQ(zip.Names(), (std::vector<std::string>{"image.png", "image (2).png", "Image (3).PNG",
                                                     "media/a.b/c", "media/a.b/c (2)", "é.xml"}));
    auto directory = files::ReadZipDirectory(SourceOf(sink.Bytes));
    ASSERT_TRUE(directory);
    ASSERT_EQ(directory.Value().size(), 6u);
    // Bit 11 says that the name is UTF-8. It is set only where the name needs it, here for "é.xml"
    // and not for "image.png".
    EXPECT_EQ(directory.Value()[0].Flags & 0x0800, 0);
    EXPECT_EQ(directory.Value()[5].Flags & 0x0800, 0x0800);
    TUnpackedZip reader;
    ASSERT_TRUE(reader.Open(SourceOf(sink.Bytes)));
    ASSERT_NE(reader.Find("é.xml"), nullptr);
    EXPECT_EQ(reader.Read("é.xml").Value(), "données");
}

TEST_F(ZipTest, EntriesRoundTripWhateverTheirSize)
{
    // Each letter is 15 places after the one before, modulo 26: a, p, e and so on. The largest
    // product, 199999 * 7919, is about 1.58 billion and still fits an int.
    std::string large;
    for (int i = 0; i < 200000; ++i)
        large += char('a' + (i * 7919) % 26);
    // The two ".txt" entries are stored and the others deflated, so both methods are tried with a
    // short text and with 200000 bytes.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"a.txt", "stocké"}, {"b.xml", "<a>compressé</a>"}, {"c.bin", large}, {"d.txt", large}};
    const std::string bytes = Archive(entries);
    TUnpackedZip zip;
    ASSERT_TRUE(zip.Open(SourceOf(bytes)));
    for (const auto& [name, data] : entries) {
        SCOPED_TRACE(name);
        auto read = zip.Read(name);
        ASSERT_TRUE(read) << read.Error().Message;
        EXPECT_EQ(read.Value(), data);
    }
    // The reader counts unpacked bytes, each entry being read once here. Sizes are in UTF-8 bytes,
    // so "stocké" counts 7 and the total is 400000 + 7 + 17 = 400024.
    EXPECT_EQ(zip.BytesRead(), 2 * large.size() + entries[0].second.size() + entries[1].second.size());
}

TEST_F(ZipTest, EmptyEntriesAndFoldersAreNotListed)
{
    const std::string bytes = Archive({{"vide.xml", ""}, {"dossier/", ""}, {"plein.xml", "x"}});
    // A deflated empty entry holds the two bytes of an empty raw stream.
    auto directory = files::ReadZipDirectory(SourceOf(bytes));
    ASSERT_TRUE(directory);
    // The packed size is 2 although the entry is empty, so a list that looked only at packed sizes
    // would wrongly show it. Index 0 relies on the directory keeping the order of writing.
    EXPECT_EQ(directory.Value()[0].CompressedSize, 2u);
    EXPECT_EQ(Listed(bytes), std::vector<std::string>{"plein.xml"});
}

TEST_F(ZipTest, AnEncryptedEntryEndsTheList)
{
    std::string bytes = Archive({{"a.xml", "1"}, {"b.xml", "2"}, {"c.xml", "3"}, {"d.xml", "4"}});
    auto directory = files::ReadZipDirectory(SourceOf(bytes));
    ASSERT_TRUE(directory);
    // Bit 0 of the third directory record's flags.
    size_t record = U32At(bytes, bytes.size() - 6);
    for (int i = 0; i < 2; ++i)
        record += 46 + U16At(bytes, record + 28);
    bytes[record + 8] = char(bytes[record + 8] | 1);
    // "d.xml" is not encrypted, yet it is missing too: the list stops at the first encrypted entry
    // instead of skipping it.
    EXPECT_EQ(Listed(bytes), (std::vector<std::string>{"a.xml", "b.xml"}));
}

TEST_F(ZipTest, BadNamesSizesAndDataAreRefused)
{
    // Names that would climb out of a folder or name an absolute path are never listed.
    const std::string names = Archive({{"../x.xml", "1"},
                                       {"/x.xml", "2"},
                                       {"a\\..\\x.xml", "3"},
                                       {"C:\\x.xml", "4"},
                                       {"ok\\y.xml", "5"},
                                       {"..a/b.xml", "6"}});
    // A backslash counts as a separator and comes back as a slash, which is also why "a\..\x.xml"
    // is caught. Only a part that is exactly ".." climbs, so "..a" is an ordinary folder name.
    EXPECT_EQ(Listed(names), (std::vector<std::string>{"..a/b.xml", "ok/y.xml"}));
    // The explicit length of 3 keeps the zero byte inside the string; the literal alone would end
    // after "a". An empty result means that the name is refused.
    EXPECT_EQ(NormalisePackageName(std::string("a\0b", 3), true), "");

    struct TCase {
        const char* Name;
        size_t Field; // offset in the first directory record
        uint32_t Value;
        const char* Error; // nullptr: the directory walk leaves the entry out
    };
    // In a directory record the CRC is at byte 16, the packed size at 20, the unpacked size at 24
    // and the offset of the local header at 42. Only the directory's copy is changed, and the
    // figures 11 and 9 in the messages show that the reader goes by it.
    const TCase cases[] = {
        {"4 GiB declared over 10 bytes", 24, 0xFFFFFFF0u, "declares"},
        {"a size the data do not reach", 24, 11, "end after 10 of 11"},
        {"a size the data pass", 24, 9, "more than 9"},
        {"a CRC that does not match", 16, 0x12345678u, "fails its CRC"},
        {"data past the directory", 20, 0x7FFFFFF0u, nullptr},
        {"a local header past the directory", 42, 0x7FFFFFF0u, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Built anew for each case, so that the damage of one case does not carry over to the
        // next.
        std::string bytes = Archive({{"a.xml", "0123456789"}});
        const size_t record = U32At(bytes, bytes.size() - 6);
        PutU32At(bytes, record + c.Field, c.Value);
        TUnpackedZip zip;
        // A bad entry does not keep the archive from opening. Offsets and lengths that leave the
        // file drop the entry from the list, while wrong sizes and CRCs appear only when it is
        // read.
        ASSERT_TRUE(zip.Open(SourceOf(bytes)));
        if (!c.Error) {
            EXPECT_EQ(zip.Find("a.xml"), nullptr);
            continue;
        }
        auto read = zip.Read("a.xml");
        ASSERT_FALSE(read);
        EXPECT_NE(read.Error().Message.find(c.Error), std::string::npos) << read.Error().Message;
    }

    // A deflated entry cut in the middle fails; so does a truncated archive.
    const std::string whole = Archive({{"a.xml", std::string(5000, 'z') + "fin"}});
    for (size_t cut = 0; cut < whole.size(); cut += 3) {
        TUnpackedZip zip;
        if (zip.Open(SourceOf(whole.substr(0, cut))) && zip.Find("a.xml")) {
            EXPECT_FALSE(zip.Read("a.xml")) << cut;
        }
    }
}

TEST_F(ZipTest, ArchivesWithACommentAreRead)
{
    std::string bytes = Archive({{"a.xml", "1"}});
    // The text contains the signature of an end record. A search backwards from the end of the
    // file meets this false one first and has to go on to the real one.
    const std::string comment = "un commentaire PK\x05\x06 trompeur";
    // The comment length is the last field of the end record, so it must be patched before the
    // text is appended. Only the low byte is written, which is enough for these 28 bytes but not
    // for a comment over 255.
    bytes[bytes.size() - 2] = char(comment.size());
    bytes += comment;
    EXPECT_EQ(Listed(bytes), std::vector<std::string>{"a.xml"});
}

TEST_F(ZipTest, TheFormatsLimitsFailInsteadOfWritingACorruptArchive)
{
    {
        TMemoryZipSink sink;
        TZipFile zip(sink);
        // The longest name accepted is 978 bytes. A refused entry also makes Close fail, so a
        // caller that ignores the result of AddEntry still learns of it. Each block needs its own
        // TZipFile for that reason.
        EXPECT_FALSE(zip.AddEntry(std::string(979, 'n'), "x", TZipMethod::Stored, TZipTime{}));
        EXPECT_FALSE(zip.Close());
        EXPECT_NE(zip.Error().find("name"), std::string::npos);
    }
    {
        TMemoryZipSink sink;
        TZipFile zip(sink);
        EXPECT_TRUE(zip.AddEntry(std::string(978, 'n'), "x", TZipMethod::Stored, TZipTime{}));
        EXPECT_TRUE(zip.Close());
    }
    {
        TMemoryZipSink sink;
        TZipFile zip(sink);
        bool added = true;
        // The entry count in the end record has 16 bits, so 65535 is the most it can hold and the
        // next entry must be refused. The loop stops at the first failure, so `added` tells
        // whether all of them went in.
        for (uint32_t i = 0; i < 65535 && added; ++i)
            added = zip.AddEntry(std::to_string(i), "", TZipMethod::Stored, TZipTime{});
        EXPECT_TRUE(added);
        EXPECT_FALSE(zip.AddEntry("one more", "", TZipMethod::Stored, TZipTime{}));
        EXPECT_FALSE(zip.Close());
    }
}

TEST_F(ZipTest, ArchivesGoThroughAFileOrASaveWithTheirHeadersPatched)
{
    const std::string data = std::string(100000, 'q') + "fin";
    host::TAtomicFileWriter file;
    const std::string path = Folder() + "a.zip";
    ASSERT_TRUE(file.Begin(path));
    TFileZipSink fileSink(file);
    TZipFile zip(fileSink);
    // The entry time is fixed, and the same in both archives, because the last check compares them
    // byte for byte.
    ASSERT_TRUE(zip.AddEntry("a.xml", data, TZipMethod::Deflated, ZipTimeOfDays(45000.5)));
    // The archive is closed before the commit, so that its directory is part of the file that
    // appears under the path. Reading it back makes sense only after both.
    ASSERT_TRUE(zip.Close());
    ASSERT_TRUE(file.Commit());
    std::ifstream in(path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TUnpackedZip reader;
    ASSERT_TRUE(reader.Open(SourceOf(written)));
    EXPECT_EQ(reader.Read("a.xml").Value(), data);

    // Through a save to memory, after bytes the block held before.
    model::TDoc* doc = model::CreateDocWithoutWindow();
    host::TMemory memory;
    // These five bytes make positions in the block differ from positions in the archive. A sink
    // that patched headers at block offsets would write five bytes too early.
    memory.Append("avant", 5);
    files::TDocSavingOptions options;
    options.Target = files::TSaveTarget::Memory;
    options.Memory = &memory;
    {
        // The context refers to the document, so this scope ends it before the document is
        // destroyed and before the block is compared.
        files::TSaveContext context(*doc, options);
        TSaveZipSink sink(context);
        TZipFile zip2(sink);
        ASSERT_TRUE(zip2.AddEntry("a.xml", data, TZipMethod::Deflated, ZipTimeOfDays(45000.5)));
        ASSERT_TRUE(zip2.Close());
    }
    model::DestroyDocument(doc);
    // The bytes equal those of the file, so the offsets in the directory count from the start of
    // the archive and not from the start of the block.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(memory.Data()) + 5, memory.Size() - 5), written);
}

TEST_F(ZipTest, TimesAreMsDosTimes)
{
    // 2024-03-05 14:07:09 local.
    const double days = 45356.0 + (14 * 3600 + 7 * 60 + 9) / 86400.0;
    const TZipTime time = ZipTimeOfDays(days);
    // The date packs the years since 1980 from bit 9, the month from bit 5 and the day in the low
    // five bits: 44, 3 and 5 give 22629. The time packs hours, minutes and half seconds, so 9
    // seconds are kept as 4.
    EXPECT_EQ(time.Date, uint16_t((2024 - 1980) << 9 | 3 << 5 | 5));
    EXPECT_EQ(time.Time, uint16_t(14 << 11 | 7 << 5 | 4));
    // 0x21 is 1 << 5 | 1, the first of January 1980. Days before that cannot be expressed and are
    // raised to it.
    EXPECT_EQ(ZipTimeOfDays(0).Date, 0x21);
    EXPECT_EQ(ZipTimeOfDays(100).Date, 0x21); // 1900
}

// Times are held to what the fields can express: two-second steps from 1980 to the end of 2107, as
// the year has seven bits. Fields with an impossible month or day read as 0, unlike 1980-01-01,
// which reads as 29221.
TEST_F(ZipTest, EntryTimesReadBackAsTheyWereWritten)
{
    struct TCase {
        double Days;
        double Read; // what the entry's fields give back
    };
    const double afternoon = 45356.0 + (14 * 3600 + 7 * 60 + 8) / 86400.0;
    const TCase cases[] = {
        {afternoon, afternoon},
        {afternoon + 1 / 86400.0, afternoon}, // two-second steps
        {29221.0, 29221.0},                   // 1980-01-01, as other programs write
        {0, 29221.0},                         // none: 1980-01-01
        {80000, model::EncodeDateDays(2107, 12, 31) + (23 * 3600 + 59 * 60 + 58) / 86400.0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Days);
        const TZipTime time = ZipTimeOfDays(c.Days);
        const double read = DaysOfZipTime(time.Time, time.Date);
        // A fraction of a day is seldom exact in binary, so the comparison allows a tenth of a
        // second.
        EXPECT_NEAR(read, c.Read, 0.1 / 86400.0);
        // Writing back a time that was read must give the same fields. If a value a hair below its
        // second were simply cut down, each save would lose two seconds.
        const TZipTime again = ZipTimeOfDays(read);
        EXPECT_EQ(again.Time, time.Time);
        EXPECT_EQ(again.Date, time.Date);
    }
    // Fields that hold no date: month 0, day 0, month 13.
    for (const uint16_t date : {uint16_t(0), uint16_t(1 << 5), uint16_t(13 << 5 | 1)})
        EXPECT_EQ(DaysOfZipTime(0, date), 0) << date;
}

TEST_F(ZipTest, OtherProgramsAcceptOurArchives)
{
    if (std::system("unzip -v >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "unzip is not installed";
    // Covers in one archive a stored entry, a deflated one in a folder, a name that needs the
    // UTF-8 flag and an empty entry.
    const std::string bytes = Archive(
        {{"a.txt", "stocké"}, {"dossier/b.xml", std::string(70000, 'b')}, {"é.xml", "é"}, {"vide.xml", ""}});
    const std::string path = WriteFile("ours.zip", bytes);
    // The -t option checks each entry's data without writing files. A status of 0 also rules out
    // mere warnings, for which unzip returns 1.
    EXPECT_EQ(std::system(("unzip -tqq '" + path + "' >/dev/null 2>&1").c_str()), 0);
}

TEST_F(ZipTest, PicturesGoIntoAPrivateFolderThatGoesWithTheReader)
{
    const std::string bytes = Archive({{"word/media/a.png", "PNG bytes"}, {"b.xml", "<b/>"}});
    // Declared outside the block, since the path is needed after the reader is gone.
    std::string folder;
    {
        TUnpackedZip zip;
        ASSERT_TRUE(zip.Open(SourceOf(bytes)));
        // The folder is made by the first extraction, so a reader that extracts nothing leaves no
        // trace on the disk.
        EXPECT_TRUE(zip.PrivateFolder().empty());
        auto first = zip.ExtractToFile("word/media/a.png");
        auto second = zip.ExtractToFile("word/media/a.png");
        ASSERT_TRUE(first && second);
        // Each call writes a file of its own, with the entry's extension, inside the folder.
        EXPECT_NE(first.Value(), second.Value());
        folder = zip.PrivateFolder();
        ASSERT_FALSE(folder.empty());
        EXPECT_EQ(first.Value().compare(0, folder.size(), folder), 0);
        EXPECT_TRUE(first.Value().ends_with(".png"));
        std::ifstream in(first.Value(), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "PNG bytes");
        // Only the owner may enter it.
        EXPECT_EQ(std::filesystem::status(folder).permissions(), std::filesystem::perms::owner_all);
        EXPECT_FALSE(zip.ExtractToFile("absent.png"));
    }
    // The folder and its files go when the reader is destroyed, so an extracted path must not be
    // used after that.
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST_F(ZipTest, AFileCutShortAfterOpeningFailsItsReads)
{
    // Bytes that deflate cannot shrink much, so that the second entry lies far in.
    std::string noise;
    uint32_t seed = 1;
    for (int i = 0; i < 100000; ++i) {
        // A fixed seed gives the same bytes on each run, and unsigned arithmetic wraps without
        // harm. The byte is taken from bit 16 up because the low bits of such a generator repeat
        // in short cycles.
        seed = seed * 1103515245u + 12345u;
        noise += char(seed >> 16);
    }
    const std::string bytes = Archive({{"a.bin", noise}, {"b.bin", noise}});
    const std::string path = WriteFile("cut.zip", bytes);
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    files::TRandomSource source;
    source.File = fd;
    // The source keeps the old length after the file is cut, so range checks against it still pass
    // and the failure has to be noticed by the read itself.
    source.Size = bytes.size();
    TUnpackedZip zip;
    ASSERT_TRUE(zip.Open(source));
    // Another program cuts the file: the read fails, nothing faults.
    std::filesystem::resize_file(path, bytes.size() / 4);
    EXPECT_FALSE(zip.Read("b.bin"));
    ::close(fd);
}
