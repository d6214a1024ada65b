#pragma once

#include "host/window/WindowTypes.h"
#include "graphics/Canvas.h"

namespace platform {

class TControl;

/// A canvas bound to one control: it takes the control's device context when it first draws and gives
/// it back soon. At most four such device contexts are held at once; all go back after each message.
class TControlCanvas : public graphics::TCanvas {
public:
    TControlCanvas();
    ~TControlCanvas() override;

    TControl* Control() const { return m_control; }
    /// Binds the canvas to another control; a held device context is given back first.
    void SetControl(TControl* control);
    /// Gives the held device context back to its window.
    void FreeHandle();
    bool HoldsDeviceContext() const { return m_dc != nullptr; }

protected:
    void CreateHandle() override;

private:
    TControl* m_control = nullptr;
    host::TDeviceContext* m_dc = nullptr;
    host::THwnd m_window{};
};

/// Frees the device context of the oldest canvas of the cache, or of every canvas (last first).
void ReleaseOldestCanvasDC();
void ReleaseAllCanvasDCs();
/// Number of control canvases holding a device context.
size_t HeldCanvasDCCount();

} // namespace platform
