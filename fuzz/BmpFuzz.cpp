// Reads any bytes as a BMP picture; a bad picture must be an error, never a crash.

#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "graphics/Environment.h"

#include <cstddef>
#include <cstdint>

static bool InitOnce()
{
    graphics::TEnvironmentSetup setup;
    setup.LoadSystemData = [] {
        return 100;
    };
    graphics::InitEnvironment(setup);
    graphics::InitGraphics();
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = InitOnce();
    (void)ready;
    graphics::TBitmap bitmap;
    if (bitmap.LoadFromBytes(data, size))
        (void)bitmap.Width();
    return 0;
}
