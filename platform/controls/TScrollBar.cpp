/*
 * Wraps the system scroll bar, keeping position and range in fields and copying them to the window
 * whenever there is one. Changes to these go through SetParams, which corrects the values, updates
 * the window and calls Change last. A scroll notification passes from Dispatch to ScrollTarget,
 * then to OnScroll, which may alter the target, and on to SetPosition. TScrollBar95 adds a page
 * size and hands its notifications straight to SetParams.
 */
#include "platform/controls/TScrollBar.h"

#include "host/window/MessageQueue.h"
#include "host/window/Paint.h"
#include "host/window/StdControls.h"
#include "host/window/Window.h"
#include "platform/controls/ControlsInternal.h"
#include "platform/ui/StoredLayout.h"

#include <algorithm>

namespace platform {
using namespace host;

TScrollBar::TScrollBar(TComponent* owner) : TWinControl(owner)
{
    SetBounds(0, 0, 121, 16);
    SetControlStyle(cstyle::DoubleClicks);
}

const char* TScrollBar::ClassName() const
{
    return "TScrollBar";
}

void TScrollBar::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    BaseOnSystemClass(params, ScrollBarClass);
    params.Style |= m_kind == sbVertical ? SBS_VERT : SBS_HORZ;
}

void TScrollBar::CreateWnd()
{
    TWinControl::CreateWnd();
    if (!HasWindow())
        return;
    // A new scroll bar control has an empty range, and the system limits the position to the
    // range, so the range goes in first.
    SendMessage(Handle(), SBM_SETRANGE, TWParam(m_min), m_max);
    SetScrollPos(Handle(), SB_CTL, m_position, true);
}

void TScrollBar::SetKind(TScrollBarKind value)
{
    if (value == m_kind)
        return;
    // Stored before RecreateWindow because CreateParams picks the style from it. Outside form
    // loading the sides swap, so 121 by 16 becomes 16 by 121.
    m_kind = value;
    if (!FormIsLoading(this))
        SetBounds(Left(), Top(), Height(), Width());
    RecreateWindow();
}

void TScrollBar::SetParams(int32_t position, int32_t min, int32_t max)
{
    // A reversed range collapses onto its minimum: SetParams(5, 10, 3) ends with maximum and
    // position both 10.
    if (max < min)
        max = min;
    position = std::clamp(position, min, max);
    if (min != m_min || max != m_max) {
        m_min = min;
        m_max = max;
        // If the position moves too, SetScrollPos below redraws the bar, so the range is set
        // without a redraw of its own.
        if (HasWindow())
            SendMessage(Handle(), position == m_position ? SBM_SETRANGEREDRAW : SBM_SETRANGE, TWParam(min),
                        max);
    }
    if (position != m_position) {
        m_position = position;
        if (HasWindow())
            SetScrollPos(Handle(), SB_CTL, position, true);
        // Runs last, when fields and window agree. A handler may destroy the control, so nothing
        // here touches it afterwards.
        Change();
    }
}

void TScrollBar::Change()
{
    TControlWatch watch(this);
    Changed();
    if (watch.Alive() && OnChange)
        OnChange(this);
}

void TScrollBar::Scroll(uint32_t code, int32_t& position)
{
    if (OnScroll)
        OnScroll(this, code, position);
}

int32_t TScrollBar::ScrollTarget(uint32_t code)
{
    // At position 2147483640 a page of 100 would overflow 32 bits; in 64 bits the sum reaches the
    // clamp at the end intact.
    int64_t position = m_position;
    switch (code) {
    case SB_LINEUP:
        position -= SmallChange;
        break;
    case SB_LINEDOWN:
        position += SmallChange;
        break;
    case SB_PAGEUP:
        position -= LargeChange;
        break;
    case SB_PAGEDOWN:
        position += LargeChange;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        // A scroll message carries only 16 bits of thumb position, so the full value is asked from
        // the window. If that fails, the position stays where it is.
        TScrollInfo info;
        info.Mask = SIF_ALL;
        if (HasWindow() && GetScrollInfo(Handle(), SB_CTL, info))
            position = info.TrackPos;
        break;
    }
    case SB_TOP:
        position = m_min;
        break;
    case SB_BOTTOM:
        position = m_max;
        break;
    default:
        break;
    }
    return int32_t(std::clamp<int64_t>(position, m_min, m_max));
}

void TScrollBar::WheelNotch(int32_t direction, int32_t lines, bool page)
{
    // Steps that would cover a page or more are replaced by one page: with SmallChange 1,
    // LargeChange 2 and 3 lines the notch moves 2.
    if (page || lines < 0 || int32_t(SmallChange) * lines >= LargeChange) {
        SetPosition(m_position + direction * LargeChange);
        return;
    }
    SetPosition(m_position + direction * lines * SmallChange);
}

void TScrollBar::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case XN_HSCROLL:
    case XN_VSCROLL: {
        const uint32_t code = LowWordU(TLParam(message.WParam));
        int32_t position = ScrollTarget(code);
        TControlWatch watch(this);
        // The handler gets the target by reference and may change it; SetPosition limits the
        // result to the range again. The system control does not move its thumb by itself, so
        // SetPosition is what makes the scroll visible.
        Scroll(code, position);
        if (watch.Alive())
            SetPosition(position);
        return;
    }
    case XN_CTLCOLORSCROLLBAR:
        message.Result =
            CallWindowProc(ClassWindowProc(), Handle(), message.Msg, message.WParam, message.LParam);
        return;
    default:
        TWinControl::Dispatch(message);
        return;
    }
}

bool TScrollBar::SetProperty(std::string_view name, const TLayoutValue& value)
{
    int32_t number = 0;
    if (name == "Kind") {
        if (value.IsIdentifier("sbHorizontal") || value.IsIdentifier("sbVertical")) {
            SetKind(value.IsIdentifier("sbVertical") ? sbVertical : sbHorizontal);
            return true;
        }
        return false;
    }
    if (name == "Min" && value.AsInt32(number)) {
        // Minimum, maximum and position are checked against the values set so far, so their order
        // matters: a position of 150 read while the maximum is still 100 becomes 100.
        SetMin(number);
        return true;
    }
    if (name == "Max" && value.AsInt32(number)) {
        SetMax(number);
        return true;
    }
    if (name == "Position" && value.AsInt32(number)) {
        SetPosition(number);
        return true;
    }
    if (name == "SmallChange" && value.AsInt32(number)) {
        SmallChange = uint16_t(number);
        return true;
    }
    if (name == "LargeChange" && value.AsInt32(number)) {
        LargeChange = uint16_t(number);
        return true;
    }
    if (name == "OnChange")
        return BindLayoutEvent(this, name, value);
    return TWinControl::SetProperty(name, value);
}

const char* TScrollBar95::ClassName() const
{
    return "TScrollBar95";
}

void TScrollBar95::CreateWnd()
{
    TScrollBar::CreateWnd();
    // Hands the new window a page size that was set before it existed or that an earlier window
    // had.
    SetPageSize(m_pageSize);
}

void TScrollBar95::SetPageSize(int32_t value)
{
    m_pageSize = value;
    if (!HasWindow())
        return;
    TScrollInfo info;
    // Only the page is sent, so range and position stay untouched. A negative size goes out as 0,
    // though the field keeps it.
    info.Mask = SIF_PAGE;
    info.Page = uint32_t(std::max(0, value));
    SetScrollInfo(Handle(), SB_CTL, info, true);
}

void TScrollBar95::Dispatch(TMessage& message)
{
    if (message.Msg == XN_HSCROLL || message.Msg == XN_VSCROLL) {
        // Passing the current range leaves only the position to change. OnScroll is bypassed, but
        // Change still runs if the position moved.
        SetParams(ScrollTarget(LowWordU(TLParam(message.WParam))), Min(), Max());
        return;
    }
    TScrollBar::Dispatch(message);
}

} // namespace platform
