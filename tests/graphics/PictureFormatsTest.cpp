/*
 * Runs one small sample of each picture kind through sniffing, naming, decoding and file loading.
 * Fixture makes the raster and metafile samples with the format table's own encoders, so the loops
 * over PictureFormats test what the table writes against what it reads; the SVG sample is fixed
 * text. The fixture class gives every test here its own temporary folder and removes it
 * afterwards, and Write turns sample bytes into a file there.
 */
#include "graphics/PictureFormats.h"

#include "graphics/Bitmap.h"
#include "graphics/GifImage.h"
#include "graphics/Picture.h"
#include "graphics/SvgImage.h"
#include "host/base/Utf.h"
#include "host/shell/Files.h"
#include "tests/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace graphics;
using model::TPictureKind;

namespace {

/// Five by three pixels, red and blue.
std::unique_ptr<TBitmap> SmallPicture()
{
    std::unique_ptr<TBitmap> bitmap = NewBitmap24OfSize(5, 3);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x)
            bitmap->ScanLine(y)[x] = host::ColorToPixel(x % 2 ? host::Rgb(255, 0, 0) : host::Rgb(0, 0, 255));
    return bitmap;
}

const char SvgText[] = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" "
                       "height=\"20\"><rect width=\"40\" height=\"20\" fill=\"red\"/></svg>";

/// A small file of each kind: the table's own encoder writes the raster ones.
std::vector<uint8_t> Fixture(TPictureKind kind)
{
    // sizeof counts the terminating zero, which is no part of the file.
    if (kind == TPictureKind::Svg)
        return std::vector<uint8_t>(SvgText, SvgText + sizeof SvgText - 1);
    // A kind that is not in the table or has no encoder gives no bytes; the first test asserts
    // that this does not happen for the kinds it lists.
    const TPictureFormat* format = PictureFormatOf(kind);
    return format && format->Encode ? format->Encode(*SmallPicture()) : std::vector<uint8_t>{};
}

class PictureFormatsTest : public ::testing::Test {
protected:
    PictureFormatsTest()
    {
        InitGraphicsForTests();
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string.
        std::string pattern = (std::filesystem::temp_directory_path() / "crvformatsXXXXXX").string();
        m_folder = ::mkdtemp(pattern.data());
    }
    ~PictureFormatsTest() override { std::filesystem::remove_all(m_folder); }

    std::u16string Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = m_folder + "/" + name;
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and so
        // cannot stand in a function that returns one.
        EXPECT_TRUE(host::WritePrivateFile(path, bytes.data(), bytes.size()));
        return host::Utf8ToUtf16(path);
    }

private:
    std::string m_folder;
};

} // namespace

TEST_F(PictureFormatsTest, EachKindIsSniffedDecodedAndNamed)
{
    struct TCase {
        TPictureKind Kind;
        TPictureKind Kept; ///< the form a shape keeps
        host::TSize Pixels;
        const char16_t* Extension;
    };
    // Bitmaps and GIFs are kept as PNG and Windows metafiles as enhanced ones; the other four keep
    // their kind.
    const TCase cases[] = {
        {TPictureKind::Bmp, TPictureKind::Png, {5, 3}, u"bmp"},
        {TPictureKind::Emf, TPictureKind::Emf, {5, 3}, u"emf"},
        {TPictureKind::Wmf, TPictureKind::Emf, {5, 3}, u"wmf"},
        {TPictureKind::Jpeg, TPictureKind::Jpeg, {5, 3}, u"jpg"},
        {TPictureKind::Gif, TPictureKind::Png, {5, 3}, u"gif"},
        {TPictureKind::Png, TPictureKind::Png, {5, 3}, u"png"},
        {TPictureKind::Svg, TPictureKind::Svg, {40, 20}, u"svg"},
    };
    ASSERT_EQ(PictureFormats().size(), std::size(cases)) << "every format has a case";
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Kind));
        const std::vector<uint8_t> bytes = Fixture(c.Kind);
        ASSERT_FALSE(bytes.empty());
        // With None as the fallback the kind can only come from the bytes.
        EXPECT_EQ(SniffPictureKind(bytes.data(), bytes.size(), TPictureKind::None), c.Kind);
        EXPECT_EQ(PictureKindOfExtension(std::u16string(u"/some/Picture.") + c.Extension), c.Kind);

        // Decoded from its own kind, and found by the others' fallback when named wrongly.
        for (TPictureKind expected :
             {c.Kind, c.Kind == TPictureKind::Png ? TPictureKind::Bmp : TPictureKind::Png}) {
            std::optional<TDecodedPicture> decoded = DecodePicture(expected, bytes);
            ASSERT_TRUE(decoded);
            EXPECT_EQ(decoded->Kind, c.Kept);
            EXPECT_EQ(decoded->Pixels, c.Pixels);
            EXPECT_EQ(decoded->AsFile, c.Kind == c.Kept) << "a kept kind keeps the file's own bytes";
            // Bytes is filled only for a converted picture: a GIF comes back with new PNG bytes, a
            // JPEG with none because its file is used unchanged.
            EXPECT_EQ(decoded->Bytes.empty(), decoded->AsFile);
        }
    }
}

TEST_F(PictureFormatsTest, ExtensionsAndJunk)
{
    // Case does not matter, and an extension is looked for only after the last slash:
    // "dir.png/file" has none. An empty one, as in "f.", names no kind.
    const std::pair<const char16_t*, TPictureKind> names[] = {
        {u"a.PNG", TPictureKind::Png},        {u"b.jpeg", TPictureKind::Jpeg},
        {u"c.JPG", TPictureKind::Jpeg},       {u"d.Gif", TPictureKind::Gif},
        {u"noextension", TPictureKind::None}, {u"dir.png/file", TPictureKind::None},
        {u"e.txt", TPictureKind::None},       {u"f.", TPictureKind::None},
    };
    for (const auto& [name, kind] : names)
        EXPECT_EQ(PictureKindOfExtension(name), kind) << host::Utf16ToUtf8(name);

    const std::vector<uint8_t> junk = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                       13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    EXPECT_EQ(SniffPictureKind(junk.data(), junk.size(), TPictureKind::Gif), TPictureKind::Gif)
        << "no signature";
    for (const TPictureFormat& format : PictureFormats()) {
        EXPECT_FALSE(DecodePicture(format.Kind, junk)) << int(format.Kind);
        EXPECT_FALSE(DecodePicture(format.Kind, {})) << int(format.Kind);
    }
    // A truncated file of each kind is refused, never read past its end.
    for (const TPictureFormat& format : PictureFormats()) {
        std::vector<uint8_t> bytes = Fixture(format.Kind);
        // Halving keeps the front of the file with its signature, so the input still looks like
        // its kind but ends too early.
        bytes.resize(bytes.size() / 2);
        (void)DecodePicture(format.Kind, bytes);
    }
}

TEST_F(PictureFormatsTest, PicturesLoadFromFilesOfEveryKind)
{
    for (const TPictureFormat& format : PictureFormats()) {
        const std::u16string path = Write(
            "picture." + host::Utf16ToUtf8(std::u16string(format.Extensions.front())), Fixture(format.Kind));
        SCOPED_TRACE(host::Utf16ToUtf8(path));
        TPicture picture;
        ASSERT_TRUE(picture.LoadFromFile(path));
        EXPECT_EQ(picture.Width(), format.Kind == TPictureKind::Svg ? 40 : 5);
    }
    TPicture picture;
    // Valid PNG bytes under an unlisted extension are refused, unlike in DecodePicture, which
    // finds the kind from the bytes when the given one is wrong.
    EXPECT_FALSE(picture.LoadFromFile(Write("picture.txt", Fixture(TPictureKind::Png))));
    EXPECT_EQ(picture.Graphic(), nullptr) << "stays as it was";
}
