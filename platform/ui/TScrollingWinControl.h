#pragma once

#include "platform/ui/TWinControl.h"

namespace platform {

class TScrollingWinControl;

/// One of the two scroll bars of a scrolling window: it drives the window's own bar and moves the
/// window's contents when its position changes. Owned by its control.
class TControlScrollBar {
public:
    TControlScrollBar(TScrollingWinControl& control, int32_t kind);

    void Assign(const TControlScrollBar& source);
    int32_t Increment() const { return m_increment; }
    void SetIncrement(int32_t value) { m_increment = int16_t(value); }
    int32_t Position() const { return m_position; }
    void SetPosition(int32_t value);
    int32_t Range() const { return m_range; }
    /// Setting the range in code switches automatic scrolling off.
    void SetRange(int32_t value);
    int32_t MaxPosition() const { return m_maxPosition; }
    int32_t Kind() const { return m_kind; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool value);
    int32_t Margin() const { return m_margin; }
    void SetMargin(int32_t value) { m_margin = value; }
    bool RangeAssigned() const { return m_rangeAssigned; }
    void SetRangeAssigned(bool value) { m_rangeAssigned = value; }

    /// The extent of the content that shows on this axis, with or without the other bar counted.
    int32_t VisibleExtent(bool controlScrollBar, bool assumeScrollBar) const;
    bool NeedsScrollBar() const;
    void ApplyToWindow(bool controlScrollBar, bool assumeScrollBar);
    void HandleScrollMessage(const TMessage& message);
    void ComputeAutoRange();
    /// The automatic range: stored without touching automatic scrolling.
    void SetRangeInternally(int32_t value);

private:
    TScrollingWinControl& m_control;
    int16_t m_increment = 8;
    int32_t m_position = 0;
    int32_t m_range = 0;
    int32_t m_maxPosition = 0;
    uint8_t m_kind;
    bool m_visible = true;
    bool m_rangeAssigned = false;
    int32_t m_margin = 0;
};

/// A windowed control whose children may reach beyond its client area: one scroll bar per axis, ranges
/// computed from the children while automatic scrolling is on, children moved with the position.
class TScrollingWinControl : public TWinControl {
public:
    explicit TScrollingWinControl(TComponent* owner);
    ~TScrollingWinControl() override;
    const char* ClassName() const override;

    TControlScrollBar& HorzScrollBar() { return m_horz; }
    TControlScrollBar& VertScrollBar() { return m_vert; }
    void SetHorzScrollBar(const TControlScrollBar& value) { m_horz.Assign(value); }
    void SetVertScrollBar(const TControlScrollBar& value) { m_vert.Assign(value); }
    bool AutoScroll() const { return m_autoScroll; }
    void SetAutoScroll(bool value);

    void RefreshScrollBars();
    void ComputeAutoRanges();
    /// Scrolls so that a rectangle in content coordinates (client plus scroll positions) shows.
    void BringRectIntoView(const host::TRect& rect);
    void AlignControls(TControl* changed, host::TRect& rect) override;
    void ScaleScrollRanges(int32_t multiplier, int32_t divisor);
    void ScaleBounds(int32_t multiplier, int32_t divisor) override;
    void Dispatch(TMessage& message) override;
    bool SetProperty(std::string_view name, const TLayoutValue& value) override;
    TWheelKind WheelKind() const override { return TWheelKind::ScrollingWindow; }
    /// The wheel moves the vertical bar: by its increment per line, or by what shows for a page.
    void WheelNotch(int32_t direction, int32_t lines, bool page) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    int32_t ResizeDepth() const { return m_resizeDepth; }

private:
    friend class TControlScrollBar;
    TControlScrollBar m_horz;
    TControlScrollBar m_vert;
    bool m_autoScroll = true;
    bool m_updatingBars = false;
    int32_t m_resizeDepth = 0;
};

/// A bordered box whose contents scroll.
class TScrollBox : public TScrollingWinControl {
public:
    explicit TScrollBox(TComponent* owner);
    const char* ClassName() const override;
    uint8_t BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(uint8_t value);
    void Dispatch(TMessage& message) override;
    bool SetProperty(std::string_view name, const TLayoutValue& value) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    uint8_t m_borderStyle = 1;
};

} // namespace platform
