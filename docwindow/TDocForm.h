#pragma once

#include "docwindow/TDocFormCaret.h"
#include "docwindow/TDocFormComposition.h"
#include "docwindow/TDocFormContextMenus.h"
#include "docwindow/TDocFormDrag.h"
#include "docwindow/TDocFormNotices.h"
#include "docwindow/input/KeyState.h"
#include "docwindow/view/HitTest.h"
#include "docwindow/view/TDocFormScrolling.h"
#include "platform/dialogs/DialogForms.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace host {
class TDeviceContext;
}
namespace model {
class TDoc;
class TDocWindow;
} // namespace model
namespace platform {
class TScrollBarEx;
} // namespace platform

namespace docwindow {

class TRuler;
class TNoticeBar;
class TSVInactivePane;
class TSVResizer;
class TDocFormWindow;
class TCompositionView;
struct TMouseState;
class TDocDropTarget;

/// Bits of the window's mode word.
namespace mm {
constexpr uint32_t TextDragPending = 0x1, TextDragCopy = 0x2, OleDragOver = 0x4, OleDragging = 0x8,
                   DragFeedbackShown = 0x10, Selecting = 0x20, KeyExtending = 0x40, BlockSelecting = 0x80,
                   CollapseOnRelease = 0x100, InlinePictureResize = 0x200, TableEdgeDrag = 0x400,
                   CaretWanted = 0x800, CaretShown = 0x1000, CaretInverted = 0x2000,
                   ScrollCallbacksOff = 0x4000, ThumbHint = 0x8000, HandScroll = 0x10000,
                   AutoScroll = 0x40000, LinkClickPending = 0x80000, CapsLockToggled = 0x100000,
                   NumLockToggled = 0x200000, CaretHitTest = 0x400000, EscapeConsumed = 0x800000,
                   ShapeMove = 0x1000000, ShapeResize = 0x2000000, AnchorDrag = 0x4000000,
                   WrapPointDrag = 0x8000000, AutoScrollMarkShown = 0x10000000;
/// The window tracks the mouse; with selection drags.
constexpr uint32_t Tracking = 0x0F050681, TrackingOrSelecting = 0x0F0506A1;
/// What cancelling a mode and losing the focus keep: the caret and the lock-key and Escape
/// marks; every mouse mode and drag state goes.
constexpr uint32_t KeptOnCancel = 0xF0F2F958;
} // namespace mm

/// The id of the timer that scrolls while the mouse drags beyond the view.
constexpr uintptr_t AutoScrollTimer = 3;
/// The id of the timer of middle-button scrolling.
constexpr uintptr_t MiddleButtonTimer = 11;
/// The interval of both timers, milliseconds.
constexpr uint32_t DragTimerInterval = 16;
/// The id of the timer that lays pages out ahead of the reader while nothing else waits.
constexpr uintptr_t LayOutAheadTimer = 12;
/// Its interval, milliseconds: a page a tick keeps ahead of bar repeats and held keys.
constexpr uint32_t LayOutAheadInterval = 5;

/// The child window of one open document: the view, the caret, the scroll bars and rulers, and
/// the keyboard, typing and input-method input that edits the document. Made by the document
/// through the window factory; the document owns the window through its TDocWindow.
class TDocForm : public platform::TCommandForm {
public:
    TDocForm(platform::TComponent* owner, model::TDoc& doc);
    ~TDocForm() override;
    const char* ClassName() const override;

    /// The document shown; null once the document let the window go.
    model::TDoc* Doc() const { return m_doc; }
    /// What the document sees of the window.
    model::TDocWindow& DocWindow() const;

    TRuler* Ruler = nullptr;
    TRuler* VerRuler = nullptr;
    platform::TScrollBarEx* VerticalBar = nullptr;
    platform::TScrollBarEx* HorizontalBar = nullptr;
    /// The split view's other pane and splitter; hidden while the view is not split.
    TSVInactivePane* InactivePane = nullptr;
    TSVResizer* Splitter = nullptr;
    /// The strip along the top that tells about the document; hidden while it tells nothing.
    TNoticeBar* NoticeBar = nullptr;

    /// The client rectangle that shows the document, and its size.
    host::TRect ViewRect{};
    int32_t ViewWidth = 0;
    int32_t ViewHeight = 0;
    uint32_t ModeWord = 0;

    /// Ready for input: the program runs, the window lives and is bound to its document.
    bool IsReady() const;
    bool IsTracking(bool withSelecting) const;

    // Geometry
    /// The live pane in a rectangle (all of it unless the view is split), the splitter and the
    /// other pane.
    void ComputePaneRects(const host::TRect& rect, host::TRect& active, host::TRect* splitter,
                          host::TRect* inactive) const;
    /// The client rectangle less the notice strip when it shows: what rulers, bars and panes share.
    host::TRect DocumentArea() const;
    /// What the notice strip tells of the document.
    TDocFormNotices& Notices() { return *m_notices; }
    /// Places rulers, bars and panes in the client rectangle and recomputes the view rectangle.
    void LayoutControls();
    /// Lays out, applies the zoom again (a fit zoom follows the size) and updates the caret.
    void RefreshLayout();
    void ComputeViewRect();
    /// For dialogs that render a document without showing the window.
    void SetViewSize(int32_t width, int32_t height);
    host::TPoint WindowToView(host::TPoint point) const;
    host::TPoint ViewToWindow(host::TPoint point) const;
    bool ClipToView(host::TRect& rect) const;
    /// The rulers take a new snapshot and repaint when it changed.
    void RefreshRulers();

    /// The caret: made, shown and hidden.
    TDocFormCaret& Caret() { return *m_caret; }

    // Hit testing (view/HitTest.cpp)
    /// What lies under a client point; `stories` limits the box search (a bit per story, 0 none).
    /// Returns OutsideSpotlight.
    bool HitTest(int32_t x, int32_t y, TDocHitInfo& info, uint32_t stories = 0);
    /// Moves the caret there keeping the selection.
    void PlaceCaretAt(const model::TDocPosition& position);

    // The mouse (input/MousePress.cpp, MouseMove.cpp, MouseRelease.cpp)
    TMouseState& Mouse() { return *m_mouse; }
    /// What a left press does once the tool and the hit are known (the hit dispatch).
    void DispatchLeftPress(const TDocHitInfo& hit, uint32_t keys, host::TPoint point, bool tripleClick);
    /// One tick of middle-button scrolling: the scroll moves towards the cursor.
    void MiddleButtonScrollStep();
    /// Shows a cursor of the application's table (numbers 0 to 63) unless another window holds
    /// the capture.
    void SetMouseCursor(int32_t cursor);

    /// Selection drags, drag scrolling and what the window draws over the view while the mouse
    /// drags.
    TDocFormDrag& Drag() { return *m_drag; }
    /// The guide line of a table edge drag and the frames of shapes being moved, shown or hidden
    /// (XOR over the view).
    void ToggleGuideLine();
    void ToggleShapeFrames();

    // Keys (input/Keys.cpp)
    /// What the keyboard code keeps between keys.
    TKeyState& Keys() { return m_keys; }
    void KeyDownNotify(platform::TMessage& message);
    void KeyDownMessage(platform::TMessage& message);
    void KeyUpMessage(platform::TMessage& message);

    // Typing (input/Typing.cpp)
    /// The path of one typed character (a code point); with `result` it is set to 1 when handled.
    void TypeCharacter(uint32_t character, host::TLResult* result);
    /// Enters a character by its code: "X" hexadecimal, "0" the keyboard's code page, "00"
    /// Unicode, else the OEM code page; "X" alone converts the text before the caret.
    void EnterCharacterCode(std::string_view code);
    /// What the input method composes, drawn over the view until it is entered.
    TDocFormComposition& Composition() { return *m_composition; }

    /// Scrolling by the bars and the wheel, and the pages laid out ahead of the reader.
    TDocFormScrolling& Scroll() { return *m_scroll; }

    /// The context menus: of a right press, of the keyboard, and the spelling menu.
    TDocFormContextMenus& ContextMenus() { return *m_contextMenus; }
    void ContextMenuMessage(platform::TMessage& message);

    /// Closing asks whether to save a modified document.
    void FormCloseQuery(bool& canClose);
    void FormClose(platform::TCloseAction& action);
    /// The window's small icon: the desktop theme's icon of the document's file type.
    void UpdateIcon();
    const std::u16string& IconName() const { return m_iconName; }

    /// The document lets the window go: it forgets the document (and closes later unless `now`).
    void ReleaseFromDocument(bool now);

    /// The context over the window's back buffer; released after each message.
    host::TDeviceContext* BackBufferContext();
    void ReleaseBackBufferContext();

    void WndProc(platform::TMessage& message) override;
    void Dispatch(platform::TMessage& message) override;
    void PaintWindow(host::TDeviceContext* dc) override;
    bool BindEvent(platform::TComponent* target, std::string_view event, std::string_view handler) override;

    /// Cascade placement of new windows: the offset restarts at the origin.
    static void ResetCascade();

protected:
    void CreateWindowHandle(const platform::TCreateParams& params) override;
    void DestroyWindowHandle() override;

private:
    void PlaceInCascade();
    void WindowPosChanging(platform::TMessage& message);
    void WindowPosChanged(platform::TMessage& message);
    void MdiActivate(platform::TMessage& message);
    void SetFocusMessage(platform::TMessage& message);
    void KillFocusMessage(platform::TMessage& message);
    void CancelModeMessage(platform::TMessage& message);
    void PaintMessage(platform::TMessage& message);
    void CharNotify(platform::TMessage& message);
    void ImeMessage(platform::TMessage& message);
    void SysKeyMessage(platform::TMessage& message);
    void LButtonDownMessage(platform::TMessage& message);
    void LButtonUpMessage(platform::TMessage& message);
    void LButtonDblClkMessage(platform::TMessage& message);
    void MouseMoveMessage(platform::TMessage& message);
    void MButtonDownMessage(platform::TMessage& message);
    void MButtonUpMessage(platform::TMessage& message);
    void RButtonDownMessage(platform::TMessage& message);
    void RButtonUpMessage(platform::TMessage& message);
    void RButtonDblClkMessage(platform::TMessage& message);
    void TimerMessage(platform::TMessage& message);
    void TextPress(const TDocHitInfo& hit, uint32_t keys, host::TPoint point, bool tripleClick);
    void StripPress(const TDocHitInfo& hit, uint32_t keys, bool tripleClick);
    void ShapePress(const TDocHitInfo& hit, uint32_t keys, host::TPoint point);
    void TableEdgePress(const TDocHitInfo& hit, uint32_t keys, host::TPoint point);
    void TextDragStep(const TDocHitInfo& hit, uint32_t keys, host::TPoint point);
    /// One mouse move of a shape being moved, or resized by a handle: its frame follows the mouse.
    void ShapeDragStep(host::TPoint point, bool resizing);
    void TableEdgeStep(host::TPoint point);
    void ReleaseDrag(uint32_t modeBits, const TDocHitInfo& hit, uint32_t keys);
    /// The selection leaves the window: a drag of it to another program.
    void StartOleDrag();

    model::TDoc* m_doc = nullptr;
    std::unique_ptr<TDocFormWindow> m_window;
    std::unique_ptr<TMouseState> m_mouse;
    std::unique_ptr<TDocDropTarget> m_dropTarget;
    std::unique_ptr<TDocFormScrolling> m_scroll;
    std::unique_ptr<TDocFormNotices> m_notices;
    std::unique_ptr<TDocFormCaret> m_caret;
    std::unique_ptr<TDocFormDrag> m_drag;
    std::unique_ptr<TDocFormContextMenus> m_contextMenus;
    std::unique_ptr<TDocFormComposition> m_composition;
    host::TDeviceContext* m_backDc = nullptr;
    int32_t m_messageDepth = 0;
    /// False once the form is deleted: a message that deleted it (its release) reads it after.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_destroying = false;
    bool m_cascaded = false;
    std::u16string m_iconName;
    TKeyState m_keys;
    friend class TDocFormWindow;
    friend struct TKeyHandling;
    friend struct TTypingPath;
};

/// The window of the active document, nullptr when none.
TDocForm* GetActiveDocForm();
/// The window of a document, nullptr when it has none of this kind.
TDocForm* DocFormOf(const model::TDoc& doc);

} // namespace docwindow
