#pragma once

// The combo boxes of the command bars (zoom, style, outline level, font and size): what each lists
// and shows for the active document, and how the value chosen or typed in it is applied.

#include "model/DocTypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace model {
class TDoc;
struct TCharFormat;
} // namespace model
namespace platform {
class TAdvComboBox;
class TWinControl;
} // namespace platform

namespace shell {

enum class TBarComboKind : uint8_t { None, Zoom, Style, Level, Font, Size };

TBarComboKind BarComboKind(int32_t command);
/// The outline-level box only offers its list; the others also take typed text.
bool IsListOnlyCombo(int32_t command);

struct TBarComboItem {
    std::u16string Text;
    /// Zoom: the factor; level: 0 to 8, 9 for body text; size: half points.
    int32_t Value = 0;
    /// Zoom only: how the zoom fits the window; none for a factor.
    model::TZoomMode ZoomKind{};
};

struct TBarComboContents {
    std::vector<TBarComboItem> Items;
    /// What the box shows; empty when the selection's value is mixed.
    std::u16string Text;
};

/// Format-painter mode: the style, font and size of the painter's format are shown instead.
struct TBarComboPainter {
    const model::TCharFormat* CharFormat = nullptr;
    std::u16string_view StyleName;
};

/// The list of a box for the document (nullptr: none open).
std::vector<TBarComboItem> BarComboItems(int32_t command, const model::TDoc* doc);
/// The text a box shows for the document's selection (or the painter's format).
std::u16string BarComboText(int32_t command, const model::TDoc* doc,
                            const TBarComboPainter* painter = nullptr);
/// A size in half points as the size box shows it ("10,5" for 21).
std::u16string FontSizeText(int32_t halfPoints, char16_t decimalSeparator);

/// Applies what a box holds through its command: the list item `chosen` (-1 for none) or the
/// `typed` text. A typed number that is not valid shows its warning and changes nothing. Returns
/// true when the command ran.
bool ApplyComboValue(int32_t command, const std::vector<TBarComboItem>& items, int32_t chosen,
                     std::u16string_view typed);

/// Whether a bar's box keeps a key pressed while it has the keyboard (`modifiers` as hot-key codes
/// give them: 1 Shift, 2 Alt, 4 Ctrl; `altGr` when the right Alt key types a character): the keys
/// it edits its text with, moves in it or opens its list with, Enter and Escape, and every key while
/// its list is open. The other keys go on to the program's hot keys, as they do from a document.
bool BarComboKeepsKey(uint32_t modifiers, uint32_t key, bool altGr, bool droppedDown);

/// What a press on a bar's combo box does first, with the keys held: true when it takes the press,
/// and the box then neither drops its list nor takes the focus.
using TComboPress = std::function<bool(platform::TAdvComboBox& box, uint8_t shift)>;
/// A combo box for a bar: a press on its frame or in its edit field goes to `press` first, and an
/// item dragged over the box is over the bar.
platform::TAdvComboBox* MakeBarComboBox(platform::TWinControl& bar, TComboPress press);

/// What a box shows: its list, its chosen item and its text.
struct TComboShown {
    std::vector<std::u16string> Items;
    int32_t Index = -1;
    std::u16string Text;
};
TComboShown ComboShown(platform::TAdvComboBox& box);
/// Shows what another box showed (the box of an item that moved takes it over).
void ShowInCombo(platform::TAdvComboBox& box, const TComboShown& shown);
/// A dragged box takes the highlight colours; back, the window colours.
void ShowComboDragged(platform::TAdvComboBox& box, bool dragged);

} // namespace shell
