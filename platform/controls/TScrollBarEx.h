#pragma once

#include "host/base/Geometry.h"
#include "platform/controls/TScrollBar.h"
#include "platform/ui/TCustomControl.h"

#include <array>
#include <functional>

namespace host {
class TDeviceContext;
}

namespace platform {

/// The program's own scroll bar, painted in the interface colours of the colour mode: two arrows, a
/// track and a thumb (parts 0 to 3), up to three extra buttons (4 to 6) and an end box (7), with hot and
/// pressed feedback and an auto-repeat timer. Owners set the fields and call CalcLayout, or SetPosition.
class TScrollBarEx : public TCustomControl {
public:
    explicit TScrollBarEx(TComponent* owner);
    ~TScrollBarEx() override;
    const char* ClassName() const override;

    static constexpr uint8_t NoPart = 255;

    TScrollBarKind Kind = sbHorizontal;
    uint8_t Buttons = 0x0F; ///< the parts wanted, a set of bits 0 to 7
    uint8_t VisibleParts = 0;
    std::array<host::TRect, 8> PartRects{};
    uint8_t HotPart = NoPart;
    uint8_t PressedPart = NoPart;
    int32_t Min = 0, Max = 0, Position = 0;
    int32_t SmallChange = 1, LargeChange = 0, PageSize = 0;
    int32_t DownCoord = 0, GrabOffset = 0;
    int32_t TrackTravel = 0;
    int32_t RepeatTicks = 0;

    TNotifyEvent OnChange;
    TNotifyEvent OnThumbTrack;
    std::function<void(TComponent* sender, uint8_t part)> OnButtonClick;
    TNotifyEvent OnEndScroll;

    /// Lays the parts out along `length` pixels (0: the control's own length).
    void CalcLayout(int32_t length = 0);
    /// Keeps the position within Min .. Max − PageSize + 1 (Max when there is no page); on a change
    /// lays out, repaints and fires OnChange.
    void SetPosition(int32_t value);
    void SaveRange();
    /// Lays out and repaints when Min, Max or PageSize changed since SaveRange.
    void UpdateIfRangeChanged();
    /// Paints the bar into any device context, its parts moved by (dx, dy).
    void PaintTo(host::TDeviceContext* dc, int32_t dx, int32_t dy);
    /// The part at a client point (the thumb wins over the track), or NoPart.
    uint8_t HitTest(int32_t x, int32_t y) const;
    /// The bar's thickness: the desktop's scroll-bar width or height for its orientation.
    int32_t Thickness() const;

    TWheelKind WheelKind() const override { return TWheelKind::ScrollBar; }
    void WheelNotch(int32_t direction, int32_t lines, bool page) override;
    void Dispatch(TMessage& message) override;

protected:
    void Paint() override;

private:
    int32_t Along(host::TPoint point) const { return Kind == sbVertical ? point.Y : point.X; }
    int32_t PartStart(uint8_t part) const;
    void Step();
    void StartRepeat();
    void StopRepeat();
    void ReleaseBar();
    bool MouseMessage(TMessage& message);

    int32_t m_savedMin = 0, m_savedMax = 0, m_savedPageSize = 0;
};

} // namespace platform
