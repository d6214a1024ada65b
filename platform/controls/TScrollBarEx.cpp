/*
 * Draws and operates a scroll bar without the system control, as up to eight numbered parts: end
 * buttons 0 and 3, track 1, thumb 2, extra buttons 4 to 6 and a filler 7. CalcLayout turns range,
 * page, position and the Buttons bits into VisibleParts and PartRects, and both painting and hit
 * testing rely on that result, so it must run after any of these inputs change. Presses, repeats,
 * drags and the wheel all end in SetPosition, which lays out again, invalidates and calls
 * OnChange. Handlers may destroy the control, hence the TControlWatch checks wherever work follows
 * one.
 */
#include "platform/controls/TScrollBarEx.h"

#include "host/base/Numeric.h"
#include "host/gdi/DrawText.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDeviceContext.h"
#include "host/window/Input.h"
#include "host/window/MessageQueue.h"
#include "host/window/Messages.h"
#include "host/window/Window.h"
#include "graphics/Glyphs.h"
#include "platform/ui/ControlHelpers.h"
#include "platform/ui/InterfaceLook.h"

#include <algorithm>

namespace platform {
using namespace host;

namespace {
constexpr uintptr_t RepeatTimer = 1;
}

TScrollBarEx::TScrollBarEx(TComponent* owner) : TCustomControl(owner)
{
    SetControlStyle(0);
    SetNoEraseBackground(true);
    SetBounds(0, 0, 121, 16);
}

TScrollBarEx::~TScrollBarEx()
{
    StopRepeat();
}

const char* TScrollBarEx::ClassName() const
{
    return "TScrollBarEx";
}

// Also the length of each button along the bar, which makes the buttons square.
int32_t TScrollBarEx::Thickness() const
{
    return Kind == sbVertical ? VScrollWidth() : HScrollHeight();
}

// Corrects range, page and position in place, without OnChange, before placing the parts. A length
// of 0 means the control's own size.
void TScrollBarEx::CalcLayout(int32_t length)
{
    if (Max < Min)
        Max = Min;
    if (int64_t(PageSize) > int64_t(Max) - Min)
        PageSize = Max - Min;
    Position = std::clamp(Position, Min, Max);
    // The four scrolling parts come as a group: any one of their bits sets all four, so testing
    // 0x01 is enough further down.
    if (Buttons & 0x0F)
        Buttons |= 0x0F;
    VisibleParts = 0;
    const int32_t t = Thickness();
    const int32_t total = length != 0 ? length : (Kind == sbVertical ? Height() : Width());
    int32_t room = total;
    if (Buttons & 0x01) {
        VisibleParts |= 0x01 | 0x08;
        // The end buttons take their space even when it is not there; room then goes negative and
        // no extra button fits.
        room -= 2 * t;
    }
    // With all three extra buttons wanted, the middle one is given up first. At a thickness of 17
    // and a length of 80, 46 remain after the end buttons: three need 51, so only 4 and 6 are
    // shown, and the 12 left over are too few for part 7.
    if ((Buttons & 0x70) == 0x70) {
        if (3 * t <= room) {
            VisibleParts |= 0x70;
            room -= 3 * t;
        } else if (2 * t <= room) {
            VisibleParts |= 0x50;
            room -= 2 * t;
        }
        if ((Buttons & 0x80) && room - t >= 0) {
            VisibleParts |= 0x80;
            room -= t;
        }
    } else {
        // Any other combination is served from part 7 downwards, and the first part that does not
        // fit ends the search.
        for (int32_t part : {7, 6, 5, 4}) {
            if (!(Buttons & (1 << part)))
                continue;
            if (room - t < 0)
                break;
            VisibleParts |= uint8_t(1 << part);
            room -= t;
        }
    }
    PartRects.fill({});
    int32_t spans[8][2] = {};
    int32_t end = total;
    // Parts are stacked from the far end inwards, with 7 outermost and 3 next to the track. What
    // is left of end is where the track stops.
    for (int32_t part : {7, 6, 5, 4, 3}) {
        if (VisibleParts & (1 << part)) {
            spans[part][0] = end - t;
            spans[part][1] = end;
            end -= t;
        }
    }
    if (VisibleParts & 0x01) {
        spans[0][0] = 0;
        spans[0][1] = t;
        if (t < end) {
            VisibleParts |= 0x02 | 0x04;
            spans[1][0] = t;
            spans[1][1] = end;
            const int32_t trackLength = end - t;
            // The thumb's share of the track equals the page's share of the range, but is at least
            // one thickness. For a track from 17 to 117, a range of 0 to 100 and a page of 25 it
            // is 25 long and can travel 75; a page of 10 would give 10, raised to 17.
            const int32_t thumb =
                std::min(trackLength, std::max(t, MulDiv(trackLength, PageSize, Max - Min)));
            TrackTravel = trackLength - thumb;
            // A page as large as the range leaves the thumb nowhere to go: it fills the track from its start.
            const int32_t span = Max - Min - PageSize;
            const int32_t offset = span != 0 ? MulDiv(TrackTravel, Position - Min, span) : 0;
            // In that example position 30 puts the thumb at 47 to 72. Position 76, which
            // SetPosition allows, would end it at 118, so the end is held at 117 and the start is
            // counted back from there.
            const int32_t thumbEnd = std::min(end, t + thumb + offset);
            spans[2][0] = std::max(t, thumbEnd - thumb);
            spans[2][1] = thumbEnd;
        }
    }
    for (int32_t part = 0; part < 8; ++part) {
        if (!(VisibleParts & (1 << part)))
            continue;
        PartRects[size_t(part)] = Kind == sbVertical ? TRect{0, spans[part][0], t, spans[part][1]}
                                                     : TRect{spans[part][0], 0, spans[part][1], t};
    }
}

// The highest position shows the last full page: a range of 0 to 99 with a page of 10 stops at 90.
// Taking at least Min keeps the bounds of the clamp in order. OnChange comes last, after layout
// and repaint request, and only for a real change.
void TScrollBarEx::SetPosition(int32_t value)
{
    // Without a page the last position is Max itself.
    const int32_t upper = std::max(Min, PageSize > 0 ? Max - PageSize + 1 : Max);
    value = std::clamp(value, Min, upper);
    if (value == Position)
        return;
    Position = value;
    CalcLayout(0);
    Invalidate();
    if (OnChange)
        OnChange(this);
}

// Call this before altering the range or page fields and UpdateIfRangeChanged afterwards; the bar
// is then laid out and repainted only if one of the three differs. A changed position alone is not
// noticed.
void TScrollBarEx::SaveRange()
{
    m_savedMin = Min;
    m_savedMax = Max;
    m_savedPageSize = PageSize;
}

void TScrollBarEx::UpdateIfRangeChanged()
{
    if (Min == m_savedMin && Max == m_savedMax && PageSize == m_savedPageSize)
        return;
    CalcLayout(0);
    Invalidate();
}

uint8_t TScrollBarEx::HitTest(int32_t x, int32_t y) const
{
    // Searched from the highest part down because the thumb lies inside the track's rectangle and
    // has to win over it.
    for (int32_t part = 7; part >= 0; --part)
        if ((VisibleParts & (1 << part)) && PartRects[size_t(part)].Contains({x, y}))
            return uint8_t(part);
    return NoPart;
}

int32_t TScrollBarEx::PartStart(uint8_t part) const
{
    const TRect& r = PartRects[part];
    return Kind == sbVertical ? r.Top : r.Left;
}

// ---------------------------------------------------------------------------------------------
// Painting

static void FillColour(TDeviceContext& dc, const TRect& r, TColorRef colour)
{
    if (r.IsEmpty())
        return;
    TGdiBrush brush{colour, false};
    dc.FillRect(r, &brush);
}

// Paints the layout as CalcLayout last left it, moved by dx and dy, and does nothing without a
// device context.
void TScrollBarEx::PaintTo(TDeviceContext* dc, int32_t dx, int32_t dy)
{
    if (!dc)
        return;
    const TInterfaceColors& colors = InterfaceColors();
    auto moved = [&](const TRect& r) {
        return TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
    };
    // The rows are for horizontal and vertical bars and are indexed by part. They differ only in
    // the end buttons, and 0 means no glyph, as for the thumb.
    static const char16_t glyphs[2][8] = {{u'3', 0, 0, u'4', u'5', u'i', u'6', 0},
                                          {u'5', 0, 0, u'6', u'5', u'i', u'6', 0}};
    for (uint8_t part = 0; part < 8; ++part) {
        if (!(VisibleParts & (1 << part)))
            continue;
        const TRect r = moved(PartRects[part]);
        const bool pressed = part == PressedPart;
        const TColorRef fill = pressed ? colors.Ui[1] : (part == 1 || part == 7) ? colors.Track : colors.Face;
        if (part == 1) {
            // Around the thumb only, so that the area under it is painted once.
            const TRect thumb = moved(PartRects[2]);
            if (Kind == sbVertical) {
                FillColour(*dc, {r.Left, r.Top, r.Right, (VisibleParts & 0x04) ? thumb.Top : r.Bottom}, fill);
                if (VisibleParts & 0x04)
                    FillColour(*dc, {r.Left, thumb.Bottom, r.Right, r.Bottom}, fill);
            } else {
                FillColour(*dc, {r.Left, r.Top, (VisibleParts & 0x04) ? thumb.Left : r.Right, r.Bottom},
                           fill);
                if (VisibleParts & 0x04)
                    FillColour(*dc, {thumb.Right, r.Top, r.Right, r.Bottom}, fill);
            }
            continue;
        }
        if (part == 7) {
            FillColour(*dc, r, fill);
            continue;
        }
        const bool hot = part == HotPart || pressed;
        const TColorRef frame = hot ? colors.Ui[3] : graphics::LightenColor(colors.Ui[1], 5);
        TGdiBrush frameBrush{frame, false};
        dc->FrameRect(r, &frameBrush);
        // Drawn one pixel inside the rectangle so that the frame stays visible.
        FillColour(*dc, {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}, fill);
        const char16_t glyph = glyphs[Kind == sbVertical ? 1 : 0][part];
        if (!glyph)
            continue;
        const TColorRef ink = pressed ? colors.Ui[2] : colors.Ui[0];
        if (part == 4 || part == 6) {
            // Two copies of the arrow, shifted up and down by a sixth of the height, make a double
            // arrow; at a height of 17 the shift is 2.
            const int32_t shift = r.Height() / 6;
            DrawMarlettGlyph(*dc, {r.Left, r.Top - shift, r.Right, r.Bottom - shift}, glyph, ink);
            DrawMarlettGlyph(*dc, {r.Left, r.Top + shift, r.Right, r.Bottom + shift}, glyph, ink);
        } else {
            DrawMarlettGlyph(*dc, r, glyph, ink);
        }
    }
}

void TScrollBarEx::Paint()
{
    PaintTo(Canvas().Handle(), 0, 0);
}

// ---------------------------------------------------------------------------------------------
// Mouse and timer

void TScrollBarEx::Step()
{
    // The cursor is read afresh on each step, so repeating pauses while it is off the bar, and
    // paging stops once the thumb has arrived under it, as part 2 has no case here.
    const TPoint cursor = GetCursorClientPos(this);
    const uint8_t part = HitTest(cursor.X, cursor.Y);
    switch (part) {
    case 0:
        SetPosition(Position - SmallChange);
        break;
    case 3:
        SetPosition(Position + SmallChange);
        break;
    case 1:
        SetPosition(Along(cursor) < PartStart(2) ? Position - LargeChange : Position + LargeChange);
        break;
    default:
        break;
    }
}

void TScrollBarEx::StartRepeat()
{
    StopRepeat();
    // A nonzero count also marks the timer as running. Starting from 1, the tenth tick makes it
    // 11, the first value to pass the test in Dispatch, at 500 ms.
    RepeatTicks = 1;
    if (HasWindow())
        SetTimer(Handle(), RepeatTimer, 50);
}

void TScrollBarEx::StopRepeat()
{
    if (RepeatTicks != 0 && HasWindow())
        KillTimer(Handle(), RepeatTimer);
    RepeatTicks = 0;
}

void TScrollBarEx::ReleaseBar()
{
    if (GetMouseCapture())
        SetMouseCapture(false);
}

// Returns true for a message that is fully dealt with, which keeps it from the base class. A
// double click counts as another press, so fast clicking loses no steps.
bool TScrollBarEx::MouseMessage(TMessage& message)
{
    const TPoint point = PointFromLParam(message.LParam);
    switch (message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        const uint8_t part = HitTest(point.X, point.Y);
        if (part == NoPart || part == 7)
            return true;
        HotPart = NoPart;
        PressedPart = part;
        DownCoord = Along(point);
        // Remembers where on the part the press landed, so that a dragged thumb keeps its place
        // under the cursor instead of jumping to it.
        GrabOffset = DownCoord - PartStart(part);
        // With the capture, moves and the release arrive even when the cursor has left the bar.
        SetMouseCapture(true);
        Invalidate();
        TControlWatch watch(this);
        if (part == 2 && OnThumbTrack)
            OnThumbTrack(this);
        // The first step happens at once and the timer adds the rest. Step may run OnChange, so
        // the control is checked again before the timer starts.
        if (watch.Alive() && (part == 0 || part == 1 || part == 3)) {
            Step();
            if (watch.Alive())
                StartRepeat();
        }
        return true;
    }
    case WM_MOUSEMOVE: {
        const uint8_t part = HitTest(point.X, point.Y);
        // While one part is pressed, no other part can become hot.
        if ((PressedPart == NoPart || PressedPart == part) && part != HotPart) {
            HotPart = part;
            Invalidate();
        }
        // A thumb that fills its track has nowhere to go.
        if (PressedPart == 2 && Along(point) != DownCoord && TrackTravel > 0) {
            const int32_t trackStart = PartStart(1);
            // Reverses the offset calculation of CalcLayout. With a track from 17, travel 75,
            // range 0 to 200, page 50 and a grab offset of 5, coordinate 67 gives 45 * 150 / 75 =
            // 90. A drag past either end gives a value outside the range, which SetPosition
            // limits.
            const int32_t value =
                Min + MulDiv(Along(point) - trackStart - GrabOffset, Max - Min - PageSize, TrackTravel);
            if (value != Position) {
                TControlWatch watch(this);
                SetPosition(value);
                if (watch.Alive() && OnThumbTrack)
                    OnThumbTrack(this);
            }
        }
        return true;
    }
    case WM_LBUTTONUP: {
        ReleaseBar();
        StopRepeat();
        TControlWatch watch(this);
        if (PressedPart != NoPart) {
            const uint8_t part = HitTest(point.X, point.Y);
            // The pressed part is copied and cleared before the handler runs. A click counts only
            // if the release is on the same extra button, so sliding off cancels it; parts 0, 1
            // and 3 have already acted on the press.
            const uint8_t pressed = PressedPart;
            PressedPart = NoPart;
            Invalidate();
            if (part == pressed && part >= 4 && part <= 6 && OnButtonClick)
                OnButtonClick(this, part);
        }
        // Also runs for a release that had no press on the bar.
        if (watch.Alive() && OnEndScroll)
            OnEndScroll(this);
        return true;
    }
    default:
        return false;
    }
}

void TScrollBarEx::WheelNotch(int32_t direction, int32_t lines, bool page)
{
    const int32_t upper = PageSize > 0 ? Max - PageSize + 1 : Max;
    // As many lines as make a page or more count as one page, and the product is formed in 64 bits
    // so that large steps do not overflow the comparison.
    if (page || lines < 0 || int64_t(SmallChange) * lines >= LargeChange) {
        SetPosition(std::min(Position + LargeChange * direction, upper));
        return;
    }
    SetPosition(Position + direction * lines * SmallChange);
}

void TScrollBarEx::Dispatch(TMessage& message)
{
    // Wheel messages are left out here and go on to the base class.
    if (IsMouseMessage(message.Msg) && message.Msg != WM_MOUSEWHEEL && MouseMessage(message)) {
        message.Result = 1;
        return;
    }
    switch (message.Msg) {
    case WM_TIMER:
        if (message.WParam == RepeatTimer && RepeatTicks > 0) {
            // The first repeat comes about half a second after the press, then one every 50 ms.
            if (++RepeatTicks > 10)
                Step();
            return;
        }
        break;
    case WM_CANCELMODE: {
        // Cancelling ends the press without a button click. The pressed state is cleared before
        // OnEndScroll, so the handler finds the bar idle.
        StopRepeat();
        if (PressedPart != NoPart)
            ReleaseBar();
        PressedPart = NoPart;
        TControlWatch watch(this);
        if (OnEndScroll)
            OnEndScroll(this);
        if (watch.Alive())
            TCustomControl::Dispatch(message);
        return;
    }
    case WM_CAPTURECHANGED: {
        TControlWatch watch(this);
        TCustomControl::Dispatch(message);
        // Reported only once this control no longer holds the capture.
        if (watch.Alive() && !GetMouseCapture() && OnEndScroll)
            OnEndScroll(this);
        return;
    }
    case XM_MOUSELEAVE:
        HotPart = NoPart;
        Invalidate();
        break;
    case WM_DESTROY:
        // The timer is stopped while its window still exists, and the zeroed count keeps a later
        // window from appearing to repeat.
        StopRepeat();
        break;
    case WM_SIZE:
        TCustomControl::Dispatch(message);
        // CalcLayout reads Width() and Height(), so it runs after the base class has handled the
        // new size.
        CalcLayout(0);
        Invalidate();
        return;
    default:
        break;
    }
    TCustomControl::Dispatch(message);
}

} // namespace platform
