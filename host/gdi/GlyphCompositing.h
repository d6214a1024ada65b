#pragma once

// Text drawn into image surfaces by our own code: one coverage mask per glyph of a face at its
// size, kept with the face, blended into the pixels in the text colour. The text output of
// host/gdi draws with it; other folders use only the switch, to compare with Qt's drawing.

#include "host/base/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

class TDibSection;
class TRealFontSource;

/// One glyph's coverage, 0 (untouched) to 255 (the text colour), in rows of Width bytes, and
/// where its top-left pixel lies from the glyph's origin on the baseline.
struct TGlyphMask {
    int32_t Left = 0;
    int32_t Top = 0; ///< negative above the baseline
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint8_t> Coverage;
    /// The covered stretches of the rows, a first column and the one after the last each;
    /// those of row y are entries RowRuns[y] to RowRuns[y + 1] - 1.
    std::vector<uint16_t> Runs;
    std::vector<uint32_t> RowRuns;
};

/// A mask from rows of coverage bytes `stride` bytes apart.
TGlyphMask MakeGlyphMask(int32_t left, int32_t top, int32_t width, int32_t height, const uint8_t* rows,
                         size_t stride);

/// Faces at most this many pixels per em are drawn through masks; larger ones are drawn as outlines
/// by Qt's raster engine, which renders them differently.
constexpr int32_t MaxMaskedPixelsPerEm = 64;

/// Whether the face's text is drawn through masks: not too large, not stretched, usable. Other
/// faces' text goes through Qt.
bool DrawsThroughMasks(const TRealFontSource& font);
/// The mask of a glyph of a face that draws through masks, made on first use and kept as long as
/// the face.
const TGlyphMask& GlyphMaskOf(const TRealFontSource& font, uint16_t glyph);

/// Blends masks in one opaque colour (a pixel value) into a surface, inside clip rectangles
/// (device pixels, not overlapping): each pixel becomes colour × coverage + pixel ×
/// (255 - coverage), every byte rounded as Qt's raster engine rounds it, so that both draw the
/// same pixels. Lives for one run of text.
class TGlyphBlender {
public:
    TGlyphBlender(TDibSection& surface, uint32_t pixel, const std::vector<TRect>& clip);
    /// Blends a mask whose origin lies at device pixel (x, baseline).
    void Draw(const TGlyphMask& mask, int32_t x, int32_t baseline);

private:
    void Draw(const TGlyphMask& mask, int32_t left, int32_t top, const TRect& clip);
    void ChoosePaper(uint32_t paper);

    TDibSection& m_surface;
    const std::vector<TRect>& m_clip;
    /// The clip's rectangles come in bands from top to bottom, as a region gives them: a glyph
    /// looks for the first that reaches its rows.
    bool m_banded = true;
    uint32_t m_source;
    const uint32_t* m_times;             ///< the colour times each coverage
    uint32_t m_paper = 0;                ///< the pixel most of the text stands on, once seen
    const uint32_t* m_onPaper = nullptr; ///< that pixel blended with each coverage
};

/// Whether text on image surfaces is blended through masks (the default) or drawn by Qt's
/// raster engine; tests paint the same page both ways.
void SetOwnGlyphCompositing(bool on);
bool OwnGlyphCompositing();

} // namespace host
