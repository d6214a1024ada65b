/*
 * Turns the text found in OpenDocument attributes and elements into numbers, codes and strings,
 * with lookups over one constant sorted name table. The converters keep no state between calls and
 * report bad input through an ordinary result, such as 0, a fallback or an empty string, so a
 * caller can't always tell a failure from a real value. Lengths go through a parser that splits
 * number from unit and then a scaling step. Number formats are first reduced to a kind from 0 to
 * 4, which serves as an index into the tables of list codes and switch words. Date styles are
 * looked up in two document trees and then spelled out child by child.
 */
#include "packages/odt/OdtVocabulary.h"

#include "packages/xml/NameIndex.h"
#include "packages/xml/Xml.h"

#include "host/base/Numeric.h"
#include "host/base/Utf.h"
#include "model/NumberText.h"
#include "model/TAutoList.h"
#include "model/TCharFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

namespace packages {

// Sorted in ascending byte order; entry 0 is the empty name.
static constexpr std::string_view Names[] = {
    "",
    "always",
    "center",
    "chapter",
    "char",
    "content:crv",
    "dash",
    "dc:creator",
    "dc:date",
    "dc:description",
    "dc:subject",
    "dc:title",
    "document",
    "dot-dash",
    "dot-dot-dash",
    "dotted",
    "double",
    "draw:a",
    "draw:frame",
    "draw:g",
    "embossed",
    "end",
    "engraved",
    "fo:background-color",
    "fo:break-before",
    "fo:color",
    "fo:font-size",
    "fo:font-style",
    "fo:font-variant",
    "fo:font-weight",
    "fo:hyphenate",
    "fo:keep-together",
    "fo:keep-with-next",
    "fo:language",
    "fo:letter-spacing",
    "fo:line-height",
    "fo:margin-bottom",
    "fo:margin-left",
    "fo:margin-right",
    "fo:margin-top",
    "fo:orphans",
    "fo:page-height",
    "fo:page-width",
    "fo:text-align",
    "fo:text-indent",
    "fo:text-shadow",
    "fo:text-transform",
    "fo:widows",
    "justify",
    "long-dash",
    "meta:creation-date",
    "meta:initial-creator",
    "meta:keyword",
    "meta:print-date",
    "none",
    "normal",
    "nothing",
    "number:am-pm",
    "number:day",
    "number:day-of-week",
    "number:hours",
    "number:minutes",
    "number:month",
    "number:seconds",
    "number:text",
    "number:year",
    "page",
    "portrait",
    "right",
    "section",
    "small-caps",
    "solid",
    "space",
    "style:column",
    "style:column-sep",
    "style:columns",
    "style:default-style",
    "style:font-name",
    "style:font-relief",
    "style:letter-kerning",
    "style:line-height-at-least",
    "style:line-spacing",
    "style:num-format",
    "style:print-orientation",
    "style:style",
    "style:tab-stop",
    "style:tab-stop-distance",
    "style:tab-stops",
    "style:text-line-through-style",
    "style:text-line-through-type",
    "style:text-outline",
    "style:text-position",
    "style:text-scale",
    "style:text-underline-color",
    "style:text-underline-style",
    "style:use-window-font-color",
    "table:table",
    "table:table-cell",
    "table:table-column",
    "table:table-header-rows",
    "table:table-row",
    "text",
    "text:a",
    "text:alphabetical-index",
    "text:author-initials",
    "text:author-name",
    "text:bibliography",
    "text:bibliography-mark",
    "text:bookmark",
    "text:bookmark-end",
    "text:bookmark-ref",
    "text:bookmark-start",
    "text:chapter",
    "text:character-count",
    "text:conditional-text",
    "text:creation-date",
    "text:creation-time",
    "text:creator",
    "text:date",
    "text:description",
    "text:drop-down",
    "text:editing-cycles",
    "text:editing-duration",
    "text:file-name",
    "text:footnotes-position",
    "text:h",
    "text:illustration-index",
    "text:image-count",
    "text:index-body",
    "text:index-title",
    "text:initial-creator",
    "text:keywords",
    "text:line-break",
    "text:list",
    "text:list-header",
    "text:list-item",
    "text:list-level-style-bullet",
    "text:list-level-style-image",
    "text:list-level-style-number",
    "text:modification-date",
    "text:modification-time",
    "text:note",
    "text:note-ref",
    "text:numbered-paragraph",
    "text:object-count",
    "text:object-index",
    "text:outline-level-style",
    "text:p",
    "text:page-continuation",
    "text:page-count",
    "text:page-number",
    "text:paragraph-count",
    "text:print-date",
    "text:print-time",
    "text:printed-by",
    "text:reference-ref",
    "text:ruby",
    "text:ruby-base",
    "text:s",
    "text:section",
    "text:sender-city",
    "text:sender-company",
    "text:sender-country",
    "text:sender-email",
    "text:sender-fax",
    "text:sender-firstname",
    "text:sender-initials",
    "text:sender-lastname",
    "text:sender-phone-private",
    "text:sender-phone-work",
    "text:sender-position",
    "text:sender-postal-code",
    "text:sender-state-or-province",
    "text:sender-street",
    "text:sender-title",
    "text:sequence",
    "text:sequence-ref",
    "text:span",
    "text:start-numbering-at",
    "text:start-value",
    "text:subject",
    "text:tab",
    "text:table-count",
    "text:table-index",
    "text:table-of-content",
    "text:template-name",
    "text:text-input",
    "text:time",
    "text:title",
    "text:user-defined",
    "text:user-field-get",
    "text:user-index",
    "text:word-count",
    "true",
    "uppercase",
    "wave",
    "zxx",
};

int OdtNameIndex(std::string_view name)
{
    if (name.empty())
        return 0;
    // Keeps every index small enough for one unsigned byte; a table grown to 256 entries stops the
    // build here.
    static_assert(std::size(Names) < 256);
    // Built on the first call with a non-empty name and kept for the rest of the run. The search
    // relies on the byte order of Names, so a new entry must go in its sorted place, and it shifts
    // the number of every entry after it.
    static const TNameIndex index(Names, std::size(Names));
    return index.Find(name);
}

std::string_view OdtNameAt(int index)
{
    // The sign is tested before the cast, since a negative index would turn into a huge size_t. An
    // index out of range gives an empty view, just like entry 0. Other views point at string
    // literals and stay valid for the whole run.
    return index >= 0 && size_t(index) < std::size(Names) ? Names[size_t(index)] : std::string_view();
}

int64_t OdtIntegerOr(std::string_view text, int64_t fallback)
{
    int64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests are needed: the first rejects empty text and values beyond 64 bits, the second
    // rejects trailing characters. "12" gives 12 and "-5" gives -5, while "12px", " 12" and "+12"
    // give the fallback.
    return result.ec == std::errc() && result.ptr == text.data() + text.size() ? value : fallback;
}

int OdtParseLength(std::string_view text, double& number)
{
    size_t run = 0;
    // The run is taken by character set alone, not by number syntax, so "1-2pt" has the run "1-2".
    // The parse then stops at the second "-", which makes the number 0 though the unit is still
    // points.
    while (run < text.size() &&
           (text[run] == '-' || text[run] == '.' || (text[run] >= '0' && text[run] <= '9')))
        ++run;
    // Written before parsing, so the caller's variable is set even when the run is empty,
    // malformed or out of range.
    number = 0;
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + run, value);
    if (result.ec == std::errc() && result.ptr == text.data() + run && std::isfinite(value))
        number = value;
    const std::string_view unit = text.substr(run);
    // The match is exact and case-sensitive: "1.5cm" gives 1.5 and Centimetre, but "5 pt" and
    // "5PT" give 5 and None.
    return unit == "pt"   ? OdtUnit::Point
           : unit == "in" ? OdtUnit::Inch
           : unit == "cm" ? OdtUnit::Centimetre
           : unit == "%"  ? OdtUnit::Percent
           : unit == "mm" ? OdtUnit::Millimetre
           : unit == "pc" ? OdtUnit::Pica
                          : OdtUnit::None;
}

int32_t OdtLengthToTwips(std::string_view text)
{
    // Held so that every product below stays well inside 64 bits and the result inside 32.
    constexpr double Limit = 10000000;
    double number = 0;
    const int unit = OdtParseLength(text, number);
    number = std::clamp(number, -Limit, Limit);
    // From here the arithmetic is in whole hundredths of the unit, so finer digits are rounded
    // away: "1.234pt" counts as 1.23pt.
    const int64_t hundredths = host::Round(number * 100);
    int64_t twips = 0;
    // A twip is 1/20 point or 1/1440 inch, and each fraction below is the twips in one hundredth
    // of the unit, reduced to whole numbers. For "2.54cm", 254 * 720 / 127 = 1440, the same as
    // "1in" gives with 100 * 72 / 5.
    switch (unit) {
    case OdtUnit::Point:
        twips = host::DivRound(hundredths, 5);
        break;
    case OdtUnit::Inch:
        twips = host::DivRound(hundredths * 72, 5);
        break;
    case OdtUnit::Centimetre:
        twips = host::DivRound(hundredths * 720, 127);
        break;
    case OdtUnit::Millimetre:
        twips = host::DivRound(hundredths * 72, 127);
        break;
    case OdtUnit::Pica:
        twips = host::DivRound(hundredths * 12, 5);
        break;
    default:
        // Uses the number itself, not the hundredths: "115%" gives 115. The result doesn't show
        // whether it is a percentage or twips, so a caller that cares has to check the unit with
        // OdtParseLength.
        twips = host::Round(number);
        break;
    }
    // The first clamp bounds the number, not its twips: 10,000,000 inches would be 14.4 billion
    // twips, too many for the 32-bit result.
    return int32_t(std::clamp<int64_t>(twips, -int64_t(Limit), int64_t(Limit)));
}

int32_t OdtColor(std::string_view hexDigits)
{
    const int32_t value = model::HexToInt(host::Utf8ToUtf16(hexDigits));
    if (value == model::Unset)
        return model::AutoColor;
    const uint32_t v = uint32_t(value);
    // Swaps the red and blue bytes and leaves green in place, dropping any bits above the low 24.
    // "ff8000" is read as 0xFF8000 and becomes 0x0080FF.
    return int32_t((v >> 16 & 0xFF) | (v & 0xFF00) | (v & 0xFF) << 16);
}

int OdtNumFormatKind(std::string_view format)
{
    if (format.empty())
        return 0;
    // Case matters here, as it separates lower from upper numbering. "1" falls to 0, the same kind
    // as an empty format.
    switch (format[0]) {
    case 'a':
        return 1;
    case 'A':
        return 2;
    case 'i':
        return 3;
    case 'I':
        return 4;
    default:
        return 0;
    }
}

int32_t OdtListNumberFormat(std::string_view format)
{
    // Indexed by the kind from OdtNumFormatKind, so the order must follow it: "a" is kind 1 and
    // gives 4, "I" is kind 4 and gives 1.
    static constexpr int32_t Codes[] = {0, 4, 3, 2, 1};
    const int kind = OdtNumFormatKind(format);
    // Kind 0 covers both an empty format, which is decimal at once, and one starting with some
    // other character, which goes on to the script tests.
    if (kind != 0 || format.empty())
        return Codes[kind];
    // Another script's numbering ("一, 二, 三, ...", "ア, イ, ウ, ...", "а, б, .., я") by its first
    // character: counting in letters or syllables is letters, written numbers are arabic.
    const std::u16string text = host::Utf8ToUtf16(format.substr(0, 8));
    const char16_t c = text.empty() ? u'1' : text[0];
    const auto in = [c](char16_t from, char16_t to) {
        return c >= from && c <= to;
    };
    // Small Cyrillic and Greek letters.
    if (in(u'\u0430', u'\u044F') || in(u'\u03B1', u'\u03C9'))
        return model::NumberFormat::LowerLetter;
    // Capital Cyrillic and Greek, together with scripts that have no case: Hebrew, Arabic,
    // Devanagari, Thai, kana and Hangul. The two single characters open the East Asian stem and
    // branch series.
    if (in(u'\u0410', u'\u042F') || in(u'\u0391', u'\u03A9') || in(u'\u05D0', u'\u05EA') ||
        in(u'\u0621', u'\u064A') || in(u'\u0905', u'\u0939') || in(u'\u0E01', u'\u0E2E') ||
        in(u'\u3041', u'\u30FA') || in(u'\u3131', u'\u318E') || in(u'\uAC00', u'\uD7A3') ||
        in(u'\uFF66', u'\uFF9D') || c == u'\u7532' || c == u'\u5B50')
        return model::NumberFormat::UpperLetter;
    // Reached by "1", by Latin letters other than a, A, i and I, and by written numbers such as
    // "一".
    return model::NumberFormat::Decimal;
}

std::u16string_view OdtNumberSwitch(int kind)
{
    static constexpr std::u16string_view Words[] = {u"Arabic", u"alphabetic", u"ALPHABETIC", u"roman",
                                                    u"ROMAN"};
    // The words stand in the order of the kinds, and a kind outside 0 to 4 reads as "Arabic".
    return kind >= 0 && kind <= 4 ? Words[kind] : Words[0];
}

static const TXML& OdtFindDateStyle(const TXML& root, std::string_view name)
{
    // The name is matched only among date styles directly under the automatic styles. The caller
    // tests the result with IsNull to detect a miss.
    return root.FindChild("office:automatic-styles").FindChildByAttr("number:date-style", "style:name", name);
}

std::u16string OdtDateStylePicture(const TXML& contentRoot, const TXML& stylesRoot, std::string_view name)
{
    // Held as a pointer so that it can be aimed at the second tree. The content root is searched
    // first, so its style wins when both trees have one of that name.
    const TXML* style = &OdtFindDateStyle(contentRoot, name);
    if (style->IsNull())
        style = &OdtFindDateStyle(stylesRoot, name);
    std::u16string picture;
    if (style->IsNull())
        return picture;
    // Decided before the loop because the hours usually come ahead of the am-pm child, and their
    // letter, "h" or "H", depends on it.
    const bool twelveHours = !style->FindChild("number:am-pm").IsNull();
    // The picture follows the order of the children, and an element not listed adds nothing. A
    // long day-of-week, the text ", ", a short day, the text " ", a long textual month, another "
    // " and a long year give "dddd, d MMMM yyyy".
    for (const TXML& child : style->Children()) {
        // Any value other than "short" selects the long form.
        const bool isShort = child.Attr("number:style") == "short";
        const std::string_view element = child.Name();
        if (element == "number:day")
            picture += isShort ? u"d" : u"dd";
        else if (element == "number:day-of-week")
            picture += isShort ? u"ddd" : u"dddd";
        else if (element == "number:month" && child.Attr("number:textual") == "true")
            picture += isShort ? u"MMM" : u"MMMM";
        else if (element == "number:month")
            picture += isShort ? u"M" : u"MM";
        else if (element == "number:year")
            picture += isShort ? u"yy" : u"yyyy";
        else if (element == "number:hours")
            picture += twelveHours ? (isShort ? u"h" : u"hh") : (isShort ? u"H" : u"HH");
        else if (element == "number:minutes")
            picture += isShort ? u"m" : u"mm";
        else if (element == "number:seconds")
            picture += isShort ? u"s" : u"ss";
        else if (element == "number:am-pm")
            picture += u"tt";
        else if (element == "number:text")
            picture += child.FindChild("content:crv").Text.empty() ? child.Text
                                                                   : child.FindChild("content:crv").Text;
    }
    return picture;
}

} // namespace packages
