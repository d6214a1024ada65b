/*
 * Connects the two tab stop dialogs to the editing rules in TTabsEditor. A control's event changes
 * the editor, then Refresh rewrites the controls from it, so the editor holds the state and the
 * controls merely mirror it. OK turns the working table back into a shared table index in the
 * record, and the document entry point applies that record to the document. Controls are looked up
 * by name and tested for null, so a layout without one of them still runs.
 */
#include "dialogs/format/TabStopsForm.h"

#include "dialogs/format/FontFormatForm.h"
#include "platform/ui/ModalRun.h"
#include "dialogs/format/UnitText.h"
#include "editing/Actions.h"
#include "editing/Formatting.h"
#include "host/base/Utf.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "model/Units.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TListBox.h"
#include "platform/controls/TValEdit.h"
#include "platform/system/MessageBoxes.h"

#include <memory>

namespace dialogs {

using namespace platform;

namespace {

// The order matters: a radio's index here is cast to model::TabKind when clicked and compared with
// the selected kind in Refresh. The leader names below are likewise indexed by leader number, from
// 0.
constexpr const char* KindRadios[] = {"LeftRadio", "CentreRadio", "RightRadio", "DecimalRadio", "BarRadio"};
constexpr const char* LeaderRadios[] = {"Leader1Radio", "Leader2Radio", "Leader3Radio", "Leader4Radio"};

/// A position box: the current unit, from 15 to 31680 twips.
void SetupPositionBox(TValEdit& box)
{
    box.SetSepDigits(2);
    // Limits are given in the current unit, hence the conversion. 15 twips matches the floor that
    // TTabsEditor applies to an answer, and 31680 twips is 22 inches at 1440 per inch.
    box.SetMin(model::TwipsToUnits(15));
    box.SetMax(model::TwipsToUnits(31680));
    box.SetUnitTail();
    AcceptOtherUnits(box, model::CurrentUnit());
}

/// The position dialog; owned by ShowTabStopPositionDialog.
class TEditTabStopForm final : public TStdDlgForm {
public:
    TEditTabStopForm(TComponent* owner, int32_t twips) : TStdDlgForm(owner)
    {
        // Layouts are registered before loading, and the position box is looked up after it,
        // because the box comes from the layout.
        RegisterFormatLayouts();
        (void)LoadStoredLayout();
        Buttons().RebuildButtons();
        if (auto* box = Box()) {
            SetupPositionBox(*box);
            // model::Unset marks a new stop: the box starts undefined instead of showing the
            // marker as a number.
            if (twips == model::Unset)
                box->SetUndefined(true);
            else
                box->SetTwips(twips);
        }
    }
    const char* ClassName() const override { return "TEditTabStopForm"; }
    TValEdit* Box() const { return dynamic_cast<TValEdit*>(FindComponent("PositionEdit")); }
    void DlgButtonClick(TComponent* sender) override
    {
        auto* button = dynamic_cast<TDlgButton*>(sender);
        if (button && button->ButtonKind() == TDlgButtonKind::Cancel)
            return;
        // An empty box is no position.
        TValEdit* box = Box();
        // ModalResult::None keeps the dialog open when the box fails its check. Cancel has
        // returned before this point, so a bad entry can't block it.
        SetModalResult(box && box->Validate() ? ModalResult::Ok : ModalResult::None);
    }
};

} // namespace

std::function<bool(int32_t& twips)>& TabStopPositionAsker()
{
    // Created on the first call and shared by later ones. It starts empty, which makes
    // ShowTabStopPositionDialog run the real form; a function assigned through the reference
    // replaces that form entirely.
    static std::function<bool(int32_t&)> asker;
    return asker;
}

bool ShowTabStopPositionDialog(int32_t& twips)
{
    if (TabStopPositionAsker())
        return TabStopPositionAsker()(twips);
    auto form = std::make_unique<TEditTabStopForm>(nullptr, twips);
    if (form->ShowModal() != ModalResult::Ok || !form->Box())
        return false;
    // Written on OK alone, so after a cancel the caller's value is untouched. The box belongs to
    // the form and must be read before the form is destroyed here.
    twips = form->Box()->GetTwips();
    return true;
}

TEditTabsForm::TEditTabsForm(TComponent* owner, const TTabsDialogRecord& record, int32_t select,
                             bool hideDefault)
    : TStdDlgForm(owner), m_record(record),
      m_editor(
          model::TabManager().Table(record.TabTable),
          [](int32_t& twips) { return ShowTabStopPositionDialog(twips); },
          [](std::u16string_view text) {
              ShowMessageBox(host::Utf16ToUtf8(text), TMessageKind::Information, MessageButtons::Ok);
          }),
      m_hideDefault(hideDefault)
{
    RegisterFormatLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    SetHelpContext(11000);
    if (auto* box = Find<TValEdit>("DefaultEdit")) {
        SetupPositionBox(*box);
        box->SetTwips(record.DefaultTabWidth);
        box->SetVisible(!hideDefault);
    }
    if (auto* label = Find<TControl>("DefaultLabel"))
        label->SetVisible(!hideDefault);
    // A negative index keeps the editor's initial choice, the first stop.
    if (select >= 0)
        m_editor.Select(select);
    WireEvents();
    // Comes last, once the layout is loaded and the selection made, so the controls start out
    // showing the editor's state.
    Refresh();
}

void TEditTabsForm::WireEvents()
{
    if (auto* list = Find<TListBox>("PositionList")) {
        list->OnClick = [this, list](TComponent*) {
            // Refresh itself sets the list index. Without this guard, a click event raised by that
            // would select again and start a nested Refresh.
            if (m_refreshing)
                return;
            m_editor.Select(list->ItemIndex());
            Refresh();
        };
        // Works on the editor's selection, not on the list's index.
        list->OnDblClick = [this](TComponent*) {
            m_editor.Modify();
            Refresh();
        };
    }
    for (size_t i = 0; i < std::size(KindRadios); ++i)
        if (auto* radio = Find<TRadioButton>(KindRadios[i]))
            radio->OnClick = [this, radio, i](TComponent*) {
                // A radio that is being cleared is ignored, so the kind is set by the newly
                // checked one and not by the one losing its mark.
                if (m_refreshing || !radio->Checked())
                    return;
                m_editor.SetKind(model::TabKind(i));
                Refresh();
            };
    for (size_t i = 0; i < std::size(LeaderRadios); ++i)
        if (auto* radio = Find<TRadioButton>(LeaderRadios[i]))
            radio->OnClick = [this, radio, i](TComponent*) {
                if (m_refreshing || !radio->Checked())
                    return;
                m_editor.SetLeader(int(i));
                Refresh();
            };
    // The handler copies `act`, because this helper and its arguments are gone by the time a
    // button is clicked.
    auto button = [this](const char* name, std::function<void()> act) {
        if (auto* b = Find<TButton>(name))
            b->OnClick = [this, act](TComponent*) {
                act();
                Refresh();
            };
    };
    button("AddBtn", [this] { m_editor.Add(); });
    button("ModifyBtn", [this] { m_editor.Modify(); });
    button("DeleteBtn", [this] { m_editor.Remove(); });
}

void TEditTabsForm::Refresh()
{
    m_refreshing = true;
    const model::TTabTable& table = m_editor.Table();
    if (auto* list = Find<TListBox>("PositionList")) {
        // Rebuilt in table order, so that an item's index is also the stop's index in the editor;
        // the click handler and SetItemIndex rely on this.
        list->Items().Clear();
        auto* box = Find<TValEdit>("DefaultEdit");
        for (uint32_t stop : table) {
            const int32_t units = model::TwipsToUnits(model::TabStopPosition(stop));
            // The default spacing box formats the positions even when it is hidden. Without it,
            // the bare number is listed.
            list->Items().AddW(box ? box->FormatValue(units) : host::Utf8ToUtf16(std::to_string(units)));
        }
        list->SetItemIndex(m_editor.Selected());
    }
    // Kind is -1 when there is no stop, which matches no radio: all five are then cleared and
    // disabled.
    const int32_t kind = m_editor.SelectedKind();
    const bool bar = kind == int32_t(model::TabKind::Bar);
    for (size_t i = 0; i < std::size(KindRadios); ++i)
        if (auto* radio = Find<TRadioButton>(KindRadios[i])) {
            radio->SetEnabled(kind >= 0);
            radio->SetChecked(kind == int32_t(i));
        }
    const int32_t leader = m_editor.SelectedLeader();
    for (size_t i = 0; i < std::size(LeaderRadios); ++i)
        if (auto* radio = Find<TRadioButton>(LeaderRadios[i])) {
            radio->SetEnabled(kind >= 0 && !bar);
            // A bar stop still stores a leader, but none is shown checked while the stop is a bar.
            radio->SetChecked(kind >= 0 && !bar && leader == int32_t(i));
        }
    for (const char* name : {"ModifyBtn", "DeleteBtn"})
        if (auto* b = Find<TButton>(name))
            b->SetEnabled(!table.empty());
    m_refreshing = false;
}

bool TEditTabsForm::Accept()
{
    // With the default spacing hidden, its box is not validated and the record keeps the width it
    // came with.
    if (!m_hideDefault) {
        auto* box = Find<TValEdit>("DefaultEdit");
        if (box && !box->Validate())
            return false;
        if (box)
            m_record.DefaultTabWidth = box->GetTwips();
    }
    // An empty table is recorded as index 0 without interning. Otherwise the edited copy becomes a
    // shared table here, after the check above has passed, so a refused OK registers nothing.
    m_record.TabTable = m_editor.Table().empty() ? 0 : model::TabManager().InternTable(m_editor.Table());
    return true;
}

void TEditTabsForm::DlgButtonClick(TComponent* sender)
{
    auto* button = dynamic_cast<TDlgButton*>(sender);
    if (button && button->ButtonKind() == TDlgButtonKind::Cancel)
        return;
    SetModalResult(Accept() ? ModalResult::Ok : ModalResult::None);
}

bool ShowTabsDialog(TTabsDialogRecord& record, int32_t select, bool hideDefault)
{
    // The form edits its own copy of the record; the caller's is overwritten only when the dialog
    // is accepted.
    auto form = std::make_unique<TEditTabsForm>(nullptr, record, select, hideDefault);
    const bool accepted = platform::RunModalAccepted(*form);
    if (accepted)
        record = form->Record();
    return accepted;
}

bool ShowTabStopsDialog(model::TDoc& doc, int32_t select)
{
    TTabsDialogRecord record;
    record.DefaultTabWidth = doc.DefaultTabWidth();
    const int32_t table = model::GetParAttr(doc.Select().CurrentParFormat, model::ParAttr::TabTable);
    // An unset attribute is no table index, so the dialog then opens on table 0.
    record.TabTable = table == model::Unset ? 0 : table;
    if (!ShowTabsDialog(record, select, false))
        return false;
    // Applies spacing and stops together, even if just one of them was changed.
    editing::actions::FormatTabs(doc, {record.DefaultTabWidth, record.TabTable});
    return true;
}

} // namespace dialogs
