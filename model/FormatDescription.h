#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace model {

struct TCharFormat;
struct TParFormat;
struct TBorder;

/// Options of DescribeFormat.
namespace DescribeOption {
enum : int {
    DefaultFontAndSize = 1, // an unset font or size is described from the defaults
    NegativeTerms = 2,      // the negative terms otherwise left out are given
    ColorValues = 4,        // colours carry their value
    NoBreakSpaces = 8,      // spaces inside terms and before colons do not break
};
}

/// The French description of the attributes that are set, terms separated by
/// `separator`; either format may be nullptr.
std::u16string DescribeFormat(const TCharFormat* charFormat, const TParFormat* parFormat,
                              std::u16string_view separator, int options);
/// The place of a Word underline code among the 18 underline kinds the model knows
/// (0 none, 1 single, 2 words ... 55 thick long dashes); -1 for an unknown code.
int UnderlineKindIndex(int32_t code);

/// "pas de bordure", or the width in points and the colour's name.
std::u16string DescribeBorder(const TBorder& border);

} // namespace model
