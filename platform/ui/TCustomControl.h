#pragma once

#include "platform/ui/TControlCanvas.h"
#include "platform/ui/TWinControl.h"

namespace platform {

/// A windowless control painted by its parent on the parent's device context, moved to the control and
/// clipped to it; it draws at (0, 0) of its own rectangle through its canvas.
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* owner);
    ~TGraphicControl() override;
    const char* ClassName() const override;
    TControlCanvas& Canvas() { return m_canvas; }
    void Dispatch(TMessage& message) override;

protected:
    virtual void Paint() {}

private:
    TControlCanvas m_canvas;
};

/// A windowed control that draws itself: every WM_PAINT reaches the windowed paint handler, and
/// PaintWindow calls the virtual Paint with the canvas bound to the paint device context.
class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* owner);
    ~TCustomControl() override;
    const char* ClassName() const override;
    TControlCanvas& Canvas() { return m_canvas; }
    void PaintWindow(host::TDeviceContext* dc) override;
    bool PaintsItself() const override { return true; }

protected:
    virtual void Paint() {}

private:
    TControlCanvas m_canvas;
};

/// Paints the parent's background under a windowless control: the parent erases into the device
/// context moved by the control's position.
void PaintParentBackground(TControl* control, host::TDeviceContext* dc);
/// Moves the window origin of a device context by (-dx, -dy).
void ShiftWindowOrigin(host::TDeviceContext* dc, int32_t dx, int32_t dy);

} // namespace platform
