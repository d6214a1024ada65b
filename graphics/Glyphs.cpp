/*
 * Lightens colours and whole bitmaps by a factor in tenths, and cuts single glyphs out of one
 * picture strip held in the resources. The one-argument LightenColor reads the program-wide
 * factor, while LightenBitmap uses the one it is given. CutSharedGlyph paints a background, copies
 * the glyph over it and scales the result last.
 */
#include "graphics/Glyphs.h"

#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "graphics/PngImage.h"
#include "graphics/Resources.h"

#include <algorithm>

namespace graphics {
using namespace host;

static int32_t& Factor()
{
    static int32_t factor = 7;
    return factor;
}

int32_t LightenFactor()
{
    return Factor();
}
void SetLightenFactor(int32_t tenths)
{
    Factor() = tenths;
}

TColorRef LightenColor(TColorRef colour)
{
    return LightenColor(colour, Factor());
}

void LightenBitmap(TBitmap& bitmap, int32_t tenths)
{
    bitmap.SetPixelFormat24();
    for (int32_t y = 0; y < bitmap.Height(); ++y) {
        uint32_t* row = bitmap.ScanLine(y);
        for (int32_t x = 0; x < bitmap.Width(); ++x)
            row[x] = ColorToPixel(LightenColor(PixelToColor(row[x]), tenths));
    }
    bitmap.Changed();
}

// A failed load is kept as null too, so it is not tried again and later glyphs come out as plain
// background.
static TBitmap* SharedGlyphStrip()
{
    // Loaded on first use and kept for the program's life, like the other shared pictures.
    static TBitmap* strip = [] {
        auto* png = new TPNGImage;
        if (!LoadPngResource("SHAREDGLYPHS", *png) || png->Empty()) {
            delete png;
            return static_cast<TPNGImage*>(nullptr);
        }
        return png;
    }();
    return strip;
}

std::unique_ptr<TBitmap> CutSharedGlyph(int32_t index, TColorRef background)
{
    const int32_t width = index < 23 ? 16 : 21;
    // The two runs meet without a gap: index 22 ends before x = 368, and index 23 starts at 21 *
    // 23 - 115 = 368.
    const int32_t left = index < 23 ? 16 * index : 21 * index - 115;
    auto bitmap = NewBitmap24OfSize(width, 16);
    TBitmapCanvas& canvas = bitmap->Canvas();
    canvas.Brush().SetColor(TColor(background & 0xFFFFFF));
    canvas.FillRect({0, 0, width, 16});
    TBitmap* strip = SharedGlyphStrip();
    // A number past the strip gives the background alone.
    if (strip && index >= 0 && left + width <= strip->Width())
        canvas.CopyBitmapTransparent({0, 0, width, 16}, strip, {left, 0, left + width, 16},
                                     SharedGlyphTransparent);
    bitmap->Changed();
    // Scaling follows the copy, so the transparent colour is matched on the strip's original
    // pixels.
    if (ScreenPixelsPerInch() != 96)
        return bitmap->CreateResampled(ScaleFrom96DPI(width), ScaleFrom96DPI(16), true);
    return bitmap;
}

} // namespace graphics
