/*
 * Checks which files the module loader accepts, using real copies of the network module placed in
 * the test program's folder. The copies differ in permissions or are links, and whether the known
 * entry can be found tells whether each was loaded. The copies are made first, then asked for,
 * then removed, and the real module is asked for last, together with names and symbols that must
 * give null.
 */
#include "host/base/OwnModule.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

fs::path ProgramFolder()
{
    // Linux keeps a link to the running executable here, so the result does not depend on the
    // working directory.
    return fs::read_symlink("/proc/self/exe").parent_path();
}

// Modules come only from the test program's own folder (where the build copies the network module),
// by a bare file name, and only when no one but the program's owner could have changed them.
TEST(OwnModule, LoadsOnlyTrustedModulesBesideTheProgram)
{
    const fs::path folder = ProgramFolder();
    const fs::path real = folder / "corvalen-net.so";
    ASSERT_TRUE(fs::exists(real)) << "the build copies the network module beside the tests";
    // The process id keeps test runs going on at the same time from colliding over file names in
    // the shared folder.
    const std::string stem = "own-module-test-" + std::to_string(::getpid());
    struct TCopy {
        std::string Name;
        fs::perms Mode;
        bool Link;
        bool Loads;
    };
    // Mode 0757 lets others write and is refused. For the group-writable copy the expected answer
    // follows the real module: it loads exactly when the build's own file is group-writable too.
    const TCopy copies[] = {
        {stem + "-private.so", fs::perms(0755), false, true},
        {stem + "-everyone.so", fs::perms(0757), false, false},
        {stem + "-group.so", fs::perms(0775), false,
         (fs::status(real).permissions() & fs::perms::group_write) != fs::perms::none},
        {stem + "-link.so", fs::perms(0755), true, false},
    };
    for (const TCopy& copy : copies) {
        const fs::path path = folder / copy.Name;
        if (copy.Link) {
            fs::create_symlink(real, path);
        } else {
            fs::copy_file(real, path);
            fs::permissions(path, copy.Mode);
        }
    }
    for (const TCopy& copy : copies)
        EXPECT_EQ(host::OwnModuleSymbol(copy.Name.c_str(), "CorvalenNetModule") != nullptr, copy.Loads)
            << copy.Name;
    // Removing the link leaves the real module in place, which the checks below still need.
    for (const TCopy& copy : copies)
        fs::remove(folder / copy.Name);

    EXPECT_NE(host::OwnModuleSymbol("corvalen-net.so", "CorvalenNetModule"), nullptr);
    // Asked again, the module loaded once gives the same entry.
    EXPECT_EQ(host::OwnModuleSymbol("corvalen-net.so", "CorvalenNetModule"),
              host::OwnModuleSymbol("corvalen-net.so", "CorvalenNetModule"));
    const struct {
        const char* File;
        const char* Symbol;
    } refused[] = {
        {"corvalen-net.so", "NoSuchEntry"},
        {"no-such-module.so", "CorvalenNetModule"},
        {"", "CorvalenNetModule"},
        {"./corvalen-net.so", "CorvalenNetModule"},
        {"../host/corvalen-net.so", "CorvalenNetModule"},
        {"/usr/lib/x86_64-linux-gnu/libcurl.so.4", "curl_easy_init"},
    };
    for (const auto& call : refused)
        EXPECT_EQ(host::OwnModuleSymbol(call.File, call.Symbol), nullptr) << call.File << " " << call.Symbol;
}

} // namespace
