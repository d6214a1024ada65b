#pragma once

#include "host/window/WindowTypes.h"
#include "graphics/GraphicsObjects.h"
#include "platform/ui/TControl.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

/// What a windowed control's window is created from.
struct TCreateParams {
    std::u16string Caption;
    uint32_t Style = 0;
    uint32_t ExStyle = 0;
    int32_t X = 0, Y = 0, Width = 0, Height = 0;
    host::THwnd OwnerWindow{};
    void* CreateData = nullptr;
    host::TWndClass WindowClass;
    std::u16string ClassName; ///< at most 63 characters
};

/// Makes a control's window a window of a system class (BUTTON, EDIT, ...) under the control's own class
/// name: the system class's procedure, styles, cursor and background become the control's class's.
void BaseOnSystemClass(TCreateParams& params, std::u16string_view systemClass);

using TKeyEvent = std::function<void(TComponent* sender, uint16_t& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TComponent* sender, char16_t& key)>;
using TAfterPaintEvent = std::function<void(TControl* control, host::TDeviceContext* dc)>;

/// A control with a window of its own: it creates the window lazily, binds window and object to each
/// other, holds its windowed and windowless children with their alignment, tab order and showing state,
/// paints itself and its windowless children, and routes the desktop's messages to them.
class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;
    const char* ClassName() const override;

    /// The window, created (parents first) when missing.
    host::THwnd GetHandle();
    host::THwnd Handle() const { return m_handle; }
    bool HasWindow() const { return m_handle != host::NullHwnd; }
    void HandleNeeded() { GetHandle(); }
    host::TWndProc ClassWindowProc() const { return m_classWindowProc; }
    bool Showing() const { return m_showing; }

    void WndProc(TMessage& message) override;
    void Dispatch(TMessage& message) override;
    void DefaultHandler(TMessage& message) override;

    // Children
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    /// Windowless children first, then windowed ones.
    size_t ControlCount() const { return m_windowless.size() + m_windowed.size(); }
    TControl* Control(size_t index) const;
    const std::vector<TControl*>& WindowlessChildren() const { return m_windowless; }
    const std::vector<TWinControl*>& WindowedChildren() const { return m_windowed; }
    bool Contains(const TControl* control) const;
    /// Sends the message to each child until one answers nonzero.
    void Broadcast(TMessage& message);
    void NotifyChildren(uint32_t msg);
    void MoveWindowlessToEnd(TControl* control);
    /// True when an opaque visible windowless child painted before `control` covers all of its bounds.
    bool BackgroundCovered(const TControl* control) const;

    // Alignment
    void SuspendAlign();
    void ResumeAlign();
    void RealignFor(TControl* control);
    void Realign() { RealignFor(nullptr); }
    virtual void AlignControls(TControl* changed, host::TRect& rect);

    // Bounds and showing
    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;
    host::TPoint GetClientOrigin() const override;
    host::TRect GetClientRect() const override;
    void ReadBoundsFromWindow();
    void ScaleBounds(int32_t multiplier, int32_t divisor) override;
    void ScrollContents(int32_t dx, int32_t dy);
    void RefreshShowing();
    void RefreshShowingFromTop();
    void SetForeignParent(host::THwnd window);
    host::THwnd ForeignParent() const { return m_foreignParent; }
    void BringToFront() override;

    // Windows
    void RecreateWindow();
    void DestroyWindowTree();
    virtual void CreateHandle();

    // Painting
    void Invalidate() override;
    void Repaint() override;
    void Update() override;
    void RepaintTree();
    host::TDeviceContext* GetDeviceContext(host::THwnd& window) override;
    virtual void PaintWindow(host::TDeviceContext* dc);
    /// A control that draws itself gets the paint handler even without children.
    virtual bool PaintsItself() const { return false; }
    /// Paints the visible windowless children from `first` (or the first) on.
    void PaintChildren(host::TDeviceContext* dc, TControl* first);
    bool NoEraseBackground() const { return m_noEraseBackground; }
    void SetNoEraseBackground(bool value) { m_noEraseBackground = value; }
    graphics::TBrush& Brush() { return m_brush; }
    virtual int32_t GetCursorAt(int32_t x, int32_t y);

    // The mouse
    /// The windowless child at a client point: the topmost visible (and enabled) one that answers the
    /// hit test.
    TControl* ChildAtPoint(host::TPoint point, bool allowDisabled);
    void CaptureMouse();
    void ReleaseMouse();

    // Focus and tab order
    bool TabStop() const { return m_tabStop; }
    void SetTabStop(bool value);
    int32_t GetTabOrder() const;
    void SetTabOrder(int32_t value);
    const std::vector<TWinControl*>& TabList() const { return m_tabList; }
    virtual void CollectTabOrder(std::vector<TWinControl*>& list);
    bool CanTakeFocus() const;
    bool Focused() const;
    virtual void SetFocus();
    /// An editable text field (an edit that is not read-only, a list box, an editable combo box): such
    /// a control gets the focus when a form is activated without one.
    virtual bool IsEditableField() const { return false; }
    bool HotKeysEnabled() const { return m_hotKeysEnabled; }
    void SetHotKeysEnabled(bool value) { m_hotKeysEnabled = value; }

    // Keyboard routing (TWinControlKeys.cpp)
    /// The key events with the form's preview first; true when the key was used.
    bool RunKeyDown(TMessage& message);
    bool RunKeyUp(TMessage& message);
    bool RunKeyPress(TMessage& message);
    virtual void KeyDown(uint16_t& key, TShiftState shift);
    virtual void KeyUp(uint16_t& key, TShiftState shift);
    virtual void KeyPress(char16_t& key);
    /// The next control of this control's tab order after `current` that can take the focus.
    TWinControl* FindNextFocusable(TWinControl* current, bool forward, bool checkTabStop, bool checkParent,
                                   bool editableOnly);
    void FocusNext(TWinControl* current, bool forward, bool checkTabStop);
    /// Shows the focus rectangles or the mnemonic underlines after a key that asks for them.
    void ShowKeyboardCues(uint16_t key);

    virtual bool PaletteChanged(bool foreground) override;
    void ReadState(TLayoutReader& reader) override;
    bool SetProperty(std::string_view name, const TLayoutValue& value) override;

    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyUp;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TAfterPaintEvent OnAfterPaint;

    /// Sends a reflected notification to the control of `window`: true when there was one.
    static bool ReflectToControl(host::THwnd window, TMessage& message);

protected:
    virtual void CreateParams(TCreateParams& params);
    virtual void CreateWindowHandle(const TCreateParams& params);
    virtual void CreateWnd();
    virtual void DestroyWindowHandle();
    virtual void DestroyWnd();
    /// Mouse messages go to the windowless child under the pointer (or the capturing one); true when
    /// one took the message.
    bool PassMouseToChild(TMessage& message);
    void WindowEntry(TMessage& message);
    void ApplyKeptTabOrders();
    void SetHandleNull() { m_handle = host::NullHwnd; }

private:
    static host::TLResult InstanceEntry(void* object, host::THwnd hwnd, uint32_t msg, host::TWParam wParam,
                                        host::TLParam lParam);
    friend host::TLResult FirstMessageProc(void*, host::THwnd, uint32_t, host::TWParam, host::TLParam);
    host::TWndProc Instance() { return {&InstanceEntry, this}; }
    void PaintHandler(TMessage& message);
    void EraseBackground(TMessage& message);
    void SetCursorHandler(TMessage& message);
    bool DispatchInput(TMessage& message);
    void CNKeyDown(TMessage& message);
    void CNKeyUp(TMessage& message);
    void CNChar(TMessage& message);
    void CNSysKeyDown(TMessage& message);
    void CNSysChar(TMessage& message);
    void Accessible(TMessage& message);
    void AfterPaint(host::TDeviceContext* dc);
    bool ReflectNotification(TMessage& message);
    void MoveInTabOrder(int32_t index);

    host::TWndProc m_classWindowProc;
    std::vector<TControl*> m_windowless;
    std::vector<TWinControl*> m_windowed;
    std::vector<TWinControl*> m_tabList;
    graphics::TBrush m_brush;
    host::THwnd m_handle{};
    host::THwnd m_foreignParent{};
    bool m_tabStop = false;
    bool m_showing = false;
    bool m_noEraseBackground = false;
    bool m_hotKeysEnabled = false;
    uint16_t m_alignDisabled = 0;
    int32_t m_keptTabOrder = -1;
};

/// Whether a character is the mnemonic of a caption: the character after its first single "&" that is
/// not the last character, compared ignoring case in the user's locale.
bool MatchesMnemonic(char16_t character, std::u16string_view caption);

/// The control at a screen point: the windowed control of the window there, then its windowless child
/// at the point (with `allowDisabled` also a disabled windowed child).
TControl* FindControlAtPoint(host::TPoint screenPoint, bool allowDisabled);
/// The atom under which every framework window points to its control.
uint16_t ControlAtom();

/// A hidden window of class "TPUtilWindow" whose messages go to `method` (without one: the default
/// handling); for the parts of the framework that need a window of their own without a control.
host::THwnd AllocateUtilityWindow(std::function<void(TMessage&)> method);
void FreeUtilityWindow(host::THwnd window);

} // namespace platform
