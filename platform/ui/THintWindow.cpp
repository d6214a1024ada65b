/*
 * Sizes, places and paints a small pop-up that shows one piece of text. CalcHintRect measures the
 * text and may rewrite it with cuts, so the rewritten text is the one to hand to ActivateHint,
 * along with a rectangle in screen coordinates. ActivateHint stores the text as the control's
 * hint, creates the window if needed and shows it; Paint then reads the text back from the hint.
 * Measuring and painting have to agree on font and wrapping flags, or the text will not fit its
 * rectangle.
 */
#include "platform/ui/THintWindow.h"

#include "host/base/Utf.h"
#include "host/gdi/DrawText.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDeviceContext.h"
#include "host/window/Messages.h"
#include "host/window/Paint.h"
#include "host/window/Window.h"
#include "graphics/Canvas.h"
#include "platform/ui/ControlHelpers.h"
#include "platform/ui/InterfaceLook.h"
#include "platform/ui/TApp.h"

#include <algorithm>

namespace platform {
using namespace host;
using namespace graphics;

// Works on bytes, which suits UTF-8 because a space or colon byte never occurs inside a longer
// sequence. Only the space right before the colon changes, so two spaces and a colon keep the
// first space. Each replacement adds one byte.
std::string BindFrenchColons(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ' && i + 1 < text.size() && text[i + 1] == ':')
            out += "\xC2\xA0"; // U+00A0
        else
            out.push_back(text[i]);
    }
    return out;
}

THintWindow::THintWindow(TComponent* owner) : TCustomControl(owner)
{
    SetVisible(false);
    SetParentColor(false);
    SetColor(SystemColor(24));
    const TLogFont status = StatusFont();
    Font().SetNameW(status.FaceName);
    Font().SetHeight(status.Height);
    // Paint draws with this canvas while CalcHintRect measures with Font(), so both need the same
    // font.
    Canvas().SetFont(Font());
    Canvas().Brush().SetStyle(TBrushStyle::Clear);
}

THintWindow::~THintWindow() = default;

const char* THintWindow::ClassName() const
{
    return "THintWindow";
}

std::unique_ptr<THintWindow> THintWindow::Make(TComponent* owner)
{
    return std::make_unique<THintWindow>(owner);
}

void THintWindow::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    // Assigned, not combined: the styles the base class chose are dropped, and a pop-up is placed
    // in screen coordinates.
    params.Style = WS_POPUP | WS_BORDER;
    params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
    params.WindowClass.Style |= CS_SAVEBITS | CS_DROPSHADOW;
    params.OwnerWindow = HasApp() ? App().Handle() : NullHwnd;
}

void THintWindow::Dispatch(TMessage& message)
{
    // The mouse passes through to the window of the same thread underneath, so the hint takes no
    // clicks.
    if (message.Msg == WM_NCHITTEST) {
        message.Result = HTTRANSPARENT;
        return;
    }
    TCustomControl::Dispatch(message);
}

void THintWindow::Paint()
{
    TCanvas& canvas = Canvas();
    canvas.Font().SetColor(SystemColor(23));
    TRect r = GetClientRect();
    // The text gets 8 pixels less than the client width, so the padding CalcHintRect adds must be
    // at least 8 for lines to break where they were measured.
    r = {r.Left + 4, r.Top + 4, r.Right - 4, r.Bottom - 4};
    TDeviceContext* dc = canvas.Handle();
    dc->SetBkMode(TBkMode::Transparent);
    DrawText(*dc, Utf8ToUtf16(Hint()), r, DT_WORDBREAK | DT_NOPREFIX);
}

/// Measures text on the screen's context in the hint's font.
static TRect Measure(TFont& font, std::u16string_view text, int32_t width)
{
    TCanvas canvas;
    canvas.SetHandle(&ScreenDC());
    canvas.SetFont(font);
    TRect r{0, 0, width, 0};
    // Nothing is drawn: the call sets the height and widens the rectangle past `width` if a single
    // word does not fit, which is what CalcHintRect tests for.
    DrawText(*canvas.Handle(), text, r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    canvas.SetHandle(nullptr);
    return r;
}

static int32_t RunWidth(TFont& font, std::u16string_view text)
{
    TCanvas canvas;
    canvas.SetHandle(&ScreenDC());
    canvas.SetFont(font);
    const int32_t width = canvas.TextWidthW(text);
    canvas.SetHandle(nullptr);
    return width;
}

TRect THintWindow::CalcHintRect(int32_t maxWidth, std::string& text)
{
    std::u16string wide = Utf8ToUtf16(text);
    TRect r = Measure(Font(), wide, maxWidth);
    if (r.Width() > maxWidth) {
        // Words wider than the line are cut into pieces of the width (at least one character each).
        std::u16string cut;
        std::u16string piece;
        for (char16_t c : wide) {
            if (c == u' ' || c == u'\r' || c == u'\n') {
                cut += piece;
                cut.push_back(c);
                piece.clear();
                continue;
            }
            // With a limit of 100 and characters 30 wide, three make 90 and the fourth would make
            // 120, so the cut falls before it. A low surrogate is added without the test, which
            // keeps its pair together.
            if (!piece.empty() && !IsLowSurrogate(c) && RunWidth(Font(), piece + c) > maxWidth) {
                cut += piece;
                cut.push_back(u' ');
                piece.clear();
            }
            piece.push_back(c);
        }
        cut += piece;
        wide = cut;
        text = Utf16ToUtf8(wide);
        r = Measure(Font(), wide, maxWidth);
    }
    const int32_t padding = InterfaceMetrics().HintPadding;
    r.Right += padding;
    r.Bottom += padding;
    return r;
}

// The left and top corrections come last, so a rectangle larger than the screen keeps its top left
// corner visible. With the screen's bottom at 1080, a bottom of 1100 moves up by 22 to 1078.
void THintWindow::ActivateHint(TRect rect, std::string_view text)
{
    rect.Right += 2;
    rect.Bottom += 2;
    const TRect screen = ScreenArea();
    auto offset = [&](int32_t dx, int32_t dy) {
        rect = {rect.Left + dx, rect.Top + dy, rect.Right + dx, rect.Bottom + dy};
    };
    if (rect.Bottom > screen.Bottom)
        offset(0, screen.Bottom - 2 - rect.Bottom);
    if (rect.Right > screen.Right - 2)
        offset(screen.Right - 2 - rect.Right, 0);
    if (rect.Left < screen.Left)
        offset(screen.Left - rect.Left, 0);
    if (rect.Top < screen.Top)
        offset(0, screen.Top - rect.Top);
    // Compared after the moves above, since the window's bounds hold the corrected rectangle.
    if (Hint() == text && HasWindow() && IsShowing() && BoundsRect() == rect)
        return;
    SetHint(text);
    HandleNeeded();
    if (!HasWindow())
        return;
    SetWindowPos(Handle(), HWND_TOPMOST, rect.Left, rect.Top, rect.Width(), rect.Height(),
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
    // SetWindowPos went straight to the window, so the control's bounds are read back; the early
    // return above relies on them.
    ReadBoundsFromWindow();
    Invalidate();
    Update();
}

bool THintWindow::IsHintMsg(const TMessage& message)
{
    return TApp::IsHintMsg(message);
}

void THintWindow::ReleaseHandle()
{
    DestroyWindowTree();
}

// Asks the window itself, because ActivateHint shows it without touching the Visible property the
// constructor cleared.
bool THintWindow::IsShowing() const
{
    return HasWindow() && IsWindowVisible(Handle());
}

} // namespace platform
