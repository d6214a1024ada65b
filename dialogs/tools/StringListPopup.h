#pragma once

// The pop-up string list: a small borderless window that lists strings and hands the index of the
// one chosen to a callback (the bookmark chooser of "Afficher les signets" and of the status bar's
// position fields). A list too long for the screen gets two rows of scroll buttons instead of a
// scroll bar. `TStringListPopup` holds its rules without a widget: placing, selecting, scrolling,
// keys, type-ahead, the mouse, the repeat ticks and the wheel.

#include "host/base/Geometry.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace model {
class TDoc;
}

namespace dialogs {

/// The point that asks for a list centred on the main window.
constexpr int32_t CentredPopupX = int32_t(0x80000000);

/// What the window's size and place are made of, in pixels.
struct TPopupMetrics {
    int32_t Count = 0;
    int32_t RowHeight = 0; ///< the font's text height + 6
    int32_t Widest = 0;    ///< the widest string's text width
    host::TRect Monitor;
    host::TRect MainWindow;
    host::TPoint Point; ///< the top-left corner asked for, or X = CentredPopupX
};

/// The six scroll buttons: top, page up, line up; line down, page down, bottom.
constexpr int32_t PopupButtonCount = 6;
constexpr int32_t NoPopupButton = 6;

struct TPopupGeometry {
    host::TRect Bounds; ///< on the screen
    host::TRect List;   ///< the rows' area, in window coordinates
    std::array<host::TRect, PopupButtonCount> Buttons{};
    bool HasButtons = false;
    int32_t VisibleRows = 0;
    int32_t RowHeight = 0;
};
TPopupGeometry ComputePopupGeometry(const TPopupMetrics& metrics);

/// Where the last list stood when it closed (one for the whole program).
struct TPopupMemory {
    int32_t Top = -1;
    std::u16string TopText;
    int32_t Selected = -1;
    std::u16string SelectedText;
};
TPopupMemory& RememberedPopupPlace();

/// What an action asks of the window.
enum class TPopupOutcome : uint8_t {
    None,   ///< repaint when something changed
    Choose, ///< the callback takes the selected index, then the window closes
    Close,  ///< the window closes without a choice
    Beep    ///< nothing starts with what was typed
};

class TStringListPopup {
public:
    /// Restores the remembered top and selection when their strings still stand there.
    TStringListPopup(std::vector<std::u16string> strings, const TPopupGeometry& geometry);

    const std::vector<std::u16string>& Strings() const { return m_strings; }
    const TPopupGeometry& Geometry() const { return m_geometry; }
    int32_t Top() const { return m_top; }
    int32_t Selected() const { return m_selected; }
    const std::u16string& Prefix() const { return m_prefix; }
    int32_t PressedButton() const { return m_pressed; }

    /// The button can move the top (a button that cannot still takes clicks).
    bool CanScroll(int32_t button) const;
    /// The button's action on the top; true when the top changed.
    bool Scroll(int32_t button);
    /// Selects a row, scrolling it into view; true when the selection changed.
    bool Select(int32_t index);
    /// The prefix is emptied when the selected string does not begin with it.
    void CheckPrefix();
    /// The row a point of the list area stands on (may be past the strings).
    int32_t RowAt(host::TPoint point) const;

    TPopupOutcome Key(uint16_t key);
    TPopupOutcome Type(char16_t character);
    TPopupOutcome MouseDown(host::TPoint point);
    TPopupOutcome MouseMove(host::TPoint point);
    TPopupOutcome MouseUp(host::TPoint point);
    /// A tick of the repeat timer with the pointer where it is; true when the top moved.
    bool Tick(host::TPoint pointer);
    /// A wheel turn: a modifier or button held, the delta's size, the system's lines per notch (−1
    /// for pages) and −1 away from the user, +1 towards.
    void Wheel(bool held, int32_t delta, int32_t lines, int32_t direction);

    /// Keeps the top and the selection for the next list.
    void Remember() const;

private:
    std::vector<std::u16string> m_strings;
    TPopupGeometry m_geometry;
    int32_t m_top = 0;
    int32_t m_selected = 0;
    std::u16string m_prefix;
    int32_t m_pressed = NoPopupButton;
    int32_t m_repeats = 0;
    bool m_mouseDown = false;
};

/// Shows the strings in a pop-up list at a point (X = CentredPopupX: centred on the main window);
/// nothing for an empty list. `chosen` receives the index of the chosen string before the window
/// closes. The window's font measures the rows.
void ShowStringListPopup(const std::vector<std::u16string>& strings, host::TPoint point,
                         std::function<void(int32_t index)> chosen);
/// A pop-up string list is open (the status bar then ignores the pointer).
bool StringListPopupOpen();
/// The bookmarks of the document in a pop-up list at `point` (X = CentredPopupX: centred); the
/// chosen one takes the caret to its start, its range not selected.
void ShowBookmarkList(model::TDoc& doc, host::TPoint point);
/// Closes an open list without a choice (at exit, and between tests).
void CloseStringListPopup();

} // namespace dialogs
