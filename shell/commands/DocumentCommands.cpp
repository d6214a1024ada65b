// The file commands on several documents: closing all, closing and deleting, the selected
// documents of the document bar, projects made from them, the recent-file lists and the favourites.

#include "shell/commands/CommandsInternal.h"

#include "host/base/Utf.h"
#include "files/SaveCommands.h"
#include "host/shell/Files.h"
#include "model/TDoc.h"
#include "platform/settings/PortablePaths.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/system/AppFolders.h"
#include "platform/system/FolderTrees.h"
#include "platform/system/Links.h"
#include "platform/system/MessageBoxes.h"
#include "shell/documents/DocProject.h"
#include "shell/ShellState.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/UiRefresh.h"

#include <algorithm>
#include <filesystem>

namespace shell {

using model::TDoc;
using model::TStateFlag;

// The slash at the end lets callers append a file or subfolder name directly. The user folder is
// joined without a separator, so it is expected to end with its own.
std::u16string FavoritesFolder()
{
    return platform::GetAppFolder(platform::TAppFolder::User) + u"Favoris/";
}

// Prunes the manager's own list in place, then returns a copy of it. Callers can therefore close
// documents while looping over the result. Without a dispatcher no document counts as open and the
// selection ends up empty.
std::vector<TDoc*> SelectedOpenDocuments(TCommandManager& manager)
{
    // A document closed since it was selected is dropped here, never used.
    std::vector<TDoc*>& selected = manager.SelectedDocuments();
    TDocDispatcher* dispatcher = GetDocDispatcher();
    std::erase_if(selected, [dispatcher](TDoc* doc) { return !dispatcher || !dispatcher->IsOpen(*doc); });
    return selected;
}

// Null entries are dropped too, so a caller may pass the target document without testing it first,
// as RunDeleteDocumentFile does. The order of `from` is kept.
std::vector<TDoc*> GetDeletableDocuments(const std::vector<TDoc*>& from)
{
    std::vector<TDoc*> deletable;
    for (TDoc* doc : from)
        if (doc && IsDeletableDocument(*doc))
            deletable.push_back(doc);
    return deletable;
}

void AskToCloseProject()
{
    // The question makes sense once the last document is gone: with a document still open, or no
    // project loaded, nothing is asked.
    TDocDispatcher* dispatcher = GetDocDispatcher();
    if (!dispatcher || !dispatcher->Project() || !dispatcher->OpenDocuments().empty())
        return;
    if (platform::ShowMessageBoxFmtW(
            "Voulez-vous fermer le projet de documents actif \"%s\" ?", dispatcher->Project()->DisplayName(),
            platform::TMessageKind::Confirmation,
            platform::MessageButtons::Yes | platform::MessageButtons::No) == platform::ModalResult::Yes)
        dispatcher->SetProject(nullptr);
}

// `documents` is taken by value because closing changes the dispatcher's list of open documents,
// from which RunFileCloseAll fills it. `kept` may be null, and then no document is spared.
void CloseDocuments(std::vector<TDoc*> documents, TDoc* kept)
{
    TDocDispatcher* dispatcher = GetDocDispatcher();
    if (!dispatcher)
        return;
    // Every document is asked first: one refusal closes none.
    for (TDoc* doc : documents)
        if (doc != kept && !MayCloseDocument(*doc))
            return;
    // Closes from the last to the first. IsOpen is asked again at each turn, so a document that
    // went away in the meantime is skipped.
    for (auto it = documents.rbegin(); it != documents.rend(); ++it)
        if (*it != kept && dispatcher->IsOpen(**it))
            dispatcher->CloseDocument(*it, true);
    // The interface is refreshed before the project question, so the message box appears over a
    // window that already shows the documents gone.
    UpdateUINow();
    AskToCloseProject();
}

void CloseAndDeleteDocuments(const std::vector<TDoc*>& from)
{
    TDocDispatcher* dispatcher = GetDocDispatcher();
    if (!dispatcher)
        return;
    // The path is copied beside the document because it is still needed after the document is
    // closed, for the recent list. It is also the sort key.
    std::vector<std::pair<std::u16string, TDoc*>> files;
    for (TDoc* doc : GetDeletableDocuments(from))
        files.emplace_back(doc->FileName, doc);
    if (files.empty())
        return;
    // Pairs compare by path first, so the question lists the files in path order, one per line.
    std::sort(files.begin(), files.end());
    std::u16string list;
    for (const auto& file : files)
        list += (list.empty() ? u"" : u"\r") + file.first;
    if (platform::ShowMessageBoxFmtW(
            "Êtes-vous sûr(e) de vouloir fermer et supprimer les documents suivants ?\r\r%s", list,
            platform::TMessageKind::Confirmation,
            platform::MessageButtons::Yes | platform::MessageButtons::No) != platform::ModalResult::Yes)
        return;
    // The file goes to the trash first, and only a document whose file went is closed: a failed
    // move keeps the document open with its changes.
    std::u16string kept;
    platform::TFileList& recent = platform::GetOptionsHolder().RecentDocs;
    // Goes through the sorted list backwards. Each path that could not be removed is put in front
    // of `kept`, which brings the warning back to ascending order: with a, b and c where a and c
    // fail, `kept` is first "c", then "a\rc".
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
        const std::u16string& path = it->first;
        platform::DeleteToRecycleBin(path);
        // Success is judged by whether the path is still there after the call, not by a result of
        // the call. A file that was already missing therefore counts as gone, and its document is
        // closed.
        if (platform::PathExists(path)) {
            kept = path + (kept.empty() ? u"" : u"\r") + kept;
            continue;
        }
        if (dispatcher->IsOpen(*it->second))
            dispatcher->CloseDocument(it->second, true);
        // Removes the entries equal to this exact path. `path` refers to the string held in
        // `files`, so it stays valid although the document has just been closed.
        std::erase(recent.Entries(), path);
        GetCommandManager().SetStateBits(ShellState::RebuildRecentFiles, true);
    }
    if (!kept.empty())
        platform::ShowWarningFmtW("Impossible de supprimer les documents suivants :\r\r%s", kept);
    UpdateUINow();
}

void SaveSelectionAsProject(TCommandManager& manager, const std::u16string& path)
{
    TDocDispatcher* dispatcher = GetDocDispatcher();
    if (!dispatcher)
        return;
    const std::vector<TDoc*> selected = SelectedOpenDocuments(manager);
    // A project entry needs a file name to point to, so documents never saved are saved first,
    // clip bank documents excepted. Any result other than Saved abandons the whole command before
    // the project file is written; documents already saved by then stay saved.
    for (TDoc* doc : selected)
        if (doc->GetStateFlag(TStateFlag::NeverSaved) && !doc->GetStateFlag(TStateFlag::ClipBankDocument) &&
            files::SaveCommand(*doc) != files::CommandResult::Saved)
            return;
    std::vector<TProjectEntry> entries;
    const TDoc* target = GetTargetDoc();
    // Clip bank and clip collector documents are left out, as are recovered copies whose file is
    // not on disk, since the project could not reopen them from their path. The second field marks
    // the target document; when the target is not among the selected ones, no entry is marked.
    for (TDoc* doc : selected) {
        if (doc->GetStateFlag(TStateFlag::ClipBankDocument) ||
            doc->GetStateFlag(TStateFlag::ClipCollectorDocument) ||
            (dispatcher->IsRecoveredCopy(*doc) && !platform::FileExists(doc->FileName)))
            continue;
        entries.push_back({doc->FileName, doc == target});
    }
    WriteProjectFile(path, BuildProjectText(entries));
}

/// A command on the dispatcher's documents (nothing without a dispatcher), then the interface is
/// brought up to date.
template <typename TWork> static void OnDocuments(TWork work)
{
    if (TDocDispatcher* dispatcher = GetDocDispatcher())
        work(*dispatcher, platform::GetOptionsHolder());
    RequestUIUpdate();
}

void RunFileCloseAll(TCommandManager&)
{
    // OpenDocuments is copied into the by-value parameter of CloseDocuments, so the loop there
    // does not run over the list it is shrinking.
    OnDocuments([](TDocDispatcher& dispatcher, platform::TOptionsHolder&) {
        CloseDocuments(dispatcher.OpenDocuments(), nullptr);
    });
}

void RunCloseSelectedDocuments(TCommandManager& manager)
{
    OnDocuments([&manager](TDocDispatcher&, platform::TOptionsHolder&) {
        CloseDocuments(SelectedOpenDocuments(manager), nullptr);
    });
}

void RunDeleteDocumentFile(TCommandManager&)
{
    OnDocuments(
        [](TDocDispatcher&, platform::TOptionsHolder&) { CloseAndDeleteDocuments({GetTargetDoc()}); });
}

void RunDeleteSelectedDocuments(TCommandManager& manager)
{
    OnDocuments([&manager](TDocDispatcher&, platform::TOptionsHolder&) {
        CloseAndDeleteDocuments(SelectedOpenDocuments(manager));
    });
}

void RunSelectAllDocuments(TCommandManager& manager)
{
    OnDocuments([&manager](TDocDispatcher& dispatcher, platform::TOptionsHolder&) {
        // Replaces the former selection rather than adding to it, so no document appears twice.
        // The bar is then rebuilt to show the new state.
        manager.SelectedDocuments() = dispatcher.OpenDocuments();
        dispatcher.RequestBarRebuild();
    });
}

void RunUnselectAllDocuments(TCommandManager& manager)
{
    OnDocuments([&manager](TDocDispatcher& dispatcher, platform::TOptionsHolder&) {
        manager.SelectedDocuments().clear();
        dispatcher.RequestBarRebuild();
    });
}

void RunRecentDocsDropMissing(TCommandManager& manager)
{
    OnDocuments([&manager](TDocDispatcher&, platform::TOptionsHolder& options) {
        // The menu is marked for rebuilding only when RemoveMissing reports true.
        if (options.RecentDocs.RemoveMissing())
            manager.SetStateBits(ShellState::RebuildRecentFiles, true);
    });
}

void RunRecentDocsClear(TCommandManager& manager)
{
    OnDocuments([&manager](TDocDispatcher&, platform::TOptionsHolder& options) {
        options.RecentDocs.Trim(0);
        manager.SetStateBits(ShellState::RebuildRecentFiles, true);
    });
}

void RunInsertDocsDropMissing(TCommandManager&)
{
    // Unlike the recent documents, this list sets no rebuild bit, so the result of RemoveMissing
    // is dropped on purpose. The picture and folder lists below work the same way.
    OnDocuments(
        [](TDocDispatcher&, platform::TOptionsHolder& options) { (void)options.InsertDocs.RemoveMissing(); });
}

void RunInsertDocsClear(TCommandManager&)
{
    OnDocuments([](TDocDispatcher&, platform::TOptionsHolder& options) { (void)options.InsertDocs.Trim(0); });
}

void RunInsertPicsDropMissing(TCommandManager&)
{
    OnDocuments(
        [](TDocDispatcher&, platform::TOptionsHolder& options) { (void)options.InsertPics.RemoveMissing(); });
}

void RunInsertPicsClear(TCommandManager&)
{
    OnDocuments([](TDocDispatcher&, platform::TOptionsHolder& options) { (void)options.InsertPics.Trim(0); });
}

void RunDocPathsDropMissing(TCommandManager&)
{
    OnDocuments(
        [](TDocDispatcher&, platform::TOptionsHolder& options) { (void)options.DocPaths.RemoveMissing(); });
}

void RunDocPathsClear(TCommandManager&)
{
    OnDocuments([](TDocDispatcher&, platform::TOptionsHolder& options) { (void)options.DocPaths.Trim(0); });
}

bool FavoritesHaveSubfolders()
{
    // With an error code, a favourites folder that is missing or unreadable yields an empty
    // iteration instead of an exception, and the answer is false.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(host::Utf16ToUtf8(FavoritesFolder()), error))
        if (entry.is_directory(error) && !entry.is_symlink(error))
            return true;
    return false;
}

void AddToFavorites(TCommandManager& manager, const TAddToFavoritesArg& argument)
{
    std::u16string folder = FavoritesFolder();
    // An empty Folder means the root of the favourites; otherwise it is taken relative to that
    // root.
    if (!argument.Folder.empty())
        folder = platform::AddTrailingBackslash(folder + argument.Folder);
    if (!platform::ForceFolders(folder))
        return;
    // The extension of the file is kept in the link's name: "/home/docs/lettre.rtf" gives
    // "lettre.rtf.desktop".
    const std::u16string link = folder + platform::ExtractFileName(argument.Path) + u".desktop";
    const std::u16string portable = platform::EncodePortablePath(argument.Path);
    // The working folder keeps its final slash: for "/home/docs/lettre.rtf" the last slash is at
    // 10 and the first 11 characters, "/home/docs/", are taken. A path without a slash gives an
    // empty working folder.
    const size_t slash = argument.Path.rfind(u'/');
    const std::u16string workingFolder =
        slash == std::u16string::npos ? u"" : argument.Path.substr(0, slash + 1);
    // A view into `portable`, which must outlive the CreateShortcut call. An empty portable path
    // passes no arguments at all rather than an empty string.
    std::optional<std::u16string_view> arguments;
    if (!portable.empty())
        arguments = portable;
    if (!platform::CreateShortcut(link, argument.Path, arguments, std::nullopt, workingFolder))
        return;
    // Reached only once the shortcut exists; the earlier failures return without touching the
    // favourites menu.
    manager.SetStateBits(ShellState::RebuildFavorites, true);
    RequestUIUpdate();
}

} // namespace shell
