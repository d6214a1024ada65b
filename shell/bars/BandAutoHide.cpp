/*
 * Decides whether the floating band is wanted and steadies that answer over time.
 * ShouldHideFloatingBand weighs the facts in order of precedence and asks InBandTriggerZone about
 * the pointer. Its result goes into TBandAutoHide::Step, which keeps the state between checks and
 * delays the hiding.
 */
#include "shell/bars/BandAutoHide.h"

namespace shell {

namespace {

bool Within(int32_t value, int32_t from, int32_t to)
{
    return value >= from && value < to;
}

} // namespace

bool InBandTriggerZone(const TFloatingBandFacts& f)
{
    const int32_t m = f.Margin;
    switch (f.Position) {
    case platform::BandPosition::Left:
        return Within(f.Cursor.X, -f.Screen.Cx, f.FrameX + f.DragX) &&
               Within(f.Cursor.Y, -m, f.Client.Cy + m);
    case platform::BandPosition::Right:
        return Within(f.Cursor.X, f.Client.Cx - f.DragX - f.FrameX, f.Client.Cx + f.Screen.Cx) &&
               Within(f.Cursor.Y, -m, f.Client.Cy + m);
    default:
        return Within(f.Cursor.X, -m, f.Client.Cx + m) && Within(f.Cursor.Y, -f.Screen.Cy, f.DragY);
    }
}

bool ShouldHideFloatingBand(const TFloatingBandFacts& f)
{
    // Comes before the tests below, so customising keeps the band even in an inactive program.
    if (f.Customising)
        return false;
    if (!f.StartupFinished || !f.AppActive || !f.WindowEnabled || f.DocumentTracksMouse)
        return true;
    if (InBandTriggerZone(f))
        return false;
    // A hidden band is called by the trigger zone; the pointer over its former place does not
    // bring it back.
    if (!f.BandVisible)
        return true;
    const host::TRect around{f.Band.Left - f.Margin, f.Band.Top - f.Margin, f.Band.Right + f.Margin,
                             f.Band.Bottom + f.Margin};
    const bool over =
        Within(f.Cursor.X, around.Left, around.Right) && Within(f.Cursor.Y, around.Top, around.Bottom);
    return !(over || f.MenuOrComboActive || f.BarInUse);
}

bool TBandAutoHide::Step(bool wantHidden, int64_t now)
{
    if (!wantHidden) {
        m_unwantedSince = -1;
        m_shown = true;
        return m_shown;
    }
    if (!m_shown)
        return false;
    if (m_unwantedSince < 0)
        m_unwantedSince = now;
    // First unwanted at 1000, the band is still shown at 1399 and goes at 1400.
    if (now - m_unwantedSince >= HideDelayMs) {
        m_shown = false;
        m_unwantedSince = -1;
    }
    return m_shown;
}

void TBandAutoHide::Reset(bool shown)
{
    m_shown = shown;
    m_unwantedSince = -1;
}

} // namespace shell
