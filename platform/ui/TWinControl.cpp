// Windowed controls: their windows, children, alignment, showing state and tab order.

#include "platform/ui/TWinControl.h"

#include "host/base/Utf.h"
#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "host/window/MessageQueue.h"
#include "host/window/Paint.h"
#include "host/window/Window.h"
#include "platform/ui/StoredLayout.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TControlCanvas.h"
#include "platform/ui/TForm.h"
#include "graphics/Bitmap.h"

#include <algorithm>

namespace platform {
using namespace graphics;

using namespace host;

// Hands the control from CreateWnd to FirstMessageProc, because a new window receives messages
// before CreateWindowEx returns its handle.
static TWinControl*& CreatingControl()
{
    static TWinControl* control = nullptr;
    return control;
}

// Reads back the pointer that FirstMessageProc and CreateHandle store as a window property, so
// both sides must use the same atom.
TWinControl* ControlOfWindow(THwnd window)
{
    if (window == NullHwnd)
        return nullptr;
    return reinterpret_cast<TWinControl*>(GetProp(window, ControlAtom()));
}

// The procedure registered for control windows. It ties the new window to the waiting control,
// replaces itself with the control's own procedure and passes the first message on, so later
// messages go straight to the control.
TLResult FirstMessageProc(void*, THwnd hwnd, uint32_t msg, TWParam wParam, TLParam lParam)
{
    TWinControl* control = CreatingControl();
    if (!control)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    // Cleared before the message is forwarded, so that a window created while handling it is not
    // tied to this control.
    CreatingControl() = nullptr;
    // The handle is stored here and not after CreateWindowEx, so handlers of the creation messages
    // can already use it.
    control->m_handle = hwnd;
    SetWindowProc(hwnd, control->Instance());
    // A child window without an identifier gets its handle as one. Top-level windows are left out,
    // since for them this slot does not hold a child identifier.
    if ((GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD) && GetWindowLongPtr(hwnd, GWLP_ID) == 0)
        SetWindowLongPtr(hwnd, GWLP_ID, intptr_t(uint32_t(hwnd)));
    SetProp(hwnd, ControlAtom(), reinterpret_cast<intptr_t>(control));
    return CallWindowProc(control->Instance(), hwnd, msg, wParam, lParam);
}

static TWndProc FirstMessage()
{
    return {&FirstMessageProc, nullptr};
}

TLResult TWinControl::InstanceEntry(void* object, THwnd, uint32_t msg, TWParam wParam, TLParam lParam)
{
    // The result starts at 0, which is what the window procedure returns unless a handler sets
    // something else.
    TMessage message{msg, wParam, lParam, 0};
    static_cast<TWinControl*>(object)->WindowEntry(message);
    return message.Result;
}

void TWinControl::WindowEntry(TMessage& message)
{
    // A handler may delete this very control. The watch lets the code after it find that out
    // without touching the object.
    TControlWatch watch(this);
    try {
        WindowProc(message);
    } catch (...) {
        // Device contexts that canvases took while handling the message are released on this path
        // as on the normal one, here before the exception is reported.
        ReleaseAllCanvasDCs();
        ReleaseBitmapCanvasDCs();
        // The exception ends here instead of passing through the windowing code that called the
        // procedure. If the control died on the way, null is reported in its place.
        if (HasApp())
            App().HandleException(watch.Alive() ? this : nullptr);
        return;
    }
    ReleaseAllCanvasDCs();
    ReleaseBitmapCanvasDCs();
}

// ---------------------------------------------------------------------------------------------
// Utility windows

namespace {
// The window procedure keeps a raw pointer to this record, so it lives in a unique_ptr: its
// address stays the same when the list grows.
struct TUtilityWindow {
    THwnd Window{};
    std::function<void(TMessage&)> Method;
};
} // namespace

static std::vector<std::unique_ptr<TUtilityWindow>>& UtilityWindows()
{
    static auto* list = new std::vector<std::unique_ptr<TUtilityWindow>>();
    return *list;
}

static TLResult UtilityEntry(void* object, THwnd, uint32_t msg, TWParam wParam, TLParam lParam)
{
    TMessage message{msg, wParam, lParam, 0};
    static_cast<TUtilityWindow*>(object)->Method(message);
    return message.Result;
}

THwnd AllocateUtilityWindow(std::function<void(TMessage&)> method)
{
    InitWindowing();
    TWndClass registered;
    const bool known = GetClassInfo(u"TPUtilWindow", registered);
    // A class of this name registered with another procedure is replaced, so that new windows
    // start with the default one.
    if (!known || !(registered.Proc == DefaultWindowProc())) {
        if (known)
            UnregisterClass(u"TPUtilWindow");
        TWndClass windowClass;
        windowClass.ClassName = u"TPUtilWindow";
        windowClass.Proc = DefaultWindowProc();
        RegisterClass(windowClass);
    }
    THwnd window = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_HOST_UNMAPPED, u"TPUtilWindow", u"", WS_POPUP, 0,
                                  0, 0, 0, NullHwnd, 0, nullptr);
    // Without a method the window keeps the default procedure and gets no record;
    // FreeUtilityWindow then just destroys it.
    if (window == NullHwnd || !method)
        return window;
    auto utility = std::make_unique<TUtilityWindow>();
    utility->Window = window;
    utility->Method = std::move(method);
    // The method is attached after creation, so it does not see the messages sent while the window
    // was being made.
    SetWindowProc(window, {&UtilityEntry, utility.get()});
    UtilityWindows().push_back(std::move(utility));
    return window;
}

void FreeUtilityWindow(THwnd window)
{
    // The window goes first, because its destruction still sends messages to UtilityEntry, which
    // reads the record erased below.
    DestroyWindow(window);
    auto& list = UtilityWindows();
    list.erase(
        std::remove_if(list.begin(), list.end(), [window](const auto& u) { return u->Window == window; }),
        list.end());
}

// ---------------------------------------------------------------------------------------------
// Construction and destruction

TWinControl::TWinControl(TComponent* owner) : TControl(owner)
{
    m_brush.SetColor(Color());
    // A starting value; CreateWnd replaces it with the procedure that CreateParams chose.
    m_classWindowProc = DefaultWindowProc();
}

TWinControl::~TWinControl()
{
    // The form may still refer to this control as the focused one, so it must let go before the
    // object disappears. A form does not need to do this for itself.
    if (TForm* form = GetParentForm(); form && form != this)
        form->ForgetFocus(this, true);
    // Leaves the parent while still a windowed control, so that the parent's lists see it as one.
    if (Parent())
        Parent()->RemoveControl(this);
    // RemoveControl has already taken down the windows of a control with a parent, so this serves
    // a control without one. The child objects must still exist, since the tree is destroyed
    // through them.
    if (m_handle != NullHwnd)
        DestroyWindowTree();
    // RemoveControl takes the child out of its list, which moves the loop forward, and clears its
    // parent, so the child's destructor does not try to leave this control a second time.
    while (!m_windowless.empty() || !m_windowed.empty()) {
        TControl* child =
            !m_windowed.empty() ? static_cast<TControl*>(m_windowed.back()) : m_windowless.back();
        RemoveControl(child);
        delete child;
    }
}

const char* TWinControl::ClassName() const
{
    return "TWinControl";
}

// ---------------------------------------------------------------------------------------------
// Windows

THwnd TWinControl::GetHandle()
{
    if (m_handle == NullHwnd) {
        // A child window needs its parent's window first, so the request climbs to the top.
        // CreateHandle returns at once if making the parent's window has already made this one.
        if (Parent())
            Parent()->GetHandle();
        CreateHandle();
    }
    return m_handle;
}

void TWinControl::CreateParams(TCreateParams& params)
{
    // Everything is rebuilt from the control's stored state, so properties changed while there was
    // no window take effect at the next creation.
    params = TCreateParams();
    params.Caption = m_storedText;
    params.Style = WS_CHILD | WS_CLIPSIBLINGS;
    // Clipping keeps the container from painting over its child windows, and the control-parent
    // style lets dialog navigation enter it.
    if (ControlStyle() & cstyle::AcceptsControls) {
        params.Style |= WS_CLIPCHILDREN;
        params.ExStyle |= WS_EX_CONTROLPARENT;
    }
    if (!Enabled())
        params.Style |= WS_DISABLED;
    if (m_tabStop)
        params.Style |= WS_TABSTOP;
    params.X = Left();
    params.Y = Top();
    params.Width = Width();
    params.Height = Height();
    // GetHandle creates the parent's window if needed. A control without a parent uses the foreign
    // window, which may be null.
    if (Parent())
        params.OwnerWindow = Parent()->GetHandle();
    else
        params.OwnerWindow = m_foreignParent;
    params.WindowClass.Style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    params.WindowClass.Proc = DefaultWindowProc();
    params.WindowClass.Cursor = LoadCursor(TSystemCursor::Arrow);
    std::string name = ClassName();
    // The window class name is limited to 63 bytes: a name of 70 loses its last 7.
    if (name.size() > 63)
        name.resize(63);
    params.ClassName = Utf8ToUtf16(name);
}

void TWinControl::CreateWindowHandle(const TCreateParams& params)
{
    // The returned handle is not needed, because FirstMessageProc has stored it in the control by
    // then.
    CreateWindowEx(params.ExStyle, params.ClassName, params.Caption, params.Style, params.X, params.Y,
                   params.Width, params.Height, params.OwnerWindow, 0, params.CreateData);
}

// Registers the window class if needed and creates the window. A null handle afterwards means that
// creation failed, and the stored text is then kept for another try.
void TWinControl::CreateWnd()
{
    TCreateParams params;
    CreateParams(params);
    // The wanted procedure is remembered here because the class is registered with FirstMessage in
    // its place.
    m_classWindowProc = params.WindowClass.Proc;
    TWndClass registered;
    const bool known = GetClassInfo(params.ClassName, registered);
    // The class must start with FirstMessage, or no window would be tied to its control; a
    // registration with another procedure is therefore replaced.
    if (!known || !(registered.Proc == FirstMessage())) {
        if (known)
            UnregisterClass(params.ClassName);
        TWndClass windowClass = params.WindowClass;
        windowClass.Proc = FirstMessage();
        windowClass.ClassName = params.ClassName;
        RegisterClass(windowClass);
    }
    CreatingControl() = this;
    CreateWindowHandle(params);
    // Cleared again in case creation failed before any message arrived; otherwise the next window
    // to start with FirstMessage would be tied to this control.
    CreatingControl() = nullptr;
    if (m_handle == NullHwnd)
        return;
    // From here the window holds the text; DestroyWnd copies it back.
    m_storedText.clear();
    // The window may have been given other bounds than those asked for, so the real ones are read
    // back.
    ReadBoundsFromWindow();
    Perform(WM_SETFONT, reinterpret_cast<TWParam>(Font().Handle()), 1);
}

void TWinControl::CreateHandle()
{
    if (m_handle != NullHwnd)
        return;
    CreateWnd();
    if (m_handle == NullHwnd)
        return;
    SetProp(m_handle, ControlAtom(), reinterpret_cast<intptr_t>(this));
    if (Parent()) {
        // The parent's list runs from back to front. The new window goes directly behind the next
        // later sibling that has a window, or to the top if there is none. With A, B, C where only
        // A and C have windows, B lands behind C and in front of A.
        THwnd after = HWND_TOP;
        const auto& siblings = Parent()->m_windowed;
        auto it = std::find(siblings.begin(), siblings.end(), this);
        for (++it; it < siblings.end(); ++it) {
            if ((*it)->HasWindow()) {
                after = (*it)->Handle();
                break;
            }
        }
        SetWindowPos(m_handle, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

void TWinControl::DestroyWindowHandle()
{
    DestroyWindow(m_handle);
}

void TWinControl::DestroyWnd()
{
    // The text is saved while the window can still be asked for it, and becomes the caption when
    // the window is created again.
    m_storedText = GetWindowText(m_handle);
    ReleaseAllCanvasDCs();
    DestroyWindowHandle();
}

void TWinControl::DestroyWindowTree()
{
    if (m_handle == NullHwnd)
        return;
    // Children go first, so each can save its text before the parent's destruction takes its
    // window along. The index is tested again because destroying one window may shorten the list.
    for (size_t i = m_windowed.size(); i-- > 0;)
        if (i < m_windowed.size())
            m_windowed[i]->DestroyWindowTree();
    DestroyWnd();
}

void TWinControl::RecreateWindow()
{
    // Without a window there is nothing to renew; the next creation uses the current properties
    // anyway.
    if (m_handle != NullHwnd)
        Perform(XM_RECREATEWND);
}

void TWinControl::SetForeignParent(THwnd window)
{
    // A control with a parent control takes its window from there, so a foreign parent is ignored.
    if (Parent())
        return;
    // A change from one foreign window to another moves the live window. Going to or from no
    // foreign parent destroys it, and the refresh below creates a new one where it should show.
    if (m_handle != NullHwnd && m_foreignParent != NullHwnd && window != NullHwnd) {
        host::SetParent(m_handle, window);
    } else if (m_handle != NullHwnd) {
        DestroyWindowTree();
    }
    m_foreignParent = window;
    RefreshShowingFromTop();
}

// ---------------------------------------------------------------------------------------------
// Children

TControl* TWinControl::Control(size_t index) const
{
    // Windowless children are numbered first, windowed ones after them. With 2 windowless and 3
    // windowed children, index 3 is the second windowed child and index 5 gives null.
    if (index < m_windowless.size())
        return m_windowless[index];
    index -= m_windowless.size();
    return index < m_windowed.size() ? m_windowed[index] : nullptr;
}

// A control contains itself, and null is contained nowhere.
bool TWinControl::Contains(const TControl* control) const
{
    for (const TControl* c = control; c; c = c->Parent())
        if (c == this)
            return true;
    return false;
}

void TWinControl::InsertControl(TControl* control)
{
    // The list change is announced before the insertion and the control change after it;
    // RemoveControl mirrors this order.
    Perform(XM_CONTROLLISTCHANGE, reinterpret_cast<TWParam>(control), 1);
    auto* windowed = dynamic_cast<TWinControl*>(control);
    if (windowed) {
        // The two lists are separate orders: this one is the stacking order with the front at the
        // end, the other the tab order. A new child starts frontmost and last in tab order.
        m_windowed.push_back(windowed);
        m_tabList.push_back(windowed);
    } else {
        m_windowless.push_back(control);
    }
    control->m_parent = this;
    // A control still being read skips these steps; for a windowed one, ReadState refreshes the
    // showing state once reading ends.
    if (!(control->ControlState() & cstate::ReadingState)) {
        control->Perform(XM_PARENTCOLORCHANGED, 0, 0);
        if (windowed)
            RefreshShowingFromTop();
        else if (HasWindow())
            control->Invalidate();
        RealignFor(control);
    }
    Perform(XM_CONTROLCHANGE, reinterpret_cast<TWParam>(control), 1);
}

// Detaches a child without deleting it; the caller remains responsible for the object. A control
// with another parent is left alone.
void TWinControl::RemoveControl(TControl* control)
{
    if (control->m_parent != this)
        return;
    Perform(XM_CONTROLCHANGE, reinterpret_cast<TWParam>(control), 0);
    if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
        // Focus is given up while the child still has its parent and its window, and only then is
        // the window destroyed.
        if (TForm* form = GetParentForm())
            form->ForgetFocus(windowed, true);
        windowed->DestroyWindowTree();
        m_windowed.erase(std::remove(m_windowed.begin(), m_windowed.end(), windowed), m_windowed.end());
        m_tabList.erase(std::remove(m_tabList.begin(), m_tabList.end(), windowed), m_tabList.end());
    } else {
        // Done before the parent link is cut, because a windowless control shows on its parent's
        // surface.
        control->InvalidateArea(control->Visible(), false);
        m_windowless.erase(std::remove(m_windowless.begin(), m_windowless.end(), control),
                           m_windowless.end());
    }
    control->m_parent = nullptr;
    Perform(XM_CONTROLLISTCHANGE, reinterpret_cast<TWParam>(control), 0);
    Realign();
}

void TWinControl::Broadcast(TMessage& message)
{
    // The count is read again in each round, since a handler may add or remove children. The first
    // child that sets a nonzero result ends the round.
    for (size_t i = 0; i < ControlCount(); ++i) {
        TControl* child = Control(i);
        if (!child)
            break;
        child->WindowProc(message);
        if (message.Result != 0)
            return;
    }
}

// The result is dropped, but a child that sets a nonzero one still keeps the message from the
// children after it.
void TWinControl::NotifyChildren(uint32_t msg)
{
    TMessage message{msg, 0, 0, 0};
    Broadcast(message);
}

void TWinControl::MoveWindowlessToEnd(TControl* control)
{
    auto it = std::find(m_windowless.begin(), m_windowless.end(), control);
    if (it == m_windowless.end())
        return;
    m_windowless.erase(it);
    m_windowless.push_back(control);
}

// Tests whether one opaque sibling earlier in the list, and so painted beneath, spans the whole
// control. Two siblings covering half each do not count. A sibling at 0,0 to 60,60 covers a
// control at 10,10 to 50,50.
bool TWinControl::BackgroundCovered(const TControl* control) const
{
    const TRect bounds = control->BoundsRect();
    for (const TControl* sibling : m_windowless) {
        if (sibling == control)
            return false;
        if (sibling->Visible() && (sibling->ControlStyle() & cstyle::Opaque)) {
            TRect r = sibling->BoundsRect();
            if (r.Left <= bounds.Left && r.Top <= bounds.Top && r.Right >= bounds.Right &&
                r.Bottom >= bounds.Bottom)
                return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Alignment

void TWinControl::SuspendAlign()
{
    // Calls nest: each one needs its own ResumeAlign, and alignment runs again when the last is
    // undone.
    ++m_alignDisabled;
}

void TWinControl::ResumeAlign()
{
    if (m_alignDisabled > 0)
        --m_alignDisabled;
    // Alignment runs only if a request came in during the suspension; several requests become one
    // pass.
    if (m_alignDisabled == 0 && (ControlState() & cstate::AlignmentNeeded))
        Realign();
}

void TWinControl::RealignFor(TControl* control)
{
    // Without a window nothing is aligned and no request is noted.
    if (!HasWindow())
        return;
    if (m_alignDisabled > 0) {
        IncludeState(cstate::AlignmentNeeded);
        return;
    }
    // Placing children can ask for alignment again. While the count is raised, such requests only
    // set the flag, which is dropped after the pass, so the pass does not start itself anew.
    SuspendAlign();
    TRect rect = GetClientRect();
    AlignControls(control, rect);
    ExcludeState(cstate::AlignmentNeeded);
    --m_alignDisabled;
}

/// True when `a` goes before `b` in the list of its kind (position order).
static bool PlacedBefore(TAlign kind, const TControl* a, const TControl* b)
{
    switch (kind) {
    case alTop:
        return a->Top() < b->Top();
    case alBottom:
        // Bottom and right controls are ordered by their outer edge, the farthest first: one
        // ending at 100 goes before one ending at 80.
        return a->Top() + a->Height() > b->Top() + b->Height();
    case alLeft:
        return a->Left() < b->Left();
    case alRight:
        return a->Left() + a->Width() > b->Left() + b->Width();
    default:
        // No order is defined for the remaining kinds, so InsertInOrder appends them and they stay
        // in child order.
        return false;
    }
}

static void InsertInOrder(std::vector<TControl*>& list, TControl* control, TAlign kind)
{
    auto it = list.begin();
    // On equal positions the newcomer goes behind those already listed.
    while (it != list.end() && !PlacedBefore(kind, control, *it))
        ++it;
    list.insert(it, control);
}

// Puts the control against its edge and cuts the space it used from the rectangle. In 0,0 to
// 200,100, a top control of height 20 gets 0,0 with size 200 by 20, and the next one starts at 20.
static void PlaceAligned(TControl* control, TRect& rect)
{
    int32_t width = control->Width(), height = control->Height();
    int32_t spanWidth = rect.Right - rect.Left;
    int32_t spanHeight = rect.Bottom - rect.Top;
    switch (control->Align()) {
    case alTop:
        rect.Top += height;
        // Earlier controls can use up more than the space available. The span is then negative,
        // and the control keeps its own extent in that direction.
        control->SetBounds(rect.Left, rect.Top - height, spanWidth < 0 ? width : spanWidth, height);
        break;
    case alBottom:
        rect.Bottom -= height;
        control->SetBounds(rect.Left, rect.Bottom, spanWidth < 0 ? width : spanWidth, height);
        break;
    case alLeft:
        rect.Left += width;
        control->SetBounds(rect.Left - width, rect.Top, width, spanHeight < 0 ? height : spanHeight);
        break;
    case alRight:
        rect.Right -= width;
        control->SetBounds(rect.Right, rect.Top, width, spanHeight < 0 ? height : spanHeight);
        break;
    case alClient:
        // With no space left the control keeps its old bounds. The rectangle is not reduced, so
        // several client controls get the same area.
        if (!rect.IsEmpty())
            control->SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
        break;
    default:
        break;
    }
}

void TWinControl::AlignControls(TControl* changed, TRect& rect)
{
    bool any = false;
    for (size_t i = 0; i < ControlCount() && !any; ++i)
        any = Control(i)->Align() != alNone;
    // With no aligned child the rectangle goes back to the caller unchanged.
    if (!any)
        return;
    std::vector<TControl*> heldBack;
    // The order decides who gets the corners: top and bottom take the full width, left and right
    // share the height between them, and client controls get the rest.
    static const TAlign kinds[] = {alTop, alBottom, alLeft, alRight, alClient};
    for (TAlign kind : kinds) {
        std::vector<TControl*> list;
        // The changed control enters its list first, so it wins over siblings at the same
        // position.
        if (changed && changed->Align() == kind && changed->Visible())
            list.push_back(changed);
        for (size_t i = 0; i < ControlCount(); ++i) {
            TControl* child = Control(i);
            if (child == changed || child->Align() != kind || !child->Visible())
                continue;
            if (child->ControlState() & cstate::AlignLast)
                InsertInOrder(heldBack, child, kind);
            else
                InsertInOrder(list, child, kind);
        }
        for (TControl* child : list)
            PlaceAligned(child, rect);
    }
    // Held-back children are placed after all kinds, in the space that the edge controls left.
    for (TControl* child : heldBack)
        PlaceAligned(child, rect);
}

// ---------------------------------------------------------------------------------------------
// Bounds and showing

void TWinControl::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height)
{
    // Unchanged bounds end here, which also stops alignment passes from triggering one another
    // without need.
    if (left == Left() && top == Top() && width == Width() && height == Height())
        return;
    if (m_handle != NullHwnd && !IsIconic(m_handle)) {
        SetWindowPos(m_handle, NullHwnd, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        StoreBounds(left, top, width, height);
        if (m_handle != NullHwnd) {
            TWindowPlacement placement;
            GetWindowPlacement(m_handle, placement);
            // For a minimised window the new bounds go into its restored position, so they apply
            // once it is restored.
            placement.NormalPosition = {left, top, left + width, top + height};
            placement.ShowCmd = 0;
            SetWindowPlacement(m_handle, placement);
        }
    }
    RequestRealign();
}

TPoint TWinControl::GetClientOrigin() const
{
    if (m_handle == NullHwnd)
        return TControl::GetClientOrigin();
    TPoint origin{0, 0};
    host::ClientToScreen(m_handle, origin);
    return origin;
}

TRect TWinControl::GetClientRect() const
{
    if (m_handle == NullHwnd)
        return TControl::GetClientRect();
    TRect rect;
    host::GetClientRect(m_handle, rect);
    return rect;
}

void TWinControl::ReadBoundsFromWindow()
{
    if (m_handle == NullHwnd)
        return;
    TRect rect;
    // The screen rectangle of a minimised window is not its working size, so the restored position
    // is used.
    if (IsIconic(m_handle)) {
        TWindowPlacement placement;
        GetWindowPlacement(m_handle, placement);
        rect = placement.NormalPosition;
    } else {
        GetWindowRect(m_handle, rect);
        if (GetWindowLongPtr(m_handle, GWL_STYLE) & WS_CHILD) {
            TPoint corners[2] = {{rect.Left, rect.Top}, {rect.Right, rect.Bottom}};
            // Window rectangles are in screen coordinates, but a child's bounds are relative to
            // its parent's client area. With that area at 100,50, a child at 130,70 is stored at
            // 30,20.
            MapWindowPoints(NullHwnd, host::GetParent(m_handle), corners, 2);
            rect = {corners[0].X, corners[0].Y, corners[1].X, corners[1].Y};
        }
    }
    StoreBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
}

void TWinControl::ScaleBounds(int32_t multiplier, int32_t divisor)
{
    // Each scaled child may ask for alignment; suspending it means one pass at the end, when the
    // control itself has its new size too.
    SuspendAlign();
    for (size_t i = ControlCount(); i-- > 0;)
        Control(i)->ScaleBounds(multiplier, divisor);
    TControl::ScaleBounds(multiplier, divisor);
    ResumeAlign();
}

void TWinControl::ScrollContents(int32_t dx, int32_t dy)
{
    const bool windowVisible = m_handle != NullHwnd && IsWindowVisible(m_handle);
    // Scrolling without a rectangle moves the child windows along with the pixels, so further down
    // their bounds are only read back. While the window is hidden, each child window is moved by
    // hand.
    if (windowVisible)
        ScrollWindow(m_handle, dx, dy, nullptr, nullptr);
    for (size_t i = 0; i < ControlCount(); ++i) {
        TControl* child = Control(i);
        auto* windowed = dynamic_cast<TWinControl*>(child);
        if (windowed && windowed->HasWindow()) {
            if (!windowVisible)
                SetWindowPos(windowed->Handle(), NullHwnd, child->Left() + dx, child->Top() + dy, 0, 0,
                             SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
            else
                windowed->ReadBoundsFromWindow();
        } else {
            // Children without a window have just stored bounds to shift.
            child->StoreBounds(child->Left() + dx, child->Top() + dy, child->Width(), child->Height());
        }
    }
    Realign();
}

void TWinControl::RefreshShowing()
{
    const bool showing = Visible() && !(ControlState() & cstate::ReadingState);
    if (showing) {
        if (m_handle == NullHwnd)
            CreateHandle();
        // A copy is walked, because showing a child can run handlers that change the list.
        std::vector<TWinControl*> children = m_windowed;
        for (TWinControl* child : children)
            child->RefreshShowing();
        // The low word is the action and the high word the flags: a fresh window starts with focus
        // marks and accelerator underlines hidden.
        Perform(WM_CHANGEUISTATE, UIS_INITIALIZE | ((UISF_HIDEFOCUS | UISF_HIDEACCEL) << 16), 0);
    }
    if (m_handle != NullHwnd && m_showing != showing) {
        // The flag changes before the message, so handlers see the new state. Children were
        // refreshed earlier, so inner controls announce themselves first.
        m_showing = showing;
        Perform(XM_SHOWINGCHANGED);
    }
}

void TWinControl::RefreshShowingFromTop()
{
    TWinControl* top = this;
    while (top->Parent()) {
        // Under an ancestor that is not showing there is nothing to do; that ancestor's own
        // refresh reaches this control later.
        if (!top->Parent()->m_showing)
            return;
        top = top->Parent();
    }
    // Windows are created only when the top of the chain is a form or sits in a foreign window, so
    // a loose control tree stays without windows.
    if (dynamic_cast<TForm*>(top) || top->m_foreignParent != NullHwnd)
        RefreshShowing();
}

void TWinControl::BringToFront()
{
    if (Parent()) {
        auto& siblings = Parent()->m_windowed;
        // The end of the list is the front, the same order CreateHandle relies on. The tab order
        // is not touched.
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        siblings.push_back(this);
    }
    if (m_handle != NullHwnd)
        SetWindowPos(m_handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// ---------------------------------------------------------------------------------------------
// Tab order and focus

int32_t TWinControl::GetTabOrder() const
{
    if (!Parent())
        return -1;
    const auto& list = Parent()->m_tabList;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : int32_t(it - list.begin());
}

void TWinControl::MoveInTabOrder(int32_t index)
{
    if (!Parent())
        return;
    auto& list = Parent()->m_tabList;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end())
        return;
    list.erase(it);
    // The limit is taken after the removal: in a list of 4, an index of 10 becomes 3, the last
    // place, and a negative one becomes 0.
    index = std::clamp<int32_t>(index, 0, int32_t(list.size()));
    list.insert(list.begin() + index, this);
}

void TWinControl::SetTabOrder(int32_t value)
{
    // During reading, later siblings may not exist yet, so the value waits for the parent's
    // ApplyKeptTabOrders.
    if (ControlState() & cstate::ReadingState) {
        m_keptTabOrder = value;
        return;
    }
    MoveInTabOrder(value);
}

// Applies the waiting positions child by child. For A, B, C with kept values 2, 0, 1, moving A
// gives B, C, A, and the other two moves confirm it. Values beyond the list are dropped, and -1
// stands for none.
void TWinControl::ApplyKeptTabOrders()
{
    for (TWinControl* child : std::vector<TWinControl*>(m_windowed)) {
        if (child->m_keptTabOrder >= 0 && child->m_keptTabOrder < int32_t(m_tabList.size()))
            child->MoveInTabOrder(child->m_keptTabOrder);
        child->m_keptTabOrder = -1;
    }
}

void TWinControl::SetTabStop(bool value)
{
    if (value == m_tabStop)
        return;
    m_tabStop = value;
    // Without a window the stored flag is enough, because CreateParams turns it into the style.
    if (m_handle != NullHwnd) {
        intptr_t style = GetWindowLongPtr(m_handle, GWL_STYLE);
        style = value ? (style | WS_TABSTOP) : (style & ~intptr_t(WS_TABSTOP));
        SetWindowLongPtr(m_handle, GWL_STYLE, style);
    }
    Perform(XM_TABSTOPCHANGED);
}

// Lists each child directly before its own descendants: A holding A1, followed by B, gives A, A1,
// B. Hidden controls and those without a tab stop are included, so callers must filter.
void TWinControl::CollectTabOrder(std::vector<TWinControl*>& list)
{
    for (TWinControl* child : m_tabList) {
        list.push_back(child);
        child->CollectTabOrder(list);
    }
}

bool TWinControl::CanTakeFocus() const
{
    TForm* form = GetParentForm();
    if (!form)
        return false;
    if (this == form)
        return Visible() && Enabled();
    // Every control from this one up to, but not including, the form must be visible and enabled;
    // one hidden container is enough to refuse.
    for (const TControl* c = this; c && c != form; c = c->Parent())
        if (!c->Visible() || !c->Enabled())
            return false;
    return true;
}

bool TWinControl::Focused() const
{
    return m_handle != NullHwnd && host::GetFocus() == m_handle;
}

void TWinControl::SetFocus()
{
    if (Focused() || !CanTakeFocus()) {
        // A control in a foreign window has no form to manage its focus, so its window takes the
        // focus directly. In other cases the form does the change.
        if (!GetParentForm() && m_foreignParent != NullHwnd && m_handle != NullHwnd && !Focused())
            host::SetFocus(m_handle);
        return;
    }
    if (TForm* form = GetParentForm())
        form->FocusChild(this);
}

// ---------------------------------------------------------------------------------------------
// Stored layouts

void TWinControl::ReadState(TLayoutReader& reader)
{
    // Alignment waits until the stored properties are in place. Kept tab orders follow, as they
    // need the children present, and showing comes last.
    SuspendAlign();
    TControl::ReadState(reader);
    ResumeAlign();
    ApplyKeptTabOrders();
    RefreshShowingFromTop();
}

static const TPublishedProperty<TWinControl> WinControlProperties[] = {
    {"TabStop", SetBoolProperty<TWinControl, &TWinControl::SetTabStop>},
    {"TabOrder", SetIntProperty<TWinControl, &TWinControl::SetTabOrder>},
};

static constexpr std::string_view WinControlEvents[] = {"OnEnter", "OnExit", "OnKeyDown", "OnKeyUp",
                                                        "OnKeyPress"};

bool TWinControl::SetProperty(std::string_view name, const TLayoutValue& value)
{
    // An empty result means the name is not in the table and the search goes on; a contained false
    // is an answer and is returned as it is.
    if (std::optional<bool> done =
            SetPublishedProperty<TWinControl>(WinControlProperties, *this, name, value))
        return *done;
    if (IsOneOf(name, WinControlEvents))
        return BindLayoutEvent(this, name, value);
    return TControl::SetProperty(name, value);
}

} // namespace platform
