/*
 * Converts text between UTF-8 and UTF-16 and compares strings without regard to ASCII case.
 * Malformed input does not stop a conversion: each bad byte or unpaired surrogate becomes U+FFFD
 * and decoding goes on right after it. The comparisons fold only a to z, so other letters must
 * match exactly.
 */
#include "host/base/Utf.h"

#include <cstdint>

namespace host {

static void AppendCodePoint(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000) {
        out.push_back(char16_t(cp));
    } else {
        // U+1F600 leaves 0xF600 here: the top ten bits, 0x3D, give 0xD83D and the low ten, 0x200,
        // give 0xDE00.
        cp -= 0x10000;
        out.push_back(char16_t(0xD800 + (cp >> 10)));
        out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    }
}

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    // Enough for any input: a UTF-8 sequence never yields more UTF-16 units than it has bytes.
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const uint8_t b = s[i];
        if (b < 0x80) {
            out.push_back(char16_t(b));
            ++i;
            continue;
        }
        size_t extra = 0;
        char32_t cp = 0;
        // The smallest value that needs this sequence length; anything below it is an overlong
        // form, such as C0 80 for zero.
        char32_t minimum = 0;
        if ((b & 0xE0) == 0xC0) {
            extra = 1, cp = b & 0x1F, minimum = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, cp = b & 0x0F, minimum = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, cp = b & 0x07, minimum = 0x10000;
        } else {
            // A continuation byte without a lead, or a byte from F8 up, cannot start a sequence.
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        if (i + extra >= n) {
            // Truncated sequence at the end of the text.
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        bool ok = true;
        for (size_t k = 1; k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (!ok || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(u'\uFFFD');
            // Steps over the lead byte only, so a valid character right after a broken sequence is
            // still decoded.
            ++i;
            continue;
        }
        AppendCodePoint(out, cp);
        i += extra + 1;
    }
    return out;
}

std::string Utf16LeBytes(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (char16_t c : text) {
        // Low byte first whatever the host's byte order, with no byte order mark or terminator
        // added.
        out.push_back(char(c & 0xFF));
        out.push_back(char(c >> 8));
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    const size_t n = text.size();
    // CodePointAt sets units, which is how far the loop steps: a surrogate pair has to be passed
    // as a whole.
    for (size_t i = 0, units = 1; i < n; i += units) {
        char32_t cp = CodePointAt(text, i, &units);
        // A surrogate that counts as a single unit has no partner, and UTF-8 cannot encode it.
        if (units == 1 && (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i])))
            cp = 0xFFFD;
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            // The lead byte takes the bits above the low six: U+00E9 gives C3 A9.
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

template <typename TChar>
static bool EqualFolded(std::basic_string_view<TChar> a, std::basic_string_view<TChar> b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Lower and upper case ASCII letters lie 32 apart, so both sides are folded to upper case.
        TChar x = a[i] >= 'a' && a[i] <= 'z' ? TChar(a[i] - 32) : a[i];
        TChar y = b[i] >= 'a' && b[i] <= 'z' ? TChar(b[i] - 32) : b[i];
        if (x != y)
            return false;
    }
    return true;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return EqualFolded(a, b);
}
bool EqualIgnoringAsciiCase(std::u16string_view a, std::u16string_view b)
{
    return EqualFolded(a, b);
}

bool EqualIgnoringAsciiCase(std::u16string_view text, std::string_view name)
{
    if (text.size() != name.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t a = text[i] >= u'a' && text[i] <= u'z' ? char16_t(text[i] - 32) : text[i];
        // The cast through uint8_t keeps a name byte of 0x80 or more in the range 0x80 to 0xFF
        // where char is signed; sign extension would turn it into 0xFF80 or above.
        const char16_t b = char16_t(uint8_t(name[i] >= 'a' && name[i] <= 'z' ? name[i] - 32 : name[i]));
        if (a != b)
            return false;
    }
    return true;
}

} // namespace host
