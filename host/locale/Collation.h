#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace host {

/// Whether letter case takes part in a comparison.
enum class TCaseRule { Ignore, Significant };

/// Compares two texts with the user locale's string sort: accents count,
/// punctuation and symbols count (nothing is ignored), case as asked.
/// Negative, zero or positive.
int CompareLocaleText(std::u16string_view a, std::u16string_view b, TCaseRule caseRule);

/// The sort key of a text under the user locale's string sort with case ignored: two
/// texts have the same key exactly when SameTextIgnoringCase holds for them, so that
/// sets and maps can find equal names without comparing each pair.
std::string LocaleSortKeyIgnoringCase(std::u16string_view text);

/// True when the texts are equal under the user locale's sort with case ignored.
/// The same with the string sort of a language (a language id of the host
/// table; an unknown one sorts by the root order).
int CompareLanguageText(std::u16string_view a, std::u16string_view b, uint16_t languageId,
                        TCaseRule caseRule);

/// A letter upper-cased and stripped of its accents ("é" gives "E"); other
/// characters upper-cased only.
char16_t UpperBaseLetter(char16_t c);

inline bool SameTextIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    return CompareLocaleText(a, b, TCaseRule::Ignore) == 0;
}

} // namespace host
