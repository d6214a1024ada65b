/*
 * Draws strip pictures on speed buttons through the painter held in the dialogs' registry, which
 * is asked anew at each paint, so one installed later still takes effect.
 */
#include "dialogs/CommandPictures.h"

#include "dialogs/Services.h"

#include "graphics/Canvas.h"
#include "platform/controls/TSpeedButton.h"

#include <algorithm>
#include <string>

namespace dialogs {

bool PaintCommandPicture(graphics::TCanvas& canvas, const host::TRect& rect, int32_t picture, bool enabled)
{
    return dialogs::Services().Pictures().Paint(canvas, rect, picture, enabled);
}

void ShowPictureOnButton(platform::TSpeedButton& button, int32_t picture)
{
    // Read before the caption is cleared, since the handler keeps this copy as its fallback. Call
    // this once per button: a second call would take the emptied caption as the glyph.
    const std::string glyph = button.Caption();
    button.SetCaption("");
    button.OnDrawGlyph = [&button, picture, glyph](platform::TControl*, const host::TRect& rect,
                                                   host::TPoint& offset) {
        // A face from 0,0 to 30,20 gives side 20, left 5 and top 0; a negative size becomes an
        // empty square.
        const int32_t side = std::max(0, std::min(rect.Width(), rect.Height()));
        const int32_t left = (rect.Left + rect.Right - side) / 2 + offset.X;
        const int32_t top = (rect.Top + rect.Bottom - side) / 2 + offset.Y;
        graphics::TCanvas& canvas = button.Canvas();
        if (!PaintCommandPicture(canvas, {left, top, left + side, top + side}, picture, button.Enabled()) &&
            !glyph.empty()) {
            canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
            canvas.TextOut((rect.Left + rect.Right - canvas.TextWidth(glyph)) / 2 + offset.X,
                           canvas.CenteredTextTop(rect) + offset.Y, glyph);
        }
        return 0;
    };
}

} // namespace dialogs
