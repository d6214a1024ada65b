// The thumbnails of the e-book dialog's cover box: each picture scaled into a
// square of the item height.

#include "packages/epub/EbookDialogs.h"

#include "graphics/Bitmap.h"
#include "graphics/PictureFormats.h"
#include "host/gdi/SystemMetrics.h"
#include "host/gdi/TDibSection.h"
#include "model/TDocGraphic.h"
#include "model/TShape.h"

#include <algorithm>

namespace packages {

std::shared_ptr<graphics::TBitmap> MakeCoverThumbnail(model::TShape& shape, int32_t itemHeight)
{
    const int32_t side = std::clamp(itemHeight, 5, 1024);
    const std::unique_ptr<host::TDibSection> pixels = shape.Picture().CreateBitmap();
    if (!pixels || pixels->IsEmpty())
        return nullptr;
    // The longer side becomes the item height less 4; the other keeps the proportions.
    const int64_t longest = side - 4;
    const int64_t width = pixels->Width(), height = pixels->Height();
    const int32_t scaledWidth =
        int32_t(width >= height ? longest : std::max<int64_t>(1, (width * longest + height / 2) / height));
    const int32_t scaledHeight =
        int32_t(height > width ? longest : std::max<int64_t>(1, (height * longest + width / 2) / width));
    const std::unique_ptr<graphics::TBitmap> scaled =
        graphics::Bitmap24Of(*pixels)->CreateResampled(scaledWidth, scaledHeight, false);
    if (!scaled)
        return nullptr;

    // Centred on a square of the window colour (rows hold 0xRRGGBB, the colour is 0xBBGGRR).
    const host::TColorRef window = host::GetSysColor(host::syscolor::Window);
    const uint32_t background = (window & 0xFF) << 16 | (window & 0xFF00) | (window >> 16 & 0xFF);
    std::shared_ptr<graphics::TBitmap> thumbnail = graphics::NewBitmap24OfSize(side, side);
    const int32_t left = (side - scaledWidth) / 2, top = (side - scaledHeight) / 2;
    for (int32_t y = 0; y < side; ++y) {
        uint32_t* row = thumbnail->ScanLine(y);
        std::fill(row, row + side, background);
        if (y >= top && y < top + scaledHeight) {
            const uint32_t* from = scaled->ScanLine(y - top);
            for (int32_t x = 0; x < scaledWidth; ++x)
                row[left + x] = from[x] & 0xFFFFFF;
        }
    }
    thumbnail->Changed();
    return thumbnail;
}

} // namespace packages
