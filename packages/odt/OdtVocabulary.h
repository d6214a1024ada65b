#pragma once

// The OpenDocument text reader's vocabulary: the names it dispatches on and
// the converters of lengths, colours, number formats and date styles.

#include <cstdint>
#include <string>
#include <string_view>

namespace model {
struct TParFormat;
}

namespace packages {

class TXML;

/// Number of a name in the reader's sorted table of OpenDocument names, by a
/// byte-wise binary search; 0 for the empty name and for a name it lacks.
int OdtNameIndex(std::string_view name);
/// The name of a table entry (entry 0 is the empty name).
std::string_view OdtNameAt(int index);

/// A whole decimal number, or the fallback when the text is not one.
int64_t OdtIntegerOr(std::string_view text, int64_t fallback);

/// Units of OdtParseLength.
namespace OdtUnit {
enum : int { None = 0, Point = 1, Inch = 2, Centimetre = 3, Percent = 4, Millimetre = 5, Pica = 6 };
}

/// The longest leading run of "-", "." and digits read as a decimal number (0
/// when it is not one) and the unit the rest names (OdtUnit).
int OdtParseLength(std::string_view text, double& number);
/// A length in twips, held within +-10 million; a percentage or a length of
/// an unknown unit gives its number rounded.
int32_t OdtLengthToTwips(std::string_view text);
/// A colour written as hexadecimal digits (the text after "#") as 0x00BBGGRR;
/// the automatic colour for a text that is not one.
int32_t OdtColor(std::string_view hexDigits);
/// The kind of a number format by its first character: "a" 1, "A" 2, "i" 3, "I" 4, else 0.
int OdtNumFormatKind(std::string_view format);
/// The same kind as a list level's number-format code (0 decimal, 4 lower
/// letters, 3 upper letters, 2 lower roman, 1 upper roman); another script's numbering
/// gives the nearest of these (letters for counting in letters or syllables, else decimal).
int32_t OdtListNumberFormat(std::string_view format);
/// The switch word of a kind: "Arabic", "alphabetic", "ALPHABETIC", "roman", "ROMAN".
std::u16string_view OdtNumberSwitch(int kind);
/// A date data style of that name, under the automatic styles of the content
/// root, else of the styles root, as a date picture ("dddd, d MMMM yyyy");
/// empty when there is none.
std::u16string OdtDateStylePicture(const TXML& contentRoot, const TXML& stylesRoot, std::string_view name);

} // namespace packages
