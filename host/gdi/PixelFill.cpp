#include "host/gdi/PixelFill.h"

#include <cstring>

namespace host {

void FillPixels(uint32_t* pixels, size_t count, uint32_t pixel)
{
    // Four pixels a store, two stores a step: the compiler keeps the loop scalar otherwise.
    using TQuad = uint32_t __attribute__((vector_size(16)));
    const TQuad quad = {pixel, pixel, pixel, pixel};
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        std::memcpy(pixels + i, &quad, sizeof quad);
        std::memcpy(pixels + i + 4, &quad, sizeof quad);
    }
    for (; i + 4 <= count; i += 4)
        std::memcpy(pixels + i, &quad, sizeof quad);
    for (; i < count; ++i)
        pixels[i] = pixel;
}

void CopyColourPixels(uint32_t* to, const uint32_t* from, size_t count)
{
    // Four pixels a load, as the fill above.
    using TQuad = uint32_t __attribute__((vector_size(16)));
    const TQuad mask = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        TQuad quad;
        std::memcpy(&quad, from + i, sizeof quad);
        quad &= mask;
        std::memcpy(to + i, &quad, sizeof quad);
    }
    for (; i < count; ++i)
        to[i] = from[i] & 0xFFFFFF;
}

} // namespace host
