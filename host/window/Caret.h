#pragma once

#include "host/window/WindowTypes.h"

#include <cstdint>

// The caret: one for the program, owned by a window, drawn by the program itself into the window's
// back buffer by exclusive-or (so drawing it twice removes it) and blinking by a timer of the window.

namespace host {

class TDibSection;

/// Makes the caret of a window from a bitmap (its pixels are combined with the page by
/// exclusive-or: white inverts) or, without one, a solid block `width` x `height`. The caret starts
/// hidden; a caret of another window is destroyed first.
bool CreateCaret(THwnd hwnd, const TDibSection* bitmap, int32_t width, int32_t height);
/// Moves the caret (client pixels of its window); a shown caret is drawn again at once.
bool SetCaretPos(int32_t x, int32_t y);
bool GetCaretPos(TPoint& point);
/// Hiding counts: the caret shows again after as many ShowCaret calls as HideCaret calls.
bool ShowCaret(THwnd hwnd);
bool HideCaret(THwnd hwnd);
/// Takes the caret away from its window's back buffer and forgets it.
bool DestroyCaret();
/// Milliseconds between two phases of the blink.
uint32_t GetCaretBlinkTime();
/// The window and the rectangle (client pixels) of the caret, for the input method's pop-ups;
/// false without a caret.
bool CaretRectangle(THwnd& hwnd, TRect& rect);
/// What the window answers the desktop's input method for its cursor rectangle (client pixels),
/// as the input method asks it; false when the window shows no caret.
bool QueryInputMethodCursor(THwnd hwnd, TRect& rect);
/// The caret's pixels are in its window's back buffer now.
bool IsCaretDrawn();

} // namespace host
