#pragma once

// Reading the text typed into the zoom and font-size boxes of the command bars.

#include <cstdint>
#include <string>
#include <string_view>

namespace shell {

/// A typed value, or the warning to show instead (the document stays unchanged).
struct TComboValue {
    bool Valid = false;
    int32_t Value = 0;
    std::string Warning;
};

/// A zoom factor in percent: blanks and "%" are ignored; 10 to 500.
TComboValue ReadTypedZoom(std::string_view text);
/// A font size in half points, read with one decimal after `decimalSeparator` (else "," or ".");
/// 2 to 2000 half points, shown to the user as 1 to 1000 points.
TComboValue ReadTypedFontSize(std::string_view text, char decimalSeparator);

} // namespace shell
