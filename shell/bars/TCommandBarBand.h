#pragma once

// The band along the top of the main window that lines up the command bars, the help bar at its
// right end; bars that do not fit are left out.

#include "platform/ui/TCustomControl.h"
#include "shell/bars/TToolbarSettings.h"

#include <array>
#include <cstdint>

namespace shell {

class TCommandBar;

class TCommandBarBand final : public platform::TCustomControl {
public:
    explicit TCommandBarBand(platform::TComponent* owner);
    ~TCommandBarBand() override;
    const char* ClassName() const override;

    TCommandBar* Bar(int32_t index) const { return m_bars.at(size_t(index)); }
    /// Bit i: bar i is to be shown.
    uint32_t VisibleMask() const { return m_visible; }
    /// The bars shown by default: the standard bars and the help bar not hidden, and the user's
    /// bars that hold commands.
    static uint32_t DefaultVisibleMask(const TToolbarSettings& settings);
    /// Fills every bar but the document bar from the settings, then arranges the visible ones in
    /// `width` pixels.
    void Fill(const TToolbarSettings& settings, uint32_t visible, int32_t width);
    /// The same for a band at the left or right side: the bars get the side width and rows and are
    /// lined up from the top.
    void FillSide(const TToolbarSettings& settings, uint32_t visible);
    bool AtSide() const { return m_side; }
    /// The style of the settings the band was last filled from.
    TToolbarStyle FilledStyle() const { return m_style; }
    /// Places the visible bars in index order (the help bar at the right end); the ones that no
    /// longer fit are hidden.
    void Arrange();
    void RefreshAllBars();
    /// Closes every open overflow window.
    void HideAllOverflows();
    /// Carries a command out through its item on a shown bar (or in that bar's overflow window, which
    /// opens): a combo box takes the focus and drops its list, the buttons whose face opens a menu
    /// drop it, any other item is clicked. False when the command is disabled or on no shown bar.
    bool InvokeToolbarCommand(int32_t command);

protected:
    void Paint() override;
    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;

private:
    void ArrangeSide();

    std::array<TCommandBar*, BarCount> m_bars{};
    std::array<int32_t, BarCount> m_lengths{};
    uint32_t m_visible = 0;
    int32_t m_border = 1;
    bool m_side = false;
    TToolbarStyle m_style = TToolbarStyle::Banded;
};

} // namespace shell
