/*
 * Wraps three system control classes: a slider, a progress bar and a pair of arrows. Values set
 * before a window exists are kept in fields, and CreateWnd sends them to each new window; later
 * setters also message the live window. User input returns as scroll notifications, which Dispatch
 * hands to the system control first and then turns into OnChange or ArrowClick.
 */
#include "platform/controls/TTrackBar.h"

#include "host/window/MessageQueue.h"
#include "host/window/Paint.h"
#include "host/window/StdControls.h"
#include "platform/controls/ControlsInternal.h"
#include "platform/ui/ControlHelpers.h"
#include "platform/ui/StoredLayout.h"

#include <algorithm>

namespace platform {
using namespace host;

// ---------------------------------------------------------------------------------------------
// TTrackBar

TTrackBar::TTrackBar(TComponent* owner) : TWinControl(owner)
{
    SetBounds(0, 0, 150, 45);
    SetTabStop(true);
    SetControlStyle(cstyle::CaptureMouse | cstyle::ClickEvents);
}

const char* TTrackBar::ClassName() const
{
    return "TTrackBar";
}

void TTrackBar::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    BaseOnSystemClass(params, TrackBarClass);
    params.Style |= TBS_AUTOTICKS | TBS_ENABLESELRANGE | (m_orientation == trVertical ? TBS_VERT : TBS_HORZ);
    // Without the two redraw bits a resize does not invalidate the whole window; CS_DBLCLKS lets
    // it receive double-click messages.
    params.WindowClass.Style = (params.WindowClass.Style & ~(CS_HREDRAW | CS_VREDRAW)) | CS_DBLCLKS;
}

void TTrackBar::CreateWnd()
{
    TWinControl::CreateWnd();
    if (!HasWindow())
        return;
    // LineSize is a plain field read only here, so a new value reaches the control when its window
    // is next created.
    SendMessage(Handle(), TBM_SETLINESIZE, 0, LineSize);
    SendMessage(Handle(), TBM_SETPAGESIZE, 0, m_pageSize);
    SendMessage(Handle(), TBM_SETRANGEMIN, 0, m_min);
    SendMessage(Handle(), TBM_SETRANGEMAX, 0, m_max);
    // Sent after the range, because the control limits the position to the range it has: 150 sent
    // while the default 0 to 100 still held would become 100.
    SendMessage(Handle(), TBM_SETPOS, 1, m_position);
    SendMessage(Handle(), TBM_SETTICFREQ, TWParam(m_frequency), 1);
}

void TTrackBar::SetOrientation(TTrackBarOrientation value)
{
    if (value == m_orientation)
        return;
    m_orientation = value;
    // Turning swaps the sides, so 150 × 45 becomes 45 × 150. While the form is loading the bounds
    // stay as they are.
    if (!FormIsLoading(this))
        SetBounds(Left(), Top(), Height(), Width());
    // The direction is a window style chosen in CreateParams, so a new window is needed.
    RecreateWindow();
}

void TTrackBar::SetParams(int32_t position, int32_t min, int32_t max)
{
    // The minimum wins over the maximum, and std::clamp needs ordered bounds. SetMin(20) on the
    // range 0 to 10 gives 20 to 20 and position 20. OnChange is not called from here; it reports
    // scroll notifications only.
    if (max < min)
        max = min;
    position = std::clamp(position, min, max);
    if (min != m_min) {
        m_min = min;
        if (HasWindow())
            SendMessage(Handle(), TBM_SETRANGEMIN, 1, min);
    }
    if (max != m_max) {
        m_max = max;
        if (HasWindow())
            SendMessage(Handle(), TBM_SETRANGEMAX, 1, max);
    }
    if (position != m_position) {
        m_position = position;
        if (HasWindow())
            SendMessage(Handle(), TBM_SETPOS, 1, position);
    }
}

void TTrackBar::SetPageSize(int32_t value)
{
    m_pageSize = value;
    if (HasWindow())
        SendMessage(Handle(), TBM_SETPAGESIZE, 0, value);
}

void TTrackBar::SetFrequency(int32_t value)
{
    m_frequency = value;
    if (HasWindow())
        SendMessage(Handle(), TBM_SETTICFREQ, TWParam(value), 1);
}

void TTrackBar::Dispatch(TMessage& message)
{
    if (message.Msg == XN_HSCROLL || message.Msg == XN_VSCROLL) {
        // The control handles the notification first, then is asked for its position, since only
        // the thumb codes carry one in the message. OnChange fires for each notification, even if
        // the position stayed the same.
        DefaultHandler(message);
        m_position = int32_t(SendMessage(Handle(), TBM_GETPOS, 0, 0));
        if (OnChange)
            OnChange(this);
        message.Result = 0;
        return;
    }
    TWinControl::Dispatch(message);
}

bool TTrackBar::SetProperty(std::string_view name, const TLayoutValue& value)
{
    int32_t number = 0;
    if (name == "Orientation") {
        if (value.IsIdentifier("trHorizontal") || value.IsIdentifier("trVertical")) {
            SetOrientation(value.IsIdentifier("trVertical") ? trVertical : trHorizontal);
            return true;
        }
        // An unknown identifier is refused here and not offered to the inherited class.
        return false;
    }
    if (name == "Min" && value.AsInt32(number)) {
        SetMin(number);
        return true;
    }
    if (name == "Max" && value.AsInt32(number)) {
        SetMax(number);
        return true;
    }
    // Clamped to the range set so far: Position 50 applied while Max is still 10 becomes 10, so
    // the range has to come first.
    if (name == "Position" && value.AsInt32(number)) {
        SetPosition(number);
        return true;
    }
    if (name == "PageSize" && value.AsInt32(number)) {
        SetPageSize(number);
        return true;
    }
    if (name == "Frequency" && value.AsInt32(number)) {
        SetFrequency(number);
        return true;
    }
    if (name == "OnChange")
        return BindLayoutEvent(this, name, value);
    return TWinControl::SetProperty(name, value);
}

// ---------------------------------------------------------------------------------------------
// TProgressBar

TProgressBar::TProgressBar(TComponent* owner) : TWinControl(owner)
{
    SetBounds(0, 0, 150, HScrollHeight());
    SetNoEraseBackground(true);
}

const char* TProgressBar::ClassName() const
{
    return "TProgressBar";
}

void TProgressBar::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    BaseOnSystemClass(params, ProgressClass);
}

void TProgressBar::CreateWnd()
{
    TWinControl::CreateWnd();
    if (!HasWindow())
        return;
    // The range goes first, because the control limits the position to it.
    SendMessage(Handle(), PBM_SETRANGE32, TWParam(m_min), m_max);
    SendMessage(Handle(), PBM_SETPOS, TWParam(m_position), 0);
}

void TProgressBar::SetRange(int32_t min, int32_t max)
{
    if (min == m_min && max == m_max)
        return;
    if (HasWindow()) {
        SendMessage(Handle(), PBM_SETRANGE32, TWParam(min), max);
        // Compares with the old minimum, so the fields are updated only afterwards. Going from 10
        // to 100 to 0 to 100 puts the bar at 0.
        if (min < m_min)
            SendMessage(Handle(), PBM_SETPOS, TWParam(min), 0);
    }
    m_min = min;
    m_max = max;
}

int32_t TProgressBar::Position()
{
    // With a window the answer is the control's own value, already limited to its range;
    // m_position serves only while there is none.
    return HasWindow() ? int32_t(SendMessage(Handle(), PBM_GETPOS, 0, 0)) : m_position;
}

void TProgressBar::SetPosition(int32_t value)
{
    if (HasWindow())
        SendMessage(Handle(), PBM_SETPOS, TWParam(value), 0);
    else
        m_position = value;
}

bool TProgressBar::SetProperty(std::string_view name, const TLayoutValue& value)
{
    int32_t number = 0;
    if (name == "Min" && value.AsInt32(number)) {
        // Each bound is applied alone, with the other kept as it stands.
        SetRange(number, m_max);
        return true;
    }
    if (name == "Max" && value.AsInt32(number)) {
        SetRange(m_min, number);
        return true;
    }
    if (name == "Position" && value.AsInt32(number)) {
        SetPosition(number);
        return true;
    }
    return TWinControl::SetProperty(name, value);
}

// ---------------------------------------------------------------------------------------------
// TUpDown

TUpDown::TUpDown(TComponent* owner) : TWinControl(owner)
{
    // One and a half times the scroll-bar height, rounded down: 17 gives 25.
    SetBounds(0, 0, VScrollWidth(), HScrollHeight() * 3 / 2);
    SetControlStyle(cstyle::CaptureMouse | cstyle::ClickEvents);
}

const char* TUpDown::ClassName() const
{
    return "TUpDown";
}

void TUpDown::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    BaseOnSystemClass(params, UpDownClass);
    params.WindowClass.Style = (params.WindowClass.Style & ~(CS_HREDRAW | CS_VREDRAW)) | CS_DBLCLKS;
}

void TUpDown::CreateWnd()
{
    TWinControl::CreateWnd();
    // The low word is the upper end and the high word the lower. With the upper end the larger,
    // the up arrow raises the position, which Dispatch relies on to tell the direction.
    if (HasWindow())
        SendMessage(Handle(), UDM_SETRANGE, 0, MakeLParam(32767, -32768));
}

void TUpDown::ArrowClick(TUpDownArrow button)
{
    if (OnArrowClick)
        OnArrowClick(this, button);
}

void TUpDown::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case XN_VSCROLL: {
        DefaultHandler(message);
        // Only this code carries a position in the high word; other scroll codes report no press.
        if (LowWordU(TLParam(message.WParam)) != SB_THUMBPOSITION)
            return;
        const int16_t position = HighWord(TLParam(message.WParam));
        const int16_t last = LastPos;
        // Stored before the call, so a handler already sees the new position. From 0, a position
        // of 1 reports Up, and a return to 0 reports Down; an equal one reports nothing.
        LastPos = position;
        if (position > last)
            ArrowClick(TUpDownArrow::Up);
        else if (position < last)
            ArrowClick(TUpDownArrow::Down);
        return;
    }
    case WM_SIZE:
        TWinControl::Dispatch(message);
        // CreateParams removed the redraw-on-resize bits, so the arrows have to be invalidated
        // here to be drawn at the new size.
        if (HasWindow())
            InvalidateRect(Handle(), nullptr, false);
        return;
    default:
        TWinControl::Dispatch(message);
        return;
    }
}

} // namespace platform
