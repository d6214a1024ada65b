// What the window draws over the view while the mouse drags (inverted in the back buffer, so that
// drawing twice erases), the drag-scrolling start, the drag status, the middle button's origin
// mark, the magnifier and hand scrolling.

#include "docwindow/TDocFormDrag.h"

#include "docwindow/TDocForm.h"

#include "docwindow/Services.h"
#include "docwindow/TRuler.h"
#include "docwindow/input/MouseInternal.h"
#include "host/gdi/TDeviceContext.h"
#include "host/window/Input.h"
#include "host/window/MessageQueue.h"
#include "host/window/Messages.h"
#include "host/window/Window.h"
#include "layout/Caret.h"
#include "model/TDoc.h"
#include "platform/ui/ControlHelpers.h"

#include <algorithm>
#include <cstdlib>

namespace docwindow {

using host::TPoint;
using host::TRect;
using model::TDoc;

/// The autoscroll zone inside the view's edges, pixels at 96 dots per inch.
static constexpr int32_t AutoScrollZone = 16;
/// The middle button's origin mark: its side and the offset of its corner from the origin.
static constexpr int32_t MarkSide = 32, MarkOffset = 15;

// A second call with the same rectangle erases the first, so callers must keep the rectangle they
// drew, as ClearFeedback does with InlineResize.Rect.
void TDocFormDrag::InvertFocusRect(const TRect& rect)
{
    if (host::TDeviceContext* dc = m_form.BackBufferContext())
        dc->DrawFocusRect(rect);
}

// Takes a horizontal line when both Y are equal, else a vertical one at from.X, where to.X is
// ignored. The smaller end is included and the larger is not, so a line of no length draws
// nothing.
void TDocFormDrag::InvertDottedLine(TPoint from, TPoint to)
{
    host::TDeviceContext* dc = m_form.BackBufferContext();
    if (!dc)
        return;
    // Single-pixel dots at 0, 2 and 4 of every 8 pixels.
    if (from.Y == to.Y) {
        // The dots hang on the absolute coordinate, not on the line's start, so swapping the ends
        // inverts the same pixels and still erases. From 5 to 13 the dots fall on 8, 10 and 12.
        for (int32_t x = std::min(from.X, to.X); x < std::max(from.X, to.X); ++x)
            if ((x & 7) == 0 || (x & 7) == 2 || (x & 7) == 4)
                dc->InvertRect({x, from.Y, x + 1, from.Y + 1});
    } else {
        for (int32_t y = std::min(from.Y, to.Y); y < std::max(from.Y, to.Y); ++y)
            if ((y & 7) == 0 || (y & 7) == 2 || (y & 7) == 4)
                dc->InvertRect({from.X, y, from.X + 1, y + 1});
    }
}

// A toggle driven by mm::CaretInverted: one call draws the caret and keeps its rectangle, the next
// erases it. To move the caret, call it once before the position changes and once after.
void TDocFormDrag::InvertDropCaret()
{
    TMouseState& mouse = m_form.Mouse();
    if (m_form.ModeWord & mm::CaretInverted) {
        // Erasing uses the stored rectangle, because the document's caret may have moved since the
        // drawing and a new rectangle would leave the old pixels inverted.
        if (host::TDeviceContext* dc = m_form.BackBufferContext())
            dc->InvertRect(mouse.DropCaretRect);
        m_form.ModeWord &= ~mm::CaretInverted;
        return;
    }
    if (!m_form.Doc())
        return;
    layout::ComputeCaretPoint(*m_form.Doc());
    const TPoint at = m_form.ViewToWindow(layout::CaretPoint(*m_form.Doc()));
    const int32_t height = std::max(layout::CaretShape(*m_form.Doc()).Height, 1);
    TRect rect{at.X, at.Y, at.X + 2, at.Y + height};
    // A caret that ClipToView refuses is not drawn and the flag stays clear, so the next call
    // tries to draw rather than erase.
    if (!m_form.ClipToView(rect))
        return;
    mouse.DropCaretRect = rect;
    if (host::TDeviceContext* dc = m_form.BackBufferContext())
        dc->InvertRect(rect);
    m_form.ModeWord |= mm::CaretInverted;
}

// Each kind of feedback is touched only while its flag says it is shown, since inverting one that
// is absent would draw it instead of erasing it.
void TDocFormDrag::ClearFeedback()
{
    if (m_form.ModeWord & mm::CaretInverted)
        InvertDropCaret();
    TMouseState& mouse = m_form.Mouse();
    if (mouse.InlineResize.FrameShown) {
        InvertFocusRect(mouse.InlineResize.Rect);
        mouse.InlineResize.FrameShown = false;
    }
    if (mouse.TableDrag.GuideShown)
        m_form.ToggleGuideLine();
    if (mouse.ShapeDrag.FramesShown)
        m_form.ToggleShapeFrames();
    EraseAutoScrollMark();
    // With this flag clear, the next ShowStatus counts as the start of a new drag and may play the
    // start sound again.
    m_form.ModeWord &= ~mm::DragFeedbackShown;
}

// Can be called again during a drag: the old timer is stopped first, so a point back inside the
// zone ends the scrolling, and a point outside starts it anew with the current keys.
void TDocFormDrag::StartAutoScroll(TPoint point, uint32_t keys, TRuler* ruler)
{
    if (!m_form.HasWindow())
        return;
    TMouseState& mouse = m_form.Mouse();
    host::KillTimer(m_form.Handle(), AutoScrollTimer);
    mouse.AutoScroll.Running = false;
    bool outside = false;
    // With a ruler, the point is compared with the ruler's own extent from 0, along its one
    // direction, and no inner zone applies.
    if (ruler) {
        if (ruler->Orientation == 0)
            outside = point.X < 0 || point.X >= ruler->Width();
        else
            outside = point.Y < 0 || point.Y >= ruler->Height();
    } else {
        // The view's rectangle shrinks by the zone on each side, so scrolling starts before the
        // mouse leaves the view: with a left edge at 0, X 10 is already outside.
        const TRect zone{m_form.ViewRect.Left + AutoScrollZone, m_form.ViewRect.Top + AutoScrollZone,
                         m_form.ViewRect.Right - AutoScrollZone, m_form.ViewRect.Bottom - AutoScrollZone};
        outside = !zone.Contains(point);
    }
    // The point, keys, speed and ruler are recorded even when the point is inside and no timer
    // runs.
    mouse.AutoScroll.Point = point;
    // The left button is set whatever the caller passed, and Ctrl is the one other key kept.
    mouse.AutoScroll.Keys = host::MK_LBUTTON | (keys & host::MK_CONTROL);
    mouse.AutoScroll.LastMoveTick = MouseTicks();
    mouse.AutoScroll.Speed = (keys & host::MK_CONTROL) ? 9 : 1;
    mouse.AutoScroll.Ruler = ruler;
    if (outside) {
        host::SetTimer(m_form.Handle(), AutoScrollTimer, DragTimerInterval);
        mouse.AutoScroll.Running = true;
    }
}

void TDocFormDrag::StopAutoScroll()
{
    if (m_form.HasWindow())
        host::KillTimer(m_form.Handle(), AutoScrollTimer);
    // The state is cleared even without a window, where there is no timer to kill.
    m_form.Mouse().AutoScroll.Running = false;
}

void TDocFormDrag::ShowStatus(bool fromOutside, bool copy, bool clip)
{
    TDocWindowShell& shell = Services().Shell();
    // The flag limits the sound to once per drag. A drag that comes from outside stays silent but
    // still sets it, so later calls are silent too.
    if (!(m_form.ModeWord & mm::DragFeedbackShown)) {
        if (!fromOutside)
            shell.PlaySound(TSoundId::DragStart, false);
        m_form.ModeWord |= mm::DragFeedbackShown;
    }
    // Clip outranks copy when both are set. The message is sent only when the status differs from
    // the stored one, so repeated calls during a drag do not rewrite it.
    const TDragStatus status = clip ? TDragStatus::Clip : copy ? TDragStatus::Copy : TDragStatus::Move;
    if (m_form.Mouse().DragStatus == status)
        return;
    m_form.Mouse().DragStatus = status;
    if (clip)
        shell.SetStatusMessage(u"Choisissez le point d'insertion de la copie...");
    else if (copy)
        shell.SetStatusMessage(u"Copie de la sélection... Amenez le pointeur jusqu'à sa cible.");
    else
        shell.SetStatusMessage(u"Déplacez votre sélection vers sa destination. Maintenez la touche Ctrl "
                               u"enfoncée si vous ne voulez que l'y copier.");
}

// The origin mark: a ring with the four arrows of scrolling, in inverted pixels.
static void InvertMark(host::TDeviceContext& dc, TPoint corner)
{
    // The callers pass the origin less MarkOffset, so adding it here gives the origin back as the
    // centre.
    const TPoint c{corner.X + MarkOffset, corner.Y + MarkOffset};
    for (int32_t y = -12; y <= 12; ++y)
        for (int32_t x = -12; x <= 12; ++x) {
            // Squared distances avoid a root: 100 to 144 is a ring between radius 10 and 12. The
            // pixel (6, 8) gives 100 and belongs to it, (7, 7) gives 98 and does not.
            const int32_t d = x * x + y * y;
            const bool ring = d >= 100 && d <= 144;
            const bool arrow = (std::abs(x) <= 6 - std::abs(y + 6) / 1 && y <= -4 && y >= -8 && x == 0) ||
                               (std::abs(y) <= 1 && std::abs(x) >= 4 && std::abs(x) <= 7) ||
                               (std::abs(x) <= 1 && std::abs(y) >= 4 && std::abs(y) <= 7) || d <= 2;
            // One test for both shapes inverts a pixel once at most; two separate inversions would
            // cancel out where the shapes overlap.
            if (ring || arrow)
                dc.InvertRect({c.X + x, c.Y + y, c.X + x + 1, c.Y + y + 1});
        }
}

void TDocFormDrag::DrawAutoScrollMark()
{
    if ((m_form.ModeWord & mm::AutoScrollMarkShown) || !m_form.HasWindow())
        return;
    // The origin is kept in screen coordinates, so it is converted to the window's before drawing.
    const TPoint origin = m_form.ScreenToClient(m_form.Mouse().AutoScrollOrigin);
    if (host::TDeviceContext* dc = m_form.BackBufferContext())
        InvertMark(*dc, {origin.X - MarkOffset, origin.Y - MarkOffset});
    // The corner is stored in window coordinates so that EraseAutoScrollMark inverts the same
    // pixels, even if the window has moved on the screen since.
    m_form.Mouse().MarkCorner = {origin.X - MarkOffset, origin.Y - MarkOffset};
    m_form.ModeWord |= mm::AutoScrollMarkShown;
}

void TDocFormDrag::EraseAutoScrollMark()
{
    if (!(m_form.ModeWord & mm::AutoScrollMarkShown))
        return;
    m_form.ModeWord &= ~mm::AutoScrollMarkShown;
    if (host::TDeviceContext* dc = m_form.BackBufferContext())
        InvertMark(*dc, m_form.Mouse().MarkCorner);
    (void)MarkSide;
}

// Turns the point into the parameters of the ZoomStep command, which does the zooming. An X of
// NoValue means no point was given, and the centre of the view is used.
void TDocFormDrag::MagnifierZoom(TPoint point, bool zoomIn, uint32_t keys)
{
    if (!m_form.Doc())
        return;
    TDoc& doc = *m_form.Doc();
    TCommandParam param;
    param.Direction = zoomIn ? 1 : -1;
    TPoint view{m_form.ViewWidth / 2, m_form.ViewHeight / 2};
    if (point.X != NoValue) {
        TDocHitInfo hit;
        m_form.HitTest(point.X, point.Y, hit);
        view = m_form.WindowToView(point);
        // Over a box of a page, the point is sent relative to that page: view point (300, 420) on
        // a page at (50, 20) becomes (250, 400). Elsewhere it stays in view pixels and param.Page
        // keeps its default.
        if (hit.Box && hit.CaretPos.Page >= 0) {
            TRect page;
            doc.View().GetPageViewRect(hit.CaretPos.Page, page);
            param.Page = hit.CaretPos.Page;
            view = {view.X - page.Left, view.Y - page.Top};
        }
    }
    param.X = view.X;
    param.Y = view.Y;
    // Ctrl wins over Shift.
    param.Step = (keys & host::MK_CONTROL) ? 10 : (keys & host::MK_SHIFT) ? 100 : 25;
    Services().Mouse().ExecuteCommandParam(TCommandId::ZoomStep, param);
    Services().Shell().PlaySound(zoomIn ? TSoundId::MagnifierZoomIn : TSoundId::MagnifierZoomOut, false);
}

void TDocFormDrag::StartHandScroll(TPoint point)
{
    if (!m_form.Doc())
        return;
    // The scroll origin and the press point are both fixed here, and TrackHandScroll works out
    // each position from them rather than from the previous move, so rounding or clamping does not
    // build up.
    m_form.Mouse().HandOrigin = m_form.Doc()->View().ScrollOrigin();
    m_form.Mouse().HandPress = point;
    m_form.ModeWord |= mm::HandScroll;
    m_form.SetMouseCursor(18);
    // Capture keeps the mouse messages coming to this window when the pointer leaves it during the
    // drag.
    if (m_form.HasWindow())
        host::SetCapture(m_form.Handle());
    Services().Shell().PlaySound(TSoundId::HandGrab, false);
}

void TDocFormDrag::TrackHandScroll(TPoint point)
{
    if (!(m_form.ModeWord & mm::HandScroll) || !m_form.Doc())
        return;
    TMouseState& mouse = m_form.Mouse();
    if (point == mouse.HandPress)
        return;
    // The scroll is clamped; the cursor stays free.
    TPoint to{mouse.HandOrigin.X + mouse.HandPress.X - point.X,
              mouse.HandOrigin.Y + mouse.HandPress.Y - point.Y};
    // Dragging up scrolls down: origin 500, press at 300 and pointer at 260 give 540. Clamping
    // before the comparison means that pulling on beyond the limit asks for no further scroll.
    m_form.Doc()->View().ClampScrollPoint(to);
    if (!(to == m_form.Doc()->View().ScrollOrigin()))
        m_form.Doc()->View().ScrollTo(to);
    Services().Shell().StampActivityTime();
}

} // namespace docwindow
