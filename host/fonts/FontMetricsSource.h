#pragma once

#include "host/gdi/GdiTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace host {

/// One segment of a glyph outline, in pixels with y growing downwards from the baseline.
struct TOutlinePoint {
    enum class TKind : uint8_t { MoveTo, LineTo, CurveTo };
    TKind Kind = TKind::MoveTo;
    double X = 0;
    double Y = 0;
};

/// What layout and drawing ask of a font at one pixel size. Two implementations: the real
/// fonts read from font files, and a synthetic font with fixed metrics for layout tests.
class TFontMetricsSource {
public:
    virtual ~TFontMetricsSource();

    virtual const TTextMetrics& TextMetrics() const = 0;
    virtual const TOutlineMetrics& OutlineMetrics() const = 0;
    /// The family the font really comes from (after substitution).
    virtual std::u16string FamilyName() const = 0;
    /// Advance width in pixels; 0 for a character the font cannot measure.
    virtual int32_t Advance(char32_t ch) const = 0;
    virtual bool HasGlyph(char32_t ch) const = 0;
    /// The kerning pairs, sorted by first then second character, without duplicates; amounts in pixels.
    virtual std::vector<TKerningPair> KerningPairs() const = 0;
    /// The characters of the font's Unicode character map (see GetCmapCoverage); `found` is false
    /// when the font has no usable map, and the list is then 0..255.
    virtual std::vector<uint16_t> Coverage(bool& found) const = 0;
    /// True when the font's character map is a symbol map.
    virtual bool IsSymbol() const = 0;
    /// The outline of a character's glyph; empty when it has none.
    virtual std::vector<TOutlinePoint> Outline(char32_t ch) const = 0;
};

/// The face name that selects the synthetic font: every glyph a box, exact metrics.
/// At an em of E pixels: ascent 0.9 E, descent 0.3 E, every advance 0.6 E except the space (0.3 E),
/// mac ascent 0.8 E, mac descent -0.2 E, line gap 0.2 E; pairs A-V and T-o kern by -0.1 E;
/// it covers U+0020..U+007E and U+00A0..U+024F.
inline constexpr char16_t SyntheticFontName[] = u"Corvalen Test Box";

/// Opens the font a logical font asks for: the synthetic font for its name, otherwise the installed
/// face that font matching picks. Never fails: an unknown family gives the fallback family.
std::unique_ptr<TFontMetricsSource> OpenFontSource(const TLogFont& logFont);

} // namespace host
