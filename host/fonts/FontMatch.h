#pragma once

#include "host/gdi/GdiTypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

/// The installed face that a family name, weight and slant resolve to.
struct TFontMatch {
    std::string Path;
    uint32_t FaceIndex = 0;
    std::u16string Family;    ///< the family of the face found
    bool FamilyFound = false; ///< the family (or its substitute) is installed; false for the fallback
};

/// The metric-compatible family installed in place of a common family ("Arial" gives
/// "Liberation Sans"), or an empty string when the name has no substitute.
std::u16string_view SubstituteFamily(std::u16string_view family);

/// The family used for names that no installed family has, when nothing else is known of them.
inline constexpr char16_t FallbackFamily[] = u"DejaVu Sans";

/// The traits a PANOSE classification (ten bytes) gives: family kind and serif style, weight,
/// proportion (condensed, monospaced). Bytes of 0 or 1 ("any", "no fit") say nothing.
TFaceTraits FaceTraitsOfPanose(const uint8_t (&panose)[10]);
/// The traits from a PANOSE classification written as 20 hexadecimal digits; nothing for other text.
TFaceTraits FaceTraitsOfPanoseText(std::string_view hex);
/// The bytes of a PANOSE classification written as 20 hexadecimal digits; false (and `panose` left
/// as it was) for other text.
bool ParsePanoseText(std::string_view hex, uint8_t (&panose)[10]);
/// `traits` completed with what the face's name tells ("Narrow", "Condensed", "Mono", "Black", "Light"...).
TFaceTraits WithTraitsOfName(std::u16string_view family, TFaceTraits traits);

/// Resolves a family through the substitution table and fontconfig. A family that is not installed
/// gets fontconfig's best installed match for its traits (and those its name tells), metric-compatible
/// faces first; the fallback family when nothing is known of it. Never fails while any font is
/// installed. Answers are cached per name, weight, slant and traits.
TFontMatch MatchFont(std::u16string_view family, int32_t weight, bool italic, const TFaceTraits& traits = {});

/// An installed family able to show `ch`, for drawing a character the run's own font lacks (as
/// the system's text renderers fall back); empty when no installed font has it.
std::u16string FallbackFamilyFor(char32_t ch, int32_t weight, bool italic);

/// An installed outline family.
struct TInstalledFamily {
    std::u16string Name;
    bool FixedPitch = false;
    bool Symbol = false;
};
/// Every installed outline family, once, sorted by name with letter case ignored; names of the
/// substitution table whose substitute is installed are listed too (see docs/decisions.md).
std::vector<TInstalledFamily> ListInstalledFamilies();

/// The folders fontconfig reads fonts from.
std::vector<std::string> FontFolders();

/// Makes the fonts of one folder available to this process only; true when any font was added.
bool AddApplicationFontFolder(const std::string& folder);
/// Forgets the fonts added with AddApplicationFontFolder.
void RemoveApplicationFonts();

/// Forgets cached matches, after the installed fonts changed.
void ResetFontMatching();

} // namespace host
