// The project commands of the File menu: new, open, save, save as, and the two ways of closing.

#include "host/base/Utf.h"
#include "host/shell/Files.h"
#include "host/window/CommonDialogs.h"
#include "model/TDoc.h"
#include "shell/documents/DocProject.h"
#include "app/ShellServices.h"
#include "app/Startup.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/commands/TCommandManager.h"
#include "tests/shell/ShellTestSupport.h"
#include "platform/CommandIds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using platform::TCommandId;

namespace fs = std::filesystem;
using platform::ModalResult;

// Runs the project commands through the real command manager and dispatcher, with the file dialogs
// and message boxes scripted. A test sets `Answer` and `Boxes.Answers`, calls `Manager().Execute`,
// then reads the outcome from the dispatcher, from `Shown` and `Boxes`, and from the files in its
// own folder.
class ProjectCommandsTest : public ::testing::Test {
protected:
    ProjectCommandsTest()
    {
        app::InstallServices();
        app::InstallShellServices();
        shell::CreateDocDispatcher();
        shell::ResetCommandManager();
        m_folder = shell::MakeTestFolder("projects");
        // The project dialogs record what they propose and answer `Answer` (empty: cancelled); the
        // save dialog of a document (its folder is a temporary one) keeps the document's own file.
        host::SetFileDialogRunner([this](const host::TFileDialogRequest& request) {
            host::TFileDialogResult result;
            // The filter tells the two kinds of dialog apart: project dialogs name `cvdp` in it.
            // Other requests are accepted at once and are not added to `Shown`, so the counts of
            // `Shown` cover project dialogs alone.
            if (request.Filter.find(u"cvdp") == std::u16string::npos) {
                result.Accepted = true;
                // An absolute name is kept as it is; a bare name is joined to the dialog's folder,
                // so "a.rtf" in "/tmp/x" gives "/tmp/x/a.rtf".
                result.Files = {request.FileName.front() == u'/' ? request.FileName
                                                                 : request.Folder + u"/" + request.FileName};
                return result;
            }
            Shown.push_back(request);
            result.Accepted = !Answer.empty();
            if (result.Accepted)
                result.Files = {Answer};
            return result;
        });
    }
    ~ProjectCommandsTest() override
    {
        // The runner captures `this`, so it has to be taken out before the fixture is gone.
        host::SetFileDialogRunner(nullptr);
        shell::ResetCommandManager();
        shell::FreeDocDispatcher();
        // The folder goes last, after the dispatcher that held documents from it has been freed.
        fs::remove_all(m_folder);
    }
    std::u16string Path16(const std::string& name) const
    {
        return host::Utf8ToUtf16((m_folder / name).string());
    }
    // Writes a one-paragraph RTF file, replacing an earlier one of that name, and opens it. The
    // returned reference relies on the newly opened document becoming the active one, and is good
    // until that document is closed.
    model::TDoc& Open(const std::string& name)
    {
        shell::WriteFileText(m_folder / name, "{\\rtf1\\ansi Bonjour\\par}");
        EXPECT_TRUE(Dispatcher().OpenPath(Path16(name)));
        return *Dispatcher().ActiveDoc();
    }
    /// A project of `names` (the last one active), written and opened.
    void OpenProject(const std::vector<std::string>& names)
    {
        std::vector<shell::TProjectEntry> entries;
        for (const std::string& name : names) {
            shell::WriteFileText(m_folder / name, "{\\rtf1\\ansi Bonjour\\par}");
            // The active mark is found by comparing names, so the names have to differ: a second
            // entry equal to the last one would be marked too.
            entries.push_back({Path16(name), name == names.back()});
        }
        shell::WriteFileText(m_folder / "projet.cvdp", shell::BuildProjectText(entries));
        // A failed ASSERT leaves this helper only; the calling test carries on.
        ASSERT_TRUE(Dispatcher().OpenPath(Path16("projet.cvdp")));
        ASSERT_NE(Dispatcher().Project(), nullptr);
    }
    shell::TDocDispatcher& Dispatcher() { return *shell::GetDocDispatcher(); }
    shell::TCommandManager& Manager() { return shell::GetCommandManager(); }

    fs::path m_folder;
    // Questions without a scripted answer get Yes. As a member it is built before the constructor
    // body and destroyed after the destructor body, so it spans the whole set-up and clean-up.
    shell::TBoxLog Boxes{ModalResult::Yes};
    std::vector<host::TFileDialogRequest> Shown;
    std::u16string Answer;
};

TEST_F(ProjectCommandsTest, ClosingAProjectAsksToSaveItAndCancelKeepsItWithItsDocuments)
{
    const std::string question =
        "Voulez-vous enregistrer le projet de documents actif \"projet\" avant de le fermer ?";
    struct TCase {
        const char* Name;
        int32_t Id;
        ModalResult Answer;
        bool ProjectKept;
        size_t DocumentsLeft;
        bool Written;
    };
    // Two commands, three answers each. Annuler keeps the project and both documents. Non and Oui
    // both end the project, and only Oui writes it; the documents then go from 2 to 0 with
    // `ProjectClose` and stay at 2 with `ProjectCloseKeepDocuments`.
    const TCase cases[] = {
        {"close, Annuler", Id(TCommandId::ProjectClose), ModalResult::Cancel, true, 2, false},
        {"close, Non", Id(TCommandId::ProjectClose), ModalResult::No, false, 0, false},
        {"close, Oui", Id(TCommandId::ProjectClose), ModalResult::Yes, false, 0, true},
        {"keep the documents, Annuler", Id(TCommandId::ProjectCloseKeepDocuments), ModalResult::Cancel, true,
         2, false},
        {"keep the documents, Non", Id(TCommandId::ProjectCloseKeepDocuments), ModalResult::No, false, 2,
         false},
        {"keep the documents, Oui", Id(TCommandId::ProjectCloseKeepDocuments), ModalResult::Yes, false, 2,
         true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Walks a copy of the list, because closing a document changes the original. The cases
        // with Annuler or with kept documents leave some open for the next case.
        for (model::TDoc* doc : std::vector<model::TDoc*>(Dispatcher().OpenDocuments()))
            Dispatcher().CloseDocument(doc, true);
        Dispatcher().SetProject(nullptr);
        OpenProject({"a.rtf", "b.rtf"});
        // One more document joins after the project was read: only Oui writes it into the file.
        Open("c.rtf");
        // "c.rtf" is closed again before the command runs, which is why the text expected after
        // Oui lists "a.rtf" and "b.rtf" alone.
        Dispatcher().CloseDocument(Dispatcher().FindOpenDocument(Path16("c.rtf"), false), true);
        // Emptying the file makes a write visible: if it is still empty after the command, the
        // project was not written.
        shell::WriteFileText(m_folder / "projet.cvdp", "");
        Boxes.Texts.clear();
        // Only the first question gets this answer; a further one would fall back to Yes.
        Boxes.Answers = {c.Answer};
        Manager().Execute(platform::TCommandId(c.Id));
        ASSERT_FALSE(Boxes.Texts.empty());
        EXPECT_EQ(Boxes.Texts[0], question);
        EXPECT_EQ(Dispatcher().Project() != nullptr, c.ProjectKept);
        EXPECT_EQ(Dispatcher().OpenDocuments().size(), c.DocumentsLeft);
        const std::string written = shell::ReadFileText(m_folder / "projet.cvdp");
        EXPECT_EQ(written.empty(), !c.Written) << written;
        if (c.Written) {
            EXPECT_EQ(written, shell::BuildProjectText({{Path16("a.rtf"), false}, {Path16("b.rtf"), true}}));
        }
    }
}

TEST_F(ProjectCommandsTest, ANewProjectIsSavedOpenedAndSavedUnderAnotherName)
{
    // The order matters later: "deux.rtf" is opened last, so it is the active document in the
    // project text.
    Open("un.rtf");
    model::TDoc& second = Open("deux.rtf");

    // New: the save dialog proposes "Nouveau projet.cvdp"; the project exists once it is saved.
    Answer = Path16("travail");
    Manager().Execute(TCommandId::ProjectNew);
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_TRUE(Shown[0].Save);
    EXPECT_TRUE(Shown[0].OverwritePrompt);
    EXPECT_TRUE(Shown[0].FileName.ends_with(u"/Nouveau projet.cvdp"));
    EXPECT_EQ(host::Utf16ToUtf8(Shown[0].Filter), "Projet de documents (*.cvdp)|*.cvdp");
    ASSERT_NE(Dispatcher().Project(), nullptr);
    EXPECT_EQ(Dispatcher().Project()->Path(), Path16("travail.cvdp"))
        << "a name without extension takes .cvdp";
    EXPECT_EQ(Dispatcher().OpenDocuments().size(), 2u) << "without a project nothing was closed";
    // At this point the project exists in the dispatcher only; `ProjectSave` below makes the first
    // write to disk.
    EXPECT_FALSE(fs::exists(m_folder / "travail.cvdp"));

    // Save: the modified document is saved, then the project written.
    second.SetModified(true);
    Manager().Execute(TCommandId::ProjectSave);
    EXPECT_FALSE(second.NeedsSaving());
    // Serves for both files: saving under another name has to write the same documents with the
    // same active one.
    const std::string both = shell::BuildProjectText({{Path16("un.rtf"), false}, {Path16("deux.rtf"), true}});
    EXPECT_EQ(shell::ReadFileText(m_folder / "travail.cvdp"), both);

    // Save as: proposes the project's own file; a cancel changes nothing.
    Shown.clear();
    // An empty `Answer` cancels the dialog, so the path checked below has to be unchanged.
    Answer.clear();
    Manager().Execute(TCommandId::ProjectSaveAs);
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].FileName, Path16("travail.cvdp"));
    EXPECT_EQ(Dispatcher().Project()->Path(), Path16("travail.cvdp"));
    Answer = Path16("copie.cvdp");
    Manager().Execute(TCommandId::ProjectSaveAs);
    EXPECT_EQ(Dispatcher().Project()->Path(), Path16("copie.cvdp"));
    EXPECT_EQ(shell::ReadFileText(m_folder / "copie.cvdp"), both);

    // Open: the open dialog, then the project's documents replace the open ones.
    Boxes.Answers = {ModalResult::No};
    // This command leaves the two documents open, so they are closed by hand afterwards. What is
    // open after `ProjectOpen` can then only come from the project file.
    Manager().Execute(TCommandId::ProjectCloseKeepDocuments);
    ASSERT_EQ(Dispatcher().Project(), nullptr);
    for (model::TDoc* doc : std::vector<model::TDoc*>(Dispatcher().OpenDocuments()))
        Dispatcher().CloseDocument(doc, true);
    Shown.clear();
    Answer = Path16("travail.cvdp");
    Manager().Execute(TCommandId::ProjectOpen);
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_FALSE(Shown[0].Save);
    EXPECT_TRUE(Shown[0].FileMustExist);
    ASSERT_NE(Dispatcher().Project(), nullptr);
    EXPECT_EQ(Dispatcher().Project()->Path(), Path16("travail.cvdp"));
    ASSERT_EQ(Dispatcher().OpenDocuments().size(), 2u);
    // "deux.rtf" is active again because the project file marks it so.
    EXPECT_EQ(Dispatcher().ActiveDoc()->FileName, Path16("deux.rtf"));
}

TEST_F(ProjectCommandsTest, SaveAllWritesTheCurrentProjectToo)
{
    OpenProject({"a.rtf"});
    // "b.rtf" is not in the project file when it is opened. It joins the current project, and Save
    // all has to write it there as the active document.
    Open("b.rtf").SetModified(true);
    Manager().Execute(TCommandId::FileSaveAll);
    EXPECT_FALSE(Dispatcher().ActiveDoc()->NeedsSaving());
    EXPECT_EQ(shell::ReadFileText(m_folder / "projet.cvdp"),
              shell::BuildProjectText({{Path16("a.rtf"), false}, {Path16("b.rtf"), true}}));
}

} // namespace
