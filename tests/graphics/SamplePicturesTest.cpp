/*
 * Checks the small sample pictures for text wrapping and positioning, and the large pages drawn
 * for them. The fixture gives four palette entries distinct colours, so a single pixel tells
 * whether page, text, silhouette or frame was drawn there. Pictures are cached between calls, so
 * whatever changes the colours or the screen scale has to free them before asking for new ones.
 * Two tests work on the cached pictures through the public functions; the other two draw full-size
 * pages directly and probe chosen points.
 */
#include "graphics/SamplePictures.h"

#include "graphics/SamplePicturesInternal.h"
#include "model/Colors.h"

#include "tests/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace graphics;

namespace {

// The four values must stay different from one another, because the tests recognise what was drawn
// by exact colour alone. The low byte is red, so the silhouette is red and the frame blue.
constexpr host::TColorRef PageColor = 0xEEFFEE;
constexpr host::TColorRef TextColor = 0x808080;
constexpr host::TColorRef SilhouetteColor = 0x0000FF;
constexpr host::TColorRef FrameColor = 0xFF0000;

// Gives the interface entries the samples use colours that tell them apart, and puts the old
// ones back afterwards.
class SamplePicturesTest : public testing::Test {
protected:
    // The order is a contract: SetColors pairs these entries with page, text, silhouette and frame
    // by index, and m_saved uses the same index. Reordering the list alone would swap the colours
    // the tests expect.
    static constexpr std::array<int, 4> Entries = {
        model::ColorEntry::PageBackground, model::ColorEntry::MarginLimits, model::ColorEntry::AutoText,
        model::ColorEntry::PageOutline};

    // Pictures cached earlier are freed first, since they would keep the colours they were made
    // with. The old colours are saved before SetColors overwrites them.
    void SetUp() override
    {
        InitGraphicsForTests();
        FreeSamplePictures();
        for (size_t i = 0; i < Entries.size(); ++i)
            m_saved[i] = Palette().Color(Entries[i]);
        SetColors(PageColor, TextColor, SilhouetteColor, FrameColor);
    }
    // Frees the pictures drawn in test colours so that later users don't get them. Graphics are
    // set up again without a percentage because a test may have left the scale at 125.
    void TearDown() override
    {
        FreeSamplePictures();
        for (size_t i = 0; i < Entries.size(); ++i)
            Palette().Entry(Entries[i]).SetColor(m_saved[i]);
        InitGraphicsForTests();
    }

    static model::TColorPalette& Palette() { return model::ColorManager().ActivePalette(); }
    static void SetColors(host::TColorRef page, host::TColorRef text, host::TColorRef silhouette,
                          host::TColorRef frame)
    {
        const std::array<host::TColorRef, 4> colors = {page, text, silhouette, frame};
        for (size_t i = 0; i < Entries.size(); ++i)
            Palette().Entry(Entries[i]).SetColor(colors[i]);
    }

private:
    // The colour at index i belongs to Entries[i]; filled in SetUp and written back in TearDown.
    std::array<uint32_t, 4> m_saved{};
};

// Copies the pixels row by row, so (x, y) lands at y * Width + x. The copy stays usable after the
// bitmap has been freed.
std::vector<host::TColorRef> PixelsOf(TBitmap& bitmap)
{
    std::vector<host::TColorRef> pixels;
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        for (int32_t x = 0; x < bitmap.Width(); ++x)
            pixels.push_back(PixelAt(bitmap, x, y));
    return pixels;
}

// The box of the pixels of one colour; empty when there are none.
host::TRect BoxOfColor(TBitmap& bitmap, host::TColorRef color)
{
    // Starts inside out so that the first match sets all four sides. Right and Bottom are
    // exclusive: a lone pixel at (5, 7) gives {5, 7, 6, 8}. Without a match the box stays inside
    // out, with Left at the bitmap's width and Right at 0.
    host::TRect box{bitmap.Width(), bitmap.Height(), 0, 0};
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        for (int32_t x = 0; x < bitmap.Width(); ++x)
            if (PixelAt(bitmap, x, y) == color) {
                box.Left = std::min(box.Left, x);
                box.Top = std::min(box.Top, y);
                box.Right = std::max(box.Right, x + 1);
                box.Bottom = std::max(box.Bottom, y + 1);
            }
    return box;
}

// The middle row of a line of the wrap page (lines numbered 0 to 9 from the top).
constexpr int32_t WrapLineMiddle(int32_t line)
{
    return 25 + 37 * line + 7;
}
// The middle row of a line of the position page (0 to 11).
constexpr int32_t PositionLineMiddle(int32_t line)
{
    return 75 + 57 * line + 10;
}

} // namespace

TEST_F(SamplePicturesTest, PicturesHaveTheirSizeScaledWithTheScreen)
{
    struct TCase {
        int32_t Percent;
        int32_t WrapSide, PositionWidth, PositionHeight;
    };
    // The second row is the first times 1.25: 36 becomes 45, 40 becomes 50 and 56 becomes 70.
    const TCase cases[] = {{100, 36, 40, 56}, {125, 45, 50, 70}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Percent);
        InitGraphicsForTests(c.Percent);
        // Has to follow the change of scale; pictures kept from the previous case would still have
        // the old size.
        FreeSamplePictures();
        for (int32_t kind = 0; kind < WrapSampleKinds; ++kind) {
            SCOPED_TRACE(kind);
            TBitmap* picture = WrapSamplePictures(kind);
            ASSERT_TRUE(picture);
            EXPECT_EQ(picture->Width(), c.WrapSide);
            EXPECT_EQ(picture->Height(), c.WrapSide);
        }
        for (int32_t kind = 0; kind < PositionSampleKinds; ++kind) {
            SCOPED_TRACE(kind);
            TBitmap* picture = PositionSamplePictures(kind);
            ASSERT_TRUE(picture);
            ASSERT_EQ(picture->Width(), c.PositionWidth);
            ASSERT_EQ(picture->Height(), c.PositionHeight);
            // The two opposite corners are the first and last pixel of the picture, so a frame
            // drawn one pixel too large or too small shows up here.
            EXPECT_EQ(PixelAt(*picture, 0, 0), FrameColor) << "framed";
            EXPECT_EQ(PixelAt(*picture, c.PositionWidth - 1, c.PositionHeight - 1), FrameColor);
        }
    }
    // A negative kind, the first one past the end and one far past it all give null.
    for (int32_t kind : {-1, WrapSampleKinds, 100})
        EXPECT_EQ(WrapSamplePictures(kind), nullptr) << kind;
    for (int32_t kind : {-1, PositionSampleKinds, 100})
        EXPECT_EQ(PositionSamplePictures(kind), nullptr) << kind;
}

TEST_F(SamplePicturesTest, PicturesAreKeptUntilFreedAndThenMadeAgain)
{
    MakeSamplePictures();
    // Wrap pictures come first and position pictures after them, so position kind k is found at
    // WrapSampleKinds + k in both vectors.
    std::vector<TBitmap*> made;
    std::vector<std::vector<host::TColorRef>> pixels;
    for (int32_t kind = 0; kind < WrapSampleKinds; ++kind)
        made.push_back(WrapSamplePictures(kind));
    for (int32_t kind = 0; kind < PositionSampleKinds; ++kind)
        made.push_back(PositionSamplePictures(kind));
    // The pixels are copied out while the pictures exist, because they are compared again after
    // FreeSamplePictures.
    for (TBitmap* picture : made)
        pixels.push_back(PixelsOf(*picture));

    // Pictures made before a colour change keep their colours until they are freed.
    SetColors(0x202020, 0xC0C0C0, 0x00FF00, 0x00FFFF);
    for (int32_t kind = 0; kind < WrapSampleKinds; ++kind) {
        SCOPED_TRACE(kind);
        // The same pointer shows that the picture was kept and not redrawn; the pixel comparison
        // below shows that it was not repainted in place either.
        ASSERT_EQ(WrapSamplePictures(kind), made[size_t(kind)]);
        EXPECT_EQ(PixelsOf(*WrapSamplePictures(kind)), pixels[size_t(kind)]);
    }
    for (int32_t kind = 0; kind < PositionSampleKinds; ++kind) {
        SCOPED_TRACE(kind);
        const size_t index = size_t(WrapSampleKinds + kind);
        ASSERT_EQ(PositionSamplePictures(kind), made[index]);
        EXPECT_EQ(PixelsOf(*PositionSamplePictures(kind)), pixels[index]);
    }

    // The second call finds nothing left to free and must do no harm.
    FreeSamplePictures();
    FreeSamplePictures();
    for (int32_t kind = 0; kind < WrapSampleKinds; ++kind) {
        SCOPED_TRACE(kind);
        TBitmap* again = WrapSamplePictures(kind);
        ASSERT_TRUE(again);
        // Pixels are compared and not pointers, since a new bitmap may be given the address of a
        // freed one.
        EXPECT_NE(PixelsOf(*again), pixels[size_t(kind)]) << "made again with the new colours";
    }
    for (int32_t kind = 0; kind < PositionSampleKinds; ++kind) {
        SCOPED_TRACE(kind);
        TBitmap* again = PositionSamplePictures(kind);
        ASSERT_TRUE(again);
        // The corner belongs to the frame, so it must show the new frame colour.
        EXPECT_EQ(PixelAt(*again, 0, 0), 0x00FFFFu);
    }
}

TEST_F(SamplePicturesTest, WrapPagesCutTheLinesAroundTheSilhouette)
{
    // What a probed point should show; turned into one of the fixture's colours in the loop below.
    enum class TShows { Page, Text, Silhouette };
    struct TCase {
        const char* Name;
        int32_t Kind, X, Y;
        TShows Expected;
    };
    const TCase cases[] = {
        {"lines above the silhouette are whole", 1, 200, WrapLineMiddle(1), TShows::Text},
        {"square: the left piece ends at 76", 1, 75, WrapLineMiddle(3), TShows::Text},
        {"square: line 3 is cut beside the silhouette", 1, 85, WrapLineMiddle(3), TShows::Page},
        {"square: the right piece starts at 324", 1, 324, WrapLineMiddle(6), TShows::Text},
        {"square: silhouette at its centre", 1, 196, 192, TShows::Silhouette},
        {"tight: line 2 ends at 80", 2, 79, WrapLineMiddle(2), TShows::Text},
        {"tight: line 2 is cut after 80", 2, 82, WrapLineMiddle(2), TShows::Page},
        {"tight: line 2 starts again at 310", 2, 310, WrapLineMiddle(2), TShows::Text},
        {"tight: nothing between body and tail", 2, 250, WrapLineMiddle(6), TShows::Page},
        {"through: text between body and tail", 3, 250, WrapLineMiddle(6), TShows::Text},
        {"through: text beside the head", 3, 100, WrapLineMiddle(3), TShows::Text},
        {"through: line 4 as tight", 3, 100, WrapLineMiddle(4), TShows::Page},
        {"in line: line 7 starts after the silhouette", 0, 222, WrapLineMiddle(7), TShows::Page},
        {"in line: line 7 from 224", 0, 226, WrapLineMiddle(7), TShows::Text},
        {"in line: silhouette on the left", 0, 123, 187, TShows::Silhouette},
        {"top and bottom: no text beside it", 4, 30, WrapLineMiddle(3), TShows::Page},
        {"top and bottom: line 8 whole", 4, 30, WrapLineMiddle(8), TShows::Text},
        {"behind: text over the silhouette", 5, 196, WrapLineMiddle(5), TShows::Text},
        {"behind: silhouette between lines", 5, 196, 192, TShows::Silhouette},
        {"in front: silhouette over the text", 6, 196, WrapLineMiddle(5), TShows::Silhouette},
        {"in front: line whole beside it", 6, 30, WrapLineMiddle(5), TShows::Text},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Draws the page at its full 400 x 400, which lets the table use exact coordinates that
        // would blur in the small picture.
        std::unique_ptr<TBitmap> page = sample_detail::DrawWrapSamplePage(c.Kind);
        ASSERT_TRUE(page);
        ASSERT_EQ(page->Width(), 400);
        ASSERT_EQ(page->Height(), 400);
        const host::TColorRef expected = c.Expected == TShows::Page   ? PageColor
                                         : c.Expected == TShows::Text ? TextColor
                                                                      : SilhouetteColor;
        EXPECT_EQ(PixelAt(*page, c.X, c.Y), expected);
    }
    // The count itself is the first invalid kind.
    EXPECT_EQ(sample_detail::DrawWrapSamplePage(WrapSampleKinds), nullptr);
}

TEST_F(SamplePicturesTest, PositionPagesPlaceTheSilhouetteInItsOwnClearing)
{
    struct TCase {
        int32_t Kind;
        host::TRect Silhouette;
        // A point of a line inside the clearing and one just outside it.
        host::TPoint Cleared, Kept;
    };
    // The silhouette measures 196 x 224 in all three cases. Kind 0 keeps 80 columns and 75 rows
    // from the top left, kind 8 the same from the bottom right (600 - 520 and 800 - 725), and kind
    // 4 is centred on (300, 400). Each probed row, 85, 370 and 712, runs through its silhouette,
    // and the edge of the clearing lies between the Cleared and Kept points.
    const TCase cases[] = {
        {0, {80, 75, 276, 299}, {300, PositionLineMiddle(0)}, {330, PositionLineMiddle(0)}},
        {4, {202, 288, 398, 512}, {170, PositionLineMiddle(5)}, {150, PositionLineMiddle(5)}},
        {8, {324, 501, 520, 725}, {280, PositionLineMiddle(11)}, {270, PositionLineMiddle(11)}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Kind);
        std::unique_ptr<TBitmap> page = sample_detail::DrawPositionSamplePage(c.Kind);
        ASSERT_TRUE(page);
        ASSERT_EQ(page->Width(), 600);
        ASSERT_EQ(page->Height(), 800);
        // The box takes in every pixel of this colour, so one stray silhouette pixel elsewhere on
        // the page would widen it and fail the test.
        EXPECT_EQ(BoxOfColor(*page, SilhouetteColor), c.Silhouette);
        EXPECT_EQ(PixelAt(*page, c.Cleared.X, c.Cleared.Y), PageColor);
        EXPECT_EQ(PixelAt(*page, c.Kept.X, c.Kept.Y), TextColor);
    }
    EXPECT_EQ(sample_detail::DrawPositionSamplePage(-1), nullptr);
}
