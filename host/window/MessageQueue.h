#pragma once

#include "host/window/WindowTypes.h"

#include <exception>
#include <functional>

// The message queue of the user-interface thread on top of Qt's event loop: posted messages and the
// input that the desktop delivers to the program's windows, taken one at a time by the program's own
// loop. Sent messages call the window procedure at once. WM_PAINT is never queued: a window paints
// when the desktop asks it to (Paint.h).

namespace host {

/// PeekMessage options.
constexpr uint32_t PM_NOREMOVE = 0x0, PM_REMOVE = 0x1, PM_NOYIELD = 0x2;

/// Calls the window procedure now and returns its answer; 0 for a dead window. Thread of the windows only.
TLResult SendMessage(THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam);
/// Queues a message (any thread). NullHwnd posts a thread message. False when the window is dead.
bool PostMessage(THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam);
bool PostThreadMessage(uint32_t message, TWParam wParam, TLParam lParam);
/// WM_QUIT is taken once the queue holds nothing else.
void PostQuitMessage(int32_t exitCode);

/// Takes the next message when there is one. When the queue is empty, first lets Qt deliver what the
/// desktop has for the program (without waiting). `filterMin`/`filterMax` 0 take any message.
bool PeekMessage(TMsg& msg, THwnd hwnd, uint32_t filterMin, uint32_t filterMax, uint32_t remove);
/// Waits for the next message; false when it is WM_QUIT.
bool GetMessage(TMsg& msg, THwnd hwnd, uint32_t filterMin, uint32_t filterMax);
/// Sleeps until the queue holds a message (or quit was posted).
void WaitMessage();
/// A key-down message that carries characters queues WM_CHAR (WM_SYSCHAR after WM_SYSKEYDOWN) for
/// each of them, ahead of everything else. True when it did.
bool TranslateMessage(const TMsg& msg);
/// Hands the message to its window's procedure (or, for a timer with a callback, to the callback).
TLResult DispatchMessage(const TMsg& msg);
/// The message most recently taken from the queue.
const TMsg& GetCurrentMessage();
/// Number of queued messages.
size_t QueuedMessageCount();
/// Drops every queued message for the window.
void RemoveMessagesFor(THwnd hwnd);

/// The 32-bit tick count that stamps messages.
uint32_t GetMessageTime();

/// A timer of a window (WM_TIMER with `id`) or, with NullHwnd, of the thread (an id is chosen;
/// the callback runs). Returns the id, 0 on failure. Restarting an id replaces it. At most one WM_TIMER
/// of a timer waits in the queue.
using TTimerProc = void (*)(void* object, THwnd hwnd, uintptr_t id, uint32_t time);
uintptr_t SetTimer(THwnd hwnd, uintptr_t id, uint32_t elapseMs, TTimerProc proc = nullptr,
                   void* object = nullptr);
bool KillTimer(THwnd hwnd, uintptr_t id);

/// Hot keys inside the program: a key press with exactly these modifiers (MOD_ALT 1, MOD_CONTROL 2,
/// MOD_SHIFT 4) is taken before any window sees it and posts WM_HOTKEY (id, modifiers | key << 16).
constexpr uint32_t MOD_ALT = 1, MOD_CONTROL = 2, MOD_SHIFT = 4;
bool RegisterHotKey(THwnd hwnd, int32_t id, uint32_t modifiers, uint32_t virtualKey);
bool UnregisterHotKey(THwnd hwnd, int32_t id);

/// What runs queued messages while a loop of Qt's own (a modal dialog of Qt, a menu) runs instead of
/// the program's: the application installs its message step; the default translates and dispatches.
void SetForeignLoopDispatcher(std::function<void()> dispatcher);
/// Receives exceptions that reach a desktop event handler of the layer, which never lets them into Qt.
/// The default writes the exception to the standard error stream.
void SetUnhandledExceptionHandler(std::function<void(std::exception_ptr)> handler);
/// Hands an exception to the installed handler (used by every entry from Qt).
void ReportUnhandledException(std::exception_ptr exception);

/// Session end: the desktop asks whether the program may end (WM_QUERYENDSESSION to every top-level
/// window) and then tells it that it ends (WM_ENDSESSION, true). Also run when Qt is about to quit.
/// Exposed for tests: runs the same path as the desktop's request. Returns whether ending was allowed.
bool SimulateSessionEnd();

} // namespace host
