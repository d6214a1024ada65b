// Backups: the stamp and the plain names, and "Sauvegardes" on a real folder: the maximum lowered
// prunes the oldest after Oui and nothing after Annuler, the subfolder option and the maximum 1
// delete backups only (a foreign file survives), and the folder change with its refusals.

#include "tests/dialogs/AnsweringBoxes.h"
#include "tests/support/DialogRuns.h"
#include "dialogs/tools/BackupDialogs.h"

#include "files/Backup.h"
#include "host/base/Utf.h"
#include "dialogs/tools/ToolDialogRun.h"
#include "platform/Services.h"
#include "platform/controls/TButton.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/AppFolders.h"
#include "platform/ui/TForm.h"
#include "platform/system/FolderTrees.h"
#include "platform/system/MessageBoxes.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace dialogs {
namespace {

namespace fs = std::filesystem;

using dialogs::test::TAnsweringBoxes;

// Works on strings alone, with no folder on disk.
TEST(BackupNames, StampsPlainNamesAndTheirOrder)
{
    // The stamp is 14 characters: a space, the date as yy-mm-dd, a space and the time as hhmm. The
    // leading space belongs to it, so removing the stamp leaves no trailing space in the plain
    // name.
    EXPECT_TRUE(files::IsBackupStamp(" 24-03-05 1730"));
    // In turn: a month of one digit, the space at the wrong end, a time of three digits, slashes
    // for dashes, and nothing at all.
    for (const char* bad : {" 24-3-05 1730", "24-03-05 1730 ", " 24-03-05 173", " 24/03/05 1730", ""})
        EXPECT_FALSE(files::IsBackupStamp(bad)) << bad;
    struct TCase {
        const char* Path;
        const char* Plain;
        const char* Stamp;
    };
    // The folder is dropped and the stamp is cut out from before the extension, which may be
    // missing. A malformed stamp stays part of the name. A name made of a stamp only is kept whole
    // too, as no plain name would be left.
    const TCase cases[] = {
        {"/b/Lettre 24-03-05 1730.rtf", "Lettre.rtf", " 24-03-05 1730"},
        {"/b/sub/Lettre 24-3-05 1730.rtf", "Lettre 24-3-05 1730.rtf", ""},
        {"/b/ 24-03-05 1730.rtf", " 24-03-05 1730.rtf", ""},
        {"/b/Notes 25-12-31 2359", "Notes", " 25-12-31 2359"},
    };
    for (const TCase& c : cases) {
        std::string plain, stamp;
        files::SplitBackupStamp(c.Path, plain, stamp);
        EXPECT_EQ(plain, c.Plain) << c.Path;
        EXPECT_EQ(stamp, c.Stamp) << c.Path;
    }
    std::vector<std::string> paths{"/b/b 24-01-02 1000.rtf", "/b/a 24-05-01 0900.rtf", "/b/foreign.txt",
                                   "/b/a 23-12-31 2300.rtf"};
    // Rewrites the list in place: unstamped paths drop out, the others become plain names in
    // order. Duplicates stay, so the two backups of a.rtf give two entries.
    files::SortBackupFiles(paths);
    EXPECT_EQ(paths, (std::vector<std::string>{"a.rtf", "a.rtf", "b.rtf"}));
}

// Gives the backup tests a real, empty "Sauvegardes" folder under the temporary directory, and
// message boxes answered by the test. Files that must lie outside the backup folder go beside it
// under m_root, and the destructor removes the whole tree.
class BackupOptionsTest : public ::testing::Test {
protected:
    BackupOptionsTest()
    {
        // The process number and the test's name keep tests running at the same time out of each
        // other's folders.
        m_root =
            fs::temp_directory_path() / ("sauvegardes-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left a folder of the same name, whose files would
        // upset the counts.
        fs::remove_all(m_root);
        m_folder = m_root / "Sauvegardes";
        fs::create_directories(m_folder);
    }
    ~BackupOptionsTest() override { fs::remove_all(m_root); }

    void Write(const fs::path& path)
    {
        // Creates the parents first, so a test can name a file in a subfolder that does not exist
        // yet.
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
    }
    /// Ten backups of Lettre.rtf, January the 1st to the 10th.
    void TenBackups(const fs::path& folder)
    {
        for (int day = 1; day <= 10; ++day) {
            char name[64];
            // Two digits for the day, as the stamp requires: day 1 gives "Lettre 24-01-01
            // 1200.rtf". With one digit the first nine files would not count as backups.
            std::snprintf(name, sizeof name, "Lettre 24-01-%.2d 1200.rtf", day);
            Write(folder / name);
        }
    }
    // Counts what the program itself takes for backups, subfolders included. Foreign files and
    // links are left out, so their survival is checked by path.
    size_t Count(const fs::path& folder) { return files::ListBackupFiles(folder.string()).size(); }
    std::u16string Folder16() { return host::Utf8ToUtf16(m_folder.string()); }

    fs::path m_root;
    fs::path m_folder;
    // Gives the results in Answers to the questions asked and collects their wording in Texts; an
    // empty Texts shows that nothing was asked.
    TAnsweringBoxes m_boxes;
};

TEST_F(BackupOptionsTest, LoweringTheMaximumPrunesTheOldestOnOuiOnly)
{
    TenBackups(m_folder);
    Write(m_folder / "étranger.txt");
    TBackupRecord record;
    // The ten files lie directly in the folder, so the subfolder option, on in a default record,
    // is switched off to match.
    record.Flags &= ~backupflag::Subfolders;
    TBackupOptionsController controller(record, Folder16());
    // Maximum is a position in the list of choices, not a number of backups: 5 stands for 10
    // backups, 2 for 3 and 0 for 1.
    EXPECT_EQ(controller.State().Maximum, 5);
    m_boxes.Answers = {platform::ModalResult::Cancel};
    EXPECT_FALSE(controller.SetMaximum(2));
    EXPECT_EQ(Count(m_folder), 10u);
    EXPECT_EQ(controller.State().Maximum, 5) << "the box shows 10 again";
    m_boxes.Answers = {platform::ModalResult::Yes};
    EXPECT_TRUE(controller.SetMaximum(2));
    const std::vector<std::string> left = files::ListBackupFiles(m_folder.string());
    // Position 2 means three backups, so seven of the ten are deleted; the foreign file is not
    // among those counted.
    ASSERT_EQ(left.size(), 3u);
    for (const std::string& path : left)
        EXPECT_GE(path.substr(path.size() - 13, 2), "08") << "the newest stay: " << path;
    EXPECT_TRUE(fs::exists(m_folder / "étranger.txt"));
    // Forgets the earlier questions, so that the check after raising the maximum sees only new
    // ones.
    m_boxes.Texts.clear();
    EXPECT_TRUE(controller.SetMaximum(9));
    EXPECT_TRUE(m_boxes.Texts.empty()) << "raising never asks";
}

TEST_F(BackupOptionsTest, MaximumOneWithSubfoldersAndTheSubfolderOptionDeleteBackupsOnly)
{
    // With the subfolder option on, the backups lie in a subfolder, here next to a personal file
    // that must survive.
    TenBackups(m_folder / "Lettre");
    Write(m_folder / "Lettre" / "notes personnelles.txt");
    Write(m_folder / "étranger.txt");
    TBackupOptionsController controller(TBackupRecord{}, Folder16());
    ASSERT_TRUE(controller.State().Subfolders);
    m_boxes.Answers = {platform::ModalResult::Yes};
    // Position 0 is the maximum 1, and it leaves no stamped backup at all: the count falls to 0,
    // not 1. A single question covers the deletion.
    EXPECT_TRUE(controller.SetMaximum(0));
    EXPECT_EQ(m_boxes.Texts.size(), 1u);
    EXPECT_EQ(Count(m_folder), 0u);
    EXPECT_TRUE(fs::exists(m_folder / "étranger.txt")) << "a foreign file survives maximum 1";
    EXPECT_TRUE(fs::exists(m_folder / "Lettre" / "notes personnelles.txt"));
    // With the maximum at 1 the subfolder option is shown off and cannot be changed.
    EXPECT_FALSE(controller.State().SubfoldersEnabled);
    EXPECT_FALSE(controller.State().Subfolders);

    TenBackups(m_folder / "Autre");
    m_boxes.Texts.clear();
    m_boxes.Answers = {platform::ModalResult::Cancel};
    EXPECT_FALSE(controller.SetSubfolders(false));
    EXPECT_EQ(Count(m_folder), 10u) << "Annuler changes nothing";
    // The record still has its subfolder flag although State reported it off above: the maximum 1
    // hides the option without clearing it, and the refused change has not cleared it either.
    EXPECT_NE(controller.Copy().Flags & backupflag::Subfolders, 0u);
    m_boxes.Answers = {platform::ModalResult::Yes};
    EXPECT_TRUE(controller.SetSubfolders(false));
    EXPECT_EQ(Count(m_folder), 0u);
    EXPECT_FALSE(fs::exists(m_folder / "Autre")) << "the subfolder left empty goes";
    EXPECT_TRUE(fs::exists(m_folder / "étranger.txt"));
    m_boxes.Texts.clear();
    EXPECT_TRUE(controller.SetSubfolders(true));
    EXPECT_TRUE(m_boxes.Texts.empty()) << "no backup left: nothing asked";
}

TEST_F(BackupOptionsTest, TheFolderChangesOnlyToAnAllowedFolderAndCancelThenMeansClose)
{
    TenBackups(m_folder);
    TBackupOptionsController controller(TBackupRecord{}, Folder16());
    int32_t asked = 0;
    // Plays the question of what to do with the existing backups: move them, overwriting nothing.
    // The counter shows how often a change got that far.
    const TFolderModeAsker move = [&asked](TFolderFiles& mode, bool& overwrite) {
        ++asked;
        mode = TFolderFiles::Move;
        overwrite = false;
        return true;
    };
    struct TCase {
        const char* Name;
        std::u16string Chosen;
        bool Taken;
    };
    const TCase refused[] = {
        {"the same folder", Folder16(), false},
        {"a relative path", u"Sauvegardes", false},
        {"the root", u"/", false},
        {"a system folder", u"/etc/corvalen", false},
        {"under /proc", u"/proc/self", false},
    };
    for (const TCase& c : refused) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(controller.ChangeFolder(c.Chosen, move), c.Taken);
    }
    // The refusals come before the question about the files, so the user is not asked about a
    // folder that cannot be taken.
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(controller.State().FolderChanged);

    // A folder with files asks first; Annuler keeps the present one.
    const fs::path other = m_root / "Autres";
    Write(other / "document.txt");
    m_boxes.Answers = {platform::ModalResult::Cancel};
    EXPECT_FALSE(controller.ChangeFolder(host::Utf8ToUtf16(other.string()), move));
    const fs::path fresh = m_root / "Nouvelles";
    // The folder does not exist beforehand, yet it ends up holding the ten backups. The count of 1
    // below also shows that the attempt cancelled before it stopped short of the move question.
    EXPECT_TRUE(controller.ChangeFolder(host::Utf8ToUtf16(fresh.string()), move));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Count(fresh), 10u) << "moved";
    EXPECT_EQ(Count(m_folder), 0u);
    EXPECT_TRUE(controller.State().FolderChanged);
    EXPECT_EQ(controller.Folder(), host::Utf8ToUtf16(fresh.string()));
}

// "&Parcourir..." asks the folder dialog; the folder taken is the program's at once and the edited
// record's too, so that the options editor's working copy keeps it when the editor closes with OK.
TEST_F(BackupOptionsTest, AFolderChosenThroughBrowseGoesToTheProgramAndTheRecordEdited)
{
    struct TPicker final : platform::TFolderPicker {
        bool PickFolder(std::u16string_view title, std::u16string& path) override
        {
            Titles.emplace_back(title);
            // Keeps the folder passed in before the answer overwrites it; the same string serves
            // as input and output.
            Shown = path;
            path = Answer;
            return true;
        }
        std::vector<std::u16string> Titles;
        std::u16string Shown, Answer;
    } picker;
    // The picker is a local, so it is uninstalled before the test ends.
    platform::Services().Install(&picker);
    const fs::path fresh = m_root / "Nouvelles";
    picker.Answer = host::Utf8ToUtf16(fresh.string());
    // These options belong to the whole program, so the folder is kept here and put back in the
    // last line.
    const std::u16string kept = platform::LoadSaveOptions().BackupFolder;
    platform::LoadSaveOptions().BackupFolder = Folder16();
    // Copied after the folder is set, so both records start from the same one and the checks below
    // show that each was updated.
    platform::TLoadSaveOptions working = platform::LoadSaveOptions();
    // Runs instead of the dialog: clicks the browse button, then returns true as if OK had been
    // pressed.
    dialogruns::AcceptRun<platform::TForm>() = [](platform::TForm& form) {
        auto* browse = dynamic_cast<platform::TButton*>(form.FindComponent("BrowseBtn"));
        // An ASSERT would not compile here, since it returns nothing from a lambda that returns
        // bool; hence the separate test of the pointer.
        EXPECT_NE(browse, nullptr);
        if (browse)
            browse->OnClick(browse);
        return true;
    };
    ShowBackupOptions(working, [] {});
    dialogruns::AcceptRun<platform::TForm>() = nullptr;
    platform::Services().Uninstall(&picker);
    EXPECT_EQ(picker.Titles, std::vector<std::u16string>{u"Choisissez un dossier pour vos sauvegardes :"});
    EXPECT_EQ(picker.Shown, Folder16()) << "the dialog opens on the present folder";
    EXPECT_EQ(platform::LoadSaveOptions().BackupFolder, picker.Answer);
    EXPECT_EQ(working.BackupFolder, picker.Answer);
    platform::LoadSaveOptions().BackupFolder = kept;
}

TEST_F(BackupOptionsTest, DeletingChosenDocumentsAndTheDaysEdit)
{
    TenBackups(m_folder);
    // The same document in two spellings, one in a subfolder and one beside the others, has to be
    // listed once.
    Write(m_folder / "rapport" / "Rapport 24-02-01 0800.odt");
    Write(m_folder / "RAPPORT 24-02-02 0800.odt");
    Write(m_folder / "lien.rtf");
    // The link's name carries a valid stamp, so only its being a link can exclude it.
    fs::create_symlink(m_folder / "Lettre 24-01-01 1200.rtf", m_folder / "Lettre 24-06-01 1200.rtf");
    TDeleteBackupsController chooser(Folder16());
    ASSERT_EQ(chooser.Names(), (std::vector<std::u16string>{u"Lettre.rtf", u"RAPPORT.odt"}))
        << "each plain name once, case ignored; links and unstamped files are no backups";
    m_boxes.Texts.clear();
    // The flags follow the order of Names: Lettre.rtf, then RAPPORT.odt. With none set nothing is
    // deleted, and one message is shown.
    EXPECT_FALSE(chooser.Delete({false, false}));
    EXPECT_EQ(m_boxes.Texts.size(), 1u);
    EXPECT_TRUE(chooser.Delete({false, true}));
    // Of twelve backups both spellings of Rapport are gone and the ten of Lettre remain. The
    // subfolder "rapport", left empty, goes as well.
    EXPECT_EQ(Count(m_folder), 10u);
    EXPECT_FALSE(fs::exists(m_folder / "rapport"));
    EXPECT_TRUE(fs::exists(m_folder / "lien.rtf"));

    TBackupOptionsController controller(TBackupRecord{}, Folder16());
    // The first argument tells whether the days field held a valid number, the second is that
    // number. While removal is on, an invalid field and 4000 days are both refused.
    EXPECT_FALSE(controller.Accept(false, 0)) << "removal on, invalid days";
    EXPECT_FALSE(controller.Accept(true, 4000));
    controller.SetRemove(false);
    EXPECT_TRUE(controller.Accept(false, 0));
    // With removal off the invalid field no longer matters, but its 0 is not stored: the record
    // keeps its 120 days.
    EXPECT_EQ(controller.Copy().AutoRemoveAfter, 120);
}

} // namespace
} // namespace dialogs
