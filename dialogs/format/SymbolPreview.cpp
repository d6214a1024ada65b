/*
 * Builds the magnified view as a borderless, stay-on-top form filled by one paint box. Pointer
 * events on the box are converted to screen coordinates and passed to the owner's handlers, so the
 * view itself acts on none of them. ShowOver stores the font and code, places the window and shows
 * it or repaints it; Paint later draws from those stored values.
 */
#include "dialogs/format/SymbolPreview.h"

#include "graphics/Canvas.h"
#include "graphics/GraphicsObjects.h"
#include "platform/controls/ExtCtrls.h"

#include <algorithm>

namespace dialogs {

using namespace platform;

namespace {

/// The desktop's highlight and highlighted text colours.
constexpr graphics::TColor Highlight = graphics::SystemColor(13);
constexpr graphics::TColor HighlightText = graphics::SystemColor(14);

} // namespace

TSymbolLargePreviewForm::TSymbolLargePreviewForm(TComponent* owner) : TForm(owner)
{
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    m_box = new TPaintBox(this);
    m_box->SetName("LargeGlyph");
    m_box->SetParent(this);
    m_box->SetAlign(TAlign::alClient);
    // Presses are the map's: a quick second one is told apart here, not by the desktop.
    m_box->SetControlStyle(uint16_t(m_box->ControlStyle() & ~cstyle::DoubleClicks));
    m_box->OnPaint = [this](TComponent*) {
        Paint(m_box->Canvas(), m_box->Width(), m_box->Height());
    };
    // The handler is taken by reference at the time of the event, so OnPress, OnMove and OnRelease
    // may be set or replaced after construction. An empty one drops the event.
    auto handOn = [this](const std::function<void(TShiftState, host::TPoint)>& handler, TShiftState shift,
                         int32_t x, int32_t y) {
        if (handler)
            handler(shift, m_box->ClientToScreen({x, y}));
    };
    m_box->OnMouseDown = [this, handOn](TComponent*, TMouseButton button, TShiftState shift, int32_t x,
                                        int32_t y) {
        if (button == TMouseButton::Left)
            handOn(OnPress, shift, x, y);
    };
    // Moves go on whatever button is held, unlike presses and releases, which are limited to the
    // left button.
    m_box->OnMouseMove = [this, handOn](TComponent*, TShiftState shift, int32_t x, int32_t y) {
        handOn(OnMove, shift, x, y);
    };
    m_box->OnMouseUp = [this, handOn](TComponent*, TMouseButton button, TShiftState shift, int32_t x,
                                      int32_t y) {
        if (button == TMouseButton::Left)
            handOn(OnRelease, shift, x, y);
    };
}

// A cell {100, 100, 130, 130} gives {90, 90, 140, 140}: a margin of 10 on each side of the 30.
host::TRect TSymbolLargePreviewForm::PlaceOver(const host::TRect& cell)
{
    const int32_t width = cell.Right - cell.Left, height = cell.Bottom - cell.Top;
    const int32_t left = cell.Left - width / 3, top = cell.Top - height / 3;
    return {left, top, left + width * 5 / 3, top + height * 5 / 3};
}

host::TRect TSymbolLargePreviewForm::CellArea() const
{
    // The inverse of PlaceOver: the cell is three fifths of the view, a fifth in from its corner.
    const int32_t width = Width() * 3 / 5, height = Height() * 3 / 5;
    // A view 50 wide gives a cell 30 wide starting at 10. Integer division can lose a pixel: a
    // cell 20 wide makes a view of 33, which comes back as 19.
    const int32_t left = width / 3, top = height / 3;
    return {left, top, left + width, top + height};
}

void TSymbolLargePreviewForm::ShowOver(const host::TRect& cell, std::u16string_view font, char16_t code)
{
    // Compared before the members are overwritten, otherwise a change would never be seen.
    const bool changed = m_font != font || m_code != code;
    m_font = std::u16string(font);
    m_code = code;
    SetBoundsRect(PlaceOver(cell));
    if (!Visible()) {
        // The state is set only around Show, so that this showing leaves the activation where it
        // is.
        IncludeState(cstate::NoActivateShow);
        Show();
        ExcludeState(cstate::NoActivateShow);
    } else if (changed) {
        // A view already showing the same glyph is only moved.
        m_box->Invalidate();
    }
}

void TSymbolLargePreviewForm::HidePreview()
{
    if (Visible())
        Hide();
}

bool TSymbolLargePreviewForm::Shown() const
{
    return Visible();
}

void TSymbolLargePreviewForm::Paint(graphics::TCanvas& canvas, int32_t width, int32_t height) const
{
    canvas.FillRectColor(Highlight, {0, 0, width, height});
    // FrameRect draws with the brush, so its colour changes from the fill's to the frame's here.
    canvas.Brush().SetColor(HighlightText);
    canvas.FrameRect({0, 0, width, height});
    // Code 0 stands for no character: the background and frame are drawn without a glyph.
    if (m_code == 0)
        return;
    canvas.Font().SetNameW(m_font);
    canvas.Font().SetSize(GlyphPoints);
    canvas.Font().SetColor(HighlightText);
    const std::u16string text(1, m_code);
    // Centred by the glyph's advance and by the font's height.
    const int32_t glyphWidth = canvas.TextWidthW(text);
    const int32_t glyphHeight = canvas.TextHeight();
    // A clear brush keeps the text from filling its own background; the solid style is put back
    // for later drawing on this canvas.
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    canvas.TextOutW((width - glyphWidth) / 2, (height - glyphHeight) / 2, text);
    canvas.Brush().SetStyle(graphics::TBrushStyle::Solid);
}

} // namespace dialogs
