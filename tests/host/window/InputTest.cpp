/*
 * Drives focus, activation, mouse routing, capture, key state and cursors with synthetic input,
 * then reads back which messages the windows received. A fixture builds one top-level window with
 * two children, one of a class with CS_DBLCLKS and one without, and all three report to the same
 * recorder. Tests queue input in screen coordinates, pump the messages, then check the order,
 * target and parameters of what was recorded. Since the recorder is shared, a test clears it after
 * its own preparation when it goes on to count messages.
 */
#include "host/window/Input.h"

#include "tests/host/window/WindowTestSupport.h"

#include <gtest/gtest.h>

namespace host::testing {
namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitWindowing();
        RegisterRecordingClass(u"RecInput", m_recorder, CS_DBLCLKS);
        RegisterRecordingClass(u"RecInputPlain", m_recorder, 0);
        // The popup's client area starts at screen (200, 100), so m_child covers x 220 to 320 and
        // y 130 to 180, and m_plain x 350 to 450 on the same rows. The tests' coordinates depend
        // on these numbers.
        m_top = CreateWindowEx(0, u"RecInput", u"", WS_POPUP, 200, 100, 300, 200, NullHwnd, 0, nullptr);
        m_child =
            CreateWindowEx(0, u"RecInput", u"", WS_CHILD | WS_VISIBLE, 20, 30, 100, 50, m_top, 0, nullptr);
        m_plain = CreateWindowEx(0, u"RecInputPlain", u"", WS_CHILD | WS_VISIBLE, 150, 30, 100, 50, m_top, 0,
                                 nullptr);
        ShowWindow(m_top, SW_SHOWNORMAL);
        PumpMessages();
        // Drops what creation and showing recorded, so that a test counts from zero.
        m_recorder.Clear();
    }
    void TearDown() override
    {
        // Some tests end with the capture still held; releasing it here keeps it from outliving
        // the windows.
        ReleaseCapture();
        DestroyAllWindows();
    }

    // Takes screen coordinates. Press and release are both queued before the pump, so handlers run
    // after the whole click has been sent.
    void Click(TPoint screen, TPointerButton button = TPointerButton::Left)
    {
        SendMouseInput(TPointerAction::Press, button, screen);
        SendMouseInput(TPointerAction::Release, button, screen);
        PumpMessages();
    }

    TRecorder m_recorder;
    THwnd m_top{}, m_child{}, m_plain{};
};

TEST_F(InputTest, FocusChangeSendsKillThenSetWithTheOtherWindow)
{
    SetFocus(m_child);
    // The first SetFocus sends focus messages of its own; without this the count of two below
    // would not hold.
    m_recorder.Clear();
    EXPECT_EQ(SetFocus(m_plain), m_child);
    ASSERT_EQ(m_recorder.Seen.size(), 2u);
    EXPECT_EQ(m_recorder.Seen[0].Hwnd, m_child);
    EXPECT_EQ(m_recorder.Seen[0].Message, WM_KILLFOCUS);
    // WM_KILLFOCUS carries the window that gains the focus in its WParam.
    EXPECT_EQ(ParamToHwnd(TLParam(m_recorder.Seen[0].WParam)), m_plain);
    EXPECT_EQ(m_recorder.Seen[1].Hwnd, m_plain);
    EXPECT_EQ(m_recorder.Seen[1].Message, WM_SETFOCUS);
    EXPECT_EQ(GetFocus(), m_plain);
}

TEST_F(InputTest, DisablingTheFocusedWindowDropsTheFocus)
{
    SetFocus(m_child);
    EnableWindow(m_child, false);
    EXPECT_EQ(GetFocus(), NullHwnd);
    auto enables = m_recorder.Of(WM_ENABLE);
    ASSERT_EQ(enables.size(), 1u);
    EXPECT_EQ(enables[0].WParam, 0u);
    // The order matters: the window cancels its modes and loses the focus before it hears that it
    // is disabled.
    EXPECT_EQ(m_recorder.Messages(m_child, {WM_CANCELMODE, WM_KILLFOCUS, WM_ENABLE}),
              (std::vector<uint32_t>{WM_CANCELMODE, WM_KILLFOCUS, WM_ENABLE}));
}

TEST_F(InputTest, ActivationTellsBothWindowsAndFocusesTheNewOne)
{
    THwnd other = CreateWindowEx(0, u"RecInput", u"", WS_POPUP, 600, 100, 100, 100, NullHwnd, 0, nullptr);
    // SW_SHOWNA shows the window without activating it, so m_top is still the active one and the
    // later switch produces both notices.
    ShowWindow(other, SW_SHOWNA);
    ASSERT_EQ(GetActiveWindow(), m_top);
    m_recorder.Clear();
    SetActiveWindow(other);
    auto activations = m_recorder.Of(WM_ACTIVATE);
    ASSERT_EQ(activations.size(), 2u);
    EXPECT_EQ(activations[0].Hwnd, m_top);
    EXPECT_EQ(activations[0].WParam, WA_INACTIVE);
    EXPECT_EQ(activations[1].Hwnd, other);
    EXPECT_EQ(LowWordU(TLParam(activations[1].WParam)), WA_ACTIVE);
    EXPECT_EQ(GetFocus(), other);
    DestroyWindow(other);
    EXPECT_EQ(GetActiveWindow(), m_top) << "the next window takes the activation";
}

TEST_F(InputTest, PressReachesTheChildUnderThePointerInItsCoordinates)
{
    // Each sum is window origin, child offset and point in the child: (225, 137) on the screen
    // becomes (5, 7) in m_child.
    Click({200 + 20 + 5, 100 + 30 + 7});
    auto downs = m_recorder.Of(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].Hwnd, m_child);
    EXPECT_EQ(PointFromLParam(downs[0].LParam), (TPoint{5, 7}));
    EXPECT_EQ(downs[0].WParam & MK_LBUTTON, MK_LBUTTON);
    auto ups = m_recorder.Of(WM_LBUTTONUP);
    ASSERT_EQ(ups.size(), 1u);
    // The button flags describe the state after the event, so the released button is already
    // missing.
    EXPECT_EQ(ups[0].WParam & MK_LBUTTON, 0u);
    EXPECT_EQ(GetFocus(), m_top) << "a click never moves the focus by itself";
    auto cursors = m_recorder.Of(WM_SETCURSOR);
    ASSERT_FALSE(cursors.empty());
    // The low word of WM_SETCURSOR's LParam is the hit-test code; the high word is the mouse
    // message that caused the request.
    EXPECT_EQ(LowWord(cursors[0].LParam), HTCLIENT);
}

TEST_F(InputTest, DoubleClickNeedsTheClassStyle)
{
    // One DoubleClick action stands for both presses. (230, 140) falls in m_child, which gets a
    // down and a double-click; (360, 140) falls in m_plain, whose class lacks CS_DBLCLKS and gets
    // two plain downs.
    SendMouseInput(TPointerAction::DoubleClick, TPointerButton::Left, {200 + 30, 100 + 40});
    SendMouseInput(TPointerAction::DoubleClick, TPointerButton::Left, {200 + 160, 100 + 40});
    PumpMessages();
    EXPECT_EQ(m_recorder.Messages(m_child, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
              (std::vector<uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}));
    EXPECT_EQ(m_recorder.Messages(m_plain, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
              (std::vector<uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
}

TEST_F(InputTest, CaptureTakesEveryMouseMessageWhereverThePointerIs)
{
    SetCapture(m_child);
    // (370, 140) lies over m_plain and (10, 10) outside the top-level window, yet both moves must
    // go to m_child.
    SendMouseInput(TPointerAction::Move, TPointerButton::None, {200 + 170, 100 + 40});
    SendMouseInput(TPointerAction::Move, TPointerButton::None, {10, 10});
    PumpMessages();
    auto moves = m_recorder.Of(WM_MOUSEMOVE);
    ASSERT_FALSE(moves.empty());
    for (const TSeen& m : moves)
        EXPECT_EQ(m.Hwnd, m_child);
    // Points outside the capturing window turn negative, here (-210, -120), so the coordinates
    // must be unpacked as signed values.
    EXPECT_EQ(PointFromLParam(moves.back().LParam), (TPoint{10 - 220, 10 - 130}));
    EXPECT_TRUE(m_recorder.Of(WM_SETCURSOR).empty()) << "no cursor request while captured";
    ReleaseCapture();
    auto changed = m_recorder.Of(WM_CAPTURECHANGED);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].Hwnd, m_child);
}

TEST_F(InputTest, ClickOnADisabledWindowAsksForTheCursorWithAnError)
{
    EnableWindow(m_top, false);
    m_recorder.Clear();
    // The point lies over m_child, but its disabled parent is the one that receives the cursor
    // requests.
    Click({200 + 30, 100 + 40});
    EXPECT_TRUE(m_recorder.Of(WM_LBUTTONDOWN).empty());
    bool errorPress = false;
    for (const TSeen& c : m_recorder.Of(WM_SETCURSOR)) {
        EXPECT_EQ(c.Hwnd, m_top);
        EXPECT_EQ(LowWord(c.LParam), HTERROR);
        // Pointer moves may ask for the cursor too, so the loop looks for at least one request
        // caused by the press.
        errorPress |= HighWordU(c.LParam) == WM_LBUTTONDOWN;
    }
    EXPECT_TRUE(errorPress);
}

TEST_F(InputTest, KeyStateFollowsTheMessageBeingHandled)
{
    SetFocus(m_child);
    int16_t shiftDuringKey = 0;
    m_recorder.Handler = [&](THwnd, uint32_t message, TWParam, TLParam, TLResult&) {
        // The state is read inside the handler because both key events are queued before the pump,
        // and the second no longer carries Shift. The test for zero keeps the first reading that
        // shows a key down.
        if (message == WM_KEYDOWN && shiftDuringKey == 0)
            shiftDuringKey = GetKeyState(vk::Shift);
        return false;
    };
    SendKeyInput('B', true, MOD_SHIFT, u"B");
    SendKeyInput('B', false, 0, u"b");
    PumpMessages();
    // Bit 0x8000 means the key is down. As an int16_t such a value is negative, but the mask still
    // finds the bit after promotion to int.
    EXPECT_TRUE(shiftDuringKey & 0x8000);
    EXPECT_FALSE(GetKeyState(vk::Shift) & 0x8000);
}

TEST_F(InputTest, SystemAndNamedCursorsLoad)
{
    EXPECT_NE(LoadCursor(TSystemCursor::Arrow), 0u);
    EXPECT_EQ(LoadCursor(TSystemCursor::IBeam), LoadCursor(TSystemCursor::IBeam));
    EXPECT_NE(LoadCursor("DragText"), 0u);
    // Names are matched without regard to case. The non-zero check above shows that this is not
    // merely two failures comparing equal.
    EXPECT_EQ(LoadCursor("dragtext"), LoadCursor("DRAGTEXT"));
    EXPECT_EQ(LoadCursor("NoSuchCursor"), 0u);
    THCursor hand = LoadCursor(TSystemCursor::Hand);
    // The cursor is set while m_child holds the capture, which TearDown releases.
    SetCapture(m_child);
    SetCursor(hand);
    EXPECT_EQ(GetCursor(), hand);
}

} // namespace
} // namespace host::testing
