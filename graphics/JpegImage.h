#pragma once

#include "host/base/TRefPtr.h"
#include "graphics/Bitmap.h"

#include <memory>
#include <vector>

namespace graphics {

/// The compressed bytes of a JPEG picture, shared by its copies.
class TJPEGData final : public TSharedImage {
public:
    std::vector<uint8_t> Bytes;
    int32_t Width = 0;
    int32_t Height = 0;
};

/// A JPEG picture: it keeps the bytes it read, so that it writes them back unchanged, and decodes
/// them into a bitmap only when it is drawn or converted; one made from a bitmap is compressed
/// when it is saved (baseline, quality 90, 4:2:0).
class TJPEGImage final : public TGraphic {
public:
    TJPEGImage();
    ~TJPEGImage() override;

    /// Reads the header for the size; a header the decoder rejects fails and leaves the picture unchanged.
    host::TStatus LoadFromBytes(const uint8_t* data, size_t size) override;
    /// The bytes as read, or the decoded bitmap compressed; nothing when compressing fails.
    void SaveToBytes(std::vector<uint8_t>& out) const override;
    void Draw(TCanvas& canvas, const host::TRect& rect) override;
    bool Empty() const override;
    /// The decoded bitmap's colours (grey levels), when it has been decoded; a JPEG is never
    /// decoded for its palette.
    const std::vector<host::TColorRef>* GetPalette() override;
    int32_t Width() const override;
    int32_t Height() const override;

    /// Shares the other picture's bytes and copies its decoded bitmap.
    void Assign(const TJPEGImage& source);
    /// Takes a bitmap's picture; it is compressed when the bytes are needed.
    void AssignBitmap(const TBitmap& source);
    /// The decoded picture: 24 bits per pixel, or 8 with grey levels for a grey JPEG. Decoding
    /// errors are silent: a damaged or cut file gives what could be decoded.
    TBitmap& GetBitmap();
    void FreeBitmap() { m_bitmap.reset(); }
    const std::vector<uint8_t>& Bytes() const { return m_data->Bytes; }

private:
    host::TRefPtr<TJPEGData> m_data;
    std::unique_ptr<TBitmap> m_bitmap;
};

std::unique_ptr<TJPEGImage> CreateJPEGImage();

/// The start-of-image marker every JPEG begins with.
bool HasJpegSignature(const uint8_t* data, size_t size);

} // namespace graphics
