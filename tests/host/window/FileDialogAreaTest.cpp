/*
 * Runs the file dialog with an extra area in which the program places its own windows, and checks
 * that area's position, input, resizing and lifetime. RunFileDialog blocks until the dialog
 * closes, so the checks that need it open run from a zero-delay timer inside the dialog's event
 * loop. They store what they see in locals of the test, which compares them after the call
 * returns. A guard timer rejects a dialog that nothing else has closed.
 */
#include "host/window/CommonDialogs.h"

#include "host/window/Input.h"
#include "tests/host/window/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QTimer>

namespace host::testing {
namespace {

/// Closes whatever modal dialog is up.
void RejectModalDialog()
{
    // With no modal widget up the cast gives null and nothing happens, so a timer that fires late
    // does no harm.
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
        dialog->reject();
}

class FileDialogAreaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitWindowing();
        RegisterRecordingClass(u"RecDlgArea", m_recorder);
        // A test that goes wrong must not leave the dialog waiting for a user.
        m_guard.setSingleShot(true);
        QObject::connect(&m_guard, &QTimer::timeout, &RejectModalDialog);
        // Twenty seconds; the timer fires from the dialog's own event loop, so it can end a run
        // that blocks the test.
        m_guard.start(20000);
    }
    void TearDown() override
    {
        m_guard.stop();
        DestroyAllWindows();
    }

    TFileDialogRequest Request() const
    {
        TFileDialogRequest request;
        request.Title = u"Ouvrir";
        const QString temp = QDir::tempPath();
        request.Folder.assign(reinterpret_cast<const char16_t*>(temp.utf16()), size_t(temp.size()));
        request.Filter = u"Documents|*.rtf";
        request.Bounds = {100, 80, 900, 580};
        return request;
    }

    TRecorder m_recorder;
    QTimer m_guard;
};

TEST_F(FileDialogAreaTest, TheProgramsWindowsInTheAreaShowTakeClicksFollowTheDialogAndGoWithIt)
{
    TFileDialogRequest request = Request();
    request.ExtraAreaWidth = 160;
    THwnd area{}, child{};
    std::vector<TRect> areaRects;
    TRect before, after;
    QRect dialogRect;
    THwnd underPointer{};
    size_t downs = 0;
    // Called again when the area changes, so each call records the rectangle but the child window
    // and the timer are set up on the first one alone.
    request.OnLayout = [&](THwnd window) {
        area = window;
        TRect rect;
        GetWindowRect(window, rect);
        areaRects.push_back(rect);
        if (child != NullHwnd)
            return;
        child =
            CreateWindowEx(0, u"RecDlgArea", u"", WS_CHILD | WS_VISIBLE, 10, 10, 100, 40, window, 0, nullptr);
        // Waits until this callback has returned and the event loop runs again. Capturing by
        // reference holds because the test's locals live until RunFileDialog returns.
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            dialogRect = dialog->frameGeometry();
            GetWindowRect(area, before);
            TRect childRect;
            GetWindowRect(child, childRect);
            // The child is 100 by 40, so half of each gives its middle in screen coordinates.
            const TPoint centre{childRect.Left + 50, childRect.Top + 20};
            underPointer = WindowFromPoint(centre);
            // Drops the messages recorded while the child was created, so the count below comes
            // from this one click.
            m_recorder.Clear();
            SendMouseInput(TPointerAction::Press, TPointerButton::Left, centre);
            SendMouseInput(TPointerAction::Release, TPointerButton::Left, centre);
            PumpMessages();
            downs = m_recorder.Of(WM_LBUTTONDOWN).size();
            // A taller dialog makes a taller area, and its owner hears of it.
            dialog->resize(dialog->width(), dialog->height() + 100);
            // The new size reaches the area through Qt's event queue, so events are processed
            // before its rectangle is read again.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            GetWindowRect(area, after);
            RejectModalDialog();
        });
    };
    const TFileDialogResult result = RunFileDialog(request);

    EXPECT_FALSE(result.Accepted);
    ASSERT_NE(area, NullHwnd);
    EXPECT_GE(before.Width(), 160);
    // The area lies inside the dialog, at the right of its standard controls.
    EXPECT_GE(before.Left, dialogRect.x() + dialogRect.width() / 2);
    EXPECT_LE(before.Right, dialogRect.x() + dialogRect.width());
    EXPECT_GE(before.Top, dialogRect.y());
    EXPECT_EQ(underPointer, child);
    EXPECT_EQ(downs, 1u);
    EXPECT_EQ(after.Height(), before.Height() + 100);
    ASSERT_FALSE(areaRects.empty());
    EXPECT_EQ(areaRects.back(), after) << "the owner hears of the last change";
    // The area and its windows do not outlive the dialog.
    EXPECT_FALSE(IsWindow(area));
    EXPECT_FALSE(IsWindow(child));
}

TEST_F(FileDialogAreaTest, WithoutAWidthThereIsNoArea)
{
    TFileDialogRequest request = Request();
    bool told = false;
    request.OnLayout = [&](THwnd) {
        told = true;
    };
    // Queued before the call, since nothing after RunFileDialog runs until the dialog has closed.
    QTimer::singleShot(0, &RejectModalDialog);
    EXPECT_FALSE(RunFileDialog(request).Accepted);
    EXPECT_FALSE(told);
}

} // namespace
} // namespace host::testing
