/*
 * Turns the stored bytes of a shape's picture into an object that can paint itself, and encodes
 * pixels as PNG. LoadPicture picks a decoder by kind and returns a raster, metafile or SVG
 * picture, or nullptr when decoding fails or the kind has no decoder here. The picture classes
 * supply PaintPlain, and their common base builds the dimmed rendering from it and keeps that for
 * the next paint of the same size. Decoded pixels are copied out of the PNG and JPEG objects,
 * which live only during the load.
 */
#include "graphics/ShapePictures.h"

#include "host/base/Numeric.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "host/metafile/EnhMetafile.h"
#include "graphics/BitmapInternal.h"
#include "graphics/ColorReduction.h"
#include "graphics/Glyphs.h"
#include "graphics/JpegImage.h"
#include "graphics/PngImage.h"
#include "graphics/SvgImage.h"
#include "model/PictureServices.h"

#include <algorithm>
#include <cstring>

namespace graphics {

namespace {

// Serves both as the colour white and as the mask that drops the fourth byte of a colour.
constexpr uint32_t White = 0xFFFFFF;

// A surface filled with white, at least one pixel each way, so that a size of 0 or the -1 of
// MetafilePixelSize still gives a usable image. The white matters because a metafile paints only
// what its records draw.
std::unique_ptr<host::TDibSection> WhiteSurface(host::TSize size)
{
    auto surface = std::make_unique<host::TDibSection>(std::max(size.Cx, 1), std::max(size.Cy, 1));
    std::fill(surface->Bits(), surface->Bits() + size_t(surface->Width()) * size_t(surface->Height()),
              host::ColorToPixel(White));
    return surface;
}

void Lighten(host::TDibSection& pixels)
{
    uint32_t* p = pixels.Bits();
    // Works in place, so a second call on the same pixels would lighten them again; Paint calls it
    // once per new rendering.
    for (size_t i = 0, n = size_t(pixels.Width()) * size_t(pixels.Height()); i < n; ++i)
        p[i] = host::ColorToPixel(LightenColor(host::PixelToColor(p[i]) & White));
}

void Copy(host::TDeviceContext& dc, const host::TRect& dest, const host::TDibSection& pixels)
{
    // The context takes a non-const surface; the cast is only for that, as the pixels serve purely
    // as the source of the copy.
    host::TDeviceContext source(const_cast<host::TDibSection*>(&pixels));
    const int32_t width = dest.Right - dest.Left, height = dest.Bottom - dest.Top;
    // Equal sizes are copied pixel for pixel; scaling is left for the sizes that need it.
    if (width == pixels.Width() && height == pixels.Height())
        dc.BitBlt(dest.Left, dest.Top, width, height, source, 0, 0, host::rop::SrcCopy);
    else
        dc.StretchBlt(dest.Left, dest.Top, width, height, source, 0, 0, pixels.Width(), pixels.Height(),
                      host::rop::SrcCopy);
}

/// What both kinds share: the dimmed rendering kept at the last size painted.
class TPictureBase : public model::TLoadedPicture {
public:
    void Paint(host::TDeviceContext& dc, const host::TRect& dest, bool dimmed) override
    {
        if (dest.IsEmpty())
            return;
        if (!dimmed) {
            PaintPlain(dc, dest);
            return;
        }
        // The cache is keyed by size alone: the rendering is made at origin 0, 0, so moving the
        // picture reuses it, while a change of width or height replaces it. This relies on the
        // picture's content staying the same after construction.
        const host::TSize size{dest.Right - dest.Left, dest.Bottom - dest.Top};
        if (!m_dimmed || m_dimmed->Width() != size.Cx || m_dimmed->Height() != size.Cy) {
            m_dimmed = WhiteSurface(size);
            host::TDeviceContext into(m_dimmed.get());
            // Painted over white and lightened afterwards as a whole, so areas the picture leaves
            // bare go through LightenColor too.
            PaintPlain(into, {0, 0, size.Cx, size.Cy});
            Lighten(*m_dimmed);
            ++m_dimmedRenderings;
        }
        Copy(dc, dest, *m_dimmed);
    }
    // Counts how often the dimmed rendering was built, which tells a cache hit from a new
    // rendering.
    int DimmedRenderings() const { return m_dimmedRenderings; }

protected:
    virtual void PaintPlain(host::TDeviceContext& dc, const host::TRect& dest) = 0;

private:
    std::unique_ptr<host::TDibSection> m_dimmed;
    int m_dimmedRenderings = 0;
};

// Holds decoded pixels. The pointer is used unchecked, so it must not be null; MakeRasterPicture
// sees to that.
class TRasterPicture final : public TPictureBase {
public:
    explicit TRasterPicture(std::unique_ptr<host::TDibSection> pixels) : m_pixels(std::move(pixels)) {}
    host::TSize PixelSize() const override { return {m_pixels->Width(), m_pixels->Height()}; }
    int64_t MemorySize() const override
    {
        // A picture loaded from JPEG carries its file bytes beside the pixels, and both count.
        const auto& jpeg = m_pixels->JpegSource();
        return int64_t(m_pixels->ByteSize()) + (jpeg ? int64_t(jpeg->size()) : 0);
    }
    // Ignores the requested size and returns a copy at the picture's own size, with the fourth
    // byte of each pixel cleared. The JPEG bytes are not passed on to the copy.
    std::unique_ptr<host::TDibSection> CreateBitmap(host::TSize) override
    {
        auto copy = std::make_unique<host::TDibSection>(m_pixels->Width(), m_pixels->Height());
        const uint32_t* from = m_pixels->Bits();
        uint32_t* to = copy->Bits();
        for (size_t i = 0, n = size_t(copy->Width()) * size_t(copy->Height()); i < n; ++i)
            to[i] = from[i] & 0xFFFFFF;
        return copy;
    }

protected:
    void PaintPlain(host::TDeviceContext& dc, const host::TRect& dest) override { Copy(dc, dest, *m_pixels); }

private:
    std::unique_ptr<host::TDibSection> m_pixels;
};

class TMetafilePicture final : public TPictureBase {
public:
    explicit TMetafilePicture(std::unique_ptr<host::TEnhMetafile> metafile) : m_metafile(std::move(metafile))
    {
    }
    // Either side can be -1 when the header gives no usable size.
    host::TSize PixelSize() const override { return MetafilePixelSize(*m_metafile); }
    int64_t MemorySize() const override { return int64_t(m_metafile->Bytes().size()); }
    std::unique_ptr<host::TDibSection> CreateBitmap(host::TSize renderSize) override
    {
        std::unique_ptr<host::TDibSection> bitmap = WhiteSurface(renderSize);
        host::TDeviceContext dc(bitmap.get());
        // Takes the size from the bitmap, not from renderSize, because WhiteSurface may have
        // raised it to 1.
        PaintPlain(dc, {0, 0, bitmap->Width(), bitmap->Height()});
        return bitmap;
    }

protected:
    // The playing rectangle includes both of its edges.
    void PaintPlain(host::TDeviceContext& dc, const host::TRect& dest) override
    {
        // A destination from 0 to 100 is thus played into 0 to 99.
        host::PlayEnhMetafile(dc, *m_metafile, {dest.Left, dest.Top, dest.Right - 1, dest.Bottom - 1});
    }

private:
    std::unique_ptr<host::TEnhMetafile> m_metafile;
};

/// An SVG picture rendered at the size it is painted at.
class TSvgPicture final : public TPictureBase {
public:
    explicit TSvgPicture(std::unique_ptr<TSVGImage> svg) : m_svg(std::move(svg)) {}
    host::TSize PixelSize() const override { return {m_svg->Width(), m_svg->Height()}; }
    int64_t MemorySize() const override { return int64_t(m_svg->Bytes().size()); }
    std::unique_ptr<host::TDibSection> CreateBitmap(host::TSize renderSize) override
    {
        return m_svg->Render(renderSize.Cx, renderSize.Cy);
    }

protected:
    void PaintPlain(host::TDeviceContext& dc, const host::TRect& dest) override
    {
        // Rendered anew on every plain paint. Render limits each side, so for a larger destination
        // the result is smaller and Copy stretches it.
        Copy(dc, dest, *m_svg->Render(dest.Right - dest.Left, dest.Bottom - dest.Top));
    }

private:
    std::unique_ptr<TSVGImage> m_svg;
};

// Stateless: each load yields an independent picture owned by the caller.
class TShapePictures final : public model::TPictureServices {
public:
    std::unique_ptr<model::TLoadedPicture> LoadPicture(model::TPictureKind kind,
                                                       const std::vector<uint8_t>& bytes) override
    {
        switch (kind) {
        case model::TPictureKind::Emf: {
            host::TResult<std::unique_ptr<host::TEnhMetafile>> metafile =
                host::TEnhMetafile::FromBytes(bytes);
            // A failed parse converts to false, and its value must not be taken then.
            return metafile ? MakeMetafilePicture(metafile.TakeValue()) : nullptr;
        }
        case model::TPictureKind::Png: {
            TPNGImage png;
            if (!png.LoadFromBytes(bytes.data(), bytes.size()) || !png.PixelsForReading())
                return nullptr;
            return MakeRasterPicture(CopyPixels(*png.PixelsForReading()));
        }
        case model::TPictureKind::Jpeg: {
            TJPEGImage jpeg;
            if (!jpeg.LoadFromBytes(bytes.data(), bytes.size()))
                return nullptr;
            const host::TDibSection* pixels = jpeg.GetBitmap().PixelsForReading();
            if (!pixels)
                return nullptr;
            // The file goes along, so that a PDF holds it as it is.
            std::unique_ptr<host::TDibSection> copy = CopyPixels(*pixels);
            // The bytes are copied into shared storage, so the picture does not depend on the
            // caller's vector.
            copy->SetJpegSource(std::make_shared<const std::vector<uint8_t>>(bytes));
            return MakeRasterPicture(std::move(copy));
        }
        case model::TPictureKind::Svg: {
            auto svg = std::make_unique<TSVGImage>();
            // IsRenderable parses the document now, so a refused one fails the load instead of
            // yielding a blank picture.
            if (!svg->LoadFromBytes(bytes.data(), bytes.size()) || !svg->IsRenderable())
                return nullptr;
            return std::make_unique<TSvgPicture>(std::move(svg));
        }
        // Kinds without a decoder here end in nullptr, just as a failed load does.
        case model::TPictureKind::Bmp:
        case model::TPictureKind::Wmf:
        case model::TPictureKind::Gif:
        case model::TPictureKind::None:
            break;
        }
        return nullptr;
    }

    std::vector<uint8_t> EncodePng(const host::TDibSection& pixels) override
    {
        return EncodePngOfPixels(pixels);
    }
};

} // namespace

std::vector<uint8_t> EncodePngOfPixels(const host::TDibSection& pixels)
{
    std::vector<uint8_t> bytes;
    // An empty image gives an empty vector, not a PNG file.
    if (pixels.IsEmpty())
        return bytes;
    std::unique_ptr<TBitmap> bitmap = NewBitmap24OfSize(pixels.Width(), pixels.Height());
    // Copied row by row through both images' own row access, four bytes per pixel, so neither has
    // to share the other's row order.
    for (int32_t y = 0; y < pixels.Height(); ++y)
        std::memcpy(bitmap->ScanLine(y), pixels.Row(y), size_t(pixels.Width()) * 4);
    TPNGImage png;
    png.Assign(bitmap.get());
    // The reduction has to come after Assign, which brings in the pixels, and before SaveToBytes,
    // which writes the result.
    ReduceBitmapColorDepth(png);
    png.SaveToBytes(bytes);
    return bytes;
}

namespace {

/// A frame extent in hundredths of a millimetre as pixels of the reference device, -1 when the
/// device has no size or the frame or the result does not fit 32 bits. Headers come from files: nothing here
/// may overflow.
int32_t FrameExtentInPixels(int64_t extent, int32_t pixels, int32_t millimetres)
{
    // Example: a frame of 21000 (210 mm) on a device 1920 pixels and 480 mm wide gives 21000 x
    // 1920 / 48000 = 840 pixels.
    const int64_t hundredths = int64_t(millimetres) * 100;
    if (hundredths == 0 || extent > INT32_MAX || extent < INT32_MIN)
        return -1;
    // With extent already held to 32 bits, the product of two 32-bit values fits 64 bits.
    const int64_t result = host::DivRound(extent * pixels, hundredths);
    return result > INT32_MAX || result < INT32_MIN ? -1 : int32_t(result);
}

} // namespace

host::TSize MetafilePixelSize(const host::TEnhMetafile& metafile)
{
    // The edges are widened to 64 bits before subtracting, since the difference of two 32-bit
    // values may not fit 32 bits.
    const host::TEmfHeader& h = metafile.Header();
    return {
        FrameExtentInPixels(int64_t(h.Frame.Right) - h.Frame.Left, h.DevicePixels.Cx, h.DeviceMillimetres.Cx),
        FrameExtentInPixels(int64_t(h.Frame.Bottom) - h.Frame.Top, h.DevicePixels.Cy,
                            h.DeviceMillimetres.Cy)};
}

std::unique_ptr<model::TLoadedPicture> MakeRasterPicture(std::unique_ptr<host::TDibSection> pixels)
{
    // Accepts null so that callers can hand over a copy without testing it first.
    if (!pixels || pixels->IsEmpty())
        return nullptr;
    return std::make_unique<TRasterPicture>(std::move(pixels));
}

std::unique_ptr<model::TLoadedPicture> MakeMetafilePicture(std::unique_ptr<host::TEnhMetafile> metafile)
{
    if (!metafile)
        return nullptr;
    return std::make_unique<TMetafilePicture>(std::move(metafile));
}

model::TPictureServices& ShapePicturesService()
{
    // Created on the first call and not deleted, so the reference stays valid even while other
    // static objects are destroyed at exit.
    static auto* service = new TShapePictures;
    return *service;
}

} // namespace graphics
