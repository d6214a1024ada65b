#pragma once

// The drop-down window of the document tab bar inside the command bars: a borderless pop-up below
// the bar's place that holds the overflow bar (the tabs that did not fit). It opens while the
// pointer rests on the bar and closes once the pointer has been away from both for a moment.

#include "platform/ui/TCustomControl.h"
#include "shell/bars/TBarHover.h"

#include <cstdint>

namespace shell {

class TDocBar;

class TDocBarDropDown final : public platform::TCustomControl {
public:
    /// Made by the bar in the band, whose overflow bar it holds.
    explicit TDocBarDropDown(TDocBar& bar);
    ~TDocBarDropDown() override;
    const char* ClassName() const override;

    TDocBar& OverflowBar() const { return *m_overflow; }
    /// Shows the window below the bar's place (screen coordinates), sized around the overflow bar.
    void Open();
    void Close();
    bool IsOpen() const;
    /// One step of the opening and closing with the pointer at `cursor` (screen coordinates).
    void Track(int64_t nowMs, host::TPoint cursor);

protected:
    void CreateParams(platform::TCreateParams& params) override;
    void CreateWnd() override;
    void Dispatch(platform::TMessage& message) override;
    void Paint() override;

private:
    TDocBar& m_bar;
    TDocBar* m_overflow;
    TOverflowTracker m_tracker;
};

} // namespace shell
