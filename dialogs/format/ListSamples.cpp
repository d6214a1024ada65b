/*
 * Paints list items that show a line: an underline kind, or a border width as text with a bar.
 * Both functions fill the item first, then borrow the brush for the ink and put its colour back
 * before returning.
 */
#include "dialogs/format/ListSamples.h"

#include "dialogs/format/BorderWidth.h"
#include "graphics/Canvas.h"
#include "graphics/DrawHelpers.h"
#include "host/base/Numeric.h"
#include "model/Units.h"

#include <algorithm>

namespace dialogs {

void DrawUnderlineItem(graphics::TCanvas& canvas, const host::TRect& rect, int32_t kind)
{
    canvas.FillRect(rect);
    const graphics::TColor background = canvas.Brush().Color();
    // The sample draws in the brush colour: the ink of the item's text.
    canvas.Brush().SetColor(canvas.Font().Color());
    graphics::DrawUnderlineSample(canvas, {rect.Left + 3, rect.Top, rect.Right - 3, rect.Bottom}, kind,
                                  false);
    canvas.Brush().SetColor(background);
}

void DrawBorderWidthItem(graphics::TCanvas& canvas, const host::TRect& rect, int32_t twips)
{
    canvas.FillRect(rect);
    const std::u16string text = FormatBorderWidth(twips);
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    canvas.TextOutW(rect.Left + 3, canvas.CenteredTextTop(rect), text);
    canvas.Brush().SetStyle(graphics::TBrushStyle::Solid);
    const int32_t barLeft = rect.Left + std::max<int32_t>(rect.Width() / 3, canvas.TextWidthW(text) + 8);
    // 30 twips at 96 dpi make a bar of 2 pixels. The lower bound keeps hairlines visible, the
    // upper one keeps the bar inside the item.
    const int32_t thickness = std::clamp(host::MulDiv(twips, model::ScreenDpi(), 1440), 1, rect.Height());
    const int32_t top = (rect.Top + rect.Bottom - thickness) / 2;
    const graphics::TColor background = canvas.Brush().Color();
    canvas.Brush().SetColor(canvas.Font().Color());
    // In a narrow item the text can use up the width; the bar is then left out.
    if (rect.Right - 3 > barLeft)
        canvas.FillRect({barLeft, top, rect.Right - 3, top + thickness});
    canvas.Brush().SetColor(background);
}

} // namespace dialogs
