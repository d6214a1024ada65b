/*
 * Starts and ends the control framework and runs the application object: message loop, hints,
 * cursors, error display and the hidden window that owns the forms. InitControlFramework must run
 * before App is used. HandleMessage takes one message through ProcessMessage, which offers it to
 * OnMessage, the MDI accelerators and the key routing before dispatching it, or else runs Idle and
 * waits. Messages to the application window enter through WindowEntry and reach WndProc, where
 * installed hooks see them first. Raw pointers to controls and forms are shared by these methods,
 * so ForgetControl and RemoveForm must drop a control before it goes away.
 */
#include "platform/ui/TApp.h"

#include "host/base/Exception.h"
#include "host/base/Utf.h"
#include "host/window/Mdi.h"
#include "host/window/MessageBox.h"
#include "host/window/MessageQueue.h"
#include "host/window/Messages.h"
#include "host/window/Window.h"
#include "platform/Services.h"
#include "host/gdi/SystemMetrics.h"
#include "graphics/Environment.h"
#include "model/Units.h"
#include "platform/controls/ControlClasses.h"
#include "platform/ui/TForm.h"
#include "platform/ui/THintWindow.h"
#include "platform/ui/TThemeServices.h"
#include "platform/ui/TWinControl.h"

#include <algorithm>
#include <cstdio>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>
#include <unistd.h>

namespace platform {
using namespace graphics;

using namespace host;

// ---------------------------------------------------------------------------------------------
// The framework's start and end

namespace {
struct TFramework {
    std::unique_ptr<TApp> App;
    uint16_t Atom = 0;
};
} // namespace

static TFramework& Framework()
{
    // Never deleted, so late callers during program exit still find it; the application itself is
    // released by DoneControlFramework.
    static auto* framework = new TFramework();
    return *framework;
}

// Adds the atom on first use and caches it. The name comes from the thread id in eight hexadecimal
// digits: thread 4660 gives "_00001234". After DoneControlFramework has cleared it, another call
// adds it anew.
uint16_t ControlAtom()
{
    TFramework& f = Framework();
    if (f.Atom == 0) {
        char name[16];
        std::snprintf(name, sizeof name, "_%.8X", unsigned(::gettid()));
        f.Atom = GlobalAddAtom(Utf8ToUtf16(name));
    }
    return f.Atom;
}

// A second call returns at once, because the existing application marks the work as done. The
// application is made after the classes are registered, and the two callbacks are installed last,
// when there is an application to serve them.
void InitControlFramework()
{
    TFramework& f = Framework();
    if (f.App)
        return;
    InitWindowing();
    ControlAtom();
    ThemeServices();
    // Interface lengths scale with the message font's size.
    int32_t messageFont = graphics::NonClientMetrics().MessageFont.Height;
    // The system metrics step in when the graphics side gives no height.
    if (messageFont == 0)
        messageFont = SystemMetrics().NonClient().MessageFont.Height;
    // A font height may be negative, which means character height without leading; only its size
    // matters here, so -12 and 12 both give 12.
    model::SetUIFontSize(messageFont < 0 ? -messageFont : messageFont);
    RegisterFrameworkClasses();
    RegisterControlClasses();
    f.App = std::make_unique<TApp>();
    SetForeignLoopDispatcher([] {
        if (HasApp())
            App().ProcessMessages();
    });
    // The exception arrives as a pointer, but HandleException works on the one currently being
    // handled. Rethrowing and catching it here makes it current.
    SetUnhandledExceptionHandler([](std::exception_ptr exception) {
        try {
            std::rethrow_exception(exception);
        } catch (...) {
            if (HasApp())
                App().HandleException(nullptr);
        }
    });
}

// The callbacks go first, so that neither can run while the application is being destroyed. The
// atom is given up only after the application and its windows are gone.
void DoneControlFramework()
{
    TFramework& f = Framework();
    SetForeignLoopDispatcher(nullptr);
    SetUnhandledExceptionHandler(nullptr);
    f.App.reset();
    if (f.Atom) {
        GlobalDeleteAtom(f.Atom);
        f.Atom = 0;
    }
    FreeThemeServices();
}

bool HasApp()
{
    return Framework().App != nullptr;
}

// Callers must know the application exists, by HasApp if in doubt: the pointer is not tested here.
TApp& App()
{
    return *Framework().App;
}

// ---------------------------------------------------------------------------------------------
// The application object

TApp::TApp()
{
    InitWindowing();
    TWndClass existing;
    // The class outlives the application object, so a later one in the same process finds it
    // registered and skips this.
    if (!GetClassInfo(u"TApp", existing)) {
        TWndClass windowClass;
        // GCC 12 at -O3 reads this assignment of a literal as a copy past its 10 bytes
        // (-Wstringop-overread, inside libstdc++); the literal is copied whole and no further.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overread"
        windowClass.ClassName = u"TApp";
#pragma GCC diagnostic pop
        windowClass.Proc = DefaultWindowProc();
        RegisterClass(windowClass);
    }
    // The application window owns the forms; on this desktop it never shows (each form has its own entry).
    m_window = CreateWindowEx(WS_EX_HOST_UNMAPPED, u"TApp", u"",
                              WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS, 0, 0, 0,
                              0, NullHwnd, 0, nullptr);
    // The window is created with the default procedure and switched over here, so messages sent
    // during creation do not reach WndProc. The object pointer comes back as WindowEntry's first
    // argument.
    SetWindowProc(m_window, {&TApp::WindowEntry, this});
    // The default way to show an error; HandleException tests it before each call, so it may also
    // be emptied.
    ShowErrorBox = [](const std::u16string& text) {
        MessageBox(NullHwnd, text, u"", MB_ICONERROR | MB_TASKMODAL);
    };
}

TApp::~TApp()
{
    m_active = false;
    // The hint is cancelled and its window released before the application window is destroyed.
    CancelHint();
    m_hintWindow.reset();
    if (m_window != NullHwnd)
        DestroyWindow(m_window);
}

void TApp::SetTitle(std::string_view utf8)
{
    m_title = std::string(utf8);
    SetWindowText(m_window, Utf8ToUtf16(utf8));
}

// ---------------------------------------------------------------------------------------------
// The loop

bool TApp::IsHintMsg(const TMessage& message)
{
    // The mouse range starts at WM_LBUTTONDOWN, just past WM_MOUSEMOVE, so buttons and wheel
    // cancel a hint but plain movement does not.
    const uint32_t m = message.Msg;
    return IsKeyMessage(m) || m == XM_ACTIVATE || m == XM_DEACTIVATE || m == XM_HINTEND ||
           m == XM_APPSYSCOMMAND || m == WM_COMMAND || (m >= WM_LBUTTONDOWN && m <= WM_MOUSELAST);
}

// Offers a message to the MDI client's shortcuts, only when the main form is an MDI frame and the
// focused form one of its children. True means the shortcut was carried out and the message is
// finished.
bool TApp::CheckMDIAccelerator(const TMsg& msg)
{
    if (!m_mainForm || m_mainForm->FormStyle() != fsMDIForm || !m_focusedForm ||
        m_focusedForm->FormStyle() != fsMDIChild || m_suppressMdiAccelerators)
        return false;
    // Ctrl+Shift+Tab is held back from the MDI translation and takes the ordinary key path. The
    // high bit of the key state means the key is down.
    if (msg.Message == WM_KEYDOWN && msg.WParam == vk::Tab && (GetKeyState(vk::Control) & 0x8000) &&
        (GetKeyState(vk::Shift) & 0x8000))
        return false;
    return TranslateMDISysAccel(m_mainForm->ClientWindow(), msg);
}

// Sends a key message, shifted by XN_BASE, to its target window before normal dispatch; a nonzero
// answer means the key was used. Nothing is routed while a window has the mouse captured.
bool TApp::RouteKeyMessage(const TMsg& msg)
{
    if (!IsKeyMessage(msg.Message) || GetCapture() != NullHwnd)
        return false;
    THwnd target = msg.Hwnd;
    // Keys aimed at the MDI client window are answered by the main form instead.
    if (m_mainForm && target != NullHwnd && target == m_mainForm->ClientWindow())
        target = m_mainForm->Handle();
    return SendMessage(target, XN_BASE + msg.Message, msg.WParam, msg.LParam) != 0;
}

// Takes one message from the queue without waiting. The result tells whether there was one, not
// whether anybody handled it.
bool TApp::ProcessMessage()
{
    TMsg msg;
    if (!PeekMessage(msg, NullHwnd, 0, 0, PM_REMOVE))
        return false;
    // Noted for HandleMessage and not dispatched, as it belongs to no window.
    if (msg.Message == WM_QUIT) {
        m_quitReceived = true;
        return true;
    }
    bool handled = false;
    if (OnMessage)
        OnMessage(msg, handled);
    const TMessage asMessage{msg.Message, msg.WParam, msg.LParam, 0};
    // Done even when OnMessage has handled the message, so a hint does not linger over a key or
    // click that was taken there. An existing hint window decides for itself which messages end
    // it.
    if (m_hintWindow ? m_hintWindow->IsHintMsg(asMessage) : IsHintMsg(asMessage))
        CancelHint();
    // The order counts: each step runs only if the earlier ones declined, and a key consumed by a
    // shortcut must not be translated into a character as well.
    if (!handled && !CheckMDIAccelerator(msg) && !RouteKeyMessage(msg)) {
        TranslateMessage(msg);
        DispatchMessage(msg);
    }
    return true;
}

void TApp::ProcessMessages()
{
    while (ProcessMessage()) {
    }
}

// Runs when the queue is empty: it tracks the control under the mouse, drops a hint that has lost
// its control, and calls OnIdle.
void TApp::Idle()
{
    TPoint cursor;
    GetCursorPos(cursor);
    TControl* control = FindControlAtPoint(cursor, true);
    TControl* capture = GetMouseCaptureControl();
    if (control != m_controlUnderMouse) {
        TControl* old = m_controlUnderMouse;
        // While a control has the mouse captured, only that control is told of the mouse leaving
        // or entering. The tracked control is still updated, so others passed over in the meantime
        // get neither message.
        if (old && (!capture || old == capture))
            old->Perform(XM_MOUSELEAVE);
        m_controlUnderMouse = control;
        if (control && (!capture || control == capture))
            control->Perform(XM_MOUSEENTER);
    }
    if (!m_controlUnderMouse)
        CancelHint();
    if (OnIdle) {
        try {
            OnIdle();
        } catch (const host::Exception&) {
            HandleException(nullptr);
        }
    }
}

// One turn of the loop. Idle runs only when no message was waiting, once before each wait.
void TApp::HandleMessage()
{
    if (ProcessMessage())
        return;
    Idle();
    // After the quit message there may be nothing left to wake the wait, so it is skipped and the
    // caller can leave its loop.
    if (!m_quitReceived)
        WaitMessage();
}

// ---------------------------------------------------------------------------------------------
// Cursors

host::THCursor TApp::GetCursor(int32_t index)
{
    // Indexes run from 0 to 63; others give no cursor instead of reading past the tables.
    if (index < 0 || index >= 64)
        return 0;
    // A separate flag marks loaded entries, because 0 is a valid result and could not tell "not
    // yet loaded" from "no cursor".
    if (m_cursorLoaded[size_t(index)])
        return m_cursors[size_t(index)];
    // The position is the cursor index. A null entry is one that the switch below serves with a
    // system cursor: 17 loads the resource "Hand", while 20 takes the system's own hand.
    static const char* const names[64] = {
        "",           nullptr,         nullptr,          nullptr,          nullptr,           nullptr,
        nullptr,      nullptr,         "DragText",       nullptr,          "ItCar",           "SelLine",
        "DupText",    "FBrNormCar",    "FBrItCar",       "FBrNormArr",     "FBrSelLine",      "Hand",
        "Fist",       "MagnGlass",     nullptr,          "HltNormCar",     "HltItCar",        "HltNormArr",
        "HltSelLine", "FntClrNormCar", "FntClrItCar",    "FntClrNormArr",  "FntClrSelLine",   "FmtPick",
        "WhlScl00",   "WhlScl01",      "WhlScl02",       "WhlScl10",       "WhlScl11",        "WhlScl12",
        "WhlScl20",   "WhlScl21",      "WhlScl22",       "WhlScl11Stat",   "DragRmv",         "ShiftHor",
        "SelBul",     "Footnote",      "HideWhiteSpace", "ShowWhiteSpace", "SelectTableCell", "FBrSelCell",
        "HltSelCell", "FntClrSelCell", "SelectTableCol", "FBrSelCol",      "HltSelCol",       "FntClrSelCol",
        "HSplit",     "VSplit",        "MoveTable",      "SpotlightCaret", "SelectPic",       "MovePic",
        "MoveAnchor", "AddWrapPoint",  "DelWrapPoint",   "MoveWrapPoint"};
    THCursor cursor = 0;
    switch (index) {
    case 0:
        cursor = 0;
        break;
    case 1:
        cursor = LoadCursor(TSystemCursor::Arrow);
        break;
    case 2:
        cursor = LoadCursor(TSystemCursor::SizeNESW);
        break;
    case 3:
        cursor = LoadCursor(TSystemCursor::SizeNS);
        break;
    case 4:
        cursor = LoadCursor(TSystemCursor::SizeNWSE);
        break;
    case 5:
        cursor = LoadCursor(TSystemCursor::SizeWE);
        break;
    case 6:
        cursor = LoadCursor(TSystemCursor::Wait);
        break;
    case 7:
        cursor = LoadCursor(TSystemCursor::No);
        break;
    case 9:
        cursor = LoadCursor(TSystemCursor::IBeam);
        break;
    case 20:
        cursor = LoadCursor(TSystemCursor::Hand);
        break;
    default:
        cursor = names[index] ? LoadCursor(std::string_view(names[index])) : 0;
        break;
    }
    // Stored even when loading gave 0, so a missing cursor is not looked up again at each call.
    m_cursors[size_t(index)] = cursor;
    m_cursorLoaded[size_t(index)] = true;
    return cursor;
}

// ---------------------------------------------------------------------------------------------
// Exceptions

static std::string Demangled(const char* name)
{
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter. If it fails,
    // the raw name is returned.
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                    std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(name);
}

// Reports the exception now being handled, so it must be called from within a catch block;
// elsewhere it finds none and returns. OnException takes precedence over the error box for the
// framework's own exceptions.
void TApp::HandleException(TComponent* sender)
{
    // Ends a mouse capture first, since a drag cut short by the exception would otherwise keep the
    // mouse from the error box.
    if (THwnd capture = GetCapture(); capture != NullHwnd)
        SendMessage(capture, WM_CANCELMODE, 0, 0);
    std::exception_ptr exception = std::current_exception();
    if (!exception)
        return;
    try {
        std::rethrow_exception(exception);
    } catch (const host::EAbort&) {
        // An abort ends the operation silently; its clause comes first so that no later one shows
        // it.
        return;
    } catch (const host::Exception& e) {
        if (OnException)
            OnException(sender, e);
        else if (ShowErrorBox)
            ShowErrorBox(Utf8ToUtf16(e.Message()));
    } catch (const std::exception& e) {
        // For other standard exceptions the box shows the readable type name, not the what() text.
        if (ShowErrorBox)
            ShowErrorBox(Utf8ToUtf16(Demangled(typeid(e).name())));
    } catch (...) {
        // The thrown object need not be a class at all, so its type is asked of the C++ runtime,
        // with a plain word when that is unknown.
        const std::type_info* type = abi::__cxa_current_exception_type();
        if (ShowErrorBox)
            ShowErrorBox(Utf8ToUtf16(type ? Demangled(type->name()) : std::string("exception")));
    }
}

// Clears each single pointer that refers to a control about to go away; one left behind would be
// used by the next Idle or focus change. The form lists are separate and cleaned by RemoveForm.
void TApp::ForgetControl(TControl* control)
{
    if (m_mainForm == control)
        m_mainForm = nullptr;
    if (m_controlUnderMouse == control)
        m_controlUnderMouse = nullptr;
    if (m_focusedControl == control)
        m_focusedControl = nullptr;
    if (m_focusedForm == control)
        m_focusedForm = nullptr;
    if (m_activeForm == control)
        m_activeForm = nullptr;
    if (m_hintControl == control)
        CancelHint();
}

// ---------------------------------------------------------------------------------------------
// Windows of the program

void TApp::Minimize()
{
    // The application window's own state serves as the flag, here and in Restore, so a repeated
    // call does nothing.
    if (IsIconic(m_window))
        return;
    // Paired with ResumeTopMosts in Restore; an unmatched call would leave the level counter above
    // zero and the windows no longer topmost.
    SuspendTopMosts(false);
    // The application window never shows here: its forms go to the desktop's task bar themselves.
    ShowWindow(m_window, SW_MINIMIZE);
    if (m_mainForm && m_mainForm->HasWindow() && IsWindowVisible(m_mainForm->Handle()))
        ShowWindow(m_mainForm->Handle(), SW_MINIMIZE);
}

void TApp::Restore()
{
    if (!IsIconic(m_window))
        return;
    ShowWindow(m_window, SW_RESTORE);
    // Restoring shows the window, so it is hidden again at once.
    ShowWindow(m_window, SW_HIDE);
    if (m_mainForm) {
        // A main form minimized while hidden has to be set to normal and shown; one that is merely
        // iconic only needs its window restored.
        if (m_mainForm->WindowState() == wsMinimized && !m_mainForm->Visible()) {
            m_mainForm->SetWindowState(wsNormal);
            m_mainForm->Show();
        } else if (m_mainForm->HasWindow() && IsIconic(m_mainForm->Handle())) {
            ShowWindow(m_mainForm->Handle(), SW_RESTORE);
        }
    }
    ResumeTopMosts();
    // Focus returns last, when the forms can take it again.
    if (m_focusedControl && m_focusedControl->HasWindow())
        host::SetFocus(m_focusedControl->Handle());
}

void TApp::BringToFront()
{
    THwnd popup = GetLastActivePopup(m_window);
    // With no popup open, the call gives back the application window itself, and nothing is
    // raised.
    if (popup != NullHwnd && popup != m_window && IsWindowVisible(popup) && IsWindowEnabled(popup))
        SetForegroundWindow(popup);
}

// Takes the topmost style off the application's windows and remembers them. Calls nest: only the
// first does the work, the others just raise the level, and as many ResumeTopMosts calls are
// needed to undo them.
void TApp::SuspendTopMosts(bool includeHidden)
{
    if (m_topMostLevel == 0) {
        const THwnd main = m_mainForm && m_mainForm->HasWindow() ? m_mainForm->Handle() : NullHwnd;
        for (THwnd t : GetTopLevelWindows()) {
            if (GetWindow(t, GW_OWNER) != m_window)
                continue;
            const bool topMost = (GetWindowLongPtr(t, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
            // The walk stops at the first owned window that does not qualify. Without
            // includeHidden, a hidden window or the main form ends it too.
            if (topMost && (includeHidden || (IsWindowVisible(t) && t != main)))
                m_topMosts.push_back(t);
            else
                break;
        }
        // Each window moved goes above the ordinary ones, so working from the back keeps their
        // order: with A above B, B is moved first and A lands on top of it.
        for (size_t i = m_topMosts.size(); i-- > 0;)
            SetWindowPos(m_topMosts[i], HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    ++m_topMostLevel;
}

void TApp::ResumeTopMosts()
{
    if (m_topMostLevel == 0)
        return;
    // Only the call matching the first suspension puts the windows back.
    if (--m_topMostLevel > 0)
        return;
    for (size_t i = m_topMosts.size(); i-- > 0;)
        if (IsWindow(m_topMosts[i]))
            SetWindowPos(m_topMosts[i], HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    m_topMosts.clear();
}

void TApp::AddWindowHook(TAppHook hook)
{
    m_hooks.push_back(hook);
}

void TApp::RemoveWindowHook(TAppHook hook)
{
    // Removes one matching entry, so a hook added twice must be removed twice; an unknown hook is
    // ignored.
    auto it = std::find(m_hooks.begin(), m_hooks.end(), hook);
    if (it != m_hooks.end())
        m_hooks.erase(it);
}

// Keeps the application window's visible flag in step with its forms: set while at least one is
// visible. Position, size, stacking and activation are left alone.
void TApp::SyncWindowVisibility()
{
    bool anyVisible = false;
    for (TForm* form : m_forms)
        anyVisible |= form->Visible();
    if (anyVisible == IsWindowVisible(m_window))
        return;
    SetWindowPos(m_window, NullHwnd, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE |
                     (anyVisible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

// Disables the visible, enabled top-level windows except one and returns just those it changed.
// EnableTaskWindows can then bring them back without enabling a window that was already disabled
// before.
std::vector<THwnd> TApp::DisableTaskWindows(THwnd except)
{
    std::vector<THwnd> disabled;
    for (THwnd t : GetTopLevelWindows()) {
        if (t != except && IsWindowVisible(t) && IsWindowEnabled(t)) {
            EnableWindow(t, false);
            disabled.push_back(t);
        }
    }
    return disabled;
}

void TApp::EnableTaskWindows(std::vector<THwnd>& windows)
{
    for (THwnd w : windows)
        if (IsWindow(w))
            EnableWindow(w, true);
    // Emptied so that a second call cannot enable the same windows again.
    windows.clear();
}

// Finds a window fit to take the focus. The first ordinary one wins; a topmost one is kept only as
// a fallback. With topmost T ahead of ordinary W the answer is W, and T if W is disabled.
THwnd TApp::FindFirstThreadWindow(THwnd except)
{
    THwnd topMost = NullHwnd;
    for (THwnd t : GetTopLevelWindows()) {
        if (t == except || t == m_window || !IsWindowVisible(t) || !IsWindowEnabled(t))
            continue;
        if (GetWindowLongPtr(t, GWL_EXSTYLE) & WS_EX_TOPMOST) {
            if (topMost == NullHwnd)
                topMost = t;
            continue;
        }
        return t;
    }
    return topMost;
}

void TApp::AddForm(TForm* form)
{
    m_forms.push_back(form);
}

void TApp::RemoveForm(TForm* form)
{
    // The form leaves the modal stack as well, so PopModal cannot return it later.
    m_forms.erase(std::remove(m_forms.begin(), m_forms.end(), form), m_forms.end());
    m_modalStack.erase(std::remove(m_modalStack.begin(), m_modalStack.end(), form), m_modalStack.end());
    // With the last form gone no control remains to show a hint for.
    if (m_forms.empty())
        ReleaseHintWindow();
}

void TApp::MoveFormToFront(TForm* form)
{
    auto it = std::find(m_forms.begin(), m_forms.end(), form);
    // A form that was never added is not inserted here.
    if (it == m_forms.end() || it == m_forms.begin())
        return;
    m_forms.erase(it);
    m_forms.insert(m_forms.begin(), form);
}

TForm* TApp::PopModal()
{
    if (m_modalStack.empty())
        return nullptr;
    TForm* form = m_modalStack.back();
    m_modalStack.pop_back();
    return form;
}

void TApp::RegisterEscapeKey()
{
    // The flag lets repeated calls reach the shell once, so registering and unregistering stay
    // paired.
    if (!m_escapeRegistered)
        Services().ShellHooks().RegisterEscapeKey();
    m_escapeRegistered = true;
}

void TApp::UnregisterEscapeKey()
{
    if (m_escapeRegistered)
        Services().ShellHooks().UnregisterEscapeKey();
    m_escapeRegistered = false;
}

// ---------------------------------------------------------------------------------------------
// The application window's procedure

TLResult TApp::WindowEntry(void* object, THwnd, uint32_t msg, TWParam wParam, TLParam lParam)
{
    auto* app = static_cast<TApp*>(object);
    TMessage message{msg, wParam, lParam, 0};
    // Exceptions are stopped here and reported, so none passes into the windowing code that
    // called. The result is then whatever the message held, 0 unless it was set.
    try {
        app->WndProc(message);
    } catch (...) {
        app->HandleException(nullptr);
    }
    return message.Result;
}

void TApp::WndProc(TMessage& message)
{
    // Works on a copy, because a hook may add or remove hooks while it runs and that would
    // invalidate the iteration. The first hook to return true ends the handling, with its own
    // result.
    const std::vector<TAppHook> hooks = m_hooks;
    for (const TAppHook& hook : hooks)
        if (hook.Function && hook.Function(hook.Object, message))
            return;
    auto defaultHandling = [&] {
        message.Result = DefWindowProc(m_window, message.Msg, message.WParam, message.LParam);
    };
    switch (message.Msg) {
    case WM_SETFOCUS:
        // Posted, so the focus moves on only after the current focus change has finished.
        PostMessage(m_window, XM_ENTER, 0, 0);
        defaultHandling();
        return;
    case XM_ENTER:
        // Checked again on arrival, as the focus may have gone elsewhere while the message was
        // queued.
        if (!IsIconic(m_window) && host::GetFocus() == m_window) {
            if (THwnd w = FindFirstThreadWindow(NullHwnd); w != NullHwnd)
                host::SetFocus(w);
        }
        return;
    case WM_ENABLE:
        if (message.WParam) {
            ResumeTopMosts();
            EnableTaskWindows(m_disabledWindows);
            m_hasDisabledList = false;
            defaultHandling();
        } else {
            defaultHandling();
            // A second disable must not replace the list: the windows are disabled by now, so a
            // new search would miss them and they would never be enabled again.
            if (!m_hasDisabledList) {
                m_disabledWindows = DisableTaskWindows(m_window);
                m_hasDisabledList = true;
            }
            SuspendTopMosts(true);
        }
        return;
    case WM_CLOSE:
        // Closing is left to the main form. Default handling is skipped, as it would destroy the
        // application window directly.
        if (m_mainForm)
            m_mainForm->Close();
        return;
    case WM_ERASEBKGND:
        message.Result = DefWindowProc(m_window, WM_ICONERASEBKGND, message.WParam, message.LParam);
        return;
    case WM_ENDSESSION:
        // The options are written and the documents closed before the program ends; then the loop
        // ends as at any other exit.
        if (message.WParam) {
            // Nothing happens when WParam is zero, which means the session goes on after all.
            Services().ShellHooks().EndSession();
            m_quitReceived = true;
            PostQuitMessage(0);
        }
        return;
    case WM_ACTIVATEAPP:
        // Once the program is quitting, activation changes are ignored.
        if (m_quitReceived)
            return;
        defaultHandling();
        // Updated before the notice is posted, so whoever receives it finds m_active already
        // current.
        m_active = message.WParam != 0;
        if (m_active) {
            ResumeTopMosts();
            PostMessage(m_window, XM_ACTIVATE, 0, 0);
        } else {
            SuspendTopMosts(false);
            PostMessage(m_window, XM_DEACTIVATE, 0, 0);
        }
        return;
    case WM_FONTCHANGE:
        if (m_mainForm)
            m_mainForm->Perform(WM_FONTCHANGE, message.WParam, message.LParam);
        return;
    case WM_SYSCOMMAND:
        // The system uses the low four bits for itself, so they are masked off before comparing:
        // 0xF022 is treated as 0xF020.
        switch (message.WParam & 0xFFF0) {
        case SC_MINIMIZE:
            Minimize();
            return;
        case SC_RESTORE:
            Restore();
            return;
        default:
            defaultHandling();
            return;
        }
    case WM_THEMECHANGED:
        ThemeServices().UpdateThemes();
        return;
    case XM_APPSYSCOMMAND:
        if (m_mainForm && m_mainForm->HasWindow() && IsWindowEnabled(m_mainForm->Handle()) &&
            IsWindowVisible(m_mainForm->Handle())) {
            // Marks the focus change as temporary: the main form holds the focus just for the
            // command, and the flag drops only after the former focus is back.
            m_formFocusOff = true;
            THwnd saved = host::GetFocus();
            host::SetFocus(m_mainForm->Handle());
            m_mainForm->Perform(WM_SYSCOMMAND, message.WParam, message.LParam);
            host::SetFocus(saved);
            m_formFocusOff = false;
            // Tells the sender that the main form took the command; with it hidden or disabled the
            // result stays 0.
            message.Result = 1;
        }
        return;
    case XM_APPHOOK:
        if (auto* hook = reinterpret_cast<const TAppHook*>(message.LParam)) {
            // WParam 0 adds the hook and any other value removes it. The hook is passed on by
            // value, so the sender's structure need not outlive the message.
            if (message.WParam == 0)
                AddWindowHook(*hook);
            else
                RemoveWindowHook(*hook);
        }
        return;
    default:
        // Colour requests go back to the control named in LParam, shifted by XN_BASE, so the
        // control picks its own colours.
        if (message.Msg >= WM_CTLCOLORMSGBOX && message.Msg <= WM_CTLCOLORSTATIC) {
            message.Result = SendMessage(ParamToHwnd(message.LParam), XN_BASE + message.Msg, message.WParam,
                                         message.LParam);
            return;
        }
        defaultHandling();
        return;
    }
}

} // namespace platform
