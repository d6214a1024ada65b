// The pictures of the table gallery: the top of each template's first page, fading at its bottom
// into the menu, kept while the file stays the same.

#include "shell/bars/BarDropDowns.h"

#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "host/base/Utf.h"
#include "host/gdi/TDibSection.h"
#include "layout/PrintPages.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/TDoc.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

namespace shell {

namespace {

constexpr int32_t FadeRows = 40;

struct TCachedPreview {
    std::filesystem::file_time_type Time;
    std::shared_ptr<graphics::TBitmap> Picture;
};

std::map<std::u16string, TCachedPreview>& PreviewCache()
{
    static auto* cache = new std::map<std::u16string, TCachedPreview>;
    return *cache;
}

/// A colour reference (red in the low byte) as a pixel of a device-independent bitmap (blue low).
uint32_t PixelOf(host::TColorRef colour)
{
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

/// The page's picture from the top left of what it shows, `width` × `height`, on white.
std::shared_ptr<graphics::TBitmap> CutTopLeft(const host::TDibSection& page, int32_t width, int32_t height)
{
    int32_t left = page.Width(), top = page.Height();
    for (int32_t y = 0; y < page.Height(); ++y)
        for (int32_t x = 0; x < page.Width(); ++x)
            if ((page.Bits()[size_t(y) * size_t(page.Width()) + size_t(x)] & 0xFFFFFF) != 0xFFFFFF) {
                left = std::min(left, x);
                top = std::min(top, y);
            }
    auto picture = std::make_shared<graphics::TBitmap>();
    picture->SetPixelFormat(graphics::TPixelFormat::Bit32);
    picture->SetSize(width, height);
    host::TDibSection& out = *picture->Pixels();
    left = std::max(0, left - 2);
    top = std::max(0, top - 2);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const int32_t sx = left + x, sy = top + y;
            out.Bits()[size_t(y) * size_t(width) + size_t(x)] =
                sx < page.Width() && sy < page.Height()
                    ? page.Bits()[size_t(sy) * size_t(page.Width()) + size_t(sx)]
                    : 0x00FFFFFF;
        }
    return picture;
}

} // namespace

void FadeTableGalleryPreview(host::TDibSection& picture, host::TColorRef background)
{
    const uint32_t into = PixelOf(background);
    const int32_t rows = std::min(FadeRows, picture.Height());
    // Row k from the bottom (the last row being 0) keeps k / 40 of its own colour.
    for (int32_t k = 0; k < rows; ++k) {
        const int32_t y = picture.Height() - 1 - k;
        for (int32_t x = 0; x < picture.Width(); ++x) {
            uint32_t& pixel = picture.Bits()[size_t(y) * size_t(picture.Width()) + size_t(x)];
            uint32_t mixed = 0;
            for (int32_t shift = 0; shift <= 16; shift += 8) {
                const int32_t own = int32_t((pixel >> shift) & 0xFF), back = int32_t((into >> shift) & 0xFF);
                mixed |= uint32_t((own * k + back * (FadeRows - k)) / FadeRows) << shift;
            }
            pixel = mixed;
        }
    }
}

std::shared_ptr<graphics::TBitmap> TableGalleryPreview(const std::u16string& path, host::TColorRef background)
{
    std::error_code error;
    const std::filesystem::path file(host::Utf16ToUtf8(path));
    const auto time = std::filesystem::last_write_time(file, error);
    if (error)
        return nullptr;
    auto found = PreviewCache().find(path);
    if (found != PreviewCache().end() && found->second.Time == time)
        return found->second.Picture;
    std::shared_ptr<graphics::TBitmap> picture;
    const host::TSize size = TableGalleryPreviewSize();
    if (model::TDoc* doc = model::CreateDocWithoutWindow()) {
        if (model::LoadDocumentFile(*doc, path)) {
            // A page that cannot be painted leaves the place empty.
            const host::TStatus painted =
                layout::PaintPagesToBitmaps(*doc, 96, 1, [&](int32_t, graphics::TBitmap& page) {
                    if (const host::TDibSection* pixels = page.PixelsForReading())
                        picture = CutTopLeft(*pixels, size.Cx, size.Cy);
                    return host::TStatus::Ok();
                });
            if (!painted)
                picture.reset();
        }
        model::DestroyDocument(doc);
    }
    if (picture)
        FadeTableGalleryPreview(*picture->Pixels(), background);
    // A file that does not load keeps an empty place.
    PreviewCache()[path] = {time, picture};
    return picture;
}

host::TSize TableGalleryPreviewSize()
{
    return {graphics::ScaleFrom96DPI(250), graphics::ScaleFrom96DPI(100)};
}

} // namespace shell
