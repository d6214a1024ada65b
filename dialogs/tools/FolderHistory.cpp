/*
 * Turns a stored list of recent folders into combo entries and carries out the entry chosen, and
 * lets the user edit that list in a modal form. The bar works straight on the caller's list, so
 * its changes take effect at once. The editor instead works on a copy taken when it is
 * constructed, and only Apply writes that copy back. The form holds a reference to the editor:
 * each button changes the editor first, then ShowState redraws the controls from it.
 */
#include "dialogs/tools/FolderHistory.h"

#include "dialogs/tools/HyphenationDialogs.h"
#include "platform/ui/ModalRun.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TListBox.h"
#include "platform/settings/TFileList.h"
#include "platform/system/AppFolders.h"

#include <algorithm>
#include <utility>

namespace dialogs {

using namespace platform;

namespace {

// Gives folders one spelling, so that "/a" and "/a/" compare equal. An empty name stays empty and
// does not turn into the root "/"; the test also has to come before back(), which is undefined on
// an empty string.
std::u16string WithFinalSlash(std::u16string_view folder)
{
    std::u16string result(folder);
    if (!result.empty() && result.back() != u'/')
        result += u'/';
    return result;
}

// Keeps the slash: "/a/b.txt" gives "/a/" and "/b.txt" gives "/". A bare name gives an empty
// string, which RememberFolderOf takes as no folder.
std::u16string FolderOf(std::u16string_view file)
{
    const size_t slash = file.rfind(u'/');
    return slash == std::u16string_view::npos ? std::u16string() : std::u16string(file.substr(0, slash + 1));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TFolderBar

TFolderBar::TFolderBar(TFileList& history, std::function<bool(TFileList&)> editList)
    : m_history(history), m_editList(std::move(editList))
{
}

// Choose and IndexOfFolder rely on this order. With two folders the indexes are 0 and 1 for the
// folders, 2 for the dashes, 3 and 4 for the removals and 5 for the editor; with none, the editor
// is entry 0.
std::vector<TFolderEntry> TFolderBar::Entries() const
{
    std::vector<TFolderEntry> entries;
    for (const std::u16string& folder : m_history.Entries())
        entries.push_back({TFolderEntryKind::Folder, folder});
    if (!m_history.Entries().empty()) {
        entries.push_back({TFolderEntryKind::Separator, u"----------------"});
        entries.push_back({TFolderEntryKind::RemoveDead, u"Supprimer les entrées caduques"});
        entries.push_back({TFolderEntryKind::RemoveAll, u"Supprimer toutes les entrées"});
    }
    entries.push_back({TFolderEntryKind::EditList, u"Modifier la liste..."});
    return entries;
}

// The index in the history serves as the combo index too, because Entries puts the folders first.
// Both sides get their final slash before the exact comparison.
int32_t TFolderBar::IndexOfFolder(std::u16string_view folder) const
{
    if (folder.empty())
        return -1;
    const std::u16string wanted = WithFinalSlash(folder);
    const auto& entries = m_history.Entries();
    for (size_t i = 0; i < entries.size(); ++i)
        if (WithFinalSlash(entries[i]) == wanted)
            return int32_t(i);
    return -1;
}

// The entries are built afresh from the history, so the index only means what the combo shows if
// the combo was filled after the last change to the list. That is why each case that may change
// the list answers Refill.
TFolderBarAction TFolderBar::Choose(int32_t index)
{
    const std::vector<TFolderEntry> entries = Entries();
    if (index < 0 || size_t(index) >= entries.size())
        return TFolderBarAction::None;
    switch (entries[size_t(index)].Kind) {
    case TFolderEntryKind::EditList:
        // An empty std::function would throw when called. The result is not looked at: the combo
        // is refilled after a cancel as well.
        if (m_editList)
            m_editList(m_history);
        return TFolderBarAction::Refill;
    case TFolderEntryKind::RemoveAll:
        m_history.Entries().clear();
        return TFolderBarAction::Refill;
    case TFolderEntryKind::RemoveDead:
        m_history.RemoveMissing();
        return TFolderBarAction::Refill;
    case TFolderEntryKind::Separator:
        return TFolderBarAction::ClearSelection;
    case TFolderEntryKind::Folder:
        m_folder = entries[size_t(index)].Text;
        return TFolderBarAction::MoveToFolder;
    }
    return TFolderBarAction::None;
}

void TFolderBar::RememberFolderOf(std::u16string_view file)
{
    const std::u16string folder = FolderOf(file);
    if (!folder.empty())
        m_history.AddRecent(folder);
}

// ---------------------------------------------------------------------------------------------
// TFolderHistoryEditor

TFolderHistoryEditor::TFolderHistoryEditor(const TFileList& history)
    : m_folders(history.Entries()), m_selected(history.Entries().empty() ? -1 : 0), m_locked(history.Locked())
{
}

// An index outside the list, such as -1 from a list box without a selection, becomes -1, so
// Selected() is either -1 or a valid position.
void TFolderHistoryEditor::Select(int32_t index)
{
    m_selected = index >= 0 && size_t(index) < m_folders.size() ? index : -1;
}

void TFolderHistoryEditor::Add(std::u16string_view folder)
{
    if (folder.empty() || folder.front() != u'/')
        return;
    const std::u16string entry = WithFinalSlash(folder);
    // Paths compare exactly: two folders differing in case are two folders here.
    auto found = std::find(m_folders.begin(), m_folders.end(), entry);
    // insert may move the whole vector, which invalidates the old iterator; the one it returns is
    // taken so that the subtraction below gives the right position.
    if (found == m_folders.end())
        found = m_folders.insert(m_folders.end(), entry);
    m_selected = int32_t(found - m_folders.begin());
}

void TFolderHistoryEditor::Remove()
{
    if (m_selected < 0 || size_t(m_selected) >= m_folders.size())
        return;
    m_folders.erase(m_folders.begin() + m_selected);
    // The index stays put unless the last folder went. Of three folders, removing index 0 leaves 0
    // selected, while removing index 2 gives min(2, 1) = 1.
    m_selected = m_folders.empty() ? -1 : std::min(m_selected, int32_t(m_folders.size()) - 1);
}

void TFolderHistoryEditor::Apply(TFileList& history) const
{
    history.Entries() = m_folders;
    history.SetLocked(m_locked);
}

// ---------------------------------------------------------------------------------------------
// TEdtFldrHistoryLstFrm

TEdtFldrHistoryLstFrm::TEdtFldrHistoryLstFrm(TComponent* owner, TFolderHistoryEditor& editor)
    : TStdDlgForm(owner), m_editor(editor)
{
    // The layout comes before the Find calls, which look the controls up by name. A control that
    // is not found just gets no handler.
    RegisterToolLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    SetHelpContext(37400);
    if (auto* list = Find<TListBox>("LstBx"))
        list->OnClick = [this, list](TComponent*) {
            if (m_filling)
                return;
            m_editor.Select(list->ItemIndex());
            ShowState();
        };
    if (auto* button = Find<TButton>("AddBtn"))
        button->OnClick = [this](TComponent*) {
            // The browser starts at the selected folder, or at the current folder when nothing is
            // selected. The same string brings back the choice, and a false result adds nothing.
            std::u16string folder = m_editor.Selected() >= 0 ? m_editor.Folders()[size_t(m_editor.Selected())]
                                                             : GetCurrentFolder();
            if (FolderHistoryBrowser()(folder))
                m_editor.Add(folder);
            ShowState();
        };
    if (auto* button = Find<TButton>("DelBtn"))
        button->OnClick = [this](TComponent*) {
            m_editor.Remove();
            ShowState();
        };
    if (auto* box = Find<TCheckBox>("LockChkBx"))
        box->OnClick = [this, box](TComponent*) {
            if (!m_filling)
                m_editor.SetLocked(box->Checked());
        };
    ShowState();
}

TEdtFldrHistoryLstFrm::~TEdtFldrHistoryLstFrm() = default;

// Setting a list or check box from code may raise its OnClick. m_filling makes those handlers
// return, so a half-filled control cannot overwrite the editor's selection or lock.
void TEdtFldrHistoryLstFrm::ShowState()
{
    m_filling = true;
    if (auto* list = Find<TListBox>("LstBx")) {
        list->Items().Clear();
        for (const std::u16string& folder : m_editor.Folders())
            list->Items().AddW(folder);
        // Set after the items are in, since the index refers to them.
        list->SetItemIndex(m_editor.Selected());
    }
    if (auto* button = Find<TButton>("DelBtn"))
        button->SetEnabled(m_editor.CanRemove());
    if (auto* box = Find<TCheckBox>("LockChkBx"))
        box->SetChecked(m_editor.Locked());
    m_filling = false;
}

bool EditFolderHistory(TFileList& history)
{
    // Declared before the form, which refers to it, so it is destroyed after the form. A cancel
    // simply drops this copy and leaves the history as it was.
    TFolderHistoryEditor editor(history);
    TEdtFldrHistoryLstFrm form(nullptr, editor);
    if (!platform::RunModalAccepted(form))
        return false;
    editor.Apply(history);
    return true;
}

std::function<bool(std::u16string& folder)>& FolderHistoryBrowser()
{
    // Built on the first call and kept from then on. The caller gets a reference, so assigning to
    // it changes what later clicks on the add button run.
    static std::function<bool(std::u16string&)> browser = [](std::u16string& folder) {
        return BrowseForFolder(u"Choisissez le dossier à ajouter à l'historique :", folder);
    };
    return browser;
}

} // namespace dialogs
