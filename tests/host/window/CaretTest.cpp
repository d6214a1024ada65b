/*
 * Checks a blinking-style text caret by reading window pixels back: the caret is expected to
 * invert the page where it stands and to give the page back when it moves, hides or goes. Each
 * test starts from a visible 120 by 80 window painted white, so an untouched pixel reads 0xFFFFFF
 * and an inverted one 0. A caret is created, placed and then shown, in that order, and the pixels
 * are compared after each step. Other tests cover scrolling, the caret rectangle reported for the
 * input method, and a caret made from a bitmap.
 */
#include "host/window/Caret.h"

#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "host/window/Paint.h"
#include "tests/host/window/WindowTestSupport.h"

#include <gtest/gtest.h>

namespace host::testing {
namespace {

class CaretTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitWindowing();
        RegisterRecordingClass(u"RecCaret", m_recorder);
        m_top = CreateWindowEx(0, u"RecCaret", u"", WS_POPUP, 0, 0, 120, 80, NullHwnd, 0, nullptr);
        ShowWindow(m_top, SW_SHOWNA);
        UpdateWindow(m_top);
        TDeviceContext* dc = GetDC(m_top);
        TGdiBrush white{0xFFFFFF, false};
        dc->FillRect({0, 0, 120, 80}, &white);
        ReleaseDC(m_top, dc);
    }
    void TearDown() override
    {
        // A test may end with its caret still up, as the bitmap one does, so it is taken down
        // while its window still exists.
        DestroyCaret();
        DestroyAllWindows();
    }

    TColorRef Pixel(int32_t x, int32_t y)
    {
        TDeviceContext* dc = GetDC(m_top);
        const TColorRef c = dc->GetPixel(x, y);
        ReleaseDC(m_top, dc);
        return c;
    }

    TRecorder m_recorder;
    THwnd m_top{};
};

TEST_F(CaretTest, TheCaretIsInvertedIntoTheBackBufferWhileShown)
{
    ASSERT_TRUE(CreateCaret(m_top, nullptr, 2, 10));
    ASSERT_TRUE(SetCaretPos(5, 5));
    EXPECT_EQ(Pixel(5, 5), 0xFFFFFFu) << "a new caret is hidden";
    ASSERT_TRUE(ShowCaret(m_top));
    EXPECT_TRUE(IsCaretDrawn());
    EXPECT_EQ(Pixel(5, 5), 0u);
    // A 2 by 10 caret at (5, 5) covers x 5 to 6 and y 5 to 14: this is its last pixel, and (7, 5)
    // is the first one past its right edge.
    EXPECT_EQ(Pixel(6, 14), 0u);
    EXPECT_EQ(Pixel(7, 5), 0xFFFFFFu);
    // Moving a shown caret puts the page back where it was.
    ASSERT_TRUE(SetCaretPos(30, 20));
    EXPECT_EQ(Pixel(5, 5), 0xFFFFFFu);
    EXPECT_EQ(Pixel(30, 20), 0u);
    // Hiding counts.
    HideCaret(m_top);
    HideCaret(m_top);
    EXPECT_EQ(Pixel(30, 20), 0xFFFFFFu);
    ShowCaret(m_top);
    EXPECT_EQ(Pixel(30, 20), 0xFFFFFFu) << "hidden twice, shown once";
    ShowCaret(m_top);
    EXPECT_EQ(Pixel(30, 20), 0u);
    THwnd owner{};
    TRect rect;
    ASSERT_TRUE(CaretRectangle(owner, rect));
    EXPECT_EQ(owner, m_top);
    EXPECT_EQ(rect, (TRect{30, 20, 32, 30}));
    ASSERT_TRUE(DestroyCaret());
    EXPECT_EQ(Pixel(30, 20), 0xFFFFFFu);
    EXPECT_FALSE(SetCaretPos(1, 1));
}

// Scrolling moves the window's pixels but not the caret: no inverted copy is left where the text
// moved, and the caret stays shown where it stood, over the moved text.
TEST_F(CaretTest, ScrollingLeavesNoCopyOfTheCaretBehind)
{
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        ASSERT_TRUE(CreateCaret(m_top, nullptr, 2, 10));
        ASSERT_TRUE(SetCaretPos(10, 40));
        if (shown) {
            ASSERT_TRUE(ShowCaret(m_top));
        }
        // The caret covers y 40 to 49, so a copy carried along by the scroll would show at y 20.
        ScrollWindow(m_top, 0, -20, nullptr, nullptr);
        EXPECT_EQ(Pixel(10, 20), 0xFFFFFFu) << "no copy of the caret moved up";
        EXPECT_EQ(Pixel(10, 40), shown ? 0u : 0xFFFFFFu);
        EXPECT_EQ(IsCaretDrawn(), shown);
        ASSERT_TRUE(DestroyCaret());
        EXPECT_EQ(Pixel(10, 40), 0xFFFFFFu) << "taking the caret away restores the page";
        EXPECT_EQ(Pixel(10, 20), 0xFFFFFFu);
    }
}

TEST_F(CaretTest, TheInputMethodIsToldWhereTheCaretIs)
{
    TRect rect;
    EXPECT_FALSE(QueryInputMethodCursor(m_top, rect)) << "no caret";
    // A window with a frame, so that its client area does not start at its widget's corner.
    const THwnd framed = CreateWindowEx(0, u"RecCaret", u"", WS_POPUP | WS_BORDER | WS_CAPTION, 0, 0, 160,
                                        120, NullHwnd, 0, nullptr);
    ShowWindow(framed, SW_SHOWNA);
    for (const THwnd hwnd : {m_top, framed}) {
        ASSERT_TRUE(CreateCaret(hwnd, nullptr, 2, 10));
        ASSERT_TRUE(SetCaretPos(30, 20));
        ASSERT_TRUE(ShowCaret(hwnd));
        ASSERT_TRUE(QueryInputMethodCursor(hwnd, rect));
        // The same rectangle is expected for both windows, so it is relative to the client area
        // and the frame adds no offset.
        EXPECT_EQ(rect, (TRect{30, 20, 32, 30}));
        ASSERT_TRUE(SetCaretPos(41, 7));
        ASSERT_TRUE(QueryInputMethodCursor(hwnd, rect));
        EXPECT_EQ(rect, (TRect{41, 7, 43, 17})) << "the caret moved";
    }
    EXPECT_FALSE(QueryInputMethodCursor(m_top, rect)) << "the caret belongs to the other window now";
    DestroyCaret();
    EXPECT_FALSE(QueryInputMethodCursor(framed, rect));
}

TEST_F(CaretTest, ABitmapCaretShowsItsComplementOnWhitePaper)
{
    TDibSection shape(3, 4);
    // The complement of (200, 0, 0) is (55, 255, 255); inverting white (255, 255, 255) with it
    // gives (200, 0, 0) back, the colour read below.
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 3; ++x)
            shape.Row(y)[x] = ColorToPixel(~Rgb(200, 0, 0) & 0xFFFFFF);
    ASSERT_TRUE(CreateCaret(m_top, &shape, 0, 0));
    SetCaretPos(10, 10);
    ShowCaret(m_top);
    EXPECT_EQ(Pixel(11, 12), Rgb(200, 0, 0));
}

} // namespace
} // namespace host::testing
