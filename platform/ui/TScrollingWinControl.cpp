/*
 * Gives a window control a horizontal and a vertical scroll bar and keeps their ranges, positions
 * and the shifted contents in step. Changes of range or visibility lead to RefreshScrollBars,
 * which decides which bar is needed and has both write their figures to the window; changes of
 * position go through SetPosition, which limits the value and moves the contents. With auto-scroll
 * on, ranges are worked out from the child controls whenever these are aligned. Since showing a
 * bar changes the client area and so causes further size messages, a flag and a depth counter on
 * the control hold off nested work.
 */
#include "platform/ui/TScrollingWinControl.h"

#include "host/base/Numeric.h"
#include "host/gdi/SystemMetrics.h"
#include "host/window/Messages.h"
#include "host/window/Paint.h"
#include "host/window/Window.h"
#include "platform/ui/StoredLayout.h"

#include <algorithm>

namespace platform {
using namespace graphics;

using namespace host;

TControlScrollBar::TControlScrollBar(TScrollingWinControl& control, int32_t kind)
    : m_control(control), m_kind(uint8_t(kind))
{
}

// The range goes first because the position is limited by the maximum that the range refresh works
// out. SetRange also turns off auto-scroll in the receiving control.
void TControlScrollBar::Assign(const TControlScrollBar& source)
{
    m_visible = source.m_visible;
    SetRange(source.m_range);
    SetPosition(source.m_position);
    m_increment = source.m_increment;
}

void TControlScrollBar::SetPosition(int32_t value)
{
    // While a layout is being read the range may not be known yet, so the value is kept unchecked;
    // ApplyToWindow later sends it through the limit below.
    if (m_control.IsReading() || m_control.IsLoading()) {
        m_position = value;
        return;
    }
    value = std::clamp(value, 0, m_maxPosition);
    if (value != m_position) {
        // Contents move against the position: going from 10 to 30 shifts them by -20.
        const int32_t old = m_position;
        m_position = value;
        if (m_kind == SB_HORZ)
            m_control.ScrollContents(old - value, 0);
        else
            m_control.ScrollContents(0, old - value);
    }
    // Compared with the window's own value, so the thumb is corrected even when m_position did not
    // change.
    if (m_control.HasWindow() && GetScrollPos(m_control.Handle(), m_kind) != m_position)
        SetScrollPos(m_control.Handle(), m_kind, m_position, true);
}

void TControlScrollBar::SetRange(int32_t value)
{
    // The field is written directly because SetAutoScroll(false) would set both ranges to 0
    // through this very method.
    m_control.m_autoScroll = false;
    m_rangeAssigned = true;
    SetRangeInternally(value);
}

// Leaves auto-scroll and the assigned mark alone, which lets ComputeAutoRange use it. Negative
// ranges become 0.
void TControlScrollBar::SetRangeInternally(int32_t value)
{
    m_range = std::max(value, 0);
    m_control.RefreshScrollBars();
}

void TControlScrollBar::SetVisible(bool value)
{
    m_visible = value;
    m_control.RefreshScrollBars();
}

// The length of the view along this bar's axis. With `controlScrollBar` the client area is taken
// as it stands; otherwise it is corrected to what it would be with the other bar shown
// (`assumeScrollBar`) or hidden. For a borderless client 300 wide and a bar 17 thick, assuming a
// vertical bar that is not there gives 283, and ignoring one that is there gives 317.
int32_t TControlScrollBar::VisibleExtent(bool controlScrollBar, bool assumeScrollBar) const
{
    TRect client = m_control.GetClientRect();
    int32_t extent = m_kind == SB_HORZ ? client.Width() : client.Height();
    if (controlScrollBar || !m_control.HasWindow())
        return extent;
    const intptr_t style = GetWindowLongPtr(m_control.Handle(), GWL_STYLE);
    const int32_t borderAdjust = (style & (WS_BORDER | WS_THICKFRAME)) ? 1 : 0;
    // The other bar: the vertical one takes width, the horizontal one height.
    const bool otherShown = (style & (m_kind == SB_HORZ ? WS_VSCROLL : WS_HSCROLL)) != 0;
    const int32_t thickness =
        SystemMetrics().Metric(m_kind == SB_HORZ ? TSysMetric::VScrollWidth : TSysMetric::HScrollHeight) -
        borderAdjust;
    if (assumeScrollBar && !otherShown)
        return extent - thickness;
    if (!assumeScrollBar && otherShown)
        return extent + thickness;
    return extent;
}

// Measured as if the other bar were hidden, so the answer does not flip with that bar's current
// state.
bool TControlScrollBar::NeedsScrollBar() const
{
    return VisibleExtent(false, false) < m_range;
}

void TControlScrollBar::ApplyToWindow(bool controlScrollBar, bool assumeScrollBar)
{
    // A bar that is not visible keeps a maximum of 0, so the closing SetPosition brings its
    // contents back to the start.
    m_maxPosition = 0;
    const int32_t extent = VisibleExtent(controlScrollBar, assumeScrollBar);
    if (m_visible)
        m_maxPosition = std::max(m_range - extent, 0);
    if (m_control.HasWindow()) {
        TScrollInfo info;
        info.Mask = SIF_ALL;
        info.Min = 0;
        // A range of 0 to 0 makes the system hide the bar.
        info.Max = m_maxPosition > 0 ? m_range : 0;
        // The system's furthest position is Max - Page + 1. With a range of 500 and an extent of
        // 200, the page of 201 gives 300, the same as m_maxPosition.
        info.Page = uint32_t(std::max(extent + 1, 0));
        info.Pos = m_position;
        info.TrackPos = m_position;
        SetScrollInfo(m_control.Handle(), m_kind, info, true);
    }
    // Applies the new maximum to the old position: if the range shrank, the contents scroll back.
    SetPosition(m_position);
}

// Serves both bars, as the system's left and right codes have the same values as up and down.
// Steps past either end need no check here because SetPosition limits them.
void TControlScrollBar::HandleScrollMessage(const TMessage& message)
{
    switch (LowWordU(TLParam(message.WParam))) {
    case SB_LINEUP:
        SetPosition(m_position - m_increment);
        break;
    case SB_LINEDOWN:
        SetPosition(m_position + m_increment);
        break;
    case SB_PAGEUP:
        SetPosition(m_position - VisibleExtent(true, false));
        break;
    case SB_PAGEDOWN:
        SetPosition(m_position + VisibleExtent(true, false));
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        // The message carries 16 bits of the position; the window keeps all 32.
        TScrollInfo info;
        info.Mask = SIF_TRACKPOS;
        // The 16-bit value is the fallback for when the window gives no tracking position.
        int32_t position = int32_t(HighWordU(TLParam(message.WParam)));
        if (m_control.HasWindow() && GetScrollInfo(m_control.Handle(), m_kind, info))
            position = info.TrackPos;
        SetPosition(position);
        break;
    }
    case SB_TOP:
        SetPosition(0);
        break;
    case SB_BOTTOM:
        SetPosition(m_maxPosition);
        break;
    default:
        break;
    }
}

void TControlScrollBar::ComputeAutoRange()
{
    if (!m_control.AutoScroll())
        return;
    int32_t extent = 0, aligned = 0;
    for (size_t i = 0; i < m_control.ControlCount(); ++i) {
        TControl* child = m_control.Control(i);
        if (!child->Visible())
            continue;
        // A child's place is relative to the scrolled view, so the position is added back: at
        // position 100, a child at -20 with width 50 reaches 130, plus the margin.
        if (child->Align() == alNone && !(child->ControlState() & cstate::NotInScrollRange)) {
            int32_t reach =
                m_kind == SB_HORZ ? child->Left() + child->Width() : child->Top() + child->Height();
            extent = std::max(extent, m_position + reach + m_margin);
        } else if (m_kind == SB_HORZ && child->Align() == alRight) {
            // Children aligned to the far edge are placed by the range itself (see AlignControls),
            // so only their size counts; using their reach would feed the range back into itself.
            aligned += child->Width();
        } else if (m_kind == SB_VERT && child->Align() == alBottom) {
            aligned += child->Height();
        }
    }
    SetRangeInternally(extent + aligned);
}

// ---------------------------------------------------------------------------------------------

TScrollingWinControl::TScrollingWinControl(TComponent* owner)
    : TWinControl(owner), m_horz(*this, SB_HORZ), m_vert(*this, SB_VERT)
{
}

TScrollingWinControl::~TScrollingWinControl() = default;

const char* TScrollingWinControl::ClassName() const
{
    return "TScrollingWinControl";
}

void TScrollingWinControl::SetAutoScroll(bool value)
{
    if (value == m_autoScroll)
        return;
    // Set before the ranges are computed, since ComputeAutoRange returns at once while it is off.
    m_autoScroll = value;
    if (value) {
        ComputeAutoRanges();
    } else {
        // Turning auto-scroll off discards the computed ranges, so a fixed range has to be set
        // afterwards.
        m_horz.SetRange(0);
        m_vert.SetRange(0);
    }
}

void TScrollingWinControl::RefreshScrollBars()
{
    // Applying a bar can resize the client area and bring WM_SIZE back here, hence the flag.
    // Without a window there is nothing to update; CreateWnd calls again.
    if (m_updatingBars || !HasWindow())
        return;
    m_updatingBars = true;
    // The other bar is applied first, as if the needed one already took its room; the needed bar
    // then uses the client area as it has become. For a borderless 300 by 200 client and bars 17
    // thick, a vertical range of 400 needs a bar; a horizontal range of 290 would fit in 300 but
    // not in 283, so it gets a bar too, with a maximum of 7.
    if (m_vert.NeedsScrollBar()) {
        m_horz.ApplyToWindow(false, true);
        m_vert.ApplyToWindow(true, false);
    } else if (m_horz.NeedsScrollBar()) {
        m_vert.ApplyToWindow(false, true);
        m_horz.ApplyToWindow(true, false);
    } else {
        m_vert.ApplyToWindow(false, false);
        m_horz.ApplyToWindow(true, false);
    }
    m_updatingBars = false;
}

void TScrollingWinControl::ComputeAutoRanges()
{
    // Ranges stay as they are while the base class handles WM_SIZE; TScrollBox computes them once
    // that is over.
    if (m_resizeDepth > 0)
        return;
    m_horz.ComputeAutoRange();
    m_vert.ComputeAutoRange();
}

// Takes `rect` in content coordinates, counted from the unscrolled origin, not from the visible
// corner.
void TScrollingWinControl::BringRectIntoView(const TRect& rect)
{
    const int32_t barWidth = HasWindow() && (GetWindowLongPtr(Handle(), GWL_STYLE) & WS_VSCROLL)
                                 ? SystemMetrics().Metric(TSysMetric::VScrollWidth)
                                 : 0;
    const int32_t barHeight = HasWindow() && (GetWindowLongPtr(Handle(), GWL_STYLE) & WS_HSCROLL)
                                  ? SystemMetrics().Metric(TSysMetric::HScrollHeight)
                                  : 0;
    const TRect shown{m_horz.Position(), m_vert.Position(), m_horz.Position() + Width() - barWidth,
                      m_vert.Position() + Height() - barHeight};
    // The smaller step keeps the left edge in view when the rectangle is wider than the view. With
    // 0 to 200 shown, 150 to 260 scrolls by 60, but 50 to 300 scrolls by 50, not 100.
    if (rect.Left < shown.Left)
        m_horz.SetPosition(m_horz.Position() - (shown.Left - rect.Left));
    else if (rect.Right > shown.Right)
        m_horz.SetPosition(m_horz.Position() + std::min(rect.Right - shown.Right, rect.Left - shown.Left));
    if (rect.Top < shown.Top)
        m_vert.SetPosition(m_vert.Position() - (shown.Top - rect.Top));
    else if (rect.Bottom > shown.Bottom)
        m_vert.SetPosition(m_vert.Position() + std::min(rect.Bottom - shown.Bottom, rect.Top - shown.Top));
}

void TScrollingWinControl::AlignControls(TControl* changed, TRect& rect)
{
    // Must come first, because the rectangle below is built from the ranges.
    ComputeAutoRanges();
    TRect client = GetClientRect();
    // Replaces the caller's rectangle by the whole scrolled area, so aligned children span the
    // contents and not just the view. Position 100, range 500 and client width 300 give -100 to
    // 400.
    rect = {-m_horz.Position(), -m_vert.Position(),
            -m_horz.Position() + std::max(m_horz.Range(), client.Width()),
            -m_vert.Position() + std::max(m_vert.Range(), client.Height())};
    TWinControl::AlignControls(changed, rect);
}

void TScrollingWinControl::ScaleScrollRanges(int32_t multiplier, int32_t divisor)
{
    if (multiplier == divisor)
        return;
    // Outside loading both ranges are scaled; during loading, only one that SetRange has set.
    if (!IsLoading()) {
        m_horz.SetRangeAssigned(true);
        m_vert.SetRangeAssigned(true);
    }
    // Outside loading this moves the contents back to the origin, so that ScaleBounds passes
    // unscrolled children to the base class.
    m_horz.SetPosition(0);
    m_vert.SetPosition(0);
    // Computed ranges are not scaled, since they follow from the children. A fixed range of 400
    // scaled by 120/96 becomes 500.
    if (!m_autoScroll) {
        if (m_horz.RangeAssigned())
            m_horz.SetRange(MulDiv(m_horz.Range(), multiplier, divisor));
        if (m_vert.RangeAssigned())
            m_vert.SetRange(MulDiv(m_vert.Range(), multiplier, divisor));
    }
    // Cleared last because SetRange sets the marks again; left set, they would have the ranges
    // scaled again by a later call during loading.
    m_horz.SetRangeAssigned(false);
    m_vert.SetRangeAssigned(false);
}

void TScrollingWinControl::ScaleBounds(int32_t multiplier, int32_t divisor)
{
    ScaleScrollRanges(multiplier, divisor);
    TWinControl::ScaleBounds(multiplier, divisor);
}

void TScrollingWinControl::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    // Without these styles a resize does not repaint the whole client area; TScrollBox puts them
    // back.
    params.WindowClass.Style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TScrollingWinControl::CreateWnd()
{
    TWinControl::CreateWnd();
    // Ranges set before the window existed could not be applied until now.
    RefreshScrollBars();
}

void TScrollingWinControl::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case WM_SIZE:
        ++m_resizeDepth;
        TWinControl::Dispatch(message);
        --m_resizeDepth;
        if (m_horz.Visible() || m_vert.Visible())
            RefreshScrollBars();
        return;
    case WM_HSCROLL:
    case WM_VSCROLL: {
        TControlScrollBar& bar = message.Msg == WM_HSCROLL ? m_horz : m_vert;
        // LParam is 0 for the window's own bars; otherwise it names a separate scroll bar control,
        // whose message goes to the base class.
        if (message.LParam == 0 && bar.Visible())
            bar.HandleScrollMessage(message);
        else
            TWinControl::Dispatch(message);
        return;
    }
    default:
        TWinControl::Dispatch(message);
        return;
    }
}

/// The properties of a scroll bar, after "HorzScrollBar." or "VertScrollBar.".
static const TPublishedProperty<TControlScrollBar> ScrollBarProperties[] = {
    {"Range", SetIntProperty<TControlScrollBar, &TControlScrollBar::SetRange>},
    {"Increment", SetIntProperty<TControlScrollBar, &TControlScrollBar::SetIncrement>},
    {"Position", SetIntProperty<TControlScrollBar, &TControlScrollBar::SetPosition>},
    {"Margin", SetIntProperty<TControlScrollBar, &TControlScrollBar::SetMargin>},
    {"Visible", SetBoolProperty<TControlScrollBar, &TControlScrollBar::SetVisible>},
};

// A name missing from the table and a value that cannot be set both come back as false.
static bool SetScrollBarProperty(TControlScrollBar& bar, std::string_view name, const TLayoutValue& value)
{
    return SetPublishedProperty<TControlScrollBar>(ScrollBarProperties, bar, name, value).value_or(false);
}

static const TPublishedProperty<TScrollingWinControl> ScrollingProperties[] = {
    {"AutoScroll", SetBoolProperty<TScrollingWinControl, &TScrollingWinControl::SetAutoScroll>},
};

// Both prefixes are 14 characters long, so "HorzScrollBar.Range" reaches the bar as "Range".
// Setting a range this way also turns auto-scroll off.
bool TScrollingWinControl::SetProperty(std::string_view name, const TLayoutValue& value)
{
    if (std::optional<bool> done =
            SetPublishedProperty<TScrollingWinControl>(ScrollingProperties, *this, name, value))
        return *done;
    if (name.starts_with("HorzScrollBar."))
        return SetScrollBarProperty(m_horz, name.substr(14), value);
    if (name.starts_with("VertScrollBar."))
        return SetScrollBarProperty(m_vert, name.substr(14), value);
    return TWinControl::SetProperty(name, value);
}

// ---------------------------------------------------------------------------------------------

TScrollBox::TScrollBox(TComponent* owner) : TScrollingWinControl(owner)
{
    SetControlStyle(cstyle::Default);
    SetBounds(0, 0, 185, 41);
}

const char* TScrollBox::ClassName() const
{
    return "TScrollBox";
}

void TScrollBox::SetBorderStyle(uint8_t value)
{
    if (value == m_borderStyle)
        return;
    m_borderStyle = value;
    // The border is an extended style that CreateParams chooses, so the window is made anew.
    RecreateWindow();
}

void TScrollBox::CreateParams(TCreateParams& params)
{
    TScrollingWinControl::CreateParams(params);
    if (m_borderStyle == 1)
        params.ExStyle |= WS_EX_CLIENTEDGE;
    params.WindowClass.Style |= CS_HREDRAW | CS_VREDRAW;
}

void TScrollBox::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case WM_SIZE:
        TScrollingWinControl::Dispatch(message);
        // Follows the base call because ComputeAutoRanges does nothing until the resize depth is
        // back to 0.
        ComputeAutoRanges();
        return;
    case WM_NCHITTEST:
        // Goes straight to the default handler, past the Dispatch of the base classes.
        DefaultHandler(message);
        return;
    case WM_GETDLGCODE:
        message.Result = 1;
        return;
    default:
        TScrollingWinControl::Dispatch(message);
        return;
    }
}

bool TScrollBox::SetProperty(std::string_view name, const TLayoutValue& value)
{
    if (name == "BorderStyle") {
        // The order matters: the index becomes the stored style, and CreateParams tests for 1,
        // bsSingle.
        static constexpr std::string_view names[] = {"bsNone", "bsSingle"};
        size_t index = 0;
        if (!LayoutEnumIndex(value, names, index))
            return false;
        SetBorderStyle(uint8_t(index));
        return true;
    }
    return TScrollingWinControl::SetProperty(name, value);
}

// Moves the vertical bar only; a positive direction raises the position. A negative line count
// means a whole page, as does `page`. Direction 1 with 3 lines and an increment of 8 adds 24,
// within the limits SetPosition keeps.
void TScrollingWinControl::WheelNotch(int32_t direction, int32_t lines, bool page)
{
    TControlScrollBar& bar = m_vert;
    if (page || lines < 0)
        bar.SetPosition(bar.Position() + direction * bar.VisibleExtent(true, false));
    else
        bar.SetPosition(bar.Position() + direction * lines * bar.Increment());
}

} // namespace platform
