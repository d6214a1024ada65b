// The running program's backups and deferred reports: a save backs up as the stored options say,
// the periodic timer backs up the documents that changed, the folder is pruned by age, and the
// files opened read-only are reported once the user can read it.

#include "shell/documents/Backups.h"
#include "shell/documents/DeferredReports.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/mainwindow/TMainForm.h"

#include "docwindow/Services.h"
#include "files/SaveCommands.h"
#include "files/Services.h"
#include "host/base/Utf.h"
#include "host/window/Input.h"
#include "host/window/Window.h"
#include "model/IsoDates.h"
#include "model/TDoc.h"
#include "platform/settings/OptionRecords.h"

#include "tests/shell/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

namespace fs = std::filesystem;

// Bits of the Flags word in the load and save options. The tests assign the whole word, so a case
// with MakeBackups alone also switches the other two bits off.
constexpr uint32_t MakeBackups = 1u << 4;
constexpr uint32_t SubfolderPerDocument = 1u << 5;
constexpr uint32_t RemoveOld = 1u << 14;

// Gives each test a shown main form, a temporary folder and known backup options. The options are
// global to the process, so they are copied in the initializer list, before the body overwrites
// them, and put back by the destructor after the documents and the form are gone.
class BackupsTest : public ::testing::Test {
protected:
    BackupsTest() : m_options(platform::LoadSaveOptions())
    {
        m_main = shell::MakeMainForm();
        docwindow::InstallDefaultServices();
        m_folder = shell::MakeTestFolder("corvalen-backups");
        m_backups = m_folder / "Sauvegardes";
        platform::LoadSaveOptions().BackupFolder = host::Utf8ToUtf16(m_backups.string());
        platform::LoadSaveOptions().BackupMaxFiles = 5;
        // With zero here, a document last backed up two minutes ago is due at the next tick, and
        // one backed up just now is not.
        platform::LoadSaveOptions().BackupMinDiff = 0;
        platform::LoadSaveOptions().BackupAutoRemoveAfter = 120;
        m_main->SetBounds(0, 0, 900, 700);
        m_main->Show();
    }
    ~BackupsTest() override
    {
        // The loop walks a copy of the list, because closing a document can change OpenDocuments()
        // under the iterator.
        for (model::TDoc* doc : std::vector<model::TDoc*>(Dispatcher().OpenDocuments()))
            Dispatcher().CloseDocument(doc, true);
        shell::PutAwayMainForm(m_main);
        platform::LoadSaveOptions() = m_options;
        fs::remove_all(m_folder);
    }
    static shell::TDocDispatcher& Dispatcher() { return *shell::GetDocDispatcher(); }
    // Writes a minimal RTF file and opens it. The stream is a temporary, so the file is flushed
    // and closed at the end of that statement, before OpenPath() reads it. The result is the last
    // document in the list, where a newly opened one is expected.
    model::TDoc& Open(const std::string& name, const std::string& text = "Texte")
    {
        const fs::path path = m_folder / name;
        std::ofstream(path) << "{\\rtf1\\ansi " + text + "\\par}";
        EXPECT_TRUE(Dispatcher().OpenPath(host::Utf8ToUtf16(path.string())));
        return *Dispatcher().OpenDocuments().back();
    }
    /// Each backup's path under the folder, with its content.
    std::map<std::string, std::string> Backups() const
    {
        std::map<std::string, std::string> found;
        std::error_code error;
        // The error_code forms make a folder that does not exist yet end the loop at once and give
        // an empty map, where the throwing forms would raise an exception.
        for (fs::recursive_directory_iterator it(m_backups, error), end; !error && it != end;
             it.increment(error))
            if (it->is_regular_file())
                found[fs::relative(it->path(), m_backups).string()] = shell::ReadFileText(it->path());
        return found;
    }
    // Makes a document look edited: modified, at undo index 3, and last backed up the given number
    // of minutes ago. Times are in days, so 2 minutes is 2 / 1440, about 0.0014.
    static void Change(model::TDoc& doc, double minutesAgo)
    {
        doc.SetModified(true);
        doc.UndoIndex = 3;
        doc.LastBackupTime = model::NowAsDays() - minutesAgo / 1440;
    }
    void Tick() { m_main->TimerTick(shell::MainTimer::Periodic); }

    platform::TLoadSaveOptions m_options;
    shell::TMainForm* m_main = nullptr;
    fs::path m_folder;
    fs::path m_backups;
    shell::TBoxLog Boxes;
};

TEST_F(BackupsTest, ASaveBacksUpTheOldFileAsTheStoredOptionsSay)
{
    struct Case {
        uint32_t flags;
        const char* folder; // where the backup goes; null: none is made
    };
    const Case cases[] = {{MakeBackups, ""}, {0, nullptr}, {MakeBackups | SubfolderPerDocument, "lettre"}};
    for (const Case& c : cases) {
        fs::remove_all(m_backups);
        platform::LoadSaveOptions().Flags = c.flags;
        model::TDoc& doc = Open("lettre.rtf", "Ancien");
        doc.SetModified(true);
        // Saved under its own name without the dialog (the test's folder is a temporary one).
        files::SaveAsCommand(doc, doc.FileName, false);
        const auto backups = Backups();
        // Null and "" mean different things: null expects no backup at all, "" expects one
        // directly in the backup folder.
        if (!c.folder) {
            EXPECT_TRUE(backups.empty()) << c.flags;
        } else {
            ASSERT_EQ(backups.size(), 1u) << c.flags;
            const fs::path path = backups.begin()->first;
            EXPECT_EQ(path.parent_path().string(), c.folder);
            EXPECT_EQ(path.filename().string().rfind("lettre ", 0), 0u) << path;
            EXPECT_EQ(path.extension().string(), ".rtf");
            EXPECT_NE(backups.begin()->second.find("Ancien"), std::string::npos);
        }
        Dispatcher().CloseDocument(&doc, true);
    }
}

// Only "due" meets every condition. Each other document fails one: "recent" was backed up just
// now, "unmodified" has no changes, "unchanged" is still at the undo index of its last backup (3
// and 3), and the collector carries the state flag that excludes it.
TEST_F(BackupsTest, ThePeriodicTimerBacksUpEachDocumentChangedSinceItsLastBackup)
{
    platform::LoadSaveOptions().Flags = MakeBackups;
    model::TDoc& due = Open("due.rtf");
    model::TDoc& recent = Open("recent.rtf");
    model::TDoc& unmodified = Open("unmodified.rtf");
    model::TDoc& unchanged = Open("unchanged.rtf");
    model::TDoc& collector = Open("collecteur.rtf", "");
    Change(due, 2);
    Change(recent, 0);
    unmodified.LastBackupTime = model::NowAsDays() - 1;
    Change(unchanged, 2);
    unchanged.BackupUndoIndex = unchanged.UndoIndex;
    Change(collector, 2);
    collector.SetStateFlag(model::TStateFlag::ClipCollectorDocument, true);
    // The file on disk is older and holds something else than the document now.
    const fs::path dueFile = m_folder / "due.rtf";
    std::ofstream(dueFile) << "{\\rtf1\\ansi Disque\\par}";
    fs::last_write_time(dueFile, fs::file_time_type::clock::now() - std::chrono::hours(48));

    // With the option off, a tick must make no backup and must not mark "due" as backed up either,
    // or the next tick would find nothing to do.
    platform::LoadSaveOptions().Flags = 0;
    Tick();
    EXPECT_TRUE(Backups().empty());

    platform::LoadSaveOptions().Flags = MakeBackups;
    Tick();
    const auto backups = Backups();
    // Both backups come from "due": one of the file on disk, one of the document in memory. They
    // need different names, or one would replace the other.
    ASSERT_EQ(backups.size(), 2u);
    std::vector<std::string> contents;
    for (const auto& [path, content] : backups) {
        EXPECT_EQ(path.rfind("due ", 0), 0u) << path;
        EXPECT_EQ(fs::path(path).extension().string(), ".rtf");
        contents.push_back(content.find("Disque") != std::string::npos  ? "disk"
                           : content.find("Texte") != std::string::npos ? "document"
                                                                        : "?");
    }
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"disk", "document"}));
    // The document keeps its changes and is not due again until the next interval.
    EXPECT_TRUE(due.IsModified());
    // Equal indexes are what stop the tick below from making a third backup, although the document
    // is still modified.
    EXPECT_EQ(due.BackupUndoIndex, due.UndoIndex);
    Tick();
    EXPECT_EQ(Backups().size(), 2u);
}

TEST_F(BackupsTest, OldBackupsArePrunedOnlyWhenTheOptionIsOn)
{
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 200);
    struct Case {
        uint32_t flags;
        std::vector<std::string> left;
    };
    // The names are in the order of the map that Backups() returns. "a" and "notes.txt" both get a
    // write time 200 days back, so it is not its age that spares "notes.txt"; "b" keeps its fresh
    // time and stays in both cases.
    const Case cases[] = {
        {MakeBackups, {"a 26-01-01 1200.rtf", "b 26-12-01 1200.rtf", "notes.txt"}},
        {MakeBackups | RemoveOld, {"b 26-12-01 1200.rtf", "notes.txt"}},
    };
    for (const Case& c : cases) {
        fs::remove_all(m_backups);
        fs::create_directories(m_backups);
        for (const char* name : {"a 26-01-01 1200.rtf", "b 26-12-01 1200.rtf", "notes.txt"})
            std::ofstream(m_backups / name) << "x";
        fs::last_write_time(m_backups / "a 26-01-01 1200.rtf", old);
        fs::last_write_time(m_backups / "notes.txt", old);
        platform::LoadSaveOptions().Flags = c.flags;
        shell::PruneBackupFolder();
        std::vector<std::string> left;
        for (const auto& [path, content] : Backups())
            left.push_back(path);
        EXPECT_EQ(left, c.left) << c.flags;
    }
}

TEST_F(BackupsTest, RefusedFilesAreReportedOnceWhenTheUserCanReadIt)
{
    files::TFileShell& shell = files::Services().Shell();
    shell.AddRefusedAccessFile(u"/partage/a.rtf");
    shell.AddRefusedAccessFile(u"/partage/b.rtf");
    shell.AddRefusedAccessFile(u"/partage/a.rtf");

    // Held back while the main window is disabled or a window has the mouse.
    host::EnableWindow(m_main->Handle(), false);
    // A tick that is held back must also keep the list, since the report further down still has to
    // name both files.
    Tick();
    host::EnableWindow(m_main->Handle(), true);
    host::SetCapture(m_main->Handle());
    Tick();
    host::ReleaseCapture();
    EXPECT_TRUE(Boxes.Texts.empty());

    Tick();
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    const std::string& text = Boxes.Texts[0];
    // Only the start of the text is compared. The file added twice is listed once, at the place
    // where it was first added.
    EXPECT_EQ(text.rfind("Corvalen s'est vu refuser l'accès complet aux fichiers suivants :\r\r"
                         "/partage/a.rtf\r/partage/b.rtf\r\rVeuillez",
                         0),
              0u)
        << text;
    EXPECT_TRUE(shell::RefusedAccessFiles().empty());
    Tick();
    EXPECT_EQ(Boxes.Texts.size(), 1u);
}

} // namespace
