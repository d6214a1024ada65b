#pragma once

// What layout tests share: the environment and drawing layer at 96 dots per inch and 100 %.

#include "host/gdi/TDibSection.h"
#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "graphics/Environment.h"

namespace graphics {

/// Red as a colour reference (blue, green, red from the high byte down).
inline constexpr host::TColorRef TestRed = 0x0000FF;

/// A pixel's colour, without its alpha.
inline host::TColorRef PixelAt(const host::TDibSection& pixels, int32_t x, int32_t y)
{
    return host::PixelToColor(pixels.Row(y)[x]) & 0xFFFFFF;
}
inline host::TColorRef PixelAt(TBitmap& bitmap, int32_t x, int32_t y)
{
    return PixelAt(*bitmap.PixelsForReading(), x, y);
}

inline void InitGraphicsForTests(int32_t percent = 100)
{
    TEnvironmentSetup setup;
    setup.LoadSystemData = [percent] {
        return percent;
    };
    InitEnvironment(setup);
    InitGraphics();
    SetLineWidth(1);
}

} // namespace graphics
