// Reads any bytes as a BMP picture; a bad picture must be an error, never a crash.

#include "graphics/Bitmap.h"
#include "fuzz/GraphicsFuzzSupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (corvalen_fuzz::InitGraphicsFuzzing(), true);
    (void)ready;
    graphics::TBitmap bitmap;
    if (bitmap.LoadFromBytes(data, size))
        (void)bitmap.Width();
    return 0;
}
