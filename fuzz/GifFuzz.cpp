// Reads any bytes as a GIF picture, decodes every frame and writes it back; a bad picture must be
// an error, never a crash. Pictures are held to the fuzz runs' budget: a frame of a screen of no
// size is shown whole, and a few bytes can claim one of the full 67 million pixels.

#include "graphics/GifImage.h"
#include "fuzz/GraphicsFuzzSupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (corvalen_fuzz::InitGraphicsFuzzing(), true);
    (void)ready;
    graphics::TGIFImage gif;
    if (!gif.LoadFromBytes(data, size))
        return 0;
    for (size_t i = 0; i < gif.FrameCount() && i < 16; ++i) {
        const graphics::TGIFImage::TFrame& frame = gif.Frame(i);
        if (int64_t(frame.Width) * frame.Height <= 1 << 16) {
            gif.SetCurrentFrame(int32_t(i));
            gif.CurrentBitmap();
        }
    }
    std::vector<uint8_t> out;
    gif.SaveToBytes(out);
    return 0;
}
