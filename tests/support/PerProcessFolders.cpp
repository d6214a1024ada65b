/*
 * Registers a test environment that builds a folder tree named after the process id, points the
 * home and XDG variables at it before the tests and deletes it after them.
 */
#include "tests/support/PerProcessFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
class TPerProcessFolders : public ::testing::Environment {
public:
    void SetUp() override
    {
        const char* home = std::getenv("HOME");
        m_base = std::string(home ? home : "/tmp") + "/process-" + std::to_string(::getpid());
        // Process ids recur, so an earlier run may have left a folder of this name.
        std::filesystem::remove_all(m_base);
        Make(m_base);
        for (const char* name : {"home", "config", "data", "cache", "runtime"})
            Make(m_base + "/" + name);
        ::setenv("HOME", (m_base + "/home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (m_base + "/config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (m_base + "/data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (m_base + "/cache").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (m_base + "/runtime").c_str(), 1);
    }
    void TearDown() override
    {
        // With an error code, a failed removal doesn't throw.
        std::error_code error;
        std::filesystem::remove_all(m_base, error);
    }

private:
    // The mode given to mkdir is narrowed by the umask and ignored for an existing folder, so
    // chmod sets it exactly.
    static void Make(const std::string& path)
    {
        ::mkdir(path.c_str(), 0700);
        ::chmod(path.c_str(), 0700);
    }
    std::string m_base;
};
} // namespace

// GoogleTest takes ownership of the environment.
bool UsePerProcessFolders()
{
    ::testing::AddGlobalTestEnvironment(new TPerProcessFolders);
    return true;
}
