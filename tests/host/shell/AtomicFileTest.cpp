/*
 * Runs the atomic file writer against a real folder and checks what is left on disk after success,
 * failure or abandonment. Each test gets an empty folder from the fixture, writes through Begin,
 * Write and Commit in that order, then reads back the contents, the permission bits and the number
 * of folder entries. The entry count is how a leftover temporary file shows itself. Injected
 * faults and the flush-later switch are set through free functions and outlive a single writer, so
 * they are put back after use.
 */
#include "host/shell/AtomicFile.h"

#include "host/shell/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using host::TAtomicFileWriter;
using host::TWriteFault;

namespace {
class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time apart. An earlier process
        // may have had the same id, so the folder is emptied before it is made. HOME must be set,
        // since a string cannot be built from null.
        m_folder = std::string(std::getenv("HOME")) + "/atomic-" + std::to_string(::getpid());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override
    {
        // A fault that was injected but never reached would otherwise still be armed for the next
        // test.
        host::ClearWriteFault();
        // With an error code, remove_all reports a failed removal there instead of throwing out of
        // the teardown.
        std::error_code error;
        fs::remove_all(m_folder, error);
    }
    std::string Path(const std::string& name) const { return m_folder + "/" + name; }
    size_t EntryCount() const
    {
        return size_t(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()));
    }
    static std::string Contents(const std::string& path)
    {
        // The marker makes a missing or unreadable file differ from an empty one in a failed
        // comparison.
        return host::ReadFileString(path).value_or("<none>");
    }

    /// Writes "new content" in three pieces; true when it was put in place.
    static bool WriteInPieces(const std::string& path)
    {
        TAtomicFileWriter writer;
        if (!writer.Begin(path))
            return false;
        // Three separate writes give the fault cases an index to aim at: 0 is "new ", 1 is "con"
        // and 2 is "tent".
        for (const char* piece : {"new ", "con", "tent"})
            if (!writer.Write(piece, std::strlen(piece)))
                return false;
        return bool(writer.Commit());
    }

    std::string m_folder;
};
} // namespace

TEST_F(AtomicFileTest, FailuresLeaveTheOldFileAndNoTemporaryFile)
{
    struct TCase {
        const char* Name;
        TWriteFault Fault;
        // Counted from 0 and meaningful for the write faults; the create, flush and rename cases
        // just pass 0.
        int WriteIndex;
    };
    const TCase cases[] = {
        {"cannot create", TWriteFault::Create, 0}, {"first write", TWriteFault::Write, 0},
        {"middle write", TWriteFault::Write, 1},   {"last write", TWriteFault::Write, 2},
        {"disk full", TWriteFault::DiskFull, 1},   {"flush", TWriteFault::Flush, 0},
        {"rename", TWriteFault::Rename, 0},
    };
    const std::string path = Path("lettre.rtf");
    // The same whether each commit flushes to the disk or a batch flushes once at its end.
    for (const bool later : {false, true}) {
        host::SetCommitsFlushLater(later);
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (later ? ", flushed later" : ""));
            ASSERT_TRUE(host::ReplaceFileContents(path, "old content"));
            // An explicit chmod gives a mode that does not depend on the umask, so the check below
            // can tell whether the failed attempt changed it.
            ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
            host::InjectWriteFault(c.Fault, c.WriteIndex);
            EXPECT_FALSE(WriteInPieces(path));
            EXPECT_EQ(Contents(path), "old content");
            // The one entry is lettre.rtf itself; a temporary file left behind would make it 2.
            EXPECT_EQ(EntryCount(), 1u);
            struct stat info;
            ASSERT_EQ(::stat(path.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0640u);
        }
        // A shorter content written over a longer one leaves nothing of the old one.
        ASSERT_TRUE(host::ReplaceFileContents(path, "a much longer old content"));
        // The old text has 25 bytes and the new one 11, so writing over the old bytes in place
        // would leave 14 of them at the end.
        EXPECT_TRUE(WriteInPieces(path));
        EXPECT_EQ(Contents(path), "new content");
        EXPECT_EQ(EntryCount(), 1u);
    }
    // The switch is not part of the fixture, so it is turned back here for the tests that follow.
    host::SetCommitsFlushLater(false);
}

TEST_F(AtomicFileTest, AFileOrFolderIsFlushedAndAMissingOneSaysWhich)
{
    ASSERT_TRUE(host::ReplaceFileContents(Path("a.txt"), "a"));
    EXPECT_TRUE(host::FlushToDisk(m_folder, true).IsOk());
    EXPECT_TRUE(host::FlushToDisk(Path("a.txt"), false).IsOk());
    const host::TStatus missing = host::FlushToDisk(Path("absent/b.txt"), false);
    ASSERT_FALSE(missing.IsOk());
    EXPECT_NE(missing.Error().Message.find("absent/b.txt"), std::string::npos) << missing.Error().Message;
}

TEST_F(AtomicFileTest, ASuccessfulWriteKeepsTheModeAndTheLink)
{
    const std::string target = Path("lettre.rtf");
    const std::string link = Path("raccourci.rtf");
    ASSERT_TRUE(host::ReplaceFileContents(target, "old"));
    ASSERT_EQ(::chmod(target.c_str(), 0604), 0);
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);

    EXPECT_TRUE(WriteInPieces(link));
    struct stat info;
    // lstat describes the link itself, while the stat further down follows it to the target. Both
    // are needed to show that the link survived and that the target kept its mode.
    ASSERT_EQ(::lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(Contents(target), "new content");
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0604u);
    EXPECT_EQ(EntryCount(), 2u);
}

TEST_F(AtomicFileTest, TheTemporaryFileIsOwnerOnlyWhileWritten)
{
    TAtomicFileWriter writer;
    ASSERT_TRUE(writer.Begin(Path("neuf.rtf")));
    struct stat info;
    // The mode is read before the first write, so there is no moment when content sits in a file
    // that others can open.
    ASSERT_EQ(::stat(writer.TemporaryPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_FALSE(fs::exists(Path("neuf.rtf")));
    ASSERT_TRUE(writer.Write("abc", 3));
    ASSERT_TRUE(writer.Commit());
    // A new file takes the usual mode, not the temporary file's.
    ASSERT_EQ(::stat(Path("neuf.rtf").c_str(), &info), 0);
    // The umask can only be read by setting it, so it is set to 0 and restored at once. With a
    // mask of 022 the expected mode is 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0666u & ~mask);
}

TEST_F(AtomicFileTest, ARetryAfterAPartialWriteStartsWhereTheFailedWriteDid)
{
    TAtomicFileWriter writer;
    ASSERT_TRUE(writer.Begin(Path("retry.txt")));
    ASSERT_TRUE(writer.Write("head-", 5));
    // The index counts this writer's writes from 0: "head-" was write 0, so the fault hits the
    // next one.
    host::InjectWriteFault(TWriteFault::DiskFull, 1);
    EXPECT_FALSE(writer.Write("0123456789", 10));
    // The count stays at the 5 bytes of "head-", whatever part of the failed piece reached the
    // disk. The caller can therefore pass the whole piece again, and the file ends with 15 bytes
    // and no repeated digits.
    EXPECT_EQ(writer.Written(), 5u);
    ASSERT_TRUE(writer.Write("0123456789", 10));
    ASSERT_TRUE(writer.Commit());
    EXPECT_EQ(Contents(Path("retry.txt")), "head-0123456789");
}

TEST_F(AtomicFileTest, AnAbandonedWriterDeletesItsTemporaryFile)
{
    ASSERT_TRUE(host::ReplaceFileContents(Path("a.txt"), "keep"));
    {
        // The inner scope destroys the writer without a Commit, before the checks that follow it.
        TAtomicFileWriter writer;
        ASSERT_TRUE(writer.Begin(Path("a.txt")));
        ASSERT_TRUE(writer.Write("lost", 4));
        // The two entries are a.txt and the temporary file, which is made in the same folder.
        EXPECT_EQ(EntryCount(), 2u);
    }
    EXPECT_EQ(EntryCount(), 1u);
    EXPECT_EQ(Contents(Path("a.txt")), "keep");
}
