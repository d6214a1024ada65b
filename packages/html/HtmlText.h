#pragma once

// Text, colours, lengths and addresses as the HTML and e-book writers write them.

#include <cstdint>
#include <string>
#include <string_view>

namespace packages {

/// "#rrggbb" of a colour 0x00BBGGRR, lower case, red first; the automatic colour gives "#000000".
std::string ColorToHtmlHex(int32_t color);
/// One of the sixteen HTML colour names when the colour is exactly one, else ColorToHtmlHex.
std::string ColorToHtml(int32_t color);

/// Appends text as HTML character data in UTF-8: "&", "<" and ">" as their
/// entities (the double quote stays), a surrogate pair as one character,
/// control characters and U+FFFE, U+FFFF left out, an unpaired surrogate as
/// U+FFFD. With `blanks`, a blank followed by another blank becomes a no-break
/// space, so that a run of n blanks shows n blanks.
void AppendHtmlText(std::string& out, std::u16string_view text, bool blanks);
/// The same for an attribute value between double quotes: the double quote too.
void AppendHtmlAttribute(std::string& out, std::u16string_view text);
std::string HtmlAttribute(std::u16string_view text);

/// An address written into an href or src: UTF-8 with every byte that may not
/// stand in an address (controls, blanks, quotes, "<", ">", "\" and bytes above
/// 127) percent-encoded; backslashes become "/". With `keepEscapes` a "%" that
/// starts an escape stays as it is, else it is encoded too.
std::string HtmlAddress(std::u16string_view address, bool keepEscapes);

/// A CSS string in double quotes, its quotes, backslashes and line ends escaped.
std::string CssString(std::u16string_view text);
/// A font family for CSS: the name as it stands when it is one identifier of
/// letters, digits, blanks and hyphens, else as a CSS string.
std::string CssFontFamily(std::u16string_view name);

/// A number with at most `significant` significant digits (and at most
/// `decimals` after the point), "." as separator, no trailing zeros.
std::string CssNumber(double value, int significant = 5, int decimals = 5);
/// Twips as CSS points: twips / 20 by CssNumber, followed by "pt" unless it is "0".
std::string TwipsToCssPt(int64_t twips);

} // namespace packages
