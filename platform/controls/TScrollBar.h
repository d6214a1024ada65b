#pragma once

#include "platform/ui/TWinControl.h"

#include <functional>

namespace platform {

enum class TScrollBarKind : uint8_t { sbHorizontal, sbVertical };
using enum TScrollBarKind;

using TScrollEvent = std::function<void(TComponent* sender, uint32_t code, int32_t& position)>;

/// A scroll bar of the system's SCROLLBAR class with 32-bit positions.
class TScrollBar : public TWinControl {
public:
    explicit TScrollBar(TComponent* owner);
    const char* ClassName() const override;

    TScrollBarKind Kind() const { return m_kind; }
    void SetKind(TScrollBarKind value);
    int32_t Position() const { return m_position; }
    void SetPosition(int32_t value) { SetParams(value, m_min, m_max); }
    int32_t Min() const { return m_min; }
    void SetMin(int32_t value) { SetParams(m_position, value, m_max); }
    int32_t Max() const { return m_max; }
    void SetMax(int32_t value) { SetParams(m_position, m_min, value); }
    /// The position is kept within the range; Change runs when it moved.
    void SetParams(int32_t position, int32_t min, int32_t max);
    uint16_t SmallChange = 1;
    uint16_t LargeChange = 1;
    TNotifyEvent OnChange;
    TScrollEvent OnScroll;

    virtual void Change();
    virtual void Scroll(uint32_t code, int32_t& position);
    TWheelKind WheelKind() const override { return TWheelKind::ScrollBar; }
    void WheelNotch(int32_t direction, int32_t lines, bool page) override;
    void Dispatch(TMessage& message) override;
    bool SetProperty(std::string_view name, const TLayoutValue& value) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    /// The position a scroll notification asks for, within the range.
    int32_t ScrollTarget(uint32_t code);

private:
    TScrollBarKind m_kind = sbHorizontal;
    int32_t m_position = 0;
    int32_t m_min = 0;
    int32_t m_max = 100;
};

/// A scroll bar with a page size (a proportional thumb); its scrolling does not go through OnScroll.
class TScrollBar95 : public TScrollBar {
public:
    explicit TScrollBar95(TComponent* owner) : TScrollBar(owner) {}
    const char* ClassName() const override;
    int32_t PageSize() const { return m_pageSize; }
    void SetPageSize(int32_t value);
    void Dispatch(TMessage& message) override;

protected:
    void CreateWnd() override;

private:
    int32_t m_pageSize = 18;
};

} // namespace platform
