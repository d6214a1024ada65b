// The view commands that show or hide the window's bars and marks, place and style the command
// bars, open the zoom and spotlight options, show more of a multiple selection and choose the
// interface colour mode.

#include "shell/commands/CommandsInternal.h"

#include "docwindow/TDocForm.h"
#include "host/window/Window.h"
#include "editing/LayoutView.h"
#include "layout/Caret.h"
#include "layout/ViewGeometry.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "platform/settings/ColorModes.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/TOptionsHolder.h"
#include "shell/TDocDispatcher.h"
#include "shell/TMainForm.h"
#include "shell/bars/TCommandBarBand.h"
#include "shell/commands/CommandServices.h"

namespace shell {

namespace {

/// "View" "Flags": margin limits shown.
constexpr uint32_t MarginLimitsShown = 0x20;
/// "Spotlight": the spotlight line kept centred; the options shown before the spotlight is used.
constexpr int32_t SpotlightCentred = 0x40, SpotlightAsksFirst = 0x80;

/// The view controls of the target's mode (print preview or the other views), changed by `change`,
/// then made the live ones.
template <typename Change> void ChangeViewControls(const model::TDoc* doc, Change change)
{
    platform::TOptionsHolder& holder = platform::GetOptionsHolder();
    const bool preview = doc && doc->IsPrintPreview();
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

/// 6070 to 6072: the command bars shown, hidden, or hidden automatically.
void SetToolbarVisibility(uint8_t visibility)
{
    platform::TViewOptions& view = platform::ViewOptions();
    if (view.Toolbars[0] == 2 || visibility == 2)
        if (TMainForm* main = GetMainForm(); main && main->Band() && main->Band()->Visible())
            main->Band()->Invalidate();
    view.Toolbars[0] = visibility;
    RebuildBars();
}

/// 6020: a maximised target window is enough to repaint; otherwise every document window.
void ToggleMarginLimits(model::TDoc* doc)
{
    platform::ViewOptions().Flags ^= MarginLimitsShown;
    docwindow::TDocForm* form = doc ? docwindow::DocFormOf(*doc) : nullptr;
    if (form && form->HasWindow() && host::IsZoomed(form->Handle()))
        form->Invalidate();
    else
        RefreshAllDocWindows();
}

/// 8120 and 8122: the spotlight on or off (the options first when they ask for it; Cancel ends).
void ToggleSpotlight(model::TDoc& doc)
{
    const int32_t options = platform::ViewOptions().Spotlight;
    if ((options & SpotlightAsksFirst) && !CommandServices().FormatDialogs().RunCommandDialog(doc, 8121))
        return;
    doc.SetSpotlight(!doc.IsSpotlightOn());
    if (platform::ViewOptions().Spotlight & SpotlightCentred) {
        layout::ArrangePages(doc);
        if (doc.IsSpotlightOn())
            layout::ScrollCaretIntoView(doc, 1);
    }
    doc.RequestSpotlightRepaint();
    editing::PaintView(doc, model::TDocRange{});
}

/// 8139 to 8142: the colour mode follows the desktop, or is chosen.
void ChooseColorMode(int32_t id)
{
    platform::TColorModeState& modes = platform::ColorModes();
    modes.FollowSystem = id == 8139;
    modes.Current = uint8_t(id == 8139 ? (platform::SystemUsesDarkApps() ? 1 : 0) : id - 8140);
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

/// 8050: the first selected range that does not show wholly is brought into view; the caret stays.
static void ShowOtherSelections(model::TDoc& doc)
{
    const model::TDocPosition caret = doc.Caret;
    const model::TCompoundFragment& selection = doc.Selection();
    for (int32_t i = 0; i < selection.GetCount(); ++i) {
        const model::TDocRange range = selection.GetRange(i);
        doc.Caret = range.Start;
        bool shown = layout::IsCaretVisible(doc);
        if (shown) {
            doc.Caret = range.End;
            shown = layout::IsCaretVisible(doc);
        }
        if (!shown) {
            doc.Caret = range.Start;
            layout::ScrollCaretIntoView(doc, 1);
            break;
        }
    }
    doc.Caret = caret;
    editing::PaintView(doc, model::TDocRange{});
}

bool ExecuteViewBarCommand(TCommandManager& /*manager*/, model::TDoc* doc, int32_t id)
{
    switch (id) {
    case 6020:
        ToggleMarginLimits(doc);
        return true;
    case 6070:
    case 6071:
    case 6072:
        SetToolbarVisibility(uint8_t(id - 6070));
        return true;
    case 6075:
    case 6076:
    case 6077:
        platform::ViewOptions().Toolbars[2] = uint8_t(id - 6075);
        RebuildBars();
        return true;
    case 6078:
    case 6079:
        platform::ViewOptions().Toolbars[1] = uint8_t(id - 6078);
        RebuildBars();
        return true;
    case 6080:
    case 6081:
        ChangeViewControls(doc, [id](platform::TViewControls& controls) {
            controls.ScrollBars = uint8_t(controls.ScrollBars ^ (id == 6080 ? 1 : 2));
        });
        RefreshAllDocWindows();
        return true;
    case 6140:
        ChangeViewControls(
            doc, [](platform::TViewControls& controls) { controls.StatusBar = controls.StatusBar ? 0 : 1; });
        RebuildBars();
        return true;
    case 6200:
    case 8121:
        if (doc)
            CommandServices().FormatDialogs().RunCommandDialog(*doc, id == 8121 ? 8121 : 6200);
        else
            TellNotYetAvailable();
        RequestUIUpdate();
        return true;
    case 8050:
        if (doc)
            ShowOtherSelections(*doc);
        return true;
    case 8120:
    case 8122:
        if (doc && (id == 8120 || doc->IsSpotlightOn()))
            ToggleSpotlight(*doc);
        RequestUIUpdate();
        return true;
    case 8139:
    case 8140:
    case 8141:
    case 8142:
        ChooseColorMode(id);
        RequestUIUpdate();
        return true;
    case 8143:
        CommandServices().ToolDialogs().ShowOptions(4);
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
    if (id >= 6070 && id <= 6072)
        on = view.Toolbars[0] == id - 6070;
    else if (id >= 6075 && id <= 6077)
        on = platform::GetToolbarPosition(view) == id - 6075;
    else if (id == 6078 || id == 6079)
        on = view.Toolbars[1] == id - 6078;
    else if (id == 6080 || id == 6081)
        on = (live.ScrollBars & (id == 6080 ? 1 : 2)) != 0;
    else if (id == 6140)
        on = live.StatusBar != 0;
    else if (id == 8139)
        on = modes.FollowSystem;
    else if (id >= 8140 && id <= 8142)
        on = !modes.FollowSystem && modes.Current == id - 8140;
    else
        return false;
    checked = on ? Checked::Yes : Checked::No;
    return true;
}

} // namespace shell
