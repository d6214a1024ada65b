/*
 * Paints one row of a language list from left to right, moving x past the dictionary mark when
 * there is one, and adds the separator last.
 */
#include "graphics/LanguageItem.h"

#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "graphics/Glyphs.h"
#include "model/Languages.h"

namespace graphics {

void DrawLanguageItem(model::TLanguageId id, TCanvas& canvas, bool separator, const host::TRect& rect,
                      bool hasDictionary)
{
    canvas.FillRect(rect);
    int32_t x = rect.Left + 3;
    if (hasDictionary) {
        // May be null; the name then starts at Left + 3. With Left 0 and a mark 16 wide, the name
        // starts at 3 + 16 + 3 = 22.
        std::unique_ptr<TBitmap> glyph = CutSharedGlyph(13, ResolveColor(canvas.Brush().Color()));
        if (glyph) {
            canvas.Draw(x, (rect.Top + rect.Bottom - glyph->Height()) / 2, glyph.get());
            x += glyph->Width() + 3;
        }
    }
    canvas.TextOutW(x, canvas.CenteredTextTop(rect), model::LanguageName(id));
    if (separator) {
        // Filling with a colour takes the brush: the last row needs the list's own brush back.
        const TColor brush = canvas.Brush().Color();
        canvas.FillRectColor(canvas.Font().Color(),
                             {rect.Left, rect.Bottom - 3, rect.Right, rect.Bottom - 2});
        canvas.FillRectColor(brush, {rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom});
    }
}

} // namespace graphics
