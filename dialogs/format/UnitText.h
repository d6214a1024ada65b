#pragma once

// Lengths typed with a unit into any number box of the formatting dialogs: "2,5 cm", "25 mm",
// "1 po", "72 pt", "6 pi", with a comma or a point before the decimals.

#include <cstdint>
#include <string_view>

namespace platform {
class TComponent;
class TValEdit;
} // namespace platform

namespace dialogs {

/// Reads a number followed by a unit word into the box's value: `sepDigits` decimals of `boxUnit`
/// (a model::MeasureUnit). False for a text without a unit word, or with a word that is no unit.
bool ReadLengthWithUnit(std::u16string_view text, int boxUnit, int32_t sepDigits, int32_t& value);

/// Makes a box read lengths typed in another unit, converted to its own.
void AcceptOtherUnits(platform::TValEdit& box, int boxUnit);

/// Checks every number box a form owns, in their order: an empty, undefined box passes; the first
/// invalid one takes the focus, shows its message and fails.
bool ValidateNumberBoxes(platform::TComponent& form);

} // namespace dialogs
