// Opening and saving through the file dialogs: the type chosen is the format written, a typed
// extension is followed, every file opened or saved goes to the recent documents.

#include "dialogs/tools/PasswordDialogs.h"
#include "tests/support/DialogRuns.h"
#include "dialogs/tools/TextEncodingDialog.h"
#include "host/window/StdControls.h"
#include "host/window/Window.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TEdit.h"
#include "platform/ui/TControl.h"
#include "shell/documents/OpenSaveCommands.h"

#include "app/Startup.h"
#include "files/SaveCommands.h"
#include "host/base/Utf.h"
#include "host/window/CommonDialogs.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/FileExtensions.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "platform/dialogs/CommonDialogs.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/system/AppFolders.h"
#include "platform/system/TempFiles.h"
#include "shell/commands/TCommandManager.h"
#include "dialogs/tools/FileDialogs.h"
#include "shell/documents/TDocDispatcher.h"
#include "tests/shell/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using model::DocFormat;
using shell::GetDocDispatcher;

// Every entry of the save dialog's type list maps to its format and back, and a typed name is
// resolved against the chosen entry: an extension that agrees is kept, one of another writable
// format wins, one the program only reads is refused, any other gets the entry's added.
TEST(SaveNameTest, TheTypedNameAndTheChosenTypeGiveTheFileAndItsFormat)
{
    const DocFormat writable[] = {DocFormat::Rtf, DocFormat::Doc, DocFormat::Docx, DocFormat::EncryptedRtf,
                                  DocFormat::PlainText};
    for (int32_t index = 1; index <= 5; ++index) {
        EXPECT_EQ(dialogs::SaveFilterToFormat(index), writable[index - 1]) << index;
        EXPECT_EQ(dialogs::FormatToSaveFilterIndex(writable[index - 1]), index) << index;
    }

    struct TCase {
        const char16_t* Typed;
        int32_t Index;
        const char16_t* File;
        DocFormat Format;
        bool Refused;
    };
    const TCase cases[] = {
        // No extension: the chosen type's, for each type.
        {u"/d/lettre", 1, u"/d/lettre.rtf", DocFormat::Rtf, false},
        {u"/d/lettre", 2, u"/d/lettre.doc", DocFormat::Doc, false},
        {u"/d/lettre", 3, u"/d/lettre.docx", DocFormat::Docx, false},
        {u"/d/lettre", 4, u"/d/lettre.cod", DocFormat::EncryptedRtf, false},
        {u"/d/lettre", 5, u"/d/lettre.txt", DocFormat::PlainText, false},
        {u"/d/memo.", 3, u"/d/memo.docx", DocFormat::Docx, false},
        // An extension that agrees with the type, in any case.
        {u"/d/lettre.docx", 3, u"/d/lettre.docx", DocFormat::Docx, false},
        {u"/d/LETTRE.DOC", 2, u"/d/LETTRE.DOC", DocFormat::Doc, false},
        // One that names another writable format: the name says what is written.
        {u"/d/x.docx", 1, u"/d/x.docx", DocFormat::Docx, false},
        {u"/d/x.doc", 3, u"/d/x.doc", DocFormat::Doc, false},
        {u"/d/x.rtf", 5, u"/d/x.rtf", DocFormat::Rtf, false},
        {u"/d/x.txt", 2, u"/d/x.txt", DocFormat::PlainText, false},
        // One of a format that is read but not written.
        {u"/d/x.odt", 3, u"/d/x.odt", DocFormat::Docx, true},
        {u"/d/x.wri", 1, u"/d/x.wri", DocFormat::Rtf, true},
        // Any other dot is part of the name.
        {u"/d/Lettre à M. Dupont", 1, u"/d/Lettre à M. Dupont.rtf", DocFormat::Rtf, false},
        {u"/d/notes.perso", 3, u"/d/notes.perso.docx", DocFormat::Docx, false},
        {u"/d/.cache", 1, u"/d/.cache.rtf", DocFormat::Rtf, false},
        {u"/d.v2/lettre", 2, u"/d.v2/lettre.doc", DocFormat::Doc, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(host::Utf16ToUtf8(c.Typed) + " #" + std::to_string(c.Index));
        const dialogs::TSaveNameChoice choice = dialogs::ResolveSaveName(c.Typed, c.Index);
        EXPECT_EQ(choice.Refused, c.Refused);
        if (c.Refused)
            continue;
        EXPECT_EQ(choice.FileName, c.File);
        EXPECT_EQ(choice.Format, c.Format);
        // Resolving the result again changes nothing: the dialog's answer and the command agree.
        const dialogs::TSaveNameChoice again =
            dialogs::ResolveSaveName(choice.FileName, dialogs::FormatToSaveFilterIndex(choice.Format));
        EXPECT_EQ(again.FileName, choice.FileName);
        EXPECT_EQ(again.Format, choice.Format);
    }
}

TEST(OpenFilterTest, TheOpenDialogListsEveryFormatThenEveryDocumentAndEveryFile)
{
    EXPECT_EQ(shell::OpenDocumentFilter(),
              "Document RTF (*.rtf)|*.rtf|Document MS Word DOC (*.doc)|*.doc|Document MS Word DOCX (*.docx)|"
              "*.docx|OpenDocument ODF (*.odt)|*.odt|Document COD crypté (*.cod)|*.cod|Document MS Write "
              "(*.wri)|*.wri|Texte pur (*.txt)|*.txt|Tous les types de document |*.rtf;*.doc;*.docx;*.dot;"
              "*.odt;*.cod;*.wri;*.txt|Tous les fichiers (*.*)|*.*");
    for (int32_t index = 1; index <= 7; ++index)
        EXPECT_EQ(shell::OpenFilterToFormat(index), DocFormat(index - 1)) << index;
    for (int32_t index : {0, 8, 9, 10})
        EXPECT_EQ(shell::OpenFilterToFormat(index), DocFormat::Detect) << index;
}

class OpenSaveCommandsTest : public ::testing::Test {
protected:
    OpenSaveCommandsTest()
    {
        app::InstallServices();
        app::InstallShellServices();
        shell::CreateDocDispatcher();
        m_folder = fs::temp_directory_path() / "ouvrir-enregistrer";
        fs::create_directories(m_folder);
        platform::GetOptionsHolder().RecentDocs.Trim(0);
        platform::ClearLastFolders();
    }
    ~OpenSaveCommandsTest() override
    {
        host::SetFileDialogRunner(nullptr);
        platform::ClearLastFolders();
        shell::FreeDocDispatcher();
        fs::remove_all(m_folder);
        fs::remove_all(host::Utf16ToUtf8(platform::GetTempFolder()));
        platform::ResetTempFolder();
    }
    std::u16string Path(const std::string& name) const
    {
        return host::Utf8ToUtf16((m_folder / name).string());
    }
    std::u16string MakeFile(const std::string& name, const std::string& word)
    {
        std::ofstream(m_folder / name) << "{\\rtf1\\ansi " << word << "\\par}";
        return Path(name);
    }
    /// The save dialog answers with a name and a type, as the user chose them.
    void AnswerSave(const std::string& name, int32_t filterIndex)
    {
        host::SetFileDialogRunner([this, name, filterIndex](const host::TFileDialogRequest& request) {
            Requests.push_back(request);
            host::TFileDialogResult result;
            result.Accepted = true;
            result.Files = {Path(name)};
            result.FilterIndex = filterIndex;
            return result;
        });
    }
    /// The format the loader detects in a file.
    DocFormat FormatOnDisk(const std::u16string& path)
    {
        model::TDoc* doc = model::CreateDocWithWindow();
        model::TDocOpeningOptions options;
        options.FileName = path;
        options.Flags = model::OpeningFlag::ReadOnly;
        const bool loaded = model::Services().Files().LoadDocument(*doc, options).IsOk();
        const DocFormat format = loaded ? options.Format : DocFormat::None;
        model::DestroyDocument(doc);
        return format;
    }
    static bool Recent(const std::u16string& path)
    {
        const auto& entries = platform::GetOptionsHolder().RecentDocs.Entries();
        return std::find(entries.begin(), entries.end(), path) != entries.end();
    }

    fs::path m_folder;
    shell::TBoxLog Boxes;
    std::vector<host::TFileDialogRequest> Requests;
};

// Save as, as the user does it twice: the type chosen gives the extension and the bytes written,
// the typed extension wins over the type; both files are recent documents.
TEST_F(OpenSaveCommandsTest, SaveAsWritesTheFormatTheNameAndTypeSay)
{
    model::TDoc* doc = GetDocDispatcher()->CreatePlainNewDocument();
    ASSERT_NE(doc, nullptr);
    shell::TTargetDocScope target(doc);

    AnswerSave("lettre", 3);
    shell::SaveTargetAsCommand(shell::GetCommandManager());
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_TRUE(Requests[0].Save);
    EXPECT_EQ(Requests[0].FilterIndex, 1) << "a new document proposes its own format";
    EXPECT_TRUE(platform::FolderExists(Requests[0].Folder)) << host::Utf16ToUtf8(Requests[0].Folder);
    EXPECT_EQ(doc->FileName, Path("lettre.docx"));
    EXPECT_EQ(doc->FormatCode, DocFormat::Docx);
    EXPECT_EQ(FormatOnDisk(Path("lettre.docx")), DocFormat::Docx);

    AnswerSave("lettre.doc", 3);
    shell::SaveTargetAsCommand(shell::GetCommandManager());
    EXPECT_EQ(Requests.back().FilterIndex, 3) << "the document's format is proposed";
    EXPECT_EQ(doc->FileName, Path("lettre.doc"));
    EXPECT_EQ(FormatOnDisk(Path("lettre.doc")), DocFormat::Doc);

    // The open dialog starts where the document was saved.
    EXPECT_EQ(platform::LastFolder(1), host::Utf8ToUtf16(m_folder.string()));

    // A copy leaves the document as it is; plain text asks for its encoding.
    int conversions = 0;
    dialogruns::AcceptRun<dialogs::TTextConvForm>() = [&conversions](dialogs::TTextConvForm&) {
        ++conversions;
        return true;
    };
    AnswerSave("copie", 5);
    shell::SaveTargetCopyCommand(shell::GetCommandManager());
    dialogruns::AcceptRun<dialogs::TTextConvForm>() = nullptr;
    EXPECT_EQ(conversions, 1);
    EXPECT_EQ(doc->FileName, Path("lettre.doc"));
    EXPECT_TRUE(fs::exists(m_folder / "copie.txt"));

    for (const char* name : {"lettre.docx", "lettre.doc", "copie.txt"})
        EXPECT_TRUE(Recent(Path(name))) << name;
    EXPECT_TRUE(Boxes.Texts.empty());

    // The encrypted type asks for its password: cancelled, nothing is written; typed twice, the
    // document is saved encrypted.
    dialogruns::AcceptRun<platform::TStdDlgForm>() = [](platform::TStdDlgForm&) {
        return false;
    };
    AnswerSave("secret", 4);
    shell::SaveTargetAsCommand(shell::GetCommandManager());
    EXPECT_FALSE(fs::exists(m_folder / "secret.cod"));
    EXPECT_EQ(doc->FileName, Path("lettre.doc"));
    dialogruns::AcceptRun<platform::TStdDlgForm>() = [](platform::TStdDlgForm& form) {
        for (const char* name : {"Edt", "Edt2"})
            dynamic_cast<platform::TEdit*>(form.FindComponent(name))->SetWideCaption(u"cadenas-1");
        form.SetModalResult(platform::ModalResult::Ok);
        form.DlgButtonClick(&form);
        return form.ModalResult() == platform::ModalResult::Ok;
    };
    AnswerSave("secret", 4);
    shell::SaveTargetAsCommand(shell::GetCommandManager());
    dialogruns::AcceptRun<platform::TStdDlgForm>() = nullptr;
    EXPECT_TRUE(fs::exists(m_folder / "secret.cod"));
    EXPECT_EQ(doc->FileName, Path("secret.cod"));
    EXPECT_EQ(doc->FormatCode, DocFormat::EncryptedRtf);
    EXPECT_TRUE(Boxes.Texts.empty());
}

// The open dialog offers every document type, several files and its read-only box; every chosen
// file opens, read-only when the box was ticked, and becomes a recent document.
TEST_F(OpenSaveCommandsTest, OpenOpensEveryChosenFileReadOnlyWhenAsked)
{
    const std::u16string first = MakeFile("un.rtf", "Un");
    const std::u16string second = MakeFile("deux.rtf", "Deux");
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly);
        host::SetFileDialogRunner([&](const host::TFileDialogRequest& request) {
            Requests.push_back(request);
            // The box stands in the program's column: the area the desktop's dialog makes for it.
            const host::THwnd area =
                host::CreateWindowEx(0, host::StaticClass, u"", host::WS_POPUP | host::WS_VISIBLE, 0, 0,
                                     request.ExtraAreaWidth, 400, host::NullHwnd, 0, nullptr);
            request.OnLayout(area);
            auto* column = platform::ControlOfWindow(host::GetWindow(area, host::GW_CHILD));
            auto* box =
                column ? dynamic_cast<platform::TCheckBox*>(column->FindComponent("FldrChkBx")) : nullptr;
            EXPECT_NE(box, nullptr);
            if (box) {
                EXPECT_EQ(box->GetWideCaption(), u"Ouvrir en lecture seule");
                box->SetChecked(readOnly);
            }
            host::DestroyWindow(area);
            host::TFileDialogResult result;
            result.Accepted = true;
            result.Files = {first, second};
            result.FilterIndex = request.FilterIndex;
            return result;
        });
        shell::GetCommandManager().SetStateBits(shell::ShellState::RebuildRecentFiles, false);
        shell::OpenDocumentsCommand(shell::GetCommandManager());
        EXPECT_TRUE(shell::GetCommandManager().StateWord() & shell::ShellState::RebuildRecentFiles)
            << "the Fichier menu lists the files the next time it opens";
        const host::TFileDialogRequest& request = Requests.back();
        EXPECT_FALSE(request.Save);
        EXPECT_TRUE(request.MultiSelect);
        EXPECT_TRUE(request.FileMustExist);
        EXPECT_EQ(request.FilterIndex, shell::OpenFilterAllDocuments);
        EXPECT_GT(request.ExtraAreaWidth, 0);
        EXPECT_FALSE(request.Folder.empty());
        for (const std::u16string& path : {first, second}) {
            model::TDoc* doc = GetDocDispatcher()->FindOpenDocument(path, false);
            ASSERT_NE(doc, nullptr);
            EXPECT_EQ(doc->GetStateFlag(model::TStateFlag::ReadOnly), readOnly);
            EXPECT_TRUE(Recent(path));
        }
        for (model::TDoc* doc : std::vector<model::TDoc*>(GetDocDispatcher()->OpenDocuments()))
            GetDocDispatcher()->CloseDocument(doc, true);
    }
    // The dialog opens next time in the folder of the files chosen.
    EXPECT_EQ(Requests.back().Folder, host::Utf8ToUtf16(m_folder.string()));
}

} // namespace
