// What the window draws over the view while the mouse drags (inverted in the back buffer, so that
// drawing twice erases), the drag-scrolling start, the drag status, the middle button's origin
// mark, the magnifier and hand scrolling.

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

void TDocForm::InvertFocusRect(const TRect& rect)
{
    if (host::TDeviceContext* dc = BackBufferContext())
        dc->DrawFocusRect(rect);
}

void TDocForm::InvertDottedLine(TPoint from, TPoint to)
{
    host::TDeviceContext* dc = BackBufferContext();
    if (!dc)
        return;
    // Single-pixel dots at 0, 2 and 4 of every 8 pixels.
    if (from.Y == to.Y) {
        for (int32_t x = std::min(from.X, to.X); x < std::max(from.X, to.X); ++x)
            if ((x & 7) == 0 || (x & 7) == 2 || (x & 7) == 4)
                dc->InvertRect({x, from.Y, x + 1, from.Y + 1});
    } else {
        for (int32_t y = std::min(from.Y, to.Y); y < std::max(from.Y, to.Y); ++y)
            if ((y & 7) == 0 || (y & 7) == 2 || (y & 7) == 4)
                dc->InvertRect({from.X, y, from.X + 1, y + 1});
    }
}

void TDocForm::InvertDropCaret()
{
    TMouseState& mouse = *m_mouse;
    if (ModeWord & mm::CaretInverted) {
        if (host::TDeviceContext* dc = BackBufferContext())
            dc->InvertRect(mouse.DropCaretRect);
        ModeWord &= ~mm::CaretInverted;
        return;
    }
    if (!m_doc)
        return;
    layout::ComputeCaretPoint(*m_doc);
    const TPoint at = ViewToWindow(layout::CaretPoint(*m_doc));
    const int32_t height = std::max(layout::CaretShape(*m_doc).Height, 1);
    TRect rect{at.X, at.Y, at.X + 2, at.Y + height};
    if (!ClipToView(rect))
        return;
    mouse.DropCaretRect = rect;
    if (host::TDeviceContext* dc = BackBufferContext())
        dc->InvertRect(rect);
    ModeWord |= mm::CaretInverted;
}

void TDocForm::ClearDragFeedback()
{
    if (ModeWord & mm::CaretInverted)
        InvertDropCaret();
    if (m_mouse) {
        if (m_mouse->InlineResize.FrameShown) {
            InvertFocusRect(m_mouse->InlineResize.Rect);
            m_mouse->InlineResize.FrameShown = false;
        }
        if (m_mouse->TableDrag.GuideShown)
            ToggleGuideLine();
        if (m_mouse->ShapeDrag.FramesShown)
            ToggleShapeFrames();
    }
    EraseAutoScrollMark();
    ModeWord &= ~mm::DragFeedbackShown;
}

void TDocForm::StartAutoScroll(TPoint point, uint32_t keys, TRuler* ruler)
{
    if (!HasWindow())
        return;
    TMouseState& mouse = *m_mouse;
    host::KillTimer(Handle(), AutoScrollTimer);
    mouse.AutoScroll.Running = false;
    bool outside = false;
    if (ruler) {
        if (ruler->Orientation == 0)
            outside = point.X < 0 || point.X >= ruler->Width();
        else
            outside = point.Y < 0 || point.Y >= ruler->Height();
    } else {
        const TRect zone{ViewRect.Left + AutoScrollZone, ViewRect.Top + AutoScrollZone,
                         ViewRect.Right - AutoScrollZone, ViewRect.Bottom - AutoScrollZone};
        outside = !zone.Contains(point);
    }
    mouse.AutoScroll.Point = point;
    mouse.AutoScroll.Keys = host::MK_LBUTTON | (keys & host::MK_CONTROL);
    mouse.AutoScroll.LastMoveTick = MouseTicks();
    mouse.AutoScroll.Speed = (keys & host::MK_CONTROL) ? 9 : 1;
    mouse.AutoScroll.Ruler = ruler;
    if (outside) {
        host::SetTimer(Handle(), AutoScrollTimer, DragTimerInterval);
        mouse.AutoScroll.Running = true;
    }
}

void TDocForm::StopAutoScroll()
{
    if (HasWindow())
        host::KillTimer(Handle(), AutoScrollTimer);
    m_mouse->AutoScroll.Running = false;
}

void TDocForm::ShowDragStatus(bool fromOutside, bool copy, bool clip)
{
    TDocWindowShell& shell = Services().Shell();
    if (!(ModeWord & mm::DragFeedbackShown)) {
        if (!fromOutside)
            shell.PlaySound(TSoundId::DragStart, false);
        ModeWord |= mm::DragFeedbackShown;
    }
    const TDragStatus status = clip ? TDragStatus::Clip : copy ? TDragStatus::Copy : TDragStatus::Move;
    if (m_mouse->DragStatus == status)
        return;
    m_mouse->DragStatus = status;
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
    const TPoint c{corner.X + MarkOffset, corner.Y + MarkOffset};
    for (int32_t y = -12; y <= 12; ++y)
        for (int32_t x = -12; x <= 12; ++x) {
            const int32_t d = x * x + y * y;
            const bool ring = d >= 100 && d <= 144;
            const bool arrow = (std::abs(x) <= 6 - std::abs(y + 6) / 1 && y <= -4 && y >= -8 && x == 0) ||
                               (std::abs(y) <= 1 && std::abs(x) >= 4 && std::abs(x) <= 7) ||
                               (std::abs(x) <= 1 && std::abs(y) >= 4 && std::abs(y) <= 7) || d <= 2;
            if (ring || arrow)
                dc.InvertRect({c.X + x, c.Y + y, c.X + x + 1, c.Y + y + 1});
        }
}

void TDocForm::DrawAutoScrollMark()
{
    if ((ModeWord & mm::AutoScrollMarkShown) || !HasWindow())
        return;
    const TPoint origin = ScreenToClient(m_mouse->AutoScrollOrigin);
    if (host::TDeviceContext* dc = BackBufferContext())
        InvertMark(*dc, {origin.X - MarkOffset, origin.Y - MarkOffset});
    m_mouse->MarkCorner = {origin.X - MarkOffset, origin.Y - MarkOffset};
    ModeWord |= mm::AutoScrollMarkShown;
}

void TDocForm::EraseAutoScrollMark()
{
    if (!(ModeWord & mm::AutoScrollMarkShown))
        return;
    ModeWord &= ~mm::AutoScrollMarkShown;
    if (host::TDeviceContext* dc = BackBufferContext())
        InvertMark(*dc, m_mouse->MarkCorner);
    (void)MarkSide;
}

void TDocForm::MagnifierZoom(TPoint point, bool zoomIn, uint32_t keys)
{
    if (!m_doc)
        return;
    TDoc& doc = *m_doc;
    TCommandParam param;
    param.Direction = zoomIn ? 1 : -1;
    TPoint view{ViewWidth / 2, ViewHeight / 2};
    if (point.X != NoValue) {
        TDocHitInfo hit;
        HitTest(point.X, point.Y, hit);
        view = WindowToView(point);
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

void TDocForm::StartHandScroll(TPoint point)
{
    if (!m_doc)
        return;
    m_mouse->HandOrigin = m_doc->View().ScrollOrigin();
    m_mouse->HandPress = point;
    ModeWord |= mm::HandScroll;
    SetMouseCursor(18);
    if (HasWindow())
        host::SetCapture(Handle());
    Services().Shell().PlaySound(TSoundId::HandGrab, false);
}

void TDocForm::TrackHandScroll(TPoint point)
{
    if (!(ModeWord & mm::HandScroll) || !m_doc)
        return;
    TMouseState& mouse = *m_mouse;
    if (point == mouse.HandPress)
        return;
    // The scroll is clamped; the cursor stays free.
    TPoint to{mouse.HandOrigin.X + mouse.HandPress.X - point.X,
              mouse.HandOrigin.Y + mouse.HandPress.Y - point.Y};
    m_doc->View().ClampScrollPoint(to);
    if (!(to == m_doc->View().ScrollOrigin()))
        m_doc->View().ScrollTo(to);
    Services().Shell().StampActivityTime();
}

} // namespace docwindow
