#pragma once

#include "platform/ui/TWinControl.h"

#include <functional>

namespace platform {

enum class TTrackBarOrientation : uint8_t { trHorizontal, trVertical };
using enum TTrackBarOrientation;

/// A slider of the system's track bar class (a vertical one has its minimum at the top).
class TTrackBar : public TWinControl {
public:
    explicit TTrackBar(TComponent* owner);
    const char* ClassName() const override;

    TTrackBarOrientation Orientation() const { return m_orientation; }
    void SetOrientation(TTrackBarOrientation value);
    int32_t Position() const { return m_position; }
    void SetPosition(int32_t value) { SetParams(value, m_min, m_max); }
    int32_t Min() const { return m_min; }
    void SetMin(int32_t value) { SetParams(m_position, value, m_max); }
    int32_t Max() const { return m_max; }
    void SetMax(int32_t value) { SetParams(m_position, m_min, value); }
    /// The position is kept within the range.
    void SetParams(int32_t position, int32_t min, int32_t max);
    int32_t PageSize() const { return m_pageSize; }
    void SetPageSize(int32_t value);
    int32_t Frequency() const { return m_frequency; }
    void SetFrequency(int32_t value);
    int32_t LineSize = 1;
    TNotifyEvent OnChange;

    void Dispatch(TMessage& message) override;
    bool SetProperty(std::string_view name, const TLayoutValue& value) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;

private:
    TTrackBarOrientation m_orientation = trHorizontal;
    int32_t m_position = 0, m_min = 0, m_max = 10;
    int32_t m_pageSize = 2;
    int32_t m_frequency = 1;
};

/// A progress bar of the system's class; the window keeps the position while it exists.
class TProgressBar : public TWinControl {
public:
    explicit TProgressBar(TComponent* owner);
    const char* ClassName() const override;
    int32_t Min() const { return m_min; }
    int32_t Max() const { return m_max; }
    /// A lower minimum moves the bar to it.
    void SetRange(int32_t min, int32_t max);
    int32_t Position();
    void SetPosition(int32_t value);
    bool SetProperty(std::string_view name, const TLayoutValue& value) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;

private:
    int32_t m_min = 0, m_max = 100, m_position = 0;
};

/// The arrow of an up-down control that was pressed.
enum class TUpDownArrow : uint8_t { Up, Down };

/// Up and down arrows of the system's class: each arrow press reports the direction.
class TUpDown : public TWinControl {
public:
    explicit TUpDown(TComponent* owner);
    const char* ClassName() const override;
    virtual void ArrowClick(TUpDownArrow button);
    std::function<void(TComponent* sender, TUpDownArrow button)> OnArrowClick;
    int16_t LastPos = 0;
    void Dispatch(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
};

} // namespace platform
