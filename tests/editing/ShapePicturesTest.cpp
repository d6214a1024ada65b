/*
 * Checks how picture files become shapes in a document and how those pictures are then reduced,
 * copied and stacked. The fixture encodes small images in memory, writes them to a folder of its
 * own and passes the path to CreateShapeFromPictureFile. The tests then compare the kind, the
 * natural size and the backing bytes of the picture that results. Natural sizes are in twips, 15
 * to a pixel at 96 pixels an inch. Messages go to a fake, so a test can tell a reported failure
 * from a silent one.
 */
#include "editing/ShapePictures.h"

#include "EditingTestSupport.h"
#include "editing/EditingServices.h"
#include "host/base/Utf.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "host/metafile/EmfRecorder.h"
#include "graphics/Metafile.h"
#include "host/metafile/EnhMetafile.h"
#include "host/shell/Files.h"
#include "graphics/GifImage.h"
#include "graphics/JpegImage.h"
#include "graphics/PngImage.h"
#include "layout/Services.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TDocGraphic.h"
#include "model/TShape.h"
#include "tests/model/DocTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace editing;
using model::TPictureKind;
using model::TShape;

namespace {

// Owns the document, the fake services and a temporary folder for one test. The fakes are declared
// before the document, so they exist when it is built.
class ShapePicturesTest : public ::testing::Test {
protected:
    ShapePicturesTest()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "crvshapesXXXXXX").string();
        // mkdtemp fills in the X characters in place and returns a pointer to that same buffer, so
        // the name is copied into the member before the local string goes.
        m_folder = ::mkdtemp(pattern.data());
        // The temporary path lies inside the test's own folder, so files written there disappear
        // with it.
        Platform.Temp = host::Utf8ToUtf16(m_folder + "/temp/");
        std::filesystem::create_directory(m_folder + "/temp");
        layout::InstallDefaultServices();
    }
    ~ShapePicturesTest() override
    {
        // Resetting the document here, rather than leaving it to the member's destructor, makes it
        // go before the folder with its picture files is deleted.
        Doc.reset();
        std::filesystem::remove_all(m_folder);
    }

    // Uses EXPECT, as an ASSERT cannot stand in a function that returns a value. The path comes
    // back in UTF-16, the form CreateShapeFromPictureFile takes.
    std::u16string Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = m_folder + "/" + name;
        EXPECT_TRUE(host::WritePrivateFile(path, bytes.data(), bytes.size()));
        return host::Utf8ToUtf16(path);
    }
    // Cycles through the given number of colours, pixel by pixel. Up to 256 of them are distinct,
    // because the red part is the index itself; the blue part wraps, so index 7 gives 259, stored
    // as 3. The image needs at least as many pixels as colours for each to occur.
    static std::unique_ptr<graphics::TBitmap> Picture(int32_t width, int32_t height, int colors)
    {
        auto bitmap = graphics::NewBitmap24OfSize(width, height);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const int i = (y * width + x) % colors;
                bitmap->ScanLine(y)[x] =
                    host::ColorToPixel(host::Rgb(uint8_t(i), uint8_t(255 - i), uint8_t(i * 37)));
            }
        return bitmap;
    }
    static std::vector<uint8_t> Png(int32_t width, int32_t height, int colors = 2)
    {
        graphics::TPNGImage png;
        // The source bitmap is a temporary that is destroyed at the end of this statement, before
        // the image is encoded below.
        png.Assign(Picture(width, height, colors).get());
        std::vector<uint8_t> bytes;
        png.SaveToBytes(bytes);
        return bytes;
    }
    static std::vector<uint8_t> Jpeg(int32_t width, int32_t height)
    {
        graphics::TJPEGImage jpeg;
        jpeg.AssignBitmap(*Picture(width, height, 2));
        std::vector<uint8_t> bytes;
        jpeg.SaveToBytes(bytes);
        return bytes;
    }
    static std::vector<uint8_t> Emf()
    {
        // The bounds are in hundredths of a millimetre: 2540 is 25.4 mm, or one inch, hence the
        // width of 1440 twips expected later.
        host::TEmfRecorder recorder({0, 0, 2540, 1270}); // 96 x 48 pixels
        host::TDeviceContext dc;
        dc.AttachRecorder(&recorder);
        dc.SetPixel(1, 1, 0);
        return recorder.Finish()->Bytes();
    }

    model::TFakeOptions Options;
    model::TFakePlatform Platform;
    model::TFakeShell Shell;
    TFakeMessages Messages;
    std::unique_ptr<model::TDoc> Doc = std::make_unique<model::TDoc>();

private:
    std::string m_folder;
};

} // namespace

// Gives files a misleading name or a wrong declared kind and expects the content to decide. It
// then checks that unreadable files yield no shape and that the message can be held back.
TEST_F(ShapePicturesTest, FilesAreReadByWhatTheyHoldAndTheOtherDecodersAreTried)
{
    struct TCase {
        const char* Name;
        std::string File;
        std::vector<uint8_t> Bytes;
        // What the caller claims the file is, or DetectPictureKind to leave it open. Expected is
        // the kind the picture must really end up with.
        TPictureKind FileKind;
        TPictureKind Expected;
        int32_t Width; // twips
    };
    // The widths follow from the pixels: 16 times 15 is 240 and 5 times 15 is 75. In the three
    // .bmp cases the caller insists on a bitmap, so that attempt has to fail and another decoder
    // take over.
    const TCase cases[] = {
        {"a .png holding a JPEG is read as JPEG", "photo.png", Jpeg(16, 8), DetectPictureKind,
         TPictureKind::Jpeg, 240},
        {"a .bmp holding a metafile", "drawing.bmp", Emf(), TPictureKind::Bmp, TPictureKind::Emf, 96 * 15},
        {"a .bmp holding a JPEG", "photo.bmp", Jpeg(16, 8), TPictureKind::Bmp, TPictureKind::Jpeg, 240},
        {"a .bmp holding a PNG", "image.bmp", Png(5, 3), TPictureKind::Bmp, TPictureKind::Png, 75},
        {"a .jpg holding a PNG", "image.jpg", Png(5, 3), DetectPictureKind, TPictureKind::Png, 75},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TShape* shape = CreateShapeFromPictureFile(*Doc, Write(c.File, c.Bytes), c.FileKind, 0);
        ASSERT_TRUE(shape);
        EXPECT_EQ(shape->Picture().Kind(), c.Expected);
        EXPECT_EQ(shape->Props().NaturalWidth, c.Width);
        EXPECT_EQ(shape->Props().GetProp(model::ShapeProp::LockAspectRatio), 1);
        EXPECT_EQ(shape->Picture().ReadBackingBytes(), c.Bytes) << "the file's own bytes";
    }
    // The failed first attempts above must stay silent, since a later decoder succeeded.
    EXPECT_TRUE(Messages.Shown.empty());

    // Three bytes that no decoder accepts: there is no shape, and one message is shown, not one
    // for each decoder tried.
    EXPECT_FALSE(CreateShapeFromPictureFile(*Doc, Write("junk.png", {1, 2, 3}), DetectPictureKind, 0));
    ASSERT_EQ(Messages.Shown.size(), 1u);
    EXPECT_NE(Messages.Shown[0].find(u"Impossible d'ouvrir l'image"), std::u16string::npos);
    EXPECT_FALSE(CreateShapeFromPictureFile(*Doc, u"/nonexistent/a.png", DetectPictureKind,
                                            PictureFileOption::NoMessage));
    // Still the message from before, as NoMessage kept the second failure quiet.
    EXPECT_EQ(Messages.Shown.size(), 1u);
    // The two failed calls must not leave half-made shapes behind in the document.
    EXPECT_EQ(Doc->Shapes().All().size(), std::size(cases));
}

// A GIF is converted on the way in while an SVG is kept, and neither depends on the file's
// extension.
TEST_F(ShapePicturesTest, GifAndSvgFilesInsertAsPictures)
{
    graphics::TGIFImage gif;
    gif.AddFrame(*Picture(5, 3, 2));
    std::vector<uint8_t> gifBytes;
    gif.SaveToBytes(gifBytes);
    const std::string svgText =
        "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" "
        "height=\"20\"><rect width=\"40\" height=\"20\" fill=\"red\"/></svg>";
    const std::vector<uint8_t> svgBytes(svgText.begin(), svgText.end());
    struct TCase {
        const char* Name;
        std::string File;
        // A reference, so the byte vectors declared above must outlive the table.
        const std::vector<uint8_t>& Bytes;
        TPictureKind Expected;
        int32_t Width; // twips
        // Whether the backing file holds the very bytes of the source. It is false for a GIF,
        // which is encoded anew as PNG.
        bool OwnBytes;
    };
    const TCase cases[] = {
        {"a GIF becomes a PNG of its first frame", "anim.gif", gifBytes, TPictureKind::Png, 75, false},
        {"a GIF named otherwise", "anim.bmp", gifBytes, TPictureKind::Png, 75, false},
        {"an SVG document is kept as it is", "drawing.svg", svgBytes, TPictureKind::Svg, 600, true},
        {"an SVG named otherwise is found by its content", "drawing.txt", svgBytes, TPictureKind::Svg, 600,
         true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TShape* shape = CreateShapeFromPictureFile(*Doc, Write(c.File, c.Bytes), DetectPictureKind, 0);
        ASSERT_TRUE(shape);
        EXPECT_EQ(shape->Picture().Kind(), c.Expected);
        EXPECT_EQ(shape->Props().NaturalWidth, c.Width);
        // Compares the outcome of the comparison with the flag, so a GIF whose bytes were kept
        // unchanged would fail as well.
        EXPECT_EQ(shape->Picture().ReadBackingBytes() == c.Bytes, c.OwnBytes);
        std::unique_ptr<host::TDibSection> pixels = shape->Picture().CreateBitmap();
        ASSERT_TRUE(pixels) << "the kept picture draws";
        EXPECT_GT(pixels->Width(), 0);
    }
    EXPECT_TRUE(Messages.Shown.empty());

    // Text that only mentions an SVG element is no picture.
    const std::string notSvg = "not a picture, though it says <svg>";
    // Neither the .svg extension nor the tag inside the sentence is enough for the file to be
    // accepted.
    EXPECT_FALSE(CreateShapeFromPictureFile(*Doc, Write("note.svg", {notSvg.begin(), notSvg.end()}),
                                            DetectPictureKind, PictureFileOption::NoMessage));
}

// Covers attaching a PNG without conversion, attaching a file in place, and turning a bitmap into
// a PNG.
TEST_F(ShapePicturesTest, OptionsAndBitmapsMadePng)
{
    // A PNG attached as it is takes its size from its header.
    TShape* asIs = CreateShapeFromPictureFile(*Doc, Write("a.png", Png(7, 9)), TPictureKind::Png,
                                              PictureFileOption::PngAsIs | PictureFileOption::FreeAspect);
    ASSERT_TRUE(asIs);
    // 9 pixels times 15 twips.
    EXPECT_EQ(asIs->Props().NaturalHeight, 135);
    // FreeAspect leaves the property out altogether, where the shapes made without that option had
    // it set to 1.
    EXPECT_FALSE(asIs->Props().HasProp(model::ShapeProp::LockAspectRatio));

    // Attached in place, the file itself is the picture and stays when the shape goes.
    const std::u16string own = Write("own.png", Png(2, 2));
    TShape* inPlace =
        CreateShapeFromPictureFile(*Doc, own, TPictureKind::Png, PictureFileOption::AttachInPlace);
    ASSERT_TRUE(inPlace);
    EXPECT_EQ(inPlace->Picture().BackingFileName(), own);
    // The switch is static and not tied to a picture, so if it stayed on it would also affect
    // pictures attached later.
    EXPECT_FALSE(model::TDocGraphic::InPlaceAttaching()) << "the switch is off again";
    // Deleting the shape must not delete the user's file, although that file was the picture's
    // backing file.
    Doc->Shapes().DeleteShape(inPlace);
    EXPECT_TRUE(std::filesystem::exists(host::Utf16ToUtf8(own)));

    // A bitmap becomes a PNG with the smallest palette.
    graphics::TBitmap bmp;
    bmp.Assign(Picture(6, 4, 2).get());
    std::vector<uint8_t> bmpBytes;
    bmp.SaveToBytes(bmpBytes);
    TShape* fromBmp = CreateShapeFromPictureFile(*Doc, Write("b.bmp", bmpBytes), DetectPictureKind, 0);
    ASSERT_TRUE(fromBmp);
    EXPECT_EQ(fromBmp->Picture().Kind(), TPictureKind::Png);
    const std::vector<uint8_t> png = fromBmp->Picture().ReadBackingBytes();
    // Makes sure the index used next lies within the data.
    ASSERT_GT(png.size(), 26u);
    // In a PNG the 8 byte signature, the header chunk's length and type, and the width and height
    // take 24 bytes, so the bit depth is at index 24.
    EXPECT_EQ(png[24], 1) << "1 bit per pixel for two colours";
}

// Reduces one picture, then copies its shape and puts the copy on top of the others.
TEST_F(ShapePicturesTest, ReducingColoursAndCopyingShapes)
{
    TShape* shape =
        CreateShapeFromPictureFile(*Doc, Write("many.png", Png(40, 20, 200)), TPictureKind::Png, 0);
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->Picture().ColorCount(), 200);
    // Nothing is changed here, so the next call still starts from 200 colours.
    EXPECT_FALSE(ReducePictureColors(*shape, 7)) << "200 colours fit in 256";
    ASSERT_TRUE(ReducePictureColors(*shape, 3));
    EXPECT_EQ(shape->Picture().Kind(), TPictureKind::Png);
    EXPECT_EQ(shape->Picture().ColorCount(), 16);
    const std::vector<uint8_t> bytes = shape->Picture().ReadBackingBytes();
    graphics::TPNGImage png;
    ASSERT_TRUE(png.LoadFromBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(png.PixelFormat(), graphics::TPixelFormat::Bit4);
    // An upper limit, since a palette may hold fewer entries than four bits allow.
    EXPECT_LE(png.Palette().size(), 16u);

    // Values that a new shape does not have, so the comparison shows that the copy really took
    // them over.
    shape->Props().WrapType = 2;
    shape->Props().SetProp(model::ShapeProp::PosH, 3);
    TShape* copy = CopyShape(*Doc, *shape);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->Props().SameAs(shape->Props()));
    // The copy has a backing file of its own with the same bytes, so the two shapes do not share
    // one file.
    EXPECT_NE(copy->Picture().BackingFileName(), shape->Picture().BackingFileName());
    EXPECT_EQ(copy->Picture().ReadBackingBytes(), bytes);

    TShape& floating = *Doc->Shapes().NewShape();
    floating.Props().WrapType = 2;
    floating.Props().ZOrder = 7;
    // One above the highest value in use, which is the 7 just given to the floating shape. Placing
    // the copy on top must then use that same 8.
    EXPECT_EQ(NextZOrder(*Doc), 8);
    PlaceShapeOnTop(*Doc, *copy);
    EXPECT_EQ(copy->Props().ZOrder, 8);
}

// Inserts one Windows metafile under two names and kinds. In both cases the shape must hold an
// enhanced metafile of the same size.
TEST_F(ShapePicturesTest, WindowsMetafilesInsertAsTheEnhancedMetafilesTheyBecome)
{
    // One inch by half an inch in units of 1440 an inch, with one pixel drawn.
    std::vector<uint8_t> wmf = graphics::MakePlaceableHeader(1440, 720, 1440);
    for (uint16_t w : {1, 9, 0x300, 0, 0, 0, 0, 0, 0, 7, 0, 0x041F, 0, 0, 10, 10, 3, 0, 0}) {
        // The words are written low byte first, so 0x041F becomes 1F 04.
        wmf.push_back(uint8_t(w));
        wmf.push_back(uint8_t(w >> 8));
    }
    const std::pair<const char*, TPictureKind> cases[] = {
        {"drawing.wmf", DetectPictureKind},
        {"drawing.bmp", TPictureKind::Bmp},
    };
    for (const auto& [name, kind] : cases) {
        SCOPED_TRACE(name);
        TShape* shape = CreateShapeFromPictureFile(*Doc, Write(name, wmf), kind, 0);
        ASSERT_TRUE(shape);
        EXPECT_EQ(shape->Picture().Kind(), TPictureKind::Emf);
        // The header gives 1440 units to the inch, the same as twips, so the 1440 by 720 units
        // come through as the same numbers.
        EXPECT_EQ(shape->Props().NaturalWidth, 1440);
        EXPECT_EQ(shape->Props().NaturalHeight, 720);
        // Checks the kept bytes themselves, because the reported kind alone would not show that
        // the conversion reached the backing file.
        const std::vector<uint8_t> kept = shape->Picture().ReadBackingBytes();
        EXPECT_TRUE(graphics::IsEnhancedMetafile(kept.data(), kept.size()));
    }
}
