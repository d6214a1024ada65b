/*
 * Answers the controls' questions about the pointer and the screen: positions, hit tests, the drag
 * distance, scaled metrics, the screen rectangle and the status font. Metrics, screen size and
 * font come first from the graphics environment and, where that has no usable value, from the
 * desktop. Nothing is cached here, so results follow the environment from call to call.
 */
#include "platform/ui/ControlHelpers.h"

#include "host/gdi/SystemMetrics.h"
#include "host/window/Input.h"
#include "host/window/Window.h"
#include "graphics/Environment.h"
#include "platform/ui/TControl.h"

#include <cstdlib>

namespace platform {
using namespace host;

TPoint GetCursorScreenPos()
{
    TPoint point;
    GetCursorPos(point);
    return point;
}

TPoint GetCursorClientPos(const TControl* control)
{
    const TPoint screen = GetCursorScreenPos();
    return control ? control->ScreenToClient(screen) : screen;
}

bool MouseOverControl(const TControl* control)
{
    if (!control)
        return false;
    const TPoint origin = control->GetClientOrigin();
    const TRect rect{origin.X, origin.Y, origin.X + control->Width(), origin.Y + control->Height()};
    return rect.Contains(GetCursorScreenPos());
}

bool DragThresholdExceeded(TPoint a, TPoint b)
{
    // The axes are tested separately: with a drag size of 4 by 4, moving 4 sideways is enough,
    // while moving 3 on both axes is not.
    return std::abs(a.X - b.X) >= DragWidth() || std::abs(a.Y - b.Y) >= DragHeight();
}

/// A scaled metric of the environment, or the desktop's own while the environment has not started.
static int32_t EnvironmentMetric(int index, TSysMetric metric)
{
    const int32_t value = graphics::SystemMetricValues()[index];
    return value > 0 ? value : SystemMetrics().Metric(metric);
}

int32_t VScrollWidth()
{
    return EnvironmentMetric(0, TSysMetric::VScrollWidth);
}
int32_t HScrollHeight()
{
    return EnvironmentMetric(1, TSysMetric::HScrollHeight);
}
int32_t MenuCheckWidth()
{
    return EnvironmentMetric(2, TSysMetric::MenuCheckWidth);
}
int32_t MenuCheckHeight()
{
    return EnvironmentMetric(3, TSysMetric::MenuCheckHeight);
}
int32_t DragWidth()
{
    return EnvironmentMetric(4, TSysMetric::DragWidth);
}
int32_t DragHeight()
{
    return EnvironmentMetric(5, TSysMetric::DragHeight);
}

TRect ScreenArea()
{
    const int32_t width = graphics::ScreenWidth(), height = graphics::ScreenHeight();
    // Both sides must be known; a single positive one still falls back to the desktop's rectangle.
    if (width > 0 && height > 0)
        return {0, 0, width, height};
    return GetScreenRect();
}

TLogFont StatusFont()
{
    TSystemFont font = graphics::NonClientMetrics().StatusFont;
    // An empty face name marks an unfilled font. The whole font is then replaced, so height,
    // weight and face come from one source.
    if (font.Face.empty())
        font = SystemMetrics().NonClient().StatusFont;
    TLogFont log;
    log.Height = font.Height;
    log.Weight = font.Weight;
    log.Italic = font.Italic;
    log.FaceName = font.Face;
    return log;
}

} // namespace platform
