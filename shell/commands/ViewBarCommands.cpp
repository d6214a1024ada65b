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

/// The colour mode follows the desktop, or is the one chosen (0 light, 1 dark, 2 custom).
void ChooseColorMode(bool followSystem, uint8_t mode)
{
    platform::TColorModeState& modes = platform::ColorModes();
    modes.FollowSystem = followSystem;
    modes.Current = mode;
    platform::ApplyColorMode();
    RequestUIUpdate();
}

/// A scroll bar of the target's mode shown or hidden (`bar` 1 horizontal, 2 vertical).
void ToggleScrollBar(uint8_t bar)
{
    ChangeViewControls(GetTargetDoc(), [bar](platform::TViewControls& controls) {
        controls.ScrollBars = uint8_t(controls.ScrollBars ^ bar);
    });
    RefreshAllDocWindows();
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

void RunShowMarginBounds(TCommandManager&)
{
    ToggleMarginLimits(GetTargetDoc());
}

void RunShowFormattingMarks(TCommandManager&)
{
    ToggleFormattingMarks();
}

void ToolbarVisibilityCommand(TCommandManager&, int32_t visibility)
{
    SetToolbarVisibility(uint8_t(visibility));
}

void PlaceToolbarsCommand(TCommandManager&, int32_t place)
{
    platform::ViewOptions().Toolbars[2] = uint8_t(place);
    RebuildBars();
}

void ToolbarsStyleCommand(TCommandManager&, int32_t style)
{
    platform::ViewOptions().Toolbars[1] = uint8_t(style);
    RebuildBars();
}

void RunHorizontalScrollBar(TCommandManager&)
{
    ToggleScrollBar(1);
}

void RunVerticalScrollBar(TCommandManager&)
{
    ToggleScrollBar(2);
}

void RunStatusBar(TCommandManager&)
{
    ChangeViewControls(GetTargetDoc(), [](platform::TViewControls& controls) {
        controls.StatusBar = controls.StatusBar ? 0 : 1;
    });
    RebuildBars();
}

void RunZoomOptions(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        dialogs::ShowZoom(*doc, ShellToolDialogHost());
    RequestUIUpdate();
}

void RunSpotOptions(TCommandManager&)
{
    // On OK every document in the spotlight mode is laid out and painted again.
    if (EditSpotlightOptions())
        RelayOutSpotlightDocuments();
    RequestUIUpdate();
}

void RunShowOtherSelections(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        ShowOtherSelections(*doc);
}

void RunSpot(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        ToggleSpotlight(*doc);
    RequestUIUpdate();
}

void RunSpotOff(TCommandManager&)
{
    // Only turns the spotlight off.
    if (model::TDoc* doc = GetTargetDoc(); doc && doc->View().IsSpotlightOn())
        ToggleSpotlight(*doc);
    RequestUIUpdate();
}

void RunColourModeAuto(TCommandManager&)
{
    ChooseColorMode(true, platform::SystemUsesDarkApps() ? 1 : 0);
}

void ColourModeCommand(TCommandManager&, int32_t mode)
{
    ChooseColorMode(false, uint8_t(mode));
}

void RunCustomizeColourMode(TCommandManager&)
{
    ShowOptionsEditor(dialogs::TOptionsPage::ColourModes);
}

bool ViewBarChecked(int32_t id, TChecked& checked)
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
    checked = on ? TChecked::Yes : TChecked::No;
    return true;
}

} // namespace shell
