// The text an input method composes: kept while it composes and drawn over the view at the caret.

#include "docwindow/view/Composition.h"

#include "docwindow/TDocForm.h"
#include "docwindow/TDocFormComposition.h"
#include "host/window/Input.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDeviceContext.h"
#include "layout/Caret.h"
#include "layout/FontManager.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"

#include <algorithm>

namespace docwindow {

// The text is measured first, then painted in layers: white paper, the text in black, a one-pixel
// underline and a one-pixel cursor bar. Empty text, no font manager or no font gives an empty
// rectangle before anything is drawn.
host::TRect DrawCompositionAtCaret(model::TDoc& doc, host::TDeviceContext& dc, host::TPoint caret,
                                   std::u16string_view text, int32_t cursor)
{
    layout::TFontManager* manager = layout::TFontManager::Instance();
    if (text.empty() || !manager)
        return {};
    model::TCharFormat format = doc.Select().TypingFormat;
    // A typing format without a size would leave no height to convert to pixels, so 24 stands in
    // for it; format is a local copy, so the selection's typing format keeps its unset size.
    if (format[model::CharAttr::Size] == model::Unset)
        format[model::CharAttr::Size] = 24;
    layout::TSharedFont* font = manager->SelectSharedFont(
        format, doc.View().FontHeightToPixels(format[model::CharAttr::Size]), false, nullptr);
    if (!font)
        return {};
    host::TGdiFont& gdiFont = font->Font();
    // The font goes in before TextExtent, which measures with whatever font the context holds. The
    // previous one is put back at the end.
    host::TGdiFont* previous = dc.SelectFont(&gdiFont);
    const host::TSize size = dc.TextExtent(text);
    const int32_t height = std::max(size.Cy, layout::CaretShape(doc).Height);
    const host::TPoint at{caret.X + layout::CaretShape(doc).HotX, caret.Y};
    // The two extra pixels below leave room for the underline: with height 20 it takes row at.Y +
    // 20, inside a rectangle that ends at at.Y + 22.
    const host::TRect rect{at.X, at.Y, at.X + size.Cx + 2, at.Y + height + 2};
    const host::TGdiBrush paper{0xFFFFFF};
    dc.FillRect(rect, &paper);
    dc.SetBkMode(host::TBkMode::Transparent);
    dc.SetTextColor(0);
    dc.TextOut(at.X, at.Y, text);
    const host::TGdiBrush ink{0};
    // The underline of the composition and its cursor.
    const host::TRect underline{at.X, at.Y + height, at.X + size.Cx, at.Y + height + 1};
    dc.FillRect(underline, &ink);
    // The bar stands after the width of the text before the cursor. Clamping keeps substr in
    // range: for 5 characters, -1 measures nothing and 9 measures all 5.
    const int32_t before =
        dc.TextExtent(text.substr(0, size_t(std::clamp<int32_t>(cursor, 0, int32_t(text.size()))))).Cx;
    const host::TRect bar{at.X + before, at.Y, at.X + before + 1, at.Y + height};
    dc.FillRect(bar, &ink);
    dc.SelectFont(previous);
    return rect;
}

void TDocFormComposition::Start()
{
    m_text.clear();
    m_cursor = 0;
}

void TDocFormComposition::Update()
{
    host::TComposition composition;
    // When the input method gives no composition, the text and cursor of the last successful call
    // stay.
    if (host::GetComposition(m_form.Handle(), composition)) {
        m_text = composition.Text;
        m_cursor = composition.Cursor;
    }
}

void TDocFormComposition::End()
{
    m_text.clear();
}

void TDocFormComposition::CommitOnFocusLoss()
{
    m_text.clear();
}

void TDocFormComposition::Draw(host::TDeviceContext* dc)
{
    model::TDoc* doc = m_form.Doc();
    if (m_text.empty() || !dc || !doc)
        return;
    // The caret point is in view pixels while the drawing works in window pixels, hence the
    // conversion.
    DrawCompositionAtCaret(*doc, *dc, m_form.ViewToWindow(layout::CaretPoint(*doc)), m_text, m_cursor);
}

} // namespace docwindow
