#pragma once

#include "editing/SoundIds.h"
#include "host/base/Exception.h"
#include "host/window/Input.h"
#include "host/window/WindowTypes.h"
#include "platform/CommandIds.h"
#include "platform/ui/TControl.h"

#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace model {
class TDoc;
}

namespace platform {

using editing::TSoundId;

class TForm;

/// A message hook of the application window: true when it handled the message (its Result stands).
struct TAppHook {
    bool (*Function)(void* object, TMessage& message) = nullptr;
    void* Object = nullptr;
    friend bool operator==(const TAppHook&, const TAppHook&) = default;
};

class THintWindow;

/// What the framework asks of the application shell, installed in the platform layer's registry.
class TShellHooks {
public:
    virtual ~TShellHooks();
    /// Escape ends the capture or drag in progress: Escape is taken before any window sees it.
    virtual void RegisterEscapeKey() {}
    virtual void UnregisterEscapeKey() {}
    /// The session ends: the options are written and the documents closed before the program goes.
    virtual void EndSession() {}
    /// The hot-key manager's handling of a key-down, system-key-down or system-character notification
    /// of a focused control; true when a command ran.
    virtual bool KeyDownNotify(TMessage& message);
    virtual bool SysKeyDownNotify(TMessage& message);
    virtual bool SysCharNotify(TMessage& message);
    /// A system key-up of a document window (Alt released ends a character typed by its code).
    virtual bool SysKeyUpNotify(TMessage& message);
    /// Whether a hot-key code (byte 0 shift state 1 Shift, 2 Alt, 4 Ctrl; byte 1 the key) is the first
    /// stroke of a two-stroke shortcut the hot-key manager knows.
    virtual bool IsChordPrefix(uint32_t code);
    /// A hot-key code as menus and hints show it.
    virtual std::string HotKeyToText(uint32_t code);
    virtual void PlaySoundEvent(int32_t event);
    void PlaySoundEvent(editing::TSoundId event) { PlaySoundEvent(editing::Id(event)); }
    virtual void RequestUIUpdate();
    virtual void StampActivityTime();
    /// Runs a command of the command manager (the edit messages of the main and document windows).
    virtual void ExecuteCommand(int32_t command);
    void ExecuteCommand(TCommandId command) { ExecuteCommand(Id(command)); }
    /// Opens a help topic (a form's F1 and its caption's help button).
    virtual void ShowHelpTopic(uint32_t topic);
    /// The document the commands act on; none when no document is open.
    virtual model::TDoc* ActiveDocument();
    /// Places the floating tool window the first time it shows: centred over the main window, its
    /// bottom edge `bottomOffset` status-bar heights above the main window's.
    virtual void PlaceFloatingForm(TForm& form, uint8_t bottomOffset);
};

/// The plain text of a hot-key code: "Ctrl+", "Maj+", "Alt+" and the key; a second stroke after ", ".
std::string PlainHotKeyText(uint32_t code);
/// The modifiers of a hot key's shift state (bit 0 Shift, 1 Alt, 2 Ctrl) as that text begins:
/// "Ctrl+", "Maj+", "Alt+" in this order.
std::string HotKeyModifierText(uint32_t shiftState);

/// What the hint timer waits for: nothing, the moment to show a hint, or the moment to hide it.
enum class THintTimer : uint8_t { Off, Show, Hide };

/// The one application object: a hidden application window that owns every form, the message loop one
/// step at a time, the key notifications, the multiple-document accelerators, the control under the
/// mouse, the idle work, the forms and the modal stack, the cursors by number, and the report of
/// exceptions that escape event handlers.
class TApp {
public:
    TApp();
    ~TApp();
    TApp(const TApp&) = delete;
    TApp& operator=(const TApp&) = delete;

    host::THwnd Handle() const { return m_window; }
    const std::string& Title() const { return m_title; }
    void SetTitle(std::string_view utf8);

    /// One step of the loop: one message, or (queue empty) the idle work and a wait.
    void HandleMessage();
    /// Takes and handles one message; false when the queue was empty.
    bool ProcessMessage();
    void ProcessMessages();
    /// The idle step alone: the control under the mouse, the hint, OnIdle. Returns without waiting.
    void Idle();
    bool QuitReceived() const { return m_quitReceived; }
    bool QuitPosted() const { return m_quitPosted; }
    void SetQuitPosted() { m_quitPosted = true; }
    /// Forgets a quit that was posted or received (tests run many loops in one program).
    void ResetQuitState()
    {
        m_quitPosted = false;
        m_quitReceived = false;
    }

    /// The cursor handle of a cursor number (0..63), loaded on first use.
    host::THCursor GetCursor(int32_t index);

    /// Reports the exception being handled: silent for EAbort, OnException when assigned, else one error
    /// box with its message (the class name for a foreign exception).
    void HandleException(TComponent* sender);
    void ForgetControl(TControl* control);
    void Minimize();
    void Restore();
    void BringToFront();
    void SuspendTopMosts(bool includeHidden);
    void ResumeTopMosts();
    void AddWindowHook(TAppHook hook);
    void RemoveWindowHook(TAppHook hook);
    void SyncWindowVisibility();
    /// Disables every visible, enabled top-level window of the program but `except`; returns them.
    std::vector<host::THwnd> DisableTaskWindows(host::THwnd except);
    void EnableTaskWindows(std::vector<host::THwnd>& windows);
    host::THwnd FindFirstThreadWindow(host::THwnd except);

    TForm* MainForm() const { return m_mainForm; }
    void SetMainForm(TForm* form) { m_mainForm = form; }
    TForm* ActiveForm() const { return m_activeForm; }
    void SetActiveForm(TForm* form) { m_activeForm = form; }
    TWinControl* FocusedControl() const { return m_focusedControl; }
    void SetFocusedControl(TWinControl* control) { m_focusedControl = control; }
    TForm* FocusedForm() const { return m_focusedForm; }
    void SetFocusedForm(TForm* form) { m_focusedForm = form; }
    TControl* ControlUnderMouse() const { return m_controlUnderMouse; }
    TControl* HintControl() const { return m_hintControl; }
    bool Active() const { return m_active; }

    // The forms and the modal stack
    void AddForm(TForm* form);
    void RemoveForm(TForm* form);
    void MoveFormToFront(TForm* form);
    const std::vector<TForm*>& Forms() const { return m_forms; }
    void PushModal(TForm* active) { m_modalStack.push_back(active); }
    TForm* PopModal();

    void CancelHint();
    /// Whether the message ends a hint.
    static bool IsHintMsg(const TMessage& message);

    /// The multiple-document keys of the main frame are off while the shell says so.
    void SetSuppressMDIAccelerators(bool value) { m_suppressMdiAccelerators = value; }
    /// The form-focus handling of forms is off while the menu key of a dialog opens the main menu.
    bool FormFocusHandlingOff() const { return m_formFocusOff; }

    void RegisterEscapeKey();
    void UnregisterEscapeKey();
    // Hints
    /// The mouse moved over `control` (a WM_MOUSEMOVE in the control's coordinates).
    void TrackHintMouse(TControl* control, const TMessage& message);
    void ActivateHint(host::TPoint cursor);
    void HideHint();
    int32_t HintHideDelay() const { return m_hintHideDelay; }
    void SetHintHideDelay(int32_t ms) { m_hintHideDelay = ms; }
    THintWindow* HintWindow() const { return m_hintWindow.get(); }
    bool HintShown() const { return m_hintShown; }
    /// The hint timer's mode and its pause in milliseconds.
    THintTimer HintTimerMode() const { return m_hintTimerMode; }
    uint32_t HintTimerInterval() const { return m_hintTimerInterval; }
    /// What the hint timer does when it expires (the timer calls it; tests may too).
    void HintTimerExpired();
    /// Frees the hint window's window (when the last form goes).
    void ReleaseHintWindow();

    std::function<void(TComponent* sender, const host::Exception& e)> OnException;
    std::function<void(host::TMsg& msg, bool& handled)> OnMessage;
    std::function<void()> OnIdle;
    /// Shows the text of an error report; the desktop's message box unless replaced (tests count them).
    std::function<void(const std::u16string& text)> ShowErrorBox;

    static constexpr int32_t HintShowDelay = 500, HintReshowDelay = 50, DefaultHintHideDelay = 15000;

private:
    static host::TLResult WindowEntry(void* object, host::THwnd hwnd, uint32_t msg, host::TWParam wParam,
                                      host::TLParam lParam);
    void WndProc(TMessage& message);
    bool CheckMDIAccelerator(const host::TMsg& msg);
    bool RouteKeyMessage(const host::TMsg& msg);

    std::string m_title;
    TControl* m_controlUnderMouse = nullptr;
    TControl* m_hintControl = nullptr;
    bool m_hintShown = false;
    std::vector<host::THwnd> m_topMosts;
    int32_t m_topMostLevel = 0;
    std::vector<TAppHook> m_hooks;
    std::vector<host::THwnd> m_disabledWindows;
    bool m_hasDisabledList = false;
    std::array<host::THCursor, 64> m_cursors{};
    std::array<bool, 64> m_cursorLoaded{};
    std::vector<TForm*> m_modalStack;
    host::THwnd m_window{};
    TForm* m_mainForm = nullptr;
    std::vector<TForm*> m_forms;
    TWinControl* m_focusedControl = nullptr;
    TForm* m_focusedForm = nullptr;
    TForm* m_activeForm = nullptr;
    bool m_quitPosted = false;
    bool m_quitReceived = false;
    bool m_active = true;
    bool m_suppressMdiAccelerators = false;
    bool m_formFocusOff = false;
    bool m_escapeRegistered = false;
    void StartHintTimer(THintTimer mode, uint32_t ms);
    void StopHintTimer();
    std::unique_ptr<THintWindow> m_hintWindow;
    std::unique_ptr<THintWindow> (*m_hintWindowClass)(TComponent*) = nullptr;
    uintptr_t m_hintTimer = 0;
    THintTimer m_hintTimerMode = THintTimer::Off;
    uint32_t m_hintTimerInterval = 0;
    int32_t m_hintHideDelay = DefaultHintHideDelay;
};

/// Starts the framework: the window layer, the application object, the control atom and the theme
/// services. Idempotent.
void InitControlFramework();
void DoneControlFramework();
bool HasApp();
TApp& App();

} // namespace platform
