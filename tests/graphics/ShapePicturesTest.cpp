/*
 * Checks how pictures for shapes are loaded from file bytes, measured and painted. The tests build
 * their input in memory with the program's own encoders and the metafile recorder, then load it
 * through ShapePicturesService. Raster pictures are painted onto a pixel surface, or onto a
 * recording surface that notes what a paged output would receive. Metafiles are measured from the
 * frame and device fields of their header, which one test overwrites with extreme values.
 */
#include "graphics/ShapePictures.h"

#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "host/gdi/TVectorSurface.h"
#include "host/metafile/EmfRecorder.h"
#include "host/metafile/EnhMetafile.h"
#include "graphics/JpegImage.h"
#include "graphics/PngImage.h"
#include "model/PictureServices.h"

#include "tests/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

using namespace graphics;

namespace {

// Encodes a 4 x 4 pure red square as PNG file bytes, so the loading tests need no file on disk.
std::vector<uint8_t> RedSquarePng()
{
    auto bitmap = NewBitmap24OfSize(4, 4);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            bitmap->ScanLine(y)[x] = host::ColorToPixel(host::Rgb(255, 0, 0));
    TPNGImage png;
    png.Assign(bitmap.get());
    std::vector<uint8_t> bytes;
    png.SaveToBytes(bytes);
    return bytes;
}

/// A paged surface that keeps the pictures drawn on it.
class TPictureSurface final : public host::TVectorSurface {
public:
    // One recorded call: where the picture goes, which part of the source is used, and the JPEG
    // file behind it. The pointer is null when the pixels have no such file; when set, it shares
    // ownership, so the bytes can be read after the source bitmap has gone.
    struct TImage {
        host::TRect Target, Area;
        std::shared_ptr<const std::vector<uint8_t>> Jpeg;
    };
    std::vector<TImage> Images;
    host::TSize PageSize() const override { return {100, 100}; }
    // Fills, lines and glyphs are ignored, so Images counts pictures alone.
    void Fill(const host::TRect&, host::TColorRef, const std::vector<host::TRect>&) override {}
    void Line(host::TPoint, host::TPoint, int32_t, host::TColorRef, const std::vector<host::TRect>&) override
    {
    }
    void Glyphs(const host::TFontMetricsSource&, std::u16string_view, const std::vector<double>&,
                std::span<const uint16_t>, double, host::TColorRef, const std::vector<host::TRect>&) override
    {
    }
    void Image(const host::TRect& target, const host::TDibSection& source, const host::TRect& area,
               const host::TDibSection*, const std::vector<host::TRect>&) override
    {
        Images.push_back({target, area, source.JpegSource()});
    }
};

} // namespace

TEST(ShapePicturesTest, JpegPicturesHandTheirOwnFileToAPagedSurface)
{
    auto bitmap = NewBitmap24OfSize(8, 6);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 8; ++x)
            bitmap->ScanLine(y)[x] = host::ColorToPixel(host::Rgb(uint8_t(x * 30), uint8_t(y * 40), 90));
    // JPEG loses detail, so the test compares the encoded bytes further down and never the pixels.
    TJPEGImage encoder;
    encoder.AssignBitmap(*bitmap);
    std::vector<uint8_t> bytes;
    encoder.SaveToBytes(bytes);
    ASSERT_FALSE(bytes.empty());

    std::unique_ptr<model::TLoadedPicture> picture =
        ShapePicturesService().LoadPicture(model::TPictureKind::Jpeg, bytes);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->MemorySize(), int64_t(8 * 6 * 4 + bytes.size())) << "the pixels and the file";
    // Declared before the context that points to it, so that it outlives the context.
    TPictureSurface surface;
    host::TDeviceContext dc;
    dc.SelectVectorSurface(&surface);
    picture->Paint(dc, {10, 10, 50, 40}, false);
    ASSERT_EQ(surface.Images.size(), 1u);
    EXPECT_EQ(surface.Images[0].Target, (host::TRect{10, 10, 50, 40}));
    // The whole 8 x 6 source is handed over unscaled; stretching it to the 40 x 30 target is left
    // to the surface.
    EXPECT_EQ(surface.Images[0].Area, (host::TRect{0, 0, 8, 6}));
    ASSERT_TRUE(surface.Images[0].Jpeg);
    // The bytes must be identical to the loaded file, which shows that the picture was not encoded
    // a second time.
    EXPECT_EQ(*surface.Images[0].Jpeg, bytes);

    // A dimmed picture is a new rendering: its pixels are no longer the file's.
    surface.Images.clear();
    picture->Paint(dc, {10, 10, 50, 40}, true);
    ASSERT_EQ(surface.Images.size(), 1u);
    EXPECT_FALSE(surface.Images[0].Jpeg);
}

TEST(ShapePicturesTest, RasterPicturesStretchAndDimmedOnesAreLightened)
{
    std::unique_ptr<model::TLoadedPicture> picture =
        ShapePicturesService().LoadPicture(model::TPictureKind::Png, RedSquarePng());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->PixelSize(), (host::TSize{4, 4}));
    // 4 x 4 pixels of 4 bytes. Unlike a JPEG picture, the size of the file is not added here.
    EXPECT_EQ(picture->MemorySize(), 64) << "4 bytes a pixel";

    host::TDibSection surface(20, 20);
    host::TDeviceContext dc(&surface);
    picture->Paint(dc, {2, 2, 10, 10}, false);
    // The right and bottom edges of the target are exclusive: (9, 9) is the last pixel painted,
    // and (10, 10) keeps the 0 of the new surface.
    EXPECT_EQ(PixelAt(surface, 9, 9), host::Rgb(255, 0, 0));
    EXPECT_EQ(PixelAt(surface, 10, 10), 0u);
    picture->Paint(dc, {10, 10, 14, 14}, true);
    // Dimming lifts the channels that were 0 to 178, about 70 percent of the way to white, and
    // leaves red at its full 255.
    EXPECT_EQ(PixelAt(surface, 12, 12), host::Rgb(255, 178, 178));

    // Data that can't be decoded gives no picture. The stated kind decides how bytes are read, so
    // a valid PNG offered as a metafile is refused too.
    EXPECT_FALSE(ShapePicturesService().LoadPicture(model::TPictureKind::Png, {1, 2, 3}));
    EXPECT_FALSE(ShapePicturesService().LoadPicture(model::TPictureKind::Emf, RedSquarePng()));
}

TEST(ShapePicturesTest, AMetafileHeaderFromAFileCannotOverflowItsPixelSize)
{
    host::TEmfRecorder recorder({0, 0, 5080, 2540});
    std::unique_ptr<host::TEnhMetafile> recorded = recorder.Finish();
    ASSERT_TRUE(recorded);
    // Writes the low 32 bits in little-endian order. The 64-bit parameter lets one table column
    // hold both INT32_MIN and large positive values; INT32_MIN is stored as the bytes 00 00 00 80.
    auto put32 = [](std::vector<uint8_t>& bytes, size_t at, int64_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + size_t(i)] = uint8_t(uint32_t(value) >> (8 * i));
    };
    // Header offsets: the frame at 24 (left, top, right, bottom), the device in pixels at 72
    // and in millimetres at 80.
    struct TCase {
        const char* What;
        int64_t Left, Right, Millimetres;
        int32_t Width;
    } const cases[] = {
        {"a device 1,600 kilometres wide", 0, 5080, 0x6000017D, 0},
        {"a frame wider than 32 bits", INT32_MIN, INT32_MAX, 320, -1},
        {"a device of no size measures on the reference device", 0, 5080, 0, 192},
    };
    for (const TCase& c : cases) {
        // Every case patches a new copy, so no value carries over from the one before.
        std::vector<uint8_t> bytes = recorded->Bytes();
        put32(bytes, 24, c.Left);
        put32(bytes, 32, c.Right);
        put32(bytes, 80, c.Millimetres);
        auto metafile = host::TEnhMetafile::FromBytes(bytes);
        // The changed header is still accepted on loading, so the measuring code has to cope with
        // these values itself.
        ASSERT_TRUE(metafile.IsOk()) << c.What;
        EXPECT_EQ(MetafilePixelSize(*metafile.Value()).Cx, c.Width) << c.What;
    }
}

TEST(ShapePicturesTest, MetafilesMeasureTheirFrameAndRenderOntoWhite)
{
    // A frame of 2 x 1 inches on the 96-dpi reference device.
    host::TEmfRecorder recorder({0, 0, 5080, 2540});
    host::TDeviceContext recording;
    recording.AttachRecorder(&recorder);
    host::TGdiBrush blue{host::Rgb(0, 0, 255), false, host::THatch::None};
    // Covers the top left quarter of the 192 x 96 frame and leaves the rest without any drawing.
    recording.FillRect({0, 0, 96, 48}, &blue);
    std::unique_ptr<host::TEnhMetafile> metafile = recorder.Finish();
    ASSERT_TRUE(metafile);
    EXPECT_EQ(MetafilePixelSize(*metafile), (host::TSize{192, 96}));

    std::unique_ptr<model::TLoadedPicture> picture =
        ShapePicturesService().LoadPicture(model::TPictureKind::Emf, metafile->Bytes());
    ASSERT_TRUE(picture);
    // Rendered at its natural size, so recorded coordinates equal bitmap pixels: (10, 10) is
    // inside the rectangle, and (150, 80) is outside and shows the white ground.
    std::unique_ptr<host::TDibSection> bitmap = picture->CreateBitmap({192, 96});
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(PixelAt(*bitmap, 10, 10), host::Rgb(0, 0, 255));
    EXPECT_EQ(PixelAt(*bitmap, 150, 80), 0xFFFFFFu);
}
