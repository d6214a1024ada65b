/*
 * Saves a shape's picture through several entries of the save dialog, reads each file back with
 * the decoder of its format, and checks what a failed save leaves on disk. The fixture loads a
 * small document, and PngShape adds a shape whose encoded PNG stays in PngBytes. SavePictureAs
 * gets that shape, a path in the test folder and an entry number; Read returns the written bytes
 * for comparison. PngBytes is empty until PngShape has run, so a test has to make the shape first.
 */
#include "files/PictureWriter.h"

#include "FilesTestSupport.h"
#include "host/base/Utf.h"
#include "host/metafile/EnhMetafile.h"
#include "host/shell/AtomicFile.h"
#include "graphics/GifImage.h"
#include "graphics/JpegImage.h"
#include "graphics/Metafile.h"
#include "graphics/PngImage.h"
#include "graphics/ShapePictures.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TDocGraphic.h"
#include "model/TShape.h"

#include <filesystem>

using namespace files;
using model::TPictureKind;

namespace {

class PictureWriterTest : public TFilesTest {
protected:
    void SetUp() override
    {
        TFilesTest::SetUp();
        Doc = LoadRtf("{\\rtf1 x\\par}");
    }
    /// A shape holding a PNG of 8 x 6 pixels, red on the left half.
    model::TShape& PngShape()
    {
        auto bitmap = graphics::NewBitmap24OfSize(8, 6);
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = 0; x < 8; ++x)
                bitmap->ScanLine(y)[x] = x < 4 ? 0xFF0000 : 0xFFFFFF;
        graphics::TPNGImage png;
        png.Assign(bitmap.get());
        // The same encoded bytes are attached to the shape and kept in the fixture, so a save that
        // copies the picture unchanged can be compared byte for byte.
        png.SaveToBytes(PngBytes);
        model::TShape& shape = *Doc->Shapes().NewShape();
        // EXPECT and not ASSERT: an ASSERT leaves with a plain return, which does not compile in a
        // function that returns a reference.
        EXPECT_TRUE(shape.Picture().AttachFile(u"", PngBytes.data(), PngBytes.size(), false));
        shape.Picture().SetKind(model::TPictureKind::Png);
        // The natural size is 15 units for each pixel: 8 * 15 = 120 and 6 * 15 = 90. The EMF and
        // WMF cases below still expect 8 x 6, the size in pixels.
        shape.Props().NaturalWidth = 120;
        shape.Props().NaturalHeight = 90;
        return shape;
    }
    static std::vector<uint8_t> Read(const std::u16string& path)
    {
        const std::string bytes = ReadBytes(host::Utf16ToUtf8(path));
        return {bytes.begin(), bytes.end()};
    }

    model::TDoc* Doc = nullptr;
    std::vector<uint8_t> PngBytes;
};

} // namespace

TEST_F(PictureWriterTest, EachFormatWritesAFileOfThatFormat)
{
    model::TShape& shape = PngShape();
    struct TCase {
        const char* Name;
        int32_t Format; ///< the entry of the save dialog
        TPictureKind Kind;
        bool Written;
    };
    const TCase cases[] = {
        {"bmp", 0, TPictureKind::Bmp, true},
        {"emf", 1, TPictureKind::Emf, true},
        {"wmf", 2, TPictureKind::Wmf, true},
        {"jpeg", 3, TPictureKind::Jpeg, true},
        {"gif", 4, TPictureKind::Gif, true},
        {"png", 5, TPictureKind::Png, true},
        {"own", SaveDialogOwnFile, TPictureKind::None, true},
        {"unknown", 9, TPictureKind::None, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The case name doubles as the extension, so each case writes its own file and the
        // existence check cannot see one left by an earlier case.
        const std::u16string path = Folder() + u"out." + host::Utf8ToUtf16(c.Name);
        EXPECT_EQ(SavePictureAs(shape, path, c.Format), c.Written);
        EXPECT_EQ(std::filesystem::exists(host::Utf16ToUtf8(path)), c.Written) << "no file after a failure";
        if (!c.Written)
            continue;
        const std::vector<uint8_t> bytes = Read(path);
        EXPECT_EQ(SaveDialogPictureKind(c.Format), c.Kind);
        switch (c.Kind) {
        case TPictureKind::Bmp: {
            graphics::TBitmap bitmap;
            ASSERT_TRUE(bitmap.LoadFromBytes(bytes.data(), bytes.size()));
            EXPECT_EQ(bitmap.Width(), 8);
            EXPECT_EQ(bitmap.Height(), 6);
            break;
        }
        case TPictureKind::Emf: {
            host::TResult<std::unique_ptr<host::TEnhMetafile>> emf = host::TEnhMetafile::FromBytes(bytes);
            // A failed ASSERT ends the whole test, not just this case; it keeps Value() from being
            // read on a failed result.
            ASSERT_TRUE(emf);
            EXPECT_EQ(graphics::MetafilePixelSize(*emf.Value()), (host::TSize{8, 6}))
                << "the bitmap at its own size";
            break;
        }
        case TPictureKind::Wmf: {
            // The length is asserted first, because bytes[0] may not be read from an empty vector.
            ASSERT_GT(bytes.size(), 22u);
            EXPECT_EQ(bytes[0], 0xD7) << "the placeable key first";
            graphics::TMetafile wmf;
            ASSERT_TRUE(wmf.LoadFromBytes(bytes.data(), bytes.size()));
            EXPECT_FALSE(wmf.Enhanced());
            EXPECT_EQ(wmf.Width(), 8);
            EXPECT_EQ(wmf.Height(), 6);
            break;
        }
        case TPictureKind::Jpeg: {
            graphics::TJPEGImage jpeg;
            ASSERT_TRUE(jpeg.LoadFromBytes(bytes.data(), bytes.size()));
            EXPECT_EQ(jpeg.Width(), 8);
            break;
        }
        case TPictureKind::Gif: {
            graphics::TGIFImage gif;
            ASSERT_TRUE(gif.LoadFromBytes(bytes.data(), bytes.size()));
            EXPECT_EQ(gif.Width(), 8);
            // The mask drops the top byte, so only the 24 colour bits count. Pixel 0 of row 0 lies
            // in the red left half.
            EXPECT_EQ(gif.CurrentBitmap()->PixelsForReading()->Row(0)[0] & 0xFFFFFF, 0xFF0000u);
            break;
        }
        // Both "png" (kind Png) and "own" (kind None) arrive here, and both must give the attached
        // bytes without a new encoding.
        default:
            EXPECT_EQ(bytes, PngBytes) << "a PNG keeps its own bytes";
            break;
        }
    }
}

TEST_F(PictureWriterTest, AFailedWriteLeavesTheOldFile)
{
    model::TShape& shape = PngShape();
    const std::u16string path = WriteFile("old.png", "old");
    // The fault stays set until it is cleared. The check between the two calls is an EXPECT, so
    // the clearing runs even when that check fails and later saves are not hit.
    host::InjectWriteFault(host::TWriteFault::Rename);
    EXPECT_FALSE(SavePictureAs(shape, path, 5));
    host::ClearWriteFault();
    EXPECT_EQ(ReadBytes(host::Utf16ToUtf8(path)), "old");

    model::TShape& empty = *Doc->Shapes().NewShape();
    EXPECT_FALSE(SavePictureAs(empty, Folder() + u"none.png", 5)) << "a shape without picture writes nothing";
}
