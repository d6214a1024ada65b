/*
 * Compresses small bitmaps, loads the bytes back and checks headers, decoded colours and failures.
 * Loading reads the header and keeps the bytes; pixels are decoded when the bitmap is asked for,
 * so a file cut in its pixel data loads but one cut in its header doesn't. Colours are compared
 * with a tolerance because the compression loses detail. Grey input comes straight from libjpeg,
 * and the last test goes through files on disk to see which class a picture picks.
 */
#include "graphics/JpegImage.h"

#include "host/base/Utf.h"
#include "host/gdi/TDibSection.h"
#include "host/shell/Files.h"
#include "graphics/GifImage.h"
#include "graphics/Picture.h"

#include "tests/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <jpeglib.h>

using namespace graphics;

namespace {

/// A 32 x 16 picture: red on the left half, blue on the right.
std::unique_ptr<TBitmap> TwoColours()
{
    // The colour edge at x = 16 falls on a border of the 16 x 16 blocks that halved colour
    // resolution gives, so no block mixes red and blue.
    auto bitmap = NewBitmap24OfSize(32, 16);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 32; ++x)
            bitmap->ScanLine(y)[x] = host::ColorToPixel(x < 16 ? host::Rgb(255, 0, 0) : host::Rgb(0, 0, 255));
    return bitmap;
}

std::vector<uint8_t> Compressed(const TBitmap& bitmap)
{
    TJPEGImage jpeg;
    jpeg.AssignBitmap(bitmap);
    std::vector<uint8_t> bytes;
    jpeg.SaveToBytes(bytes);
    return bytes;
}

/// A greyscale JPEG made by the library itself: a horizontal ramp.
std::vector<uint8_t> GreyRamp(int32_t width, int32_t height)
{
    // The width must be at least 2, as the ramp divides by width - 1. With 64 pixels it runs from
    // 0 at x = 0 to 255 at x = 63.
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error manager is attached before the compressor is created, since creation may already
    // report through it. It must live as long as the compressor.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer the library allocates the memory itself and hands it over, so it is
    // released below with free and not by destroying the compressor.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    // The defaults depend on the input colour space, which must therefore be set first.
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(width));
    for (int32_t x = 0; x < width; ++x)
        row[size_t(x)] = uint8_t(x * 255 / (width - 1));
    // Each write moves next_scanline on, and that ends the loop. One row buffer serves for the
    // whole picture because the rows are equal.
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows = row.data();
        jpeg_write_scanlines(&info, &rows, 1);
    }
    // Buffer and size are final only after this call, so the bytes are copied afterwards.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

// Accepts a difference of up to 12 in each of the three channels: 243 passes for 255, 242 doesn't.
bool Near(host::TColorRef a, host::TColorRef b)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 12)
            return false;
    return true;
}

} // namespace

TEST(JpegImageTest, BitmapsCompressAsBaseline420AndReadBytesStayAsTheyAre)
{
    const std::vector<uint8_t> bytes = Compressed(*TwoColours());
    ASSERT_TRUE(HasJpegSignature(bytes.data(), bytes.size()));
    // The baseline frame header: 8-bit samples, 32 x 16, three components, the first 2 x 2.
    size_t sof = 0;
    // Zero can stand for "not found", because a JPEG begins with its start marker and no frame
    // header can be there.
    for (size_t i = 0; i + 1 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
            sof = i;
            break;
        }
    ASSERT_NE(sof, 0u) << "a baseline frame";
    // Counted from the marker: two bytes of marker, two of length, then the sample depth at 4, the
    // height at 5, the width at 7 and the component count at 9. Each component takes three bytes
    // from 10 on, with its sampling factors in the second: 11 for the first, 14 for the next.
    EXPECT_EQ(bytes[sof + 4], 8);
    EXPECT_EQ(bytes[sof + 5] << 8 | bytes[sof + 6], 16);
    EXPECT_EQ(bytes[sof + 7] << 8 | bytes[sof + 8], 32);
    EXPECT_EQ(bytes[sof + 9], 3);
    EXPECT_EQ(bytes[sof + 11], 0x22);
    EXPECT_EQ(bytes[sof + 14], 0x11);

    // Loaded then saved: the same bytes, and nothing decoded for it.
    std::vector<uint8_t> withTail = bytes;
    TJPEGImage jpeg;
    ASSERT_TRUE(jpeg.LoadFromBytes(withTail.data(), withTail.size()));
    EXPECT_EQ(jpeg.Width(), 32);
    EXPECT_EQ(jpeg.Height(), 16);
    std::vector<uint8_t> saved;
    jpeg.SaveToBytes(saved);
    EXPECT_EQ(saved, withTail);

    TBitmap& decoded = jpeg.GetBitmap();
    EXPECT_EQ(decoded.PixelFormat(), TPixelFormat::Bit24);
    // Both points lie well away from the edge at x = 16, where the compression could blur the
    // colours.
    EXPECT_TRUE(Near(PixelAt(decoded, 4, 8), host::Rgb(255, 0, 0)));
    EXPECT_TRUE(Near(PixelAt(decoded, 28, 8), host::Rgb(0, 0, 255)));

    TJPEGImage empty;
    EXPECT_TRUE(empty.Empty());
    EXPECT_EQ(empty.Width(), 0);
}

TEST(JpegImageTest, GreyPicturesDecodeTo8BitsWithGreyLevels)
{
    TJPEGImage jpeg;
    const std::vector<uint8_t> bytes = GreyRamp(64, 8);
    ASSERT_TRUE(jpeg.LoadFromBytes(bytes.data(), bytes.size()));
    // The order matters: the palette exists only once GetBitmap has decoded the picture, so it
    // must be asked for before and after.
    EXPECT_EQ(jpeg.GetPalette(), nullptr) << "asking for the palette does not decode";
    TBitmap& decoded = jpeg.GetBitmap();
    ASSERT_NE(jpeg.GetPalette(), nullptr) << "the decoded grey levels";
    EXPECT_EQ(*jpeg.GetPalette(), decoded.Palette());
    EXPECT_EQ(decoded.PixelFormat(), TPixelFormat::Bit8);
    ASSERT_FALSE(decoded.Palette().empty());
    EXPECT_LE(decoded.Palette().size(), 236u);
    // A colour is grey when its three channels are equal.
    for (host::TColorRef c : decoded.Palette())
        EXPECT_TRUE((c & 0xFF) == ((c >> 8) & 0xFF) && (c & 0xFF) == ((c >> 16) & 0xFF)) << std::hex << c;
    EXPECT_TRUE(Near(PixelAt(decoded, 0, 4), 0));
    EXPECT_TRUE(Near(PixelAt(decoded, 63, 4), 0xFFFFFF));

    // A cut file: every pixel, decoded or filled in by the decoder, is one of the palette's greys.
    std::vector<uint8_t> cut = GreyRamp(256, 256);
    cut.resize(cut.size() * 2 / 3);
    TJPEGImage partial;
    ASSERT_TRUE(partial.LoadFromBytes(cut.data(), cut.size()));
    TBitmap& rows = partial.GetBitmap();
    EXPECT_EQ(rows.PixelFormat(), TPixelFormat::Bit8);
    EXPECT_TRUE(Near(PixelAt(rows, 0, 0), 0)) << "the rows before the cut are decoded";
    const std::vector<host::TColorRef>& greys = rows.Palette();
    // Row 255 belongs to the part that was cut off, so its pixels come from the decoder's filling
    // and must still match a palette entry.
    for (int32_t y : {0, 128, 255})
        for (int32_t x : {0, 100, 255})
            EXPECT_NE(std::find(greys.begin(), greys.end(), PixelAt(rows, x, y)), greys.end())
                << x << "," << y;
}

TEST(JpegImageTest, CutFilesDrawWhatTheyHoldAndBadHeadersFail)
{
    auto big = NewBitmap24OfSize(64, 64);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x)
            big->ScanLine(y)[x] = host::ColorToPixel(host::Rgb(uint8_t(x * 4), uint8_t(y * 4), 128));
    // Cutting a third off the end leaves the header whole, so loading succeeds and only the last
    // rows lack data.
    std::vector<uint8_t> bytes = Compressed(*big);
    bytes.resize(bytes.size() * 2 / 3);
    TJPEGImage cut;
    ASSERT_TRUE(cut.LoadFromBytes(bytes.data(), bytes.size()));
    TBitmap& partial = cut.GetBitmap();
    EXPECT_EQ(partial.Width(), 64);
    // By the formula above, (8, 2) has red 8 x 4 = 32 and green 2 x 4 = 8. It lies in the first
    // row of blocks, far before the cut.
    EXPECT_TRUE(Near(PixelAt(partial, 8, 2), host::Rgb(32, 8, 128))) << "the rows before the cut are decoded";

    // A header the decoder rejects fails, and the picture keeps what it had.
    std::vector<uint8_t> good = Compressed(*TwoColours());
    TJPEGImage jpeg;
    ASSERT_TRUE(jpeg.LoadFromBytes(good.data(), good.size()));
    // In turn: a start marker followed by a broken segment, bytes that aren't a JPEG, and a good
    // file that ends before its frame header.
    const std::vector<std::vector<uint8_t>> bad = {
        {0xFF, 0xD8, 0xFF, 0xE0, 0x00},
        {0x00, 0x01, 0x02},
        std::vector<uint8_t>(good.begin(), good.begin() + 20),
    };
    for (const std::vector<uint8_t>& b : bad) {
        host::TStatus status = jpeg.LoadFromBytes(b.data(), b.size());
        EXPECT_FALSE(status);
        // The message has to name the header, so a failure for some other reason wouldn't pass.
        EXPECT_NE(status.Error().Message.find("jpeg header"), std::string::npos);
        EXPECT_EQ(jpeg.Bytes(), good) << "a failed read keeps the bytes it had";
        EXPECT_EQ(jpeg.Width(), 32);
    }
}

TEST(JpegImageTest, PicturesChooseTheirClassByExtension)
{
    // mkdtemp replaces the six X in place, so the name must end in them and be a writable string.
    std::string folder = (std::filesystem::temp_directory_path() / "crvpicXXXXXX").string();
    ASSERT_TRUE(::mkdtemp(folder.data()));
    const std::vector<uint8_t> bytes = Compressed(*TwoColours());
    // Both files hold the same valid JPEG, so only the extension can make the difference. Upper
    // case is accepted, and an unknown extension is refused whatever the content.
    for (const char* name : {"/PHOTO.JPG", "/other.pic"})
        ASSERT_TRUE(host::WritePrivateFile(folder + name, bytes.data(), bytes.size()));
    TPicture picture;
    ASSERT_TRUE(picture.LoadFromFile(host::Utf8ToUtf16(folder + "/PHOTO.JPG")));
    EXPECT_NE(dynamic_cast<TJPEGImage*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Width(), 32);
    EXPECT_FALSE(picture.LoadFromFile(host::Utf8ToUtf16(folder + "/other.pic")));
    EXPECT_FALSE(picture.LoadFromFile(host::Utf8ToUtf16(folder + "/missing.png")));
    // Checked after both failures: the picture must still hold the graphic of the last successful
    // load.
    EXPECT_NE(dynamic_cast<TJPEGImage*>(picture.Graphic()), nullptr) << "a failed load changes nothing";
    // A white pixel as GIF89a.
    const uint8_t gif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00,
                           0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00,
                           0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
    ASSERT_TRUE(host::WritePrivateFile(folder + "/anim.gif", gif, sizeof gif));
    ASSERT_TRUE(picture.LoadFromFile(host::Utf8ToUtf16(folder + "/anim.gif")));
    EXPECT_NE(dynamic_cast<TGIFImage*>(picture.Graphic()), nullptr);
    // The JPEG was 32 wide, so a width of 1 shows that the new graphic has replaced it.
    EXPECT_EQ(picture.Width(), 1);
    std::filesystem::remove_all(folder);
}
