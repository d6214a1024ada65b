#pragma once

// The character sets of the symbol fonts documents name most, for drawing their text with an
// ordinary font when no font of that name is installed.

#include <string_view>

namespace host {

/// The Unicode character that code `ch` of the Symbol font shows (codes 0x20 to 0xFE, or the same
/// codes at 0xF020 to 0xF0FE where symbol fonts map them); 0 for a code the set leaves empty or
/// any other character.
char32_t SymbolCharToUnicode(char32_t ch);

/// The same for the codes of "Wingdings" that lists use as bullets and a few common pictograms
/// (0xA7 "▪", 0x76 "❖", 0xD8 "➢", 0xFC "✓", …); 0 for every other code.
char32_t WingdingsCharToUnicode(char32_t ch);

/// What a symbol font's codes show, by the family's name (letter case ignored): "Symbol" and
/// "Wingdings" have one; null for any other family.
using TSymbolCharMap = char32_t (*)(char32_t);
TSymbolCharMap SymbolCharMapFor(std::u16string_view family);

} // namespace host
