#pragma once

#include "host/base/Geometry.h"
#include "host/window/WindowTypes.h"
#include "graphics/GraphicsObjects.h"
#include "platform/ui/TComponent.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace host {
class TDeviceContext;
struct TAccItem;
} // namespace host

namespace platform {

class TWinControl;
class TForm;

/// The record every message travels in.
struct TMessage {
    uint32_t Msg = 0;
    host::TWParam WParam = 0;
    host::TLParam LParam = 0;
    host::TLResult Result = 0;
};

/// Shift, Alt and Ctrl, the mouse buttons held and the double-click mark.
using TShiftState = uint8_t;
namespace shift {
constexpr TShiftState Shift = 1, Alt = 2, Ctrl = 4, Left = 8, Right = 16, Middle = 32, Double = 64;
}
TShiftState MouseKeysToShiftState(host::TWParam keys);
TShiftState ShiftStateFromKeyData(host::TLParam keyData);

enum class TMouseButton : uint8_t { Left = 0, Right = 1, Middle = 2 };

enum class TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };
using enum TAlign;

/// ControlStyle bits.
namespace cstyle {
constexpr uint16_t AcceptsControls = 1 << 0, CaptureMouse = 1 << 1, ClickEvents = 1 << 2, Opaque = 1 << 3,
                   DoubleClicks = 1 << 4, FixedWidth = 1 << 5, FixedHeight = 1 << 6,
                   ParentBackground = 1 << 7, StopsPopupSearch = 1 << 8, NoTabSelect = 1 << 9;
constexpr uint16_t Default = CaptureMouse | ClickEvents | DoubleClicks;
} // namespace cstyle

/// ControlState bits.
namespace cstate {
constexpr uint16_t LButtonDown = 1 << 0, Clicked = 1 << 1, Palette = 1 << 2, ReadingState = 1 << 3,
                   AlignmentNeeded = 1 << 4, Focusing = 1 << 5, NotInScrollRange = 1 << 7,
                   KeepSizeOnAlign = 1 << 8, NoActivateShow = 1 << 9, AlignLast = 1 << 10;
}

/// ScalingFlags bits: which bounds a stored layout assigned.
namespace scaling {
constexpr uint8_t Left = 1, Top = 2, Width = 4, Height = 8, FontHeight = 0x10;
}

using TNotifyEvent = std::function<void(TComponent* sender)>;
using TMouseEvent =
    std::function<void(TComponent* sender, TMouseButton button, TShiftState shift, int32_t x, int32_t y)>;
using TMouseMoveEvent = std::function<void(TComponent* sender, TShiftState shift, int32_t x, int32_t y)>;
using THintShowEvent = std::function<void(TMessage& message)>;
/// The wheel: the keys and buttons held, the delta's size, −1 up or +1 down, and the lines per notch.
using TMouseWheelEvent = std::function<void(TComponent* sender, TShiftState shift, int32_t count,
                                            int32_t direction, int32_t lines)>;

class TControl;
class TPopupMenu;
class TDragObject;
struct TResizeGrip;
/// What is dragged, as a target's events see it: the dragged control when the drag object stands for
/// one, else the drag object itself.
struct TDragSource {
    TControl* Control = nullptr;
    TDragObject* Object = nullptr;
};
/// Kinds of the drag message (0xB02F): enter, leave, move, drop, cancel, find target.
enum class TDragMessage : uint8_t { Enter = 0, Leave = 1, Move = 2, Drop = 3, Cancel = 4, FindTarget = 5 };
using TDragOverEvent = std::function<void(TComponent* sender, const TDragSource& source, int32_t x, int32_t y,
                                          TDragMessage state, bool& accept)>;
using TDragDropEvent =
    std::function<void(TComponent* sender, const TDragSource& source, int32_t x, int32_t y)>;
using TStartDragEvent = std::function<void(TComponent* sender, TDragObject*& object)>;
using TEndDragEvent = std::function<void(TComponent* sender, TControl* target, int32_t x, int32_t y)>;

/// How the wheel scrolls a control: not at all, as a scrolling window, as a scroll bar, or as a list or an
/// open combo box (which scroll themselves).
enum class TWheelKind : uint8_t { None, ScrollingWindow, ScrollBar, SelfScrolling };

/// The base of every visual element: its place (parent, bounds, alignment), its look (font, colour,
/// cursor, caption), its mouse behaviour, and the one path by which messages reach it: Perform calls
/// WindowProc, which is WndProc, which dispatches by number down to DefaultHandler. Owned by its owner
/// component; its parent only lists it.
class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;
    const char* ClassName() const override;

    /// Sends a message through WindowProc and returns its result; 0 for a null control.
    static host::TLResult Perform(TControl* control, uint32_t msg, host::TWParam wParam = 0,
                                  host::TLParam lParam = 0);
    host::TLResult Perform(uint32_t msg, host::TWParam wParam = 0, host::TLParam lParam = 0);
    /// Receives every message of Perform; starts as WndProc and may be replaced (keep the old one to chain).
    std::function<void(TMessage&)> WindowProc;
    virtual void WndProc(TMessage& message);
    /// Runs the handler declared for the message's number, the most derived first; each class passes what
    /// it does not handle to its base, and the chain ends in DefaultHandler.
    virtual void Dispatch(TMessage& message);
    virtual void DefaultHandler(TMessage& message);

    TWinControl* Parent() const { return m_parent; }
    virtual void SetParent(TWinControl* parent);
    /// The topmost ancestor when it is a form.
    TForm* GetParentForm() const;

    int32_t Left() const { return m_left; }
    int32_t Top() const { return m_top; }
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    void SetLeft(int32_t value);
    void SetTop(int32_t value);
    void SetWidth(int32_t value);
    void SetHeight(int32_t value);
    virtual void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);
    void SetBoundsRect(const host::TRect& rect)
    {
        SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
    }
    void MoveTo(int32_t x, int32_t y) { SetBounds(x, y, m_width, m_height); }
    void SetSize(int32_t width, int32_t height) { SetBounds(m_left, m_top, width, height); }
    host::TRect BoundsRect() const { return {m_left, m_top, m_left + m_width, m_top + m_height}; }
    /// Screen position of the client area.
    virtual host::TPoint GetClientOrigin() const;
    virtual host::TRect GetClientRect() const;
    int32_t ClientWidth() const { return GetClientRect().Width(); }
    int32_t ClientHeight() const { return GetClientRect().Height(); }
    /// Resizes so that the client area becomes width × height.
    void SetClientSize(int32_t width, int32_t height);
    host::TPoint ClientToScreen(host::TPoint point) const;
    host::TPoint ScreenToClient(host::TPoint point) const;

    TAlign Align() const { return m_align; }
    void SetAlign(TAlign value);
    bool Visible() const { return m_visible; }
    virtual void SetVisible(bool value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value);
    graphics::TColor Color() const { return m_color; }
    void SetColor(graphics::TColor value);
    bool ParentColor() const { return m_parentColor; }
    void SetParentColor(bool value);
    graphics::TFont& Font() { return m_font; }
    void SetFont(const graphics::TFont& font) { m_font.Assign(font); }
    int32_t Cursor() const { return m_cursor; }
    void SetCursor(int32_t value);
    int32_t DragCursor() const { return m_dragCursor; }
    uint8_t DragMode() const { return m_dragMode; }
    virtual void SetDragMode(uint8_t mode) { m_dragMode = mode; }
    const std::string& Hint() const { return m_hint; }
    void SetHint(std::string_view hint) { m_hint = std::string(hint); }

    /// `Caption` and `Text` are one value: UTF-8 outside, the window's wide text inside.
    std::string Caption();
    void SetCaption(std::string_view utf8);
    std::u16string GetWideCaption();
    void SetWideCaption(std::u16string_view text);
    std::string Text() { return Caption(); }
    void SetText(std::string_view utf8) { SetCaption(utf8); }

    uint16_t ControlStyle() const { return m_controlStyle; }
    void SetControlStyle(uint16_t style) { m_controlStyle = style; }
    uint16_t ControlState() const { return m_controlState; }
    void SetControlState(uint16_t state) { m_controlState = state; }
    void IncludeState(uint16_t bits) { m_controlState |= bits; }
    void ExcludeState(uint16_t bits) { m_controlState &= uint16_t(~bits); }
    uint8_t ScalingFlags() const { return m_scalingFlags; }
    void SetScalingFlags(uint8_t flags) { m_scalingFlags = flags; }
    TControl* WheelTarget() const { return m_wheelTarget; }
    void SetWheelTarget(TControl* target) { m_wheelTarget = target; }

    virtual void Invalidate();
    /// Invalidates the bounds on the parent's window; erases unless something opaque covers them.
    void InvalidateArea(bool isVisible, bool isOpaque);
    virtual void Repaint();
    virtual void Update();
    /// The parent's device context moved to this control and clipped to it; `window` gets its owner.
    virtual host::TDeviceContext* GetDeviceContext(host::THwnd& window);
    virtual void BringToFront();
    void Changed();

    virtual void ScaleBounds(int32_t multiplier, int32_t divisor);
    virtual void Click();
    virtual void DblClick();
    virtual void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y);
    virtual void MouseMove(TShiftState shift, int32_t x, int32_t y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y);
    virtual bool PaletteChanged(bool foreground);
    virtual void VisibleChanging() {}

    /// Whether this control holds the framework's mouse capture.
    bool GetMouseCapture() const;
    void SetMouseCapture(bool value);

    void ReadState(TLayoutReader& reader) override;
    bool SetProperty(std::string_view name, const TLayoutValue& value) override;
    bool HasParent() const override { return m_parent != nullptr; }
    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* parent) override;
    void Notification(TComponent* component, TOperation operation) override;

    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    THintShowEvent OnHintShow;
    TMouseWheelEvent OnMouseWheel;

    // Drags of controls (DragControls.cpp)
    /// Starts dragging this control: at once, or once the pointer has moved the drag threshold.
    void BeginDrag(bool immediate);
    /// Ends this control's drag, with a drop on the target or without.
    void EndDrag(bool drop);
    bool IsDragged() const;
    virtual void DragOver(const TDragSource& source, int32_t x, int32_t y, TDragMessage state, bool& accept);
    virtual void DragDrop(const TDragSource& source, int32_t x, int32_t y);
    virtual void NotifyStartDrag(TDragObject*& object);
    virtual void NotifyEndDrag(TControl* target, int32_t x, int32_t y);
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TStartDragEvent OnStartDrag;
    TEndDragEvent OnEndDrag;

    // The edge-drag grip (ResizeGrip.cpp)
    /// The grip record, made zero-filled on first use.
    TResizeGrip& GetResizeGrip();
    TResizeGrip* ResizeGripIfAny() const { return m_grip.get(); }

    // The mouse (TControlMouse.cpp)
    /// Shows the context menu of this control or of the nearest parent that has one, at a client point
    /// of this control; false when there is none.
    virtual bool ShowContextMenu(host::TPoint point);
    /// The context menu of this control (not owned; forgotten when it is freed).
    TPopupMenu* PopupMenu() const { return m_popupMenu; }
    void SetPopupMenu(TPopupMenu* menu);
    virtual TPopupMenu* GetPopupMenu() const { return m_popupMenu; }
    /// Wheel deltas of less than a notch wait here until they make one.
    int32_t WheelRemainder = 0;
    /// How the wheel scrolls this control.
    virtual TWheelKind WheelKind() const { return TWheelKind::None; }
    /// One notch of the wheel over a scrolling window or a scroll bar: a page step when `page`, else
    /// `lines` line steps (or a page when that many lines would reach one); `direction` is −1 up, +1 down.
    virtual void WheelNotch(int32_t direction, int32_t lines, bool page);
    /// What assistive technology is told of a windowless control (its window lists it); false when the
    /// control is not worth telling of.
    virtual bool DescribeAccessible(host::TAccItem& item);

protected:
    /// Asks the parent to realign its children because of this one.
    void RequestRealign();
    void FontChanged();
    /// Stores the bounds without any notification (the window reports them).
    void StoreBounds(int32_t left, int32_t top, int32_t width, int32_t height);
    /// The caption kept while there is no window.
    std::u16string m_storedText;

private:
    void MouseButtonDown(TMessage& message, TMouseButton button, TShiftState extra);
    void LeftButtonUp(TMessage& message);

    TWinControl* m_parent = nullptr;
    int32_t m_left = 0, m_top = 0, m_width = 0, m_height = 0;
    uint16_t m_controlStyle = cstyle::Default;
    uint16_t m_controlState = 0;
    bool m_visible = true;
    bool m_enabled = true;
    bool m_parentColor = true;
    TAlign m_align = alNone;
    uint8_t m_dragMode = 0;
    uint8_t m_scalingFlags = 0;
    graphics::TFont m_font;
    graphics::TColor m_color = graphics::SystemColor(5);
    int32_t m_cursor = 0;
    int32_t m_dragCursor = 8;
    std::string m_hint;
    int32_t m_lastFontHeight = 0;
    TControl* m_wheelTarget = nullptr;
    TPopupMenu* m_popupMenu = nullptr;
    std::unique_ptr<TResizeGrip> m_grip;
    void WheelRouting(TMessage& message);

    friend class TWinControl;
};

/// Notes whether a control is destroyed while the caller still holds a pointer to it.
class TControlWatch {
public:
    explicit TControlWatch(TControl* control);
    ~TControlWatch();
    TControlWatch(const TControlWatch&) = delete;
    TControlWatch& operator=(const TControlWatch&) = delete;
    bool Alive() const { return m_control != nullptr; }
    /// Called by a dying control.
    static void ControlGone(TControl* control);

private:
    TControl* m_control;
    TControlWatch* m_next;
};

/// The framework's mouse capture: the control bound to the window that holds the desktop's capture, or
/// the windowless control recorded as capturing through that window.
TControl* GetMouseCaptureControl();
void SetMouseCaptureControl(TControl* control);

/// The window of a framework window's control through its window property, or null.
TWinControl* ControlOfWindow(host::THwnd window);

/// A colour of a stored layout: a number or a colour name (clBtnFace, clRed, ...).
bool LayoutColor(const TLayoutValue& value, graphics::TColor& color);
/// Binds an event property of a stored layout to the handler its root component names.
bool BindLayoutEvent(TComponent* target, std::string_view event, const TLayoutValue& value);

} // namespace platform
