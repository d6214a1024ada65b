/*
 * Checks replacing and reading whole files on a real file system. Each test works in folders of
 * its own, which are emptied when made and removed when their object goes out of scope. One test
 * saves through a symbolic link and looks at both ends of it; the other writes contents and
 * compares what the string and byte readers return.
 */
#include "host/shell/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// A fresh folder under the test home, removed with the object.
class TFolder {
public:
    explicit TFolder(const std::string& name)
        : m_path(std::string(std::getenv("HOME")) + "/" + name + "-" + std::to_string(::getpid()))
    {
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    // The error code keeps a failed removal from throwing, which in a destructor would end the
    // whole test program.
    ~TFolder()
    {
        std::error_code error;
        fs::remove_all(m_path, error);
    }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// Reads with a plain stream instead of the host functions, so that the check on a replacement does
// not lean on the reader tested below. A missing file gives an empty string.
std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

size_t EntryCount(const std::string& folder)
{
    return size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}
} // namespace

TEST(FilesTest, SavingThroughALinkReplacesTheFileItNames)
{
    TFolder documents("documents");
    // The link and its target lie in different folders, so the entry counts at the end show a
    // leftover temporary file in either place.
    TFolder desktop("desktop");
    const std::string target = documents / "lettre.rtf";
    const std::string link = desktop / "lettre.rtf";
    ASSERT_TRUE(host::ReplaceFileContents(target, "old"));
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);

    ASSERT_TRUE(host::ReplaceFileContents(link, "new"));
    struct stat info;
    ASSERT_EQ(::lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link stays a link";
    EXPECT_EQ(Contents(target), "new");
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(EntryCount(documents.Path()), 1u) << "no temporary file left";
    EXPECT_EQ(EntryCount(desktop.Path()), 1u);
}

TEST(FilesTest, WholeFilesAreReadAsTheyAre)
{
    TFolder folder("read");
    std::string bytes(200000, '\0');
    // Because 7 is odd, i * 7 runs through all 256 byte values before it repeats. Zero bytes and
    // line ends are thus included, and a reader that stops at or converts one of them fails the
    // comparison.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    ASSERT_TRUE(host::ReplaceFileContents(folder / "big", bytes));
    ASSERT_TRUE(host::ReplaceFileContents(folder / "empty", ""));
    EXPECT_EQ(host::ReadFileString(folder / "big"), bytes);
    EXPECT_EQ(host::ReadFileBytes(folder / "big"), std::vector<uint8_t>(bytes.begin(), bytes.end()));
    // An empty file gives a present but empty string, while a missing file or a folder gives no
    // value at all.
    EXPECT_EQ(host::ReadFileString(folder / "empty"), "");
    EXPECT_FALSE(host::ReadFileString(folder / "missing").has_value());
    EXPECT_FALSE(host::ReadFileString(folder.Path()).has_value()) << "a folder";
    // A file whose size the system does not know ahead.
    EXPECT_TRUE(host::ReadFileString("/proc/self/status").value_or("").find("Name:") != std::string::npos);
}
