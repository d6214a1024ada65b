/*
 * Gives windowless and windowed controls a canvas bound to themselves and runs their virtual Paint
 * on it. A windowless control gets the device context in the WParam of WM_PAINT, a windowed one
 * through PaintWindow. Either way the canvas borrows that context for the length of Paint and does
 * not release it.
 */
#include "platform/ui/TCustomControl.h"

#include "host/gdi/TDeviceContext.h"
#include "host/window/Messages.h"

namespace platform {
using namespace graphics;

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner)
{
    m_canvas.SetControl(this);
}

TGraphicControl::~TGraphicControl()
{
    m_canvas.FreeHandle();
}

const char* TGraphicControl::ClassName() const
{
    return "TGraphicControl";
}

void TGraphicControl::Dispatch(TMessage& message)
{
    if (message.Msg != host::WM_PAINT) {
        TControl::Dispatch(message);
        return;
    }
    auto* dc = reinterpret_cast<host::TDeviceContext*>(message.WParam);
    if (!dc)
        return;
    m_canvas.SetHandle(dc);
    // Paint may destroy the control, and the canvas with it, so the canvas is touched afterwards
    // only if the control is still alive.
    TControlWatch watch(this);
    Paint();
    if (watch.Alive())
        m_canvas.SetHandle(nullptr);
}

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner)
{
    m_canvas.SetControl(this);
}

TCustomControl::~TCustomControl()
{
    m_canvas.FreeHandle();
}

const char* TCustomControl::ClassName() const
{
    return "TCustomControl";
}

void TCustomControl::PaintWindow(host::TDeviceContext* dc)
{
    m_canvas.SetHandle(dc);
    TControlWatch watch(this);
    Paint();
    if (watch.Alive())
        m_canvas.SetHandle(nullptr);
}

void ShiftWindowOrigin(host::TDeviceContext* dc, int32_t dx, int32_t dy)
{
    host::TPoint origin = dc->ViewportOrigin();
    // Moving the window origin by (-dx, -dy) moves what is drawn by (+dx, +dy).
    dc->SetViewportOrigin({origin.X + dx, origin.Y + dy});
}

void PaintParentBackground(TControl* control, host::TDeviceContext* dc)
{
    if (!control->Parent())
        return;
    // For a control at (10, 20) the origin moves by (-10, -20), so the parent's point (10, 20)
    // lands on the control's (0, 0). The opposite shift afterwards restores the context for the
    // caller.
    ShiftWindowOrigin(dc, -control->Left(), -control->Top());
    control->Parent()->Perform(host::WM_ERASEBKGND, reinterpret_cast<host::TWParam>(dc), 0);
    ShiftWindowOrigin(dc, control->Left(), control->Top());
}

} // namespace platform
