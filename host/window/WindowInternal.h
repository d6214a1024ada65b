#pragma once

// The inside of the window layer, shared by its implementation files in host/window only.

#include "host/base/THandleTable.h"
#include "host/gdi/TDibSection.h"
#include "host/gdi/TRegion.h"
#include "host/window/Input.h"
#include "host/window/WindowTypes.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace host {

class TDibSection;
class TGdiFont;
class THostWidget;

/// What a standard control keeps beside its window (its items, its state); freed with the window.
struct TControlState {
    virtual ~TControlState();
};

struct TClassRecord {
    TWndClass Class;
    int32_t WindowCount = 0;
};

struct TScrollBarState {
    TScrollInfo Info;
    bool Shown = false;
    bool DisableNoScroll = false;
};

/// Show state of a top-level window.
enum class TShowState : uint8_t { Normal, Minimized, Maximized };

struct TWindowRecord {
    THwnd Handle{};
    TClassRecord* Class = nullptr;
    TWndProc Proc;
    uint32_t Style = 0;
    uint32_t ExStyle = 0;
    uintptr_t Id = 0;
    intptr_t UserData = 0;
    THwnd Parent{};              ///< for a child window
    THwnd Owner{};               ///< for a top-level window
    std::vector<THwnd> Children; ///< topmost first
    TRect Rect;                  ///< parent client coordinates (child) or screen coordinates (top-level)
    TRect Insets;                ///< non-client widths: left, top, right, bottom
    std::u16string Text;
    std::string IconName; ///< the desktop theme's icon of the window
    std::vector<std::pair<uint16_t, intptr_t>> Props;
    TShowState ShowState = TShowState::Normal;
    TRect NormalRect;
    THwnd LastActivePopup{};
    /// A top-level window whose widget lies inside a widget of Qt's own (a dialog's area): it fills that
    /// widget, and its rectangle follows the widget's place on the screen.
    bool Embedded = false;
    /// The smallest size of a top-level window, (0, 0) for none.
    TPoint MinimumSize;
    bool Destroying = false;
    bool Created = false; ///< WM_CREATE was answered

    TRegion Update; ///< client coordinates
    bool EraseNeeded = false;
    bool InPaint = false; ///< between BeginPaint and EndPaint
    std::unique_ptr<TDibSection> Back;
    /// How much of `Back`, from its top left, still shows the window: the client area may have
    /// changed size since the buffer was made, and the buffer follows only at the next paint.
    int32_t BackKeptWidth = 0, BackKeptHeight = 0;
    TScrollBarState Bars[2];

    THostWidget* Widget = nullptr; ///< null for an unmapped window
    THCursor Cursor = 0;           ///< the cursor shown over the window

    std::unique_ptr<TControlState> Extra;      ///< a standard control's own state
    TGdiFont* Font = nullptr;                  ///< the font of WM_SETFONT (standard controls)
    uint8_t UiState = 0;                       ///< UISF_HIDEFOCUS, UISF_HIDEACCEL
    uint32_t Menu = 0;                         ///< the menu bar of a top-level window (a menu handle)
    std::unique_ptr<TDibSection> MenuBarImage; ///< the bar as last painted, shown in the non-client area

    TRect ClientRect() const
    {
        int32_t w = Rect.Width() - Insets.Left - Insets.Right;
        int32_t h = Rect.Height() - Insets.Top - Insets.Bottom;
        return {0, 0, w > 0 ? w : 0, h > 0 ? h : 0};
    }
    bool IsChild() const { return (Style & WS_CHILD) != 0; }
    /// The kind WM_SIZE reports for the window's state.
    uint32_t SizeKind() const
    {
        return ShowState == TShowState::Minimized   ? SIZE_MINIMIZED
               : ShowState == TShowState::Maximized ? SIZE_MAXIMIZED
                                                    : SIZE_RESTORED;
    }
};

/// The layer's state: windows, classes, the top-level order, focus, activation and capture.
struct TWindowing {
    THandleTable Handles; ///< handle -> TWindowRecord, owned here
    std::vector<std::unique_ptr<TClassRecord>> Classes;
    std::vector<THwnd> TopLevels; ///< topmost first
    THwnd Focus{};
    THwnd Active{};
    THwnd Capture{};
    bool AppActive = false;
    bool Started = false;
    size_t LiveCount = 0;
};

TWindowing& Windowing();
TWindowRecord* FindWindowRecord(THwnd hwnd);
/// The record of a live window that is not being destroyed.
TWindowRecord* LiveWindowRecord(THwnd hwnd);
TClassRecord* FindClassRecord(std::u16string_view name);
/// The screen position of a window's client origin.
TPoint ClientOriginOnScreen(const TWindowRecord& window);
/// Recomputes the non-client insets (WM_NCCALCSIZE); true when the client size changed.
bool RecalcInsets(TWindowRecord& window);
/// Sends the messages of a size or position change already stored in the record.
void NotifyBoundsChanged(THwnd hwnd, const TRect& oldRect, const TRect& oldClient, uint32_t flags);
/// Thickness of the window's own scroll bar (SB_VERT: width, SB_HORZ: height).
int32_t ScrollBarThickness(int32_t bar);
/// Hands the desktop event that produced the message being handled back to the window's widget.
void HandBackSavedEvent(THwnd hwnd, uint32_t message);
/// Default non-client widths of a window from its styles and its shown scroll bars.
TRect DefaultInsets(const TWindowRecord& window);
/// Moves a top-level window to the front of the top-level order (top-most ones stay ahead).
void MoveTopLevelToFront(THwnd hwnd);
/// Registers the predefined classes (the default window, "MDICLIENT").
void RegisterPredefinedClasses();

// The desktop side (Qt), implemented in the Qt sources of this folder.
void BackendStart();
void BackendStop();
void BackendCreate(TWindowRecord& window);
void BackendDestroy(TWindowRecord& window);
/// Applies the record's rectangle and insets to the widgets.
void BackendApplyGeometry(TWindowRecord& window);
void BackendApplyMinimumSize(TWindowRecord& window);
void BackendSetVisible(TWindowRecord& window, bool visible, bool activate);
void BackendApplyShowState(TWindowRecord& window);
void BackendApplyStyles(TWindowRecord& window);
void BackendSetParent(TWindowRecord& window);
void BackendApplyZOrder(TWindowRecord& window);
void BackendSetTitle(TWindowRecord& window);
/// The title a top-level window shows: its text, followed by " - [child]" while the active document
/// window of its multiple-document client is maximized (the child's caption joins the frame's).
std::u16string ShownWindowTitle(const TWindowRecord& window);
/// A document window was shown, hidden, maximized, restored, activated or renamed: its frame shows
/// its title again.
void RefreshFrameTitle(THwnd documentWindow);
/// Asks the desktop to show the client rectangle again from the back buffer.
void BackendRefresh(TWindowRecord& window, const TRect* clientRect);
/// True while the window's top-level window, shown, waits for the display to put it on the screen
/// the first time (or again): painting it now would be painting at a size that may still change, and
/// the display asks for its painting once it is there. Never on a desktop without real windows.
bool BackendWaitsForExposure(const TWindowRecord& window);
/// Asks the desktop to show the non-client area (the menu bar) again.
void BackendRefreshNonClient(TWindowRecord& window);
void BackendSetKeyboardFocus(TWindowRecord* window);
/// The caret of the window moved or appeared: a focused window tells the input method.
void BackendCaretMoved(THwnd hwnd);
/// The window loses the focus: the composition its input method shows is committed.
void BackendCommitComposition(THwnd hwnd);
void BackendSetIcon(TWindowRecord& window);
void BackendActivate(TWindowRecord& window);
void BackendGrabMouse(TWindowRecord* window);
void BackendShowScrollBars(TWindowRecord& window);
void BackendSetCursor(TWindowRecord& window, THCursor cursor);
TPoint BackendCursorPos();
TRect BackendScreenRect(bool workArea, TPoint near);
/// The window manager's frame around a top-level window, as widths (see GetDesktopFrameMargins).
TRect BackendFrameMargins(const TWindowRecord& window);

/// Paints a window now when its update region is not empty (WM_PAINT through its procedure); a
/// window hidden under its children waits, keeping its update region, until some of it shows.
void PaintNow(THwnd hwnd);
/// A window that clips its children and whose client area its visible children cover wholly.
bool HiddenUnderChildren(const TWindowRecord& window);
/// Makes the back buffer match the client size, keeping what fits and invalidating what is new.
void ResizeBackBuffer(TWindowRecord& window);
/// After a change of size: a back buffer that exists follows the client area; a window that never drew
/// gets its buffer at its first painting or device context instead (dialogs set sizes many times before
/// they show).
void FollowClientSize(TWindowRecord& window);
/// Releases what the painting side holds for a window being destroyed.
void ForgetPaintState(TWindowRecord& window);

/// Focus, activation and capture when a window goes away or is hidden or disabled.
void ForgetInputStateOf(THwnd hwnd, bool destroying);
/// The desktop activated one of the program's windows, or the program stopped being the active one.
void OnDesktopActivated(THwnd hwnd);
void OnDesktopDeactivatedApp();
/// Kills the window's timers and hot keys and drops its queued messages.
void ForgetQueueStateOf(THwnd hwnd);
/// Runs a window procedure and keeps exceptions out of the desktop's event handlers when asked.
TLResult SendMessageFromDesktop(THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam);

/// The current 32-bit tick count.
uint32_t CurrentMessageTime();

/// Whether the user's last input was a key (else a mouse button): the keyboard cues start shown then.
bool LastInputWasKeyboard();
/// The UI state a window starts with: its parent's, or for a top-level window the one the last input
/// asks for.
uint8_t InitialUiState(THwnd parent);

} // namespace host
