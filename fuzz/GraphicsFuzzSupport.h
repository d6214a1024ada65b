#pragma once

// What the fuzz targets that draw or decode pictures share: the graphics environment, set up once,
// with a fixed answer for the system data so that every run sees the same device.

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
}

} // namespace corvalen_fuzz
