#pragma once

#include "host/base/Geometry.h"
#include "platform/ui/TCustomControl.h"

#include <functional>

namespace platform {

/// Draws an owner glyph of a speed button in `rect` (the content area) moved by `offset`; answers the
/// glyph's width.
using TDrawGlyphEvent =
    std::function<int32_t(TControl* sender, const host::TRect& rect, host::TPoint& offset)>;

/// How a speed button is drawn: up, pressed while the mouse holds it, or latched down.
enum class TSpeedButtonState : uint8_t { Up = 0, Pressed = 1, Down = 2 };

/// A windowless button that can latch down, go flat with hot tracking, and carry a small drop-down arrow
/// or an owner-drawn glyph beside its caption.
class TSpeedButton : public TGraphicControl {
public:
    explicit TSpeedButton(TComponent* owner);
    const char* ClassName() const override;

    bool Down() const { return m_down; }
    void SetDown(bool value);
    bool Flat() const { return m_flat; }
    void SetFlat(bool value);
    TSpeedButtonState State() const { return m_state; }
    bool MouseInControl() const { return m_mouseInControl; }
    bool Dragging() const { return m_dragging; }
    bool NoPressOffset = false;
    bool ShowArrow = false;
    TDrawGlyphEvent OnDrawGlyph;

    /// For a flat button: tells itself the mouse entered or left, by whether the control under the
    /// cursor is this one.
    void UpdateTracking();
    void Dispatch(TMessage& message) override;
    bool SetProperty(std::string_view name, const TLayoutValue& value) override;
    bool DescribeAccessible(host::TAccItem& item) override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
    void MouseMove(TShiftState shift, int32_t x, int32_t y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;

private:
    void DrawArrow(const host::TRect& rect, int32_t left, int32_t size);

    bool m_down = false;
    bool m_flat = false;
    TSpeedButtonState m_state = TSpeedButtonState::Up;
    bool m_mouseInControl = false;
    bool m_dragging = false;
};

} // namespace platform
