#include "layout/graphics/Glyphs.h"

#include "layout/graphics/Bitmap.h"
#include "layout/graphics/Canvas.h"

#include <algorithm>

namespace layout {
using namespace host;

static int32_t& Factor()
{
    static int32_t factor = 7;
    return factor;
}

int32_t LightenFactor() { return Factor(); }
void SetLightenFactor(int32_t tenths) { Factor() = tenths; }

static uint8_t Lighten(uint8_t c, int32_t tenths) { return uint8_t(std::clamp(c + tenths * (255 - c) / 10, 0, 255)); }

TColorRef LightenColor(TColorRef colour, int32_t tenths)
{
    return Rgb(Lighten(RedOf(colour), tenths), Lighten(GreenOf(colour), tenths), Lighten(BlueOf(colour), tenths));
}

TColorRef LightenColor(TColorRef colour) { return LightenColor(colour, Factor()); }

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

namespace {
/// Draws on a bitmap in the coordinates of the 96-dots-per-inch strip.
struct TGlyphPainter {
    TBitmap& Bitmap;
    int32_t Scale; ///< pixels per strip pixel, in 96ths
    void Fill(int32_t left, int32_t top, int32_t right, int32_t bottom, TColorRef colour)
    {
        const int32_t l = left * Scale / 96, t = top * Scale / 96;
        const int32_t r = std::max(l + 1, right * Scale / 96), b = std::max(t + 1, bottom * Scale / 96);
        for (int32_t y = std::max(0, t); y < std::min(b, Bitmap.Height()); ++y) {
            uint32_t* row = Bitmap.ScanLine(y);
            for (int32_t x = std::max(0, l); x < std::min(r, Bitmap.Width()); ++x)
                row[x] = ColorToPixel(colour);
        }
    }
    void Frame(int32_t left, int32_t top, int32_t right, int32_t bottom, TColorRef colour)
    {
        Fill(left, top, right, top + 1, colour);
        Fill(left, bottom - 1, right, bottom, colour);
        Fill(left, top, left + 1, bottom, colour);
        Fill(right - 1, top, right, bottom, colour);
    }
};
} // namespace

std::unique_ptr<TBitmap> CutSharedGlyph(int32_t index, TColorRef background)
{
    const int32_t width = index < 23 ? 16 : 21;
    const int32_t scale = ScaleFrom96DPI(96);
    auto bitmap = NewBitmapOfSize(std::max(1, width * scale / 96), std::max(1, 16 * scale / 96));
    TGlyphPainter p{*bitmap, scale};
    p.Fill(0, 0, width, 16, background);
    const TColorRef outline = Rgb(96, 72, 16), folder = Rgb(240, 200, 80), light = Rgb(255, 232, 150);
    const TColorRef metal = Rgb(170, 170, 170), dark = Rgb(80, 80, 80);
    switch (index) {
    case 0: // a closed folder: its tab, then its body
        p.Fill(1, 3, 7, 5, folder);
        p.Frame(1, 3, 7, 5, outline);
        p.Fill(1, 5, 15, 14, folder);
        p.Frame(1, 4, 15, 14, outline);
        break;
    case 1: // an open folder: the back, and the front flap leaning forward
        p.Fill(1, 3, 7, 5, folder);
        p.Frame(1, 3, 7, 5, outline);
        p.Fill(1, 5, 13, 14, folder);
        p.Frame(1, 4, 13, 14, outline);
        for (int32_t y = 7; y < 14; ++y)
            p.Fill(3 + (14 - y) / 3, y, 15 - (14 - y) / 3 + 1, y + 1, light);
        p.Fill(3, 13, 15, 14, outline);
        break;
    case 2: // a fixed drive: a flat box with a green light
        p.Fill(1, 6, 15, 12, metal);
        p.Frame(1, 6, 15, 12, dark);
        p.Fill(11, 9, 13, 10, Rgb(0, 200, 0));
        break;
    case 3: // a removable drive: a box with a slot
        p.Fill(1, 5, 15, 12, metal);
        p.Frame(1, 5, 15, 12, dark);
        p.Fill(4, 7, 12, 8, dark);
        p.Fill(11, 10, 13, 11, Rgb(0, 200, 0));
        break;
    default:
        p.Frame(1, 1, width - 1, 15, dark);
        break;
    }
    bitmap->Changed();
    return bitmap;
}

} // namespace layout
