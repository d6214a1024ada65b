#pragma once

#include "host/base/Geometry.h"
#include "host/gdi/GdiTypes.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace host {

class TDibSection;
class TFontMetricsSource;

/// Where a page drawn in its own device pixels stands on the sheet: scaled, turned a quarter to the
/// left (its top to the sheet's left edge) or not, its top left corner as placed at (Left, Top)
/// sheet pixels.
struct TPagePlacement {
    double Scale = 1;
    bool QuarterTurn = false;
    double Left = 0;
    double Top = 0;
    /// The page's own size in device pixels; what PageSize answers while it is placed.
    TSize Page{};
};

/// A paged surface that keeps drawing as vectors (a PDF file, a printer): a device context whose
/// vector surface is selected sends it every drawing call, in device pixels, cut to the context's
/// clip (the rectangles given). Vector surfaces have no raster operations: inversions fill black,
/// as on white paper, and exclusive-or feedback is for the screen only.
class TVectorSurface {
public:
    virtual ~TVectorSurface();
    /// The current page in device pixels.
    virtual TSize PageSize() const = 0;
    virtual void Fill(const TRect& rect, TColorRef color, const std::vector<TRect>& clip) = 0;
    virtual void Line(TPoint from, TPoint to, int32_t width, TColorRef color,
                      const std::vector<TRect>& clip) = 0;
    /// Glyphs of a text at explicit x positions (one per UTF-16 unit) on a baseline. `glyphs` is
    /// empty or holds, one per unit, the glyph numbers the caller already looked up in `font` for
    /// the units' characters (the low half of a pair is not read), which the surface then takes
    /// as they are.
    virtual void Glyphs(const TFontMetricsSource& font, std::u16string_view text,
                        const std::vector<double>& x, std::span<const uint16_t> glyphs, double baseline,
                        TColorRef color, const std::vector<TRect>& clip) = 0;
    /// Part of an image stretched into a rectangle; with a mask only where the mask is white.
    virtual void Image(const TRect& target, const TDibSection& source, const TRect& sourceArea,
                       const TDibSection* mask, const std::vector<TRect>& clip) = 0;
    /// Draws what follows as a page placed on the sheet (nullptr: the sheet itself again); a
    /// context that has the surface selected must select it again to take the new page size.
    /// False when the surface cannot place pages.
    virtual bool PlacePage(const TPagePlacement* placement);
};

} // namespace host
