#pragma once

#include <string_view>

namespace host {

/// Whether letter case takes part in a comparison.
enum class TCaseRule { Ignore, Significant };

/// Compares two texts with the user locale's string sort: accents count,
/// punctuation and symbols count (nothing is ignored), case as asked.
/// Negative, zero or positive.
int CompareLocaleText(std::u16string_view a, std::u16string_view b, TCaseRule caseRule);

/// True when the texts are equal under the user locale's sort with case ignored.
inline bool SameTextIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    return CompareLocaleText(a, b, TCaseRule::Ignore) == 0;
}

} // namespace host
