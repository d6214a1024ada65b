#pragma once

// The folder bar of the open and save dialogs: a combo of the folders used last, with entries that
// tidy the list, and the editor of that list ("Historique des dossiers").

#include "platform/dialogs/DialogForms.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class TFileList;
}

namespace dialogs {

/// The kinds of entries of the folder combo, in the order they come.
enum class TFolderEntryKind : uint8_t { Folder, Separator, RemoveDead, RemoveAll, EditList };

struct TFolderEntry {
    TFolderEntryKind Kind = TFolderEntryKind::Folder;
    /// The folder (a Folder entry) or the entry's caption.
    std::u16string Text;
};

/// What the dialog does after an entry was chosen.
enum class TFolderBarAction : uint8_t {
    None,           ///< nothing (a folder that no longer exists)
    ClearSelection, ///< the dash line: the combo shows nothing chosen
    Refill,         ///< the list changed: the combo is filled again
    MoveToFolder,   ///< the dialog goes to `Folder()`
};

/// The folder bar without its widgets, over a folder history of the options.
class TFolderBar {
public:
    /// `editList` runs the history editor on the list; true when it changed it.
    TFolderBar(platform::TFileList& history, std::function<bool(platform::TFileList&)> editList);

    /// The combo's entries: the folders in list order; then, when there are any, the dash line,
    /// "Supprimer les entrées caduques" and "Supprimer toutes les entrées"; "Modifier la liste..."
    /// always last.
    std::vector<TFolderEntry> Entries() const;
    /// The entry showing a folder shown by the dialog (with or without its final "/"); -1 when the
    /// list does not hold it.
    int32_t IndexOfFolder(std::u16string_view folder) const;
    /// The entry chosen: the list changes as the entry says.
    TFolderBarAction Choose(int32_t index);
    /// The folder to go to after MoveToFolder.
    const std::u16string& Folder() const { return m_folder; }
    /// A run of the dialog ended with a file chosen: its folder goes to the top of the list (not of
    /// a locked one).
    void RememberFolderOf(std::u16string_view file);

private:
    platform::TFileList& m_history;
    std::function<bool(platform::TFileList&)> m_editList;
    std::u16string m_folder;
};

/// The history editor without its widgets: a working copy written back by Apply.
class TFolderHistoryEditor {
public:
    explicit TFolderHistoryEditor(const platform::TFileList& history);

    const std::vector<std::u16string>& Folders() const { return m_folders; }
    int32_t Selected() const { return m_selected; }
    void Select(int32_t index);
    bool Locked() const { return m_locked; }
    void SetLocked(bool locked) { m_locked = locked; }
    /// "&Ajouter...": the folder gets a final "/", goes at the end unless the list holds it already,
    /// and is selected. An empty or relative path is ignored.
    void Add(std::u16string_view folder);
    /// "&Retirer": enabled while the list holds something.
    bool CanRemove() const { return !m_folders.empty(); }
    /// Takes out the selected folder; the one now at its place, or the last, is selected.
    void Remove();
    /// OK: the folders and the lock go back to the list.
    void Apply(platform::TFileList& history) const;

private:
    std::vector<std::u16string> m_folders;
    int32_t m_selected = -1;
    bool m_locked = false;
};

/// The form on its stored layout over an editor.
class TEdtFldrHistoryLstFrm : public platform::TStdDlgForm {
public:
    TEdtFldrHistoryLstFrm(platform::TComponent* owner, TFolderHistoryEditor& editor);
    ~TEdtFldrHistoryLstFrm() override;
    const char* ClassName() const override { return "TEdtFldrHistoryLstFrm"; }
    host::TStatus LayoutStatus = host::TStatus::Ok();

    TFolderHistoryEditor& Editor() { return m_editor; }
    void ShowState();
    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    TFolderHistoryEditor& m_editor;
    bool m_filling = false;
};

/// "Historique des dossiers" on a list; true on OK, the list then changed.
bool EditFolderHistory(platform::TFileList& history);
/// Asks for the folder "&Ajouter..." adds (the folder browser); tests replace it.
/// Stays a global: the dialog's own folder chooser, replaced only by tests; no layer above provides it.
std::function<bool(std::u16string& folder)>& FolderHistoryBrowser();

} // namespace dialogs
