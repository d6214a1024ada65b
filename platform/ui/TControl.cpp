/*
 * Runs the shared behaviour of a control: messages, bounds, colours, caption, mouse capture and
 * the properties a stored layout sets. A message enters through Perform, which calls the
 * replaceable WindowProc; by default that leads to WndProc, which filters keys and mouse presses,
 * then to Dispatch, which picks the reaction, and often on to DefaultHandler. Setters store the
 * new value and then report it through Perform, so that reactions to a change take the same path.
 * The control paints, invalidates and captures the mouse through its parent's window. Handlers may
 * free the control while a message is running, so code that goes on after one holds a
 * TControlWatch and asks it first.
 */
#include "platform/ui/TControl.h"

#include "platform/dialogs/Menus.h"

#include "host/base/Numeric.h"
#include "host/base/Utf.h"
#include "host/gdi/TDeviceContext.h"
#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "host/window/Paint.h"
#include "host/window/Window.h"
#include "platform/ui/StoredLayout.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TWinControl.h"
#include "platform/ui/ResizeGrip.h"
#include "platform/ui/UiInternal.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace platform {
using namespace graphics;

using namespace host;

// Translates the key word of a mouse message. That word has no bit for Alt, so Alt is asked from
// the keyboard state, where the high bit (0x8000) means the key is down.
TShiftState MouseKeysToShiftState(TWParam keys)
{
    TShiftState state = 0;
    if (keys & MK_SHIFT)
        state |= shift::Shift;
    if (keys & MK_CONTROL)
        state |= shift::Ctrl;
    if (keys & MK_LBUTTON)
        state |= shift::Left;
    if (keys & MK_RBUTTON)
        state |= shift::Right;
    if (keys & MK_MBUTTON)
        state |= shift::Middle;
    if (GetKeyState(vk::Menu) & 0x8000)
        state |= shift::Alt;
    return state;
}

// For key messages it is the other way round: bit 29 of the key data (0x20000000) tells that Alt
// is down, while Shift and Ctrl have to be asked from the keyboard state.
TShiftState ShiftStateFromKeyData(TLParam keyData)
{
    TShiftState state = 0;
    if (GetKeyState(vk::Shift) & 0x8000)
        state |= shift::Shift;
    if (GetKeyState(vk::Control) & 0x8000)
        state |= shift::Ctrl;
    if (uint32_t(keyData) & 0x20000000)
        state |= shift::Alt;
    return state;
}

// ---------------------------------------------------------------------------------------------
// Watches

static TControlWatch*& Watches()
{
    // The head of one list shared by all watches. It is handed out by reference, so that the
    // constructor and destructor can relink it in place.
    static TControlWatch* head = nullptr;
    return head;
}

// Puts the watch at the front of the list. The initialiser reads the old head into m_next before
// the body replaces the head, so the two steps must stay in this order.
TControlWatch::TControlWatch(TControl* control) : m_control(control), m_next(Watches())
{
    Watches() = this;
}

// Walks the links rather than the watches, so that taking out the head and taking out a later
// entry are the same assignment. Watches may therefore go in any order.
TControlWatch::~TControlWatch()
{
    for (TControlWatch** link = &Watches(); *link; link = &(*link)->m_next) {
        if (*link == this) {
            *link = m_next;
            return;
        }
    }
}

// Clears every watch on the control and does not stop at the first: nested handlers can each hold
// one for the same control. The watches stay in the list until their own destructors run.
void TControlWatch::ControlGone(TControl* control)
{
    for (TControlWatch* w = Watches(); w; w = w->m_next)
        if (w->m_control == control)
            w->m_control = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Construction

TControl::TControl(TComponent* owner) : TComponent(owner)
{
    // The lambda keeps `this`, which is sound because components cannot be copied. Code that
    // replaces WindowProc sees each message before WndProc does, and has to call the old function
    // to keep the normal handling.
    WindowProc = [this](TMessage& message) {
        WndProc(message);
    };
    m_font.OnChange = [this](TGraphicsObject*) {
        FontChanged();
    };
    // The starting height that FontChanged compares with; without it the first change of colour or
    // style could be taken for a change of height.
    m_lastFontHeight = m_font.Height();
}

// The watches are cleared first, so that a handler still on the stack learns that the control is
// gone. The capture has to be given up before RemoveControl, because GetMouseCaptureControl
// recognises a windowless control by its parent. The font's callback is cut so that nothing the
// font does later calls into a control that is being torn down.
TControl::~TControl()
{
    TControlWatch::ControlGone(this);
    ForgetDragControl(this);
    if (HasApp())
        App().ForgetControl(this);
    PopupList().ForgetControl(this);
    if (GetMouseCaptureControl() == this)
        SetMouseCaptureControl(nullptr);
    m_font.OnChange = nullptr;
    if (m_parent)
        m_parent->RemoveControl(this);
}

const char* TControl::ClassName() const
{
    return "TControl";
}

// ---------------------------------------------------------------------------------------------
// The message path

TLResult TControl::Perform(TControl* control, uint32_t msg, TWParam wParam, TLParam lParam)
{
    // Lets callers send to a control that may be null; the answer is then 0, the same as for a
    // message nobody handled.
    return control ? control->Perform(msg, wParam, lParam) : 0;
}

TLResult TControl::Perform(uint32_t msg, TWParam wParam, TLParam lParam)
{
    TMessage message{msg, wParam, lParam, 0};
    WindowProc(message);
    return message.Result;
}

// Returning before Dispatch swallows the message: a key the form claims, a press that the grip
// takes and a press that starts a drag never reach the mouse events.
void TControl::WndProc(TMessage& message)
{
    const uint32_t msg = message.Msg;
    if (IsKeyMessage(msg)) {
        if (TForm* form = GetParentForm(); form && form != this && form->WantChildKey(this, message))
            return;
    } else if (IsMouseMessage(msg)) {
        if (!(m_controlStyle & cstyle::DoubleClicks)) {
            // Each double-click message is numbered two above its button-down message:
            // WM_LBUTTONDBLCLK 0x203 becomes WM_LBUTTONDOWN 0x201. A control without the
            // DoubleClicks style thus sees two plain presses. The switch below reads message.Msg,
            // not the saved `msg`, so that it works on the changed number.
            if (msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK)
                message.Msg = msg - 2;
        }
        switch (message.Msg) {
        case WM_MOUSEMOVE:
            if (HasApp())
                App().TrackHintMouse(this, message);
            break;
        case WM_LBUTTONDOWN:
            if (GripPress(*this, message))
                return;
            // In drag mode 1 the press becomes a drag, so LButtonDown is not set and neither
            // MouseDown nor Click follows from it. The IsDragged test keeps a drag that is already
            // running from being started again.
            if (m_dragMode == 1 && !IsDragged()) {
                BeginDrag(true);
                return;
            }
            m_controlState |= cstate::LButtonDown;
            break;
        case WM_LBUTTONUP:
            m_controlState &= uint16_t(~cstate::LButtonDown);
            break;
        case WM_LBUTTONDBLCLK:
            m_controlState |= cstate::LButtonDown;
            break;
        default:
            break;
        }
    }
    Dispatch(message);
}

// `extra` adds what the key word cannot tell, such as shift::Double for the second press of a
// double click.
void TControl::MouseButtonDown(TMessage& message, TMouseButton button, TShiftState extra)
{
    const TPoint point = PointFromLParam(message.LParam);
    MouseDown(button, TShiftState(MouseKeysToShiftState(message.WParam) | extra), point.X, point.Y);
}

// Ends a left press: default handling, release of the capture, Click, then MouseUp. Click comes
// only if the press set Clicked and the button went up inside the client area: on a control 75
// wide, a release at x = 200 gives MouseUp alone.
void TControl::LeftButtonUp(TMessage& message)
{
    TControlWatch watch(this);
    DefaultHandler(message);
    if (!watch.Alive())
        return;
    if (m_controlStyle & cstyle::CaptureMouse)
        SetMouseCapture(false);
    const TPoint point = PointFromLParam(message.LParam);
    if (m_controlState & cstate::Clicked) {
        // Cleared before Click runs, so that a handler which pumps messages or sends another
        // release does not cause a second click from the same press.
        m_controlState &= uint16_t(~cstate::Clicked);
        if (GetClientRect().Contains(point))
            Click();
    }
    if (watch.Alive())
        MouseUp(TMouseButton::Left, MouseKeysToShiftState(message.WParam), point.X, point.Y);
}

void TControl::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case XM_PARENTCOLORCHANGED:
        // A nonzero WParam means that LParam carries the colour; otherwise the parent is asked,
        // and without a parent the colour stays. SetColor turns m_parentColor off, as it does for
        // a colour set directly, so the flag has to be put back afterwards.
        if (m_parentColor) {
            TColor color = message.WParam ? TColor(message.LParam) : (m_parent ? m_parent->Color() : m_color);
            SetColor(color);
            m_parentColor = true;
        }
        break;
    case XM_HITTEST:
        message.Result = 1;
        break;
    case XM_VISIBLECHANGED:
        // Passes true for visible because m_visible is already false when a control is being
        // hidden, and the area it leaves must still be repainted. It counts as opaque only while
        // shown, so hiding it does not by itself rule out erasing the background.
        InvalidateArea(true, m_visible && (m_controlStyle & cstyle::Opaque));
        break;
    case XM_ENABLEDCHANGED:
    case XM_COLORCHANGED:
    case XM_FONTCHANGED:
        Invalidate();
        break;
    case XM_MOUSEENTER:
    case XM_MOUSELEAVE:
        // Tells the parent, with this control in LParam. A parent that handles the message here
        // too passes it on with itself in LParam, so the message climbs to the top one level at a
        // time.
        if (m_parent)
            m_parent->Perform(message.Msg, 0, reinterpret_cast<TLParam>(this));
        break;
    case XM_HINTSHOW:
        if (OnHintShow)
            OnHintShow(message);
        else
            DefaultHandler(message);
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (TForm* form = GetParentForm())
            form->CancelModes(this);
        DefaultHandler(message);
        if (m_controlStyle & cstyle::CaptureMouse)
            SetMouseCapture(true);
        const bool twice = message.Msg == WM_LBUTTONDBLCLK;
        // Only a first press arms Clicked. A double click with the DoubleClicks style therefore
        // runs press, release with Click, second press with DblClick, and a last release with
        // MouseUp but no second Click.
        if (!twice && (m_controlStyle & cstyle::ClickEvents))
            m_controlState |= cstate::Clicked;
        if (twice && (m_controlStyle & cstyle::ClickEvents)) {
            // DblClick may free the control, for instance by closing its form; MouseButtonDown
            // must not run after that.
            TControlWatch watch(this);
            DblClick();
            if (!watch.Alive())
                return;
        }
        MouseButtonDown(message, TMouseButton::Left, twice ? shift::Double : 0);
        break;
    }
    case WM_RBUTTONDOWN:
        DefaultHandler(message);
        // Looks at the owner, not the parent form: a right press on a component owned by an MDI
        // child form brings that form forward.
        if (auto* owner = dynamic_cast<TForm*>(Owner()); owner && owner->FormStyle() == fsMDIChild)
            owner->BringToFront();
        MouseButtonDown(message, TMouseButton::Right, 0);
        break;
    case WM_RBUTTONDBLCLK:
        DefaultHandler(message);
        MouseButtonDown(message, TMouseButton::Right, shift::Double);
        break;
    case WM_MBUTTONDOWN:
        DefaultHandler(message);
        MouseButtonDown(message, TMouseButton::Middle, 0);
        break;
    case WM_MBUTTONDBLCLK:
        DefaultHandler(message);
        MouseButtonDown(message, TMouseButton::Middle, shift::Double);
        break;
    case WM_MOUSEMOVE: {
        DefaultHandler(message);
        const TPoint point = PointFromLParam(message.LParam);
        MouseMove(MouseKeysToShiftState(message.WParam), point.X, point.Y);
        break;
    }
    case WM_LBUTTONUP:
        LeftButtonUp(message);
        break;
    case WM_RBUTTONUP: {
        const TPoint point = PointFromLParam(message.LParam);
        // MouseUp and the context menu can both run code that frees the control, so the watch is
        // asked after each. The default handling runs only if Result is still 0 and
        // ShowContextMenu returned false.
        TControlWatch watch(this);
        MouseUp(TMouseButton::Right, MouseKeysToShiftState(message.WParam), point.X, point.Y);
        if (watch.Alive() && message.Result == 0 && !ShowContextMenu(point) && watch.Alive())
            DefaultHandler(message);
        break;
    }
    case WM_MBUTTONUP: {
        DefaultHandler(message);
        const TPoint point = PointFromLParam(message.LParam);
        MouseUp(TMouseButton::Middle, MouseKeysToShiftState(message.WParam), point.X, point.Y);
        break;
    }
    case XM_DRAG:
        ControlDragMessage(*this, message);
        break;
    case WM_MOUSEWHEEL:
        WheelRouting(message);
        break;
    case WM_CANCELMODE:
        DefaultHandler(message);
        // A cancelled mode must not leave a press half finished. The capture is released first;
        // then a release at (-1, -1), which LParam -1 encodes, clears the press. That point lies
        // outside a client area starting at 0, so MouseUp runs but Click does not.
        if (GetMouseCapture()) {
            SetMouseCapture(false);
            if (m_controlState & cstate::LButtonDown)
                Perform(WM_LBUTTONUP, 0, -1);
        }
        break;
    default:
        DefaultHandler(message);
        break;
    }
}

// Counts up to the terminating zero and does not accept null; the caller checks for that.
static size_t WideLength(const char16_t* text)
{
    size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

// Answers the three text messages from m_storedText, which is what makes the caption methods work
// without a window. Null in WM_SETTEXT empties the text. Other messages leave Result as it was.
void TControl::DefaultHandler(TMessage& message)
{
    switch (message.Msg) {
    case WM_SETTEXT: {
        const auto* text = reinterpret_cast<const char16_t*>(message.LParam);
        m_storedText = text ? std::u16string(text, WideLength(text)) : std::u16string();
        message.Result = 1;
        break;
    }
    case WM_GETTEXT:
        message.Result = CopyTextToBuffer(m_storedText, message.WParam, message.LParam);
        break;
    case WM_GETTEXTLENGTH:
        message.Result = TLResult(m_storedText.size());
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Parent, bounds and alignment

void TControl::SetParent(TWinControl* parent)
{
    // m_parent is not written here; the link is left to RemoveControl and InsertControl. Null
    // takes the control out of its parent without giving it a new one.
    if (parent == m_parent)
        return;
    if (m_parent)
        m_parent->RemoveControl(this);
    if (parent)
        parent->InsertControl(this);
}

// Climbs to the topmost control and returns it if it is a form, otherwise null. A form placed
// inside another control is therefore passed over in favour of the outermost one.
TForm* TControl::GetParentForm() const
{
    const TControl* top = this;
    while (top->m_parent)
        top = top->m_parent;
    return dynamic_cast<TForm*>(const_cast<TControl*>(top));
}

TComponent* TControl::GetParentComponent() const
{
    return m_parent;
}

// A parent that is not a windowed control is ignored, and so is null: the present parent then
// stays.
void TControl::SetParentComponent(TComponent* parent)
{
    if (auto* windowed = dynamic_cast<TWinControl*>(parent))
        SetParent(windowed);
}

// The four single setters share this pattern: SetBounds does the work, then a flag marks the value
// as set, even when it did not change. ScaleBounds uses the flags during loading to scale just the
// values that were set.
void TControl::SetLeft(int32_t value)
{
    SetBounds(value, m_top, m_width, m_height);
    m_scalingFlags |= scaling::Left;
}

void TControl::SetTop(int32_t value)
{
    SetBounds(m_left, value, m_width, m_height);
    m_scalingFlags |= scaling::Top;
}

void TControl::SetWidth(int32_t value)
{
    SetBounds(m_left, m_top, value, m_height);
    m_scalingFlags |= scaling::Width;
}

void TControl::SetHeight(int32_t value)
{
    SetBounds(m_left, m_top, m_width, value);
    m_scalingFlags |= scaling::Height;
}

void TControl::StoreBounds(int32_t left, int32_t top, int32_t width, int32_t height)
{
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
}

// The old area is invalidated before the new bounds are stored, and as not opaque, so that the
// background left behind can be erased; the new area is invalidated afterwards. Unchanged bounds
// return early, without a message or a realign.
void TControl::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height)
{
    if (left == m_left && top == m_top && width == m_width && height == m_height)
        return;
    InvalidateArea(m_visible, false);
    StoreBounds(left, top, width, height);
    Invalidate();
    Perform(WM_WINDOWPOSCHANGED, 0, 0);
    RequestRealign();
}

void TControl::RequestRealign()
{
    if (m_parent)
        m_parent->RealignFor(this);
}

// Adds up the offsets through the parents. A control without a parent takes its own left and top
// as the origin.
TPoint TControl::GetClientOrigin() const
{
    if (!m_parent)
        return {m_left, m_top};
    TPoint origin = m_parent->GetClientOrigin();
    return {origin.X + m_left, origin.Y + m_top};
}

TRect TControl::GetClientRect() const
{
    return {0, 0, m_width, m_height};
}

// Holds a 64-bit result within 32 bits instead of letting it wrap: 3000000000 becomes 2147483647.
static int32_t Saturated(int64_t value)
{
    return int32_t(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void TControl::SetClientSize(int32_t width, int32_t height)
{
    // The edges and bars around the client area are added in 64 bits: an extreme size saturates.
    const TRect client = GetClientRect();
    // What the control needs beyond its client area, kept as it is now: if an override of
    // GetClientRect reports 184 of a width of 200, the edge is 16, and asking for 300 sets the
    // width to 316. With the GetClientRect above the edge is 0.
    const int64_t edgeWidth = int64_t(m_width) - (int64_t(client.Right) - client.Left);
    const int64_t edgeHeight = int64_t(m_height) - (int64_t(client.Bottom) - client.Top);
    SetBounds(m_left, m_top, Saturated(width + edgeWidth), Saturated(height + edgeHeight));
}

TPoint TControl::ClientToScreen(TPoint point) const
{
    TPoint origin = GetClientOrigin();
    return {point.X + origin.X, point.Y + origin.Y};
}

TPoint TControl::ScreenToClient(TPoint point) const
{
    TPoint origin = GetClientOrigin();
    return {point.X - origin.X, point.Y - origin.Y};
}

static bool IsHorizontalEdge(TAlign a)
{
    return a == alTop || a == alBottom;
}
static bool IsVerticalEdge(TAlign a)
{
    return a == alLeft || a == alRight;
}

void TControl::SetAlign(TAlign value)
{
    // Moving between a horizontal and a vertical edge swaps width and height: a bar of 200 by 20
    // at alTop becomes 20 by 200 at alLeft. Going from or to alNone or alClient swaps nothing.
    // During loading the swap is left out, since the layout sets the sizes itself. m_align is
    // stored first because SetBounds already asks the parent to realign.
    const TAlign old = m_align;
    m_align = value;
    if (!IsLoading() && !(m_controlState & cstate::KeepSizeOnAlign) &&
        ((IsHorizontalEdge(old) && IsVerticalEdge(value)) ||
         (IsVerticalEdge(old) && IsHorizontalEdge(value))))
        SetBounds(m_left, m_top, m_height, m_width);
    RequestRealign();
}

void TControl::SetVisible(bool value)
{
    if (value == m_visible)
        return;
    // Runs while m_visible still has the old value; the message and the realign below need the new
    // one.
    VisibleChanging();
    m_visible = value;
    Perform(XM_VISIBLECHANGED);
    RequestRealign();
}

void TControl::SetEnabled(bool value)
{
    if (value == m_enabled)
        return;
    m_enabled = value;
    Perform(XM_ENABLEDCHANGED);
}

void TControl::SetColor(TColor value)
{
    if (value == m_color)
        return;
    m_color = value;
    // A colour set directly ends the following of the parent's colour. Since equal colours return
    // above, setting the present colour leaves m_parentColor alone.
    m_parentColor = false;
    Perform(XM_COLORCHANGED);
}

void TControl::SetParentColor(bool value)
{
    if (value == m_parentColor)
        return;
    // Turning the flag on fetches the parent's colour through Dispatch. Turning it off keeps the
    // present colour, because Dispatch acts on the message only while the flag is set.
    m_parentColor = value;
    if (m_parent)
        Perform(XM_PARENTCOLORCHANGED, 0, 0);
}

void TControl::FontChanged()
{
    // Only a change of height marks the font for scaling; a new colour or style still sends
    // XM_FONTCHANGED but leaves the flag alone.
    if (m_font.Height() != m_lastFontHeight) {
        m_scalingFlags |= scaling::FontHeight;
        m_lastFontHeight = m_font.Height();
    }
    Perform(XM_FONTCHANGED);
}

void TControl::SetCursor(int32_t value)
{
    if (value == m_cursor)
        return;
    m_cursor = value;
    Perform(XM_CURSORCHANGED);
}

// ---------------------------------------------------------------------------------------------
// Caption

std::u16string TControl::GetWideCaption()
{
    TLResult length = Perform(WM_GETTEXTLENGTH);
    if (length <= 0)
        return {};
    // One unit more than the length, for the terminating zero that WM_GETTEXT may write. The
    // resize drops it again, and the clamp keeps a handler's odd answer from giving a negative
    // size or a text longer than announced.
    std::u16string text(size_t(length) + 1, u'\0');
    TLResult copied = Perform(WM_GETTEXT, TWParam(text.size()), reinterpret_cast<TLParam>(text.data()));
    text.resize(size_t(std::clamp<TLResult>(copied, 0, length)));
    return text;
}

void TControl::SetWideCaption(std::u16string_view text)
{
    if (GetWideCaption() == text)
        return;
    // A view need not end in a zero, but WM_SETTEXT passes only a pointer and its reader looks for
    // one, hence the copy. It has to live until Perform returns.
    std::u16string copy(text);
    Perform(WM_SETTEXT, 0, reinterpret_cast<TLParam>(copy.c_str()));
    Perform(XM_TEXTCHANGED);
}

std::string TControl::Caption()
{
    return Utf16ToUtf8(GetWideCaption());
}

void TControl::SetCaption(std::string_view utf8)
{
    SetWideCaption(Utf8ToUtf16(utf8));
}

// ---------------------------------------------------------------------------------------------
// Painting

void TControl::InvalidateArea(bool isVisible, bool isOpaque)
{
    if (!isVisible || !m_parent || !m_parent->HasWindow())
        return;
    TRect rect = BoundsRect();
    // Erasing the background is skipped when something will paint over it anyway: the control
    // itself, an opaque parent, or whatever BackgroundCovered finds. That avoids flicker.
    bool erase =
        !(isOpaque || (m_parent->ControlStyle() & cstyle::Opaque) || m_parent->BackgroundCovered(this));
    InvalidateRect(m_parent->Handle(), &rect, erase);
}

void TControl::Invalidate()
{
    InvalidateArea(m_visible, (m_controlStyle & cstyle::Opaque) != 0);
}

void TControl::Repaint()
{
    if (!m_visible || !m_parent || !m_parent->HasWindow())
        return;
    // An opaque control needs no background, so it is painted at once, with the clip keeping
    // PaintChildren inside its bounds. Any other control needs what lies behind it repainted too,
    // so it is invalidated and the parent updated.
    if (m_controlStyle & cstyle::Opaque) {
        TDeviceContext* dc = GetDC(m_parent->Handle());
        if (!dc)
            return;
        dc->IntersectClipRect(BoundsRect());
        m_parent->PaintChildren(dc, this);
        ReleaseDC(m_parent->Handle(), dc);
    } else {
        Invalidate();
        Update();
    }
}

void TControl::Update()
{
    if (m_parent)
        m_parent->Update();
}

TDeviceContext* TControl::GetDeviceContext(THwnd& window)
{
    if (!m_parent) {
        window = NullHwnd;
        return nullptr;
    }
    TDeviceContext* dc = m_parent->GetDeviceContext(window);
    if (!dc)
        return nullptr;
    // Each level moves the origin by its own left and top, so that (0, 0) ends up at this
    // control's corner. The clip is given in the new coordinates and so must follow the move.
    TPoint origin = dc->ViewportOrigin();
    dc->SetViewportOrigin({origin.X + m_left, origin.Y + m_top});
    dc->IntersectClipRect({0, 0, m_width, m_height});
    return dc;
}

void TControl::BringToFront()
{
    if (!m_parent)
        return;
    m_parent->MoveWindowlessToEnd(this);
    InvalidateArea(m_visible, true);
}

void TControl::Changed()
{
    Perform(XM_CHANGED, 0, reinterpret_cast<TLParam>(this));
}

bool TControl::PaletteChanged(bool)
{
    return false;
}

// ---------------------------------------------------------------------------------------------
// Scaling

/// value × multiplier / divisor, rounded half away from zero as MulDiv does, for a value of up to 33
/// bits; the result is held within ±2^40 (far past what 32 bits keep, so differences of two such
/// results still saturate the right way), and a zero divisor gives -1 as MulDiv does.
static int64_t ScaledWide(int64_t value, int32_t multiplier, int32_t divisor)
{
    constexpr int64_t Limit = int64_t(1) << 40;
    if (divisor == 0)
        return -1;
    int64_t product = 0;
    // A 33-bit value times a 32-bit multiplier can pass 64 bits, so the product is checked before
    // the division.
    if (__builtin_mul_overflow(value, int64_t(multiplier), &product))
        return (value < 0) != (multiplier < 0) ? -Limit : Limit;
    return std::clamp<int64_t>(DivRound(product, divisor), -Limit, Limit);
}

void TControl::ScaleBounds(int32_t multiplier, int32_t divisor)
{
    // Nothing to scale, but the flags are still used up, just as at the end; code that needs
    // scaling::FontHeight has to read it before this call.
    if (multiplier == divisor) {
        m_scalingFlags = 0;
        return;
    }
    // During loading only the values that were set are scaled; afterwards all four are.
    uint8_t flags = IsLoading() ? m_scalingFlags
                                : uint8_t(scaling::Left | scaling::Top | scaling::Width | scaling::Height);
    // Far edges pass 32 bits when a control reaches past the coordinate range: scaled in 64 bits,
    // the results saturated.
    const auto scale = [multiplier, divisor](int64_t value) {
        return ScaledWide(value, multiplier, divisor);
    };
    const int64_t left = (flags & scaling::Left) ? scale(m_left) : m_left;
    const int64_t top = (flags & scaling::Top) ? scale(m_top) : m_top;
    int64_t width = m_width;
    if ((flags & scaling::Width) && !(m_controlStyle & cstyle::FixedWidth))
        width = (flags & scaling::Left) ? scale(int64_t(m_left) + m_width) - left : scale(m_width);
    int64_t height = m_height;
    if ((flags & scaling::Height) && !(m_controlStyle & cstyle::FixedHeight))
        height = (flags & scaling::Top) ? scale(int64_t(m_top) + m_height) - top : scale(m_height);
    SetBounds(Saturated(left), Saturated(top), Saturated(width), Saturated(height));
    m_scalingFlags = 0;
}

// ---------------------------------------------------------------------------------------------
// Mouse

void TControl::Click()
{
    if (OnClick)
        OnClick(this);
}

void TControl::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y)
{
    if (OnMouseDown)
        OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int32_t x, int32_t y)
{
    if (OnMouseMove)
        OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y)
{
    if (OnMouseUp)
        OnMouseUp(this, button, shift, x, y);
}

static TControl*& CaptureRecord()
{
    // Holds a windowless control on whose behalf its parent's window has the capture; a windowed
    // control is not recorded here.
    static TControl* control = nullptr;
    return control;
}

TControl* GetMouseCaptureControl()
{
    TWinControl* windowed = ControlOfWindow(GetCapture());
    if (!windowed)
        return nullptr;
    TControl* recorded = CaptureRecord();
    // The record counts only while the window that has the capture belongs to that control's
    // parent. If the capture has moved on, the window's own control is the answer.
    if (recorded && recorded->Parent() == windowed)
        return recorded;
    return windowed;
}

void SetMouseCaptureControl(TControl* control)
{
    // The old capture and its record always go first, so null just releases. A windowless control
    // without a parent has no window to capture with and ends up without the capture.
    ReleaseCapture();
    if (HasApp())
        App().UnregisterEscapeKey();
    CaptureRecord() = nullptr;
    if (!control)
        return;
    if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
        windowed->CaptureMouse();
        return;
    }
    if (!control->Parent())
        return;
    CaptureRecord() = control;
    control->Parent()->CaptureMouse();
}

bool TControl::GetMouseCapture() const
{
    return GetMouseCaptureControl() == this;
}

void TControl::SetMouseCapture(bool value)
{
    // Thanks to this test, passing false from a control that does not have the capture cannot take
    // it from another one.
    if (GetMouseCapture() == value)
        return;
    SetMouseCaptureControl(value ? this : nullptr);
}

// ---------------------------------------------------------------------------------------------
// Stored layouts

void TControl::ReadState(TLayoutReader& reader)
{
    m_controlState |= cstate::ReadingState;
    // The parent is set before the properties are read, so that setters which turn to the parent,
    // such as those for bounds and alignment, find it.
    if (auto* parent = dynamic_cast<TWinControl*>(reader.Parent()))
        SetParent(parent);
    reader.ReadProperties(this);
    m_controlState &= uint16_t(~cstate::ReadingState);
    // Now that the properties are known, the parent's colour is taken if m_parentColor is still
    // on; a different colour set by the layout has turned it off.
    if (m_parent)
        Perform(XM_PARENTCOLORCHANGED, 0, 0);
}

void TControl::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    // Both pointers refer to components that can be freed on their own; clearing them keeps later
    // wheel and menu handling from using a freed object.
    if (operation == TOperation::Remove && component == m_wheelTarget)
        m_wheelTarget = nullptr;
    if (operation == TOperation::Remove && component == static_cast<TComponent*>(m_popupMenu))
        m_popupMenu = nullptr;
}

namespace {
struct TNamedValue {
    const char* Name;
    int32_t Value;
};
} // namespace

// The plain colours have red in the lowest byte and blue in the highest: clRed is 0x0000FF and
// clBlue 0xFF0000. The system colours are stored through SystemColor rather than as fixed shades.
static const TNamedValue ColorNames[] = {
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clWindow", SystemColor(5)},
    {"clWindowText", SystemColor(8)},
    {"clBtnFace", SystemColor(15)},
    {"clBtnShadow", SystemColor(16)},
    {"clBtnText", SystemColor(18)},
    {"clGrayText", SystemColor(17)},
    {"clHighlight", SystemColor(13)},
    {"clHighlightText", SystemColor(14)},
    {"clInfoBk", SystemColor(24)},
    {"clInfoText", SystemColor(23)},
    {"clAppWorkSpace", SystemColor(12)},
};

// Accepts a number or one of the names above. On failure `color` is left untouched, so callers can
// return false without having changed anything.
bool LayoutColor(const TLayoutValue& value, TColor& color)
{
    int32_t number = 0;
    if (value.AsInt32(number)) {
        color = number;
        return true;
    }
    for (const TNamedValue& named : ColorNames) {
        if (value.IsIdentifier(named.Name)) {
            color = named.Value;
            return true;
        }
    }
    return false;
}

static bool SetFontColor(TFont& font, const TLayoutValue& value)
{
    TColor color = 0;
    if (!LayoutColor(value, color))
        return false;
    font.SetColor(color);
    return true;
}

static bool SetFontStyle(TFont& font, const TLayoutValue& value)
{
    static const TSetItem styles[] = {{"fsBold", fontstyle::Bold},
                                      {"fsItalic", fontstyle::Italic},
                                      {"fsUnderline", fontstyle::Underline},
                                      {"fsStrikeOut", fontstyle::StrikeOut}};
    // Starts from no style, so the stored set replaces the old one: a style that is not listed is
    // switched off.
    uint32_t style = 0;
    if (!LayoutSetBits(value, styles, style))
        return false;
    font.SetStyle(uint8_t(style));
    return true;
}

/// The properties of a control's font, after "Font.".
static const TPublishedProperty<TFont> FontProperties[] = {
    {"Name", SetStringProperty<TFont, &TFont::SetName>},
    {"Height", SetIntProperty<TFont, &TFont::SetHeight>},
    {"Size", SetIntProperty<TFont, &TFont::SetSize>},
    {"Color", SetFontColor},
    {"Style", SetFontStyle},
};

bool BindLayoutEvent(TComponent* target, std::string_view event, const TLayoutValue& value)
{
    if (value.Kind != TLayoutValue::TKind::Identifier)
        return false;
    // Asks the owners from the nearest outwards, and the first one that knows the handler wins;
    // for a button owned by a form, that is the form. The call after the loop gives a target with
    // an owner its own chance last, since the loop starts above it.
    for (TComponent* c = target->Owner() ? target->Owner() : target; c; c = c->Owner())
        if (c->BindEvent(target, event, value.Text))
            return true;
    return target->BindEvent(target, event, value.Text);
}

static bool SetControlColor(TControl& control, const TLayoutValue& value)
{
    TColor color = 0;
    if (!LayoutColor(value, color))
        return false;
    control.SetColor(color);
    return true;
}

static bool SetControlAlign(TControl& control, const TLayoutValue& value)
{
    // The position in this list is cast to TAlign, so the order must match the enumeration:
    // "alLeft" is index 3.
    static constexpr std::string_view names[] = {"alNone", "alTop",   "alBottom",
                                                 "alLeft", "alRight", "alClient"};
    size_t index = 0;
    if (!LayoutEnumIndex(value, names, index))
        return false;
    control.SetAlign(TAlign(index));
    return true;
}

// The bounds go through the single setters, so reading them also sets the flags that ScaleBounds
// relies on. Caption and Text are two names for the same text.
static const TPublishedProperty<TControl> ControlProperties[] = {
    {"Left", SetPositionProperty<TControl, &TControl::SetLeft>},
    {"Top", SetPositionProperty<TControl, &TControl::SetTop>},
    {"Width", SetSizeProperty<TControl, &TControl::SetWidth>},
    {"Height", SetSizeProperty<TControl, &TControl::SetHeight>},
    {"Caption", SetStringProperty<TControl, &TControl::SetCaption>},
    {"Text", SetStringProperty<TControl, &TControl::SetCaption>},
    {"Visible", SetBoolProperty<TControl, &TControl::SetVisible>},
    {"Enabled", SetBoolProperty<TControl, &TControl::SetEnabled>},
    {"ParentColor", SetBoolProperty<TControl, &TControl::SetParentColor>},
    {"Color", SetControlColor},
    {"Align", SetControlAlign},
    {"Cursor", SetIntProperty<TControl, &TControl::SetCursor>},
    {"Hint", SetStringProperty<TControl, &TControl::SetHint>},
};

static constexpr std::string_view ControlEvents[] = {"OnClick", "OnDblClick", "OnMouseDown", "OnMouseMove",
                                                     "OnMouseUp"};

bool TControl::SetProperty(std::string_view name, const TLayoutValue& value)
{
    // An empty result means the name is not in the table and the search goes on; false means the
    // name is known but the value does not fit, and the search ends there.
    if (std::optional<bool> done = SetPublishedProperty<TControl>(ControlProperties, *this, name, value))
        return *done;
    // Cuts off the five characters of the prefix, so "Font.Size" looks up "Size". An unknown font
    // property gives false here and is not offered to the base class.
    if (name.starts_with("Font."))
        return SetPublishedProperty<TFont>(FontProperties, m_font, name.substr(5), value).value_or(false);
    if (IsOneOf(name, ControlEvents))
        return BindLayoutEvent(this, name, value);
    return TComponent::SetProperty(name, value);
}

} // namespace platform
