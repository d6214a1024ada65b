// Forms at run time: activation and the focus chain, showing and hiding, modal runs and closing, and
// the messages forms handle.

#include "platform/ui/TForm.h"

#include "host/window/Menu.h"
#include "host/window/StdControls.h"
#include "platform/dialogs/Menus.h"

#include "host/base/Exception.h"
#include "host/window/Input.h"
#include "host/window/Mdi.h"
#include "host/window/MessageQueue.h"
#include "host/window/Messages.h"
#include "host/window/Window.h"
#include "graphics/Environment.h"
#include "platform/ui/DragControls.h"
#include "platform/ui/StoredLayout.h"
#include "platform/ui/TApp.h"

#include <algorithm>

namespace platform {
using namespace graphics;

using namespace host;

// Runs the focus, showing, modal and closing behaviour of forms, driven by window messages that
// enter through WndProc and are sorted out in Dispatch. Activation messages lead to SetActive and
// from there to FocusWindow, while MoveFocusTo walks the control tree and sends the exit and enter
// notifications. ShowModal pumps messages until a modal result stands, and Close and CloseModal
// decide whether that result, or the closing of an ordinary form, goes through. Handlers may move
// the focus or destroy the form in the middle of these steps, so a shared change counter and
// control watches are checked after calls that can run them.
static uint32_t& FocusChanges()
{
    // One counter serves every form, because a focus move in one form also has to stop an
    // unfinished move in another.
    static uint32_t counter = 0;
    return counter;
}

// ---------------------------------------------------------------------------------------------
// Activation and the focus chain

void TForm::SetActiveControl(TWinControl* control)
{
    // While the form is inactive the control is only remembered; SetActive gives it the window
    // focus later.
    if (control == m_activeControl)
        return;
    m_activeControl = control;
    if (m_active && !IsLoading())
        FocusWindow();
}

void TForm::FocusWindow()
{
    TWinControl* target = m_activeControl ? m_activeControl : this;
    THwnd window = target->GetHandle();
    if (window == NullHwnd)
        return;
    // The qualifier is needed: inside the class a plain SetFocus would name the form's own method.
    host::SetFocus(window);
    // The focus can be refused or moved on by a handler during the call, so the control is told
    // only when its window really holds it.
    if (host::GetFocus() == window)
        target->Perform(XM_UIACTIVATE);
}

void TForm::SetActive(bool active)
{
    m_active = active;
    if (!active)
        return;
    if (!m_activeControl) {
        // Without an active control, the first editable tab stop in tab order is chosen. If there
        // is none, the active control stays null and FocusWindow focuses the form itself.
        std::vector<TWinControl*> order;
        CollectTabOrder(order);
        for (TWinControl* control : order) {
            if (control->CanTakeFocus() && control->TabStop() && control->IsEditableField() &&
                !(control->ControlStyle() & cstyle::NoTabSelect)) {
                m_activeControl = control;
                break;
            }
        }
    }
    FocusWindow();
}

void TForm::FocusChild(TWinControl* control)
{
    // Read before SetActiveControl runs: in an active form that call already moves the focus, and
    // only an inactive form still needs SetFocus.
    const bool wasActive = m_active;
    SetActiveControl(control);
    if (!wasActive)
        SetFocus();
}

void TForm::SetFocus()
{
    if (!m_active && CanTakeFocus())
        FocusWindow();
}

void TForm::ForgetFocus(TWinControl* control, bool removing)
{
    // The focus position climbs to the parent of the removed control, so that the next MoveFocusTo
    // starts from a control that still exists. No exit notification is sent for this.
    if (removing && m_focusedControl && control->Contains(m_focusedControl))
        m_focusedControl = control->Parent();
    if (m_activeControl && control->Contains(m_activeControl))
        m_activeControl = nullptr;
}

/// The child of `from` on the way down to `to`.
static TWinControl* StepTowards(TWinControl* from, TWinControl* to)
{
    // Climbs from the target until the parent is `from`. With a form holding a panel holding an
    // edit, the step from the form towards the edit is the panel. The result is null when `to`
    // does not lie below `from`.
    TWinControl* step = to;
    while (step && step->Parent() != from)
        step = step->Parent();
    return step;
}

bool TForm::MoveFocusTo(TWinControl* control)
{
    // This move's number. Any later call raises the counter, which is how a move notices that a
    // handler has started another one.
    const uint32_t counter = ++FocusChanges();
    // Focus on the form's own window is stored as no active control, the same convention
    // FocusWindow reads.
    m_activeControl = control == this ? nullptr : control;
    TApp& app = App();
    app.SetFocusedControl(control);
    app.SetFocusedForm(this);
    app.MoveFormToFront(this);
    // A nested call for a control whose move is still running ends here. It has already raised the
    // counter, so the outer move stops at its next check as well.
    if (control->ControlState() & cstate::Focusing)
        return false;
    control->IncludeState(cstate::Focusing);
    TControlWatch watch(control);
    // To be asked after each notification: true means a newer move has taken over and this one
    // must stop without touching the focus path again. The Focusing mark is removed first, but
    // only from a control that still exists, since the handler may have destroyed it.
    auto interrupted = [&] {
        if (FocusChanges() == counter)
            return false;
        if (watch.Alive())
            control->ExcludeState(cstate::Focusing);
        return true;
    };
    if (app.ActiveForm() != this) {
        TForm* old = app.ActiveForm();
        // No form counts as active while the old one handles its deactivation; this form is
        // entered only if that handler did not move the focus elsewhere.
        app.SetActiveForm(nullptr);
        if (old) {
            old->Perform(XM_DEACTIVATE);
            if (interrupted())
                return false;
        }
        app.SetActiveForm(this);
        Perform(XM_ACTIVATE);
        if (interrupted())
            return false;
    }
    if (!m_focusedControl)
        m_focusedControl = this;
    if (m_focusedControl != control) {
        // Leaves controls upwards until one contains the target. Going from an edit in panel A to
        // an edit in panel B of the same form sends exit to the first edit and to panel A, then
        // stops at the form.
        while (m_focusedControl && !m_focusedControl->Contains(control)) {
            TWinControl* left = m_focusedControl;
            // The position moves before the notification goes out, so a focus move started by the
            // exit handler continues from the parent and does not leave this control twice.
            m_focusedControl = left->Parent();
            left->Perform(XM_EXIT);
            if (interrupted())
                return false;
        }
        // Enters downwards one level at a time, outermost first: in the same example panel B, then
        // its edit.
        while (m_focusedControl && m_focusedControl != control) {
            TWinControl* step = StepTowards(m_focusedControl, control);
            if (!step)
                break;
            m_focusedControl = step;
            step->Perform(XM_ENTER);
            if (interrupted())
                return false;
        }
        Perform(XM_FOCUSCHANGED, 0, reinterpret_cast<TLParam>(control));
    }
    if (watch.Alive())
        control->ExcludeState(cstate::Focusing);
    return true;
}

void TForm::CancelModes(TControl* sender)
{
    // A main window of documents has its modes cancelled in the active document; with no document
    // open nothing happens.
    if (m_formStyle == fsMDIForm) {
        if (TForm* child = GetActiveMDIChild())
            child->CancelModes(sender);
        return;
    }
    if (m_active && m_activeControl)
        m_activeControl->Perform(XM_CANCELMODE, 0, reinterpret_cast<TLParam>(sender));
}

// ---------------------------------------------------------------------------------------------
// Showing and hiding

void TForm::ShowingChanged()
{
    App().SyncWindowVisibility();
    m_formState |= formstate::ShowingChange;
    const THwnd window = Handle();
    if (Showing()) {
        if (m_formStyle == fsMDIChild) {
            ShowWindow(window, m_windowState == wsMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNA);
            TRect client = GetClientRect();
            // The default document procedure is handed the size and state explicitly, so that its
            // own record of the child matches the state the form was just shown in.
            DefMDIChildProc(window, WM_SIZE, m_windowState == wsMaximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
                            MakeLParam(client.Width(), client.Height()));
            if (m_windowState != wsMaximized && !(ControlState() & cstate::NoActivateShow))
                SendMessage(window, WM_CHILDACTIVATE, 0, 0);
        } else {
            // Set by ShowModal, and overridden by KeepPosition. A form 400 wide on a screen 1920
            // wide starts at (1920 - 400) / 2 = 760.
            if ((m_formState & formstate::CentreOnShow) && !(m_formState & formstate::KeepPosition)) {
                // The screen the environment keeps; the desktop's own until the environment has started.
                TRect screen{0, 0, ScreenWidth(), ScreenHeight()};
                if (screen.IsEmpty())
                    screen = GetScreenRect();
                SetBounds(screen.Left + (screen.Width() - Width()) / 2,
                          screen.Top + (screen.Height() - Height()) / 2, Width(), Height());
            }
            // Cleared even when the position was kept, so a request to centre lasts for one
            // showing only.
            m_formState &= uint8_t(~formstate::CentreOnShow);
            // Comes after centring and before the window appears, so the correction is not seen as
            // a jump.
            FitIntoWorkArea();
            if (m_showTopMostInactive) {
                SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
            } else if (ControlState() & cstate::NoActivateShow) {
                ShowWindow(window, SW_SHOWNA);
            } else {
                ShowWindow(window, m_windowState == wsNormal      ? SW_SHOWNORMAL
                                   : m_windowState == wsMinimized ? SW_SHOWMINNOACTIVE
                                                                  : SW_SHOWMAXIMIZED);
            }
        }
    } else {
        const uint32_t quiet = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW;
        // A modal form is hidden without any change of activation, because ShowModal has already
        // activated the window that should follow.
        if (m_formState & formstate::Modal) {
            SetWindowPos(window, NullHwnd, 0, 0, 0, 0, quiet);
        } else if (window == GetActiveWindow() && !IsIconic(window)) {
            // The next window of the program takes the activation, never another program.
            THwnd next = App().FindFirstThreadWindow(window);
            if (next != NullHwnd) {
                SetWindowPos(window, NullHwnd, 0, 0, 0, 0, quiet);
                SetActiveWindow(next);
            } else {
                ShowWindow(window, SW_HIDE);
            }
        } else {
            ShowWindow(window, SW_HIDE);
        }
    }
    m_formState &= uint8_t(~formstate::ShowingChange);
}

host::TRect TForm::FitIntoArea(TRect bounds, TRect frame, TRect area, bool shrink)
{
    const int32_t frameWidth = frame.Left + frame.Right, frameHeight = frame.Top + frame.Bottom;
    int32_t width = bounds.Width(), height = bounds.Height();
    if (shrink) {
        // At least one pixel remains even when the frame alone is larger than the area.
        width = std::max(1, std::min(width, area.Width() - frameWidth));
        height = std::max(1, std::min(height, area.Height() - frameHeight));
    }
    int32_t left = bounds.Left, top = bounds.Top;
    // The right limit is applied first and the left one last, so the left edge wins when both
    // cannot hold. With an area from 0 to 1920 and frame sides of 8, a form 300 wide at 1800 moves
    // to 1920 - 8 - 300 = 1612; one 2000 wide first gets -88 and then 8.
    left = std::min(left, area.Right - frame.Right - width);
    left = std::max(left, area.Left + frame.Left);
    top = std::min(top, area.Bottom - frame.Bottom - height);
    top = std::max(top, area.Top + frame.Top);
    return {left, top, left + width, top + height};
}

void TForm::FitIntoWorkArea()
{
    // The main window and the document windows keep the places the user and the options give them.
    if (m_formStyle == fsMDIChild || m_windowState != wsNormal || (HasApp() && App().MainForm() == this) ||
        Parent() || !HasWindow())
        return;
    const TRect bounds{Left(), Top(), Left() + Width(), Top() + Height()};
    // The monitor is the one found for the form's centre, so a form lying across two screens is
    // fitted into one of them.
    const TRect area =
        GetMonitorWorkArea({bounds.Left + bounds.Width() / 2, bounds.Top + bounds.Height() / 2});
    if (area.IsEmpty())
        return;
    // Only a border the user can drag allows shrinking; fixed dialogs are moved but keep their
    // size.
    const bool sizeable =
        m_borderStyle == TBorderStyle::bsSizeable || m_borderStyle == TBorderStyle::bsSizeToolWin;
    const TRect fitted = FitIntoArea(bounds, GetDesktopFrameMargins(Handle()), area, sizeable);
    if (fitted != bounds)
        SetBounds(fitted.Left, fitted.Top, fitted.Width(), fitted.Height());
}

// ---------------------------------------------------------------------------------------------
// Modal runs and closing

platform::ModalResult TForm::ShowModal()
{
    TApp& app = App();
    AbortDrag();
    // A window that still holds the mouse would go on receiving the mouse messages meant for the
    // modal form.
    if (THwnd capture = GetCapture(); capture != NullHwnd) {
        SendMessage(capture, WM_CANCELMODE, 0, 0);
        ReleaseCapture();
    }
    m_formState |= formstate::Modal | formstate::CentreOnShow;
    // Must be read before the other windows are disabled and this form is shown, since both can
    // change the active window.
    THwnd previousActive = GetActiveWindow();
    const uint32_t savedCounter = FocusChanges();
    app.PushModal(app.ActiveForm());
    app.SetActiveForm(this);
    // The list of windows disabled here is kept so that exactly this list is handed back for
    // enabling; nested modal runs each keep their own.
    std::vector<THwnd> disabled = app.DisableTaskWindows(NullHwnd);
    TControlWatch watch(this);
    // Runs on the normal and the exception path alike. The form may be gone by then, so its own
    // state is touched only while the watch reports it alive.
    auto restore = [&] {
        app.EnableTaskWindows(disabled);
        app.SetActiveForm(app.PopModal());
        if (previousActive != NullHwnd && IsWindow(previousActive))
            SetActiveWindow(previousActive);
        // Focus moves inside the modal run do not count for a move it interrupted. If an enter
        // handler with counter 7 opens a dialog that raises it to 10, the value returns to 7 and
        // the outer move carries on.
        FocusChanges() = savedCounter;
        if (watch.Alive())
            m_formState &= uint8_t(~formstate::Modal);
    };
    try {
        Show();
        Perform(XM_ACTIVATE);
        // A result set while the form was being shown or activated is discarded; only one set from
        // the loop onwards ends the run.
        m_modalResult = ModalResult::None;
        // "Snap to the default button" is not a setting of this desktop: the pointer stays.
        do {
            app.HandleMessage();
            // A handled message may have destroyed the form, so no member may be read before this
            // check.
            if (!watch.Alive())
                break;
            // Quitting ends the run as Cancel without asking CloseModal, so a close query cannot
            // hold it open.
            if (app.QuitReceived())
                m_modalResult = ModalResult::Cancel;
            else if (m_modalResult != ModalResult::None)
                CloseModal();
        } while (watch.Alive() && m_modalResult == ModalResult::None);
        if (watch.Alive()) {
            Perform(XM_DEACTIVATE);
            // If another window has become active meanwhile, it keeps the activation; clearing the
            // handle also stops the restore step below from taking it away.
            if (GetActiveWindow() != Handle())
                previousActive = NullHwnd;
            // The windows it disabled are enabled and the window that was active is activated again
            // while the form still shows: when the focused window goes, a window manager chooses the
            // next one itself, and it passes over tool windows such as the find window.
            app.EnableTaskWindows(disabled);
            if (previousActive != NullHwnd && IsWindow(previousActive) && IsWindowVisible(previousActive))
                SetActiveWindow(previousActive);
            Hide();
        }
    } catch (...) {
        if (watch.Alive())
            Hide();
        restore();
        throw;
    }
    restore();
    // A form destroyed during its run reports Cancel, as its own result can no longer be read.
    return watch.Alive() ? m_modalResult : ModalResult::Cancel;
}

void TForm::CloseModal()
{
    try {
        TCloseAction action = caNone;
        // When the query refuses, the action stays caNone and the result is reset, which keeps the
        // modal loop going. OnClose can refuse in the same way by choosing caNone.
        if (CloseQuery()) {
            action = caHide;
            if (OnClose)
                OnClose(this, action);
        }
        switch (action) {
        case caNone:
            m_modalResult = ModalResult::None;
            break;
        case caFree:
            // The result is left standing and the release is only posted, so ShowModal can still
            // finish with the form before it is deleted.
            Release();
            break;
        default:
            break;
        }
    } catch (...) {
        // A handler that throws counts as a refusal: the error is reported and the dialog stays
        // open.
        m_modalResult = ModalResult::None;
        App().HandleException(this);
    }
}

bool TForm::CloseQuery()
{
    if (m_formStyle == fsMDIForm) {
        // Documents are asked before the main window, and the first refusal ends the questioning,
        // so the main window's own handler then does not run.
        for (size_t i = 0; i < GetMDIChildCount(); ++i)
            if (TForm* child = GetMDIChild(i); child && !child->CloseQuery())
                return false;
    }
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

void TForm::Close()
{
    // Guards against a handler of the close query or of OnClose calling Close again.
    if (m_formState & formstate::Closing)
        return;
    m_formState |= formstate::Closing;
    TControlWatch watch(this);
    if (CloseQuery() && watch.Alive()) {
        if (m_formState & formstate::Modal) {
            // Only the result is set here; the loop in ShowModal sees it and lets CloseModal query
            // the form and raise OnClose.
            m_modalResult = ModalResult::Cancel;
        } else {
            TCloseAction action = caHide;
            // A document is minimized by default if it has the minimize icon and otherwise stays
            // as it is; OnClose may choose another action.
            if (m_formStyle == fsMDIChild)
                action = (m_borderIcons & bordericon::biMinimize) ? caMinimize : caNone;
            if (OnClose)
                OnClose(this, action);
            if (watch.Alive() && action != caNone) {
                // For the main form any action except caNone ends the program, even caHide.
                if (App().MainForm() == this) {
                    PostQuitMessage(0);
                    App().SetQuitPosted();
                } else if (action == caHide) {
                    Hide();
                } else if (action == caMinimize) {
                    SetWindowState(wsMinimized);
                } else {
                    Release();
                }
            }
        }
    }
    if (watch.Alive())
        m_formState &= uint8_t(~formstate::Closing);
}

void TForm::Release()
{
    // Posted rather than deleted at once, so that the form's methods still on the call stack can
    // return first.
    PostMessage(GetHandle(), XM_RELEASE, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// Messages

void TForm::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_ACTIVATE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        if (HasApp() && App().FormFocusHandlingOff())
            return;
        // The form's window passes the focus on: a main window of documents to its active
        // document, other forms to their active control. Returning here skips the inherited
        // handling for the form itself.
        if (message.Msg == WM_SETFOCUS) {
            if (m_formStyle == fsMDIForm) {
                if (TForm* child = GetActiveMDIChild(); child && child->HasWindow()) {
                    host::SetFocus(child->Handle());
                    return;
                }
            } else if (m_activeControl && m_activeControl != this &&
                       m_activeControl->GetHandle() != NullHwnd) {
                host::SetFocus(m_activeControl->Handle());
                return;
            }
        }
        break;
    default:
        break;
    }
    TScrollingWinControl::WndProc(message);
}

void TForm::OnSize(TMessage& message)
{
    // The inherited handling runs first, then the state follows what the window system reports, so
    // changes made through the title bar are recorded too. Other size codes leave the state alone.
    TScrollingWinControl::Dispatch(message);
    switch (message.WParam) {
    case SIZE_RESTORED:
        m_windowState = wsNormal;
        break;
    case SIZE_MINIMIZED:
        m_windowState = wsMinimized;
        break;
    case SIZE_MAXIMIZED:
        m_windowState = wsMaximized;
        break;
    default:
        break;
    }
    ComputeAutoRanges();
}

/// The messages of a form's bar go to its menu first: commands, pop-ups about to show, owner drawing
/// and typed characters. True when the menu handled the message.
static bool FormMenuMessage(TForm& form, TMessage& message)
{
    TMainMenu* menu = form.Menu();
    if (!menu)
        return false;
    switch (message.Msg) {
    case WM_COMMAND:
        // A zero LParam rules out controls and a zero high word rules out accelerators, leaving
        // only real menu choices.
        return message.LParam == 0 && HighWordU(TLParam(message.WParam)) == 0 &&
               menu->DispatchCommand(LowWordU(TLParam(message.WParam)));
    case WM_INITMENUPOPUP:
        return menu->DispatchPopup(ParamToMenu(TLParam(message.WParam)));
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_MENUCHAR: {
        // Owner drawing for controls such as list boxes uses the same messages and must go on to
        // the normal dispatch.
        if ((message.Msg == WM_DRAWITEM &&
             reinterpret_cast<TDrawItemStruct*>(message.LParam)->CtlType != ODT_MENU) ||
            (message.Msg == WM_MEASUREITEM &&
             reinterpret_cast<TMeasureItemStruct*>(message.LParam)->CtlType != ODT_MENU))
            return false;
        // The copy starts with a zero result, so a nonzero one afterwards shows that a menu
        // handled the message. The original's result is overwritten either way.
        TMessage forwarded{message.Msg, message.WParam, message.LParam, 0};
        PopupList().WndProc(forwarded);
        message.Result = forwarded.Result;
        return forwarded.Result != 0;
    }
    default:
        return false;
    }
}

void TForm::Dispatch(TMessage& message)
{
    if (FormMenuMessage(*this, message))
        return;
    switch (message.Msg) {
    case WM_PAINT:
        if (HasWindow() && IsIconic(Handle())) {
            DefaultHandler(message);
            return;
        }
        break;
    case WM_ACTIVATE:
        if (m_formStyle != fsMDIForm) {
            // Only the low word tells the activation; the high word carries the minimized state
            // and would spoil the comparison.
            SetActive(LowWordU(TLParam(message.WParam)) != WA_INACTIVE);
            return;
        }
        break;
    case WM_SIZE:
        OnSize(message);
        return;
    case WM_CLOSE:
        Close();
        return;
    case WM_QUERYENDSESSION:
        // The answer 1 lets the session end, 0 objects to it; the form itself is not closed here.
        message.Result = CloseQuery() ? 1 : 0;
        return;
    case WM_SYSCOMMAND:
        // The system uses the low four bits of the command internally, so they are masked off:
        // 0xF022 still compares equal to SC_MINIMIZE, 0xF020.
        if ((message.WParam & 0xFFF0) == SC_MINIMIZE && HasApp() && App().MainForm() == this) {
            App().Minimize();
            return;
        }
        break;
    case WM_SHOWWINDOW:
        if (message.LParam == SW_PARENTCLOSING) {
            // Remembers how the window stood when its owner is minimized: 1 normal, 2 minimized, 3
            // maximized. The opening message shows it the same way and resets the value to 0,
            // which means nothing is remembered.
            m_restoreState = IsIconic(Handle()) ? 2 : IsZoomed(Handle()) ? 3 : 1;
        } else if (message.LParam == SW_PARENTOPENING) {
            if (m_restoreState != 0) {
                ShowWindow(Handle(), m_restoreState == 2   ? SW_SHOWMINNOACTIVE
                                     : m_restoreState == 3 ? SW_SHOWMAXIMIZED
                                                           : SW_SHOWNOACTIVATE);
                m_restoreState = 0;
            }
            return;
        }
        break;
    case WM_ENTERMENULOOP:
        CancelModes(nullptr);
        break;
    case XM_ACTIVATE:
        Activate();
        return;
    case XM_DEACTIVATE:
        Deactivate();
        return;
    case XM_COLORCHANGED:
        // The inherited handling comes first, so the canvas takes over the colour as it stands
        // afterwards; the font case below follows the same order.
        TScrollingWinControl::Dispatch(message);
        m_canvas.Brush().SetColor(Color());
        return;
    case XM_FONTCHANGED:
        TScrollingWinControl::Dispatch(message);
        m_canvas.Font().Assign(Font());
        return;
    case XM_APPSYSCOMMAND:
        // The menu key of a form without a menu of its own, and of every document child, opens the
        // main window's menu; a form with its own bar answers 0 and its own menu opens.
        if (m_menu && m_formStyle != fsMDIChild && HasWindow() && GetMenu(Handle()) != NullMenu) {
            message.Result = 0;
            return;
        }
        if (HasApp()) {
            CancelModes(nullptr);
            // LParam carries a pointer to the original system command, whose parameters are passed
            // on to the application window; with a null pointer nothing is sent, but the key still
            // counts as handled.
            const auto* command = reinterpret_cast<const TMessage*>(message.LParam);
            if (command)
                SendMessage(App().Handle(), XM_APPSYSCOMMAND, command->WParam, command->LParam);
            message.Result = 1;
        }
        return;
    case XM_SHOWINGCHANGED:
        ShowingChanged();
        return;
    case XM_DIALOGKEY:
        if (NavigationKey(message)) {
            message.Result = 1;
            return;
        }
        break;
    case XM_RELEASE:
        // Nothing of the form may be touched after this, so the case returns without reaching the
        // inherited dispatch. It requires a form created with new.
        delete this;
        return;
    default:
        break;
    }
    TScrollingWinControl::Dispatch(message);
}

void RegisterFrameworkClasses()
{
    RegisterComponentClass("TScrollBox",
                           [](TComponent* owner) -> TComponent* { return new TScrollBox(owner); });
}

} // namespace platform
