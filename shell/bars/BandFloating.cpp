// The band hidden automatically: floating over the documents, shown while the pointer is at its edge.

#include "shell/bars/TCommandBarBand.h"

#include "graphics/Canvas.h"
#include "host/base/TickClock.h"
#include "host/window/Input.h"
#include "host/window/Menu.h"
#include "host/window/MessageQueue.h"
#include "host/window/Window.h"
#include "platform/settings/ColorModes.h"
#include "platform/ui/ControlHelpers.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/bars/TCommandBar.h"
#include "shell/commands/TCommandManager.h"

namespace shell {

namespace {

/// How often the pointer is looked at.
constexpr uint32_t FloatCheckMs = 50;
/// The margin around the band and along the edge, at 96 dots per inch.
constexpr int32_t FloatMargin = 10;
/// The drag thresholds and the sizing frame.
constexpr int32_t DragThreshold = 4, FrameWidth = 4;

void FloatTick(void* object, host::THwnd, uintptr_t, uint32_t)
{
    auto& band = *static_cast<TCommandBarBand*>(object);
    band.CheckFloating(band.FloatingFacts(platform::GetCursorScreenPos()), int64_t(host::TickCount64()));
}

} // namespace

void TCommandBarBand::SetFloating(bool on, uint8_t position)
{
    if (on == m_floating && position == m_floatPosition)
        return;
    m_floating = on;
    m_floatPosition = position;
    if (m_floatTimer) {
        host::KillTimer(host::NullHwnd, m_floatTimer);
        m_floatTimer = 0;
    }
    // Over the documents: no room is taken from them, and the window does not scroll to it.
    const uint16_t outside = platform::cstate::NotInScrollRange;
    SetControlState(on ? uint16_t(ControlState() | outside) : uint16_t(ControlState() & ~outside));
    if (!on) {
        m_autoHide.Reset(true);
        return;
    }
    SetAlign(platform::alNone);
    m_autoHide.Reset(false);
    SetVisible(false);
    m_floatTimer = host::SetTimer(host::NullHwnd, 0, FloatCheckMs, &FloatTick, this);
}

TFloatingBandFacts TCommandBarBand::FloatingFacts(host::TPoint cursorScreen) const
{
    TFloatingBandFacts facts;
    facts.Position = m_floatPosition;
    facts.Margin = graphics::ScaleFrom96DPI(FloatMargin);
    facts.DragX = facts.DragY = DragThreshold;
    facts.FrameX = FrameWidth;
    const host::TRect screen = platform::ScreenArea();
    facts.Screen = {screen.Width(), screen.Height()};
    facts.Band = {Left(), Top(), Left() + Width(), Top() + Height()};
    facts.BandVisible = Visible();
    facts.Customising = GetCommandManager().IsCustomizing();
    facts.MenuOrComboActive = host::IsInMenuLoop() || TCommandBar::IsDropDownOpen();
    for (int32_t i = 0; i < BarCount; ++i)
        facts.BarInUse = facts.BarInUse || m_bars[size_t(i)]->IsOverflowShown();
    if (const platform::TControl* main = Parent()) {
        facts.Cursor = main->ScreenToClient(cursorScreen);
        facts.Client = {main->ClientWidth(), main->ClientHeight()};
        facts.WindowEnabled = main->Enabled();
    }
    if (const TMainForm* main = GetMainForm()) {
        facts.StartupFinished = main->StartupFinished();
        facts.AppActive = host::GetActiveWindow() != host::NullHwnd;
        // A document window holding the mouse (a selection being dragged) keeps the band away.
        const host::THwnd capture = host::GetCapture();
        facts.DocumentTracksMouse = capture != host::NullHwnd && !facts.BarInUse &&
                                    !facts.MenuOrComboActive && capture != Handle() &&
                                    !host::IsChild(Handle(), capture);
    }
    return facts;
}

void TCommandBarBand::CheckFloating(const TFloatingBandFacts& facts, int64_t now)
{
    if (!m_floating)
        return;
    const bool shown = m_autoHide.Step(ShouldHideFloatingBand(facts), now);
    if (shown == Visible())
        return;
    if (!shown) {
        HideAllOverflows();
        SetVisible(false);
        return;
    }
    // Along its edge of the window, above the documents.
    if (const platform::TControl* main = Parent()) {
        const int32_t width = m_side ? Width() : main->ClientWidth();
        const int32_t left =
            m_floatPosition == platform::BandPosition::Right ? main->ClientWidth() - width : 0;
        SetBounds(left, 0, width, m_side ? main->ClientHeight() : Height());
    }
    RefreshAllBars();
    SetVisible(true);
    BringToFront();
}

bool TCommandBarBand::RevealFloating()
{
    if (!m_floating)
        return false;
    if (!Visible()) {
        TFloatingBandFacts facts = FloatingFacts({});
        facts.Customising = true; // wanted now, whatever the pointer does
        CheckFloating(facts, int64_t(host::TickCount64()));
    }
    return true;
}

} // namespace shell
