/*
 * Drives a push button from mouse input and paints it from three pieces of state: the latch
 * m_down, the drawn state m_state and the hot flag m_mouseInControl. A left press starts
 * m_dragging, moves switch between pressed and up as the pointer crosses the edge, and a release
 * inside ends in Click. Enter and leave messages set the hot flag in Dispatch, and UpdateTracking
 * sends the button those same messages. m_state is Down exactly while m_down is set, so the mouse
 * cannot release a latched button; only SetDown(false) does.
 */
#include "platform/controls/TSpeedButton.h"

#include "host/base/Utf.h"
#include "host/gdi/DrawText.h"
#include "host/gdi/TDeviceContext.h"
#include "host/window/Messages.h"
#include "host/window/StdControls.h"
#include "graphics/Canvas.h"
#include "platform/ui/ControlHelpers.h"
#include "platform/ui/InterfaceLook.h"
#include "platform/ui/StoredLayout.h"
#include "platform/ui/TThemeServices.h"
#include "platform/ui/TWinControl.h"

#include <algorithm>

namespace platform {
using namespace host;
using namespace graphics;

namespace {
constexpr TColor ClBtnText = SystemColor(18);
} // namespace

TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner)
{
    SetBounds(0, 0, 23, 22);
    SetControlStyle(cstyle::CaptureMouse | cstyle::Opaque | cstyle::DoubleClicks);
}

const char* TSpeedButton::ClassName() const
{
    return "TSpeedButton";
}

void TSpeedButton::SetDown(bool value)
{
    if (value == m_down)
        return;
    m_down = value;
    if (value) {
        if (m_state == TSpeedButtonState::Up)
            Invalidate();
        m_state = TSpeedButtonState::Down;
    } else {
        m_state = TSpeedButtonState::Up;
        Repaint();
    }
}

void TSpeedButton::SetFlat(bool value)
{
    if (value == m_flat)
        return;
    m_flat = value;
    // A flat button lets its parent show through.
    const uint16_t style = ControlStyle();
    // The casts bring the result back to 16 bits, since the bit operations promote to int.
    SetControlStyle(value ? uint16_t(style & ~cstyle::Opaque) : uint16_t(style | cstyle::Opaque));
    Invalidate();
}

void TSpeedButton::UpdateTracking()
{
    if (!m_flat || !Enabled())
        return;
    const bool over = FindControlAtPoint(GetCursorScreenPos(), true) == this;
    if (over != m_mouseInControl) {
        // Goes through Perform so that Dispatch changes the flag and repaints, exactly as for a
        // real enter or leave message.
        Perform(over ? XM_MOUSEENTER : XM_MOUSELEAVE);
    }
}

void TSpeedButton::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case XM_MOUSEENTER:
        TGraphicControl::Dispatch(message);
        // The flag is tested so that a repeated enter message causes no second repaint.
        if (!m_mouseInControl) {
            m_mouseInControl = true;
            Repaint();
        }
        return;
    case XM_MOUSELEAVE:
        TGraphicControl::Dispatch(message);
        if (m_mouseInControl) {
            m_mouseInControl = false;
            Repaint();
        }
        return;
    case XM_TEXTCHANGED:
        TGraphicControl::Dispatch(message);
        Invalidate();
        return;
    default:
        TGraphicControl::Dispatch(message);
    }
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y)
{
    // The inherited call can run a handler that destroys the button, so no member is touched until
    // the watch confirms it is alive.
    TControlWatch watch(this);
    TGraphicControl::MouseDown(button, shift, x, y);
    if (!watch.Alive() || button != TMouseButton::Left || !Enabled())
        return;
    if (!m_down) {
        m_state = TSpeedButtonState::Pressed;
        Invalidate();
    }
    // Set for a latched button too: its look stays Down, but the release must still produce a
    // click.
    m_dragging = true;
}

void TSpeedButton::MouseMove(TShiftState shift, int32_t x, int32_t y)
{
    TControlWatch watch(this);
    TGraphicControl::MouseMove(shift, x, y);
    if (!watch.Alive() || !m_dragging)
        return;
    TSpeedButtonState state = TSpeedButtonState::Down;
    // With a 23 × 22 button held down, a move to (10, 10) gives Pressed and one to (40, 10) gives
    // Up; coming back presses it again.
    if (!m_down)
        state = GetClientRect().Contains({x, y}) ? TSpeedButtonState::Pressed : TSpeedButtonState::Up;
    if (state != m_state) {
        m_state = state;
        Invalidate();
    }
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y)
{
    TControlWatch watch(this);
    TGraphicControl::MouseUp(button, shift, x, y);
    if (!watch.Alive() || !m_dragging)
        return;
    m_dragging = false;
    const bool inside = GetClientRect().Contains({x, y});
    if (!m_down)
        m_state = TSpeedButtonState::Up;
    // Cleared so that UpdateTracking sees a change if the pointer is still over a flat button, and
    // sends a fresh enter message that repaints it hot.
    m_mouseInControl = false;
    if (inside && m_state != TSpeedButtonState::Pressed && m_state != TSpeedButtonState::Down)
        Invalidate();
    UpdateTracking();
    // Click comes last, after the drag and state are reset, so its handler sees a released button
    // and may destroy it.
    if (watch.Alive() && inside)
        Click();
}

void TSpeedButton::DrawArrow(const TRect& rect, int32_t left, int32_t size)
{
    // A solid downward triangle, `size` wide at its top row, centred in the lower half of a size × size box.
    const int32_t rows = size / 2 + 1;
    // For size 7 in a rectangle 22 high from 0: rows = 4, boxTop = 7 and top = 10, so rows 10 to
    // 13 are 7, 5, 3 and 1 pixels wide.
    const int32_t boxTop = rect.Top + (rect.Height() - size) / 2;
    const int32_t top = boxTop + size / 2 + (size - size / 2 - rows) / 2;
    for (int32_t row = 0; row < rows; ++row)
        Canvas().FillRectColor(ClBtnText, {left + row, top + row, left + size - row, top + row + 1});
}

void TSpeedButton::Paint()
{
    TCanvas& canvas = Canvas();
    canvas.SetFont(Font());
    TRect rect = GetClientRect();
    TPoint offset{0, 0};
    const bool pressed = m_state == TSpeedButtonState::Pressed || m_state == TSpeedButtonState::Down;
    TThemeServices& themes = ThemeServices();
    if (themes.GetThemesEnabled()) {
        PaintParentBackground(this, canvas.Handle());
        // Pressed wins over hot: 3 is pressed, 2 hot and 1 normal.
        const int32_t element = pressed ? 3 : (m_mouseInControl ? 2 : 1);
        const TThemedElementDetails details =
            m_flat ? TThemeServices::GetToolbarDetails(element) : TThemeServices::GetButtonDetails(element);
        themes.DrawElement(canvas.Handle(), details, rect);
        rect = themes.GetContentRect(canvas.Handle(), details, rect);
        if (pressed && !NoPressOffset)
            offset = {1, 0};
    } else {
        TDeviceContext* dc = canvas.Handle();
        if (m_flat) {
            if (pressed || m_down)
                DrawEdge(*dc, rect, BDR_SUNKENOUTER, BF_RECT);
            else if (m_mouseInControl)
                DrawEdge(*dc, rect, BDR_RAISEDINNER, BF_RECT);
            // The border pixel is taken off even when no edge was drawn, so the content does not
            // shift when the pointer enters.
            rect = {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
        } else {
            DrawFrameControl(*dc, rect, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
            rect = {rect.Left + 2, rect.Top + 2, rect.Right - 2, rect.Bottom - 2};
        }
        if (pressed) {
            // The start column takes the parity of y: with Left = 2, row 2 starts at 2 and row 3
            // at 3, which makes a chequerboard. A flat button under the pointer goes without it.
            if (m_state == TSpeedButtonState::Down && !(m_flat && m_mouseInControl)) {
                // The latched look: every other pixel in the highlight colour.
                for (int32_t y = rect.Top; y < rect.Bottom; ++y)
                    for (int32_t x = rect.Left + ((rect.Left ^ y) & 1); x < rect.Right; x += 2)
                        canvas.SetPixel(x, y, ClBtnHighlight);
            }
            if (!NoPressOffset)
                offset = {1, 1};
        }
    }

    const std::u16string caption = GetWideCaption();
    const int32_t gap = ScaleFrom96DPI(InterfaceMetrics().SpacingUnit);
    const int32_t captionWidth = caption.empty() ? 0 : canvas.TextWidthW(caption);
    int32_t glyphWidth = 0;
    if (ShowArrow) {
        // Forced odd so that the triangle ends in a single pixel; a scaled width of 14 becomes 15.
        glyphWidth = ScaleFrom96DPI(7) | 1;
        const int32_t total = captionWidth + (captionWidth > 0 ? gap : 0) + glyphWidth;
        // Caption, gap and arrow are centred as one block. With rect 2 to 98, caption 40, gap 4
        // and arrow 7, total is 51 and the block starts at 24: caption at 24, arrow at 68.
        const int32_t left = (rect.Left + rect.Right - total) / 2 + offset.X + total - glyphWidth;
        DrawArrow({rect.Left, rect.Top + offset.Y, rect.Right, rect.Bottom + offset.Y}, left, glyphWidth);
    } else if (OnDrawGlyph) {
        TControlWatch watch(this);
        // The glyph is drawn before the caption because its width is known only from the answer.
        // The handler gets offset by reference, so a change to it also moves the caption.
        glyphWidth = std::max(0, OnDrawGlyph(this, rect, offset));
        if (!watch.Alive())
            return;
    }
    if (caption.empty())
        return;
    // Keeps the text from filling its background over the face already painted.
    canvas.Brush().SetStyle(TBrushStyle::Clear);
    TDeviceContext* dc = canvas.Handle();
    dc->SetBkMode(TBkMode::Transparent);
    const int32_t x =
        (rect.Left + rect.Right - captionWidth - (glyphWidth > 0 ? gap : 0) - glyphWidth) / 2 + offset.X;
    const int32_t y = canvas.CenteredTextTop(rect) + offset.Y;
    // Clipped to the button: a long caption never spills over its neighbours.
    canvas.TextRect(GetClientRect(), x, y, caption);
}

bool TSpeedButton::DescribeAccessible(TAccItem& item)
{
    item.Role = TAccRole::PushButton;
    item.Name = StripMnemonics(GetWideCaption());
    // A button with only a glyph has no caption to be announced by, so its hint serves as the
    // name.
    if (item.Name.empty())
        item.Name = Utf8ToUtf16(Hint());
    item.State = accstate::Focusable;
    if (m_state == TSpeedButtonState::Pressed || m_state == TSpeedButtonState::Down)
        item.State |= accstate::Pressed;
    return true;
}

bool TSpeedButton::SetProperty(std::string_view name, const TLayoutValue& value)
{
    bool flag = false;
    // A value that is not a boolean fails the test and falls through to the inherited SetProperty,
    // as it does for the names below.
    if (name == "Down" && value.AsBool(flag)) {
        SetDown(flag);
        return true;
    }
    if (name == "Flat" && value.AsBool(flag)) {
        SetFlat(flag);
        return true;
    }
    if (name == "ShowArrow" && value.AsBool(flag)) {
        ShowArrow = flag;
        return true;
    }
    if (name == "NoPressOffset" && value.AsBool(flag)) {
        NoPressOffset = flag;
        return true;
    }
    return TGraphicControl::SetProperty(name, value);
}

} // namespace platform
