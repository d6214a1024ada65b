// The main window's bars after the view options and full screen.

#include "shell/MainWindowBars.h"

#include "platform/dialogs/Menus.h"
#include "platform/settings/ColorModes.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/TOptionsHolder.h"
#include "shell/TMainForm.h"
#include "shell/TStatusBar.h"
#include "shell/bars/TCommandBarBand.h"
#include "shell/bars/TToolbarManager.h"
#include "shell/commands/TCommandManager.h"

#include <algorithm>

namespace shell {

namespace {

/// The menu bar is taken off the window and put back only when that changes: putting it back
/// builds the window's menu bar again.
void ShowMenu(TMainForm& main, bool shown)
{
    platform::TMainMenu* menu = main.Menu();
    if (!menu || !main.HasWindow())
        return;
    const bool attached = menu->WindowHandle() != host::NullHwnd;
    if (shown && !attached)
        menu->AttachTo(main.Handle());
    else if (!shown && attached)
        menu->AttachTo(host::NullHwnd);
}

void PlaceBand(TMainForm& main, TCommandBarBand& band, const TMainWindowBars& wanted)
{
    const uint8_t position = band.Floating()                     ? band.FloatingPosition()
                             : !band.AtSide()                    ? 0
                             : band.Align() == platform::alRight ? 2
                                                                 : 1;
    const uint8_t style = band.FilledStyle() == TToolbarStyle::Classic ? 1 : 0;
    if (position == wanted.BandPosition && style == wanted.BandStyle &&
        band.Floating() == wanted.BandFloating)
        return;
    // Each style brings back the user's own settings of that style.
    const TToolbarSettings& settings = GetToolbarManager().ActiveSettings(wanted.BandStyle);
    const uint32_t visible = BandVisibleMask(settings, 0);
    band.SetFloating(false, 0);
    if (wanted.BandPosition == 0) {
        band.SetAlign(platform::alTop);
        band.Fill(settings, visible, main.ClientWidth());
    } else {
        band.SetAlign(wanted.BandPosition == 1 ? platform::alLeft : platform::alRight);
        band.FillSide(settings, visible);
    }
}

} // namespace

bool FullScreenAllows(uint8_t element)
{
    return !GetCommandManager().IsFullScreen() || (platform::ViewOptions().FSGui & element) != 0;
}

TMainWindowBars WantedMainWindowBars()
{
    const platform::TViewOptions& view = platform::ViewOptions();
    const bool customizing = GetCommandManager().IsCustomizing();
    TMainWindowBars bars;
    bars.Menu = FullScreenAllows(FullScreenKeeps::Menu);
    bars.Band = customizing || (view.Toolbars[0] == 1 && FullScreenAllows(FullScreenKeeps::Toolbars));
    // Bars hidden automatically, and shown bars in a full screen that hides them, float and come when
    // the pointer reaches their edge, or through a command that needs them.
    bars.BandFloating =
        !customizing &&
        (view.Toolbars[0] == 2 || (view.Toolbars[0] == 1 && !FullScreenAllows(FullScreenKeeps::Toolbars)));
    bars.BandStyle = view.Toolbars[1] == 1 ? 1 : 0;
    bars.BandPosition = uint8_t(std::min(platform::GetToolbarPosition(view), 2));
    bars.StatusBar = !customizing && platform::GetOptionsHolder().LiveViewState().StatusBar != 0 &&
                     FullScreenAllows(FullScreenKeeps::StatusBar);
    return bars;
}

void ApplyMainWindowBars(TMainForm& main)
{
    const TMainWindowBars wanted = WantedMainWindowBars();
    ShowMenu(main, wanted.Menu);
    if (TCommandBarBand* band = main.Band()) {
        PlaceBand(main, *band, wanted);
        band->SetFloating(wanted.BandFloating, wanted.BandPosition);
        // A floating band shows and hides itself.
        if (!wanted.BandFloating && band->Visible() != wanted.Band)
            band->SetVisible(wanted.Band);
    }
    if (TStatusBar* status = main.StatusBar(); status && status->Visible() != wanted.StatusBar)
        status->SetVisible(wanted.StatusBar);
}

} // namespace shell
