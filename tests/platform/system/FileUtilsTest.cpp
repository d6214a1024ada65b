/*
 * Covers the helpers that measure, compare, write and name files. Most tests work on real files in
 * a scratch folder of their own, and some use POSIX calls to set up or read what the helpers do
 * not offer, such as a file's mode or a size beyond its stored data.
 */
#include "platform/system/FileUtils.h"

#include "platform/system/AppFolders.h"
#include "tests/platform/PlatformTestSupport.h"

#include "host/base/Utf.h"
#include "host/locale/DateTimeFormat.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <filesystem>
#include <unistd.h>
using namespace platform;

TEST(FileUtilsTest, ByteSizesReadAsPeopleSayThem)
{
    struct TCase {
        uint64_t Bytes;
        const char16_t* Text;
    };
    // The unit changes with the size and with divisibility. 3145728 is exactly 3 × 1024 × 1024 and
    // reads 3 Mo, but one byte more falls back to kilobytes, 3145729 / 1024 giving 3072. From
    // 16777215 on, megabytes carry two decimals, even for an exact 20.
    const TCase cases[] = {
        {0, u"0 octets"},          {999, u"999 octets"},
        {65534, u"65 534 octets"}, {65535, u"64 Ko"},
        {3145728, u"3 Mo"},        {3145729, u"3072 Ko"},
        {16777214, u"16384 Ko"},   {16777215, u"16,00 Mo"},
        {20971520, u"20,00 Mo"},   {5368709120ull, u"5120,00 Mo"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Bytes);
        EXPECT_EQ(FormatByteSize(c.Bytes), c.Text);
    }
}

TEST(FileUtilsTest, MissingFilesHaveNoTimeAndNoSize)
{
    TScratchFolder folder;
    EXPECT_FALSE(GetFileModifiedTime(folder / u"missing").has_value());
    EXPECT_FALSE(GetFileCreationTime(folder / u"missing").has_value());
    // A size of 0 does not tell a missing file from an empty one, whereas the times come back
    // without a value.
    EXPECT_EQ(GetFileSizeByName(folder / u"missing"), 0u);
    const std::u16string file = folder.Write(u"present", "abc");
    const auto modified = GetFileModifiedTime(file);
    ASSERT_TRUE(modified.has_value());
    // Seconds are even, so two changes within the same two seconds may show the same time.
    EXPECT_EQ(modified->Second % 2, 0);
    EXPECT_EQ(modified->Year, host::CurrentLocalTime().Year);
    EXPECT_EQ(GetFileSizeByName(file), 3u);
}

TEST(FileUtilsTest, SizesBeyondFourGigabytesAreKept)
{
    TScratchFolder folder;
    const std::u16string file = folder.Write(u"sparse", "");
    const int fd = ::open(ToNativePath(file).c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    // Growing a file this way stores no data. The result is kept so that the descriptor is closed
    // before the test may be skipped.
    const bool grown = ::ftruncate(fd, 5368709121ll) == 0;
    ::close(fd);
    if (!grown)
        GTEST_SKIP() << "the file system refuses large sparse files";
    // The size is 5 × 2^30 + 1. Cut to 32 bits it would read 1073741825.
    EXPECT_EQ(GetFileSizeByName(file), 5368709121ull);
    EXPECT_EQ(FileSizeText(file), u"5120,00 Mo");
}

TEST(FileUtilsTest, FilesCompareByTheirBytes)
{
    TScratchFolder folder;
    const std::u16string a = folder.Write(u"a", std::string(70000, 'x'));
    const std::u16string b = folder.Write(u"b", std::string(70000, 'x'));
    std::string other(70000, 'x');
    // Only the last byte differs, so neither equal lengths nor an equal beginning may settle the
    // comparison.
    other[69999] = 'y';
    const std::u16string c = folder.Write(u"c", other);
    EXPECT_TRUE(FilesEqual(a, b));
    EXPECT_FALSE(FilesEqual(a, c));
    EXPECT_FALSE(FilesEqual(a, folder / u"missing"));
}

TEST(FileUtilsTest, AtomicWritesReplaceWholeFiles)
{
    TScratchFolder folder;
    const std::u16string file = folder.Write(u"f.txt", "old");
    ASSERT_TRUE(SaveStringToFile(file, "new"));
    EXPECT_EQ(ReadFileBytes(file), "new");
    // The write fails where the parent folder is missing and does not create it.
    EXPECT_FALSE(WriteFileAtomically(folder / u"missing/f.txt", "x"));
    // No temporary file is left beside the file.
    ASSERT_TRUE(std::filesystem::remove(ToNativePath(file)));
    EXPECT_TRUE(IsFolderEmpty(folder.Path()));
}

TEST(FileUtilsTest, AReplacedFileKeepsItsMode)
{
    TScratchFolder folder;
    const std::u16string file = folder.Write(u"private.ini", "old");
    const std::string native = ToNativePath(file);
    // A mode that a newly created file would hardly get by default, so it must come from the
    // replaced file.
    ASSERT_EQ(::chmod(native.c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomically(file, "new"));
    struct stat info;
    ASSERT_EQ(::stat(native.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(FileUtilsTest, InvalidCharactersLeaveFileNames)
{
    // The nine forbidden characters, both slashes among them, are dropped without a substitute,
    // and the dot stays.
    EXPECT_EQ(RemoveInvalidFileNameChars(u"a\"b*c/d:e<f>g?h\\i|j.rtf"), u"abcdefghij.rtf");
}
