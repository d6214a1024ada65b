/*
 * Loads pictures from bytes held in memory and checks the pixels they paint. A PNG is encoded from
 * a filled bitmap and a metafile is recorded through a device context; LoadPicture turns either
 * into a picture, which is then painted on a surface or rendered to a bitmap. Bytes that do not
 * fit the requested kind must give a null picture.
 */
#include "layout/graphics/ShapePictures.h"

#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "host/metafile/EmfRecorder.h"
#include "host/metafile/EnhMetafile.h"
#include "layout/graphics/PngImage.h"
#include "model/PictureServices.h"

#include "tests/layout/LayoutTestSupport.h"

#include <gtest/gtest.h>

using namespace layout;

namespace {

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

} // namespace

TEST(ShapePicturesTest, RasterPicturesStretchAndDimmedOnesAreLightened)
{
    std::unique_ptr<model::TLoadedPicture> picture =
        ShapePicturesService().LoadPicture(model::TPictureKind::Png, RedSquarePng());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->PixelSize(), (host::TSize{4, 4}));
    EXPECT_EQ(picture->MemorySize(), 64) << "4 bytes a pixel";

    host::TDibSection surface(20, 20);
    host::TDeviceContext dc(&surface);
    // Right and bottom edges are exclusive: the picture grows from 4 to 8 pixels a side and ends
    // at 9, so pixel (10, 10) keeps the surface's 0.
    picture->Paint(dc, {2, 2, 10, 10}, false);
    EXPECT_EQ(PixelAt(surface, 9, 9), host::Rgb(255, 0, 0));
    EXPECT_EQ(PixelAt(surface, 10, 10), 0u);
    // Dimming moves each channel about 70 % of the way to white: green and blue go from 0 to 178,
    // while red is already at 255.
    picture->Paint(dc, {10, 10, 14, 14}, true);
    EXPECT_EQ(PixelAt(surface, 12, 12), host::Rgb(255, 178, 178));

    EXPECT_FALSE(ShapePicturesService().LoadPicture(model::TPictureKind::Png, {1, 2, 3}));
    EXPECT_FALSE(ShapePicturesService().LoadPicture(model::TPictureKind::Emf, RedSquarePng()));
}

TEST(ShapePicturesTest, MetafilesMeasureTheirFrameAndRenderOntoWhite)
{
    // A frame of 2 x 1 inches on the 96-dpi reference device.
    host::TEmfRecorder recorder({0, 0, 5080, 2540});
    host::TDeviceContext recording;
    recording.AttachRecorder(&recorder);
    host::TGdiBrush blue{host::Rgb(0, 0, 255), false, host::THatch::None};
    recording.FillRect({0, 0, 96, 48}, &blue);
    std::unique_ptr<host::TEnhMetafile> metafile = recorder.Finish();
    ASSERT_TRUE(metafile);
    // The frame counts hundredths of a millimetre: 5080 is 2 inches, hence 2 x 96 = 192 pixels.
    // The smaller filled area does not shrink the result.
    EXPECT_EQ(MetafilePixelSize(*metafile), (host::TSize{192, 96}));

    std::unique_ptr<model::TLoadedPicture> picture =
        ShapePicturesService().LoadPicture(model::TPictureKind::Emf, metafile->Bytes());
    ASSERT_TRUE(picture);
    std::unique_ptr<host::TDibSection> bitmap = picture->CreateBitmap({192, 96});
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(PixelAt(*bitmap, 10, 10), host::Rgb(0, 0, 255));
    EXPECT_EQ(PixelAt(*bitmap, 150, 80), 0xFFFFFFu);
}
