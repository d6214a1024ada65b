/*
 * Checks how windows are painted: which area becomes invalid, when WM_PAINT and WM_ERASEBKGND
 * arrive, what BeginPaint reports and which pixels end up on the screen. A test typically installs
 * a m_recorder.Handler that answers WM_PAINT with a BeginPaint and EndPaint pair and notes the
 * rectangle, then sets painting off with UpdateWindow or GrabWindow. SetUp shows a 120 by 80 popup
 * and gets its first painting over with, so later update areas come from the test's own steps.
 * Handlers capture the test's locals by reference and must not outlive the use of them.
 */
#include "host/window/Paint.h"

#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "tests/host/gdi/TestColors.h"
#include "tests/host/window/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

namespace host::testing {
namespace {

class PaintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitWindowing();
        RegisterRecordingClass(u"RecPaint", m_recorder);
        m_top = CreateWindowEx(0, u"RecPaint", u"", WS_POPUP, 0, 0, 120, 80, NullHwnd, 0, nullptr);
        ShowWindow(m_top, SW_SHOWNA);
        // The first painting covers the whole client; doing it now keeps it out of the areas the
        // tests measure.
        UpdateWindow(m_top);
        m_recorder.Clear();
    }
    void TearDown() override
    {
        SetUnhandledExceptionHandler(nullptr);
        DestroyAllWindows();
    }

    // Converts the stored pixel to a TColorRef so that it compares with constants such as Red. The
    // column is not checked here, so x must lie within the width of the image.
    static TColorRef PixelAt(const TDibSection& image, int32_t x, int32_t y)
    {
        return PixelToColor(image.Row(y)[x]);
    }

    TRecorder m_recorder;
    THwnd m_top{};
};

TEST_F(PaintTest, UpdateWindowErasesThenPaintsTheInvalidArea)
{
    TRect first{10, 10, 20, 20}, second{30, 5, 40, 15};
    InvalidateRect(m_top, &first, true);
    // This call asks for no erasing, but the request made with the first rectangle still stands,
    // so the background is erased once when painting begins.
    InvalidateRect(m_top, &second, false);
    TRect painted;
    bool erasedWithDc = false;
    m_recorder.Handler = [&](THwnd hwnd, uint32_t message, TWParam wParam, TLParam, TLResult& result) {
        if (message == WM_ERASEBKGND) {
            // WParam of WM_ERASEBKGND carries the device context to erase with, so 0 would leave
            // the handler nothing to draw on.
            erasedWithDc = wParam != 0;
            result = 1;
            return true;
        }
        if (message != WM_PAINT)
            return false;
        TPaintStruct paint;
        BeginPaint(hwnd, paint);
        painted = paint.Paint;
        EndPaint(hwnd, paint);
        return true;
    };
    UpdateWindow(m_top);
    // WM_PAINT comes first in the record because the erase message is sent from within BeginPaint,
    // while WM_PAINT is still being handled.
    EXPECT_EQ(m_recorder.Messages(m_top, {WM_PAINT, WM_ERASEBKGND}),
              (std::vector<uint32_t>{WM_PAINT, WM_ERASEBKGND}));
    EXPECT_TRUE(erasedWithDc);
    // The bounding box of both areas: left 10 and bottom 20 come from the first, top 5 and right
    // 40 from the second.
    EXPECT_EQ(painted, (TRect{10, 5, 40, 20}));
    m_recorder.Clear();
    // EndPaint has left the window valid, so a second update sends no WM_PAINT and GetUpdateRect
    // finds no area.
    UpdateWindow(m_top);
    EXPECT_TRUE(m_recorder.Of(WM_PAINT).empty()) << "nothing left to paint";
    TRect update;
    EXPECT_FALSE(GetUpdateRect(m_top, update));
}

TEST_F(PaintTest, AWindowResizedBeforeItsFirstPaintingPaintsItsWholeClientAtTheLastSize)
{
    THwnd child = CreateWindowEx(0, u"RecPaint", u"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, m_top, 0, nullptr);
    // Five sizes, from 20 to 60 wide, go by with no painting in between; the single painting that
    // follows must cover 60 by 30, not the 10 by 10 of creation.
    for (int32_t width = 20; width <= 60; width += 10)
        SetWindowPos(child, NullHwnd, 0, 0, width, 30, SWP_NOZORDER | SWP_NOACTIVATE);
    TRect painted;
    m_recorder.Handler = [&](THwnd hwnd, uint32_t message, TWParam, TLParam, TLResult&) {
        if (message != WM_PAINT || hwnd != child)
            return false;
        TPaintStruct paint;
        BeginPaint(hwnd, paint);
        painted = paint.Paint;
        EndPaint(hwnd, paint);
        return true;
    };
    UpdateWindow(child);
    EXPECT_EQ(painted, (TRect{0, 0, 60, 30}));
    TDeviceContext* dc = GetDC(child);
    ASSERT_NE(dc, nullptr);
    // The clip box must follow the last size as well, or drawing would be cut off at an earlier
    // width.
    EXPECT_EQ(dc->ClipBox().Width(), 60);
    ReleaseDC(child, dc);
}

TEST_F(PaintTest, ResizingBeforeTheNextPaintingRepaintsOnlyWhatLeftTheWindowOnTheWay)
{
    THwnd child = CreateWindowEx(0, u"RecPaint", u"", WS_CHILD | WS_VISIBLE, 0, 0, 60, 30, m_top, 0, nullptr);
    TGdiBrush blue{Blue, false};
    TDeviceContext* dc = GetDC(child);
    // Draws outside any painting, to mark the pixels that the resizing should keep.
    dc->FillRect({0, 0, 60, 30}, &blue);
    ReleaseDC(child, dc);
    // Drops the pending first painting. Otherwise the whole child would still be invalid and the
    // strip made by resizing could not be told apart.
    ValidateRect(child, nullptr);
    const auto resize = [&](int32_t width) {
        SetWindowPos(child, NullHwnd, 0, 0, width, 30, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    };
    // Smaller only: what stays shows as it was, nothing to paint.
    resize(40);
    TRect update;
    EXPECT_FALSE(GetUpdateRect(child, update));
    // Smaller still, then back to the first size, all before a painting: what was outside on the way
    // is painted, what never left keeps its pixels.
    resize(20);
    resize(60);
    TRect painted;
    m_recorder.Handler = [&](THwnd hwnd, uint32_t message, TWParam, TLParam, TLResult&) {
        if (message != WM_PAINT || hwnd != child)
            return false;
        TPaintStruct paint;
        BeginPaint(hwnd, paint);
        painted = paint.Paint;
        EndPaint(hwnd, paint);
        return true;
    };
    UpdateWindow(child);
    // At a width of 20 the columns 20 to 59 were lost, so they are invalid once the window is 60
    // wide again. Columns 0 to 19 never left and are not in the rectangle.
    EXPECT_EQ(painted, (TRect{20, 0, 60, 30}));
    dc = GetDC(child);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->ClipBox().Width(), 60);
    ReleaseDC(child, dc);
    auto shown = GrabWindow(child);
    ASSERT_EQ(shown->Width(), 60);
    // Column 5 lies in the part that stayed, and the handler draws nothing, so the blue can only
    // come from the first fill.
    EXPECT_EQ(PixelAt(*shown, 5, 5), Blue);
}

TEST_F(PaintTest, AWindowCoveredByItsChildrenIsPaintedOnlyOnceSomeOfItShows)
{
    // One way of covering a parent with two children, and the expected effect on the parent's
    // painting.
    struct TCase {
        const char* Name;
        uint32_t ParentStyle;
        uint32_t LowerChildExStyle;
        std::function<void(THwnd lower)> Uncover; ///< null: the children stay as they are
        // Whether the parent gets its WM_PAINT while both children are still in place.
        bool PaintedAtOnce;
    };
    const TCase cases[] = {
        {"clipping its children, covered by two", WS_CLIPCHILDREN, 0, nullptr, false},
        {"not clipping its children", 0, 0, nullptr, true},
        {"a transparent child hides nothing", WS_CLIPCHILDREN, WS_EX_TRANSPARENT, nullptr, true},
        {"a child hidden", WS_CLIPCHILDREN, 0, [](THwnd lower) { ShowWindow(lower, SW_HIDE); }, false},
        {"a child moved down", WS_CLIPCHILDREN, 0,
         [](THwnd lower) { SetWindowPos(lower, NullHwnd, 0, 40, 100, 30, SWP_NOZORDER | SWP_NOACTIVATE); },
         false},
        {"a child destroyed", WS_CLIPCHILDREN, 0, [](THwnd lower) { DestroyWindow(lower); }, false},
    };
    TGdiBrush red{Red, false};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        THwnd parent = CreateWindowEx(0, u"RecPaint", u"", WS_CHILD | WS_VISIBLE | c.ParentStyle, 0, 0, 100,
                                      60, m_top, 0, nullptr);
        CreateWindowEx(0, u"RecPaint", u"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 30, parent, 0, nullptr);
        // The upper child takes rows 0 to 29 and this one rows 30 to 59, so together they cover
        // the parent's 100 by 60 client completely.
        THwnd lower = CreateWindowEx(c.LowerChildExStyle, u"RecPaint", u"", WS_CHILD | WS_VISIBLE, 0, 30, 100,
                                     30, parent, 0, nullptr);
        std::vector<TRect> painted;
        m_recorder.Handler = [&](THwnd hwnd, uint32_t message, TWParam, TLParam, TLResult&) {
            // Paintings of the two children come through the same recorder and must not be counted
            // as the parent's.
            if (message != WM_PAINT || hwnd != parent)
                return false;
            TPaintStruct paint;
            TDeviceContext* dc = BeginPaint(hwnd, paint);
            dc->FillRect({0, 0, 100, 60}, &red);
            painted.push_back(paint.Paint);
            EndPaint(hwnd, paint);
            return true;
        };
        UpdateWindow(parent);
        EXPECT_EQ(painted.size(), c.PaintedAtOnce ? 1u : 0u);
        TRect update;
        // Holding the painting back must not lose it: the update area stays until some of the
        // parent shows.
        EXPECT_EQ(GetUpdateRect(parent, update), !c.PaintedAtOnce) << "what is to be painted waits";
        if (c.Uncover) {
            c.Uncover(lower);
            UpdateWindow(parent);
            ASSERT_EQ(painted.size(), 1u);
            EXPECT_EQ(painted[0], (TRect{0, 0, 100, 60})) << "the whole client, as at a first painting";
            auto shown = GrabWindow(parent);
            ASSERT_EQ(shown->Width(), 100);
            // Row 35 is free in all three uncovering cases: the moved child starts at row 40, and
            // the hidden or destroyed one leaves rows 30 to 59.
            EXPECT_EQ(PixelAt(*shown, 50, 35), Red);
        }
        // The handler refers to painted and parent of this round, which end with it, so it has to
        // go before further messages arrive.
        m_recorder.Handler = nullptr;
        DestroyWindow(parent);
    }
}

TEST_F(PaintTest, PaintingIsClippedToTheUpdateRegionAndShowsOnTheScreen)
{
    TGdiBrush red{Red, false};
    TGdiBrush blue{Blue, false};
    m_recorder.Handler = [&](THwnd hwnd, uint32_t message, TWParam, TLParam, TLResult&) {
        if (message != WM_PAINT)
            return false;
        TPaintStruct paint;
        TDeviceContext* dc = BeginPaint(hwnd, paint);
        // Fills the whole client on purpose: only columns 0 to 59 are invalid, so the clipping
        // alone decides where red appears.
        dc->FillRect({0, 0, 120, 80}, &red);
        EndPaint(hwnd, paint);
        return true;
    };
    TDeviceContext* dc = GetDC(m_top);
    dc->FillRect({0, 0, 120, 80}, &blue);
    ReleaseDC(m_top, dc);
    TRect area{0, 0, 60, 80};
    InvalidateRect(m_top, &area, false);
    UpdateWindow(m_top);
    auto shown = GrabWindow(m_top);
    ASSERT_EQ(shown->Width(), 120);
    EXPECT_EQ(PixelAt(*shown, 10, 10), Red);
    EXPECT_EQ(PixelAt(*shown, 100, 10), Blue) << "outside the update region the earlier drawing stays";
    // Every GetDC and BeginPaint above has been paired with its release, so no device context may
    // remain open.
    EXPECT_EQ(OpenDeviceContextCount(), 0u);
}

TEST_F(PaintTest, ScrollWindowMovesPixelsAndInvalidatesWhatItUncovers)
{
    TGdiBrush red{Red, false};
    TDeviceContext* dc = GetDC(m_top);
    dc->FillRect({0, 0, 120, 10}, &red);
    ReleaseDC(m_top, dc);
    // Clears any area already waiting, so that the update rectangle below comes from the scrolling
    // alone.
    ValidateRect(m_top, nullptr);
    ScrollWindow(m_top, 0, 20, nullptr, nullptr);
    TRect update;
    ASSERT_TRUE(GetUpdateRect(m_top, update));
    // Moving the content down by 20 uncovers rows 0 to 19 over the full width of 120.
    EXPECT_EQ(update, (TRect{0, 0, 120, 20}));
    m_recorder.Handler = [](THwnd hwnd, uint32_t message, TWParam, TLParam, TLResult&) {
        if (message != WM_PAINT)
            return false;
        TPaintStruct paint;
        BeginPaint(hwnd, paint); // paints nothing: the uncovered strip keeps its old pixels
        EndPaint(hwnd, paint);
        return true;
    };
    UpdateWindow(m_top);
    auto shown = GrabWindow(m_top);
    // The red band of rows 0 to 9 has moved to rows 20 to 29: row 25 is inside it and row 35 below
    // it.
    EXPECT_EQ(PixelAt(*shown, 5, 25), Red);
    EXPECT_NE(PixelAt(*shown, 5, 35), Red);
}

TEST_F(PaintTest, ScrollBarAppearsWhenTheRangeExceedsThePageAndShrinksTheClient)
{
    TScrollInfo info;
    info.Mask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.Max = 199;
    info.Page = 80;
    info.Pos = 500;
    // The last position that still fills a page is 199 - 80 + 1 = 120, so the requested 500 comes
    // back as 120.
    EXPECT_EQ(SetScrollInfo(m_top, SB_VERT, info, true), 120)
        << "the position is kept within range minus page";
    TRect client;
    GetClientRect(m_top, client);
    EXPECT_EQ(client.Width(), 120 - 16);
    auto sizes = m_recorder.Of(WM_SIZE);
    ASSERT_FALSE(sizes.empty());
    // The bar takes 16 pixels from the client, and the window hears of it through a WM_SIZE with
    // the new width in the low word.
    EXPECT_EQ(LowWord(sizes.back().LParam), 104);
    // With only SIF_PAGE set, the range and position already stored stay in force. A page of 200
    // holds all of 0 to 199, so the bar goes away and the position falls from 120 to 0.
    info.Mask = SIF_PAGE;
    info.Page = 200;
    SetScrollInfo(m_top, SB_VERT, info, true);
    GetClientRect(m_top, client);
    EXPECT_EQ(client.Width(), 120);
    EXPECT_EQ(GetScrollPos(m_top, SB_VERT), 0);
}

TEST_F(PaintTest, AnExceptionInPaintingGoesToTheHandlerNotIntoQt)
{
    int reports = 0;
    SetUnhandledExceptionHandler([&](std::exception_ptr) { ++reports; });
    m_recorder.Handler = [](THwnd, uint32_t message, TWParam, TLParam, TLResult&) -> bool {
        if (message == WM_PAINT)
            throw std::runtime_error("paint failed");
        return false;
    };
    InvalidateRect(m_top, nullptr, true);
    auto shown = GrabWindow(m_top); // the desktop's paint event runs the window's painting
    // One failed painting gives one report, and the grab still returns an image of the full width.
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(shown->Width(), 120);
}

} // namespace
} // namespace host::testing
