// The view commands that show or hide the window's bars and marks, place and style the command
// bars, open the zoom and spotlight options, show more of a multiple selection and choose the
// interface colour mode.

#include "shell/commands/CommandsInternal.h"

#include "docwindow/TDocForm.h"
#include "host/window/Window.h"
#include "editing/LayoutView.h"
#include "layout/Caret.h"
#include "layout/Painting.h"
#include "layout/ViewGeometry.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "platform/settings/OptionFlags.h"
#include "platform/settings/ColorModes.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/TOptionsHolder.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/bars/TCommandBarBand.h"
#include "dialogs/tools/ToolDialogs.h"
#include "dialogs/tools/ZoomDialogs.h"
#include "shell/commands/ShellToolDialogHost.h"

namespace shell {

namespace {

/// The view controls of the target's mode (print preview or the other views), changed by `change`,
/// then made the live ones.
template <typename Change> void ChangeViewControls(const model::TDoc* doc, Change change)
{
    platform::TOptionsHolder& holder = platform::GetOptionsHolder();
    const bool preview = doc && doc->View().IsPrintPreview();
    change(holder.ViewControls[preview ? 1 : 0]);
    holder.ApplyViewModeSettings(preview);
}

/// The bars are laid out again at once.
void RebuildBars()
{
    if (TDocDispatcher* dispatcher = GetDocDispatcher())
        dispatcher->RequestBarRebuild();
    UpdateUINow();
}

/// HideToolbars to AutoHideToolbars: the command bars shown, hidden, or hidden automatically. The
/// menus show the two ways of hiding as checked items: choosing the one that is checked turns it off
/// and shows the bars again.
void SetToolbarVisibility(uint8_t visibility)
{
    platform::TViewOptions& view = platform::ViewOptions();
    if (visibility != 1 && view.Toolbars[0] == visibility)
        visibility = 1;
    if (view.Toolbars[0] == 2 || visibility == 2)
        if (TMainForm* main = GetMainForm(); main && main->Band() && main->Band()->Visible())
            main->Band()->Invalidate();
    view.Toolbars[0] = visibility;
    RebuildBars();
}

/// ShowMarginBounds: a maximised target window is enough to repaint; otherwise every document window.
void ToggleMarginLimits(model::TDoc* doc)
{
    platform::ViewOptions().Flags ^= platform::ViewFlags::MarginLimitsShown;
    layout::PaintSettings().ShowMarginLimits =
        (platform::ViewOptions().Flags & platform::ViewFlags::MarginLimitsShown) != 0;
    docwindow::TDocForm* form = doc ? docwindow::DocFormOf(*doc) : nullptr;
    if (form && form->HasWindow() && host::IsZoomed(form->Handle()))
        form->Invalidate();
    else
        RefreshAllDocWindows();
}

/// ShowFormattingMarks: paragraph marks, spaces, tabs and breaks shown or hidden in every window.
static void ToggleFormattingMarks()
{
    platform::ViewOptions().Flags ^= platform::ViewFlags::FormattingMarksShown;
    layout::PaintSettings().ShowMarks =
        (platform::ViewOptions().Flags & platform::ViewFlags::FormattingMarksShown) != 0;
    RefreshAllDocWindows();
}

/// "Options du spot" on the live options; while it is open the document windows paint without the spot.
bool EditSpotlightOptions()
{
    platform::TViewOptions& view = platform::ViewOptions();
    uint16_t word = uint16_t(view.Spotlight);
    int32_t height = view.SpotlightH;
    TCommandManager& manager = GetCommandManager();
    manager.SetStateBits(ShellState::SpotlightOptionsOpen, true);
    const bool accepted = dialogs::ShowSpotOptions(word, height, view.Spotlight, ShellToolDialogHost());
    manager.SetStateBits(ShellState::SpotlightOptionsOpen, false);
    if (accepted) {
        view.Spotlight = word;
        view.SpotlightH = height;
    }
    return accepted;
}

/// Spot and SpotOff: the spotlight on or off (the options first when they ask for it; Cancel ends).
void ToggleSpotlight(model::TDoc& doc)
{
    if ((platform::ViewOptions().Spotlight & platform::SpotlightFlags::AsksFirst) && !EditSpotlightOptions())
        return;
    doc.View().SetSpotlight(!doc.View().IsSpotlightOn());
    if (platform::ViewOptions().Spotlight & platform::SpotlightFlags::Centred) {
        layout::ArrangePages(doc);
        if (doc.View().IsSpotlightOn())
            layout::ScrollCaretIntoView(doc, 1);
    }
    doc.View().RequestSpotlightRepaint();
    editing::PaintView(doc, model::TDocRange{});
}

/// Every open document in the spotlight mode laid out and painted again (its options changed).
void RelayOutSpotlightDocuments()
{
    TDocDispatcher* dispatcher = GetDocDispatcher();
    if (!dispatcher)
        return;
    for (model::TDoc* open : dispatcher->OpenDocuments())
        if (open->View().IsSpotlightOn()) {
            layout::ArrangePages(*open);
            open->View().RequestSpotlightRepaint();
            editing::PaintView(*open, model::TDocRange{});
        }
}

/// ColourModeAuto to ColourModeCustom: the colour mode follows the desktop, or is chosen.
void ChooseColorMode(int32_t id)
{
    platform::TColorModeState& modes = platform::ColorModes();
    modes.FollowSystem = id == TCommandId::ColourModeAuto;
    modes.Current = uint8_t(id == TCommandId::ColourModeAuto ? (platform::SystemUsesDarkApps() ? 1 : 0)
                                                             : id - TCommandId::ColourModeLight);
    platform::ApplyColorMode();
}

} // namespace

void RefreshAllDocWindows()
{
    if (const TDocDispatcher* dispatcher = GetDocDispatcher())
        for (model::TDoc* open : dispatcher->OpenDocuments())
            if (docwindow::TDocForm* form = docwindow::DocFormOf(*open)) {
                form->RefreshLayout();
                form->Invalidate();
            }
    RequestUIUpdate();
}

/// ShowOtherSelections: the first selected range that does not show wholly is brought into view; the caret
/// stays.
static void ShowOtherSelections(model::TDoc& doc)
{
    const model::TDocPosition caret = doc.Select().Caret;
    const model::TCompoundFragment& selection = doc.Select().Ranges();
    for (int32_t i = 0; i < selection.GetCount(); ++i) {
        const model::TDocRange range = selection.GetRange(i);
        doc.Select().Caret = range.Start;
        bool shown = layout::IsCaretVisible(doc);
        if (shown) {
            doc.Select().Caret = range.End;
            shown = layout::IsCaretVisible(doc);
        }
        if (!shown) {
            doc.Select().Caret = range.Start;
            layout::ScrollCaretIntoView(doc, 1);
            break;
        }
    }
    doc.Select().Caret = caret;
    editing::PaintView(doc, model::TDocRange{});
}

bool ExecuteViewBarCommand(TCommandManager& /*manager*/, model::TDoc* doc, int32_t id)
{
    switch (TCommandId(id)) {
    case TCommandId::ShowMarginBounds:
        ToggleMarginLimits(doc);
        return true;
    case TCommandId::ShowFormattingMarks:
        ToggleFormattingMarks();
        return true;
    case TCommandId::HideToolbars:
    case TCommandId::ShowToolbars:
    case TCommandId::AutoHideToolbars:
        SetToolbarVisibility(uint8_t(id - TCommandId::HideToolbars));
        return true;
    case TCommandId::ToolbarsTop:
    case TCommandId::ToolbarsLeft:
    case TCommandId::ToolbarsRight:
        platform::ViewOptions().Toolbars[2] = uint8_t(id - TCommandId::ToolbarsTop);
        RebuildBars();
        return true;
    case TCommandId::ToolbarsPartitioned:
    case TCommandId::ToolbarsClassic:
        platform::ViewOptions().Toolbars[1] = uint8_t(id - TCommandId::ToolbarsPartitioned);
        RebuildBars();
        return true;
    case TCommandId::HorizontalScrollBar:
    case TCommandId::VerticalScrollBar:
        ChangeViewControls(doc, [id](platform::TViewControls& controls) {
            controls.ScrollBars =
                uint8_t(controls.ScrollBars ^ (id == TCommandId::HorizontalScrollBar ? 1 : 2));
        });
        RefreshAllDocWindows();
        return true;
    case TCommandId::StatusBar:
        ChangeViewControls(
            doc, [](platform::TViewControls& controls) { controls.StatusBar = controls.StatusBar ? 0 : 1; });
        RebuildBars();
        return true;
    case TCommandId::ZoomOptions:
    case TCommandId::SpotOptions:
        if (id == TCommandId::SpotOptions) {
            // On OK every document in the spotlight mode is laid out and painted again.
            if (EditSpotlightOptions())
                RelayOutSpotlightDocuments();
        } else if (doc) {
            dialogs::ShowZoom(*doc, ShellToolDialogHost());
        }
        RequestUIUpdate();
        return true;
    case TCommandId::ShowOtherSelections:
        if (doc)
            ShowOtherSelections(*doc);
        return true;
    case TCommandId::Spot:
    case TCommandId::SpotOff:
        if (doc && (id == TCommandId::Spot || doc->View().IsSpotlightOn()))
            ToggleSpotlight(*doc);
        RequestUIUpdate();
        return true;
    case TCommandId::ColourModeAuto:
    case TCommandId::ColourModeLight:
    case TCommandId::ColourModeDark:
    case TCommandId::ColourModeCustom:
        ChooseColorMode(id);
        RequestUIUpdate();
        return true;
    case TCommandId::CustomizeColourMode:
        ShowOptionsEditor(dialogs::TOptionsPage::ColourModes);
        return true;
    default:
        return false;
    }
}

bool ViewBarChecked(int32_t id, uint8_t& checked)
{
    const platform::TViewOptions& view = platform::ViewOptions();
    const platform::TViewControls& live = platform::GetOptionsHolder().LiveViewState();
    const platform::TColorModeState& modes = platform::ColorModes();
    bool on = false;
    if (id >= TCommandId::HideToolbars && id <= TCommandId::AutoHideToolbars)
        on = view.Toolbars[0] == id - TCommandId::HideToolbars;
    else if (id >= TCommandId::ToolbarsTop && id <= TCommandId::ToolbarsRight)
        on = platform::GetToolbarPosition(view) == id - TCommandId::ToolbarsTop;
    else if (id == TCommandId::ToolbarsPartitioned || id == TCommandId::ToolbarsClassic)
        on = view.Toolbars[1] == id - TCommandId::ToolbarsPartitioned;
    else if (id == TCommandId::HorizontalScrollBar || id == TCommandId::VerticalScrollBar)
        on = (live.ScrollBars & (id == TCommandId::HorizontalScrollBar ? 1 : 2)) != 0;
    else if (id == TCommandId::StatusBar)
        on = live.StatusBar != 0;
    else if (id == TCommandId::ColourModeAuto)
        on = modes.FollowSystem;
    else if (id >= TCommandId::ColourModeLight && id <= TCommandId::ColourModeCustom)
        on = !modes.FollowSystem && modes.Current == id - TCommandId::ColourModeLight;
    else
        return false;
    checked = on ? Checked::Yes : Checked::No;
    return true;
}

} // namespace shell
