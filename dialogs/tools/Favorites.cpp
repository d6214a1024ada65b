/*
 * Searches a favourites folder on disk for its subfolders, offered as groups, and for links whose
 * target is gone, and runs the dialogs that add to, clean up and open that folder. A group is a
 * path relative to the folder with "/" between levels, the empty string being the folder itself;
 * that same string goes from the disk walk to the list row, then to the settings and the shell's
 * Add callback. Opening a folder, removing a link and asking for documents go through function
 * objects held in statics, so a caller can replace them. The insert collections dialog shares the
 * folder opener and the close button set-up, but works on its own folder and option flag.
 */
#include "dialogs/tools/Favorites.h"

#include "dialogs/tools/HyphenationDialogs.h"
#include "platform/ui/ModalRun.h"
#include "dialogs/tools/OpenDialogs.h"
#include "host/base/Utf.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TListBox.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/AppFolders.h"
#include "platform/system/FolderTrees.h"
#include "platform/system/Links.h"

#include <algorithm>
#include <filesystem>

namespace dialogs {

using namespace platform;
namespace fs = std::filesystem;

namespace {

/// Deeper folders are not searched: a tree that deep is a loop or a mistake.
constexpr int32_t MaxFavoriteDepth = 32;

// Appends each subfolder before going into it, building its group name from the parent's:
// "Travail", then "Travail/Projets". The order within a folder is whatever the file system gives,
// so the caller sorts.
void CollectGroups(const fs::path& folder, const std::u16string& relative, int32_t depth,
                   std::vector<std::u16string>& out)
{
    if (depth >= MaxFavoriteDepth)
        return;
    std::error_code error;
    // The error_code overloads keep an unreadable folder from throwing: the loop just ends there,
    // and the groups already found are kept.
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        std::error_code statError;
        // A link to a folder is never followed: the tree could loop.
        if (it->is_symlink(statError) || !it->is_directory(statError))
            continue;
        const std::u16string name = host::Utf8ToUtf16(it->path().filename().string());
        const std::u16string group = relative.empty() ? name : relative + u"/" + name;
        out.push_back(group);
        CollectGroups(it->path(), group, depth + 1, out);
    }
}

// Gathers symbolic links and shortcut files at every level down to the depth limit, as full paths.
// Ordinary files are passed over, so they can never reach the removal step.
void CollectLinks(const fs::path& folder, int32_t depth, std::vector<std::u16string>& out)
{
    if (depth >= MaxFavoriteDepth)
        return;
    std::error_code error;
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        std::error_code statError;
        // This test has to come before is_directory, which follows links: a link to a folder would
        // otherwise be searched as a folder instead of being listed as a favourite.
        if (it->is_symlink(statError)) {
            out.push_back(host::Utf8ToUtf16(it->path().string()));
            continue;
        }
        if (it->is_directory(statError))
            CollectLinks(it->path(), depth + 1, out);
        else if (IsShortcutFile(host::Utf8ToUtf16(it->path().string())))
            out.push_back(host::Utf8ToUtf16(it->path().string()));
    }
}

/// The target of a favourite link: a symbolic link's, else the desktop entry's.
std::u16string TargetOf(const std::u16string& link)
{
    std::error_code error;
    const fs::path path(host::Utf16ToUtf8(link));
    if (fs::is_symlink(path, error)) {
        // A relative target is stored relative to the link's own folder, not the current
        // directory, so it is joined to the parent path before use. If the link can't be read, the
        // result is empty.
        fs::path target = fs::read_symlink(path, error);
        if (target.is_relative())
            target = path.parent_path() / target;
        return error ? std::u16string() : host::Utf8ToUtf16(target.string());
    }
    // Getting the link itself back counts as having no target, and gives an empty string like a
    // failed read.
    const std::u16string target = ResolveShortcut(link);
    return target == link ? std::u16string() : target;
}

// Trailing slashes are dropped first, so "/home/Favoris/" gives "Favoris" rather than an empty
// name. A path without a slash comes back whole.
std::u16string LastName(std::u16string_view path)
{
    while (!path.empty() && path.back() == u'/')
        path.remove_suffix(1);
    const size_t slash = path.rfind(u'/');
    return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

/// The row holds one button, "Fermer".
void UseCloseButton(TStdDlgForm& form)
{
    // The buttons are rebuilt before the caption is set, because the caption belongs on the button
    // that the new set produces.
    form.Buttons().ButtonSet = dlgbuttons::Cancel;
    form.Buttons().RebuildButtons();
    if (TDlgButton* close = form.Buttons().ButtonCtl(TDlgButtonKind::Cancel))
        close->SetCaption("Fermer");
}

} // namespace

std::vector<std::u16string> ListFavoriteGroups(std::u16string_view folder)
{
    // The empty group stands for the folder itself. It sorts before every other string, so it
    // stays at index 0, and the result is never empty even when the folder can't be read.
    std::vector<std::u16string> groups{u""};
    CollectGroups(fs::path(host::Utf16ToUtf8(folder)), u"", 0, groups);
    std::sort(groups.begin(), groups.end());
    return groups;
}

std::u16string FavoriteGroupCaption(std::u16string_view group, std::u16string_view folderName)
{
    if (group.empty())
        return std::u16string(folderName);
    // Each level indents by five spaces, so the flat list reads as a tree: "Travail/Projets" has
    // one slash, hence two levels, and becomes ten spaces followed by "Projets".
    const size_t levels = size_t(std::count(group.begin(), group.end(), u'/')) + 1;
    return std::u16string(5 * levels, u' ') + LastName(group);
}

std::vector<std::u16string> DeadFavoriteLinks(std::u16string_view folder)
{
    std::vector<std::u16string> links, dead;
    CollectLinks(fs::path(host::Utf16ToUtf8(folder)), 0, links);
    for (const std::u16string& link : links) {
        const std::u16string target = TargetOf(link);
        std::error_code error;
        // An empty target counts as absent, and so does one whose existence check fails, since
        // exists then returns false.
        const bool present = !target.empty() && fs::exists(fs::path(host::Utf16ToUtf8(target)), error);
        // A medium that is not there now may come back: its links stay.
        if (!present && !(target.starts_with(u"/") && IsRemovableDrive(target)))
            dead.push_back(link);
    }
    std::sort(dead.begin(), dead.end());
    return dead;
}

// ---------------------------------------------------------------------------------------------
// TAddToFavFrm

TAddToFavFrm::TAddToFavFrm(TComponent* owner, std::u16string_view folder)
    : TStdDlgForm(owner), m_groups(ListFavoriteGroups(folder))
{
    RegisterToolLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    auto* list = Find<TListBox>("LstBx");
    if (!list)
        return;
    const std::u16string folderName = LastName(folder);
    // Rows are added in the order of m_groups, so a row's index is also the group's index.
    // SelectedGroup and the preselection below depend on this; sorting the list box alone would
    // break both.
    for (const std::u16string& group : m_groups)
        list->Items().AddW(FavoriteGroupCaption(group, folderName));
    // The group chosen last time is selected again; if it has since been removed or renamed, row
    // 0, the folder itself, is taken.
    const auto kept = std::find(m_groups.begin(), m_groups.end(), GeneralOptions().FavSubfolder);
    list->SetItemIndex(kept == m_groups.end() ? 0 : int32_t(kept - m_groups.begin()));
    list->OnDblClick = [this](TComponent*) {
        SetModalResult(ModalResult::Ok);
    };
}

TAddToFavFrm::~TAddToFavFrm() = default;

// With no list or no selected row the answer is the empty group, which means the favourites folder
// itself.
std::u16string TAddToFavFrm::SelectedGroup() const
{
    auto* list = Find<TListBox>("LstBx");
    const int32_t index = list ? list->ItemIndex() : -1;
    return index >= 0 && size_t(index) < m_groups.size() ? m_groups[size_t(index)] : std::u16string();
}

// On cancel, `group` and the remembered subfolder are left as they were. On acceptance the choice
// is stored in the general options, where the form's constructor looks for it next time.
bool ChooseFavoritesGroup(std::u16string_view folder, std::u16string& group)
{
    TAddToFavFrm form(nullptr, folder);
    if (!platform::RunModalAccepted(form))
        return false;
    group = form.SelectedGroup();
    GeneralOptions().FavSubfolder = group;
    return true;
}

// ---------------------------------------------------------------------------------------------
// TOrgFavForm

TOrgFavForm::TOrgFavForm(TComponent* owner, const TFavoritesShell& shell) : TStdDlgForm(owner), m_shell(shell)
{
    RegisterToolLayouts();
    LayoutStatus = LoadStoredLayout();
    UseCloseButton(*this);
    SetHelpContext(2700);
    if (auto* edit = Find<TEdit>("FldrEdt"))
        edit->SetWideCaption(m_shell.Folder);
    if (auto* button = Find<TButton>("ViewFldrBtn"))
        button->OnClick = [this](TComponent*) {
            // The folder is opened only once ForceFolders reports success.
            if (ForceFolders(m_shell.Folder))
                FolderOpener()(m_shell.Folder);
        };
    if (auto* button = Find<TButton>("AddBtn"))
        button->OnClick = [this](TComponent*) {
            const std::vector<std::u16string> files = FavoriteDocumentsAsker()(m_shell.DocumentFilter);
            if (files.empty())
                return;
            std::u16string group;
            // The main folder is always in the list, so a size above 1 means there is at least one
            // subfolder to choose from. Otherwise the question is skipped and `group` stays empty.
            // Cancelling the choice adds none of the files.
            if (ListFavoriteGroups(m_shell.Folder).size() > 1 && !ChooseFavoritesGroup(m_shell.Folder, group))
                return;
            for (const std::u16string& file : files)
                if (m_shell.Add)
                    m_shell.Add(file, group);
        };
    if (auto* button = Find<TButton>("RmvBtn"))
        button->OnClick = [this, button](TComponent*) {
            // Dead links go to the trash, where a mistake can be undone.
            for (const std::u16string& link : DeadFavoriteLinks(m_shell.Folder))
                FavoriteLinkRemover()(link);
            // Called once after the whole batch, not per link, and even when no dead link was
            // found.
            if (m_shell.Changed)
                m_shell.Changed();
            button->SetEnabled(false);
        };
}

TOrgFavForm::~TOrgFavForm() = default;

void OrganizeFavorites(const TFavoritesShell& shell)
{
    TOrgFavForm form(nullptr, shell);
    // The result is ignored because the button handlers have already acted by the time the dialog
    // closes.
    platform::RunModalAccepted(form);
}

// ---------------------------------------------------------------------------------------------
// TOrganizeClipLibForm

TOrganizeClipLibForm::TOrganizeClipLibForm(TComponent* owner) : TStdDlgForm(owner)
{
    RegisterToolLayouts();
    LayoutStatus = LoadStoredLayout();
    UseCloseButton(*this);
    SetHelpContext(37200);
    const std::u16string folder = GetAppFolder(TAppFolder::User) + u"Collections d'inserts/";
    if (auto* edit = Find<TEdit>("LocatEdt"))
        edit->SetWideCaption(folder);
    // The path is captured by copy: it is a local of the constructor, and the handler runs after
    // the constructor has returned.
    if (auto* button = Find<TButton>("ViewBtn"))
        button->OnClick = [folder](TComponent*) {
            if (ForceFolders(folder))
                FolderOpener()(folder);
        };
    if (auto* box = Find<TCheckBox>("RplcChkBx")) {
        box->SetChecked((ClipLibraryOptions().Flags & ReplaceInsertNamesFlag) != 0);
        // Taken at once: closing the dialog keeps it.
        box->OnClick = [box](TComponent*) {
            // Only the one bit is set or cleared, so the other flags in the byte survive. The
            // casts bring the result back to uint8_t, since the bit operators work in int.
            uint8_t& flags = ClipLibraryOptions().Flags;
            flags = box->Checked() ? uint8_t(flags | ReplaceInsertNamesFlag)
                                   : uint8_t(flags & ~ReplaceInsertNamesFlag);
        };
    }
}

TOrganizeClipLibForm::~TOrganizeClipLibForm() = default;

void ShowInsertCollections()
{
    TOrganizeClipLibForm form(nullptr);
    platform::RunModalAccepted(form);
}

// Returns a reference to the static object, so assigning to it changes what both dialogs' folder
// buttons do from then on.
std::function<void(const std::u16string& folder)>& FolderOpener()
{
    static std::function<void(const std::u16string&)> opener = [](const std::u16string& folder) {
        OpenLinkTarget(folder);
    };
    return opener;
}

std::function<void(const std::u16string& link)>& FavoriteLinkRemover()
{
    static std::function<void(const std::u16string&)> remover = [](const std::u16string& link) {
        // When the trash doesn't take the link, it is deleted outright. fs::remove acts on a
        // symbolic link itself, not on its target, and the error_code overload lets a failure pass
        // without an exception.
        if (!DeleteToRecycleBin(link)) {
            std::error_code error;
            fs::remove(fs::path(host::Utf16ToUtf8(link)), error);
        }
    };
    return remover;
}

std::function<std::vector<std::u16string>(const std::string& filter)>& FavoriteDocumentsAsker()
{
    static std::function<std::vector<std::u16string>(const std::string&)> asker =
        [](const std::string& filter) {
            TOpenDocumentsRequest request;
            request.Title = "Ajouter des documents aux favoris";
            request.OfferReadOnly = false;
            request.Filter = filter.empty() ? std::string("Tous les fichiers (*.*)|*.*") : filter;
            // Cancelling gives an empty list, which the add button's handler takes as nothing to
            // do.
            return OpenDocuments(request) ? request.Files : std::vector<std::u16string>();
        };
    return asker;
}

} // namespace dialogs
