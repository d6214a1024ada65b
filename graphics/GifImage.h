#pragma once

#include "graphics/Bitmap.h"

#include <array>
#include <memory>
#include <vector>

namespace graphics {

/// A GIF picture: a list of frames, each keeping its compressed image data as read (so that an
/// unchanged picture is written back without coding it again) and decoding it into a bitmap on
/// first use. The picture shows its current frame, the first after reading. Transparent pixels
/// read as white.
class TGIFImage final : public TGraphic {
public:
    /// One image of the file.
    struct TFrame {
        int32_t Left = 0, Top = 0;
        int32_t Width = 0, Height = 0;
        /// The part of the frame on the logical screen, from its top-left corner: what is decoded
        /// (0: the whole frame).
        int32_t ShownWidth = 0, ShownHeight = 0;
        bool Interlaced = false;
        bool LocalTable = false;
        /// 1..8: the colour table holds up to 2^bits entries.
        int ColorBits = 0;
        /// Red, green, blue.
        std::vector<std::array<uint8_t, 3>> Colors;
        /// The minimum code size byte, the data sub-blocks and their zero terminator.
        std::vector<uint8_t> Data;
        std::unique_ptr<TBitmap> Bitmap;
    };

    TGIFImage();
    ~TGIFImage() override;

    /// Fails on bytes that do not start "GIF", on a file without any image and when the first
    /// image cannot be decoded; the picture is then unchanged. Damage after the first image ends
    /// the reading and keeps the frames read before it.
    host::TStatus LoadFromBytes(const uint8_t* data, size_t size) override;
    /// GIF89a with every frame's data as read, frames made from bitmaps coded; nothing for a
    /// picture without frames.
    void SaveToBytes(std::vector<uint8_t>& out) const override;
    /// Appends a frame holding a bitmap's picture (reduced to 256 colours when it has more) and
    /// makes it current; its index. The first such frame's colours become the global table.
    int32_t AddFrame(const TBitmap& bitmap);
    void Draw(TCanvas& canvas, const host::TRect& rect) override;
    bool Empty() const override;
    /// The current frame's colours; null without frames.
    const std::vector<host::TColorRef>* GetPalette() override;
    int32_t Width() const override;
    int32_t Height() const override;

    size_t FrameCount() const { return m_frames.size(); }
    const TFrame& Frame(size_t index) const { return *m_frames[index]; }
    int32_t CurrentFrame() const { return m_current; }
    void SetCurrentFrame(int32_t index);
    /// The current frame's decoded bitmap (frame 0 when the index is outside the list); null
    /// without frames or when the frame cannot be decoded.
    TBitmap* CurrentBitmap();
    int32_t ScreenWidth() const { return m_screenWidth; }
    int32_t ScreenHeight() const { return m_screenHeight; }

    /// LZW data (minimum code size 2..8, sub-blocks, terminator) of colour indices, row by row.
    static std::vector<uint8_t> EncodePixels(const std::vector<uint8_t>& indices, int minimumCodeSize);
    /// Decodes a frame's data into a bitmap of 1, 4 or 8 bits per pixel; null when its colour
    /// bits are outside 1..8 or its size is past the picture budget.
    static std::unique_ptr<TBitmap> DecodeFrame(const TFrame& frame);

private:
    std::vector<std::unique_ptr<TFrame>> m_frames;
    int32_t m_current = -1;
    int32_t m_screenWidth = 0, m_screenHeight = 0;
    int m_globalBits = 0;
    std::vector<std::array<uint8_t, 3>> m_globalColors;
};

/// "GIF" at the start.
bool HasGifSignature(const uint8_t* data, size_t size);

} // namespace graphics
