/*
 * Checks where the standard folders are looked up and how folders are created. Each environment
 * variable is changed inside a block of its own, so the scoped object puts it back before the next
 * case.
 */
#include "host/shell/Folders.h"

#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

TEST(FoldersTest, XdgFoldersComeFromTheEnvironment)
{
    const std::string home = std::getenv("HOME");
    {
        // The slash at the end is dropped, so callers can append "/name" without doubling it.
        TScopedEnvironment config("XDG_CONFIG_HOME", "/x/config/");
        EXPECT_EQ(host::ConfigHomeFolder(), "/x/config");
    }
    {
        TScopedEnvironment config("XDG_CONFIG_HOME", "relative/is/ignored");
        EXPECT_EQ(host::ConfigHomeFolder(), home + "/.config");
    }
    {
        TScopedEnvironment data("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(host::DataHomeFolder(), home + "/.local/share");
    }
    {
        // Unlike the other folders, this one has no default: the empty string tells the caller
        // there is none.
        TScopedEnvironment runtime("XDG_RUNTIME_DIR", nullptr);
        EXPECT_EQ(host::RuntimeFolder(), "");
    }
    {
        TScopedEnvironment temp("TMPDIR", nullptr);
        EXPECT_EQ(host::SystemTempFolder(), "/tmp");
    }
    EXPECT_EQ(host::DocumentsFolder(), home + "/Documents");
    EXPECT_FALSE(host::LoginName().empty());
}

TEST(FoldersTest, FoldersAreMadeWithTheirParents)
{
    const std::string base = std::string(std::getenv("HOME")) + "/made-" + std::to_string(::getpid());
    ASSERT_TRUE(host::MakeFolders(base + "/a/b", true));
    struct stat info;
    // The mode is checked on the parent "a", not on the last folder, to show that folders made on
    // the way are private too.
    ASSERT_EQ(::stat((base + "/a").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u);
    EXPECT_TRUE(host::MakeFolders(base + "/a/b")) << "an existing folder is fine";
    EXPECT_FALSE(host::MakeFolders(""));
    ::rmdir((base + "/a/b").c_str());
    ::rmdir((base + "/a").c_str());
    ::rmdir(base.c_str());
}
