// The anchor marker: the small symbol beside the line where the selected
// floating shapes are anchored, placed on the page that shows that line.

#include "layout/Box.h"

#include "layout/DocLayout.h"
#include "layout/LineFitting.h"
#include "graphics/Canvas.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TShape.h"

#include <algorithm>

namespace layout {

using namespace model;

// The paragraph the marker stands for on this page; -1 when none.
static int32_t AnchorParagraphOnPage(TDoc& doc, const TPage& page)
{
    // A drag in progress overrides the selection. When the dragged anchor is on another page, this
    // page shows no marker and the selection is not consulted.
    if (TDocWindow* window = doc.Window()) {
        int32_t paragraph = -1;
        int32_t draggedPage = -1;
        if (window->DraggedAnchor(paragraph, draggedPage))
            return draggedPage == page.PageIndex ? paragraph : -1;
    }
    const std::vector<TShape*>& selected = doc.Select().SelectedShapes();
    // The first selected shape decides: unless it is on this page there is no marker, even if
    // other selected shapes are here.
    if (selected.empty() ||
        std::find(page.Shapes.begin(), page.Shapes.end(), selected.front()) == page.Shapes.end())
        return -1;
    int32_t anchor = -1;
    for (const TShape* shape : selected) {
        if (std::find(page.Shapes.begin(), page.Shapes.end(), shape) == page.Shapes.end())
            continue;
        const int32_t p = shape->AnchorParagraph() ? shape->AnchorParagraph()->GetIndex() : -1;
        // Shapes anchored to different paragraphs have no common line to mark: anchors 4 and 7
        // give -1.
        if (anchor >= 0 && p != anchor)
            return -1;
        anchor = p;
    }
    return anchor;
}

// Works first in the box's pixels, then in the page's, and adds the page's own position last. When
// it returns false, the layout's marker and its flag are left as they were.
bool TPage::PlaceAnchorMarker()
{
    if (!Doc)
        return false;
    TDoc& doc = *Doc;
    TDocLayout& layout = DocLayout(doc);
    if (doc.Select().SelectedShapes().empty())
        return false;
    TDocEditingServices& editing = model::Services().Editing();
    // While a header or footer is edited, only the page being edited may carry the marker.
    if (editing.IsEditingHeaderFooter(doc)) {
        int32_t editedPage = -1;
        editing.EditedHeaderFooter(doc, editedPage);
        if (editedPage != PageIndex)
            return false;
    }
    const int32_t anchor = AnchorParagraphOnPage(doc, *this);
    if (anchor < 0 || anchor >= doc.ParagraphCount())
        return false;
    const int32_t index = FirstLineIndexOf(anchor);
    const TPar* par = doc.Paragraph(anchor);
    // 2147483647 is how FirstLineIndexOf says that no line of the paragraph is on this page.
    if (index == 2147483647 || index >= par->GetLineCount())
        return false;
    TLine& line = *par->GetLine(index);
    if (!line.Box)
        return false;
    TBox* box = TBox::From(line.Box);
    int64_t x = LineXAtPosition(line, 0);
    // A list label stands before the text, so its width is taken off to keep the marker clear of
    // it.
    if (line.ShowsListNumber() && par->ListLabel()->GetLineCount() > 0) {
        TLine& label = *par->ListLabel()->GetLine(0);
        x -= int64_t(LineXAtPosition(label, label.Count)) - LineXAtPosition(label, 0);
    }
    const int32_t w = graphics::ScaleFrom96DPI(14);
    const int32_t h = graphics::ScaleFrom96DPI(15);
    // x is clamped because ScaleByZoom takes 32 bits. The marker starts 8/3 of its width left of
    // the text: 37 pixels for a width of 14.
    int64_t left =
        doc.View().ScaleByZoom(int32_t(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX))) - int64_t(w) * 8 / 3;
    const bool inTable = box->EnclosingCell() != nullptr;
    // In a cell the marker may stick out by at most a third of its width.
    if (inTable)
        left = std::max<int64_t>(left, -w / 3);
    const host::TPoint origin = box->PixelPointToPage(host::TPoint{});
    left += int64_t(origin.X) + box->PixelPadding.Left;
    int64_t top =
        int64_t(doc.View().TwipsToPixelsY(line.Top + line.SpaceAbove())) + origin.Y + box->PixelPadding.Top;
    const int32_t pageWidth = PixelBounds.Right - PixelBounds.Left;
    const int32_t pageHeight = PixelBounds.Bottom - PixelBounds.Top;
    if (!inTable) {
        // Outside tables the marker is kept within the page: with a width of 14 on a page of 800,
        // left stays between 4 and 786.
        left = std::max<int64_t>(w / 3, std::min<int64_t>(left, int64_t(pageWidth) - w));
        top = std::max<int64_t>(0, std::min<int64_t>(top, int64_t(pageHeight) - h));
    }
    for (const TShape* shape : Shapes) {
        host::TRect screen;
        doc.View().TwipsRectToPixels(shape->LaidOutRect, screen);
        const host::TRect marker{int32_t(left), int32_t(top), int32_t(left + w), int32_t(top + h)};
        if (!host::Overlaps(marker, screen))
            continue;
        // Moves left by the distance between the two left edges plus two marker widths: a marker
        // at 100 over a shape at 90, with a width of 14, goes to 62. Later shapes are tested
        // against the new place, earlier ones are not tested again.
        left -= std::abs(int64_t(marker.Left) - screen.Left) + 2 * int64_t(w);
        if (left < w / 3)
            left = w / 3;
    }
    left += PixelBounds.Left;
    top += PixelBounds.Top;
    layout.AnchorMarker = host::TRect{int32_t(left), int32_t(top), int32_t(left + w), int32_t(top + h)};
    layout.HasAnchorMarker = true;
    return true;
}

} // namespace layout
