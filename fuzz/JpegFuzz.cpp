// Reads any bytes as a JPEG picture and decodes it; a bad picture must be an error or a partial
// picture, never a crash. The PDF writer's reading of the frame header meets the same bytes.

#include "host/print/PdfImages.h"
#include "graphics/JpegImage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    host::TJpegFrame frame;
    (void)host::ReadJpegFrame(data, size, frame);
    graphics::TJPEGImage jpeg;
    if (jpeg.LoadFromBytes(data, size) && int64_t(jpeg.Width()) * jpeg.Height() <= 1 << 20)
        (void)jpeg.GetBitmap();
    return 0;
}
