/*
 * Works out screen and client rectangles from plain numbers, without touching a window. The
 * placement of the band chooses the preferred side, and KeptOnScreen settles the horizontal place
 * of windows beside a bar, turning to the other side when the first lacks room. Vertical places
 * are limited by the screen's bottom first and its top last, so a window that is too high keeps
 * its top edge visible.
 */
#include "shell/bars/BarSidePlaces.h"

#include <algorithm>

namespace shell {

namespace {

/// The first of `wanted` and `other` at which [left, left + width) lies inside [low, high); else
/// `wanted` moved inside as far as it goes.
int32_t KeptOnScreen(int32_t wanted, int32_t other, int32_t width, int32_t low, int32_t high)
{
    // The right edge is exclusive, so a window that ends exactly at `high` still fits.
    const auto inside = [&](int32_t left) {
        return left >= low && left + width <= high;
    };
    if (inside(wanted))
        return wanted;
    if (inside(other))
        return other;
    // `low` wins when the width exceeds the screen: with 0 to 100, a width of 120 and 50 wanted,
    // the minimum is -20 and the result 0.
    return std::max(low, std::min(wanted, high - width));
}

} // namespace

host::TRect OverflowWindowRect(const TOverflowPlaceInput& in)
{
    // Joined to the bar as it stands: at the top nothing is moved to fit the screen.
    if (in.Placement == TBarPlacement::Top)
        return {in.Bar.Left, in.Bar.Bottom, in.Bar.Left + in.Width, in.Bar.Bottom + in.Height};
    // An empty window has no items to set its width, so the label does: 80 with the usual room of
    // 50 gives 130.
    const int32_t width = in.Empty && in.NamesShown ? in.LabelWidth + in.LabelRoom : in.Width;
    // Towards the documents: right of a left bar, left of a right bar.
    const int32_t right = in.Bar.Right, left = in.Bar.Left - width;
    const int32_t x = in.Placement == TBarPlacement::Left
                          ? KeptOnScreen(right, left, width, in.Screen.Left, in.Screen.Right)
                          : KeptOnScreen(left, right, width, in.Screen.Left, in.Screen.Right);
    // With names shown the room is doubled, from 30 to 60 by default, because the label is joined
    // below the window.
    const int32_t room = in.BottomRoom * (in.NamesShown ? 2 : 1);
    // On a screen ending at 1000, a height of 300 and a room of 60 allow a top of at most 640, so
    // a bar at 700 gets its window at 640.
    const int32_t y = std::max(in.Screen.Top, std::min(in.Bar.Top, in.Screen.Bottom - in.Height - room));
    return {x, y, x + width, y + in.Height};
}

host::TRect SideHintRect(const THintPlaceInput& in)
{
    const int32_t right = in.Bar.Right + in.Gap, left = in.Bar.Left - in.Gap - in.Width;
    const int32_t x = in.Placement == TBarPlacement::Right
                          ? KeptOnScreen(left, right, in.Width, in.Screen.Left, in.Screen.Right)
                          : KeptOnScreen(right, left, in.Width, in.Screen.Left, in.Screen.Right);
    const int32_t below = std::max(in.Overflow ? in.Overflow->Bottom : 0, in.Label ? in.Label->Bottom : 0);
    // The cursor's height counts only when neither window shows.
    const int32_t wanted = in.Overflow || in.Label ? below + in.Gap : in.Cursor.Y;
    const int32_t y = std::max(in.Screen.Top, std::min(wanted, in.Screen.Bottom - in.Height));
    return {x, y, x + in.Width, y + in.Height};
}

host::TRect TopHintRect(const THintPlaceInput& in)
{
    int32_t x = 0;
    if (in.Overflow) {
        // A label wider than the bar pushes the hint further right, so that it does not cover the
        // name.
        const int32_t right = std::max(in.Bar.Right, in.Label ? in.Label->Right : in.Bar.Right) + in.Gap;
        x = KeptOnScreen(right, in.Bar.Left - in.Gap - in.Width, in.Width, in.Screen.Left, in.Screen.Right);
    } else {
        x = std::max(in.Screen.Left, std::min(in.Cursor.X, in.Screen.Right - in.Width));
    }
    int32_t y = in.Bar.Bottom + in.Gap;
    // The hint goes above the bar rather than sliding up, which would cover the bar.
    if (y + in.Height > in.Screen.Bottom)
        y = std::max(in.Screen.Top, in.Bar.Top - in.Gap - in.Height);
    return {x, y, x + in.Width, y + in.Height};
}

host::TRect ContextualStripRect(const host::TRect& client, TBarPlacement placement, int32_t margin)
{
    switch (placement) {
    case TBarPlacement::Left:
        return {client.Left, client.Top, client.Left + margin, client.Bottom};
    case TBarPlacement::Right:
        return {client.Right - margin, client.Top, client.Right, client.Bottom};
    case TBarPlacement::Top:
        break;
    }
    // Top leaves the switch and ends here, so a strip is returned for any value of `placement`.
    return {client.Left, client.Top, client.Right, client.Top + margin};
}

host::TRect ResizableEdgeRect(const host::TRect& client, TBarPlacement placement, int32_t width)
{
    if (placement != TBarPlacement::Top)
        return {client.Left, client.Bottom - width, client.Right, client.Bottom};
    return {client.Right - width, client.Top, client.Right, client.Bottom};
}

} // namespace shell
