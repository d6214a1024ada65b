/*
 * Runs the two shortcut dialogs, one that captures a key and one that lists the free keys. The
 * capture form keeps its code in an entry object, and the box on screen is synchronised with it in
 * both directions: typing updates the entry, while choosing or clearing updates the entry first
 * and then the box. OK hands the decision to the entry, which may question the user and refuse.
 * The caller's code is written only when a dialog is accepted.
 */
#include "dialogs/format/HotKeyForms.h"

#include "dialogs/format/FontFormatForm.h"
#include "platform/ui/ModalRun.h"
#include "dialogs/format/Styles.h"
#include "dialogs/format/StylesForm.h"
#include "host/base/Utf.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "platform/controls/TButton.h"
#include "platform/controls/THotKey.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TListBox.h"

#include <memory>

namespace dialogs {

using namespace platform;

THotKeyForm::THotKeyForm(TComponent* owner, uint32_t code, std::u16string target, bool chordsAllowed,
                         TStyleHotKeyHolders* holders, TStyleAsker& asker)
    : TStdDlgForm(owner), m_entry(code, std::move(target), chordsAllowed), m_holders(holders), m_asker(asker)
{
    RegisterFormatLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    // Each control is looked up by name and tested, so a layout that lacks one still gives a
    // working form.
    if (auto* help = Find<TLabel>("HelpLabel"))
        help->SetCaption("Cliquez dans \"Raccourci clavier\", et appuyez\nsur les touches voulues de votre "
                         "clavier.\nOu bien pressez le bouton à 3 points ci-dessus,\npour choisir dans la "
                         "liste des raccourcis clavier non-utilisés.");
    if (auto* choose = Find<TButton>("ChooseBtn")) {
        choose->SetHint("Choisir dans la liste des raccourcis clavier non-utilisés");
        choose->OnClick = [this](TComponent*) {
            ChooseFreeKey();
        };
    }
    if (auto* clear = Find<TButton>("ClearBtn"))
        clear->OnClick = [this](TComponent*) {
            ClearKey();
        };
    if (auto* box = Find<THotKey>("HotKeyBox")) {
        // Chords are allowed in the box before ShowKey puts the starting code there, as that code
        // may itself be a chord.
        box->AllowTwoStroke = chordsAllowed;
        box->OnChange = [this, box](TComponent*) {
            m_entry.SetKey(box->HotKey());
        };
        SetActiveControl(box);
    }
    ShowKey();
}

void THotKeyForm::ShowKey()
{
    // Writing only on a difference avoids resetting a box that already shows the key, such as
    // right after its own change event.
    if (auto* box = Find<THotKey>("HotKeyBox"); box && box->HotKey() != m_entry.Key())
        box->SetHotKey(m_entry.Key());
}

void THotKeyForm::ChooseFreeKey()
{
    uint32_t code = 0;
    // A cancelled chooser leaves the entry and the box as they were.
    if (!ShowFreeHotKeyChooser(code, m_entry.ChordsAllowed(), m_holders))
        return;
    m_entry.SetKey(code);
    ShowKey();
}

void THotKeyForm::ClearKey()
{
    m_entry.SetKey(0);
    ShowKey();
}

bool THotKeyForm::Accept()
{
    // Picks up a key the box holds but the entry does not, so that the check runs on what the user
    // sees.
    if (auto* box = Find<THotKey>("HotKeyBox"); box && box->HotKey() != m_entry.Key())
        m_entry.SetKey(box->HotKey());
    if (m_entry.Accept(m_asker, m_holders))
        return true;
    if (auto* box = Find<THotKey>("HotKeyBox"); box && box->CanTakeFocus())
        box->SetFocus();
    return false;
}

void THotKeyForm::DlgButtonClick(TComponent* sender)
{
    auto* button = dynamic_cast<TDlgButton*>(sender);
    if (button && button->ButtonKind() == TDlgButtonKind::Cancel)
        return;
    // A refusal sets the result to None, which keeps the dialog open for another key.
    SetModalResult(Accept() ? ModalResult::Ok : ModalResult::None);
}

TChooseHotKeyFrm::TChooseHotKeyFrm(TComponent* owner, bool chordsAllowed, TStyleHotKeyHolders* holders)
    : TStdDlgForm(owner)
{
    RegisterFormatLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    // With no holders the empty test filters nothing, so the full candidate list is offered.
    m_keys = holders ? holders->FreeKeys(chordsAllowed) : FreeHotKeys(chordsAllowed, {});
    if (auto* list = Find<TListBox>("KeyList")) {
        // Rows are added in the order of m_keys, and Selected relies on this to turn a row index
        // into a code; sorting the list box would break it.
        for (const uint32_t code : m_keys)
            list->Items().AddW(model::Services().Shell().HotKeyToText(code));
        if (!m_keys.empty())
            list->SetItemIndex(0);
        list->OnDblClick = [this](TComponent*) {
            // A double click with no row selected must not close the dialog as accepted.
            if (Selected() != 0)
                SetModalResult(ModalResult::Ok);
        };
        SetActiveControl(list);
    }
}

uint32_t TChooseHotKeyFrm::Selected()
{
    auto* list = Find<TListBox>("KeyList");
    const int32_t index = list ? list->ItemIndex() : -1;
    // No list, no selection or an index out of range gives 0.
    return index >= 0 && size_t(index) < m_keys.size() ? m_keys[size_t(index)] : 0;
}

bool ShowFreeHotKeyChooser(uint32_t& code, bool chordsAllowed, TStyleHotKeyHolders* holders)
{
    auto form = std::make_unique<TChooseHotKeyFrm>(nullptr, chordsAllowed, holders);
    const bool accepted = platform::RunModalAccepted(*form);
    // OK without a selected key counts as a cancel, and `code` keeps its value.
    if (!accepted || form->Selected() == 0)
        return false;
    code = form->Selected();
    return true;
}

bool ShowHotKeyDialog(uint32_t& code, std::u16string_view target, bool chordsAllowed,
                      TStyleHotKeyHolders* holders)
{
    auto form = std::make_unique<THotKeyForm>(nullptr, code, std::u16string(target), chordsAllowed, holders,
                                              MessageBoxStyleAsker());
    const bool accepted = platform::RunModalAccepted(*form);
    // Entry().Key() may be 0 here, which tells the caller that the shortcut was removed.
    if (accepted)
        code = form->Entry().Key();
    return accepted;
}

} // namespace dialogs
