#pragma once

#include "model/LanguageId.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace model {

// Numbers as text for list labels, page numbers and fields, and a few small
// text conversions. Languages are primary language ids (the low 10 bits of a
// language identifier): 3 Catalan, 5 Czech, 6 Danish, 7 German, 9 English,
// 10 Spanish, 11 Finnish, 12 French, 16 Italian, 19 Dutch, 20 Norwegian,
// 22 Portuguese, 29 Swedish.

/// The decimal digits of n, after a minus sign when negative.
std::u16string IntegerText(int64_t n);
/// A number as printf's "%g" writes it with that many significant digits (no
/// exponent below 10^digits, trailing zeros dropped), with the user's decimal
/// separator.
std::u16string DecimalText(double value, int significantDigits = 6);

/// Digits grouped by thousands with spaces ("1 234 567"); every count shown to
/// the user goes through it.
std::u16string FormatThousands(int64_t n);

/// Settings store multi-line values on one line: "||" stands for CR LF.
std::string BarsToLineBreaks(std::string_view text);
std::u16string BarsToLineBreaksW(std::u16string_view text);
std::string LineBreaksToBars(std::string_view text);
std::u16string LineBreaksToBarsW(std::u16string_view text);

/// UTF-16 units spelt by groups of four hexadecimal digits, the low byte first;
/// the first character that is not a hexadecimal digit ends the text.
std::u16string HexToWideText(std::u16string_view hex);
/// The value of 1 to 8 hexadecimal digits read from the right up to the first
/// other character; 0x80000000 for an empty or too long text or a negative sum.
int32_t HexToInt(std::u16string_view text);

/// Labels that repeat a letter, an "M" or a note symbol stop at this many
/// repeats; a larger number is written in digits.
constexpr int32_t MaxRepeatedSymbols = 64;

/// A to Z, then AA to ZZ, then AAA ...; empty for n <= 0; digits past
/// MaxRepeatedSymbols letters.
std::u16string AlphaListNumber(int32_t n);
/// Upper-case roman numeral; empty for 0; digits past MaxRepeatedSymbols "M"s.
std::u16string IntToRoman(int32_t n);
/// The value of an upper-case roman numeral, `defaultValue` when a character is
/// not one of C D I L M V X. Subtractive pairs are added as pairs, nothing more
/// is checked (IIII gives 4).
int32_t RomanToInt(std::u16string_view text, int32_t defaultValue);

/// The digits of n followed by the ordinal suffix of the language's primary language ("1er",
/// "2nd").
std::u16string OrdinalSuffix(int32_t n, TLanguageId language);
/// Cardinal and ordinal words with a capital first letter: German, English, Spanish (whatever
/// the sublanguage), any other language French.
std::u16string CardinalWords(int64_t n, TLanguageId language);
std::u16string OrdinalWords(int64_t n, TLanguageId language);

/// Standard Base64 decoded in place; any fault leaves the text empty.
void Base64Decode(std::string& text);

/// Every "," and "." becomes the user's decimal separator.
void NormalizeDecimalSeparator(std::u16string& text);

} // namespace model
