/*
 * Runs the window in which the user customises the command bars. The controls' handlers pass each
 * change to a TToolbarCustomisation controller and then call ShowState, which fills the controls
 * again from the controller's state; m_filling keeps that filling from being taken for user input.
 * What the user does on the bars themselves arrives through CustomizeToolbarsIdle, which has to be
 * called repeatedly. Closing tells the controller whether to keep the changes, and g_form points
 * to the window in use until then.
 */
#include "shell/bars/CustomizeToolbarsForm.h"

#include "host/base/Utf.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TCheckListBox.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TListBox.h"
#include "platform/controls/TTrackBar.h"
#include "platform/controls/TValEdit.h"
#include "platform/dialogs/Menus.h"
#include "panels/search/FindReplaceForm.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/SystemHelpers.h"
#include "shell/ShellLayouts.h"
#include "shell/UiRefresh.h"
#include "platform/ui/DragControls.h"
#include "shell/bars/BarItemDragging.h"
#include "shell/bars/TCommandBarBand.h"
#include "shell/bars/TToolbarManager.h"
#include "shell/bars/ToolbarCustomisation.h"
#include "shell/commands/TCommandManager.h"
#include "shell/mainwindow/TMainForm.h"

namespace shell {

using namespace platform;

// Set by the constructor and cleared by Finish or the destructor, whichever comes first.
static TCustomizeToolbarsForm* g_form = nullptr;

// The order matters: the layout is loaded before controls are looked up, the controller exists
// before the handlers that use it, and ShowState comes last, when there is something to fill. Each
// control is used only if the layout provides it.
TCustomizeToolbarsForm::TCustomizeToolbarsForm(TComponent* owner) : TFormEx(owner)
{
    RegisterShellLayouts();
    LayoutStatus = LoadStoredLayout();
    SetHelpContext(38000);
    SetFormStyle(fsStayOnTop);
    m_controller = std::make_unique<TToolbarCustomisation>(GetToolbarManager(), platform::ViewOptions(),
                                                           [] { RebuildCommandBars(); });
    if (auto* combo = Find<TComboBox>("ButtonsCmbBx")) {
        combo->SetStyle(csDropDownList);
        // The order of the names must follow TButtonSize, because the item's index is cast to that
        // type and back.
        for (const char16_t* size : {u"petits", u"normaux", u"grands"})
            combo->Items().AddW(size);
        combo->OnChange = [this, combo](TComponent*) {
            if (!m_filling && combo->ItemIndex() >= 0) {
                m_controller->SetButtonSize(TButtonSize(combo->ItemIndex()));
                ShowState();
            }
        };
    }
    if (auto* combo = Find<TComboBox>("CategoryCmbBx")) {
        combo->SetStyle(csDropDownList);
        // The numbers are not kept: the controller is given the position in this list, so the
        // items must stay in the order of Categories().
        for (const auto& [number, name] : m_controller->Categories())
            combo->Items().AddW(name);
        combo->OnChange = [this, combo](TComponent*) {
            if (!m_filling) {
                m_controller->SelectCategory(combo->ItemIndex());
                ShowState();
            }
        };
    }
    if (auto* edit = Find<TUpDownEdit>("RowsEdt")) {
        edit->SetSepDigits(0);
        edit->SetMin(1);
        edit->SetMax(5);
        edit->Increment = 1;
        edit->OnValChange = [this, edit](TComponent*) {
            // An entry that is not valid yet, such as one half typed, does not reach the
            // controller, and the controls are refreshed only if SetRows returns true.
            if (!m_filling && edit->IsValid() && m_controller->SetRows(edit->Value()))
                ShowState();
        };
    }
    if (auto* track = Find<TTrackBar>("BrightnessTrkBr")) {
        track->SetMin(0);
        // The positions are the brightness levels 0 to 4 that TButtonLook uses.
        track->SetMax(4);
        track->OnChange = [this, track](TComponent*) {
            if (!m_filling) {
                m_controller->SetBrightness(uint8_t(track->Position()));
                ShowState();
            }
        };
    }
    if (auto* list = Find<TCheckListBox>("ToolbarsLstBx")) {
        list->OnClick = [this, list](TComponent*) {
            if (!m_filling) {
                m_controller->SelectToolbar(list->ItemIndex());
                ShowState();
            }
        };
        list->OnClickCheck = [this, list](TComponent*) {
            if (m_filling)
                return;
            const int32_t item = list->ItemIndex();
            // Only the full check counts as on; any other state of the box is passed as false.
            m_controller->CheckToolbar(item, list->GetChecked(item) == TCheckListBox::Checked);
            ShowState();
        };
    }
    if (auto* list = Find<TListBox>("CommandsLstBx")) {
        // A command is dragged from the list onto the bar being customised.
        list->SetDragMode(1);
        list->OnStartDrag = [this, list](TComponent*, platform::TDragObject*& object) {
            const int32_t item = list->ItemIndex();
            // The list's items and m_available are filled in the same order, so the item's index
            // finds its command. With no item selected, no drag object is supplied.
            if (item < 0 || size_t(item) >= m_available.size())
                return;
            // The form owns the drag object and keeps it until the next drag replaces it or the
            // form is freed; the drag itself gets a plain pointer.
            m_drag = std::make_unique<TAvailableCommandDrag>(m_available[size_t(item)]);
            object = m_drag.get();
        };
    }
    if (auto* box = Find<TCheckBox>("ContextualChkBx"))
        box->OnClick = [this, box](TComponent*) {
            if (!m_filling) {
                m_controller->SetContextualBars(box->Checked());
                ShowState();
            }
        };
    // The click handlers below take copies of this lambda, so it may go out of scope when the
    // constructor ends.
    auto style = [this](TToolbarStyle value) {
        if (!m_filling) {
            m_controller->SetStyle(value);
            ShowState();
        }
    };
    BindClicks(*this, {{"PartitionedRdBtn",
                        [style] {
                            style(TToolbarStyle::Banded);
                        }},
                       {"ClassicRdBtn",
                        [style] {
                            style(TToolbarStyle::Classic);
                        }},
                       {"MoreBtn",
                        [this] {
                            ShowMoreOptions();
                        }},
                       {"InitialBtn",
                        [this] {
                            m_controller->InitialConfiguration();
                            ShowState();
                        }},
                       {"OkBtn",
                        [this] {
                            Finish(true);
                        }},
                       {"CancelBtn", [this] {
                            Finish(false);
                        }}});
    // Closing the window by other means than the two buttons discards the changes. After Finish
    // the controller is already closed and must not be closed a second time.
    OnClose = [this](TComponent*, TCloseAction& action) {
        if (!m_controller->Closed())
            m_controller->Close(false);
        action = caFree;
    };
    g_form = this;
    // The main window is maximised while the bars are customised, the find window hidden.
    if (panels::search::IsFindReplaceFormShown())
        panels::search::GetFindReplaceForm().Hide();
    if (TMainForm* main = GetMainForm()) {
        // The state is noted before the window is maximised, so that Finish can restore it.
        m_mainState = main->WindowState();
        main->SetWindowState(wsMaximized);
    }
    // Centred across the work area, its bottom 50 pixels above the work area's.
    const host::TRect work = platform::GetWorkArea();
    // For a work area 1920 wide with its bottom at 1040, a form of 600 × 400 is placed at 660,
    // 590. An empty work area leaves the form where the layout put it.
    if (work.Width() > 0 && work.Height() > 0)
        SetBounds(work.Left + (work.Width() - Width()) / 2, work.Bottom - 50 - Height(), Width(), Height());
    ShowState();
}

TCustomizeToolbarsForm::~TCustomizeToolbarsForm()
{
    // Finish clears the pointer before the form is freed, so a newer form may be registered by
    // now; its pointer must survive.
    if (g_form == this)
        g_form = nullptr;
    // The drag object is freed together with m_drag, so a drag still using it has to end first.
    if (m_drag && platform::CurrentDragObject() == m_drag.get())
        platform::AbortDrag();
    // Freed with the main window: the settings go back, the bars are not rebuilt.
    if (!m_controller->Closed()) {
        m_controller->DropRebuild();
        m_controller->Close(false);
    }
}

// Fills every control from one snapshot of the controller's state. m_filling stays set throughout,
// because setting a control can call its handler, which would send the value back and start
// another filling.
void TCustomizeToolbarsForm::ShowState()
{
    m_filling = true;
    const TToolbarCustomisationState state = m_controller->State();
    if (auto* radio = Find<TRadioButton>("PartitionedRdBtn"))
        radio->SetChecked(state.Style == TToolbarStyle::Banded);
    if (auto* radio = Find<TRadioButton>("ClassicRdBtn"))
        radio->SetChecked(state.Style == TToolbarStyle::Classic);
    if (auto* list = Find<TCheckListBox>("ToolbarsLstBx")) {
        // Rebuilt only when its items or their states differ.
        bool same = list->Items().Count() == int32_t(state.Toolbars.size());
        // The counts were compared first, so the index is valid in both lists; the loop stops at
        // the first difference.
        for (size_t i = 0; same && i < state.Toolbars.size(); ++i)
            same = list->Items().GetW(int32_t(i)) == state.Toolbars[i].Name &&
                   list->GetChecked(int32_t(i)) == static_cast<TCheckBoxState>(state.Toolbars[i].Check);
        if (!same) {
            list->Items().Clear();
            for (const TToolbarListItem& item : state.Toolbars)
                list->Items().AddW(item.Name);
            for (size_t i = 0; i < state.Toolbars.size(); ++i)
                list->SetChecked(int32_t(i), static_cast<TCheckBoxState>(state.Toolbars[i].Check));
        }
        // Also needed after a rebuild, as clearing the list can lose its selection.
        if (list->ItemIndex() != state.SelectedItem)
            list->SetItemIndex(state.SelectedItem);
    }
    std::u16string hints;
    for (const std::u16string& hint : state.Hints)
        hints += (hints.empty() ? u"" : u"\n") + hint;
    if (auto* label = Find<TLabel>("HintLbl"))
        label->SetWideCaption(hints);
    // Labels, lists and edits are of different types, so the lookup goes through their common
    // base; a name that is not found is ignored.
    auto show = [this](const char* name, bool shown) {
        if (auto* control = dynamic_cast<TControl*>(FindComponent(name)))
            control->SetVisible(shown);
    };
    show("CategoryLbl", state.CategoryShown);
    show("CategoryCmbBx", state.CategoryShown);
    show("CommandsLbl", state.CommandsShown);
    show("CommandsLstBx", state.CommandsShown);
    show("RowsLbl", state.RowsShown);
    show("RowsEdt", state.RowsShown);
    if (auto* combo = Find<TComboBox>("CategoryCmbBx"))
        combo->SetItemIndex(state.Category);
    // Filling the list only when the commands changed avoids disturbing it at each refresh.
    // m_available is updated along with it, since a drag looks up its command there.
    if (auto* list = Find<TListBox>("CommandsLstBx"); list && m_available != state.Commands) {
        m_available = state.Commands;
        list->Items().Clear();
        // The two layout items have fixed names here; the others show the hint of their command.
        for (const int32_t command : state.Commands)
            list->Items().AddW(command == SeparatorCommand ? u"Séparateur (barre d'outils)"
                               : command == LineBreakCommand
                                   ? u"Saut de ligne (barre d'outils)"
                                   : GetCommandManager().GetCommandHint(TCommandId(command)));
    }
    if (auto* box = Find<TCheckBox>("ContextualChkBx")) {
        box->SetChecked(state.ContextualBars);
        box->SetEnabled(state.Style == TToolbarStyle::Banded);
    }
    if (auto* combo = Find<TComboBox>("ButtonsCmbBx"))
        combo->SetItemIndex(int32_t(state.ButtonSize));
    // A valid entry that already equals the state is left alone, so a refresh during typing does
    // not rewrite the text.
    if (auto* edit = Find<TUpDownEdit>("RowsEdt"); edit && (!edit->IsValid() || edit->Value() != state.Rows))
        edit->SetValue(state.Rows);
    if (auto* track = Find<TTrackBar>("BrightnessTrkBr"))
        track->SetPosition(state.Brightness);
    if (auto* button = Find<TButton>("InitialBtn"))
        button->SetEnabled(state.InitialEnabled);
    m_filling = false;
}

void TCustomizeToolbarsForm::ShowMoreOptions()
{
    // The menu "Plus d'options": spacing, names, the three hint styles, previews.
    static constexpr std::pair<TCommandId, const char16_t*> items[] = {
        {TCommandId::ReducedButtonSpacing, u"&Réduire l'espacement entre boutons"},
        {TCommandId::ShowBarNames, u"&Noms des barres d'outils"},
        {TCommandId::HintsConcise, u"Infobulles &concises"},
        {TCommandId::HintsDetailed, u"Infobulles dé&taillées"},
        {TCommandId::HintsDelayedDetail, u"Infobulles concises, puis plus détaillées après &délai"},
        {TCommandId::BarPreviews, u"&Aperçus"}};
    const TToolbarCustomisationState state = m_controller->State();
    TPopupMenu menu(nullptr);
    for (size_t i = 0; i < std::size(items); ++i) {
        auto* item = new TMenuItem(nullptr);
        item->SetCaptionW(items[i].second);
        // MenuChecks is read by position, so the items above must keep the order in which the
        // controller fills it.
        item->SetChecked(state.MenuChecks[i]);
        // The handler captures a copy of the id, as the loop's variables are gone by the time the
        // item is clicked.
        const int32_t command = platform::Id(items[i].first);
        item->OnClick = [this, command](TMenuItem*) {
            m_controller->MenuCommand(command);
            ShowState();
        };
        menu.Items()->Add(item);
    }
    if (auto* button = Find<TButton>("MoreBtn")) {
        // The menu opens at the button's lower left corner, converted to screen coordinates.
        const host::TPoint at = button->ClientToScreen({0, button->Height()});
        menu.Popup(at.X, at.Y);
    }
}

// Closes the window and keeps or discards the changes. It returns false, with everything still
// open, when the changes are to be kept but the visible row count does not pass validation;
// cancelling skips that check.
bool TCustomizeToolbarsForm::Finish(bool keep)
{
    if (keep)
        if (auto* edit = Find<TUpDownEdit>("RowsEdt"); edit && edit->Visible() && !edit->Validate())
            return false;
    m_controller->Close(keep);
    // From here on ShowCustomizeToolbars creates a new form, even if this one has not been freed
    // yet.
    if (g_form == this)
        g_form = nullptr;
    if (TMainForm* main = GetMainForm())
        main->SetWindowState(m_mainState);
    Hide();
    // Finish is called from the click handler of one of the form's own buttons, so the form is
    // released rather than deleted on the spot.
    Release();
    return true;
}

TCustomizeToolbarsForm& ShowCustomizeToolbars()
{
    // The result of new is not stored here because the constructor sets g_form; the main form is
    // passed as the owner.
    if (!g_form)
        new TCustomizeToolbarsForm(GetMainForm());
    g_form->Show();
    return *g_form;
}

// Collects the three kinds of news the bars leave behind: a clicked bar, changed items and a
// changed frame. Each Take call comes first in its condition, so it is made even when no window is
// open and old news does not wait for the next one.
void CustomizeToolbarsIdle()
{
    int32_t bar = -1;
    if (TakeClickedBar(bar) && g_form && g_form->Controller().SelectBar(bar))
        g_form->ShowState();
    // A command dropped on the bar or dragged off it: the available commands follow, and the
    // interface shows the bar's new items with their states.
    if (TakeCustomisedBarsChanged()) {
        if (g_form)
            g_form->ShowState();
        RequestUIUpdate();
    }
    TBarFrameChange change;
    if (TakeBarFrameChange(change) && g_form) {
        // The controller learns of the change before the band is arranged and the controls are
        // filled, so both work from the new frame.
        g_form->Controller().ApplyFrameChange(change);
        // A bar made wider than the band's room for it scrolls the band to it.
        if (TMainForm* main = GetMainForm(); main && main->Band())
            main->Band()->Arrange(change.Bar);
        g_form->ShowState();
    }
}

// Null when no window is in use, including after Finish while the form still waits to be freed.
TCustomizeToolbarsForm* CustomizeToolbarsForm()
{
    return g_form;
}

} // namespace shell
