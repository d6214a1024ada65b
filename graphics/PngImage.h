#pragma once

#include "graphics/Bitmap.h"

#include <memory>

namespace graphics {

/// A bitmap read from and written as PNG. Transparency is composited over white when a file is
/// read, so the picture is always opaque; the writer makes palette PNGs of 1-, 4- and 8-bit
/// bitmaps and truecolour PNGs of all others, without alpha.
class TPNGImage final : public TBitmap {
public:
    TPNGImage();
    ~TPNGImage() override;

    /// Fails on a wrong signature, a missing or damaged header or image data, a palette picture
    /// without a usable palette, an unknown colour or filter type, and a size past the picture
    /// budget; the picture is then unchanged. Chunk checksums are not checked and chunks of a
    /// kind that repeats are joined.
    host::TStatus LoadFromBytes(const uint8_t* data, size_t size) override;
    void SaveToBytes(std::vector<uint8_t>& out) const override;
};

std::unique_ptr<TPNGImage> CreatePNGImage();

/// The eight bytes every PNG starts with.
bool HasPngSignature(const uint8_t* data, size_t size);

} // namespace graphics
