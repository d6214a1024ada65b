#pragma once

#include "model/Handles.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace model {

class TDoc;

/// Indices of the character attributes; the content stream's attribute codes
/// use the same numbers as their type byte.
namespace CharAttr {
enum : int {
    Font = 0, // TFontHandle of a registered font; 0: the default font
    Size = 1, // half-points
    Bold = 2,
    Italic = 3,
    Strike = 4,
    DoubleStrike = 5,
    Underline = 6, // Word's underline kinds
    UnderlineColor = 7,
    CharStyle = 8, // index in the style list, -1 none
    SmallCaps = 9,
    AllCaps = 10,
    Shadow = 11,
    Outline = 12,
    Emboss = 13,
    Engrave = 14,
    Color = 15,
    Highlight = 16,
    VerticalPosition = 17, // 0 normal, 1 superscript, 2 subscript
    Scale = 18,            // percent of the normal width
    Spacing = 19,          // twips after each character
    Raise = 20,            // whole points, positive raises
    KerningThreshold = 21, // half-points, 0 no kerning
    Language = 22,
    Count = 23
};
}

/// Not set (in a partial format) or mixed (in a format over a selection).
constexpr int32_t Unset = int32_t(0x80000000);
/// The automatic colour; as a highlight, no highlight.
constexpr int32_t AutoColor = int32_t(0xFF000000);

/// The 23 character attributes, compared and copied byte for byte.
struct TCharFormat {
    int32_t Attr[CharAttr::Count];

    int32_t& operator[](int index) { return Attr[index]; }
    int32_t operator[](int index) const { return Attr[index]; }
};
static_assert(sizeof(TCharFormat) == 92);

/// The value an attribute holds in a paragraph: numbers and flags are clamped into their
/// range (size 2..2000 half-points, flags 0..1, vertical position 0..2, scale 1..600 %,
/// spacing -20000..20000 twips, raise -1000..1000 points, kerning threshold 0..2000,
/// language 0..0xFFFF). Fonts, colours, underline kinds and style indexes stay as they are:
/// they are looked up where used.
int32_t ClampCharAttr(int attribute, int32_t value);

bool SameCharFormat(const TCharFormat& a, const TCharFormat& b);
/// Each unset attribute takes the source's value.
void FillUnsetCharAttrs(TCharFormat& format, const TCharFormat& source);
/// Each attribute set in the source is copied over.
void OverlayCharFormat(TCharFormat& format, const TCharFormat& source);
/// Each attribute that differs from the other's becomes unset (a common format).
void UnsetDifferentCharAttrs(TCharFormat& format, const TCharFormat& other);
/// Each attribute equal to the base's becomes unset (only the differences stay).
void UnsetEqualCharAttrs(TCharFormat& format, const TCharFormat& base);
void ClearCharFormat(TCharFormat& out);
/// The format every paragraph starts from: 12 pt, automatic colours, no style,
/// scale 100, the user's language, no font.
void DefaultCharFormat(TCharFormat& out);
/// The default with the registered font "Arial", for paragraph marks and break labels.
void DefaultCharFormatWithFont(TCharFormat& out);
/// The default with the font and bold, for picture captions.
void DefaultBoldCharFormat(TCharFormat& out);
bool IsCharFormatClear(const TCharFormat& format);
bool CharFormatHasUnset(const TCharFormat& format);

/// The default character format, filled once; read by the content scanners.
const TCharFormat& DefaultCharFormatRef();
/// Fills the format templates again (the model's start-up, after the language is known).
void InitCharFormatTemplates();
/// Sets the font of the default-with-font formats; the font manager calls it
/// once it has registered "Arial".
void SetDefaultFormatFont(TFontHandle font);

/// A document's table of distinct character formats; laid-out lines refer to
/// the format at their start by index. Only grows.
class TCharFormatTable {
public:
    /// Index of a byte-equal record (searched from the newest), appended when new.
    int32_t Intern(const TCharFormat& format);
    const TCharFormat& At(int32_t index) const { return m_formats[size_t(index)]; }
    int32_t Count() const { return int32_t(m_formats.size()); }

private:
    std::vector<TCharFormat> m_formats;
};

/// Interns a format in the document's table and returns its index.
int32_t InternCharFormat(TDoc& doc, const TCharFormat& format);

} // namespace model
