// The commands on the insert selected on the control board's inserts page: delete, edit and rename
// it, and the check of an insert's new name.

#include "shell/commands/CommandsInternal.h"

#include "host/base/Utf.h"
#include "host/locale/Collation.h"
#include "host/shell/Files.h"
#include "model/TDoc.h"
#include "platform/system/AppFolders.h"
#include "platform/system/FolderTrees.h"
#include "platform/system/Links.h"
#include "platform/system/MessageBoxes.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/UiRefresh.h"
#include "dialogs/format/StringEdit.h"
#include "panels/BoardPages.h"

#include <filesystem>

namespace shell {

/// The name of an insert: its file name without folder and extension.
static std::u16string InsertName(std::u16string_view path)
{
    std::u16string name = platform::ExtractFileName(path);
    // Only the last dot counts, and not a leading one: "Letter.v2.rtf" gives "Letter.v2", while
    // ".rtf" stays whole.
    if (const size_t dot = name.rfind(u'.'); dot != std::u16string::npos && dot > 0)
        name.resize(dot);
    return name;
}

// The counterpart of InsertName, with the dot included and the same rule for a leading dot, so
// that InsertName plus Extension gives the file name back.
static std::u16string Extension(std::u16string_view path)
{
    const std::u16string name = platform::ExtractFileName(path);
    const size_t dot = name.rfind(u'.');
    return dot == std::u16string::npos || dot == 0 ? std::u16string() : name.substr(dot);
}

// Keeps the closing slash, so that a file name can be appended directly; a path without a slash
// gives an empty folder.
static std::u16string FolderOf(std::u16string_view path)
{
    const size_t slash = path.rfind(u'/');
    return std::u16string(slash == std::u16string_view::npos ? std::u16string_view()
                                                             : path.substr(0, slash + 1));
}

// Takes the name without its extension. The checks on the text come before the one that reads the
// folder, and the first that fails shows its message and ends the check.
bool ValidateInsertName(const std::u16string& name, std::u16string_view selectedInsert)
{
    if (name.empty()) {
        platform::ShowInformation("Cette valeur ne peut pas être vide");
        return false;
    }
    // Counts UTF-16 units without the extension: 128 still pass, 129 do not.
    if (name.size() > 128) {
        platform::ShowInformation("Le nom de cet insert est trop long.");
        return false;
    }
    // The characters no file name may hold on any of the systems collections travel to.
    static constexpr std::u16string_view invalid = u"\\/:*?\"<>|";
    for (char16_t c : name)
        if (c < 0x20 || invalid.find(c) != std::u16string_view::npos) {
            platform::ShowInformationFmtW("Le nom de cet insert comprend des caractères non valides : \"%s\"",
                                          std::u16string(1, c));
            return false;
        }
    // Whole file names are compared: renaming "Letter.rtf" to "Note" looks for "Note.rtf", so a
    // "Note.txt" beside it is no clash.
    const std::u16string fileName = name + Extension(selectedInsert);
    const std::u16string folder = FolderOf(selectedInsert);
    std::error_code error;
    // A folder that cannot be opened sets the error code and gives an empty loop, so the name then
    // passes.
    for (const auto& entry : std::filesystem::directory_iterator(host::Utf16ToUtf8(folder), error)) {
        const std::u16string other = host::Utf8ToUtf16(entry.path().filename().string());
        // The insert's own file is left out by its exact path, which lets a rename change only the
        // case, as from "letter" to "Letter".
        if (host::SameTextIgnoringCase(other, fileName) && folder + other != std::u16string(selectedInsert)) {
            platform::ShowInformationFmtW("Un insert du nom de \"%s\" est déjà présent dans cette collection "
                                          "d'inserts. Veuillez choisir un nom différent.",
                                          name);
            return false;
        }
    }
    return true;
}

/// Closes the insert when it is open as a document; false when it stays open.
static bool CloseInsertDocument(TCommandManager& manager, const std::u16string& path)
{
    TDocDispatcher* dispatcher = GetDocDispatcher();
    if (!dispatcher)
        return true;
    model::TDoc* open = dispatcher->FindOpenDocument(path, false);
    if (!open)
        return true;
    dispatcher->Activate(*open);
    {
        // The close command works on the target document, so the insert is made the target just
        // for this call.
        TTargetDocScope scope(open);
        manager.Execute(TCommandId::FileClose);
    }
    // Looked up again by path, since the document may have stayed open and the old pointer may no
    // longer be valid.
    return !dispatcher->FindOpenDocument(path, false);
}

static void DeleteInsert(TCommandManager& manager, const std::u16string& path)
{
    if (platform::AskConfirmationFmtW("Voulez-vous vraiment supprimer l'insert \"%s\" ?", InsertName(path),
                                      platform::TMessageKind::Confirmation, 17) != platform::ModalResult::Yes)
        return;
    // A document that stays open cancels the deletion before the file is touched.
    if (!CloseInsertDocument(manager, path))
        return;
    platform::DeleteToRecycleBin(path);
    // Success is judged by whether the file is gone; the inserts page is refreshed in both cases.
    if (platform::PathExists(path))
        platform::ShowWarningFmtW("Impossible de supprimer l'insert \"%s\".", InsertName(path));
    panels::InsertsChanged();
    RequestUIUpdate();
}

static void EditInsert(const std::u16string& path)
{
    TDocDispatcher* dispatcher = GetDocDispatcher();
    if (!dispatcher)
        return;
    // An insert already open is only brought to the front, whatever its file type.
    if (model::TDoc* open = dispatcher->FindOpenDocument(path, false)) {
        dispatcher->Activate(*open);
        return;
    }
    if (IsDocumentFile(path)) {
        dispatcher->OpenPath(path);
        return;
    }
    // Any other file goes through the link opener: it opens with its application after the
    // safety question, and a program or script in a collection never runs.
    platform::OpenLinkTarget(path);
}

// The dialog edits the name in place and checks it with ValidateInsertName against the current
// path; cancelling leaves everything as it was.
static void RenameInsert(TCommandManager& manager, const std::u16string& path)
{
    std::u16string name = InsertName(path);
    const auto validate = [&path](const std::u16string& text) {
        return ValidateInsertName(text, path);
    };
    if (!dialogs::EditString(name, u"Nouveau nom pour l'insert", 0, validate))
        return;
    TDocDispatcher* dispatcher = GetDocDispatcher();
    // Read before closing, because afterwards the lookup would no longer find the document.
    const bool wasOpen = dispatcher && dispatcher->FindOpenDocument(path, false);
    if (!CloseInsertDocument(manager, path))
        return;
    // Folder and extension are kept: "a/Letter.rtf" with the name "Note" becomes "a/Note.rtf".
    const std::u16string renamed = FolderOf(path) + name + Extension(path);
    // The new name never replaces a file that has it.
    if (!host::RenameWithoutReplacing(host::Utf16ToUtf8(path), host::Utf16ToUtf8(renamed))) {
        // If the file itself has vanished, the command ends without a warning.
        if (platform::PathExists(path))
            platform::ShowWarningFmtW("Impossible de renommer l'insert \"%s\".", InsertName(path));
        return;
    }
    // The selection is a path, so it has to move to the new one before later commands read it.
    panels::SelectInsert(renamed);
    panels::InsertsChanged();
    if (wasOpen && dispatcher)
        dispatcher->OpenPath(renamed);
    UpdateUINow();
}

void ExecuteInsertCommand(TCommandManager& manager, TCommandId id)
{
    // A local copy, which the commands take by reference: it keeps the old path even after
    // RenameInsert has moved the selection.
    const std::u16string path = panels::SelectedInsert();
    if (path.empty())
        return;
    switch (TCommandId(id)) {
    case TCommandId::DeleteInsert:
        DeleteInsert(manager, path);
        break;
    case TCommandId::EditInsert:
        EditInsert(path);
        break;
    case TCommandId::RenameInsert:
        RenameInsert(manager, path);
        break;
    default:
        break;
    }
}

} // namespace shell
