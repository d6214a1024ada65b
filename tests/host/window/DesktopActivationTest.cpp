// Activation as a window manager gives it: the program asks the desktop for the window it activates,
// and the desktop says later, window by window, which one it made active. A report is followed, never
// asked for again: with two requests still on their way (a dialog ends and its owner takes the
// activation back, then a progress window shows and takes it), asking back each report made the two
// windows trade the activation for ever, and a loop that pumps the messages while it waits on work
// of its own never got back to that work.

#include "host/window/Input.h"
#include "host/window/Window.h"
#include "host/window/WindowInternal.h"
#include "tests/host/window/WindowTestSupport.h"

#include <QApplication>
#include <QMetaObject>
#include <QWidget>
#include <QWindow>

#include <deque>
#include <gtest/gtest.h>

namespace host::testing {
namespace {

class DesktopActivationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitWindowing();
        RegisterRecordingClass(u"ActivatedWindow", m_recorder);
        m_main = CreateWindowEx(0, u"ActivatedWindow", u"principale", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40,
                                30, 600, 400, NullHwnd, 0, nullptr);
        m_progress = CreateWindowEx(0, u"ActivatedWindow", u"progression", WS_POPUP | WS_CAPTION, 200, 150,
                                    300, 100, m_main, 0, nullptr);
        ASSERT_NE(m_main, NullHwnd);
        ASSERT_NE(m_progress, NullHwnd);
        PumpMessages();
        // What the program asks of the desktop: under the test's platform an activation asked for
        // becomes the desktop's focus window at once.
        m_watch = QObject::connect(qApp, &QGuiApplication::focusWindowChanged, [this](QWindow* window) {
            for (THwnd hwnd : {m_main, m_progress, m_dialog})
                if (QWidget* widget = DesktopWidget(hwnd); widget && widget->windowHandle() == window)
                    m_asked.push_back(hwnd);
        });
    }
    void TearDown() override
    {
        QObject::disconnect(m_watch);
        DestroyAllWindows();
    }

    /// The desktop's widget of a top-level window, found by its title.
    static QWidget* DesktopWidget(THwnd hwnd)
    {
        if (hwnd == NullHwnd || !IsWindow(hwnd))
            return nullptr;
        const std::u16string title = GetWindowText(hwnd);
        const QString wanted = QString::fromStdU16String(title);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->windowTitle() == wanted)
                return widget;
        return nullptr;
    }
    /// The windows asked for since the last call, in order.
    std::vector<THwnd> TakeAsked()
    {
        PumpMessages();
        std::vector<THwnd> asked;
        asked.swap(m_asked);
        return asked;
    }

    TRecorder m_recorder;
    THwnd m_main{}, m_progress{}, m_dialog{};
    std::vector<THwnd> m_asked;
    QMetaObject::Connection m_watch;
};

TEST_F(DesktopActivationTest, TwoActivationsOnTheirWayEndOnTheLastOneAskedFor)
{
    // A dialog of the main window ends, and a progress window shows at once: the main window and then
    // the progress window are asked for before the desktop reports either.
    m_dialog = CreateWindowEx(0, u"ActivatedWindow", u"dialogue", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100,
                              100, 300, 200, m_main, 0, nullptr);
    SetActiveWindow(m_dialog);
    TakeAsked();
    DestroyWindow(m_dialog);
    m_dialog = NullHwnd;
    ShowWindow(m_progress, SW_SHOWNORMAL);
    std::deque<THwnd> reports;
    for (THwnd asked : TakeAsked())
        reports.push_back(asked);
    ASSERT_EQ(reports, (std::deque<THwnd>{m_main, m_progress})) << "both on their way";

    // The window manager reports each activation it made, in order, and makes the next one the
    // program asks for meanwhile.
    int32_t reported = 0;
    while (!reports.empty() && reported < 40) {
        const THwnd report = reports.front();
        reports.pop_front();
        ++reported;
        OnDesktopActivated(report);
        for (THwnd asked : TakeAsked())
            reports.push_back(asked);
    }
    EXPECT_TRUE(reports.empty()) << "the windows still trade the activation after " << reported << " reports";
    EXPECT_EQ(reported, 2);
    EXPECT_EQ(GetActiveWindow(), m_progress);
    QWidget* progress = DesktopWidget(m_progress);
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(QGuiApplication::focusWindow(), progress->windowHandle()) << "the desktop agrees";
}

TEST_F(DesktopActivationTest, AReportedActivationIsFollowedAndAskedForOnlyToLeaveADisabledWindow)
{
    struct TCase {
        const char* Name;
        bool ReportMain;     ///< the desktop activates the main window, else the progress window
        bool MainDisabled;   ///< a modal run of the progress window disabled the main window
        bool ProgressActive; ///< the program's active window before the report
        bool ActiveAfter;    ///< the progress window is the program's active window after it
        bool AsksProgress;   ///< the program asks the desktop for the progress window
    };
    const TCase cases[] = {
        {"another window", false, false, false, true, false},
        {"the active window", true, false, false, false, false},
        {"a window a modal run disabled", true, true, true, true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ShowWindow(m_progress, SW_SHOWNORMAL);
        EnableWindow(m_main, true);
        SetActiveWindow(c.ProgressActive ? m_progress : m_main);
        if (c.MainDisabled)
            EnableWindow(m_main, false);
        TakeAsked();
        const THwnd reported = c.ReportMain ? m_main : m_progress;
        QWidget* widget = DesktopWidget(reported);
        ASSERT_NE(widget, nullptr);
        // The desktop's own doing, then its report.
        widget->activateWindow();
        TakeAsked();
        m_recorder.Clear();
        OnDesktopActivated(reported);
        const std::vector<THwnd> asked = TakeAsked();

        EXPECT_EQ(GetActiveWindow(), c.ActiveAfter ? m_progress : m_main);
        EXPECT_EQ(asked, c.AsksProgress ? std::vector<THwnd>{m_progress} : std::vector<THwnd>{});
        const bool changed = c.ActiveAfter != c.ProgressActive;
        EXPECT_EQ(m_recorder.Of(WM_ACTIVATE).size(), changed ? 2u : 0u) << "both windows told of a change";
        EnableWindow(m_main, true);
    }
}

} // namespace
} // namespace host::testing
