/*
 * Checks the picture side of shapes: backing files, loading on demand, the memory limit, painting,
 * and the contour for text wrapping. NewPicture stores a short text as the picture's file, and
 * TFakePictures later turns that text into a TFakePicture with the size and colour it names.
 * Sizes, memory totals and painted pixels can therefore be predicted from the text. The fixture
 * supplies the temporary folder and the fake services, which have to be in place while the
 * document uses them.
 */
#include "DocTestSupport.h"

#include "host/base/Utf.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "host/shell/Files.h"
#include "model/DocumentList.h"
#include "model/PictureServices.h"
#include "model/Services.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TDocGraphic.h"
#include "model/TShape.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

using namespace model;

namespace {

/// A picture whose bytes are "W H C" in text: W x H pixels of colour C with a black first
/// column; C = WhitePicture gives a white picture and C = DiscPicture a black disc on white.
constexpr unsigned WhitePicture = 0x1000001, DiscPicture = 0x1000000;
// Holds no pixels, just a size and a colour, so a test can name a huge picture without allocating
// it. The two special colours lie above 24 bits and so can't clash with a plain colour.
class TFakePicture final : public TLoadedPicture {
public:
    TFakePicture(int32_t width, int32_t height, uint32_t color) : m_size{width, height}, m_color(color) {}
    host::TSize PixelSize() const override { return m_size; }
    // Four bytes per pixel, widened before multiplying so the product is formed in 64 bits.
    int64_t MemorySize() const override { return int64_t(m_size.Cx) * m_size.Cy * 4; }
    void Paint(host::TDeviceContext& dc, const host::TRect& dest, bool dimmed) override
    {
        // The whole target gets one colour, so a single sampled pixel tells which picture was
        // painted and whether it was dimmed.
        host::TGdiBrush brush{dimmed ? 0xC0C0C0u : m_color, false, host::THatch::None};
        dc.FillRect(dest, &brush);
    }
    // The requested size is ignored and the bitmap has the picture's own size.
    std::unique_ptr<host::TDibSection> CreateBitmap(host::TSize) override
    {
        auto bitmap = std::make_unique<host::TDibSection>(m_size.Cx, m_size.Cy);
        // The radius is half of the smaller half-side: a 200 x 200 picture has its centre at 100
        // and radius 50, so the disc spans 50 to 150.
        const int32_t cx = m_size.Cx / 2, cy = m_size.Cy / 2, radius = std::min(cx, cy) / 2;
        for (int32_t y = 0; y < m_size.Cy; ++y)
            for (int32_t x = 0; x < m_size.Cx; ++x) {
                // Colours and bitmap pixels order their channels differently, hence the
                // conversion. Black and white read the same in both orders and are written
                // directly.
                uint32_t pixel = x == 0 ? 0 : host::ColorToPixel(m_color);
                if (m_color == WhitePicture)
                    pixel = 0xFFFFFF;
                else if (m_color == DiscPicture)
                    pixel = (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius ? 0 : 0xFFFFFF;
                bitmap->Row(y)[x] = pixel;
            }
        return bitmap;
    }

private:
    host::TSize m_size;
    uint32_t m_color;
};

class TFakePictures final : public TPictureServices {
public:
    // The services are shared by the whole program, so the fake registers for just its own
    // lifetime and leaves nothing behind for the next test.
    TFakePictures() { model::Services().Install(this); }
    ~TFakePictures() override { model::Services().Uninstall(this); }
    int Loads = 0;
    std::unique_ptr<TLoadedPicture> LoadPicture(TPictureKind kind, const std::vector<uint8_t>& bytes) override
    {
        ++Loads;
        int width = 0, height = 0;
        unsigned color = 0;
        // The copy into a string adds the terminating zero that sscanf needs and the bytes lack.
        const std::string text(bytes.begin(), bytes.end());
        // Another kind, or text without three numbers, gives null, which is how the tests make a
        // picture that fails to load.
        if (kind != TPictureKind::Png || std::sscanf(text.c_str(), "%d %d %u", &width, &height, &color) != 3)
            return nullptr;
        return std::make_unique<TFakePicture>(width, height, color);
    }
};

/// A private temporary folder as the program's, and the fakes pictures need.
struct TDocGraphicTest : ::testing::Test {
    // The body runs after the members are made, so Platform can take the path. mkdtemp replaces
    // the X's in place and needs a writable buffer. The closing slash lets file names be appended
    // directly.
    TDocGraphicTest()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "crvpicXXXXXX").string();
        Folder = ::mkdtemp(pattern.data());
        Platform.Temp = host::Utf8ToUtf16(Folder + "/");
    }
    // This body runs before the members are destroyed, so the backing files are already gone when
    // Doc goes.
    ~TDocGraphicTest() override { std::filesystem::remove_all(Folder); }

    static std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
    // Attaches the text as a file without a name and leaves the shape in Doc, which owns it.
    // Nothing is loaded yet, so a text that is no picture is accepted here and fails at first use.
    TShape& NewPicture(const std::string& text)
    {
        TShape& shape = *Doc.Shapes().NewShape();
        const std::vector<uint8_t> bytes = Bytes(text);
        EXPECT_TRUE(shape.Picture().AttachFile(u"", bytes.data(), bytes.size(), false));
        // The fake loader refuses other kinds, so without this the picture could not load.
        shape.Picture().SetKind(TPictureKind::Png);
        return shape;
    }
    static bool Exists(const std::u16string& name)
    {
        return std::filesystem::exists(host::Utf16ToUtf8(name));
    }

    std::string Folder;
    TFakeOptions Options;
    TFakePlatform Platform;
    TFakeShell Shell;
    TFakePictures Pictures;
    // Last in the list, so it is destroyed first, while the fakes above are still installed.
    TDoc Doc;
};

} // namespace

TEST_F(TDocGraphicTest, BackingFilesAreOwnerOnlyCopiesDeletedWithTheirShape)
{
    TShape& shape = NewPicture("4 3 255");
    const std::u16string name = shape.Picture().BackingFileName();
    ASSERT_EQ(name.substr(0, Platform.Temp.size()), Platform.Temp);
    struct stat info {};
    ASSERT_EQ(::stat(host::Utf16ToUtf8(name).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(shape.Picture().ReadBackingBytes(), Bytes("4 3 255"));

    // A named file is copied; the user's file stays where it is.
    const std::string own = Folder + "/../" + std::filesystem::path(Folder).filename().string() + "-own.pic";
    // The path climbs out of Folder, so the file counts as lying outside the program's temporary
    // folder. Its name contains the folder's unique name, which keeps parallel runs apart.
    ASSERT_TRUE(host::WritePrivateFile(own, reinterpret_cast<const uint8_t*>("2 2 1"), 5));
    TShape& copied = *Doc.Shapes().NewShape();
    ASSERT_TRUE(copied.Picture().AttachFile(host::Utf8ToUtf16(own), nullptr, 0, false));
    EXPECT_NE(copied.Picture().BackingFileName(), host::Utf8ToUtf16(own));

    // Attached in place, a file outside the temporary folder is never deleted.
    TShape& inPlace = *Doc.Shapes().NewShape();
    ASSERT_TRUE(inPlace.Picture().AttachFile(host::Utf8ToUtf16(own), nullptr, 0, true));
    EXPECT_EQ(inPlace.Picture().BackingFileName(), host::Utf8ToUtf16(own));
    // The name is saved now because the shape that holds it is deleted before the check.
    const std::u16string copy = copied.Picture().BackingFileName();
    Doc.Shapes().DeleteShape(&inPlace);
    Doc.Shapes().DeleteShape(&copied);
    Doc.Shapes().DeleteShape(&shape);
    EXPECT_TRUE(std::filesystem::exists(own));
    EXPECT_FALSE(Exists(copy));
    EXPECT_FALSE(Exists(name));
    // The fixture removes just its own folder, so this file needs its own removal.
    std::filesystem::remove(own);

    // Nothing is attached from a file that cannot be read, or without a temporary folder.
    TShape& missing = *Doc.Shapes().NewShape();
    EXPECT_FALSE(missing.Picture().AttachFile(u"/nonexistent/picture.png", nullptr, 0, false));
    EXPECT_FALSE(missing.Picture().HasBackingFile());
    // Without a folder there is nowhere to write the copy, so even bytes given directly are
    // refused.
    Platform.Temp.clear();
    EXPECT_FALSE(missing.Picture().AttachFile(u"", reinterpret_cast<const uint8_t*>("x"), 1, false));
}

TEST_F(TDocGraphicTest, PicturesLoadOnDemandAndCountTheirMemory)
{
    // The total covers the whole program, so the test compares with a starting value rather than
    // with 0.
    const int64_t before = LoadedPictureMemory();
    TShape& shape = NewPicture("100 50 255");
    TDocGraphic& picture = shape.Picture();
    EXPECT_TRUE(picture.IsUnloaded());
    // Asking for the size is what loads the picture, as the checks on both sides show. It then
    // counts 100 x 50 x 4 = 20000 bytes.
    EXPECT_EQ(picture.GetPixelSize(), (host::TSize{100, 50}));
    EXPECT_FALSE(picture.IsUnloaded());
    EXPECT_EQ(picture.MemorySize(), 100 * 50 * 4);
    EXPECT_EQ(LoadedPictureMemory(), before + 100 * 50 * 4);
    picture.SetUnloaded(true);
    EXPECT_EQ(LoadedPictureMemory(), before);
    // The black first column and the colour 255 make two.
    EXPECT_EQ(picture.ColorCount(), 2);

    TShape& broken = NewPicture("not a picture");
    EXPECT_EQ(broken.Picture().GetPixelSize(), (host::TSize{0, 0}));
    EXPECT_TRUE(broken.Picture().IsUnloaded()) << "a picture that cannot load stays unloaded";
    Doc.Shapes().DeleteShape(&shape);
    // Deleting a shape must give back whatever its picture still counts.
    EXPECT_EQ(LoadedPictureMemory(), before);
}

TEST_F(TDocGraphicTest, MakingAFloatingPictureInlineKeepsItsSize)
{
    TShape& shape = NewPicture("400 300 0");
    TShapeProps& props = shape.Props();
    props.WrapType = 2;
    props.Rect = {0, 0, 3000, 2250};
    props.SetProp(ShapeProp::PosH, 2);
    props.SetProp(ShapeProp::LockAspectRatio, 1);
    props.SetProp(4000, 5);
    shape.MakeInline();
    // A pixel counts as 15 twips, so 400 x 300 pixels give 6000 x 4500. The floating rectangle was
    // 3000 x 2250, half of that, hence a scale of 50 percent.
    EXPECT_EQ(props.NaturalWidth, 6000);
    EXPECT_EQ(props.NaturalHeight, 4500);
    EXPECT_EQ(props.HorizontalScale, 50);
    EXPECT_EQ(props.VerticalScale, 50);
    // An inline picture is placed by the text, so its rectangle and position properties go, while
    // properties unrelated to placing stay.
    EXPECT_EQ(props.Rect.Left, ShapeNotSet);
    EXPECT_FALSE(props.HasProp(ShapeProp::PosH));
    EXPECT_FALSE(props.HasProp(ShapeProp::ShapeType));
    EXPECT_TRUE(props.HasProp(ShapeProp::LockAspectRatio));
    EXPECT_TRUE(props.HasProp(4000)) << "an id without a name is no named property";

    // A picture without a size counts as 1440 pixels on each side.
    TShape& empty = NewPicture("0 0 0");
    empty.Props().WrapType = 1;
    empty.Props().Rect = {0, 0, 21600, 10800};
    empty.MakeInline();
    // 1440 pixels at 15 twips are 21600. The rectangle's height of 10800 is half of that, which
    // gives the vertical scale of 50.
    EXPECT_EQ(empty.Props().NaturalWidth, 21600);
    EXPECT_EQ(empty.Props().VerticalScale, 50);
}

TEST_F(TDocGraphicTest, TheLeastUsedPictureMakesRoomWhenMemoryRunsOut)
{
    // Two pictures of 160 MB each: the second one takes the total over 256 MB.
    TShape& first = NewPicture("10000 4000 1");
    TShape& second = NewPicture("10000 4000 2");
    host::TDibSection surface(20, 20);
    host::TDeviceContext dc(&surface);
    TDocGraphic::TPaintContext context;
    context.Dc = &dc;
    context.Rect = {0, 0, 10, 10};

    // Painting twice gives the first picture the higher use count, which decides the next step.
    first.Picture().Paint(context);
    first.Picture().Paint(context);
    EXPECT_FALSE(first.Picture().IsUnloaded());
    EXPECT_FALSE(PictureMemoryExceeded());
    second.Picture().Paint(context);
    // The second one, used less than the first and not the one painted last, gives way.
    EXPECT_FALSE(first.Picture().IsUnloaded());
    EXPECT_TRUE(second.Picture().IsUnloaded());
    // Painted again it is the last painted: the least used other picture goes instead.
    second.Picture().Paint(context);
    EXPECT_TRUE(first.Picture().IsUnloaded());
    EXPECT_FALSE(second.Picture().IsUnloaded());

    // A picture that is not the last painted and is used less than the other unloads itself.
    first.Picture().SetUnloaded(false);
    // Loading the first again brings the total back to 320 MB, so one of the two has to go.
    ASSERT_TRUE(PictureMemoryExceeded());
    // The second argument says which picture counts as last painted. With second there, first
    // gives way and the answer is false; with first itself, first stays and second is unloaded.
    EXPECT_FALSE(KeepPictureLoaded(first, &second));
    EXPECT_TRUE(KeepPictureLoaded(first, &first));
    EXPECT_TRUE(second.Picture().IsUnloaded());
    // The surface keeps the second picture's colour 2, since it was painted last; unloading it
    // doesn't touch what is already drawn.
    EXPECT_EQ(host::PixelToColor(surface.Row(5)[5]) & 0xFFFFFF, 2u);
}

TEST_F(TDocGraphicTest, PaintingRulesPlaceholdersAndDimmedPictures)
{
    host::TDibSection surface(60, 40);
    host::TDeviceContext dc(&surface);
    // Reads the surface as it is at the time of the call. The mask drops the top byte, which is
    // not part of the colour.
    auto at = [&](int32_t x, int32_t y) {
        return host::PixelToColor(surface.Row(y)[x]) & 0xFFFFFF;
    };
    TDocGraphic::TPaintContext context;
    context.Dc = &dc;
    context.Rect = {10, 10, 50, 30};

    TShape& picture = NewPicture("8 8 255");
    context.Flags = TDocGraphic::PaintDimmed;
    picture.Picture().Paint(context);
    EXPECT_EQ(at(20, 20), 0xC0C0C0u);
    EXPECT_EQ(picture.Picture().UseCount(), 1);

    context.Flags = 0;
    Options.PicturePlaceholders = true;
    host::TGdiBrush black{0, false, host::THatch::None};
    // Clears the earlier painting, so that a 0 at the sampled point shows the picture's colour was
    // not painted there.
    dc.FillRect({0, 0, 60, 40}, &black);
    picture.Picture().Paint(context);
    EXPECT_EQ(at(20, 20), 0u) << "a placeholder on screen";
    context.Printing = true;
    picture.Picture().Paint(context);
    EXPECT_EQ(at(20, 20), 255u) << "the picture itself when printing";

    TShape& rule = *Doc.Shapes().NewShape();
    rule.SetHorizontalRule(true);
    // The height includes 50 twips of space above and below the bar. At 15 twips per pixel the bar
    // starts 3 pixels below the top of 10 and is 2 high, so it fills rows 13 and 14, and rows 12
    // and 15 stay white.
    rule.Props().NaturalHeight = 130; // 30 twips of bar
    host::TGdiBrush white{0xFFFFFF, false, host::THatch::None};
    dc.FillRect({0, 0, 60, 40}, &white);
    context.Flags = TDocGraphic::PaintDimmed;
    rule.Picture().Paint(context);
    // 0xB2 is 178, about 70 percent of the way from black to white.
    EXPECT_EQ(at(20, 13), 0xB2B2B2u) << "black lightened";
    EXPECT_EQ(at(20, 15), 0xFFFFFFu);
    EXPECT_EQ(at(20, 12), 0xFFFFFFu) << "the bar starts 50 twips down";
}

TEST_F(TDocGraphicTest, PictureBulletsAreTheSameWhenTheirFilesHoldTheSameBytes)
{
    TAutoList& a = *Doc.NewList();
    TAutoList& b = *Doc.NewList();
    a.Levels[0].PictureBullet = &NewPicture("1 1 5");
    // Both bullets are separate shapes with separate files, so neither the pointers nor the file
    // names can make them equal. The later change to "1 1 6" alters a single byte.
    b.Levels[0].PictureBullet = &NewPicture("1 1 5");
    EXPECT_TRUE(a.SameLevels(b, 0));
    b.Levels[0].PictureBullet = &NewPicture("1 1 6");
    EXPECT_FALSE(a.SameLevels(b, 0));
}

TEST_F(TDocGraphicTest, WrapContoursFollowTheDarkPartsOfThePicture)
{
    TShape& white = NewPicture("80 60 " + std::to_string(WhitePicture));
    // An all-white picture has no dark part to follow, so the default polygon is used.
    EXPECT_EQ(white.Picture().ComputeWrapContour(), DefaultWrapPolygon());

    // A disc of radius 50 in a 200 x 200 picture: the outline hugs it within a few cells.
    TShape& disc = NewPicture("200 200 " + std::to_string(DiscPicture));
    const std::vector<host::TPoint> contour = disc.Picture().ComputeWrapContour();
    ASSERT_GE(contour.size(), 4u);
    EXPECT_NE(contour, DefaultWrapPolygon());
    // The bounds start inside out, so the first point sets all four sides.
    host::TRect bounds{21600, 21600, 0, 0};
    for (const host::TPoint& p : contour) {
        bounds.Left = std::min(bounds.Left, p.X);
        bounds.Top = std::min(bounds.Top, p.Y);
        bounds.Right = std::max(bounds.Right, p.X);
        bounds.Bottom = std::max(bounds.Bottom, p.Y);
    }
    // The disc spans 50..150 of 200 pixels: 5400..16200 of 21600.
    for (int32_t edge : {bounds.Left, bounds.Top})
        EXPECT_NEAR(edge, 5400, 800);
    // The tolerance of 800 is about 7 of the 200 pixels, room for an outline that follows coarse
    // cells instead of single pixels.
    for (int32_t edge : {bounds.Right, bounds.Bottom})
        EXPECT_NEAR(edge, 16200, 800);
    // Working out the contour loads the picture, which may stay loaded only while the memory limit
    // is kept.
    EXPECT_TRUE(disc.Picture().IsUnloaded() || !PictureMemoryExceeded());

    TShape& broken = NewPicture("no picture");
    EXPECT_EQ(broken.Picture().ComputeWrapContour(), DefaultWrapPolygon());
}
