#pragma once

#include "host/window/WindowTypes.h"

#include <string>
#include <string_view>
#include <vector>

// Keyboard focus, activation, mouse capture, cursors, key state and synthetic input.

namespace host {

/// Gives the keyboard focus to a window (NullHwnd: to nobody), activating its top-level window first:
/// WM_KILLFOCUS to the old window, then WM_SETFOCUS to the new one, both sent. Returns the old window.
/// Registered windows never take the focus on a click by themselves: the program sets it.
THwnd SetFocus(THwnd hwnd);
THwnd GetFocus();

/// Activates a top-level window: WM_NCACTIVATE and WM_ACTIVATE to the old and the new one, and
/// WM_ACTIVATEAPP when the program itself becomes active. Returns the old active window.
THwnd SetActiveWindow(THwnd hwnd);
THwnd GetActiveWindow();
bool SetForegroundWindow(THwnd hwnd);
/// The active window while the program is the active one on the desktop, else NullHwnd.
THwnd GetForegroundWindow();
/// False while another program has the desktop's activation.
bool IsProgramActive();

/// Mouse capture: every mouse message goes to the window, wherever the pointer is. WM_CAPTURECHANGED
/// goes to the window that loses it.
THwnd SetCapture(THwnd hwnd);
bool ReleaseCapture();
THwnd GetCapture();

/// Cursors. A cursor handle is a 32-bit number; 0 is no cursor (nothing is shown).
using THCursor = uint32_t;
/// System cursors.
enum class TSystemCursor : uint8_t {
    Arrow,
    IBeam,
    Wait,
    Cross,
    SizeNWSE,
    SizeNESW,
    SizeWE,
    SizeNS,
    SizeAll,
    No,
    Hand,
    AppStarting,
    Help
};
THCursor LoadCursor(TSystemCursor cursor);
/// A cursor of the program's resources by name (case ignored); a picture registered under the name
/// when there is one, otherwise the nearest system shape for the program's known names; 0 when unknown.
THCursor LoadCursor(std::string_view name);
/// Registers a cursor picture (32-bit pixels, top-down, with its hot spot) under a resource name.
void RegisterCursorResource(std::string_view name, const uint32_t* pixels, int32_t width, int32_t height,
                            TPoint hotSpot);
/// Shows a cursor for the window under the pointer (or the capture window); returns the previous one.
THCursor SetCursor(THCursor cursor);
THCursor GetCursor();
bool GetCursorPos(TPoint& point);
/// Moves the pointer (the desktop reports a mouse move when a window of the program lies there).
bool SetCursorPos(int32_t x, int32_t y);

/// Key state as of the message being handled: bit 15 set when down, bit 0 the toggle of lock keys.
int16_t GetKeyState(int32_t virtualKey);
/// Key state now.
int16_t GetAsyncKeyState(int32_t virtualKey);
/// The system's double-click time and drag distance.
uint32_t GetDoubleClickTime();

/// Synthetic input through the desktop's own path, as if the user acted (for tests and demonstrations):
/// the pointer moves to the screen point and the button is pressed or released there.
enum class TPointerAction : uint8_t { Move, Press, Release, DoubleClick, Wheel };
enum class TPointerButton : uint8_t { None, Left, Right, Middle };
/// Modifier bits for synthetic input: the MOD_ values of MessageQueue.h.
bool SendMouseInput(TPointerAction action, TPointerButton button, TPoint screenPoint, uint32_t modifiers = 0,
                    int32_t wheelDelta = 0);
/// A key press or release of a virtual key with the characters it types.
bool SendKeyInput(uint32_t virtualKey, bool press, uint32_t modifiers = 0, std::u16string_view text = {});
/// Characters committed by an input method (dead keys, compositions); with `afterPreedit` the
/// characters end a composition that was shown.
bool SendCommittedText(std::u16string_view text, bool afterPreedit);
/// The input method shows `text` as the composition being typed, its cursor at `cursor` (UTF-16
/// units); an empty text ends the composition without committing it.
bool SendPreeditText(std::u16string_view text, int32_t cursor);

/// Input methods. A composition shown by the input method reaches the focused window as
/// WM_IME_STARTCOMPOSITION, then WM_IME_COMPOSITION at each change (GetComposition gives it),
/// and WM_IME_ENDCOMPOSITION. What it commits comes one message per character: WM_CHAR, or
/// WM_IME_CHAR after a composition, WParam the code point (a character beyond U+FFFF whole).
/// Losing the focus commits the composition shown.
struct TCompositionSegment {
    int32_t Start = 0;
    int32_t Length = 0;
    bool Selected = false; ///< the segment the input method converts now
};
struct TComposition {
    std::u16string Text;
    int32_t Cursor = 0; ///< UTF-16 units from the start
    std::vector<TCompositionSegment> Segments;
};
/// The composition the window's input method shows now; false when none.
bool GetComposition(THwnd hwnd, TComposition& composition);
/// The font the input method's candidates match (the typing font of the text at the caret).
void SetInputMethodFont(THwnd hwnd, std::u16string_view family, int32_t pixelHeight);

/// Virtual-key codes.
namespace vk {
constexpr uint32_t LButton = 0x01, RButton = 0x02, Cancel = 0x03, MButton = 0x04, Back = 0x08, Tab = 0x09,
                   Clear = 0x0C, Return = 0x0D, Shift = 0x10, Control = 0x11, Menu = 0x12, Pause = 0x13,
                   Capital = 0x14, Escape = 0x1B, Space = 0x20, Prior = 0x21, Next = 0x22, End = 0x23,
                   Home = 0x24, Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28, Select = 0x29,
                   Print = 0x2A, Snapshot = 0x2C, Insert = 0x2D, Delete = 0x2E, Help = 0x2F, LWin = 0x5B,
                   RWin = 0x5C, Apps = 0x5D, Numpad0 = 0x60, Multiply = 0x6A, Add = 0x6B, Separator = 0x6C,
                   Subtract = 0x6D, Decimal = 0x6E, Divide = 0x6F, F1 = 0x70, F24 = 0x87, NumLock = 0x90,
                   Scroll = 0x91, LShift = 0xA0, RShift = 0xA1, LControl = 0xA2, RControl = 0xA3,
                   LMenu = 0xA4, RMenu = 0xA5, Oem1 = 0xBA, OemPlus = 0xBB, OemComma = 0xBC, OemMinus = 0xBD,
                   OemPeriod = 0xBE, Oem2 = 0xBF, Oem3 = 0xC0, Oem4 = 0xDB, Oem5 = 0xDC, Oem6 = 0xDD,
                   Oem7 = 0xDE, Oem8 = 0xDF, Oem102 = 0xE2, ProcessKey = 0xE5;
constexpr uint32_t F(int32_t n)
{
    return F1 + uint32_t(n - 1);
}
} // namespace vk

} // namespace host
