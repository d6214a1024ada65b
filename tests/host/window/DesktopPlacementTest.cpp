// Where the desktop puts a top-level window, as a window manager does it: the window's place, the
// mapping between the screen and its client area and the window under a point follow the place the
// desktop reports, in every state of the window; and an owned window is the desktop's transient
// window of its owner instead of staying above every window.

#include "host/window/Input.h"
#include "host/window/Window.h"
#include "tests/host/window/WindowTestSupport.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace host::testing {
namespace {

class DesktopPlacementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitWindowing();
        RegisterRecordingClass(u"PlacedWindow", m_recorder);
    }
    void TearDown() override { DestroyAllWindows(); }

    /// The desktop's widget of a top-level window, found by its title.
    static QWidget* DesktopWidget(const char16_t* title)
    {
        const QString wanted = QString::fromUtf16(title);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->windowTitle() == wanted)
                return widget;
        return nullptr;
    }

    TRecorder m_recorder;
};

TEST_F(DesktopPlacementTest, TheScreenMappingFollowsWhereTheDesktopPutsTheWindowInEveryState)
{
    // The window manager moves the client area by its title bar: under a maximised window's bar, or
    // wherever it places a normal window.
    struct TCase {
        const char16_t* Title;
        uint32_t State;
    };
    const TCase cases[] = {{u"maximised", WS_MAXIMIZE}, {u"normal", 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.Title).toStdString());
        THwnd top = CreateWindowEx(0, u"PlacedWindow", c.Title, WS_OVERLAPPEDWINDOW | c.State | WS_VISIBLE,
                                   40, 30, 500, 400, NullHwnd, 0, nullptr);
        ASSERT_NE(top, NullHwnd);
        PumpMessages();
        TRect before;
        GetWindowRect(top, before);
        QWidget* widget = DesktopWidget(c.Title);
        ASSERT_NE(widget, nullptr);

        const QRect placed(before.Left + 7, before.Top + 19, before.Width() - 14, before.Height() - 26);
        widget->setGeometry(placed);
        PumpMessages();

        // Where the desktop put it (a platform may adjust the place asked for).
        const QRect actual = widget->geometry();
        ASSERT_NE(actual.topLeft(), QPoint(before.Left, before.Top)) << "the desktop moved the window";
        TRect rect;
        GetWindowRect(top, rect);
        EXPECT_EQ(rect,
                  (TRect{actual.x(), actual.y(), actual.x() + actual.width(), actual.y() + actual.height()}));
        EXPECT_EQ(IsZoomed(top), c.State == WS_MAXIMIZE) << "the state stays";
        // The client area's corner lies where the desktop shows the widget, moved only by the
        // window's own frame.
        TPoint origin{};
        ClientToScreen(top, origin);
        const QPoint widgetOnScreen = widget->mapToGlobal(QPoint(0, 0));
        EXPECT_GE(origin.X, widgetOnScreen.x());
        EXPECT_GE(origin.Y, widgetOnScreen.y());
        EXPECT_LT(origin.Y, widgetOnScreen.y() + 40);
        TPoint pointer{actual.x() + 30, actual.y() + 50};
        ScreenToClient(top, pointer);
        EXPECT_EQ(pointer, (TPoint{actual.x() + 30 - origin.X, actual.y() + 50 - origin.Y}));
        EXPECT_LE(pointer.Y, 50);
        EXPECT_EQ(WindowFromPoint({actual.x() + 20, actual.y() + 20}), top);
        EXPECT_NE(WindowFromPoint({actual.x() + 20, actual.y() - 1}), top)
            << "above the widget the title bar is the desktop's";
        DestroyWindow(top);
    }
}

TEST_F(DesktopPlacementTest, AMaximisedWindowMovedByTheDesktopKeepsItsNormalPlace)
{
    THwnd top = CreateWindowEx(0, u"PlacedWindow", u"kept", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 500,
                               400, NullHwnd, 0, nullptr);
    ASSERT_NE(top, NullHwnd);
    ShowWindow(top, SW_SHOWMAXIMIZED);
    PumpMessages();
    QWidget* widget = DesktopWidget(u"kept");
    ASSERT_NE(widget, nullptr);
    widget->move(widget->x(), widget->y() + 19);
    PumpMessages();
    TWindowPlacement placement;
    ASSERT_TRUE(GetWindowPlacement(top, placement));
    EXPECT_EQ(placement.NormalPosition, (TRect{40, 30, 540, 430}));
    ShowWindow(top, SW_RESTORE);
    PumpMessages();
    TRect rect;
    GetWindowRect(top, rect);
    EXPECT_EQ(rect, (TRect{40, 30, 540, 430}));
}

TEST_F(DesktopPlacementTest, AnOwnedTopmostWindowIsTransientForItsOwnerAndNotAboveEveryWindow)
{
    THwnd owner = CreateWindowEx(0, u"PlacedWindow", u"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 500,
                                 400, NullHwnd, 0, nullptr);
    THwnd owned = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, u"PlacedWindow",
                                 u"owned", WS_POPUP, 60, 60, 100, 50, owner, 0, nullptr);
    THwnd alone = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, u"PlacedWindow",
                                 u"alone", WS_POPUP, 60, 60, 100, 50, NullHwnd, 0, nullptr);
    ASSERT_NE(owned, NullHwnd);
    ShowWindow(owned, SW_SHOWNA);
    ShowWindow(alone, SW_SHOWNA);
    PumpMessages();
    QWidget* ownerWidget = DesktopWidget(u"owner");
    QWidget* ownedWidget = DesktopWidget(u"owned");
    QWidget* aloneWidget = DesktopWidget(u"alone");
    ASSERT_TRUE(ownerWidget && ownedWidget && aloneWidget);
    ASSERT_NE(ownedWidget->windowHandle(), nullptr);
    EXPECT_EQ(ownedWidget->windowHandle()->transientParent(), ownerWidget->windowHandle());
    EXPECT_FALSE(ownedWidget->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(aloneWidget->windowFlags() & Qt::WindowStaysOnTopHint) << "without an owner it stays on top";
    EXPECT_TRUE(GetWindowLongPtr(owned, GWL_EXSTYLE) & WS_EX_TOPMOST) << "the window keeps its style";
}

} // namespace
} // namespace host::testing
