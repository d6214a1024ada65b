/*
 * Turns colours, text, addresses, font names and measures into the strings that HTML and CSS
 * expect. The functions keep no state between calls, and the simpler forms rest on the stricter
 * ones: a colour without a name falls back to hex, a font name that is not plain becomes a quoted
 * string, and points are formatted as CSS numbers. Text and attribute values share one escaping
 * routine that differs only in how it treats quotes and runs of blanks.
 */
#include "packages/html/HtmlText.h"

#include "packages/xml/XmlInternal.h"

#include "host/base/Utf.h"
#include "model/TCharFormat.h"

#include <cmath>
#include <cstdio>

namespace packages {

std::string ColorToHtmlHex(int32_t color)
{
    const uint32_t c = uint32_t(color) & 0xFFFFFF;
    char text[8];
    // Red is in the lowest byte of the colour and comes first in HTML, so the outer bytes change
    // places: 0x0000FF gives #ff0000. The top byte is dropped.
    std::snprintf(text, sizeof text, "#%.6x", unsigned((c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF)));
    return text;
}

std::string ColorToHtml(int32_t color)
{
    struct TName {
        int32_t Color;
        const char* Name;
    };
    static constexpr TName Names[] = {
        {0x000000, "black"},  {0x000080, "maroon"},  {0x008000, "green"},  {0x800000, "navy"},
        {0xC0C0C0, "silver"}, {0x0000FF, "red"},     {0x00FF00, "lime"},   {0xFF0000, "blue"},
        {0x808080, "gray"},   {0x800080, "purple"},  {0x008080, "olive"},  {0x808000, "teal"},
        {0xFFFFFF, "white"},  {0xFF00FF, "fuchsia"}, {0x00FFFF, "yellow"}, {0xFFFF00, "aqua"},
    };
    // The whole value is compared, so a colour with bits in its top byte misses the names and is
    // written in hex.
    for (const TName& name : Names)
        if (name.Color == color)
            return name.Name;
    return ColorToHtmlHex(color);
}

/// Writes a character as UTF-8 at `o` and moves past it.
static char* PutUtf8(char* o, char32_t c)
{
    // The caller provides the room, up to four bytes. As an example, 0xA0 becomes C2 A0.
    if (c < 0x80) {
        *o++ = char(c);
    } else if (c < 0x800) {
        *o++ = char(0xC0 | c >> 6);
        *o++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *o++ = char(0xE0 | c >> 12);
        *o++ = char(0x80 | (c >> 6 & 0x3F));
        *o++ = char(0x80 | (c & 0x3F));
    } else {
        *o++ = char(0xF0 | c >> 18);
        *o++ = char(0x80 | (c >> 12 & 0x3F));
        *o++ = char(0x80 | (c >> 6 & 0x3F));
        *o++ = char(0x80 | (c & 0x3F));
    }
    return o;
}

static char* PutText(char* o, std::string_view text)
{
    for (const char c : text)
        *o++ = c;
    return o;
}

// Appends the escaped text to `out`. `blanks` keeps runs of blanks visible, and `attribute` also
// escapes the double quote.
static void AppendEscaped(std::string& out, std::u16string_view text, bool blanks, bool attribute)
{
    // No unit takes more than six bytes ("&quot;"): the room is made once and
    // filled in place.
    const size_t at = out.size();
    out.resize(at + text.size() * 6);
    char* const first = out.data() + at;
    char* o = first;
    for (size_t i = 0; i < text.size();) {
        const char16_t unit = text[i];
        // Shortcut for printable ASCII without a meaning in markup; the rest goes through the
        // decoding below.
        if (unit > u' ' && unit < 0x7F && unit != u'&' && unit != u'<' && unit != u'>' && unit != u'"') {
            *o++ = char(unit);
            ++i;
            continue;
        }
        size_t units = 1;
        char32_t c = host::CodePointAt(text, i, &units);
        // Looked up before `i` moves on, since the blank rule below depends on the following unit.
        const bool nextIsBlank = i + units < text.size() && text[i + units] == u' ';
        i += units;
        // Tabs and line ends are dropped here as well, so a caller that needs them must write them
        // in another way.
        if (c < 0x20 || c == 0x7F || c == 0xFFFE || c == 0xFFFF)
            continue; // not allowed in HTML text
        if (host::IsHighSurrogate(char16_t(c)) || host::IsLowSurrogate(char16_t(c)))
            c = 0xFFFD;
        switch (c) {
        case u'&':
            o = PutText(o, "&amp;");
            break;
        case u'<':
            o = PutText(o, "&lt;");
            break;
        case u'>':
            o = PutText(o, "&gt;");
            break;
        case u'"':
            o = PutText(o, attribute ? "&quot;" : "\"");
            break;
        case u' ':
            // A blank followed by another becomes a no-break space and the last of a run stays
            // plain, so three blanks keep their width and the line can still wrap after them.
            o = blanks && nextIsBlank ? PutUtf8(o, 0xA0) : PutText(o, " ");
            break;
        default:
            o = PutUtf8(o, c);
            break;
        }
    }
    // Cuts off the part of the reserved room that was not used.
    out.resize(at + size_t(o - first));
}

void AppendHtmlText(std::string& out, std::u16string_view text, bool blanks)
{
    AppendEscaped(out, text, blanks, false);
}

void AppendHtmlAttribute(std::string& out, std::u16string_view text)
{
    AppendEscaped(out, text, false, true);
}

std::string HtmlAttribute(std::u16string_view text)
{
    std::string out;
    AppendHtmlAttribute(out, text);
    return out;
}

static bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Makes an address fit for an attribute: "C:\a b" becomes "C:/a%20b". Escaping works on UTF-8
// bytes, so a non-ASCII character gives several escapes.
std::string HtmlAddress(std::u16string_view address, bool keepEscapes)
{
    std::u16string text(address);
    for (char16_t& c : text)
        if (c == u'\\')
            c = u'/';
    const std::string bytes = host::Utf16ToUtf8(text);
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        // With keepEscapes a "%" followed by two hex digits stays, so "%20" is not escaped twice;
        // without it the result is "%2520", as a file name containing a real "%" needs.
        const bool escape = b <= 0x20 || b >= 0x7F || b == '"' || b == '<' || b == '>' || b == '\'' ||
                            b == '`' || b == '{' || b == '}' || b == '|' || b == '^' ||
                            (b == '%' && !(keepEscapes && i + 2 < bytes.size() && IsHexDigit(bytes[i + 1]) &&
                                           IsHexDigit(bytes[i + 2])));
        if (escape) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", unsigned(b));
            out += hex;
        } else {
            out.push_back(char(b));
        }
    }
    return out;
}

std::string CssString(std::u16string_view text)
{
    std::string out = "\"";
    for (size_t i = 0; i < text.size();) {
        size_t units = 1;
        char32_t c = host::CodePointAt(text, i, &units);
        i += units;
        if (c == u'"' || c == u'\\') {
            out.push_back('\\');
            out.push_back(char(c));
        } else if (c < 0x20 || c == 0x7F || c == u'<' || c == u'>' || c == u'&') {
            // Escaped, so that no markup and no line end stands inside a style.
            char hex[8];
            // The blank after the digits ends the escape; without it a following "a" or "1" would
            // be read as part of the code.
            std::snprintf(hex, sizeof hex, "\\%x ", unsigned(c));
            out += hex;
        } else {
            if (host::IsHighSurrogate(char16_t(c)) || host::IsLowSurrogate(char16_t(c)))
                c = 0xFFFD;
            AppendUtf8Char(out, c);
        }
    }
    return out + "\"";
}

std::string CssFontFamily(std::u16string_view name)
{
    // A name goes without quotes only if it is made of ASCII letters, digits, blanks and hyphens
    // and does not begin with a digit. An empty name becomes an empty quoted string.
    bool plain = !name.empty() && !(name[0] >= u'0' && name[0] <= u'9');
    for (char16_t c : name)
        plain = plain && ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                          c == u' ' || c == u'-');
    return plain ? host::Utf16ToUtf8(name) : CssString(name);
}

// Rounds twice, first to the significant digits and then to the decimals: 12.3456 with 5 and 2
// becomes 12.346 and then 12.35. Infinities and NaN give "0".
std::string CssNumber(double value, int significant, int decimals)
{
    if (!std::isfinite(value))
        return "0";
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", significant, value);
    double rounded = std::strtod(text, nullptr);
    const double scale = std::pow(10.0, decimals);
    rounded = std::round(rounded * scale) / scale;
    std::snprintf(text, sizeof text, "%.*f", decimals, rounded);
    std::string out = text;
    // Zeros are cut only behind a decimal point; otherwise 100 without decimals would shrink to 1.
    if (out.find('.') != std::string::npos) {
        while (!out.empty() && out.back() == '0')
            out.pop_back();
        if (!out.empty() && out.back() == '.')
            out.pop_back();
    }
    // Small negative values round to "-0", which TwipsToCssPt would not recognise as zero.
    if (out == "-0")
        out = "0";
    return out;
}

// A point has 20 twips, so 30 gives "1.5pt". Zero is written without a unit.
std::string TwipsToCssPt(int64_t twips)
{
    const std::string number = CssNumber(double(twips) * 0.05);
    return number == "0" ? number : number + "pt";
}

} // namespace packages
