#include "host/shell/Desktop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A file manager is found by the type its desktop entry declares, in a folder of entries or one
// level below; an application of other types, or none, is no file manager.
TEST(DesktopAppsTest, AFileManagerIsFoundByTheTypeItsEntryDeclares)
{
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() /
        ("corvalen-desktop-apps-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    struct TCase {
        const char* Name;
        const char* Entry; ///< relative path of the entry, or null for none
        const char* Types;
        bool Found;
    };
    const TCase cases[] = {
        {"no entry at all", nullptr, "", false},
        {"a text editor", "editeur.desktop", "text/plain;text/x-csrc;", false},
        {"a file manager", "fichiers.desktop", "inode/directory;application/x-gnome-saved-search;", true},
        {"a file manager in a sub-folder", "kde/dolphin.desktop", "inode/directory", true},
        {"a type that only starts the same", "autre.desktop", "inode/directory-like;", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "applications");
        if (c.Entry) {
            const std::filesystem::path entry = root / "applications" / c.Entry;
            std::filesystem::create_directories(entry.parent_path());
            std::ofstream out(entry);
            out << "[Desktop Entry]\nType=Application\nName=Essai\nExec=true %U\nMimeType=" << c.Types
                << "\n";
        }
        EXPECT_EQ(host::DesktopHasApplicationFor(
                      "inode/directory", {(root / "absent").string(), (root / "applications").string()}),
                  c.Found);
    }
    std::filesystem::remove_all(root);
}

} // namespace
