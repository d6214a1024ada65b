// The hint cycle of the application object: which control is under the mouse, when a hint shows and
// when it goes, all on one thread timer.

#include "platform/ui/TApp.h"

#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "host/window/MessageQueue.h"
#include "host/window/Window.h"
#include "graphics/Canvas.h"
#include "platform/ui/ControlHelpers.h"
#include "platform/ui/TForm.h"
#include "platform/ui/THintWindow.h"
#include "platform/ui/TWinControl.h"

namespace platform {
using namespace host;

// Mouse moves pick the hint control and arm the timer in Show mode; its expiry leads to
// ActivateHint, which lets the control adjust or refuse the hint, places the window and rearms the
// timer to hide it or to ask again. Hiding on time keeps m_hintControl set, so a mouse resting on
// the same control does not bring the hint back, while CancelHint forgets the control and ends the
// cycle. Exceptions are caught in the timer callback and reported there, so none unwinds into the
// system code that called it.
static void HintTimerEntry(void* object, THwnd, uintptr_t, uint32_t)
{
    auto* app = static_cast<TApp*>(object);
    try {
        app->HintTimerExpired();
    } catch (...) {
        app->HandleException(nullptr);
    }
}

void TApp::StartHintTimer(THintTimer mode, uint32_t ms)
{
    StopHintTimer();
    m_hintTimerMode = mode;
    m_hintTimerInterval = ms;
    m_hintTimer = SetTimer(NullHwnd, 0, ms, &HintTimerEntry, this);
}

void TApp::StopHintTimer()
{
    if (m_hintTimer != 0)
        KillTimer(NullHwnd, m_hintTimer);
    m_hintTimer = 0;
    m_hintTimerMode = THintTimer::Off;
    m_hintTimerInterval = 0;
}

void TApp::TrackHintMouse(TControl* control, const TMessage& message)
{
    if (!control)
        return;
    const TPoint screen = control->ClientToScreen(PointFromLParam(message.LParam));
    TControl* under = FindControlAtPoint(screen, true);
    // A control with an empty hint ends another control's hint, but with no hint control set it
    // still starts the cycle, since its XM_HINTSHOW handler may supply the text.
    if (!under || (under->Hint().empty() && m_hintControl && m_hintControl != under)) {
        CancelHint();
        return;
    }
    if (under == m_hintControl)
        return;
    // Straight from one hint to the next the pause is short.
    const bool shown = m_hintShown;
    const uint32_t pause = uint32_t(shown ? HintReshowDelay : HintShowDelay);
    CancelHint();
    // CancelHint has just cleared the flag. Putting it back keeps the 50 ms pause, instead of 500
    // ms, when the mouse crosses several controls before the next hint appears.
    m_hintShown = shown;
    m_hintControl = under;
    StartHintTimer(THintTimer::Show, pause);
}

void TApp::HintTimerExpired()
{
    const THintTimer mode = m_hintTimerMode;
    // A system timer repeats until killed, so stopping it here makes each start fire once.
    // Stopping also resets the mode, hence the copy taken first.
    StopHintTimer();
    if (mode == THintTimer::Hide) {
        HideHint();
        return;
    }
    if (mode != THintTimer::Show)
        return;
    TPoint cursor;
    GetCursorPos(cursor);
    // The main form shows its own hint only while the cursor is outside its client area.
    if (m_hintControl && m_hintControl == m_mainForm &&
        m_mainForm->GetClientRect().Contains(m_mainForm->ScreenToClient(cursor))) {
        CancelHint();
        return;
    }
    ActivateHint(cursor);
}

void TApp::ActivateHint(TPoint cursor)
{
    m_hintShown = false;
    THintInfo info;
    bool show = m_hintControl && GetActiveWindow() != NullHwnd && GetCapture() == NullHwnd &&
                (m_hintControl == m_mainForm || FindControlAtPoint(cursor, true) == m_hintControl);
    if (show) {
        TControl* control = m_hintControl;
        info.Control = control;
        // With 32 pixels at 96 DPI the hint starts 3 * 32 / 5 = 19 pixels below the cursor.
        info.Position = {cursor.X, cursor.Y + 3 * graphics::ScaleFrom96DPI(32) / 5};
        info.MaxWidth = 4 * ScreenArea().Width() / 10;
        info.CursorInControl = control->ScreenToClient(cursor);
        info.Text = control->Hint();
        info.HideAfter = m_hintHideDelay;
        // The handler may destroy the control or start another hint, so both are checked before
        // the control or the hint state is used again.
        TControlWatch watch(control);
        const TLResult refused = control->Perform(XM_HINTSHOW, 0, reinterpret_cast<TLParam>(&info));
        if (!watch.Alive() || m_hintControl != control)
            return;
        m_hintShown = refused == 0;
        show = m_hintShown && !info.Text.empty();
    }
    if (show) {
        std::string text = BindFrenchColons(info.Text);
        const THintWindowClass windowClass = info.WindowClass ? info.WindowClass : &THintWindow::Make;
        if (!m_hintWindow || m_hintWindowClass != windowClass) {
            m_hintWindow = windowClass(nullptr);
            m_hintWindowClass = windowClass;
        }
        TRect r = m_hintWindow->CalcHintRect(info.MaxWidth, text);
        if (!info.SelfPlaced) {
            const TPoint origin = info.Control->GetClientOrigin();
            TPoint place = info.Position;
            if (info.BesideControl) {
                // Goes left when the right side lacks room: origin 1800, width 60, hint width 200
                // and screen edge 1920 give 1865 + 200 > 1918, so X becomes 1595.
                place = {origin.X + info.Control->Width() + 5, info.BesideAtCursor ? cursor.Y : origin.Y};
                if (place.X + r.Width() > ScreenArea().Right - 2)
                    place.X = origin.X - 5 - r.Width();
            } else if (info.AboveControl) {
                place = {info.Position.X, origin.Y - r.Height() - 5};
            }
            r = {place.X, place.Y, place.X + r.Width(), place.Y + r.Height()};
        }
        // Tag holds the id of the hint on display. A repeated nonzero id leaves the window
        // untouched, while id 0 is activated each time.
        if (m_hintWindow->Tag == 0 || m_hintWindow->Tag != info.HintId) {
            m_hintWindow->SetColor(graphics::SystemColor(24));
            m_hintWindow->Tag = info.HintId;
            m_hintWindow->ActivateHint(r, text);
        }
        if (info.ReshowAfter > 0)
            StartHintTimer(THintTimer::Show, uint32_t(info.ReshowAfter));
        else
            StartHintTimer(THintTimer::Hide, uint32_t(std::max(0, info.HideAfter)));
        return;
    }
    if (info.ReshowAfter > 0)
        StartHintTimer(THintTimer::Show, uint32_t(info.ReshowAfter));
    else
        CancelHint();
}

void TApp::HideHint()
{
    if (m_hintWindow && m_hintWindow->IsShowing())
        SetWindowPos(m_hintWindow->Handle(), NullHwnd, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Clearing the id lets the same hint be activated again after it was hidden.
    if (m_hintWindow)
        m_hintWindow->Tag = 0;
}

void TApp::CancelHint()
{
    if (!m_hintControl)
        return;
    HideHint();
    m_hintControl = nullptr;
    m_hintShown = false;
    StopHintTimer();
}

void TApp::ReleaseHintWindow()
{
    if (m_hintWindow)
        m_hintWindow->ReleaseHandle();
}

} // namespace platform
