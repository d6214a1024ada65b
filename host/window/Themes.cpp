#include "host/window/Themes.h"

#include "host/gdi/TDeviceContext.h"
#include "host/window/Messages.h"
#include "host/window/MessageQueue.h"
#include "host/window/Window.h"

namespace host {

bool& VisualStylesFlag()
{
    static bool enabled = true;
    return enabled;
}

void SetVisualStylesEnabled(bool enabled)
{
    if (VisualStylesFlag() == enabled)
        return;
    VisualStylesFlag() = enabled;
    for (THwnd top : GetTopLevelWindows())
        if (IsWindow(top))
            SendMessage(top, WM_THEMECHANGED, 0, 0);
}

/// The parent draws its background (erase, then its client painting) under the child, into the child's
/// device context moved to the parent's coordinates.
int32_t DrawParentBackground(THwnd window, TDeviceContext* dc, const TRect* rect)
{
    THwnd parent = GetParent(window);
    if (!dc || parent == NullHwnd || !(GetWindowLongPtr(window, GWL_STYLE) & WS_CHILD))
        return 0;
    TPoint offset{0, 0};
    MapWindowPoints(window, parent, &offset, 1);
    const int32_t saved = dc->SaveState();
    if (rect)
        dc->IntersectClipRect(*rect);
    TPoint origin = dc->ViewportOrigin();
    dc->SetViewportOrigin({origin.X - offset.X, origin.Y - offset.Y});
    SendMessage(parent, WM_ERASEBKGND, reinterpret_cast<TWParam>(dc), 0);
    SendMessage(parent, WM_PRINTCLIENT, reinterpret_cast<TWParam>(dc), 4);
    dc->RestoreState(saved);
    return 0;
}

} // namespace host
