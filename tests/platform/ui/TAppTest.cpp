/*
 * Exercises the application object: its message loop, idle work, mouse tracking, exception
 * reporting, hooks, topmost handling, session end and cursor table. Most tests build a form with
 * probe controls, post messages or send input, let the queue run and then compare logged messages
 * or counters. Handlers set on the application or on a control capture locals of the test body by
 * reference, so they are meaningful only while that body runs. The last shell tests swap in a fake
 * shell to watch what the application asks of it.
 */
#include "platform/ui/TApp.h"

#include "host/base/Exception.h"
#include "host/window/Input.h"
#include "host/window/MessageQueue.h"
#include "host/window/Messages.h"
#include "host/window/Window.h"
#include "platform/Services.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <QEventLoop>
#include <QTimer>

#include <stdexcept>

using namespace host;

namespace uitest {
namespace {

class TAppTest : public UiTest {};

TEST_F(TAppTest, IdleWorkRunsOncePerEmptyQueue)
{
    TForm* form = NewForm();
    int idles = 0;
    PostMessage(form->Handle(), WM_USER, 0, 0);
    PostMessage(form->Handle(), WM_USER, 0, 0);
    // The idle work itself ends the wait that follows it, so that nothing depends on a timer firing
    // after the queue was seen empty.
    App().OnIdle = [&] {
        if (++idles == 1)
            PostMessage(form->Handle(), WM_USER, 0, 0);
    };
    // Each of these two calls takes one posted message, so the queue is not yet found empty and
    // the idle handler stays unused until the third call.
    App().HandleMessage();
    App().HandleMessage();
    EXPECT_EQ(idles, 0) << "the queue was never empty";
    App().HandleMessage(); // empty: idle work, then a wait that its message ends
    EXPECT_EQ(idles, 1) << "never twice without a message between";
}

TEST_F(TAppTest, MouseEnterAndLeaveFollowTheCapture)
{
    TForm* form = NewForm(0, 0, 400, 200);
    auto* a = new TProbeControl(m_owner.get());
    auto* b = new TProbeControl(m_owner.get());
    a->SetBounds(0, 0, 100, 100);
    b->SetBounds(200, 0, 100, 100);
    a->SetParent(form);
    b->SetParent(form);
    // The logs are attached after parenting, so they hold only what the cursor moves below cause.
    TMessageLog logA(*a), logB(*b);

    SetCursorPos(a->ClientToScreen({10, 10}).X, a->ClientToScreen({10, 10}).Y);
    // Moving the cursor alone is not pumped here. The idle pass compares the control under the
    // cursor with the previous one and sends the enter and leave notifications.
    App().Idle();
    EXPECT_EQ(App().ControlUnderMouse(), a);
    EXPECT_EQ(logA.Count(XM_MOUSEENTER), 1u);

    a->SetMouseCapture(true);
    logA.Clear();
    SetCursorPos(b->ClientToScreen({10, 10}).X, b->ClientToScreen({10, 10}).Y);
    App().Idle();
    // The capture does not freeze the tracking: the control under the mouse becomes b. It only
    // filters the notifications, so a is told of the leave while b hears nothing.
    EXPECT_EQ(App().ControlUnderMouse(), b);
    EXPECT_EQ(logA.Count(XM_MOUSELEAVE), 1u);
    EXPECT_EQ(logB.Count(XM_MOUSEENTER), 0u) << "nothing to B while A holds the capture";

    SetCursorPos(a->ClientToScreen({10, 10}).X, a->ClientToScreen({10, 10}).Y);
    App().Idle();
    // The log of a was cleared after the first enter, so this single count is the return to a. As
    // b was never entered, it gets no leave either.
    EXPECT_EQ(logA.Count(XM_MOUSEENTER), 1u);
    EXPECT_EQ(logB.Count(XM_MOUSELEAVE), 0u);
    // The capture is given up before the body ends, so that it is not left set on a control of
    // this test.
    a->SetMouseCapture(false);
}

TEST_F(TAppTest, DisabledControlUnderTheMouseIsEnteredToo)
{
    TForm* form = NewForm(0, 0, 400, 200);
    auto* button = new TProbeControl(m_owner.get());
    button->SetBounds(10, 10, 80, 30);
    button->SetParent(form);
    // Disabling must affect neither the search for the control under the mouse nor the enter
    // notification.
    button->SetEnabled(false);
    TMessageLog log(*button);
    SetCursorPos(button->ClientToScreen({5, 5}).X, button->ClientToScreen({5, 5}).Y);
    App().Idle();
    EXPECT_EQ(App().ControlUnderMouse(), button);
    EXPECT_EQ(log.Count(XM_MOUSEENTER), 1u);
}

// The four clicks share one control and one list of boxes, so the expected sizes are cumulative: 0
// after the abort, 1 after the library exception, 2 after the standard one. The last click proves
// that an exception thrown in a handler ends neither the loop nor the control's ability to be
// clicked.
TEST_F(TAppTest, AbortIsSilentAndOtherExceptionsAreReportedOnce)
{
    TForm* form = NewForm();
    auto* control = new TProbeControl(m_owner.get());
    control->SetBounds(10, 10, 80, 40);
    control->SetParent(form);
    control->OnClick = [](TComponent*) {
        throw host::EAbort();
    };
    ClickAt(*control, {5, 5});
    EXPECT_TRUE(m_errorBoxes.empty());

    control->OnClick = [](TComponent*) {
        throw host::Exception("Le fichier est introuvable.");
    };
    ClickAt(*control, {5, 5});
    ASSERT_EQ(m_errorBoxes.size(), 1u);
    EXPECT_EQ(m_errorBoxes[0], u"Le fichier est introuvable.");

    control->OnClick = [](TComponent*) {
        // This type does not derive from the library's exception, so its message "x" is not what
        // the user sees; the class name is.
        throw std::length_error("x");
    };
    ClickAt(*control, {5, 5});
    ASSERT_EQ(m_errorBoxes.size(), 2u);
    EXPECT_EQ(m_errorBoxes[1], u"std::length_error") << "a foreign exception shows its class";

    // The loop goes on.
    int clicks = 0;
    control->OnClick = [&](TComponent*) {
        ++clicks;
    };
    ClickAt(*control, {5, 5});
    EXPECT_EQ(clicks, 1);
}

TEST_F(TAppTest, OnExceptionReceivesTheExceptionInsteadOfTheBox)
{
    TForm* form = NewForm();
    auto* control = new TProbeControl(m_owner.get());
    control->SetBounds(10, 10, 80, 40);
    control->SetParent(form);
    std::string seen;
    TComponent* sender = nullptr;
    App().OnException = [&](TComponent* s, const host::Exception& e) {
        // The sender is the control whose handler threw, not the form or the application. Only the
        // text is copied out of the exception, since the reference is good just for the duration
        // of the call.
        sender = s;
        seen = e.Message();
    };
    control->OnClick = [](TComponent*) {
        throw host::Exception("refus");
    };
    ClickAt(*control, {5, 5});
    EXPECT_EQ(seen, "refus");
    EXPECT_EQ(sender, control);
    EXPECT_TRUE(m_errorBoxes.empty());
}

TEST_F(TAppTest, MessagePostedWhileAQtModalLoopRunsIsDispatched)
{
    TForm* form = NewForm();
    auto* control = new TProbeControl(m_owner.get());
    control->SetParent(form);
    TMessageLog log(*control);
    QEventLoop loop;
    // The message is posted from inside the Qt loop, and the test never pumps the queue itself.
    // Only the running Qt loop can therefore bring it to the control before the second timer quits
    // after 100 ms.
    QTimer::singleShot(0, &loop, [control] { PostMessage(control->Handle(), WM_USER + 11, 0, 0); });
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(log.Count(WM_USER + 11), 1u);
}

TEST_F(TAppTest, KeysGoFirstToTheFocusedControlAsNotifications)
{
    TForm* form = NewForm();
    auto* control = new TProbeControl(m_owner.get());
    control->SetParent(form);
    form->SetActiveControl(control);
    form->FocusWindow();
    ASSERT_EQ(GetFocus(), control->Handle());
    bool used = true;
    auto previous = control->WindowProc;
    std::vector<uint32_t> order;
    // The previous procedure is captured by value because the control belongs to the fixture's
    // owner and can outlive this body. Everything not swallowed here must be passed on to it, or
    // the control would stop handling its messages.
    control->WindowProc = [&, previous](TMessage& message) {
        if (message.Msg == XN_KEYDOWN || message.Msg == WM_KEYDOWN || message.Msg == WM_CHAR)
            order.push_back(message.Msg);
        if (message.Msg == XN_KEYDOWN && used) {
            // A nonzero result reports the key as used. The loop then drops it, so neither
            // WM_KEYDOWN nor the WM_CHAR made by translation follows.
            message.Result = 1;
            return;
        }
        previous(message);
    };
    SendKeyInput('Q', true, 0, u"q");
    Pump();
    EXPECT_EQ(order, (std::vector<uint32_t>{XN_KEYDOWN}))
        << "a used key is neither translated nor dispatched";
    // The handler reads this flag by reference, so the same key now passes through and shows the
    // full order: notification, key message, character.
    used = false;
    order.clear();
    SendKeyInput('Q', true, 0, u"q");
    Pump();
    EXPECT_EQ(order, (std::vector<uint32_t>{XN_KEYDOWN, WM_KEYDOWN, WM_CHAR}));
}

TEST_F(TAppTest, MessageHookSeesMessagesFirst)
{
    TForm* form = NewForm();
    auto* control = new TProbeControl(m_owner.get());
    control->SetParent(form);
    TMessageLog log(*control);
    App().OnMessage = [](TMsg& msg, bool& handled) {
        // Setting handled to true keeps the message from its window. The hook writes the flag for
        // each message, so WM_USER + 2 goes on to the control as usual.
        handled = msg.Message == WM_USER + 1;
    };
    PostMessage(control->Handle(), WM_USER + 1, 0, 0);
    PostMessage(control->Handle(), WM_USER + 2, 0, 0);
    Pump();
    EXPECT_EQ(log.Count(WM_USER + 1), 0u);
    EXPECT_EQ(log.Count(WM_USER + 2), 1u);
}

TEST_F(TAppTest, ApplicationWindowHooksAddAndRemoveByMessage)
{
    // The hook is a lambda without captures, so it needs a static to count in. A static keeps its
    // value when the test is repeated in one process, hence the reset.
    static int seen = 0;
    seen = 0;
    TAppHook hook{[](void*, TMessage& message) {
                      if (message.Msg != WM_USER + 3)
                          return false;
                      ++seen;
                      message.Result = 9;
                      return true;
                  },
                  nullptr};
    SendMessage(App().Handle(), XM_APPHOOK, 0, reinterpret_cast<TLParam>(&hook));
    EXPECT_EQ(SendMessage(App().Handle(), WM_USER + 3, 0, 0), 9);
    // A WPARAM of 0 added the hook and 1 removes it, found by the address given. The hook is a
    // local, so it has to be removed before the body returns.
    SendMessage(App().Handle(), XM_APPHOOK, 1, reinterpret_cast<TLParam>(&hook));
    EXPECT_EQ(SendMessage(App().Handle(), WM_USER + 3, 0, 0), 0);
    EXPECT_EQ(seen, 1);
}

// Suspensions nest. After two suspends the first resume leaves the panel without the topmost
// style, and only the second restores it.
TEST_F(TAppTest, TopMostWindowsReturnOnlyAfterTheLastResume)
{
    TForm* panel = NewForm(0, 0, 50, 50);
    panel->SetFormStyle(fsStayOnTop);
    panel->Show();
    ASSERT_TRUE(GetWindowLongPtr(panel->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    App().SuspendTopMosts(false);
    App().SuspendTopMosts(false);
    EXPECT_FALSE(GetWindowLongPtr(panel->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    App().ResumeTopMosts();
    EXPECT_FALSE(GetWindowLongPtr(panel->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    App().ResumeTopMosts();
    EXPECT_TRUE(GetWindowLongPtr(panel->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
}

namespace {
// Stands in for the shell and counts the calls. The escape counter goes up and down, so it shows
// the registrations still open, while the session counter only grows.
class TFakeShell final : public TShellHooks {
public:
    int EscapeRegistrations = 0;
    int EndSessions = 0;
    void RegisterEscapeKey() override { ++EscapeRegistrations; }
    void UnregisterEscapeKey() override { --EscapeRegistrations; }
    void EndSession() override { ++EndSessions; }
};
} // namespace

TEST_F(TAppTest, SessionEndWritesThroughTheShellAndEndsTheLoop)
{
    TFakeShell shell;
    // The shell lives on the stack, so each test that installs it must uninstall it before
    // returning.
    platform::Services().Install(&shell);
    TForm* form = NewForm();
    bool asked = false;
    form->OnCloseQuery = [&](TComponent*, bool& canClose) {
        asked = true;
        canClose = true;
    };
    // Ending the session first asks the form. Its consent lets the simulation return true, tells
    // the shell once and marks the loop as quit.
    EXPECT_TRUE(SimulateSessionEnd());
    EXPECT_TRUE(asked);
    EXPECT_EQ(shell.EndSessions, 1);
    EXPECT_TRUE(App().QuitReceived());
    platform::Services().Uninstall(&shell);
}

TEST_F(TAppTest, CaptureRegistersTheEscapeKeyWithTheShell)
{
    TFakeShell shell;
    platform::Services().Install(&shell);
    TForm* form = NewForm();
    auto* control = new TProbeControl(m_owner.get());
    control->SetParent(form);
    control->SetMouseCapture(true);
    // The key is registered exactly as long as the capture lasts: 1 while it is held, back to 0 on
    // release.
    EXPECT_EQ(shell.EscapeRegistrations, 1);
    control->SetMouseCapture(false);
    EXPECT_EQ(shell.EscapeRegistrations, 0);
    platform::Services().Uninstall(&shell);
}

TEST_F(TAppTest, CursorNumbersLoadOnce)
{
    EXPECT_EQ(App().GetCursor(0), 0u);
    EXPECT_NE(App().GetCursor(1), 0u);
    // Comparing handles works only if loading the same cursor again yields the same handle. Number
    // 0 and the unlisted 64 both give 0.
    EXPECT_EQ(App().GetCursor(9), LoadCursor(TSystemCursor::IBeam));
    EXPECT_EQ(App().GetCursor(8), LoadCursor("DragText"));
    EXPECT_EQ(App().GetCursor(64), 0u);
}

} // namespace
} // namespace uitest
