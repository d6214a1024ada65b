#pragma once

// The band along the top or a side of the main window that lines up the command bars, the help bar
// at its end; when they do not all fit the bars scroll between two buttons.

#include "platform/ui/TCustomControl.h"
#include "shell/bars/BandAutoHide.h"
#include "shell/bars/TToolbarSettings.h"

#include <array>
#include <cstdint>

namespace shell {

class TCommandBar;
class TBandScrollButton;
struct TBandInput;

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
    /// Shows or hides one bar (not the document bar) and arranges the band again; at the top the
    /// band takes the height of its tallest shown bar.
    void ShowBar(int32_t index, bool shown);
    /// Fills every bar but the document bar from the settings, then arranges the visible ones in
    /// `width` pixels.
    void Fill(const TToolbarSettings& settings, uint32_t visible, int32_t width);
    /// The same for a band at the left or right side: the bars get the side width and rows and are
    /// stacked from the top, scrolling up and down when they do not fit.
    void FillSide(const TToolbarSettings& settings, uint32_t visible);
    bool AtSide() const { return m_side; }
    /// The style of the settings the band was last filled from.
    TToolbarStyle FilledStyle() const { return m_style; }
    /// Places the visible bars in index order (at the top the help bar at the right end); when they
    /// do not all fit the band scrolls them between two scroll buttons (at the ends of its length:
    /// left and right, or top and bottom at a side), and a bar `requested` comes into view.
    void Arrange(int32_t requested = -1);
    /// The scroll buttons' click: back one bar, or on to the next visible bar; then arranges.
    void Scroll(bool back);
    /// The bars do not all fit and the scroll buttons show.
    bool Scrolling() const { return m_scrolling; }
    int32_t FirstShown() const { return m_firstShown; }
    /// The scroll buttons (back at the start, on at the end); nullptr until the band first scrolled.
    TBandScrollButton* ScrollButton(bool back) const { return back ? m_back : m_on; }
    void RefreshAllBars();
    /// Closes every open overflow window.
    void HideAllOverflows();
    /// The document tab bar's place in the band (bar 31, at the band's end) shows or hides; the
    /// band arranges its bars again when that changes.
    void ShowDocumentBar(bool shown);
    bool DocumentBarShown() const { return (m_visible >> DocumentBarIndex) & 1u; }
    /// The measures of the bars' buttons, and the rows of the document tab bar in the band.
    const TButtonMetrics& Metrics() const { return m_metrics; }
    int32_t DocumentBarRows() const { return m_documentBarRows; }
    /// Carries a command out through its item on a shown bar (or in that bar's overflow window, which
    /// opens): a combo box takes the focus and drops its list, the buttons whose face opens a menu
    /// drop it, any other item is clicked. False when the command is disabled or on no shown bar.
    bool InvokeToolbarCommand(int32_t command);

    /// Hidden automatically: the band floats over the documents along the window's top or side
    /// (`position` a `platform::BandPosition`), hidden until the pointer reaches that edge, and hidden
    /// again a moment after the pointer has left it. Off: the band docks again, shown.
    void SetFloating(bool on, uint8_t position);
    bool Floating() const { return m_floating; }
    uint8_t FloatingPosition() const { return m_floatPosition; }
    /// What decides the floating band's visibility with the pointer at a screen point.
    TFloatingBandFacts FloatingFacts(host::TPoint cursorScreen) const;
    /// One check of the floating band at `now` (milliseconds): shown or hidden as the facts say.
    void CheckFloating(const TFloatingBandFacts& facts, int64_t now);
    /// Shows a floating band at once (a command reaching a bar of it); false when not floating.
    bool RevealFloating();

protected:
    void Paint() override;
    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;

private:
    /// What both fills share: the style, bars, border and previews from the settings, then every bar
    /// but the document bar filled with its commands, rows and length (across, or down a side).
    void FillBars(const TToolbarSettings& settings, uint32_t visible, bool side);
    /// At the top: the height of the tallest shown bar and the edge.
    int32_t TopHeight() const;
    /// The band as it stands, for its arrangement.
    TBandInput BandInput() const;
    /// The length of the document tab bar's place at the band's end.
    int32_t DocumentBarLength() const;
    /// Its height: that of the band's other bars.
    int32_t DocumentBarHeight() const;

    std::array<TCommandBar*, BarCount> m_bars{};
    std::array<int32_t, BarCount> m_lengths{};
    uint32_t m_visible = 0;
    int32_t m_border = 1;
    bool m_side = false;
    TToolbarStyle m_style = TToolbarStyle::Banded;
    int32_t m_firstShown = 0;
    int32_t m_requested = -1;
    bool m_scrolling = false;
    TBandScrollButton* m_back = nullptr;
    TBandScrollButton* m_on = nullptr;
    TButtonMetrics m_metrics;
    int32_t m_documentBarRows = 1;
    bool m_floating = false;
    uint8_t m_floatPosition = 0;
    uintptr_t m_floatTimer = 0;
    TBandAutoHide m_autoHide;
};

/// A scroll button of the band: an arrow on the bar face, greyed when it cannot scroll.
class TBandScrollButton final : public platform::TCustomControl {
public:
    TBandScrollButton(TCommandBarBand& band, bool back);
    const char* ClassName() const override;
    bool Back() const { return m_back; }
    void Click() override;

protected:
    void Paint() override;

private:
    TCommandBarBand& m_band;
    bool m_back;
};

} // namespace shell
