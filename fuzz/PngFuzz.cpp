// Reads any bytes as a PNG picture and writes it back; a bad picture must be an error, never a crash.

#include "graphics/PngImage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    graphics::TPNGImage png;
    if (png.LoadFromBytes(data, size) && int64_t(png.Width()) * png.Height() <= 1 << 16) {
        std::vector<uint8_t> out;
        png.SaveToBytes(out);
    }
    return 0;
}
