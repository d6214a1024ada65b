#pragma once

#include <string>
#include <string_view>

namespace host {

/// UTF-8 to UTF-16. Malformed sequences become U+FFFD, one per bad byte.
std::u16string Utf8ToUtf16(std::string_view text);

/// UTF-16 to UTF-8. Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

/// The UTF-16 units as little-endian bytes, without a byte-order mark.
std::string Utf16LeBytes(std::u16string_view text);

/// Equal but for the case of the ASCII letters (names of classes, atoms, resources).
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);
bool EqualIgnoringAsciiCase(std::u16string_view a, std::u16string_view b);
/// The same for UTF-16 text and an ASCII name.
bool EqualIgnoringAsciiCase(std::u16string_view text, std::string_view name);

inline bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
inline bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

/// The code point that starts at text[i]: a surrogate pair read as one character
/// (*units = 2), any other unit as it is, an unpaired surrogate included (*units = 1).
inline char32_t CodePointAt(std::u16string_view text, size_t i, size_t* units)
{
    if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
        *units = 2;
        return 0x10000 + ((char32_t(text[i]) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
    }
    *units = 1;
    return text[i];
}

} // namespace host
