#pragma once

namespace host {

/// One-to-one case mapping of one UTF-16 unit, never the full mapping:
/// "ß" stays "ß", surrogates stay as they are.
char16_t ToUpperChar(char16_t c);
char16_t ToLowerChar(char16_t c);

/// True for letters and digits as the user's locale's text services see them.
bool IsAlphaNumericChar(char16_t c);
bool IsAlphaChar(char16_t c);

} // namespace host
