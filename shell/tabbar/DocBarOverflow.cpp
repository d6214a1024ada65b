// The drop-down window of the document tab bar inside the command bars.

#include "shell/tabbar/DocBarOverflow.h"

#include "host/base/TickClock.h"
#include "host/window/Input.h"
#include "host/window/MessageQueue.h"
#include "host/window/Messages.h"
#include "host/window/Window.h"
#include "host/window/WindowTypes.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TControlCanvas.h"
#include "shell/tabbar/TDocBar.h"
#include "shell/bars/PopUpWindow.h"
#include "shell/bars/TCommandBar.h"

namespace shell {

namespace {
constexpr uintptr_t DropDownTimerId = 1;
constexpr uint32_t DropDownTimerMs = 100;
constexpr host::TColorRef DropDownFrame = 0x00B0B0B0;
/// The overflow bar stands this far inside the window (twice the bars' border).
constexpr int32_t DropDownInset = 2;
} // namespace

// The overflow bar starts with no size; Open later fits the window around whatever size it has by
// then.
TDocBarDropDown::TDocBarDropDown(TDocBar& bar)
    : platform::TCustomControl(&bar), m_bar(bar), m_overflow(new TDocBar(this, bar))
{
    m_overflow->SetParent(this);
    m_overflow->SetBounds(DropDownInset, DropDownInset, 0, 0);
}

TDocBarDropDown::~TDocBarDropDown()
{
    if (HasWindow())
        host::KillTimer(Handle(), DropDownTimerId);
}

const char* TDocBarDropDown::ClassName() const
{
    return "TDocBarDropDown";
}

void TDocBarDropDown::CreateParams(platform::TCreateParams& params)
{
    platform::TCustomControl::CreateParams(params);
    SetPopUpParams(params);
}

// The timer belongs to the window handle, so each newly created window needs its own. It also runs
// while the window is hidden, because its ticks are what open the drop-down.
void TDocBarDropDown::CreateWnd()
{
    platform::TCustomControl::CreateWnd();
    if (HasWindow())
        host::SetTimer(Handle(), DropDownTimerId, DropDownTimerMs);
}

void TDocBarDropDown::Dispatch(platform::TMessage& message)
{
    if (RefusePopUpActivation(message))
        return;
    if (message.Msg == host::WM_TIMER && message.WParam == DropDownTimerId) {
        // A tick whose cursor position cannot be read is skipped, leaving the tracker as it was.
        if (host::TPoint cursor; host::GetCursorPos(cursor))
            Track(int64_t(host::TickCount64()), cursor);
        return;
    }
    platform::TCustomControl::Dispatch(message);
}

void TDocBarDropDown::Paint()
{
    // Fills the whole client area; the overflow bar covers all but the inset, and what stays
    // visible is the frame.
    Canvas().FillRectColor(DropDownFrame, GetClientRect());
}

void TDocBarDropDown::Open()
{
    // Comes before the checks, so the window and its timer can exist even when nothing is shown.
    HandleNeeded();
    const platform::TWinControl* place = m_bar.Parent();
    if (!HasWindow() || !place || !place->HasWindow() || !m_bar.Visible() || m_overflow->Documents().empty())
        return;
    host::TRect below;
    // Measured from the bar's parent rather than the bar, so the drop-down hangs from the parent's
    // lower left corner.
    host::GetWindowRect(place->Handle(), below);
    // The inset counts on both sides: an overflow bar of 240 by 78 gives a window of 244 by 82.
    const int32_t width = m_overflow->Width() + 2 * DropDownInset,
                  height = m_overflow->Height() + 2 * DropDownInset;
    m_overflow->HandleNeeded();
    if (m_overflow->HasWindow() && !host::IsWindowVisible(m_overflow->Handle()))
        host::ShowWindow(m_overflow->Handle(), host::SW_SHOWNA);
    // Shown without activation, so the keyboard focus stays where it was.
    host::SetWindowPos(Handle(), host::HWND_TOPMOST, below.Left, below.Bottom, width, height,
                       host::SWP_SHOWWINDOW | host::SWP_NOACTIVATE);
    // The window was moved directly through the host, so the control has to read its new bounds
    // back.
    ReadBoundsFromWindow();
    m_tracker.SetOpened();
    Invalidate();
}

void TDocBarDropDown::Close()
{
    m_tracker.SetClosed();
    if (HasWindow())
        host::ShowWindow(Handle(), host::SW_HIDE);
}

bool TDocBarDropDown::IsOpen() const
{
    return HasWindow() && host::IsWindowVisible(Handle());
}

void TDocBarDropDown::Track(int64_t nowMs, host::TPoint cursor)
{
    // With no tabs left over or the bar hidden, it closes at once instead of waiting for the
    // tracker's delay.
    if (m_overflow->Documents().empty() || !m_bar.HasWindow() || !host::IsWindowVisible(m_bar.Handle())) {
        if (IsOpen())
            Close();
        return;
    }
    auto inside = [&cursor](host::THwnd window) {
        host::TRect r;
        host::GetWindowRect(window, r);
        // Right and bottom edges are excluded, so adjoining windows never both contain the cursor.
        return cursor.X >= r.Left && cursor.X < r.Right && cursor.Y >= r.Top && cursor.Y < r.Bottom;
    };
    TOverflowTracker::TTick tick;
    tick.MouseOverBar = inside(m_bar.Handle());
    // A hidden window still has a rectangle, so without the IsOpen test the pointer could count as
    // over a closed drop-down.
    tick.MouseOverOverflow = IsOpen() && inside(Handle());
    tick.BarMenuOpen = TCommandBar::IsDropDownOpen();
    tick.OwnerInactive = PopUpOwnerInactive(m_bar.Handle(), HasWindow() ? Handle() : host::NullHwnd);
    // The tracker decides from this tick and the time, then calls back into Open or Close, which
    // record the new state in it.
    StepPopUpTracker(
        m_tracker, tick, nowMs, [this] { Open(); }, [this] { Close(); });
}

} // namespace shell
