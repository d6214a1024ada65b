/*
 * Runs the saved-search dialog in its two modes over one TSavedSearchEditor. CtrlClick turns a
 * click into a selection, a rename or a deletion in the editor, then ShowList redraws the names,
 * button states and description from it. EditSavedSearches opens the form on the program's list,
 * tells the editor through Close how the dialog ended, and stores the list only after OK in Edit
 * mode.
 */
#include "panels/search/EditSavedSearchForm.h"

#include "dialogs/format/StringEdit.h"
#include "host/base/Utf.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TListBox.h"
#include "platform/system/MessageBoxes.h"

#include <memory>

void RegisterPanelLayouts();

namespace panels::search {

using namespace platform;

bool AskNameInDialog(std::u16string_view caption, std::u16string& name,
                     const std::function<bool(std::u16string_view)>& check)
{
    return dialogs::EditString(name, caption, 0,
                               [&check](const std::u16string& text) { return check(text); });
}

TEditSavedSearchForm::TEditSavedSearchForm(TComponent* owner, std::vector<TSavedSearch>& searches,
                                           TSavedSearchEditor::TMode mode)
    : TStdDlgForm(owner), m_editor(searches, mode)
{
    static const bool registered = (RegisterPanelLayouts(), true);
    (void)registered;
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    SetHelpContext(217100);
    const bool choosing = mode == TSavedSearchEditor::TMode::Choose;
    SetCaption(choosing ? "Choisissez les recherches enregistrées" : "Modifier les recherches enregistrées");
    AskName = AskNameInDialog;
    for (const char* name : {"LstBx", "RenBtn", "DelBtn"})
        if (auto* control = dynamic_cast<TControl*>(FindComponent(name)))
            control->OnClick = [this](TComponent* sender) {
                CtrlClick(sender);
            };
    // Choosing hides the two buttons that change the list and lets a double click go through
    // DlgButtonClick, with the form itself as the sender.
    if (choosing) {
        for (const char* name : {"RenBtn", "DelBtn"})
            if (auto* control = dynamic_cast<TControl*>(FindComponent(name)))
                control->SetVisible(false);
        if (auto* list = dynamic_cast<TListBox*>(FindComponent("LstBx")))
            list->OnDblClick = [this](TComponent*) {
                DlgButtonClick(this);
            };
    }
    ShowList();
}

TEditSavedSearchForm::~TEditSavedSearchForm() = default;

void TEditSavedSearchForm::ShowList()
{
    // CtrlClick returns at once while m_ready is false, so clicks raised by the refill do not
    // change the selection being shown.
    m_ready = false;
    if (auto* list = dynamic_cast<TListBox*>(FindComponent("LstBx"))) {
        const int32_t top = list->TopIndex();
        list->Items().Clear();
        for (const std::u16string& name : m_editor.Names())
            list->Items().AddW(name);
        list->SetItemIndex(m_editor.Selected() ? int32_t(*m_editor.Selected()) : -1);
        list->SetTopIndex(top);
    }
    for (const char* name : {"RenBtn", "DelBtn"})
        if (auto* control = dynamic_cast<TControl*>(FindComponent(name)))
            control->SetEnabled(m_editor.ButtonsEnabled());
    if (auto* memo = dynamic_cast<TMemo*>(FindComponent("DescMemo")))
        memo->SetWideCaption(m_editor.Description());
    m_ready = true;
}

void TEditSavedSearchForm::CtrlClick(TComponent* sender)
{
    if (!m_ready)
        return;
    const std::string name = sender ? sender->Name() : std::string();
    if (name == "LstBx") {
        auto* list = dynamic_cast<TListBox*>(sender);
        if (list && list->ItemIndex() >= 0)
            m_editor.Select(size_t(list->ItemIndex()));
    } else if (name == "RenBtn" && m_editor.Selected()) {
        // A copy, since AskName edits it in place; the editor is not told of the new name until
        // Rename is called.
        std::u16string text = m_editor.Names()[*m_editor.Selected()];
        const auto check = [this](std::u16string_view candidate) {
            std::string fault;
            if (!m_editor.CanRename(candidate, &fault)) {
                platform::ShowInformation(fault);
                return false;
            }
            return true;
        };
        if (AskName(u"Renommer la recherche", text, check)) {
            // The check has already told any refusal during the entry, so this second fault is not
            // shown.
            std::string fault;
            (void)m_editor.Rename(text, &fault);
        }
    } else if (name == "DelBtn") {
        m_editor.Delete();
    }
    ShowList();
}

bool EditSavedSearches(TSavedSearchEditor::TMode mode, size_t* chosen)
{
    TSavedSearchList& saved = TSavedSearchList::Instance();
    auto owned = std::make_unique<TEditSavedSearchForm>(nullptr, saved.Searches(), mode);
    TEditSavedSearchForm& form = *owned;
    const bool ok = form.ShowModal() == ModalResult::Ok;
    // Close runs on cancel as well as on OK, and before Store, so what is stored is the list as
    // Close leaves it.
    const std::optional<size_t> index = form.Editor().Close(ok);
    if (ok && mode == TSavedSearchEditor::TMode::Edit)
        saved.Store();
    // When Close gives no index, `chosen` keeps the value it came in with, even if true is
    // returned.
    if (chosen && index)
        *chosen = *index;
    return ok;
}

} // namespace panels::search
