#include "host/shell/Folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Sets an environment variable for the life of the object.
class TEnvironment {
public:
    TEnvironment(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old, m_had = true;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~TEnvironment()
    {
        if (m_had)
            ::setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }

private:
    std::string m_name, m_old;
    bool m_had = false;
};
} // namespace

TEST(FoldersTest, XdgFoldersComeFromTheEnvironment)
{
    const std::string home = std::getenv("HOME");
    {
        TEnvironment config("XDG_CONFIG_HOME", "/x/config/");
        EXPECT_EQ(host::ConfigHomeFolder(), "/x/config");
    }
    {
        TEnvironment config("XDG_CONFIG_HOME", "relative/is/ignored");
        EXPECT_EQ(host::ConfigHomeFolder(), home + "/.config");
    }
    {
        TEnvironment data("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(host::DataHomeFolder(), home + "/.local/share");
    }
    {
        TEnvironment runtime("XDG_RUNTIME_DIR", nullptr);
        EXPECT_EQ(host::RuntimeFolder(), "");
    }
    {
        TEnvironment temp("TMPDIR", nullptr);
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
    ASSERT_EQ(::stat((base + "/a").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u);
    EXPECT_TRUE(host::MakeFolders(base + "/a/b")) << "an existing folder is fine";
    EXPECT_FALSE(host::MakeFolders(""));
    ::rmdir((base + "/a/b").c_str());
    ::rmdir((base + "/a").c_str());
    ::rmdir(base.c_str());
}
