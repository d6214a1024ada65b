/*
 * Exercises the message queue behind the windows: posting, peeking, getting and dispatching, then
 * timers, hot keys, translated keys, committed text and the end of a session. SetUp makes one
 * popup whose class records in m_recorder what its procedure receives. A test feeds messages or
 * input in, moves them along with GetMessage, PumpMessages or a plain Qt event loop, and then
 * compares the returned message or the record. The foreign loop dispatcher and the exception
 * handler are set outside the fixture, so TearDown resets them before it destroys the windows.
 */
#include "host/window/MessageQueue.h"

#include "host/window/Input.h"
#include "tests/host/window/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <stdexcept>
#include <thread>

namespace host::testing {
namespace {

class MessageQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitWindowing();
        RegisterRecordingClass(u"RecQueue", m_recorder);
        m_window = CreateWindowEx(0, u"RecQueue", u"", WS_POPUP, 0, 0, 100, 100, NullHwnd, 0, nullptr);
        // Creation already sends messages to the procedure; clearing here leaves the tests
        // counting only what they cause themselves.
        m_recorder.Clear();
    }
    void TearDown() override
    {
        SetForeignLoopDispatcher(nullptr);
        // One test's handler captures a local string by reference, and that string is gone once
        // the test body has returned.
        SetUnhandledExceptionHandler(nullptr);
        DestroyAllWindows();
    }

    TRecorder m_recorder;
    THwnd m_window{};
};

TEST_F(MessageQueueTest, PostedMessagesComeInOrderAndQuitComesLast)
{
    PostMessage(m_window, WM_USER + 1, 1, 2);
    PostQuitMessage(3);
    // Posted after the quit request and still delivered before it: WM_QUIT comes out only when no
    // other message is waiting.
    PostMessage(m_window, WM_USER + 2, 0, 0);
    TMsg msg;
    ASSERT_TRUE(GetMessage(msg, NullHwnd, 0, 0));
    EXPECT_EQ(msg.Message, WM_USER + 1u);
    EXPECT_EQ(msg.WParam, 1u);
    EXPECT_EQ(msg.LParam, 2);
    ASSERT_TRUE(GetMessage(msg, NullHwnd, 0, 0));
    EXPECT_EQ(msg.Message, WM_USER + 2u);
    // False means WM_QUIT, but msg is filled all the same: WParam carries the exit code 3 given to
    // PostQuitMessage.
    EXPECT_FALSE(GetMessage(msg, NullHwnd, 0, 0));
    EXPECT_EQ(msg.Message, WM_QUIT);
    EXPECT_EQ(msg.WParam, 3u);
    // The GetMessage that reported the quit also used it up, so nothing is left to find.
    EXPECT_FALSE(PeekMessage(msg, NullHwnd, 0, 0, PM_REMOVE | PM_NOYIELD));
}

TEST_F(MessageQueueTest, PeekWithoutRemovingLeavesTheMessageAndFiltersByRange)
{
    PostMessage(m_window, WM_USER + 5, 0, 0);
    PostMessage(m_window, WM_TIMER + 0, 0, 0);
    TMsg msg;
    // WM_USER + 5 is older and stands first, yet the range WM_TIMER to WM_TIMER passes over it.
    // PM_NOREMOVE leaves both messages queued, so the count stays 2 until the next call removes
    // the timer message and it drops to 1.
    ASSERT_TRUE(PeekMessage(msg, NullHwnd, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    EXPECT_EQ(msg.Message, WM_TIMER);
    EXPECT_EQ(QueuedMessageCount(), 2u);
    ASSERT_TRUE(PeekMessage(msg, NullHwnd, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(QueuedMessageCount(), 1u);
    // A range of 0 to 0 means no filter, so the message passed over earlier is found now.
    ASSERT_TRUE(PeekMessage(msg, NullHwnd, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.Message, WM_USER + 5u);
}

TEST_F(MessageQueueTest, DispatchCallsTheProcedureAndIgnoresDeadWindows)
{
    PostMessage(m_window, WM_USER, 7, 0);
    TMsg msg;
    ASSERT_TRUE(GetMessage(msg, NullHwnd, 0, 0));
    // The window dies between GetMessage and DispatchMessage, so msg holds a handle that names no
    // window any more. Dispatching it must return 0 and call no procedure.
    DestroyWindow(m_window);
    // Destruction is recorded too; without this the empty record below would prove nothing about
    // the dispatch.
    m_recorder.Clear();
    EXPECT_EQ(DispatchMessage(msg), 0);
    EXPECT_TRUE(m_recorder.Seen.empty());
    EXPECT_FALSE(PostMessage(m_window, WM_USER, 0, 0));
}

TEST_F(MessageQueueTest, PostingFromAnotherThreadWakesTheWait)
{
    std::thread worker([this] {
        // The pause gives the main thread time to block in GetMessage. Were the post to come
        // first, the test would pass without a wait being woken.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        PostMessage(m_window, WM_USER + 9, 0, 0);
    });
    TMsg msg;
    ASSERT_TRUE(GetMessage(msg, NullHwnd, 0, 0));
    worker.join();
    EXPECT_EQ(msg.Message, WM_USER + 9u);
}

TEST_F(MessageQueueTest, TimerMessagesDoNotPileUpAndStopWithKillTimer)
{
    SetForeignLoopDispatcher([] {}); // the queue keeps what arrives while Qt runs alone
    ASSERT_EQ(SetTimer(m_window, 5, 1), 5u);
    QEventLoop loop;
    QTimer::singleShot(60, &loop, &QEventLoop::quit);
    loop.exec();
    size_t timers = 0;
    TMsg msg;
    while (PeekMessage(msg, NullHwnd, WM_TIMER, WM_TIMER, PM_REMOVE | PM_NOYIELD)) {
        EXPECT_EQ(msg.WParam, 5u);
        ++timers;
    }
    // A 1 ms timer can elapse many times in 60 ms, but no further WM_TIMER is added while the
    // previous one still waits in the queue.
    EXPECT_EQ(timers, 1u);
    QEventLoop again;
    // The loop above emptied the queue. Running Qt again lets a new timer message arrive, so that
    // KillTimer has a pending one to take away.
    QTimer::singleShot(20, &again, &QEventLoop::quit);
    again.exec();
    KillTimer(m_window, 5);
    EXPECT_FALSE(PeekMessage(msg, NullHwnd, WM_TIMER, WM_TIMER, PM_REMOVE | PM_NOYIELD))
        << "a killed timer leaves nothing behind";
}

TEST_F(MessageQueueTest, ThreadTimerRunsItsCallback)
{
    static int calls = 0;
    // The counter is static so that a lambda without captures can reach it, and it therefore keeps
    // its value when the test is repeated in one process.
    calls = 0;
    // With no window and an id of 0 the queue picks the id itself; the returned value is the one
    // KillTimer needs.
    uintptr_t id = SetTimer(NullHwnd, 0, 1, [](void*, THwnd, uintptr_t, uint32_t) { ++calls; });
    ASSERT_NE(id, 0u);
    TMsg msg;
    ASSERT_TRUE(GetMessage(msg, NullHwnd, 0, 0));
    EXPECT_EQ(msg.Message, WM_TIMER);
    // Dispatching the WM_TIMER message is what runs the callback, as there is no window procedure
    // to call.
    DispatchMessage(msg);
    EXPECT_EQ(calls, 1);
    KillTimer(NullHwnd, id);
}

TEST_F(MessageQueueTest, MessagesPostedWhileAQtLoopRunsAreDispatched)
{
    QEventLoop loop;
    // Nothing here calls GetMessage: the post happens inside loop.exec(), and the queue has to be
    // emptied by the running Qt loop itself.
    QTimer::singleShot(0, &loop, [this] { PostMessage(m_window, WM_USER + 3, 0, 0); });
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(m_recorder.Of(WM_USER + 3).size(), 1u);
}

TEST_F(MessageQueueTest, ExceptionsOfAQtLoopDispatchGoToTheHandler)
{
    std::string reported;
    SetUnhandledExceptionHandler([&](std::exception_ptr e) {
        try {
            // An exception_ptr cannot be read directly; throwing it again is the way to reach its
            // what() text.
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            reported = ex.what();
        }
    });
    m_recorder.Handler = [](THwnd, uint32_t message, TWParam, TLParam, TLResult&) -> bool {
        if (message == WM_USER + 4)
            throw std::runtime_error("échec");
        return false;
    };
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [this] { PostMessage(m_window, WM_USER + 4, 0, 0); });
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    // The exception must not leave exec(): the loop has to go on until the 50 ms timer ends it.
    loop.exec();
    EXPECT_EQ(reported, "échec");
}

TEST_F(MessageQueueTest, HotKeyIsTakenBeforeTheFocusedWindowSeesTheKey)
{
    ShowWindow(m_window, SW_SHOWNORMAL);
    SetFocus(m_window);
    ASSERT_TRUE(RegisterHotKey(m_window, 42, 0, vk::Escape));
    EXPECT_FALSE(RegisterHotKey(m_window, 43, 0, vk::Escape)) << "one key, one hot key";
    // The press turns into one WM_HOTKEY with the id 42 in WParam and the key in the high word of
    // LParam. The window gets no WM_KEYDOWN for it.
    SendKeyInput(vk::Escape, true, 0, u"\x1b");
    SendKeyInput(vk::Escape, false, 0, u"\x1b");
    PumpMessages();
    auto hot = m_recorder.Of(WM_HOTKEY);
    ASSERT_EQ(hot.size(), 1u);
    EXPECT_EQ(hot[0].WParam, 42u);
    EXPECT_EQ(HighWordU(hot[0].LParam), vk::Escape);
    EXPECT_TRUE(m_recorder.Of(WM_KEYDOWN).empty());
    UnregisterHotKey(m_window, 42);
    m_recorder.Clear();
    SendKeyInput(vk::Escape, true, 0, u"\x1b");
    PumpMessages();
    EXPECT_EQ(m_recorder.Of(WM_KEYDOWN).size(), 1u);
}

TEST_F(MessageQueueTest, TranslatedCharactersComeBeforeTheKeyRelease)
{
    ShowWindow(m_window, SW_SHOWNORMAL);
    SetFocus(m_window);
    SendKeyInput('A', true, MOD_SHIFT, u"A");
    SendKeyInput('A', false, MOD_SHIFT, u"A");
    // Press and release are both handed over before any pumping, so the WM_CHAR made from the
    // press has to get ahead of the release that already follows it.
    PumpMessages();
    EXPECT_EQ(m_recorder.Messages(m_window, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}),
              (std::vector<uint32_t>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
    auto chars = m_recorder.Of(WM_CHAR);
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0].WParam, TWParam(u'A'));
    auto downs = m_recorder.Of(WM_KEYDOWN);
    EXPECT_EQ(downs[0].WParam, TWParam('A'));
    EXPECT_EQ(HighWordU(downs[0].LParam) & 0x8000, 0) << "a press is not a transition to up";
}

TEST_F(MessageQueueTest, AltKeysAreSystemKeysAndDeleteTypesNothing)
{
    ShowWindow(m_window, SW_SHOWNORMAL);
    SetFocus(m_window);
    SendKeyInput('F', true, MOD_ALT, u"f");
    // Delete comes with the text 0x7f, which must not become a WM_CHAR, whereas Alt+F gives both
    // WM_SYSKEYDOWN and WM_SYSCHAR.
    SendKeyInput(vk::Delete, true, 0, u"\x7f");
    PumpMessages();
    EXPECT_EQ(m_recorder.Messages(m_window, {WM_KEYDOWN, WM_SYSKEYDOWN, WM_CHAR, WM_SYSCHAR}),
              (std::vector<uint32_t>{WM_SYSKEYDOWN, WM_SYSCHAR, WM_KEYDOWN}));
    auto sys = m_recorder.Of(WM_SYSKEYDOWN);
    EXPECT_TRUE(HighWordU(sys[0].LParam) & 0x2000) << "context bit: Alt is down";
}

TEST_F(MessageQueueTest, CommittedTextBecomesCharactersOrImeCharacters)
{
    ShowWindow(m_window, SW_SHOWNORMAL);
    SetFocus(m_window);
    // The flag chooses the message: false gives WM_CHAR, true gives WM_IME_CHAR.
    SendCommittedText(u"ê", false);
    SendCommittedText(u"日", true);
    PumpMessages();
    auto chars = m_recorder.Of(WM_CHAR);
    auto ime = m_recorder.Of(WM_IME_CHAR);
    ASSERT_EQ(chars.size(), 1u);
    ASSERT_EQ(ime.size(), 1u);
    EXPECT_EQ(chars[0].WParam, TWParam(u'ê'));
    EXPECT_EQ(ime[0].WParam, TWParam(u'日'));
}

TEST_F(MessageQueueTest, SessionEndAsksEveryWindowAndStopsAtARefusal)
{
    bool refuse = true;
    // The handler reads refuse by reference, so the same one answers 0 in the first round and 1 in
    // the second.
    m_recorder.Handler = [&](THwnd, uint32_t message, TWParam, TLParam, TLResult& result) {
        if (message != WM_QUERYENDSESSION)
            return false;
        result = refuse ? 0 : 1;
        return true;
    };
    EXPECT_FALSE(SimulateSessionEnd());
    auto ends = m_recorder.Of(WM_ENDSESSION);
    ASSERT_EQ(ends.size(), 1u);
    // WM_ENDSESSION follows a refusal too; WParam 0 says that the session goes on, and 1 that it
    // really ends.
    EXPECT_EQ(ends[0].WParam, 0u);
    refuse = false;
    m_recorder.Clear();
    EXPECT_TRUE(SimulateSessionEnd());
    ends = m_recorder.Of(WM_ENDSESSION);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].WParam, 1u);
}

} // namespace
} // namespace host::testing
