/*
 * Tests the host's Win32-style window layer by creating windows of one class whose procedure logs
 * what it receives. A test acts through the window functions, then checks the state they report or
 * a filtered view of the log. The log grows from the first creation on, so a test that cares about
 * one action clears it just before. Layout is checked in exact pixels, so a change to border or
 * scroll bar sizes has to be made here too.
 */
#include "host/window/Window.h"

#include "host/window/Paint.h"
#include "tests/host/window/WindowTestSupport.h"

#include <gtest/gtest.h>

namespace host::testing {
namespace {

// The class registered in SetUp points at m_recorder, so windows must be gone before the fixture
// is destroyed. TearDown runs ahead of the members' destructors and sees to that.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitWindowing();
        RegisterRecordingClass(u"RecWindow", m_recorder);
    }
    void TearDown() override { DestroyAllWindows(); }

    // The default WS_POPUP has neither frame nor WS_VISIBLE: the client area starts at the
    // window's own corner, and the window stays hidden until a test shows it.
    THwnd TopLevel(int32_t x = 100, int32_t y = 100, int32_t w = 300, int32_t h = 200,
                   uint32_t style = WS_POPUP)
    {
        return CreateWindowEx(0, u"RecWindow", u"top", style, x, y, w, h, NullHwnd, 0, nullptr);
    }
    THwnd Child(THwnd parent, int32_t x, int32_t y, int32_t w, int32_t h, uintptr_t id = 0,
                uint32_t style = WS_CHILD | WS_VISIBLE, uint32_t exStyle = 0)
    {
        return CreateWindowEx(exStyle, u"RecWindow", u"child", style, x, y, w, h, parent, id, nullptr);
    }

    TRecorder m_recorder;
};

TEST_F(WindowTest, ChildWithoutIdTakesItsHandleAsIdAndHandlesAreNeverReused)
{
    THwnd top = TopLevel();
    THwnd first = Child(top, 0, 0, 10, 10);
    THwnd second = Child(top, 0, 0, 10, 10, 77);
    EXPECT_EQ(GetDlgCtrlID(first), uintptr_t(uint32_t(first)));
    EXPECT_EQ(GetDlgCtrlID(second), 77u);

    DestroyWindow(first);
    EXPECT_FALSE(IsWindow(first));
    THwnd third = Child(top, 0, 0, 10, 10);
    EXPECT_NE(third, first);
    // Greater, not just different: the new handle lies past the last one given out, so a freed
    // value is not picked up again.
    EXPECT_GT(uint32_t(third), uint32_t(second));
}

TEST_F(WindowTest, CreationAndDestructionSendTheirMessagesInOrder)
{
    THwnd top = TopLevel();
    THwnd child = Child(top, 5, 5, 50, 50);
    EXPECT_EQ(m_recorder.Messages(top, {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE}),
              (std::vector<uint32_t>{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE}));
    EXPECT_EQ(m_recorder.Messages(child, {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}),
              (std::vector<uint32_t>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}));
    auto notify = m_recorder.Of(WM_PARENTNOTIFY);
    // The log covers both windows, so one entry means that only the child's creation was reported,
    // and to its parent.
    ASSERT_EQ(notify.size(), 1u);
    EXPECT_EQ(notify[0].Hwnd, top);
    EXPECT_EQ(ParamToHwnd(notify[0].LParam), child);

    m_recorder.Clear();
    DestroyWindow(top);
    std::vector<std::pair<THwnd, uint32_t>> order;
    for (const TSeen& s : m_recorder.Seen)
        if (s.Message == WM_DESTROY || s.Message == WM_NCDESTROY)
            order.emplace_back(s.Hwnd, s.Message);
    // WM_DESTROY travels from parent to child and WM_NCDESTROY back from child to parent, so a
    // parent handling WM_DESTROY still has its children.
    EXPECT_EQ(order,
              (std::vector<std::pair<THwnd, uint32_t>>{
                  {top, WM_DESTROY}, {child, WM_DESTROY}, {child, WM_NCDESTROY}, {top, WM_NCDESTROY}}));
    EXPECT_FALSE(IsWindow(child));
}

TEST_F(WindowTest, CreationRefusedByWmCreateGivesNoWindow)
{
    m_recorder.Handler = [](THwnd, uint32_t message, TWParam, TLParam, TLResult& result) {
        // Returning false passes the message on to DefWindowProc, so only WM_CREATE is answered
        // here, and its -1 makes the creation fail.
        if (message != WM_CREATE)
            return false;
        result = -1;
        return true;
    };
    size_t before = WindowCount();
    EXPECT_EQ(TopLevel(), NullHwnd);
    // The count shows that the half-made window was removed as well, not merely that its handle
    // was withheld.
    EXPECT_EQ(WindowCount(), before);
}

TEST_F(WindowTest, OwnedWindowsAreDestroyedWithTheirOwner)
{
    THwnd owner = TopLevel();
    // Without WS_CHILD the parent argument names an owner, which ties the lifetimes but leaves the
    // window top-level.
    THwnd owned = CreateWindowEx(0, u"RecWindow", u"owned", WS_POPUP, 0, 0, 10, 10, owner, 0, nullptr);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(owned));
}

TEST_F(WindowTest, ChildrenKeepCreationOrderBelowAndMoveInZOrder)
{
    THwnd top = TopLevel();
    THwnd a = Child(top, 0, 0, 10, 10);
    THwnd b = Child(top, 0, 0, 10, 10);
    THwnd c = Child(top, 0, 0, 10, 10);
    // The list runs from top to bottom, and a new child enters at the bottom.
    EXPECT_EQ(GetChildWindows(top), (std::vector<THwnd>{a, b, c}));
    SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetChildWindows(top), (std::vector<THwnd>{c, a, b}));
    // A window as second argument means directly below it, so c lands between a and b. The zeros
    // are ignored because of SWP_NOMOVE and SWP_NOSIZE.
    SetWindowPos(c, a, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetChildWindows(top), (std::vector<THwnd>{a, c, b}));
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), c);
}

TEST_F(WindowTest, BordersAndScrollBarsTakeRoomFromTheClientArea)
{
    THwnd top = TopLevel(0, 0, 400, 300);
    struct TCase {
        const char* Name;
        uint32_t Style;
        uint32_t ExStyle;
        TRect Client;
    };
    // From a child of 100 x 80, a border takes 1 pixel on each side, a client edge 2, and a bar
    // 16. Edge and both bars together leave 100 - 4 - 16 = 80 by 80 - 4 - 16 = 60.
    const TCase cases[] = {
        {"plain", WS_CHILD, 0, {0, 0, 100, 80}},
        {"border", WS_CHILD | WS_BORDER, 0, {0, 0, 98, 78}},
        {"client edge", WS_CHILD, WS_EX_CLIENTEDGE, {0, 0, 96, 76}},
        {"vertical bar", WS_CHILD | WS_VSCROLL, 0, {0, 0, 84, 80}},
        {"edge and both bars", WS_CHILD | WS_VSCROLL | WS_HSCROLL, WS_EX_CLIENTEDGE, {0, 0, 80, 60}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        THwnd child = Child(top, 10, 20, 100, 80, 0, c.Style, c.ExStyle);
        TRect client;
        GetClientRect(child, client);
        EXPECT_EQ(client, c.Client);
        TPoint origin{0, 0};
        ClientToScreen(child, origin);
        TRect window;
        GetWindowRect(child, window);
        EXPECT_EQ(window, (TRect{10, 20, 110, 100}));
        // Bars sit at the right and bottom, so only border and edge shift the client origin: to 11
        // with a border, to 12 with a client edge.
        EXPECT_EQ(origin.X, 10 + (c.ExStyle & WS_EX_CLIENTEDGE ? 2 : 0) + (c.Style & WS_BORDER ? 1 : 0));
        DestroyWindow(child);
    }
}

TEST_F(WindowTest, SetWindowPosReportsMoveAndSizeOnlyWhenTheyChange)
{
    THwnd top = TopLevel();
    THwnd child = Child(top, 0, 0, 50, 50);
    m_recorder.Clear();
    SetWindowPos(child, NullHwnd, 10, 0, 50, 50, SWP_NOZORDER);
    EXPECT_EQ(m_recorder.Messages(child, {WM_SIZE, WM_MOVE}), (std::vector<uint32_t>{WM_MOVE}));
    m_recorder.Clear();
    SetWindowPos(child, NullHwnd, 10, 0, 60, 50, SWP_NOZORDER);
    EXPECT_EQ(m_recorder.Messages(child, {WM_SIZE, WM_MOVE}), (std::vector<uint32_t>{WM_SIZE}));
    auto size = m_recorder.Of(WM_SIZE);
    EXPECT_EQ(LowWord(size.back().LParam), 60);
}

TEST_F(WindowTest, ATopLevelWindowNeverShrinksBelowItsMinimumSize)
{
    THwnd top = TopLevel(100, 100, 300, 200);
    THwnd child = Child(top, 0, 0, 50, 50);
    SetWindowMinimumSize(child, {40, 40});
    EXPECT_EQ(GetWindowMinimumSize(child), (TPoint{0, 0})) << "only top-level windows have one";

    SetWindowMinimumSize(top, {250, 250});
    TRect rect;
    GetWindowRect(top, rect);
    EXPECT_EQ(rect, (TRect{100, 100, 400, 350})) << "a window already too small grows at once";
    struct TCase {
        int32_t Width, Height, WantWidth, WantHeight;
    };
    // Width and height are raised separately: 500 x 120 gives 500 x 250, while 260 x 900 already
    // satisfies both limits.
    for (const TCase& c : {TCase{100, 100, 250, 250}, TCase{500, 120, 500, 250}, TCase{260, 900, 260, 900}}) {
        SetWindowPos(top, NullHwnd, 0, 0, c.Width, c.Height, SWP_NOMOVE | SWP_NOZORDER);
        GetWindowRect(top, rect);
        EXPECT_EQ(rect.Width(), c.WantWidth) << c.Width << " x " << c.Height;
        EXPECT_EQ(rect.Height(), c.WantHeight) << c.Width << " x " << c.Height;
    }
    SetWindowMinimumSize(top, {0, 0});
    SetWindowPos(top, NullHwnd, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER);
    GetWindowRect(top, rect);
    EXPECT_EQ(rect.Width(), 100) << "the limit can be taken away";
}

TEST_F(WindowTest, DesktopFontAndSettingChangesReachEveryTopLevelWindow)
{
    THwnd first = TopLevel();
    THwnd second = TopLevel();
    THwnd child = Child(first, 0, 0, 10, 10);
    m_recorder.Clear();
    BroadcastFontChange();
    BroadcastSettingChange();
    // Nothing is pumped here, so both broadcasts have to reach the window procedures before they
    // return.
    for (THwnd top : {first, second})
        EXPECT_EQ(m_recorder.Messages(top, {WM_FONTCHANGE, WM_SETTINGCHANGE}),
                  (std::vector<uint32_t>{WM_FONTCHANGE, WM_SETTINGCHANGE}));
    EXPECT_TRUE(m_recorder.Messages(child, {WM_FONTCHANGE, WM_SETTINGCHANGE}).empty());
}

TEST_F(WindowTest, VisibilityFollowsAncestors)
{
    THwnd top = TopLevel();
    THwnd child = Child(top, 0, 0, 10, 10);
    EXPECT_FALSE(IsWindowVisible(child));
    ShowWindow(top, SW_SHOWNA);
    EXPECT_TRUE(IsWindowVisible(child));
    ShowWindow(child, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(child));
    EXPECT_TRUE(IsWindowVisible(top));
}

TEST_F(WindowTest, WindowFromPointSkipsDisabledChildrenButNotDisabledTopLevels)
{
    THwnd top = TopLevel(100, 100, 300, 200);
    THwnd child = Child(top, 10, 10, 50, 50);
    ShowWindow(top, SW_SHOWNA);
    // Screen point 120,120 is 20,20 in the parent's client area, inside the child's 10 to 60.
    EXPECT_EQ(WindowFromPoint({120, 120}), child);
    EnableWindow(child, false);
    EXPECT_EQ(WindowFromPoint({120, 120}), top);
    // Unlike WindowFromPoint, this takes client coordinates and still finds a disabled child.
    EXPECT_EQ(ChildWindowFromPoint(top, {20, 20}), child);
    EnableWindow(top, false);
    EXPECT_EQ(WindowFromPoint({120, 120}), top);
    EXPECT_EQ(WindowFromPoint({50, 50}), NullHwnd);
}

TEST_F(WindowTest, TextGoesThroughTheTextMessages)
{
    THwnd top = TopLevel();
    EXPECT_EQ(GetWindowText(top), u"top");
    m_recorder.Clear();
    SetWindowText(top, u"Fenêtre");
    EXPECT_EQ(GetWindowText(top), u"Fenêtre");
    EXPECT_EQ(GetWindowTextLength(top), 7);
    // GetWindowText asks for the length before the text; the last length request comes from
    // GetWindowTextLength.
    EXPECT_EQ(m_recorder.Messages(top, {WM_SETTEXT, WM_GETTEXTLENGTH, WM_GETTEXT}),
              (std::vector<uint32_t>{WM_SETTEXT, WM_GETTEXTLENGTH, WM_GETTEXT, WM_GETTEXTLENGTH}));
}

TEST_F(WindowTest, PropertiesAndAtoms)
{
    THwnd top = TopLevel();
    // The two adds take two references, which is why two deletes are needed below. The first
    // spelling is the one kept.
    uint16_t atom = GlobalAddAtom(u"_0000ABCD");
    EXPECT_GE(atom, 0xC000);
    EXPECT_EQ(GlobalAddAtom(u"_0000abcd"), atom); // names ignore case
    EXPECT_EQ(GlobalGetAtomName(atom), u"_0000ABCD");
    SetProp(top, atom, 1234);
    EXPECT_EQ(GetProp(top, atom), 1234);
    EXPECT_EQ(GetProp(top, u"_0000ABCD"), 1234);
    EXPECT_EQ(RemoveProp(top, atom), 1234);
    EXPECT_EQ(GetProp(top, atom), 0);
    GlobalDeleteAtom(atom);
    EXPECT_EQ(GlobalFindAtom(u"_0000ABCD"), atom); // one reference is left
    GlobalDeleteAtom(atom);
    EXPECT_EQ(GlobalFindAtom(u"_0000ABCD"), 0);
}

TEST_F(WindowTest, MinimizedWindowKeepsItsRestoredPlacement)
{
    THwnd top = TopLevel(50, 50, 200, 100, WS_OVERLAPPEDWINDOW);
    ShowWindow(top, SW_SHOWNORMAL);
    ShowWindow(top, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(top));
    auto sizes = m_recorder.Of(WM_SIZE);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back().WParam, SIZE_MINIMIZED);
    TWindowPlacement placement;
    placement.NormalPosition = {60, 60, 360, 260};
    // Setting a placement on a minimized window changes where it will be restored, not its state;
    // the new 300 x 200 rectangle is checked after SW_RESTORE.
    SetWindowPlacement(top, placement);
    EXPECT_TRUE(IsIconic(top));
    ShowWindow(top, SW_RESTORE);
    TRect rect;
    GetWindowRect(top, rect);
    EXPECT_EQ(rect, (TRect{60, 60, 360, 260}));
}

} // namespace
} // namespace host::testing
