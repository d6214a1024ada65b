/*
 * Shows one shared pop-up window with a text fitted to the width of an overflow window. ShowFor
 * stores the bar, the text and the top line, measures the text, moves the rectangle onto the
 * screen and shows the window without activating it; Paint later draws from the stored values. The
 * stored bar is only compared, never called, and tells which bar the label currently belongs to.
 */
#include "shell/bars/BarNameLabel.h"

#include "graphics/Canvas.h"
#include "host/gdi/DrawText.h"
#include "host/gdi/TDeviceContext.h"
#include "host/window/Messages.h"
#include "host/window/Window.h"
#include "host/window/WindowTypes.h"
#include "platform/ui/TControlCanvas.h"
#include "shell/bars/PopUpWindow.h"

#include <algorithm>

namespace shell {

namespace {
constexpr host::TColorRef LabelFace = 0x00F0F0F0, LabelLine = 0x00A0A0A0;
// Counted on both sides, so the label is 8 pixels wider and higher than its text.
constexpr int32_t Padding = 4;
// Shared by measuring and painting, so the lines break at the same places in both. DT_NOPREFIX
// keeps an ampersand in the text as a plain character.
constexpr uint32_t TextFlags = host::DT_CENTER | host::DT_WORDBREAK | host::DT_NOPREFIX;

// Not the owner: the component given to the first Get is, and the destructor clears this pointer.
TCommandBarCatHintWindow* g_label = nullptr;

/// The text's size in the label's font, broken at carriage returns and between words.
host::TRect MeasureText(platform::TCustomControl& label, const std::u16string& text, int32_t width)
{
    graphics::TCanvas canvas;
    // The screen's device context serves for measuring, so the label needs no window of its own
    // yet.
    canvas.SetHandle(&graphics::ScreenDC());
    canvas.SetFont(label.Font());
    host::TRect rect{0, 0, width, 0};
    // DT_CALCRECT draws nothing; it sets the height and fits the width to the text, going beyond
    // `width` when a single word is longer.
    host::DrawText(*canvas.Handle(), text, rect, host::DT_CALCRECT | TextFlags);
    // The screen's context is only borrowed, so it is detached before the canvas is destroyed.
    canvas.SetHandle(nullptr);
    return rect;
}
} // namespace

// `owner` counts only on the call that makes the label; later calls ignore it.
TCommandBarCatHintWindow& TCommandBarCatHintWindow::Get(platform::TComponent* owner)
{
    if (!g_label)
        g_label = new TCommandBarCatHintWindow(owner);
    return *g_label;
}

TCommandBarCatHintWindow* TCommandBarCatHintWindow::Existing()
{
    return g_label;
}

TCommandBarCatHintWindow::TCommandBarCatHintWindow(platform::TComponent* owner)
    : platform::TCustomControl(owner)
{
}

TCommandBarCatHintWindow::~TCommandBarCatHintWindow()
{
    // Without this, Get and Existing would hand out a deleted window; now the next Get makes a new
    // one.
    if (g_label == this)
        g_label = nullptr;
}

const char* TCommandBarCatHintWindow::ClassName() const
{
    return "TCommandBarCatHintWindow";
}

void TCommandBarCatHintWindow::CreateParams(platform::TCreateParams& params)
{
    platform::TCustomControl::CreateParams(params);
    SetPopUpParams(params);
}

void TCommandBarCatHintWindow::Dispatch(platform::TMessage& message)
{
    // A message that the pop-up check has answered must not reach the base class, which could
    // still activate the window.
    if (!RefusePopUpActivation(message))
        platform::TCustomControl::Dispatch(message);
}

void TCommandBarCatHintWindow::ShowFor(const TCommandBar& bar, const std::u16string& text,
                                       const host::TRect& overflow, bool topLine)
{
    m_bar = &bar;
    m_text = text;
    m_topLine = topLine;
    // An overflow window of 8 pixels or less would leave no width for the text, hence at least 1.
    const host::TRect measured = MeasureText(*this, text, std::max(1, overflow.Width() - 2 * Padding));
    // Below a window 100 wide the text is broken at 92; a word of 120 makes the label 128 wide.
    const int32_t width = std::max(overflow.Width(), measured.Width() + 2 * Padding);
    const int32_t height = measured.Height() + 2 * Padding;
    host::TRect rect{overflow.Left, overflow.Bottom, overflow.Left + width, overflow.Bottom + height};
    // Kept on the screen of the overflow window.
    const host::TRect work = host::GetMonitorWorkArea(host::TPoint{overflow.Left, overflow.Top});
    if (rect.Right > work.Right)
        rect = {work.Right - width, rect.Top, work.Right, rect.Bottom};
    // Tested after the right edge so that the left one wins: a label 1200 wide on a screen from 0
    // to 1000 first moves to -200, then to 0.
    if (rect.Left < work.Left)
        rect = {work.Left, rect.Top, work.Left + width, rect.Bottom};
    if (rect.Bottom > work.Bottom)
        rect = {rect.Left, work.Bottom - height, rect.Right, work.Bottom};
    HandleNeeded();
    if (!HasWindow())
        return;
    host::SetWindowPos(Handle(), host::HWND_TOPMOST, rect.Left, rect.Top, rect.Width(), rect.Height(),
                       host::SWP_SHOWWINDOW | host::SWP_NOACTIVATE);
    // The window was moved directly through the system, so the control has to read its bounds
    // back.
    ReadBoundsFromWindow();
    // A new text may need the same size, in which case the move alone would not repaint it.
    Invalidate();
}

int32_t TCommandBarCatHintWindow::NaturalWidth(const std::u16string& text)
{
    return MeasureText(*this, text, 0x7FFF).Width() + 2 * Padding;
}

void TCommandBarCatHintWindow::HideFor(const TCommandBar& bar)
{
    // Another bar may have taken the label over since, and its text must stay.
    if (m_bar != &bar)
        return;
    m_bar = nullptr;
    if (HasWindow())
        host::ShowWindow(Handle(), host::SW_HIDE);
}

bool TCommandBarCatHintWindow::IsShowingFor(const TCommandBar& bar) const
{
    return m_bar == &bar && HasWindow() && host::IsWindowVisible(Handle());
}

host::TRect TCommandBarCatHintWindow::ScreenRect() const
{
    // Stays all zero while the label has no window.
    host::TRect rect{};
    if (HasWindow())
        host::GetWindowRect(Handle(), rect);
    return rect;
}

void TCommandBarCatHintWindow::Paint()
{
    platform::TControlCanvas& canvas = Canvas();
    const host::TRect client = GetClientRect();
    canvas.FillRectColor(LabelFace, client);
    // Lines on the left, right and bottom edges; the top joins the overflow window's items, and
    // has a line only when none stand above it.
    if (m_topLine)
        canvas.FillRectColor(LabelLine, {client.Left, client.Top, client.Right, client.Top + 1});
    canvas.FillRectColor(LabelLine, {client.Left, client.Top, client.Left + 1, client.Bottom});
    canvas.FillRectColor(LabelLine, {client.Right - 1, client.Top, client.Right, client.Bottom});
    canvas.FillRectColor(LabelLine, {client.Left, client.Bottom - 1, client.Right, client.Bottom});
    host::TRect text{client.Left + Padding, client.Top + Padding, client.Right - Padding,
                     client.Bottom - Padding};
    host::TDeviceContext* dc = canvas.Handle();
    // Keeps the face colour filled above visible behind the letters.
    dc->SetBkMode(host::TBkMode::Transparent);
    dc->SetTextColor(0x00000000);
    host::DrawText(*dc, m_text, text, TextFlags);
}

} // namespace shell
