// Message handling of windowed controls: the entry steps, painting with windowless children, the
// background, the mouse for windowless children, cursors, reflected notifications and state changes.

#include "platform/ui/TWinControl.h"

#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TRegion.h"
#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "host/window/MessageQueue.h"
#include "host/window/Paint.h"
#include "host/window/StdControls.h"
#include "host/window/Window.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TControlCanvas.h"
#include "platform/ui/TForm.h"
#include "graphics/Bitmap.h"
#include "platform/ui/TThemeServices.h"
#include "platform/ui/UiInternal.h"

namespace platform {
using namespace graphics;

using namespace host;

// Filters messages before the inherited handling. An early return swallows the message, so the
// control's own handlers do not see it; a break lets it continue to TControl::WndProc.
void TWinControl::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_SETFOCUS:
        // A form that refuses the move of the focus ends the message here.
        if (TForm* form = GetParentForm(); form && !form->MoveFocusTo(this))
            return;
        break;
    // While the Focusing state is set, the loss of focus is part of a change under way and is not
    // handled as a real one.
    case WM_KILLFOCUS:
        if (ControlState() & cstate::Focusing)
            return;
        break;
    case WM_CANCELMODE:
        if (m_handle != NullHwnd && GetCapture() == m_handle) {
            // The window holds the capture on behalf of its windowless child, so the child is told
            // first that the capture is ending; the control then handles the message itself.
            TControl* capture = GetMouseCaptureControl();
            if (capture && capture != this && capture->Parent() == this)
                capture->Perform(WM_CANCELMODE);
        }
        break;
    case WM_NCHITTEST:
        TControl::WndProc(message);
        // A control that is transparent to the mouse would pass the point to the window beneath.
        // Where a windowless child lies there, the answer becomes HTCLIENT so that the child still
        // gets its mouse messages.
        if (message.Result == HTTRANSPARENT) {
            TPoint point = ScreenToClient(PointFromLParam(message.LParam));
            if (ChildAtPoint(point, false))
                message.Result = HTCLIENT;
        }
        return;
    case WM_CHANGEUISTATE:
        AdjustUiStateMessage(*this, message);
        break;
    default:
        if (IsKeyMessage(message.Msg) && IsDragged())
            return;
        if (IsMouseMessage(message.Msg) && PassMouseToChild(message))
            return;
        break;
    }
    TControl::WndProc(message);
}

// ---------------------------------------------------------------------------------------------
// Dispatch

static bool IsThemedParentBackground(const TWinControl* control)
{
    return control->Parent() && (control->ControlStyle() & cstyle::ParentBackground) &&
           ThemeServices().GetThemesEnabled();
}

void TWinControl::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case WM_PAINT:
        // A plain control without children leaves painting to its class procedure. With children
        // of either kind, or when it draws itself, the framework's handler has to run.
        if (ControlCount() > 0 || PaintsItself())
            PaintHandler(message);
        else
            DefaultHandler(message);
        return;
    case WM_ERASEBKGND:
        EraseBackground(message);
        return;
    case WM_PRINTCLIENT:
        // A child that shows its parent's background (a check box on a panel that paints itself and
        // erases nothing) asks for it into its own device context.
        if (PaintsItself() && m_noEraseBackground && message.WParam) {
            PaintWindow(reinterpret_cast<TDeviceContext*>(message.WParam));
            message.Result = 0;
            return;
        }
        DefaultHandler(message);
        return;
    case XM_INVALIDATE:
        // WParam 0 asks for a repaint; 1 merely tells a parent that something below it was
        // invalidated. The notice climbs as 1 from parent to parent, so the ancestors are informed
        // without being repainted, and it stops at one without a window.
        if (m_handle != NullHwnd) {
            if (Parent())
                Parent()->Perform(XM_INVALIDATE, 1, 0);
            if (message.WParam == 0) {
                InvalidateRect(m_handle, nullptr, !(ControlStyle() & cstyle::Opaque));
                if (ThemeServices().GetThemesEnabled()) {
                    // From the sixth major version on every child repaints with its parent.
                    for (TWinControl* child : m_windowed)
                        if (child->HasWindow())
                            InvalidateRect(child->Handle(), nullptr, true);
                }
            }
        }
        return;
    case WM_SETCURSOR:
        SetCursorHandler(message);
        return;
    case XM_CURSORCHANGED:
        // Shows a new cursor without waiting for the mouse to move, but only when the pointer is
        // over this control itself, not over a windowless child, and nobody has the capture.
        if (m_handle != NullHwnd && GetCapture() == NullHwnd) {
            TPoint cursor;
            GetCursorPos(cursor);
            if (FindControlAtPoint(cursor, false) == this)
                Perform(WM_SETCURSOR, TWParam(uint32_t(m_handle)), HTCLIENT);
        }
        return;
    case WM_WINDOWPOSCHANGED:
        ReadBoundsFromWindow();
        DefaultHandler(message);
        return;
    case WM_SIZE:
        // The bounds must be read before Realign, which would otherwise place the children by the
        // old size.
        ReadBoundsFromWindow();
        DefaultHandler(message);
        Realign();
        return;
    case WM_MOVE:
        DefaultHandler(message);
        ReadBoundsFromWindow();
        return;
    case WM_DESTROY:
        DefaultHandler(message);
        // The link from window to control is removed while the window still exists.
        if (m_handle != NullHwnd)
            RemoveProp(m_handle, ControlAtom());
        return;
    case WM_NCDESTROY:
        DefaultHandler(message);
        // Cleared only after the default handling, because DefaultHandler needs the handle to
        // reach the class procedure. From here on HasWindow is false.
        m_handle = NullHwnd;
        m_showing = false;
        return;
    case XM_RECREATEWND: {
        // Destroying the window loses the focus, so it is noted first. It is given back only if a
        // new window exists afterwards.
        const bool hadFocus = Focused();
        DestroyWindowTree();
        RefreshShowingFromTop();
        if (hadFocus && m_handle != NullHwnd)
            host::SetFocus(m_handle);
        return;
    }
    case XM_SHOWINGCHANGED:
        SetWindowPos(m_handle, NullHwnd, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE |
                         (m_showing ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
        return;
    case XM_VISIBLECHANGED:
        // The form drops its focus on this control before the window is hidden, so that a hidden
        // control does not stay the active one. Disabling below keeps the same order.
        if (!Visible() && Parent())
            if (TForm* form = GetParentForm())
                form->ForgetFocus(this, false);
        RefreshShowingFromTop();
        return;
    case XM_ENABLEDCHANGED:
        if (!Enabled() && Parent())
            if (TForm* form = GetParentForm())
                form->ForgetFocus(this, false);
        if (m_handle != NullHwnd)
            EnableWindow(m_handle, Enabled());
        return;
    case XM_COLORCHANGED:
        // The inherited handling goes first; then the brush takes the new color, and only then are
        // the children told, so those that follow their parent find it up to date.
        TControl::Dispatch(message);
        m_brush.SetColor(Color());
        NotifyChildren(XM_PARENTCOLORCHANGED);
        return;
    case XM_FONTCHANGED:
        TControl::Dispatch(message);
        if (m_handle != NullHwnd)
            Perform(WM_SETFONT, reinterpret_cast<TWParam>(Font().Handle()), 0);
        return;
    case WM_SYSCOLORCHANGE:
        ResetSystemColorObjects();
        Perform(XM_SYSCOLORCHANGE);
        NotifyChildren(XM_SYSCOLORCHANGE);
        return;
    case WM_FONTCHANGE:
        Perform(XM_SYSFONTCHANGE);
        return;
    case XM_DIALOGKEY:
    case XM_DIALOGCHAR:
    case XM_FOCUSCHANGED:
    case XM_SYSCOLORCHANGE:
        // Broadcast stops at the first child that answers nonzero. As windowed children broadcast
        // in turn, a dialog key or mnemonic travels down the tree until a control takes it.
        Broadcast(message);
        return;
    case XM_ENTER:
        if (OnEnter)
            OnEnter(this);
        return;
    case XM_EXIT:
        if (OnExit)
            OnExit(this);
        return;
    case XM_CONTROLLISTCHANGE:
    case XM_CHILDKEY:
    case XM_CHANGED:
        if (Parent())
            Parent()->WindowProc(message);
        return;
    case WM_QUERYNEWPALETTE:
        IncludeState(cstate::Palette);
        message.Result = PaletteChanged(true) ? 1 : 0;
        return;
    case WM_PALETTECHANGED:
        message.Result = PaletteChanged(false) ? 1 : 0;
        return;
    case XN_KEYDOWN:
    case XN_KEYUP:
    case XN_CHAR:
    case XN_SYSKEYDOWN:
    case XN_SYSCHAR:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_SYSCOMMAND:
    case WM_GETOBJECT:
        DispatchInput(message);
        return;
    case XM_DRAG:
        WindowedDragMessage(*this, message);
        return;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_CANCELMODE: {
        // The grip code may take the message before the control does. Its second step is skipped
        // when the control was destroyed while handling the message.
        if (GripBeforeMouse(*this, message))
            return;
        TControlWatch watch(this);
        TControl::Dispatch(message);
        if (watch.Alive())
            GripAfterMouse(*this, message);
        return;
    }
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_COMPAREITEM:
    case WM_DELETEITEM:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_CHARTOITEM:
    case WM_VKEYTOITEM:
    case WM_PARENTNOTIFY:
        if (!ReflectNotification(message))
            DefaultHandler(message);
        return;
    default:
        TControl::Dispatch(message);
        return;
    }
}

void TWinControl::DefaultHandler(TMessage& message)
{
    if (m_handle == NullHwnd) {
        TControl::DefaultHandler(message);
        return;
    }
    const uint32_t msg = message.Msg;
    // Windows asks the parent for a child control's colors. The question is sent on to the child
    // named in LParam, raised by XN_BASE, and is answered by the branch below in the child's own
    // DefaultHandler.
    if (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) {
        message.Result =
            SendMessage(ParamToHwnd(message.LParam), XN_BASE + msg, message.WParam, message.LParam);
        return;
    }
    if (msg >= XN_BASE + WM_CTLCOLORMSGBOX && msg <= XN_BASE + WM_CTLCOLORSTATIC) {
        if (auto* dc = reinterpret_cast<TDeviceContext*>(message.WParam)) {
            dc->SetTextColor(ResolveColor(Font().Color()));
            dc->SetBkColor(ResolveColor(m_brush.Color()));
        }
        // The brush handle still belongs to m_brush; the receiver only paints with it.
        message.Result = reinterpret_cast<TLResult>(m_brush.Handle());
        return;
    }
    message.Result = CallWindowProc(m_classWindowProc, m_handle, msg, message.WParam, message.LParam);
}

// ---------------------------------------------------------------------------------------------
// Reflection

bool TWinControl::ReflectToControl(THwnd window, TMessage& message)
{
    TWinControl* control = ControlOfWindow(window);
    if (!control)
        return false;
    message.Result = control->Perform(XN_BASE + message.Msg, message.WParam, message.LParam);
    return true;
}

// Finds the window that a notification came from and hands the message to its control. False
// leaves the message to the default handling, as for a menu command, whose LParam holds no window.
bool TWinControl::ReflectNotification(TMessage& message)
{
    THwnd window{};
    switch (message.Msg) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CHARTOITEM:
    case WM_VKEYTOITEM:
        window = ParamToHwnd(message.LParam);
        break;
    case WM_NOTIFY:
        if (message.LParam)
            window = reinterpret_cast<const TNotifyHeader*>(message.LParam)->HwndFrom;
        break;
    case WM_COMPAREITEM:
    case WM_DELETEITEM:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
        // Every record begins with the kind and the control id; a framework child's id is its handle.
        if (message.LParam)
            window = THwnd(reinterpret_cast<const TDrawItemStruct*>(message.LParam)->CtlId);
        break;
    case WM_PARENTNOTIFY: {
        uint16_t event = LowWordU(TLParam(message.WParam));
        // Only creation and destruction carry a window in LParam; for the mouse events it holds
        // coordinates and must not be read as a handle.
        if (event == WM_CREATE || event == WM_DESTROY)
            window = ParamToHwnd(message.LParam);
        break;
    }
    default:
        break;
    }
    // A notification that names this window itself is not reflected, which would send it back to
    // its own sender.
    if (window == NullHwnd || window == m_handle)
        return false;
    return ReflectToControl(window, message);
}

// ---------------------------------------------------------------------------------------------
// Painting

void TWinControl::PaintWindow(TDeviceContext* dc)
{
    // Goes straight to DefaultHandler and not through Dispatch, which could enter PaintHandler
    // again. The device context travels in WParam.
    TMessage message{WM_PAINT, reinterpret_cast<TWParam>(dc), 0, 0};
    DefaultHandler(message);
}

void TWinControl::AfterPaint(TDeviceContext* dc)
{
    // The event runs on this control and then on each ancestor, always with the control that was
    // painted as its argument.
    for (TWinControl* c = this; c; c = c->Parent())
        if (c->OnAfterPaint)
            c->OnAfterPaint(this, dc);
}

// Paints the control first and its windowless children over it. A context given in WParam is used
// as it is; only without one does the handler call BeginPaint, and then also EndPaint.
void TWinControl::PaintHandler(TMessage& message)
{
    TPaintStruct paint;
    auto* dc = reinterpret_cast<TDeviceContext*>(message.WParam);
    const bool began = dc == nullptr;
    if (began) {
        dc = BeginPaint(m_handle, paint);
        if (!dc)
            return;
    }
    TControlWatch watch(this);
    if (!m_windowless.empty()) {
        int32_t saved = dc->SaveState();
        bool nothingLeft = false;
        for (TControl* child : m_windowless) {
            if (!child->Visible() || !(child->ControlStyle() & cstyle::Opaque))
                continue;
            // Opaque children are cut out of the clip region so that the control does not paint
            // where they will cover it, which would flicker. Once the clip box is empty, the
            // control's own painting is skipped, and the after-paint event with it.
            dc->ExcludeClipRect(child->BoundsRect());
            if (dc->ClipBox().IsEmpty()) {
                nothingLeft = true;
                break;
            }
        }
        if (!nothingLeft)
            PaintWindow(dc);
        // The cut-out areas must be restored before the children paint, or the opaque ones would
        // be clipped away.
        dc->RestoreState(saved);
        if (watch.Alive()) {
            PaintChildren(dc, nullptr);
            if (!nothingLeft)
                AfterPaint(dc);
        }
    } else {
        PaintWindow(dc);
        if (watch.Alive())
            AfterPaint(dc);
    }
    if (began)
        EndPaint(m_handle, paint);
}

void TWinControl::PaintChildren(TDeviceContext* dc, TControl* first)
{
    auto it = m_windowless.begin();
    if (first) {
        it = std::find(m_windowless.begin(), m_windowless.end(), first);
        if (it == m_windowless.end())
            it = m_windowless.begin();
    }
    // Works on a copy, so that a paint handler that adds or removes children does not invalidate
    // the iteration.
    std::vector<TControl*> children(it, m_windowless.end());
    for (TControl* child : children) {
        if (!child->Visible())
            continue;
        TRect bounds = child->BoundsRect();
        TRect clip = dc->ClipBox();
        // Edges that merely touch do not overlap: a child starting at 50 is skipped when the clip
        // ends at 50.
        bool visible = bounds.Left < clip.Right && bounds.Right > clip.Left && bounds.Top < clip.Bottom &&
                       bounds.Bottom > clip.Top;
        if (!visible)
            continue;
        int32_t saved = dc->SaveState();
        TPoint origin = dc->ViewportOrigin();
        // Moves the origin so that the child paints from its own (0, 0). The shift adds to the
        // current one: origin (100, 50) and a child at (10, 20) give (110, 70). The clip rectangle
        // that follows is in the child's coordinates, so it must come second.
        dc->SetViewportOrigin({origin.X + bounds.Left, origin.Y + bounds.Top});
        dc->IntersectClipRect({0, 0, bounds.Width(), bounds.Height()});
        child->Perform(WM_PAINT, reinterpret_cast<TWParam>(dc), 0);
        dc->RestoreState(saved);
    }
}

void TWinControl::EraseBackground(TMessage& message)
{
    auto* dc = reinterpret_cast<TDeviceContext*>(message.WParam);
    if (dc) {
        if (IsThemedParentBackground(this)) {
            ThemeServices().PaintParentBackground(m_handle, dc, nullptr, false, nullptr);
        } else if (!m_noEraseBackground) {
            TGdiBrush* brush = m_brush.Handle();
            dc->FillRect(GetClientRect(), brush);
        }
    }
    // Reports the background as erased in every case, even when nothing was filled; a control with
    // m_noEraseBackground has to cover its whole area when it paints.
    message.Result = 1;
}

void TWinControl::Invalidate()
{
    Perform(XM_INVALIDATE, 0, 0);
}

// Update sends the paint message at once instead of leaving it until the message queue is
// otherwise empty.
void TWinControl::Repaint()
{
    Invalidate();
    Update();
}

void TWinControl::Update()
{
    if (m_handle != NullHwnd)
        UpdateWindow(m_handle);
}

void TWinControl::RepaintTree()
{
    Repaint();
    for (TWinControl* child : std::vector<TWinControl*>(m_windowed))
        child->RepaintTree();
}

TDeviceContext* TWinControl::GetDeviceContext(THwnd& window)
{
    // Creates the window when it is missing. The caller gets the window back because the context
    // has to be released with it.
    window = GetHandle();
    return window != NullHwnd ? GetDC(window) : nullptr;
}

int32_t TWinControl::GetCursorAt(int32_t, int32_t)
{
    return 1;
}

bool TWinControl::PaletteChanged(bool)
{
    return false;
}

// ---------------------------------------------------------------------------------------------
// The mouse and the cursor

TControl* TWinControl::ChildAtPoint(TPoint point, bool allowDisabled)
{
    // Runs backward because children later in the list are painted later and lie on top.
    for (size_t i = m_windowless.size(); i-- > 0;) {
        TControl* child = m_windowless[i];
        TPoint local{point.X - child->Left(), point.Y - child->Top()};
        if (!child->GetClientRect().Contains(local))
            continue;
        if (!child->Visible() || (!child->Enabled() && !allowDisabled))
            continue;
        if (child->Perform(XM_HITTEST, 0, PointToParam(local)) != 0)
            return child;
    }
    return nullptr;
}

bool TWinControl::PassMouseToChild(TMessage& message)
{
    TControl* target = nullptr;
    // While this window has the capture, only the windowless child holding it gets the mouse,
    // wherever the pointer is; if the control itself holds it, no child does. Without capture the
    // point decides, except for the wheel, whose coordinates are relative to the screen.
    if (m_handle != NullHwnd && GetCapture() == m_handle) {
        TControl* capture = GetMouseCaptureControl();
        if (capture && capture != this && capture->Parent() == this)
            target = capture;
    } else if (message.Msg != WM_MOUSEWHEEL) {
        target = ChildAtPoint(PointFromLParam(message.LParam), false);
    }
    if (!target)
        return false;
    TPoint point = PointFromLParam(message.LParam);
    // The position is rebased to the child: (15, 25) becomes (5, 5) for a child at (10, 20).
    // During capture it can be negative.
    message.Result = target->Perform(message.Msg, message.WParam,
                                     PointToParam({point.X - target->Left(), point.Y - target->Top()}));
    return true;
}

void TWinControl::CaptureMouse()
{
    // Creates the window if needed, since the capture belongs to a window. The Escape registration
    // made here is undone by ReleaseMouse.
    if (GetHandle() == NullHwnd)
        return;
    host::SetCapture(m_handle);
    if (HasApp())
        App().RegisterEscapeKey();
}

void TWinControl::ReleaseMouse()
{
    if (m_handle != NullHwnd && GetCapture() == m_handle)
        ReleaseCapture();
    // The desktop may have ended the capture already (the button went up): Escape is given back anyway.
    if (HasApp())
        App().UnregisterEscapeKey();
}

void TWinControl::SetCursorHandler(TMessage& message)
{
    const int16_t hit = LowWord(message.LParam);
    // Only the client area of this very window is handled; the message also arrives here from
    // child windows. A cursor number of 0 defers: the child's to the control's, the control's to
    // the default handling.
    if (ParamToHwnd(TLParam(message.WParam)) == m_handle && hit == HTCLIENT) {
        TPoint cursor;
        GetCursorPos(cursor);
        TPoint point = ScreenToClient(cursor);
        int32_t number = 0;
        if (TControl* child = ChildAtPoint(point, false))
            number = child->Cursor();
        if (number == 0)
            number = Cursor();
        if (number != 0 && HasApp()) {
            host::SetCursor(App().GetCursor(number));
            message.Result = 1;
            return;
        }
    } else if (hit == HTERROR && HighWordU(message.LParam) == WM_LBUTTONDOWN && HasApp()) {
        THwnd popup = GetLastActivePopup(App().Handle());
        if (popup != NullHwnd && popup != GetForegroundWindow()) {
            App().BringToFront();
            return;
        }
    }
    DefaultHandler(message);
}

TControl* FindControlAtPoint(TPoint screenPoint, bool allowDisabled)
{
    TWinControl* control = nullptr;
    for (THwnd window = WindowFromPoint(screenPoint); window != NullHwnd; window = GetParent(window)) {
        control = ControlOfWindow(window);
        if (control)
            break;
        // The climb ends at a window that is not a child, since GetParent would then return its
        // owner, which need not lie under the point.
        if (!(GetWindowLongPtr(window, GWL_STYLE) & WS_CHILD))
            break;
    }
    if (!control)
        return nullptr;
    if (HasApp()) {
        if (TForm* main = App().MainForm(); main && main->FormStyle() == fsMDIForm) {
            TForm* child = main->GetActiveMDIChild();
            // A point that hits the main form but lies inside the active MDI child is looked up in
            // that child instead.
            if (child && child->HasWindow() && control == main) {
                TPoint local = child->ScreenToClient(screenPoint);
                if (child->GetClientRect().Contains(local))
                    control = child;
            }
        }
    }
    TPoint local = control->ScreenToClient(screenPoint);
    if (TControl* child = control->ChildAtPoint(local, allowDisabled))
        return child;
    if (allowDisabled) {
        // WindowFromPoint passes over disabled windows, so a disabled windowed child has to be
        // found through its parent by its bounds.
        for (TWinControl* child : control->WindowedChildren()) {
            if (!child->Enabled() && child->Visible() && child->BoundsRect().Contains(local))
                return child;
        }
    }
    return control;
}

} // namespace platform
