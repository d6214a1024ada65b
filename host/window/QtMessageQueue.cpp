/*
 * Gives a Win32-style program its message queue on top of Qt's event loop. Posted messages,
 * desktop input and timer ticks enter one ring under a mutex, and PeekMessage and GetMessage take
 * them from there, polling Qt when nothing fits. Mouse input gets its window only when it is
 * looked at, so hit testing sees the windows as they are then. The message last taken stays
 * current, with its text and saved Qt event, for the calls that follow. When a loop of Qt's own
 * runs, the pump drains the queue instead. StartQueue has to create the pump before a timer can be
 * set.
 */
#include "host/window/MessageQueue.h"

#include "host/window/MenuInternal.h"
#include "host/window/Messages.h"
#include "host/window/QtWindowInternal.h"
#include "host/window/Window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QTimerEvent>

#include <atomic>
#include <memory>
#include <cstdio>
#include <mutex>
#include <thread>
#include <typeinfo>

namespace host {

namespace {

enum class TEntryKind : uint8_t { Posted, Mouse, Input };

struct TQueueEntry {
    TMsg Msg;
    TEntryKind Kind = TEntryKind::Posted;
    bool Resolved = false; ///< a mouse entry whose window and client point are known
    TInputEvent Input;
    std::unique_ptr<QEvent> Saved; ///< the desktop's event, handed back by the default handling

    /// The entry without its saved event, which stays with this one.
    TQueueEntry CopyWithoutEvent() const
    {
        TQueueEntry copy;
        copy.Msg = Msg;
        copy.Kind = Kind;
        copy.Resolved = Resolved;
        copy.Input = Input;
        return copy;
    }
};

/// A ring of entries that grows by doubling and never shrinks, so that steady use allocates nothing.
class TRing {
public:
    size_t Size() const { return m_count; }
    // Counts from the oldest entry. The mask replaces a modulo and needs a power of two as size:
    // with 64 slots and the head at 62, index 3 lands in slot 65 & 63 = 1.
    TQueueEntry& At(size_t index) { return m_items[(m_head + index) & (m_items.size() - 1)]; }
    void PushBack(TQueueEntry entry)
    {
        Reserve();
        m_items[(m_head + m_count) & (m_items.size() - 1)] = std::move(entry);
        ++m_count;
    }
    void PushFront(TQueueEntry entry)
    {
        Reserve();
        // Adding the size minus one steps the head back without going below zero: from 0 in a ring
        // of 64 it goes to 63.
        m_head = (m_head + m_items.size() - 1) & (m_items.size() - 1);
        m_items[m_head] = std::move(entry);
        ++m_count;
    }
    // Removes an entry from anywhere and keeps the order of the rest: the entries before it move
    // one place back, then the head moves up. Index 0 moves nothing. The index must be below
    // Size().
    TQueueEntry Take(size_t index)
    {
        TQueueEntry entry = std::move(At(index));
        for (size_t i = index; i > 0; --i)
            At(i) = std::move(At(i - 1));
        At(0) = TQueueEntry();
        m_head = (m_head + 1) & (m_items.size() - 1);
        --m_count;
        return entry;
    }

private:
    void Reserve()
    {
        if (m_count < m_items.size())
            return;
        // Starts at 64 and doubles, which keeps the size a power of two for the mask. The entries
        // are laid out from the oldest on, so the head restarts at 0.
        std::vector<TQueueEntry> grown(m_items.empty() ? 64 : m_items.size() * 2);
        for (size_t i = 0; i < m_count; ++i)
            grown[i] = std::move(At(i));
        m_items.swap(grown);
        m_head = 0;
    }

    std::vector<TQueueEntry> m_items;
    size_t m_head = 0;
    size_t m_count = 0;
};

// A timer is known by its window and id together; SetTimer replaces an existing one with the same
// pair.
struct TTimer {
    THwnd Hwnd{};
    uintptr_t Id = 0;
    int QtId = 0;
    TTimerProc Proc = nullptr;
    void* Object = nullptr;
    // New for each SetTimer call and carried in LParam, so a message left over from a replaced
    // timer does not reach the callback of its successor.
    uint32_t Serial = 0;
    // Set while a WM_TIMER of this timer waits in the ring; ticks that come meanwhile are dropped.
    bool Pending = false;
};

struct THotKey {
    THwnd Hwnd{};
    int32_t Id = 0;
    uint32_t Modifiers = 0;
    uint32_t VirtualKey = 0;
};

/// Wakes the thread for posted messages and runs them while a loop of Qt's own runs; owns the timers.
class TPump final : public QObject {
public:
    bool event(QEvent* event) override;

protected:
    void timerEvent(QTimerEvent* event) override;
};

// Mutex guards the ring, the quit state and NextSerial. Current, Timers and HotKeys are also read
// without it, so code that uses them belongs on the queue's thread.
struct TQueue {
    std::mutex Mutex;
    TRing Ring;
    // True from the posting of a wake event until the pump receives it, so a burst of posts costs
    // one Qt event.
    std::atomic<bool> WakePending{false};
    bool QuitPosted = false;
    int32_t ExitCode = 0;
    std::thread::id Owner;
    TPump* Pump = nullptr;
    int WakeEventType = 0;

    TMsg Current;
    // Belongs to the message in Current and is replaced when the next entry is taken, so it must
    // be claimed before that.
    std::unique_ptr<QEvent> CurrentSaved;
    uint32_t CurrentSerial = 0;
    uint8_t CurrentTextLength = 0;
    char16_t CurrentText[4] = {};
    // Starts at 1 because TranslateMessage takes a serial of 0 to mean that the message did not
    // come from the desktop.
    uint32_t NextSerial = 1;

    bool OwnWait = false;
    // The thread's loop level when the program's own wait began; a higher level means that a
    // nested Qt loop is running.
    int OwnWaitLoopLevel = 0;
    bool InForeignDispatch = false;

    std::vector<TTimer> Timers;
    uint32_t NextTimerSerial = 1;
    uintptr_t NextThreadTimerId = 1;
    std::vector<THotKey> HotKeys;
    std::function<void()> ForeignDispatcher;
    std::function<void(std::exception_ptr)> ExceptionHandler;
};

} // namespace

static TQueue& Queue()
{
    // Never deleted, so the queue stays usable while other static objects are destroyed at exit.
    static auto* queue = new TQueue();
    return *queue;
}

bool& OwnWaitFlag()
{
    return Queue().OwnWait;
}

uint32_t GetMessageTime()
{
    return Queue().Current.Time;
}

const TMsg& GetCurrentMessage()
{
    return Queue().Current;
}

static bool OnOwnerThread()
{
    TQueue& q = Queue();
    // Until StartQueue has set an owner, every thread counts as the owner.
    return q.Owner == std::thread::id() || q.Owner == std::this_thread::get_id();
}

static void Wake()
{
    TQueue& q = Queue();
    // The exchange lets only the first caller post the event. Without a pump nothing is posted,
    // but the message still waits in the ring.
    if (q.Pump && !q.WakePending.exchange(true))
        QCoreApplication::postEvent(q.Pump, new QEvent(QEvent::Type(q.WakeEventType)));
}

void StartQueue()
{
    TQueue& q = Queue();
    // The pump is created on this thread, and Qt delivers its wake events and timer ticks there. A
    // second call keeps the pump and only sets the owner again.
    q.Owner = std::this_thread::get_id();
    if (!q.Pump) {
        q.WakeEventType = QEvent::registerEventType();
        q.Pump = new TPump();
    }
}

void StopQueue()
{
    TQueue& q = Queue();
    std::lock_guard lock(q.Mutex);
    while (q.Ring.Size() > 0)
        q.Ring.Take(0);
    q.CurrentSaved.reset();
    q.QuitPosted = false;
    for (TTimer& t : q.Timers)
        if (q.Pump && t.QtId)
            q.Pump->killTimer(t.QtId);
    q.Timers.clear();
    q.HotKeys.clear();
}

// ---------------------------------------------------------------------------------------------
// Posting

static TQueueEntry MakePosted(THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam)
{
    TQueueEntry entry;
    entry.Msg.Hwnd = hwnd;
    entry.Msg.Message = message;
    entry.Msg.WParam = wParam;
    entry.Msg.LParam = lParam;
    entry.Msg.Time = CurrentMessageTime();
    return entry;
}

bool PostMessage(THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam)
{
    // Only the owner thread checks the window. A message posted from another thread to a dead
    // window is dropped later, in DispatchMessage.
    if (hwnd != NullHwnd && OnOwnerThread() && !LiveWindowRecord(hwnd))
        return false;
    TQueue& q = Queue();
    TQueueEntry entry = MakePosted(hwnd, message, wParam, lParam);
    {
        std::lock_guard lock(q.Mutex);
        q.Ring.PushBack(std::move(entry));
    }
    Wake();
    return true;
}

bool PostThreadMessage(uint32_t message, TWParam wParam, TLParam lParam)
{
    return PostMessage(NullHwnd, message, wParam, lParam);
}

void PostQuitMessage(int32_t exitCode)
{
    TQueue& q = Queue();
    {
        std::lock_guard lock(q.Mutex);
        // Quitting is a flag and not an entry, so that TakeFromQueue can hold it back until no
        // queued message matches.
        q.QuitPosted = true;
        q.ExitCode = exitCode;
    }
    Wake();
}

void QueueInput(const TInputEvent& input, std::unique_ptr<QEvent> saved)
{
    TQueue& q = Queue();
    TQueueEntry entry;
    entry.Msg.Hwnd = input.Hwnd;
    entry.Msg.Message = input.Message;
    entry.Msg.WParam = input.WParam;
    entry.Msg.LParam = input.LParam;
    entry.Msg.Time = CurrentMessageTime();
    entry.Msg.Pt = input.Screen;
    entry.Kind = IsMouseMessage(input.Message) || input.Message == WM_MOUSEHWHEEL ? TEntryKind::Mouse
                                                                                  : TEntryKind::Input;
    entry.Input = input;
    entry.Saved = std::move(saved);
    {
        std::lock_guard lock(q.Mutex);
        // Numbered under the lock. The serial lets TakeFromQueue find the entry again and lets
        // TranslateMessage recognise the key message it belongs to.
        entry.Msg.Serial = q.NextSerial++;
        // Mouse moves are merged: only the latest position of a run of moves matters.
        if (entry.Msg.Message == WM_MOUSEMOVE && q.Ring.Size() > 0) {
            TQueueEntry& last = q.Ring.At(q.Ring.Size() - 1);
            // Only the very last entry can be replaced, and only with the same buttons and
            // modifiers, so a move never passes a click or hides a change of state. No wake is
            // needed, since the replaced entry already caused one.
            if (last.Kind == TEntryKind::Mouse && !last.Resolved && last.Msg.Message == WM_MOUSEMOVE &&
                last.Input.Buttons == input.Buttons && last.Input.Modifiers == input.Modifiers) {
                last = std::move(entry);
                return;
            }
        }
        q.Ring.PushBack(std::move(entry));
    }
    Wake();
}

size_t QueuedMessageCount()
{
    TQueue& q = Queue();
    std::lock_guard lock(q.Mutex);
    return q.Ring.Size();
}

void RemoveMessagesFor(THwnd hwnd)
{
    TQueue& q = Queue();
    std::lock_guard lock(q.Mutex);
    for (size_t i = 0; i < q.Ring.Size();) {
        TQueueEntry& entry = q.Ring.At(i);
        // An unresolved mouse entry stays, because ResolveMouse chooses its window from the screen
        // point or the capture and not from this Hwnd. After a Take the next entry has slid into
        // place i, so i does not advance.
        if (entry.Msg.Hwnd == hwnd && entry.Kind != TEntryKind::Mouse)
            q.Ring.Take(i);
        else
            ++i;
    }
}

// ---------------------------------------------------------------------------------------------
// Taking

/// Finds the window of a mouse message and puts the point in its coordinates. False drops the entry.
static bool ResolveMouse(TQueueEntry& entry, bool sideEffects)
{
    // Runs without the lock, since the messages sent below may post. Only a call with side effects
    // marks the entry as resolved; after a peek it is resolved anew when taken, and the
    // WM_SETCURSOR is sent then.
    if (entry.Resolved)
        return true;
    const uint32_t message = entry.Msg.Message;
    const TPoint screen = entry.Msg.Pt;
    // A captured mouse skips the hit test, the enabled check and the cursor message.
    THwnd target = GetCapture();
    int32_t hit = HTCLIENT;
    if (target == NullHwnd) {
        target = WindowFromPoint(screen);
        while (target != NullHwnd) {
            hit = int32_t(SendMessage(target, WM_NCHITTEST, 0, PointToParam(screen)));
            if (hit != HTTRANSPARENT)
                break;
            // A transparent child passes the point to its parent; a transparent top-level window
            // ends the search, and the entry is dropped.
            target = IsChild(GetAncestorTopLevel(target), target) ? GetParent(target) : NullHwnd;
        }
        if (target == NullHwnd)
            return false;
        THwnd top = GetAncestorTopLevel(target);
        // Disabled windows get no mouse input. The top-level window only hears of it through
        // WM_SETCURSOR with HTERROR, and not for the wheel.
        if (!IsWindowEnabled(top) || !IsWindowEnabled(target)) {
            if (sideEffects && message != WM_MOUSEHWHEEL && message != WM_MOUSEWHEEL)
                SendMessage(top, WM_SETCURSOR, TWParam(uint32_t(top)), MakeLParam(HTERROR, int32_t(message)));
            return false;
        }
        if (sideEffects && message != WM_MOUSEWHEEL && message != WM_MOUSEHWHEEL)
            SendMessage(target, WM_SETCURSOR, TWParam(uint32_t(target)), MakeLParam(hit, int32_t(message)));
        // The window is checked again because the handlers called above may have destroyed it.
        if (IsWindow(target) && hit == HTMENU && message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) {
            // The menu bar lies in the non-client area: its messages carry the hit and the screen point.
            entry.Msg.Message = message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
            entry.Msg.WParam = TWParam(HTMENU);
            entry.Msg.LParam = PointToParam(screen);
            entry.Msg.Hwnd = target;
            entry.Resolved = sideEffects;
            return true;
        }
        if (!IsWindow(target) || hit != HTCLIENT)
            return false;
    }
    if (message == WM_MOUSEWHEEL || message == WM_MOUSEHWHEEL) {
        // The wheel goes to the focused window, which hands it to its parents.
        THwnd focus = GetFocus();
        // A capture goes before the focus. The wheel's point stays in screen coordinates, unlike
        // that of the other mouse messages.
        if (focus != NullHwnd && GetCapture() == NullHwnd)
            target = focus;
        entry.Msg.LParam = PointToParam(screen);
    } else {
        TPoint client = screen;
        ScreenToClient(target, client);
        entry.Msg.LParam = PointToParam(client);
        if ((message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK) &&
            !(GetClassStyle(target) & CS_DBLCLKS))
            entry.Msg.Message = message - 2;
    }
    entry.Msg.Hwnd = target;
    entry.Resolved = sideEffects;
    return true;
}

static bool Matches(const TMsg& msg, THwnd hwnd, uint32_t filterMin, uint32_t filterMax)
{
    // A window filter also lets through the messages of the window's children. A range of 0 to 0
    // means no limit on the message.
    if (hwnd != NullHwnd && msg.Hwnd != hwnd && !IsChild(hwnd, msg.Hwnd))
        return false;
    if (filterMin == 0 && filterMax == 0)
        return true;
    return msg.Message >= filterMin && msg.Message <= filterMax;
}

// Runs with the queue's mutex held, so nothing called from here may post a message. It moves the
// saved event out of the entry but leaves Msg intact for the caller.
static void MakeCurrent(TQueueEntry& entry)
{
    TQueue& q = Queue();
    q.Current = entry.Msg;
    q.CurrentSaved = std::move(entry.Saved);
    q.CurrentSerial = entry.Msg.Serial;
    q.CurrentTextLength = entry.Input.TextLength;
    // CurrentText holds four units, so an input's TextLength must not exceed 4.
    for (int i = 0; i < 4; ++i)
        q.CurrentText[i] = entry.Input.Text[i];
    if (entry.Kind != TEntryKind::Posted) {
        // The input state follows the messages as they are taken, not as they arrive, so the
        // program sees the state that fits its current message.
        NoteMessageState(entry.Input);
        // Alt held for another key is no longer pressed alone, whoever takes the key: a hot key runs
        // without the default window procedure, which would otherwise have seen it.
        const uint32_t m = entry.Msg.Message;
        if ((m == WM_KEYDOWN || m == WM_SYSKEYDOWN) && entry.Msg.WParam != vk::Menu)
            ForgetAltPressedAlone();
    }
    if (entry.Msg.Message == WM_TIMER) {
        for (TTimer& t : q.Timers)
            if (t.Hwnd == entry.Msg.Hwnd && t.Id == entry.Msg.WParam)
                t.Pending = false;
    }
}

/// Takes (or looks at) the first matching message; mouse messages are resolved on the way.
static bool TakeFromQueue(TMsg& msg, THwnd hwnd, uint32_t filterMin, uint32_t filterMax, bool remove)
{
    TQueue& q = Queue();
    for (;;) {
        TQueueEntry entry;
        size_t index = 0;
        bool found = false;
        {
            std::lock_guard lock(q.Mutex);
            for (; index < q.Ring.Size(); ++index) {
                TQueueEntry& candidate = q.Ring.At(index);
                // Stops the scan even when a filter is set, because the final window and message,
                // and so the match, are unknown until the entry is resolved.
                if (candidate.Kind == TEntryKind::Mouse && !candidate.Resolved) {
                    // Resolved outside the lock: window procedures may post.
                    entry = candidate.CopyWithoutEvent();
                    found = true;
                    break;
                }
                if (Matches(candidate.Msg, hwnd, filterMin, filterMax)) {
                    if (remove) {
                        entry = q.Ring.Take(index);
                        MakeCurrent(entry);
                    }
                    msg = remove ? entry.Msg : candidate.Msg;
                    return true;
                }
            }
            if (!found) {
                // Reached only after the whole ring held no match. A caller with a message range
                // is not told of the quit, and a peek leaves it posted.
                if (q.QuitPosted && (filterMin == 0 && filterMax == 0)) {
                    msg = TMsg();
                    msg.Message = WM_QUIT;
                    msg.WParam = TWParam(q.ExitCode);
                    msg.Time = CurrentMessageTime();
                    if (remove) {
                        q.QuitPosted = false;
                        q.Current = msg;
                    }
                    return true;
                }
                return false;
            }
        }
        const uint32_t serial = entry.Msg.Serial;
        const bool keep = ResolveMouse(entry, remove);
        std::lock_guard lock(q.Mutex);
        // Find the entry again: the resolution may have queued or taken messages.
        size_t at = 0;
        while (at < q.Ring.Size() && q.Ring.At(at).Msg.Serial != serial)
            ++at;
        // The entry may be gone because another call took it or a newer move replaced it; the scan
        // then starts afresh.
        if (at == q.Ring.Size())
            continue;
        // An entry without a receiver leaves the ring even on a peek, but its input is still
        // noted.
        if (!keep) {
            TQueueEntry dropped = q.Ring.Take(at);
            NoteMessageState(dropped.Input);
            continue;
        }
        TQueueEntry& stored = q.Ring.At(at);
        // The resolved copy carries no event, so the stored one is lifted out before the overwrite
        // and put back after it.
        std::unique_ptr<QEvent> saved = std::move(stored.Saved);
        stored = std::move(entry);
        stored.Saved = std::move(saved);
        if (!Matches(stored.Msg, hwnd, filterMin, filterMax)) {
            // When taking, the entry is now marked as resolved, and the next pass goes past it. A
            // peek leaves it unmarked and would resolve it again without end, so it gives up here.
            if (!remove)
                return false;
            continue;
        }
        if (remove) {
            TQueueEntry taken = q.Ring.Take(at);
            MakeCurrent(taken);
            msg = taken.Msg;
        } else {
            msg = stored.Msg;
        }
        return true;
    }
}

/// Lets Qt deliver what is pending, without waiting; the program's loop takes the messages.
static void PollDesktop(bool wait)
{
    TQueue& q = Queue();
    if (!QCoreApplication::instance() || q.InForeignDispatch)
        return;
    PurgeDeadWidgets();
    // Polls can nest, so the outer values are kept and put back at the end.
    bool savedOwnWait = q.OwnWait;
    int savedLevel = q.OwnWaitLoopLevel;
    q.OwnWait = true;
    // TPump::event compares this level with its own. If the wait starts at level 1 and an event
    // handler opens a dialog with exec, the level becomes 2, and the pump knows that the program's
    // loop is not the one running.
    q.OwnWaitLoopLevel = QThread::currentThread()->loopLevel();
    try {
        QCoreApplication::processEvents(wait ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
    } catch (...) {
        // Caught here so that the two wait fields below are restored after a handler throws.
        ReportUnhandledException(std::current_exception());
    }
    q.OwnWait = savedOwnWait;
    q.OwnWaitLoopLevel = savedLevel;
}

bool PeekMessage(TMsg& msg, THwnd hwnd, uint32_t filterMin, uint32_t filterMax, uint32_t remove)
{
    const bool take = (remove & PM_REMOVE) != 0;
    // Queued messages come first; Qt is polled once, without waiting, only when none matches.
    // PM_NOYIELD leaves out the poll.
    if (TakeFromQueue(msg, hwnd, filterMin, filterMax, take))
        return true;
    if (remove & PM_NOYIELD)
        return false;
    PollDesktop(false);
    return TakeFromQueue(msg, hwnd, filterMin, filterMax, take);
}

static bool HasMessage()
{
    TQueue& q = Queue();
    std::lock_guard lock(q.Mutex);
    return q.Ring.Size() > 0 || q.QuitPosted;
}

void WaitMessage()
{
    // Repeats because Qt may wake for an event that queues nothing.
    while (!HasMessage())
        PollDesktop(true);
}

bool GetMessage(TMsg& msg, THwnd hwnd, uint32_t filterMin, uint32_t filterMax)
{
    for (;;) {
        // False is returned only for WM_QUIT, which ends the usual message loop.
        if (PeekMessage(msg, hwnd, filterMin, filterMax, PM_REMOVE))
            return msg.Message != WM_QUIT;
        WaitMessage();
    }
}

bool TranslateMessage(const TMsg& msg)
{
    TQueue& q = Queue();
    // Works only for the key message taken last, whose text is still held. A copied or older
    // message has another serial and yields nothing.
    if ((msg.Message != WM_KEYDOWN && msg.Message != WM_SYSKEYDOWN) || msg.Serial == 0 ||
        msg.Serial != q.CurrentSerial || q.CurrentTextLength == 0)
        return false;
    const uint32_t charMessage = msg.Message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    std::lock_guard lock(q.Mutex);
    // Pushed to the front from last to first, so the characters come before everything queued and
    // in order: for "ab", b goes in first and then a, and a is taken first.
    for (int i = q.CurrentTextLength - 1; i >= 0; --i) {
        TQueueEntry entry = MakePosted(msg.Hwnd, charMessage, TWParam(q.CurrentText[i]), msg.LParam);
        entry.Msg.Pt = msg.Pt;
        entry.Msg.Serial = q.NextSerial++;
        q.Ring.PushFront(std::move(entry));
    }
    // A second call for the same key message then adds no characters.
    q.CurrentTextLength = 0;
    return true;
}

TLResult DispatchMessage(const TMsg& msg)
{
    TQueue& q = Queue();
    if (msg.Message == WM_TIMER && msg.LParam != 0) {
        // The timer is looked up by serial at this point, so one killed since the message was
        // taken calls nothing. The return straight after the callback is needed, as it may set or
        // kill timers and upset this loop.
        for (const TTimer& t : q.Timers) {
            if (t.Serial == uint32_t(msg.LParam) && t.Proc) {
                t.Proc(t.Object, msg.Hwnd, msg.WParam, msg.Time);
                return 0;
            }
        }
        return 0;
    }
    if (msg.Message == WM_LBUTTONDOWN || msg.Message == WM_RBUTTONDOWN || msg.Message == WM_MBUTTONDOWN)
        ForgetAltPressedAlone();
    TWindowRecord* window = LiveWindowRecord(msg.Hwnd);
    if (!window)
        return 0;
    return CallWindowProc(window->Proc, msg.Hwnd, msg.Message, msg.WParam, msg.LParam);
}

TLResult SendMessage(THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam)
{
    // Calls the window procedure directly and bypasses the ring, so Current keeps describing the
    // message last taken.
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window)
        return 0;
    return CallWindowProc(window->Proc, hwnd, message, wParam, lParam);
}

TLResult SendMessageFromDesktop(THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam)
{
    // For calls that come from Qt's event handlers, through which an exception must not pass.
    try {
        return SendMessage(hwnd, message, wParam, lParam);
    } catch (...) {
        ReportUnhandledException(std::current_exception());
        return 0;
    }
}

std::unique_ptr<QEvent> TakeSavedEvent(THwnd hwnd, uint32_t message)
{
    TQueue& q = Queue();
    // The event is given out once, and only to the window and message that are current; afterwards
    // HandBackSavedEvent finds nothing to replay.
    if (!q.CurrentSaved || q.Current.Hwnd != hwnd || q.Current.Message != message)
        return nullptr;
    return std::move(q.CurrentSaved);
}

void HandBackSavedEvent(THwnd hwnd, uint32_t message)
{
    TQueue& q = Queue();
    if (!q.CurrentSaved || q.Current.Hwnd != hwnd || q.Current.Message != message)
        return;
    // Taken first: the widget's handling may take the next message.
    const std::unique_ptr<QEvent> saved = std::move(q.CurrentSaved);
    ReplayEvent(hwnd, *saved);
}

// ---------------------------------------------------------------------------------------------
// The pump and loops of Qt's own

bool TPump::event(QEvent* event)
{
    TQueue& q = Queue();
    if (event->type() != QEvent::Type(q.WakeEventType))
        return QObject::event(event);
    // Cleared before the drain, so that a message posted during it causes a new wake.
    q.WakePending.store(false);
    if (q.OwnWait && QThread::currentThread()->loopLevel() == q.OwnWaitLoopLevel)
        return true; // the program's own loop is waiting: it takes the messages itself
    // A drain further up the stack is already at work; a second one would run messages in the
    // middle of the one being handled.
    if (q.InForeignDispatch)
        return true;
    q.InForeignDispatch = true;
    bool savedOwnWait = q.OwnWait;
    // Code run from here is not the program's own wait, so the flag is off until the drain ends.
    q.OwnWait = false;
    try {
        if (q.ForeignDispatcher) {
            q.ForeignDispatcher();
        } else {
            TMsg msg;
            while (TakeFromQueue(msg, NullHwnd, 0, 0, true) && msg.Message != WM_QUIT) {
                TranslateMessage(msg);
                DispatchMessage(msg);
            }
        }
    } catch (...) {
        ReportUnhandledException(std::current_exception());
    }
    q.OwnWait = savedOwnWait;
    q.InForeignDispatch = false;
    return true;
}

void SetForeignLoopDispatcher(std::function<void()> dispatcher)
{
    Queue().ForeignDispatcher = std::move(dispatcher);
}

void SetUnhandledExceptionHandler(std::function<void(std::exception_ptr)> handler)
{
    Queue().ExceptionHandler = std::move(handler);
}

void ReportUnhandledException(std::exception_ptr exception)
{
    TQueue& q = Queue();
    // A handler that itself throws does not end the program: its exception takes the place of the
    // first and is printed instead. The pointer passed in must not be null, as it may be rethrown
    // below.
    if (q.ExceptionHandler) {
        try {
            q.ExceptionHandler(exception);
            return;
        } catch (...) {
            exception = std::current_exception();
        }
    }
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "exception in an event handler: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "unknown exception in an event handler\n");
    }
}

// ---------------------------------------------------------------------------------------------
// Timers

void TPump::timerEvent(QTimerEvent* event)
{
    TQueue& q = Queue();
    for (TTimer& t : q.Timers) {
        if (t.QtId != event->timerId())
            continue;
        if (t.Pending)
            return;
        t.Pending = true;
        // With a callback, LParam carries the serial that DispatchMessage looks up; a 0 sends the
        // message to the window procedure instead.
        TQueueEntry entry = MakePosted(t.Hwnd, WM_TIMER, t.Id, t.Proc ? TLParam(t.Serial) : 0);
        {
            std::lock_guard lock(q.Mutex);
            entry.Msg.Serial = q.NextSerial++;
            q.Ring.PushBack(std::move(entry));
        }
        Wake();
        return;
    }
}

uintptr_t SetTimer(THwnd hwnd, uintptr_t id, uint32_t elapseMs, TTimerProc proc, void* object)
{
    InitWindowing();
    TQueue& q = Queue();
    if (hwnd != NullHwnd && !LiveWindowRecord(hwnd))
        return 0;
    if (hwnd == NullHwnd && id == 0)
        id = q.NextThreadTimerId++;
    // Removes the earlier timer of the same window and id together with its waiting message, so
    // the pair stays unique.
    KillTimer(hwnd, id);
    TTimer timer;
    timer.Hwnd = hwnd;
    timer.Id = id;
    timer.Proc = proc;
    timer.Object = object;
    timer.Serial = q.NextTimerSerial++;
    // An interval of 0 is raised to 1 ms, since a Qt timer of 0 fires whenever the loop has
    // nothing else to do.
    timer.QtId = q.Pump->startTimer(int(std::max<uint32_t>(elapseMs, 1)), Qt::CoarseTimer);
    if (timer.QtId == 0)
        return 0;
    q.Timers.push_back(timer);
    return id;
}

bool KillTimer(THwnd hwnd, uintptr_t id)
{
    TQueue& q = Queue();
    for (auto it = q.Timers.begin(); it != q.Timers.end(); ++it) {
        if (it->Hwnd == hwnd && it->Id == id) {
            if (q.Pump && it->QtId)
                q.Pump->killTimer(it->QtId);
            q.Timers.erase(it);
            // A tick already queued must go as well, or the program would get WM_TIMER for a timer
            // it has killed.
            std::lock_guard lock(q.Mutex);
            for (size_t i = 0; i < q.Ring.Size();) {
                const TMsg& m = q.Ring.At(i).Msg;
                if (m.Message == WM_TIMER && m.Hwnd == hwnd && m.WParam == id)
                    q.Ring.Take(i);
                else
                    ++i;
            }
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Hot keys

bool RegisterHotKey(THwnd hwnd, int32_t id, uint32_t modifiers, uint32_t virtualKey)
{
    TQueue& q = Queue();
    for (const THotKey& h : q.HotKeys)
        if ((h.Modifiers == modifiers && h.VirtualKey == virtualKey) || (h.Hwnd == hwnd && h.Id == id))
            return false;
    q.HotKeys.push_back({hwnd, id, modifiers, virtualKey});
    return true;
}

bool UnregisterHotKey(THwnd hwnd, int32_t id)
{
    TQueue& q = Queue();
    for (auto it = q.HotKeys.begin(); it != q.HotKeys.end(); ++it) {
        if (it->Hwnd == hwnd && it->Id == id) {
            q.HotKeys.erase(it);
            return true;
        }
    }
    return false;
}

bool TakeHotKey(uint32_t virtualKey, uint32_t modifiers)
{
    for (const THotKey& h : Queue().HotKeys) {
        if (h.VirtualKey == virtualKey && h.Modifiers == modifiers) {
            // The low 16 bits hold the modifiers and the high ones the key: modifiers 2 and key
            // 0x41 give 0x410002. The modifiers must match exactly, so an extra one held down
            // means no hot key.
            PostMessage(h.Hwnd, WM_HOTKEY, TWParam(h.Id), TLParam(modifiers | (virtualKey << 16)));
            return true;
        }
    }
    return false;
}

void ForgetQueueStateOf(THwnd hwnd)
{
    TQueue& q = Queue();
    // Walks backwards because KillTimer erases from the same vector; the entries still to be
    // visited keep their places.
    for (size_t i = q.Timers.size(); i-- > 0;)
        if (q.Timers[i].Hwnd == hwnd)
            KillTimer(hwnd, q.Timers[i].Id);
    for (size_t i = q.HotKeys.size(); i-- > 0;)
        if (q.HotKeys[i].Hwnd == hwnd)
            q.HotKeys.erase(q.HotKeys.begin() + ptrdiff_t(i));
    RemoveMessagesFor(hwnd);
    if (q.Current.Hwnd == hwnd)
        q.CurrentSaved.reset();
}

} // namespace host
