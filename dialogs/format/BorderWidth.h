#pragma once

// The text of a border's width as the borders dialog and the table properties show it.

#include <cstdint>
#include <string>

namespace model {
class TFormatDialogs;
}

namespace dialogs {

/// A width in twips as points: whole points and "1/4", "1/2" or "3/4" ("1 1/2" for 30 twips, "3" for
/// 60), the decimal number of points for a width that is no multiple of 5 twips ("0,6" for 12), and an
/// empty text for 0.
std::u16string FormatBorderWidth(int32_t twips);

/// What the model's descriptions of formats ask of the dialogs: a border's width as the borders dialog
/// shows it ("0" for none).
model::TFormatDialogs& BorderWidthTextService();

} // namespace dialogs
