#pragma once

// The timing of a command bar under the mouse, run by the bar's 50 ms timer on a clock of
// milliseconds the caller gives: when the rich hint of the hovered command shows, and when the
// overflow window opens and closes.

#include <cstdint>

namespace shell {

/// How the bars' hints show (the value the toolbar settings store).
enum class THintStyle : uint8_t { Concise = 0, Detailed = 1, ConciseThenDetailed = 2 };

/// The rich-hint delay of a hint style; -1 for concise hints, which never show a rich hint.
int32_t RichHintDelayMs(THintStyle hintStyle);

/// The hover of one bar: from mouse enter on an item to mouse leave.
class TBarHover {
public:
    struct TEnter {
        int32_t Command = 0;
        THintStyle HintStyle = THintStyle::Detailed;
        bool Customising = false;
        bool MouseCaptured = false;
        /// A popup menu, the colour drop-down or a bar's combo box is active.
        bool MenuOrComboActive = false;
    };
    /// Returns whether the item becomes hot; records the hover when a rich hint may follow.
    bool Enter(const TEnter& enter, int64_t nowMs);
    void Leave();
    /// Hides the rich hint and forgets the hover start (a click, a key, a refill).
    void HideRichHint();

    struct TTick {
        bool ProgramActive = true;
        bool MouseCaptured = false;
        bool MenuOrComboActive = false;
    };
    /// One timer step: true when the rich hint should be showing.
    bool Tick(const TTick& tick, int64_t nowMs);

    bool IsRichHintShown() const { return m_shown; }
    /// The ordinary short hint is suppressed while the rich one shows, and always in style 1.
    bool SuppressesShortHint(THintStyle hintStyle) const
    {
        return m_shown || hintStyle == THintStyle::Detailed;
    }
    int32_t Command() const { return m_command; }

private:
    int32_t m_command = 0;
    int64_t m_startMs = -1; ///< -1: no hover
    int32_t m_delayMs = 0;
    bool m_shown = false;
};

/// The overflow window of one bar.
class TOverflowTracker {
public:
    /// Kept away this long or longer, the mouse closes the overflow window.
    static constexpr int32_t CloseDelayMs = 201;

    struct TTick {
        bool MouseOverBar = false;
        bool MouseOverOverflow = false; ///< the window or its name label
        bool MouseCaptured = false;
        bool FocusInOverflow = false;
        /// A menu or combo box belonging to another bar is active.
        bool OtherBarMenuActive = false;
        bool DocumentBusy = false;
        /// A drop-down menu or palette of a bar is showing: the window closes at once and does not
        /// open over it.
        bool BarMenuOpen = false;
        /// While customising the selected bar's overflow stays open.
        bool SelectedWhileCustomising = false;
        /// The bar's window is not the one the user works in: another program or another window
        /// of the program is active, or a modal window disables it. The window closes at once and
        /// does not open.
        bool OwnerInactive = false;
    };
    enum class TAction : uint8_t { None, Open, Close };
    TAction Tick(const TTick& tick, int64_t nowMs);

    bool IsOpen() const { return m_open; }
    void SetClosed();
    /// The window was opened from outside the timer (a command reached an item in it).
    void SetOpened();

private:
    bool m_open = false;
    int64_t m_showTickMs = -1;
    int64_t m_hideTickMs = -1;
};

} // namespace shell
