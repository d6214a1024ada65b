/*
 * Checks the picture preview in two layers: first the size, zoom, drag and scroll calculations on
 * tables of numbers, then the window that uses them. The window tests put a callback in
 * ShowRun<platform::TForm>(), and ShowImagePreviewWindow hands it the window it has built, so the
 * checks on the window sit inside the callback. Where a test counts the runs, the count proves
 * that the callback was reached, or that no window opened. The callback slot is shared state, so
 * the fixture saves it before each test and puts it back afterwards.
 */
#include "dialogs/tools/ImagePreview.h"
#include "dialogs/tools/ToolDialogs.h"
#include "tests/support/DialogRuns.h"

#include "graphics/Bitmap.h"
#include "host/window/Input.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/ui/TForm.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <gtest/gtest.h>

using namespace dialogs;

namespace {

// What the window frame adds to the client area. With the 6 pixels of border each way inside the
// client area, a 200 x 100 picture needs a window of 208 x 130.
const host::TSize Frame{2, 24};

std::string Describe(host::TSize size)
{
    return std::to_string(size.Cx) + "x" + std::to_string(size.Cy);
}

/// A picture that records where it is drawn.
class TRecordingGraphic : public graphics::TGraphic {
public:
    // Keeps the rectangle alone and leaves the canvas untouched, so a test checks the size asked
    // for and not the pixels.
    void Draw(graphics::TCanvas&, const host::TRect& rect) override { Drawn.push_back(rect); }
    // Must be false: an empty picture opens no window, and the callback would not run.
    bool Empty() const override { return false; }
    int32_t Width() const override { return 400; }
    int32_t Height() const override { return 300; }
    host::TStatus LoadFromBytes(const uint8_t*, size_t) override { return host::TStatus::Ok(); }
    void SaveToBytes(std::vector<uint8_t>&) const override {}
    std::vector<host::TRect> Drawn;
};

template <typename T> T* FindComponent(platform::TComponent& owner)
{
    // Tries the components the owner lists itself, in their order, and takes the first that is a
    // T; what those components own in turn is not searched.
    for (size_t i = 0; i < owner.ComponentCount(); ++i)
        if (auto* found = dynamic_cast<T*>(owner.Component(i)))
            return found;
    return nullptr;
}

} // namespace

// The expected client area is the shown picture plus 6 pixels each way, at least 120 wide. For
// 3864 x 1000 the room allows a scale of 966 / 3864 = 1/4, so the picture shows at 966 x 250 and
// the client area is 972 x 256. For 200 x 1376 the height halves it to 100 x 688, and the width of
// 106 is raised to 120. Maximised is expected just where the picture had to shrink.
TEST(ImagePreviewSizesTest, TheWindowOpensWithThePictureFittedInTheScreenNeverEnlarged)
{
    // A 1024 x 768 screen leaves 966 x 688 pixels for the picture.
    struct TCase {
        host::TSize Picture, Client;
        bool Maximised;
    } const cases[] = {
        {{40, 10}, {120, 16}, false},     // narrow pictures get the narrowest window
        {{400, 300}, {406, 306}, false},  // fits: its own size plus the border
        {{966, 688}, {972, 694}, false},  // exactly the room
        {{3864, 1000}, {972, 256}, true}, // four times too wide
        {{344, 1376}, {178, 694}, true},  // twice too tall
        {{200, 1376}, {120, 694}, true},  // shrunk below the narrowest window
        {{0, 0}, {120, 6}, false},        // nothing to show
    };
    for (const TCase& c : cases) {
        const TImagePreviewStart start = ImagePreviewStartSize(c.Picture, {1024, 768}, Frame);
        EXPECT_EQ(Describe(start.Client), Describe(c.Client)) << Describe(c.Picture);
        EXPECT_EQ(start.Maximised, c.Maximised) << Describe(c.Picture);
    }
}

TEST(ImagePreviewSizesTest, TheCaptionGivesTheZoomOfTheShownWidth)
{
    EXPECT_EQ(ImagePreviewZoomCaption(966, 3864), u"Zoom 25%");
    EXPECT_EQ(ImagePreviewZoomCaption(400, 400), u"Zoom 100%");
    // 100 / 3 gives a whole 33; the caption carries no decimals.
    EXPECT_EQ(ImagePreviewZoomCaption(1, 3), u"Zoom 33%");
    EXPECT_EQ(ImagePreviewZoomCaption(800, 400), u"Zoom 200%");
    // A picture width of 0 gives no ratio, so the caption stays without a percentage instead of
    // dividing by zero.
    EXPECT_EQ(ImagePreviewZoomCaption(10, 0), u"Zoom");
}

// A side edge sets the scale by the width: a window 408 wide leaves 408 - 8 = 400 for the picture,
// scale 2, so the height is 200 + 30 = 230 and the bottom 330. The top and bottom edges set it by
// the height. Dragging the bottom to a height of 80 leaves 50, scale 0.5 and a picture 100 wide,
// but the client area stays at 120, so the window is 122 wide.
TEST(ImagePreviewSizesTest, DraggingAnEdgeOrCornerKeepsThePictureProportionsAndTheOppositeSidesInPlace)
{
    // A 200 x 100 picture; the window adds 2 x 24 pixels of frame and 6 x 6 of border to it.
    const host::TSize picture{200, 100}, maxTrack{1000, 800};
    struct TCase {
        const char* What;
        // On a corner the larger of the two scales wins. The bottom-left case offers 242 / 200 =
        // 1.21 by width and 270 / 100 = 2.7 by height, so the picture is 540 wide and the left
        // side moves to 300 - 548 = -248. At the largest window the smaller scale wins: 992 / 200
        // = 4.96 against 770 / 100 = 7.7 gives a height of 496 + 30 = 526.
        TSizingEdge Edge;
        host::TRect Dragged, Expected;
    } const cases[] = {
        {"right edge sets the width", TSizingEdge::Right, {100, 100, 508, 150}, {100, 100, 508, 330}},
        {"left edge keeps the right one", TSizingEdge::Left, {-300, 100, 108, 150}, {-300, 100, 108, 330}},
        {"bottom edge sets the height, never below 120 wide",
         TSizingEdge::Bottom,
         {100, 100, 400, 180},
         {100, 100, 222, 180}},
        {"top edge keeps the bottom one", TSizingEdge::Top, {100, 20, 400, 330}, {100, 20, 668, 330}},
        {"bottom-left corner keeps the top-right one",
         TSizingEdge::BottomLeft,
         {50, 100, 300, 400},
         {-248, 100, 300, 400}},
        {"top-left corner keeps the bottom-right one",
         TSizingEdge::TopLeft,
         {-500, 300, 300, 400},
         {-500, -26, 300, 400}},
        {"beyond the largest window the smaller scale holds",
         TSizingEdge::Right,
         {0, 0, 2000, 50},
         {0, 0, 1000, 526}},
    };
    for (const TCase& c : cases) {
        const host::TRect r = ProportionalSizingRect(c.Dragged, c.Edge, picture, Frame, maxTrack);
        EXPECT_EQ(r.Left, c.Expected.Left) << c.What;
        EXPECT_EQ(r.Top, c.Expected.Top) << c.What;
        EXPECT_EQ(r.Right, c.Expected.Right) << c.What;
        EXPECT_EQ(r.Bottom, c.Expected.Bottom) << c.What;
    }
}

// The smaller scale of the two directions is used and the rest is split in halves. In the 600 x
// 200 area the picture takes 400 x 200, which leaves bands of 100 and a left side at 3 + 100 =
// 103. The 4000 x 10 line would be half a pixel high at a width of 200, so it is raised to 1 and
// sits at (200 - 1) / 2 = 99.
TEST(ImagePreviewSizesTest, TheImageIsTheLargestWithThePictureProportionsCentredInItsArea)
{
    struct TCase {
        const char* What;
        host::TSize Picture;
        host::TRect Area, Expected;
    } const cases[] = {
        {"wider area: bands left and right", {200, 100}, {3, 3, 603, 203}, {103, 3, 503, 203}},
        {"taller area: bands above and below", {200, 100}, {3, 3, 103, 403}, {3, 178, 103, 228}},
        {"same proportions: the whole area", {400, 300}, {3, 3, 803, 603}, {3, 3, 803, 603}},
        {"a thin line keeps one pixel", {4000, 10}, {0, 0, 200, 200}, {0, 99, 200, 100}},
        {"an empty picture: the whole area", {0, 0}, {3, 3, 50, 60}, {3, 3, 50, 60}},
    };
    for (const TCase& c : cases) {
        const host::TRect r = ProportionalImageRect(c.Picture, c.Area);
        EXPECT_EQ(r.Left, c.Expected.Left) << c.What;
        EXPECT_EQ(r.Top, c.Expected.Top) << c.What;
        EXPECT_EQ(r.Right, c.Expected.Right) << c.What;
        EXPECT_EQ(r.Bottom, c.Expected.Bottom) << c.What;
    }
}

TEST(ImagePreviewSizesTest, TheBorderlessViewScrollsByKey)
{
    using namespace host::vk;
    struct TCase {
        uint16_t Key;
        bool Vertical;
        int32_t Position;
        // Empty when the key does not scroll in this direction, which is not the same as a move to
        // position 0.
        std::optional<int32_t> Expected;
    } const cases[] = {
        {Prior, true, 50, 0},   {Home, true, 50, 0},   {Next, true, 50, 300}, {End, true, 0, 300},
        {Down, true, 50, 58},   {Up, true, 50, 42},    {Up, true, 3, 0},      {Down, true, 298, 300},
        {Right, false, 50, 58}, {Left, false, 5, 0},   {Down, false, 50, {}}, {Right, true, 50, {}},
        {Home, false, 50, {}},  {Space, true, 50, {}},
    };
    // 300 is the furthest position and 8 the arrow step, so Up from 3 stops at 0 and Down from 298
    // stops at 300.
    for (const TCase& c : cases)
        EXPECT_EQ(ImagePreviewScrollKey(c.Key, c.Vertical, c.Position, 300, 8), c.Expected)
            << "key " << c.Key << (c.Vertical ? " vertical" : " horizontal");
}

class ImagePreviewWindowTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        uitest::UiTest::SetUp();
        m_saved = dialogruns::ShowRun<platform::TForm>();
    }
    void TearDown() override
    {
        // Put back before the base class tears down, so the callback, which refers to locals of a
        // finished test, is gone by then.
        dialogruns::ShowRun<platform::TForm>() = m_saved;
        uitest::UiTest::TearDown();
    }
    std::function<void(platform::TForm&)> m_saved;
};

// At 306 x 156 the border leaves 300 x 150, and the height limits the 400 x 300 picture to scale
// 0.5. It shows at 200 x 150, its left side at 3 + (300 - 200) / 2 = 53.
TEST_F(ImagePreviewWindowTest, TheSizeableWindowStretchesThePictureAndAClickOrEscapeCloses)
{
    graphics::TBitmap picture;
    picture.SetSize(400, 300);
    int32_t runs = 0;
    dialogruns::ShowRun<platform::TForm>() = [this, &runs](platform::TForm& window) {
        ++runs;
        EXPECT_EQ(window.BorderStyle(), platform::bsSizeable);
        auto* image = FindComponent<platform::TImage>(window);
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->Stretch());
        window.Show();
        Pump();
        EXPECT_EQ(window.ClientWidth(), 406);
        EXPECT_EQ(image->Width(), 400);
        EXPECT_EQ(window.Caption(), "Zoom 100%");
        window.SetClientSize(306, 156);
        Pump();
        EXPECT_EQ(window.Caption(), "Zoom 50%") << "a wider window leaves bands beside the picture";
        EXPECT_EQ(image->Left(), 53);
        EXPECT_EQ(image->Height(), 150);
        ClickAt(*image, {5, 5});
        EXPECT_EQ(window.ModalResult(), platform::ModalResult::Cancel);
        // Cleared so that the next check proves Escape by itself and not the click before it.
        window.SetModalResult(platform::ModalResult::None);
        uint16_t key = host::vk::Escape;
        window.OnKeyDown(&window, key, 0);
        EXPECT_EQ(window.ModalResult(), platform::ModalResult::Cancel);
    };
    ShowImagePreviewWindow(picture, u"/tmp/image.bmp", true);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(picture.Width(), 400) << "the caller keeps the picture";

    graphics::TBitmap empty;
    ShowImagePreviewWindow(empty, u"vide.bmp", true);
    EXPECT_EQ(runs, 1) << "an empty picture opens nothing";

    // A picture larger than the screen opens maximised, still in its proportions.
    graphics::TBitmap poster;
    poster.SetSize(800, 4000);
    dialogruns::ShowRun<platform::TForm>() = [&runs](platform::TForm& window) {
        ++runs;
        EXPECT_EQ(window.WindowState(), platform::wsMaximized);
        auto* image = FindComponent<platform::TImage>(window);
        ASSERT_NE(image, nullptr);
        // Sides are whole pixels, so the 1 to 5 proportion of the picture holds only within a
        // small tolerance.
        EXPECT_NEAR(double(image->Height()) / image->Width(), 5.0, 0.05);
    };
    ShowImagePreviewWindow(poster, u"affiche.bmp", true);
    EXPECT_EQ(runs, 2);
}

// The drawing is recorded in the caller's own object, which shows that the window draws that
// picture itself rather than a bitmap made from it.
TEST_F(ImagePreviewWindowTest, ThePictureDrawsItselfStretchedSoItKeepsItsTransparency)
{
    TRecordingGraphic picture;
    picture.SetTransparent(true);
    dialogruns::ShowRun<platform::TForm>() = [this, &picture](platform::TForm& window) {
        window.Show();
        window.SetClientSize(306, 156);
        Pump();
        auto* image = FindComponent<platform::TImage>(window);
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->Transparent());
        // Forgets the drawings made while the window opened and changed size, so that the last
        // entry comes from this repaint.
        picture.Drawn.clear();
        image->Repaint();
        Pump();
        ASSERT_FALSE(picture.Drawn.empty());
        EXPECT_EQ(picture.Drawn.back().Width(), 200);
        EXPECT_EQ(picture.Drawn.back().Height(), 150);
    };
    ShowImagePreviewWindow(picture, u"transparente.png", true);
    EXPECT_TRUE(picture.Transparent()) << "the caller's picture is left as it was";
}

// The last argument of ShowImagePreviewWindow selects the window: true gives the sizeable one with
// a stretched picture, false this maximised one, where the picture keeps its size and scrolls.
TEST_F(ImagePreviewWindowTest, TheBorderlessWindowShowsThePictureAtItsOwnSizeInAScrollBox)
{
    graphics::TBitmap page;
    page.SetSize(800, 3000);
    int32_t runs = 0;
    dialogruns::ShowRun<platform::TForm>() = [this, &runs](platform::TForm& window) {
        ++runs;
        EXPECT_EQ(window.BorderStyle(), platform::bsNone);
        EXPECT_EQ(window.WindowState(), platform::wsMaximized);
        auto* box = FindComponent<platform::TScrollBox>(window);
        auto* image = FindComponent<platform::TImage>(window);
        ASSERT_NE(box, nullptr);
        ASSERT_NE(image, nullptr);
        EXPECT_FALSE(image->Stretch());
        EXPECT_EQ(image->Width(), 800);
        EXPECT_EQ(image->Height(), 3000);
        window.Show();
        Pump();
        // Brings the scroll range up to date with the image before the test reads it; End and the
        // assertion below depend on MaxPosition.
        box->ComputeAutoRanges();
        platform::TControlScrollBar& bar = box->VertScrollBar();
        ASSERT_GT(bar.MaxPosition(), 0) << "a page taller than the screen scrolls";
        uint16_t key = host::vk::End;
        window.OnKeyDown(&window, key, 0);
        EXPECT_EQ(bar.Position(), bar.MaxPosition());
        // The key goes in by reference and is set to 0 when used, so it has to be assigned again
        // before each press.
        key = host::vk::Home;
        window.OnKeyDown(&window, key, 0);
        EXPECT_EQ(bar.Position(), 0);
        key = host::vk::Down;
        window.OnKeyDown(&window, key, 0);
        EXPECT_EQ(bar.Position(), bar.Increment());
        EXPECT_EQ(key, 0) << "a key used is not handed on";
        key = host::vk::Escape;
        window.OnKeyDown(&window, key, 0);
        EXPECT_EQ(window.ModalResult(), platform::ModalResult::Cancel);
    };
    ShowImagePreviewWindow(page, u"page.bmp", false);
    EXPECT_EQ(runs, 1);
}
