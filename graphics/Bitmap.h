#pragma once

#include "host/base/Geometry.h"
#include "host/base/TRefPtr.h"
#include "host/base/TResult.h"
#include "graphics/Canvas.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host {
class TDibSection;
class TDeviceContext;
} // namespace host

namespace graphics {

/// A picture of any kind: it knows its size, draws itself into a rectangle of a canvas and reads
/// and writes its own format. Reading fails with an error and leaves the picture as it was.
class TGraphic {
public:
    virtual ~TGraphic();

    std::function<void(TGraphic*)> OnChange;
    virtual void Changed();
    virtual void Draw(TCanvas& canvas, const host::TRect& rect) = 0;
    virtual bool Empty() const = 0;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    virtual bool Transparent() const { return m_transparent; }
    virtual void SetTransparent(bool transparent);
    /// The colours a palette display would need to show the picture; null when the picture
    /// has none (every true-colour picture). Drawing never needs it here: every surface holds
    /// 32-bit pixels.
    virtual const std::vector<host::TColorRef>* GetPalette() { return nullptr; }
    bool PaletteModified() const { return m_paletteModified; }
    void SetPaletteModified(bool modified) { m_paletteModified = modified; }

    /// Reads the picture from bytes (the whole of them).
    virtual host::TStatus LoadFromBytes(const uint8_t* data, size_t size) = 0;
    virtual void SaveToBytes(std::vector<uint8_t>& out) const = 0;
    host::TStatus LoadFromFile(const std::u16string& fileName);
    host::TStatus SaveToFile(const std::u16string& fileName) const;
    /// The factor by which the picture must shrink to fit, at least 1.
    float GetFitRatio(int32_t maxWidth, int32_t maxHeight) const;

protected:
    bool m_transparent = false;
    bool m_paletteModified = false;
};

/// Image data shared by copies of a picture until one of them changes it; held through
/// `host::TRefPtr`.
class TSharedImage {
public:
    virtual ~TSharedImage();
    void Reference() { ++m_refCount; }
    /// Drops one reference; the last one frees the image. Null is ignored.
    static void Release(TSharedImage* image);
    int32_t RefCount() const { return m_refCount; }

protected:
    virtual void FreeHandle() {}

private:
    int32_t m_refCount = 0;
};

/// How a bitmap stores its pixels when it is written: 0 the screen's format, then 1, 4, 8, 15
/// (5-5-5), 16 (5-6-5), 24 and 32 bits per pixel.
enum class TPixelFormat : uint8_t { Device = 0, Bit1, Bit4, Bit8, Bit15, Bit16, Bit24, Bit32 };

/// The pixels of a bitmap. Whatever the pixel format, they are held as a 32-bit top-down image
/// (see docs/decisions.md); the format says how they are reduced and written.
class TBitmapImage final : public TSharedImage {
public:
    TBitmapImage();
    ~TBitmapImage() override;

    std::unique_ptr<host::TDibSection> Pixels;
    std::unique_ptr<host::TDibSection> Mask; ///< monochrome mask of the transparent colour
    host::TColorRef MaskColor = 0;           ///< the colour the mask was made for
    TPixelFormat Format = TPixelFormat::Bit32;
    bool Monochrome = false;
    std::vector<host::TColorRef> ColorTable; ///< images of 8 bits per pixel or fewer

protected:
    void FreeHandle() override;
};

class TBitmap;

/// The canvas of a bitmap: a device context over its pixels, made on first use.
class TBitmapCanvas final : public TCanvas {
public:
    explicit TBitmapCanvas(TBitmap& bitmap);
    ~TBitmapCanvas() override;
    /// Gives up the device context (the bitmap's image may change hands).
    void FreeContext();
    /// Points the context at the bitmap's current pixels, keeping its clip region.
    void Rebind();

protected:
    void CreateHandle() override;

private:
    TBitmap& m_bitmap;
    std::unique_ptr<host::TDeviceContext> m_context;
};

/// Every bitmap canvas gives up its device context.
void ReleaseBitmapCanvasDCs();

/// Transparency colour value meaning "the colour of the bottom-left pixel".
constexpr TColor TransparentAutomatic = 0x20000000;

/// A raster picture: shared pixels with copy-on-write, BMP reading and writing, masks and resampling.
class TBitmap : public TGraphic {
public:
    TBitmap();
    ~TBitmap() override;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    /// Shares the other bitmap's image (nullptr: a new empty image).
    void Assign(const TBitmap* source);
    void Changed() override;
    void Draw(TCanvas& canvas, const host::TRect& rect) override;
    bool Empty() const override;
    int32_t Width() const override;
    int32_t Height() const override;
    host::TStatus LoadFromBytes(const uint8_t* data, size_t size) override;
    void SaveToBytes(std::vector<uint8_t>& out) const override;
    // FIXME: reading a bitmap resource by name (a BMP without its file header) joins here once the
    // program has resources; there are no bitmap handles to adopt or copy (see docs/decisions.md).

    TBitmapCanvas& Canvas();
    bool HasCanvas() const { return m_canvas != nullptr; }
    /// The pixels, ready for drawing on (runs the changing step).
    host::TDibSection* Pixels();
    const host::TDibSection* PixelsForReading() const;
    /// The monochrome mask of the transparent colour (white where it is), rebuilt when stale.
    host::TDibSection* MaskPixels();
    /// Copy-on-write: before anything draws, a shared image is copied.
    void Changing();
    const TBitmapImage& Image() const { return *m_image; }

    TPixelFormat PixelFormat() const;
    void SetPixelFormat(TPixelFormat format);
    void SetPixelFormat24() { SetPixelFormat(TPixelFormat::Bit24); }
    bool Monochrome() const;
    void SetMonochrome(bool monochrome);
    /// The stored transparent colour (resolved) with 0x02000000 added; automatic: the bottom-left pixel.
    TColor TransparentColor() const;
    /// The RGB value a transparent colour stands for in this bitmap: automatic is the bottom-left
    /// pixel (white for a monochrome or empty bitmap), any other colour is resolved.
    host::TColorRef TransparentRgb(TColor color) const;
    void SetTransparentColor(TColor color);
    const std::vector<host::TColorRef>& Palette() const;
    /// The colour table of a picture of 8 bits per pixel or fewer; null otherwise.
    const std::vector<host::TColorRef>* GetPalette() override;
    void SetPalette(const std::vector<host::TColorRef>& palette);

    /// A new size; the old picture stays unscaled in the top-left corner, the rest takes the
    /// canvas's brush colour (white without a canvas).
    void SetSize(int32_t width, int32_t height);
    /// Row `y` counted from the top: Width() 32-bit pixels, blue in the low byte.
    uint32_t* ScanLine(int32_t y);
    std::vector<uint32_t*> ScanLines();

    /// Stretches the whole bitmap over the whole destination with the halftone stretch mode.
    void StretchDrawTo(TBitmap& destination);
    /// Resamples into the destination's size with the Mitchell filter (see BitmapResample.cpp).
    void ResampleTo(TBitmap& destination, bool sharpen);
    std::unique_ptr<TBitmap> CreateResampled(int32_t width, int32_t height, bool sharpen);

protected:
    /// Takes decoded pixels as the bitmap's new picture (readers call it once the whole
    /// picture was read, so that a failed read changes nothing).
    void AdoptPixels(std::unique_ptr<host::TDibSection> pixels, TPixelFormat format,
                     std::vector<host::TColorRef> colorTable);

private:
    void SetImage(host::TRefPtr<TBitmapImage> image);
    void NewImage(int32_t width, int32_t height, TPixelFormat format);

    host::TRefPtr<TBitmapImage> m_image;
    std::unique_ptr<TBitmapCanvas> m_canvas;
    TColor m_transparentColor = TransparentAutomatic;
    bool m_maskValid = false;
    friend class TBitmapCanvas;
};

/// The most pixels a picture read from a file may have, whatever its format: 2^26 (256 MiB of
/// pixels) unless lowered. Fuzz targets lower it so that one input stays a short run.
int64_t MaxPicturePixels();
void SetMaxPicturePixels(int64_t pixels);

std::unique_ptr<TBitmap> NewBitmap();
std::unique_ptr<TBitmap> NewBitmapOfSize(int32_t width, int32_t height);
std::unique_ptr<TBitmap> NewBitmap24();
std::unique_ptr<TBitmap> NewBitmap24OfSize(int32_t width, int32_t height);

/// Header size (40 plus the colour table or bit fields) and image size (rows aligned to 32 bits)
/// of a bitmap written as a device-independent bitmap.
void DIBInfoAndImageSize(const TBitmap& bitmap, uint32_t& headerSize, uint32_t& imageSize);
/// The bitmap as a device-independent header and bottom-up pixel rows; false when it is empty.
bool DIBCopyBits(const TBitmap& bitmap, std::vector<uint8_t>& header, std::vector<uint8_t>& bits);

/// Copies a source area onto a destination area leaving out the pixels where the mask is white.
void TransparentStretchCopy(host::TDeviceContext& dest, const host::TRect& destRect,
                            host::TDeviceContext& source, const host::TRect& sourceRect,
                            const host::TDibSection& mask, host::TPoint maskOrigin);

} // namespace graphics
