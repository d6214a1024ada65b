// The file commands that go through a file dialog. Each opened or saved file goes to the recent
// documents (the dispatcher and the save commands add it).

#include "shell/documents/OpenSaveCommands.h"

#include "dialogs/tools/OpenDialogs.h"
#include "files/EncryptedFormat.h"
#include "files/SaveCommands.h"
#include "host/base/Utf.h"
#include "model/FileExtensions.h"
#include "model/TDoc.h"
#include "platform/dialogs/CommonDialogs.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/system/AppFolders.h"
#include "shell/commands/CommandsInternal.h"
#include "shell/commands/TCommandManager.h"
#include "shell/documents/DocumentResources.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/UiRefresh.h"
#include "shell/sound/SoundManager.h"

#include <vector>

namespace shell {

// Runs the file commands that show a dialog and passes the user's choice to the document
// dispatcher or to the save commands. Opening depends on positions that must agree: the order of
// the filter's entries, the index the dialog returns and the format derived from it. The save
// commands act on the target document and do nothing when there is none. Each command handler ends
// by requesting an interface update, even after a cancelled dialog, while sounds are played only
// on success.
std::string OpenDocumentFilter()
{
    std::string filter;
    for (const model::TFileFormatInfo& info : model::FileFormats()) {
        const std::string extension = host::Utf16ToUtf8(info.Extension.substr(1));
        filter += std::string(info.DisplayName) + " (*." + extension + ")|*." + extension + "|";
    }
    // The seven formats take entries 1 to 7, so these become 8 and 9; OpenFilterAllDocuments has
    // to follow if a format is added.
    return filter + "Tous les types de document |*.rtf;*.doc;*.docx;*.dot;*.odt;*.cod;*.wri;*.txt|"
                    "Tous les fichiers (*.*)|*.*";
}

model::DocFormat OpenFilterToFormat(int32_t index)
{
    // Index 1 gives format code 0 and index 7 gives code 6; 8 and 9 lie past the format count and
    // fall to detection.
    if (index >= 1 && index <= model::FileFormatCount)
        return model::DocFormat(index - 1);
    return model::DocFormat::Detect;
}

void AddRecentDocument(std::u16string_view path)
{
    platform::GetOptionsHolder().RecentDocs.AddRecent(path);
    GetCommandManager().SetStateBits(ShellState::RebuildRecentFiles, true);
}

/// The last folder slot of documents.
constexpr int8_t DocumentFolderSlot = 1;

/// The password a preview used for an encrypted document serves its opening, then goes.
struct TForgetPreviewPassword {
    ~TForgetPreviewPassword() { files::ForgetPreviewPassword(); }
};

/// Opens the documents the user chooses, read-only when the dialog's box says so.
static void OpenDocumentsFromDialog(TDocDispatcher& dispatcher)
{
    if (!dispatcher.CanOpenMoreDocuments())
        return;
    dialogs::TOpenDocumentsRequest request;
    request.Filter = OpenDocumentFilter();
    request.FilterIndex = OpenFilterAllDocuments;
    request.FolderSlot = DocumentFolderSlot;
    // A starting folder is given only while the slot remembers none.
    if (platform::LastFolder(DocumentFolderSlot).empty())
        request.InitialDir = platform::DefaultFolderFor(DocumentFolderSlot);
    // Declared before the dialog so that the password lasts through the opening loop, yet is
    // forgotten on each way out, a cancelled dialog included.
    const TForgetPreviewPassword forgetPreview;
    if (!dialogs::OpenDocuments(request))
        return;
    const model::DocFormat format = OpenFilterToFormat(request.FilterIndex);
    for (const std::u16string& path : request.Files) {
        // Each document opened may use up the remaining room, so the limit is tested again before
        // each file; the files left over are skipped.
        if (!dispatcher.CanOpenMoreDocuments())
            break;
        // A file that does not open gives no sound and does not stop the ones after it. The single
        // format chosen in the dialog applies to all of them.
        if (dispatcher.OpenDocument(path, format,
                                    OpenFlag::AddToRecent | (request.ReadOnly ? OpenFlag::ReadOnly : 0u)))
            PlaySoundEvent(TSoundId::OpenDocument);
    }
}

static void PlayWhenSaved(files::CommandResult result)
{
    if (result == files::CommandResult::Saved)
        PlaySoundEvent(TSoundId::SaveDocument);
}

void OpenDocumentsCommand(TCommandManager&)
{
    if (TDocDispatcher* dispatcher = GetDocDispatcher())
        OpenDocumentsFromDialog(*dispatcher);
    RequestUIUpdate();
}

void SaveTargetAsCommand(TCommandManager&)
{
    if (model::TDoc* target = GetTargetDoc())
        PlayWhenSaved(files::SaveAsCommand(*target, target->FileName, true));
    RequestUIUpdate();
}

void SaveTargetCopyCommand(TCommandManager&)
{
    if (model::TDoc* target = GetTargetDoc())
        PlayWhenSaved(files::SaveCopyCommand(*target));
    RequestUIUpdate();
}

void SaveTargetAsTemplateCommand(TCommandManager&)
{
    if (model::TDoc* target = GetTargetDoc())
        PlayWhenSaved(files::SaveAsTemplateCommand(*target));
    RequestUIUpdate();
}

/// A template the user chooses opened as it is, or as the model of a new document.
static void UseChosenTemplate(bool open)
{
    TDocDispatcher* dispatcher = GetDocDispatcher();
    const std::u16string folder = TemplatesFolder();
    const TForgetPreviewPassword forgetPreview;
    std::u16string name;
    // Without a dispatcher the test ends before the dialog is shown. The chosen name comes back
    // relative to `folder`, which is why the two are joined below.
    if (!dispatcher || !ChooseTemplateFile(name, folder))
        return;
    const bool opened =
        open ? dispatcher->OpenDocument(folder + name, model::DocFormat::Detect, OpenFlag::AddToRecent)
             : dispatcher->NewDocument(folder + name, model::DocFormat::Detect, true);
    if (opened)
        PlaySoundEvent(open ? TSoundId::OpenDocument : TSoundId::NewDocument);
}

void NewFromTemplateCommand(TCommandManager&)
{
    UseChosenTemplate(false);
    RequestUIUpdate();
}

void OpenTemplateCommand(TCommandManager&)
{
    UseChosenTemplate(true);
    RequestUIUpdate();
}

} // namespace shell
