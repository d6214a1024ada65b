// The main of every test program: a fixed environment before anything starts.

#include "host/base/ServiceRegistry.h"
#include "host/locale/Language.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {
/// Every case starts and ends with the registries holding their null objects and
/// no uninstalled call reported: fakes a case installs never reach the next one.
class TServiceReset final : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { host::ResetServiceRegistries(); }
    void OnTestEnd(const ::testing::TestInfo&) override { host::ResetServiceRegistries(); }
};
} // namespace

static void MakePrivateFolder(const std::string& path)
{
    ::mkdir(path.c_str(), 0700);
    ::chmod(path.c_str(), 0700);
}

// The system's temporary folder, unless its name is so long that the sockets made
// below it would pass the 107 bytes of a local socket address.
static std::string ShortTempFolder()
{
    const char* value = std::getenv("TMPDIR");
    if (value && value[0] == '/' && std::strlen(value) <= 40)
        return value;
    return "/tmp";
}

int main(int argc, char** argv)
{
    const std::string binary = CORVALEN_TEST_BINARY_DIR;
    // CTest runs the cases in parallel, each in a process of its own: every process
    // has its own home, XDG, runtime and temporary folders (settings files,
    // temporary files, single-instance sockets), removed at its end. They live in a
    // short private folder rather than under the build folder, whose path may be
    // long: a socket path there would not fit a socket address.
    std::string pattern = ShortTempFolder() + "/corvalen-test-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::fprintf(stderr, "cannot make a private folder from %s: %s\n", pattern.c_str(),
                     std::strerror(errno));
        return 1;
    }
    const std::string own = pattern;
    for (const char* name : {"home", "config", "data", "cache", "runtime", "tmp"})
        MakePrivateFolder(own + "/" + name);

    // Headless unless a test program is run on a display on purpose (the virtual X display's tests).
    const char* platform = std::getenv("CORVALEN_TEST_PLATFORM");
    ::setenv("QT_QPA_PLATFORM", platform && *platform ? platform : "offscreen", 1);
    ::setenv("QT_STYLE_OVERRIDE", "Fusion", 1);
    ::setenv("QT_SCALE_FACTOR", "1", 1);
    ::unsetenv("QT_SCREEN_SCALE_FACTORS");
    ::unsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
    ::setenv("LANG", "fr_FR.UTF-8", 1);
    ::setenv("LC_ALL", "fr_FR.UTF-8", 1);
    ::setenv("TZ", "Europe/Paris", 1);
    ::setenv("FONTCONFIG_FILE", (binary + "/fonts.conf").c_str(), 1);
    ::setenv("HOME", (own + "/home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (own + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (own + "/data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (own + "/cache").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (own + "/runtime").c_str(), 1);
    ::setenv("TMPDIR", (own + "/tmp").c_str(), 1);
    ::setenv("CORVALEN_SOURCE_DIR", CORVALEN_SOURCE_DIR, 1);

    host::SetUserLocale("fr-FR");

    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TServiceReset);
    const int result = RUN_ALL_TESTS();
    std::error_code error;
    std::filesystem::remove_all(own, error);
    return result;
}
