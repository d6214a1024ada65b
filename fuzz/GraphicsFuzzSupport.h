#pragma once

// What the fuzz targets that draw or decode pictures share: the graphics environment, set up once,
// with a fixed answer for the system data so that every run sees the same device, and pictures held
// to 4 million pixels: a few bytes can claim the full 67 million, and every step over so many pixels
// (decoding, colour reduction, compression) is sound but too slow for one fuzz run.

#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "graphics/Environment.h"

namespace corvalen_fuzz {

inline void InitGraphicsFuzzing()
{
    graphics::TEnvironmentSetup setup;
    setup.LoadSystemData = [] {
        return 100;
    };
    graphics::InitEnvironment(setup);
    graphics::InitGraphics();
    graphics::SetMaxPicturePixels(int64_t(1) << 22);
}

} // namespace corvalen_fuzz
