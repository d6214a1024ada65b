/*
 * Runs a drive box and a folder list against a small folder tree in the temporary directory. The
 * drive box gets its volumes from a function in the fixture, so the mounts of the machine play no
 * part. SetDirList couples the two controls: a new drive changes the folder shown, and a new
 * folder selects its drive. The tests set one of them and read back both the paths and the listed
 * lines.
 */
#include "platform/controls/DriveLists.h"

#include "host/base/Utf.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <filesystem>
#include <unistd.h>

using namespace host;

namespace uitest {
namespace {

namespace fs = std::filesystem;

class DriveListsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The process number keeps test runs that overlap apart, and the removal clears what an
        // earlier run with the same number may have left.
        m_root = fs::temp_directory_path() / ("corvalen-drives-" + std::to_string(getpid()));
        fs::remove_all(m_root);
        // A and B both have a docs folder and C has none, which the drive change test relies on.
        for (const char* folder :
             {"A/docs/lettres", "A/docs/Archives", "A/docs/.cache", "A/photos", "B/docs", "C/autre"})
            fs::create_directories(m_root / folder);
        m_form = NewForm(0, 0, 500, 400);
        m_drives = new TDriveComboBox(m_owner.get());
        // Set before the box gets its parent. The tests find the list already filled without
        // calling BuildList themselves.
        m_drives->VolumeSource = [this] {
            return std::vector<TVolume>{{Native("A"), "CLÉ", "/dev/sdb1", TDriveType::Removable},
                                        {Native("B"), "", "/dev/sda2", TDriveType::Fixed},
                                        {Native("C"), "", "server:/share", TDriveType::Remote},
                                        {Native("D"), "DVD", "/dev/sr0", TDriveType::CdRom}};
        };
        m_drives->SetBounds(10, 10, 300, 24);
        m_drives->SetParent(m_form);
        m_folders = new TDirectoryListBox(m_owner.get());
        m_folders->SetBounds(10, 40, 300, 200);
        m_folders->SetParent(m_form);
        m_drives->SetDirList(m_folders);
    }
    void TearDown() override
    {
        UiTest::TearDown();
        std::error_code error;
        // One test takes away the right to read this folder, and remove_all could not list it
        // then. The calls with an error code don't throw, so a failed cleanup can't abort the run.
        fs::permissions(m_root / "A/photos", fs::perms::owner_all, error);
        fs::remove_all(m_root, error);
    }
    std::string Native(const char* below) const { return (m_root / below).string(); }
    // The controls take and give UTF-16, while the file system calls and the volume list use the
    // native string.
    std::u16string Wide(const char* below) const { return Utf8ToUtf16(Native(below)); }
    std::vector<std::u16string> Items() const
    {
        std::vector<std::u16string> items;
        for (int32_t i = 0; i < m_folders->Items().Count(); ++i)
            items.push_back(m_folders->Items().GetW(i));
        return items;
    }

    fs::path m_root;
    TForm* m_form = nullptr;
    TDriveComboBox* m_drives = nullptr;
    TDirectoryListBox* m_folders = nullptr;
};

TEST_F(DriveListsTest, VolumesAreListedWithTheirLabelsWithoutOpticalDrives)
{
    ASSERT_EQ(m_drives->Items().Count(), 3);
    // What follows the mount point depends on the volume: a label in brackets, the server name for
    // a remote one, or nothing.
    EXPECT_EQ(m_drives->Items().GetW(0), Wide("A") + u"  [CLÉ]");
    EXPECT_EQ(m_drives->Items().GetW(1), Wide("B")) << "no label, only the mount point";
    EXPECT_EQ(m_drives->Items().GetW(2), Wide("C") + u"  server:/share");
    EXPECT_EQ(m_drives->Items().GetObject(0), 3u);
    EXPECT_EQ(m_drives->Items().GetObject(1), 2u);
    m_drives->DriveFilter = platform::TDriveFilter::RemovableOnly;
    // The filter is applied by rebuilding the list, which leaves only the removable A.
    m_drives->BuildList();
    EXPECT_EQ(m_drives->Items().Count(), 1);
}

TEST_F(DriveListsTest, TheFolderListShowsThePathThenTheSortedSubfolders)
{
    m_folders->SetDirectory(Wide("A/docs"));
    EXPECT_EQ(m_folders->Directory(), Wide("A/docs") + u"/");
    EXPECT_EQ(m_drives->Drive(), Wide("A")) << "the drive box followed";
    EXPECT_EQ(Items(), (std::vector<std::u16string>{Wide("A"), Wide("A/docs"), Wide("A/docs/Archives"),
                                                    Wide("A/docs/lettres")}))
        << "dot-folders are hidden";
    EXPECT_EQ(m_folders->ItemIndex(), 1) << "the current folder's line";
    // The item data tell the open folder's line, 1, from a subfolder, 0.
    EXPECT_EQ(m_folders->Items().GetObject(1), 1u);
    EXPECT_EQ(m_folders->Items().GetObject(2), 0u);
}

TEST_F(DriveListsTest, AFolderThatWentAwayShowsItsNearestAncestor)
{
    // Neither of the last two folders exists, so the search goes up two levels.
    m_folders->SetDirectory(Wide("A/docs/disparu/encore"));
    EXPECT_EQ(m_folders->Directory(), Wide("A/docs") + u"/");
}

TEST_F(DriveListsTest, ADriveChangeKeepsThePathWhenItExistsThereElseGoesToTheRoot)
{
    int changes = 0;
    m_folders->OnChange = [&](TComponent*) {
        ++changes;
    };
    m_folders->SetDirectory(Wide("A/docs"));
    // Setting the folder above may have been reported too, so the count restarts for the drive
    // change.
    changes = 0;
    m_drives->SetDrive(Wide("B"));
    EXPECT_EQ(m_folders->Directory(), Wide("B/docs") + u"/");
    EXPECT_EQ(changes, 1);
    m_drives->SetDrive(Wide("C"));
    EXPECT_EQ(m_folders->Directory(), Wide("C") + u"/");
    // The list stood at the root of C, so there is no path left to carry over, and A opens at its
    // root and not in docs.
    m_drives->SetDrive(Wide("A"));
    EXPECT_EQ(m_folders->Directory(), Wide("A") + u"/");
}

TEST_F(DriveListsTest, AnUnreadableFolderListsNoSubfolders)
{
    fs::create_directories(m_root / "A/photos/été");
    // Without the read right the folder can be entered but not listed. The subfolder has to be
    // made before this, so that there is something to miss.
    fs::permissions(m_root / "A/photos", fs::perms::owner_write | fs::perms::owner_exec);
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser reads every folder";
    m_folders->SetDirectory(Wide("A/photos"));
    EXPECT_EQ(Items(), (std::vector<std::u16string>{Wide("A"), Wide("A/photos")}));
}

TEST_F(DriveListsTest, AFolderNameThatIsNotUtf8IsListedWithReplacementCharacters)
{
    // The byte E9 opens a three-byte sequence in UTF-8, but a t or the end follows, so the name
    // can't be decoded.
    fs::create_directories(m_root / "A/photos" / std::string("vacances-\xE9t\xE9"));
    m_folders->SetDirectory(Wide("A/photos"));
    ASSERT_EQ(m_folders->Items().Count(), 3);
    const std::u16string shown = m_folders->Items().GetW(2);
    EXPECT_NE(shown.find(u"vacances-"), std::u16string::npos);
    EXPECT_NE(shown.find(u'\uFFFD'), std::u16string::npos);
    // The replacement characters encode to other bytes than the name on disk, so no such folder is
    // found.
    m_folders->SetDirectory(shown);
    EXPECT_EQ(m_folders->Directory(), Wide("A/photos") + u"/")
        << "a name that cannot be opened gives its parent";
}

TEST_F(DriveListsTest, NamesAreCaseSensitive)
{
    fs::create_directories(m_root / "A/Docs");
    m_folders->SetDirectory(Wide("A/Docs"));
    EXPECT_EQ(m_folders->Directory(), Wide("A/Docs") + u"/");
    m_folders->SetDirectory(Wide("A/docs"));
    EXPECT_EQ(m_folders->Directory(), Wide("A/docs") + u"/");
}

} // namespace
} // namespace uitest
