/*
 * Keeps the program's single caret and draws it by exclusive-or into its window's back buffer. The
 * drawing goes through Toggle, which flips Drawn along with the pixels, so Erase and Draw can tell
 * whether there is anything to do. The caret shows only while HideCount is 0 and BlinkOn is set; a
 * timer flips BlinkOn while it is shown.
 */
#include "host/window/Caret.h"

#include "host/gdi/GdiTypes.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "host/window/MessageQueue.h"
#include "host/window/Paint.h"
#include "host/window/Window.h"
#include "host/window/WindowInternal.h"

#include <algorithm>
#include <memory>

namespace host {

namespace {

constexpr uintptr_t BlinkTimerId = 0xCA7E;
constexpr uint32_t BlinkMs = 530;

struct TCaretState {
    THwnd Window{};
    std::unique_ptr<TDibSection> Shape;
    TPoint Position{};
    int32_t HideCount = 1; // a new caret is hidden
    bool Drawn = false;    // its pixels are in the back buffer
    bool BlinkOn = true;
};

// Allocated once and not deleted, so the shape is not destroyed among other statics at exit.
TCaretState& Caret()
{
    static auto* caret = new TCaretState;
    return *caret;
}

/// Combines the caret's shape with the back buffer by exclusive-or: a second call takes it away.
void Toggle(TCaretState& c)
{
    if (!c.Shape || !IsWindow(c.Window))
        return;
    TDeviceContext* dc = GetDC(c.Window);
    if (!dc)
        return;
    TDeviceContext source(c.Shape.get());
    dc->BitBlt(c.Position.X, c.Position.Y, c.Shape->Width(), c.Shape->Height(), source, 0, 0, rop::SrcInvert);
    // Only the caret's pixels changed: the rest of the window need not show anew.
    ReleaseDC(
        c.Window, dc,
        {c.Position.X, c.Position.Y, c.Position.X + c.Shape->Width(), c.Position.Y + c.Shape->Height()});
    c.Drawn = !c.Drawn;
}

void Erase(TCaretState& c)
{
    if (c.Drawn)
        Toggle(c);
}

void Draw(TCaretState& c)
{
    if (!c.Drawn && c.HideCount == 0 && c.BlinkOn)
        Toggle(c);
}

void Blink(void*, THwnd, uintptr_t, uint32_t)
{
    // The timer passes no state of its own, so the caret is fetched here.
    TCaretState& c = Caret();
    if (c.HideCount != 0)
        return;
    c.BlinkOn = !c.BlinkOn;
    if (c.BlinkOn)
        Draw(c);
    else
        Erase(c);
}

} // namespace

bool CreateCaret(THwnd hwnd, const TDibSection* bitmap, int32_t width, int32_t height)
{
    if (!IsWindow(hwnd))
        return false;
    // Comes after the window check, so a bad handle leaves the present caret alone.
    DestroyCaret();
    TCaretState& c = Caret();
    if (bitmap) {
        c.Shape = std::make_unique<TDibSection>(bitmap->Width(), bitmap->Height());
        // The pixels are copied, so the caret does not depend on the caller's bitmap afterwards.
        std::copy(bitmap->Bits(), bitmap->Bits() + size_t(bitmap->Width()) * size_t(bitmap->Height()),
                  c.Shape->Bits());
    } else {
        c.Shape = std::make_unique<TDibSection>(std::max(1, width), std::max(1, height));
        std::fill(c.Shape->Bits(), c.Shape->Bits() + size_t(c.Shape->Width()) * size_t(c.Shape->Height()),
                  0xFFFFFFu);
    }
    c.Window = hwnd;
    c.HideCount = 1;
    // Needed because Erase leaves Drawn set when the old window is already gone.
    c.Drawn = false;
    c.BlinkOn = true;
    return true;
}

bool SetCaretPos(int32_t x, int32_t y)
{
    TCaretState& c = Caret();
    if (!c.Shape)
        return false;
    // Must run before the position changes: exclusive-or at the new place would leave the old
    // pixels behind.
    Erase(c);
    c.Position = {x, y};
    // A caret moved during its dark phase shows at once; a hidden one stays hidden, as Draw checks
    // HideCount.
    c.BlinkOn = true;
    Draw(c);
    BackendCaretMoved(c.Window);
    return true;
}

bool GetCaretPos(TPoint& point)
{
    point = Caret().Position;
    return Caret().Shape != nullptr;
}

bool ShowCaret(THwnd hwnd)
{
    TCaretState& c = Caret();
    if (!c.Shape || (hwnd != NullHwnd && hwnd != c.Window) || c.HideCount == 0)
        return false;
    // Only the step from 1 to 0 draws and starts the timer. After CreateCaret and one HideCaret
    // the count is 2, so two calls are needed.
    if (--c.HideCount == 0) {
        c.BlinkOn = true;
        Draw(c);
        SetTimer(c.Window, BlinkTimerId, BlinkMs, &Blink, nullptr);
        BackendCaretMoved(c.Window);
    }
    return true;
}

bool HideCaret(THwnd hwnd)
{
    TCaretState& c = Caret();
    if (!c.Shape || (hwnd != NullHwnd && hwnd != c.Window))
        return false;
    if (c.HideCount++ == 0) {
        Erase(c);
        KillTimer(c.Window, BlinkTimerId);
    }
    return true;
}

bool DestroyCaret()
{
    TCaretState& c = Caret();
    if (!c.Shape)
        return false;
    // Must precede the reset, since Toggle needs the shape to remove the pixels.
    Erase(c);
    if (IsWindow(c.Window))
        KillTimer(c.Window, BlinkTimerId);
    c.Shape.reset();
    c.Window = NullHwnd;
    c.HideCount = 1;
    return true;
}

uint32_t GetCaretBlinkTime()
{
    return BlinkMs;
}

bool CaretRectangle(THwnd& hwnd, TRect& rect)
{
    // A hidden caret still gives its rectangle; right and bottom lie one past its last pixels.
    const TCaretState& c = Caret();
    if (!c.Shape)
        return false;
    hwnd = c.Window;
    rect = {c.Position.X, c.Position.Y, c.Position.X + c.Shape->Width(), c.Position.Y + c.Shape->Height()};
    return true;
}

bool IsCaretDrawn()
{
    // Also false during the dark phase of a shown caret's blink.
    return Caret().Drawn;
}

} // namespace host
