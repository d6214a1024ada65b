#pragma once

// The character set of the "Symbol" font, for drawing its text with an ordinary font when no font
// of that name is installed.

namespace host {

/// The Unicode character that code `ch` of the Symbol font shows (codes 0x20 to 0xFE, or the same
/// codes at 0xF020 to 0xF0FE where symbol fonts map them); 0 for a code the set leaves empty or
/// any other character.
char32_t SymbolCharToUnicode(char32_t ch);

} // namespace host
