#pragma once

#include <cstdint>
#include <string>

namespace host {

/// A colour with red in the low byte, green in the next and blue in the third.
using TColorRef = uint32_t;

constexpr TColorRef Rgb(uint8_t red, uint8_t green, uint8_t blue)
{
    return TColorRef(red) | (TColorRef(green) << 8) | (TColorRef(blue) << 16);
}
constexpr uint8_t RedOf(TColorRef c)
{
    return uint8_t(c);
}
constexpr uint8_t GreenOf(TColorRef c)
{
    return uint8_t(c >> 8);
}
constexpr uint8_t BlueOf(TColorRef c)
{
    return uint8_t(c >> 16);
}

/// Each channel c moved `tenths` of the way to white: c + tenths × (255 − c) / 10 (integer
/// division), within 0 to 255.
constexpr TColorRef LightenColor(TColorRef c, int32_t tenths)
{
    const auto channel = [tenths](uint8_t v) {
        const int32_t out = v + tenths * (255 - v) / 10;
        return uint8_t(out < 0 ? 0 : out > 255 ? 255 : out);
    };
    return Rgb(channel(RedOf(c)), channel(GreenOf(c)), channel(BlueOf(c)));
}

/// A 32-bit pixel of a top-down image: blue in the low byte, then green, red and a fourth byte.
constexpr uint32_t ColorToPixel(TColorRef c)
{
    return (uint32_t(RedOf(c)) << 16) | (uint32_t(GreenOf(c)) << 8) | BlueOf(c);
}
constexpr TColorRef PixelToColor(uint32_t pixel)
{
    return Rgb(uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel));
}

/// Two-operand drawing modes (pen and destination).
enum class TRop2 : uint8_t {
    Black = 1,
    NotMergePen,
    MaskNotPen,
    NotCopyPen,
    MaskPenNot,
    Not,
    XorPen,
    NotMaskPen,
    MaskPen,
    NotXorPen,
    Nop,
    MergeNotPen,
    CopyPen,
    MergePenNot,
    MergePen,
    White
};

/// Three-operand raster operations (pattern, source, destination); the code in bits 16..23 is the truth
/// table.
namespace rop {
constexpr uint32_t SrcCopy = 0x00CC0020;
constexpr uint32_t SrcPaint = 0x00EE0086;
constexpr uint32_t SrcAnd = 0x008800C6;
constexpr uint32_t SrcInvert = 0x00660046;
constexpr uint32_t SrcErase = 0x00440328;
constexpr uint32_t NotSrcCopy = 0x00330008;
constexpr uint32_t NotSrcErase = 0x001100A6;
constexpr uint32_t MergeCopy = 0x00C000CA;
constexpr uint32_t MergePaint = 0x00BB0226;
constexpr uint32_t PatCopy = 0x00F00021;
constexpr uint32_t PatPaint = 0x00FB0A09;
constexpr uint32_t PatInvert = 0x005A0049;
constexpr uint32_t DstInvert = 0x00550009;
constexpr uint32_t Blackness = 0x00000042;
constexpr uint32_t Whiteness = 0x00FF0062;
/// Paints the brush where the source is white and keeps the destination elsewhere.
constexpr uint32_t BrushWhereSourceWhite = 0x00E20746;
/// A four-operand code for mask blits: foreground code (mask bit 1) in bits 16..23, background in 24..31.
constexpr uint32_t MakeRop4(uint32_t fore, uint32_t back)
{
    return ((back << 8) & 0xFF000000u) | fore;
}
} // namespace rop

/// Applies a three-operand raster operation to 32-bit values, bit by bit.
uint32_t ApplyRop3(uint8_t code, uint32_t pattern, uint32_t source, uint32_t destination);
/// Applies a two-operand drawing mode to 32-bit values.
uint32_t ApplyRop2(TRop2 mode, uint32_t pen, uint32_t destination);

enum class TBkMode : uint8_t { Transparent = 1, Opaque = 2 };
/// How polygons that cross themselves are filled: alternate (even-odd) or winding (non-zero).
enum class TPolyFillMode : uint8_t { Alternate = 1, Winding = 2 };
enum class TStretchMode : uint8_t { ColorOnColor = 3, Halftone = 4 };

/// Text alignment bits of a device context.
namespace textalign {
constexpr uint32_t Left = 0, Right = 2, Center = 6, Top = 0, Bottom = 8, Baseline = 24, UpdateCp = 1;
constexpr uint32_t HorizontalMask = 6, VerticalMask = 24;
} // namespace textalign

/// Options of ExtTextOut.
namespace eto {
constexpr uint32_t Opaque = 2, Clipped = 4;
}

enum class TFontQuality : uint8_t { Default = 0, NonAntialiased = 3, Antialiased = 4, ClearType = 5 };

/// Pitch and family as a logical font's pitch-and-family byte holds them.
namespace pitchfamily {
constexpr uint8_t DefaultPitch = 0, FixedPitch = 1, VariablePitch = 2, PitchMask = 0x03;
constexpr uint8_t DontCare = 0x00, Roman = 0x10, Swiss = 0x20, Modern = 0x30, Script = 0x40,
                  Decorative = 0x50, FamilyMask = 0xF0;
} // namespace pitchfamily

/// What a document says of a face besides its name (its font table): used to choose an installed
/// face in place of one that is not installed. Zero everywhere says nothing.
struct TFaceTraits {
    uint8_t PitchAndFamily = 0; ///< see pitchfamily
    uint8_t WidthClass = 0;     ///< 1 ultra-condensed .. 5 normal .. 9 ultra-expanded; 0 not said
    uint16_t Weight = 0;        ///< the face's own weight, 100..900; 0 not said
    bool Said() const { return PitchAndFamily != 0 || WidthClass != 0 || Weight != 0; }
    friend bool operator==(const TFaceTraits&, const TFaceTraits&) = default;
};

/// What a font is asked for by: the fields of a logical font that this layer honours.
struct TLogFont {
    int32_t Height = 0; ///< pixels: negative is the character height (em), positive the cell height
    int32_t Width = 0;  ///< average character width in pixels; 0 keeps the natural width
    int32_t Weight = 400;
    /// Tenths of a degree counter-clockwise of the text's baseline: 0, or 900 for text that runs
    /// upward (drawn on image surfaces; other angles draw level).
    int32_t Escapement = 0;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    uint8_t CharSet = 1;
    TFontQuality Quality = TFontQuality::Default;
    std::u16string FaceName;
    /// What is known of the face besides its name, for choosing a face in place of one not installed.
    TFaceTraits Face;
    friend bool operator==(const TLogFont&, const TLogFont&) = default;
};

/// The metrics of a font at its pixel size, in pixels.
struct TTextMetrics {
    int32_t Height = 0;
    int32_t Ascent = 0;
    int32_t Descent = 0;
    int32_t InternalLeading = 0;
    int32_t ExternalLeading = 0;
    int32_t AveCharWidth = 0;
    int32_t MaxCharWidth = 0;
    int32_t Weight = 400;
    bool Italic = false;
    bool Underlined = false;
    bool StruckOut = false;
    uint8_t PitchAndFamily = 0;
    uint8_t CharSet = 0;
};

/// The typographic ("mac") values of the font's horizontal header, scaled to pixels.
struct TOutlineMetrics {
    int32_t EmSquare = 0; ///< design units per em
    int32_t MacAscent = 0;
    int32_t MacDescent = 0; ///< negative below the baseline
    int32_t MacLineGap = 0;
    int32_t PixelsPerEm = 0;
};

/// A kerning pair with its amount in pixels of the font that produced it.
struct TKerningPair {
    uint16_t First = 0;
    uint16_t Second = 0;
    int32_t Amount = 0;
    friend bool operator==(const TKerningPair&, const TKerningPair&) = default;
};

} // namespace host
