#pragma once

// Favourites: links to documents kept in a folder of the user's and its subfolders (the groups);
// "Ajouter aux favoris", "Organiser les favoris", and the options of the insert collections.

#include "platform/dialogs/DialogForms.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dialogs {

/// The groups below a favourites folder as paths relative to it ("" the folder itself, "Travail",
/// "Travail/Clients"), sorted. Links to folders are not followed and the depth is capped.
std::vector<std::u16string> ListFavoriteGroups(std::u16string_view folder);
/// How the list shows a group: the folder's own name for "", else the last name indented by five
/// spaces per level.
std::u16string FavoriteGroupCaption(std::u16string_view group, std::u16string_view folderName);

/// The favourite links below a folder whose target is gone, and the ones kept: a target on a
/// removable or unmounted medium counts as present.
std::vector<std::u16string> DeadFavoriteLinks(std::u16string_view folder);

/// What the favourites dialogs need of the program.
struct TFavoritesShell {
    std::u16string Folder; ///< with a final "/"
    /// The open dialog's filter of documents.
    std::string DocumentFilter;
    /// Makes a favourite of a file in a group (relative path).
    std::function<void(const std::u16string& file, const std::u16string& group)> Add;
    /// The favourites changed: the menu is rebuilt.
    std::function<void()> Changed;
};

/// "Ajouter aux favoris" over the groups.
class TAddToFavFrm : public platform::TStdDlgForm {
public:
    TAddToFavFrm(platform::TComponent* owner, std::u16string_view folder);
    ~TAddToFavFrm() override;
    const char* ClassName() const override { return "TAddToFavFrm"; }
    host::TStatus LayoutStatus = host::TStatus::Ok();
    const std::vector<std::u16string>& Groups() const { return m_groups; }
    /// The selected group; empty when none is selected.
    std::u16string SelectedGroup() const;
    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    std::vector<std::u16string> m_groups;
};
/// The group dialog; true on OK with `group` the chosen one, kept in "FavSubfolder".
bool ChooseFavoritesGroup(std::u16string_view folder, std::u16string& group);

/// "Organiser les favoris".
class TOrgFavForm : public platform::TStdDlgForm {
public:
    TOrgFavForm(platform::TComponent* owner, const TFavoritesShell& shell);
    ~TOrgFavForm() override;
    const char* ClassName() const override { return "TOrgFavForm"; }
    host::TStatus LayoutStatus = host::TStatus::Ok();
    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    const TFavoritesShell& m_shell;
};
void OrganizeFavorites(const TFavoritesShell& shell);

/// "Collections d'inserts": the folder and the box that replaces insert names while typing (taken
/// at once).
class TOrganizeClipLibForm : public platform::TStdDlgForm {
public:
    explicit TOrganizeClipLibForm(platform::TComponent* owner);
    ~TOrganizeClipLibForm() override;
    const char* ClassName() const override { return "TOrganizeClipLibForm"; }
    host::TStatus LayoutStatus = host::TStatus::Ok();
    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }
};
void ShowInsertCollections();

/// The bit of the clip library's flags that replaces insert names while typing.
constexpr uint8_t ReplaceInsertNamesFlag = 4;

/// Opens a folder in the desktop's file manager (made first when missing); tests replace it.
/// Stays a global: the dialog's own call to the desktop, replaced only by tests; no layer above provides it.
std::function<void(const std::u16string& folder)>& FolderOpener();
/// Takes a dead link away: to the trash, else deleted; tests replace it.
/// Stays a global: the dialog's own call to the desktop, replaced only by tests; no layer above provides it.
std::function<void(const std::u16string& link)>& FavoriteLinkRemover();
/// Asks for documents to add ("Ajouter des documents aux favoris"); tests replace it.
/// Stays a global: the dialog's own file chooser, replaced only by tests; no layer above provides it.
std::function<std::vector<std::u16string>(const std::string& filter)>& FavoriteDocumentsAsker();

} // namespace dialogs
