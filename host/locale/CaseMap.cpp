/*
 * Maps single UTF-16 units to upper or lower case and tests them for letters and digits, with
 * plain arithmetic for ASCII case and ICU for the rest.
 */
#include "host/locale/CaseMap.h"

#include "host/base/Utf.h"

#include <unicode/uchar.h>

namespace host {

char16_t ToUpperChar(char16_t c)
{
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
    if (IsHighSurrogate(c) || IsLowSurrogate(c))
        return c;
    const UChar32 mapped = u_toupper(c);
    // A mapping above U+FFFF does not fit one unit, so c stays.
    return mapped <= 0xFFFF ? char16_t(mapped) : c;
}

char16_t ToLowerChar(char16_t c)
{
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    if (IsHighSurrogate(c) || IsLowSurrogate(c))
        return c;
    const UChar32 mapped = u_tolower(c);
    return mapped <= 0xFFFF ? char16_t(mapped) : c;
}

bool IsAlphaNumericChar(char16_t c)
{
    return u_isalnum(c);
}

bool IsAlphaChar(char16_t c)
{
    return u_isalpha(c);
}

} // namespace host
