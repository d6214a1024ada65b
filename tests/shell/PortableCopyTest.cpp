// Portable copies: what each direction copies where, what stays behind, and the copy's questions.

#include "shell/update/InstallWindow.h"
#include "shell/update/PortableCopy.h"

#include "host/base/Utf.h"
#include "platform/system/MessageBoxes.h"

#include "tests/platform/ui/UiTestSupport.h"
#include "tests/shell/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <fstream>
#include <set>
#include <sstream>

namespace shell {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary folder, Root, and lays out a stick, a home folder or a program
// folder below it. BuildCopyList turns six folders and a direction into a list of entries,
// Relative makes that list comparable, and RunCopyList carries it out with a status and a callback
// that answers in the user's place. The tests set State to 1 before a run and read 3 after one
// that came to its end, 4 after one that was stopped. The InstallWindow fixture further down
// drives the same copy through its window, with hooks for the volumes, the questions and the
// folders.
class PortableCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X in the buffer it is given, so the pattern has to be a
        // writable string of its own; afterwards the same string names the folder that was made.
        std::string pattern = (fs::temp_directory_path() / "corvalen-portable-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        Root = pattern;
    }
    void TearDown() override { fs::remove_all(Root); }

    // Strips Root from both sides, so Root/opt/Corvalen/corvalen reads "opt/Corvalen/corvalen" and
    // the expected tables need no knowledge of the temporary folder's name. An entry without a
    // source keeps the empty string instead of being made relative. A set drops the list's order
    // and merges equal pairs, so these comparisons say nothing about order or duplicates.
    std::set<std::pair<std::string, std::string>> Relative(const std::vector<TCopyEntry>& list) const
    {
        std::set<std::pair<std::string, std::string>> out;
        for (const TCopyEntry& entry : list)
            out.insert({entry.Source.empty() ? "" : entry.Source.lexically_relative(Root).string(),
                        entry.Target.lexically_relative(Root).string()});
        return out;
    }

    fs::path Root;
};

TEST_F(PortableCopy, OntoTheComputerTemporaryFilesLicenceAndSettingsStayBehind)
{
    // The program, its help, its data folder and the user's letters all lie in one folder here, so
    // the list has to tell them apart by name and place.
    const fs::path stick = Root / "stick/Corvalen";
    // Each file holds its own name as its text, which lets a later read show which source arrived:
    // the two files called Lettre.rtf differ in content.
    for (const char* name : {"corvalen", "Corvalen.chm/index.html", "Corvalen.data/Hidden/install_stamp",
                             "notes.tmp", "Licence.txt", "Corvalen.ini", "crv.dat", "Lettre.rtf",
                             "Modèles/Lettre.rtf", "Modèles/brouillon.tmp", "Temp/corvalen-1.rtf"})
        WriteFileText(stick / name, name);
    // The link's target is not created, which symlink allows. Lien.rtf has no pair in the expected
    // list, so a link in the program's folder is left where it is.
    fs::create_symlink(Root / "elsewhere.rtf", stick / "Lien.rtf");
    // Filled by position: the program file, its folder, its data folder, the user's documents, the
    // user's settings and the destination. Swapping two paths would still compile, as they have
    // the same type.
    const TPortableCopyFolders folders{stick / "corvalen",
                                       stick,
                                       stick / "Corvalen.data",
                                       Root / "home/Documents/Corvalen",
                                       Root / "home/.config/Corvalen",
                                       Root / "opt/Corvalen"};
    const auto list = BuildCopyList(TCopyDirection::ToComputer, folders);
    // The pair with an empty source is the destination folder itself. Program, help and data go
    // below opt, the letters to the documents and crv.dat to the settings folder. Missing on
    // purpose are notes.tmp, Licence.txt, Corvalen.ini and the file in Temp.
    const std::set<std::pair<std::string, std::string>> expected = {
        {"", "opt/Corvalen"},
        {"stick/Corvalen/corvalen", "opt/Corvalen/corvalen"},
        {"stick/Corvalen/Corvalen.chm/index.html", "opt/Corvalen/Corvalen.chm/index.html"},
        {"stick/Corvalen/Corvalen.data/Hidden/install_stamp",
         "opt/Corvalen/Corvalen.data/Hidden/install_stamp"},
        {"stick/Corvalen/Lettre.rtf", "home/Documents/Corvalen/Lettre.rtf"},
        {"stick/Corvalen/Modèles/Lettre.rtf", "home/Documents/Corvalen/Modèles/Lettre.rtf"},
        // Below the program's folder every file goes, as the user keeps it there.
        {"stick/Corvalen/Modèles/brouillon.tmp", "home/Documents/Corvalen/Modèles/brouillon.tmp"},
        {"stick/Corvalen/crv.dat", "home/.config/Corvalen/crv.dat"},
    };
    EXPECT_EQ(Relative(list), expected);

    TInstallThreadStatus status;
    status.State = 1;
    // The callback would answer Abort, and an aborted run ends in State 4. The 3 expected below
    // therefore also shows that no file raised a question.
    RunCopyList(
        list, status, [](const std::string&) { return platform::ModalResult::Abort; }, [] {});
    EXPECT_EQ(status.State, 3);
    // The folder entry counts as well: eight pairs are expected and FilesCopied is 8, although
    // seven of them are files. The check also catches a duplicate that the set in Relative would
    // have hidden.
    EXPECT_EQ(status.FilesCopied, int32_t(expected.size()));
    EXPECT_EQ(ReadFileText(Root / "opt/Corvalen/corvalen"), "corvalen");
    EXPECT_EQ(ReadFileText(Root / "home/Documents/Corvalen/Modèles/Lettre.rtf"), "Modèles/Lettre.rtf");
    EXPECT_FALSE(fs::exists(Root / "home/Documents/Corvalen/notes.tmp"));
    EXPECT_FALSE(fs::exists(Root / "home/Documents/Corvalen/Licence.txt"));
}

TEST_F(PortableCopy, OntoARemovableMediumTheUsersFilesGoBesideTheProgram)
{
    // Unlike on the stick, the program's folder, its data, the documents and the settings are four
    // separate trees here, and the copy has to bring them together in one.
    const fs::path bin = Root / "usr/bin";
    WriteFileText(bin / "corvalen", "program");
    WriteFileText(bin / "Corvalen.chm/index.html", "help");
    WriteFileText(bin / "Licence.txt", "licence");
    WriteFileText(Root / "usr/share/corvalen/Update.log", "log");
    WriteFileText(Root / "docs/Corvalen/Lettre.rtf", "letter");
    WriteFileText(Root / "config/Corvalen/crv.dat", "data");
    // The settings file has no pair in the expected list, while crv.dat from the same folder has
    // one.
    WriteFileText(Root / "config/Corvalen/Corvalen.ini", "written apart");
    // A link among the user's documents gets no pair either, so the file it points to is not
    // carried onto the medium.
    fs::create_symlink("/etc/passwd", Root / "docs/Corvalen/passwd");
    const TPortableCopyFolders folders{bin / "corvalen",
                                       bin,
                                       Root / "usr/share/corvalen",
                                       Root / "docs/Corvalen",
                                       Root / "config/Corvalen",
                                       Root / "media/stick/Corvalen"};
    // The data folder changes its name on the way: usr/share/corvalen/Update.log becomes
    // Corvalen.data/Update.log, the layout the other direction starts from. Licence.txt travels in
    // this direction, although it stays behind in the other.
    const std::set<std::pair<std::string, std::string>> expected = {
        {"", "media/stick/Corvalen"},
        {"usr/bin/corvalen", "media/stick/Corvalen/corvalen"},
        {"usr/bin/Corvalen.chm/index.html", "media/stick/Corvalen/Corvalen.chm/index.html"},
        {"usr/share/corvalen/Update.log", "media/stick/Corvalen/Corvalen.data/Update.log"},
        {"usr/bin/Licence.txt", "media/stick/Corvalen/Licence.txt"},
        {"docs/Corvalen/Lettre.rtf", "media/stick/Corvalen/Lettre.rtf"},
        {"config/Corvalen/crv.dat", "media/stick/Corvalen/crv.dat"},
    };
    // The list is only built and not run, so the medium's folder need not exist.
    EXPECT_EQ(Relative(BuildCopyList(TCopyDirection::ToRemovable, folders)), expected);
}

TEST_F(PortableCopy, AFileThatCannotBeWrittenAsksAndTheAnswerDecides)
{
    WriteFileText(Root / "a.txt", "a");
    WriteFileText(Root / "b.txt", "b");
    // A folder in the target's place: the copy fails until it is gone.
    fs::create_directories(Root / "to/a.txt");
    // Three entries with different fates: the first is blocked by the folder, the second has no
    // source file, the third can be copied. The third comes last so that its presence shows
    // whether the run went on after the question.
    const std::vector<TCopyEntry> list = {{Root / "a.txt", Root / "to/a.txt"},
                                          {Root / "gone.txt", Root / "to/gone.txt"},
                                          {Root / "b.txt", Root / "to/b.txt"}};
    // One row for each answer: what the user says, the State the run must end in, and whether the
    // file after the blocked one arrives.
    struct TCase {
        platform::ModalResult Answer;
        uint8_t State;
        bool BCopied;
    };
    for (const TCase& c :
         {TCase{platform::ModalResult::Abort, 4, false}, TCase{platform::ModalResult::Ignore, 3, true}}) {
        // Clears what an earlier turn may have copied, so that b.txt can only come from this run.
        // Removing a file that is not there is no error.
        fs::remove(Root / "to/b.txt");
        TInstallThreadStatus status;
        status.State = 1;
        std::vector<std::string> asked;
        // The comma operator records the message first and then yields the row's answer as the
        // callback's result.
        RunCopyList(
            list, status, [&](const std::string& message) { return asked.push_back(message), c.Answer; },
            [] {});
        EXPECT_EQ(status.State, c.State);
        // One question for the whole list, even when Ignore lets the run continue: the missing
        // gone.txt raises none and does not keep State from reaching 3. It is an assertion because
        // asked[0] is read next.
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], "Erreur lors de l'écriture du fichier \"" + (Root / "to/a.txt").string() + "\".");
        EXPECT_EQ(fs::exists(Root / "to/b.txt"), c.BCopied);
    }
    // Réessayer after the obstacle went: the file is copied.
    TInstallThreadStatus status;
    status.State = 1;
    RunCopyList(
        list, status,
        [&](const std::string&) {
            // remove takes away an empty folder as well as a file, so the path is free before
            // Retry is returned and the second attempt can succeed.
            fs::remove(Root / "to/a.txt");
            return platform::ModalResult::Retry;
        },
        [] {});
    EXPECT_EQ(status.State, 3);
    EXPECT_EQ(ReadFileText(Root / "to/a.txt"), "a");
}

TEST_F(PortableCopy, TheDesktopEntryQuotesTheProgramsPath)
{
    // The path holds characters that are special in an Exec line: a space, a dollar sign, a
    // percent sign and a double quote.
    ASSERT_TRUE(WriteDesktopEntry(Root / "applications", "/media/clé $USB/100%\"/corvalen"));
    const std::string text = ReadFileText(Root / "applications/corvalen-portable.desktop");
    EXPECT_NE(text.find("Type=Application\n"), std::string::npos);
    // Two layers of escaping meet here. Inside the quoted argument $ and " need a backslash, and
    // the entry's string value needs that backslash doubled, so $USB is written with two
    // backslashes before it. A percent sign would start a field code and is doubled, so 100%
    // becomes 100%%. The closing %F stays single because it is a field code, for the list of
    // files.
    EXPECT_NE(text.find("Exec=\"/media/clé \\\\$USB/100%%\\\\\"/corvalen\" %F\n"), std::string::npos) << text;
    // A line break in the path would end the Exec line and make the rest read as a key of its own,
    // so the call returns false for it.
    EXPECT_FALSE(WriteDesktopEntry(Root / "applications", "/media/a\nExec=rm/corvalen"));
    EXPECT_TRUE(CanRunProgramsFrom(Root));
}

// The window of the copy, on volumes the test gives: a fixed root and removable media that are
// folders of the test's own.
class InstallWindow : public uitest::UiTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the window support is there for
        // the whole life of the test's folders.
        UiTest::SetUp();
        std::string pattern = (fs::temp_directory_path() / "corvalen-install-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        Root = pattern;
        fs::create_directories(Root / "usb1");
        fs::create_directories(Root / "usb2");
        // The order matters: a test later cuts the list to its first two entries to unplug the
        // removable medium. The folder usb2 exists from the start but is not listed until that
        // test adds it.
        Volumes = {{"/", "", "/dev/sda1", host::TDriveType::Fixed},
                   {(Root / "cdrom").string(), "", "/dev/sr0", host::TDriveType::CdRom},
                   {(Root / "usb1").string(), "CLE", "/dev/sdb1", host::TDriveType::Removable}};
    }
    void TearDown() override
    {
        fs::remove_all(Root);
        UiTest::TearDown();
    }
    TInstallToForm& Open()
    {
        // The form is created with m_owner as its owner and handed out by reference; the tests do
        // not delete it.
        auto* form = new TInstallToForm(m_owner.get(), TCopyDirection::ToRemovable);
        EXPECT_TRUE(form->LayoutStatus.IsOk());
        // Reads Volumes at each call, so a test plugs a medium in or out by changing the vector
        // and then calling WatchVolumes.
        form->VolumeSource = [this] {
            return Volumes;
        };
        // Records the question and takes the next prepared answer from the front. With none left
        // it says Ok, so a test that expects some other answer has to queue it first.
        form->Ask = [this](const std::string& text, platform::TMessageKind, uint16_t) {
            Asked.push_back(text);
            const platform::ModalResult answer =
                Answers.empty() ? platform::ModalResult::Ok : Answers.front();
            if (!Answers.empty())
                Answers.erase(Answers.begin());
            return answer;
        };
        // Only the destination is kept, which is enough to check that the finishing step ran and
        // for which folder.
        form->Finish = [this](const TPortableCopyFolders& folders) {
            Finished.push_back(folders.Destination);
        };
        form->Folders = [this](const fs::path& destination) {
            TPortableCopyFolders folders;
            folders.Program = Root / "prog/crv";
            folders.ProgramFolder = Root / "prog";
            folders.User = Root / "user";
            folders.UserData = Root / "data";
            folders.Destination = destination;
            return folders;
        };
        return *form;
    }
    // The copy thread at work: the window's timer step until the window closes.
    static void RunTimer(TInstallToForm& form)
    {
        // Gives the copy up to 2000 steps of 5 ms, about ten seconds or more. The pause leaves
        // time to the copy thread. If the window has not closed by then the loop just ends, and
        // the caller's check of ModalResult fails instead of the test hanging.
        for (int i = 0; i < 2000 && form.ModalResult() == platform::ModalResult::None; ++i) {
            form.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    fs::path Root;
    std::vector<host::TVolume> Volumes;
    std::vector<std::string> Asked;
    std::vector<platform::ModalResult> Answers;
    std::vector<fs::path> Finished;
};

TEST_F(InstallWindow, TheDestinationIsAFolderOnARemovableMediumAndFollowsTheMediaPluggedIn)
{
    TInstallToForm& form = Open();
    EXPECT_EQ(form.Caption(), "Installer sur lecteur amovible");
    EXPECT_EQ(form.Step(), "intro");
    EXPECT_FALSE(form.CanInstall());
    form.Next();
    EXPECT_EQ(form.Step(), "destination");
    const std::u16string usb1 = host::Utf8ToUtf16((Root / "usb1").string());
    // Of the fixed disk, the CD drive and the stick, the stick alone is offered.
    EXPECT_EQ(form.ListedVolumes(), std::vector<std::u16string>{usb1});
    EXPECT_EQ(form.DestinationText(), usb1 + u"/Corvalen");

    struct TCase {
        std::u16string Typed;
        std::u16string Expected;
    };
    // With usb1 as the medium, "  Outils " loses its blanks and lands in usb1/Outils, the bare
    // medium gets the folder Corvalen, with or without a trailing slash, and usb1/a/../b is
    // reduced to usb1/b.
    const TCase cases[] = {
        {u"  Outils ", usb1 + u"/Outils"},
        {usb1, usb1 + u"/Corvalen"},
        {usb1 + u"/", usb1 + u"/Corvalen"},
        {usb1 + u"/a/../b", usb1 + u"/b"},
        // A folder on the fixed volume the program runs from moves to the medium.
        {u"/Outils/Corvalen", usb1 + u"/Outils/Corvalen"},
    };
    for (const TCase& c : cases) {
        form.SetDestinationText(c.Typed);
        EXPECT_EQ(form.NormalisedDestination(), c.Expected) << host::Utf16ToUtf8(c.Typed);
    }

    // A second medium plugged in is chosen; when every medium went, the user is asked to plug one in.
    Volumes.push_back({(Root / "usb2").string(), "", "/dev/sdc1", host::TDriveType::Removable});
    form.WatchVolumes();
    const std::u16string usb2 = host::Utf8ToUtf16((Root / "usb2").string());
    // The new medium replaces the text typed last, "/Outils/Corvalen", and not just the suggestion
    // made on arrival.
    EXPECT_EQ(form.DestinationText(), usb2 + u"/Corvalen");
    EXPECT_TRUE(form.CanInstall());
    // Leaves the fixed disk and the CD drive, so both sticks are gone at once; the drive that
    // remains does not make installing possible.
    Volumes.resize(2);
    form.WatchVolumes();
    EXPECT_FALSE(form.CanInstall());
    auto* request = dynamic_cast<platform::TControl*>(form.FindComponent("DestLbl"));
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->Caption(), "\r\rVeuillez brancher un lecteur amovible sur cet ordinateur.");
    EXPECT_EQ(request->Font().Style(), graphics::fontstyle::Bold);
}

TEST_F(InstallWindow, TheCopyRunsOnItsThreadAndItsQuestionIsAnsweredByTheWindow)
{
    WriteFileText(Root / "prog/crv", "programme");
    WriteFileText(Root / "user/Lettre.rtf", "lettre");
    WriteFileText(Root / "user/Notes.rtf", "notes");
    // A folder in a file's place: the copy asks, and Ignorer skips the file.
    fs::create_directories(Root / "usb1/Corvalen/Lettre.rtf");
    TInstallToForm& form = Open();
    form.Next();
    // Queued before Install, since the thread may come upon the blocked file as soon as it starts.
    Answers = {platform::ModalResult::Ignore};
    form.Install();
    EXPECT_EQ(form.Step(), "copying");
    RunTimer(form);
    // A skipped file does not spoil the result: the window still closes with Ok.
    EXPECT_EQ(form.ModalResult(), platform::ModalResult::Ok);
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0], "Erreur lors de l'écriture du fichier \"" +
                            (Root / "usb1/Corvalen/Lettre.rtf").string() + "\".");
    EXPECT_EQ(ReadFileText(Root / "usb1/Corvalen/crv"), "programme");
    EXPECT_EQ(ReadFileText(Root / "usb1/Corvalen/Notes.rtf"), "notes");
    // One entry, so the finishing step ran once, and with the full folder on the medium.
    EXPECT_EQ(Finished, std::vector<fs::path>{Root / "usb1/Corvalen"});
}

TEST_F(InstallWindow, ClosingDuringTheCopyAsksAndAbandonnerStopsIt)
{
    TInstallToForm& form = Open();
    // No thread runs here. Setting State by hand is enough to make the window treat a copy as
    // under way.
    form.Status().State = 1;
    Answers = {platform::ModalResult::No, platform::ModalResult::Abort};
    // The first answer, No, keeps the window open and State at 1; the second, Abort, lets it close
    // and moves State to 4, the value an aborted run ends with.
    EXPECT_FALSE(form.CloseQuery());
    EXPECT_EQ(form.Status().State, 1);
    EXPECT_TRUE(form.CloseQuery());
    EXPECT_EQ(form.Status().State, 4);
    EXPECT_EQ(Asked, (std::vector<std::string>(2, "Voulez-vous vraiment interrompre cette installation ?")));
}

} // namespace
} // namespace shell
