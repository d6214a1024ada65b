// Drags of objects in the view: floating shapes moved and resized (their frames), table handles and
// cell borders (the guide line, its limits and the rows a release changes).

#include "docwindow/TDocForm.h"

#include "docwindow/RulerGrid.h"
#include "docwindow/Services.h"
#include "docwindow/input/MouseInternal.h"
#include "docwindow/input/TableDrags.h"
#include "docwindow/view/LineGeometry.h"
#include "host/window/Input.h"
#include "host/window/Window.h"
#include "layout/Box.h"
#include "layout/DocLayout.h"
#include "model/TDoc.h"
#include "model/TSection.h"
#include "model/TShape.h"
#include "model/TTableRow.h"

#include <algorithm>

namespace docwindow {

using host::TPoint;
using host::TRect;
using model::TDoc;

/// No cell becomes narrower than this, twips.
static constexpr int32_t MinCellWidth = 180;

// Searches the pages in order and reports the first that holds the shape. On failure both outputs
// are left untouched, so a caller needs its own fallback, as ReleaseDrag has with LaidOutRect.
bool ShapeRectOnPage(TDoc& doc, model::TShape& shape, TRect& twips, int32_t& pageIndex)
{
    layout::TDocLayout& layout = layout::DocLayout(doc);
    for (int32_t i = 0; i < layout.PageCount(); ++i) {
        layout::TPage* page = layout.Page(i);
        const auto it = std::find(page->Shapes.begin(), page->Shapes.end(), &shape);
        if (it == page->Shapes.end())
            continue;
        const size_t n = size_t(it - page->Shapes.begin());
        // The rectangles run parallel to the shapes but may be fewer; a shape beyond their end
        // gets its own laid-out rectangle.
        twips = n < page->ShapeRects.size() ? page->ShapeRects[n] : shape.LaidOutRect;
        pageIndex = i;
        return true;
    }
    return false;
}

// The edges of every box of a page, twips from the page's left (top), each also less the shape's
// width (height) so that the shape's far edge snaps too.
static void CollectEdges(TDoc& doc, const layout::TBox* box, const TPoint& pageOrigin, int32_t width,
                         int32_t height, std::vector<int32_t>& xs, std::vector<int32_t>& ys)
{
    // The page box adds no edges of its own, only those of the boxes within it.
    if (box->Kind != layout::TBoxKind::Page) {
        const TRect r = ViewRectOf(box);
        const int32_t left = doc.View().PixelsToTwips(r.Left - pageOrigin.X),
                      right = doc.View().PixelsToTwips(r.Right - pageOrigin.X);
        const int32_t top = doc.View().PixelsToTwips(r.Top - pageOrigin.Y),
                      bottom = doc.View().PixelsToTwips(r.Bottom - pageOrigin.Y);
        // The padding gives two further positions, where the content of the box begins and ends.
        // This is done across the page only.
        const int32_t innerLeft = left + doc.View().PixelsToTwips(box->PixelPadding.Left);
        const int32_t innerRight = right - doc.View().PixelsToTwips(box->PixelPadding.Right);
        // For a right edge at 5000 and a shape 1200 wide, 5000 and 3800 are entered: a left side
        // snapped to 3800 brings the right side to 5000.
        for (int32_t x : {left, right, innerLeft, innerRight}) {
            xs.push_back(x);
            xs.push_back(x - width);
        }
        for (int32_t y : {top, bottom}) {
            ys.push_back(y);
            ys.push_back(y - height);
        }
    }
    // The origin is passed on unchanged, so nested boxes are measured from the page as well and
    // not from their parent.
    for (const layout::TBox* child : box->Children())
        CollectEdges(doc, child, pageOrigin, width, height, xs, ys);
}

// Appends to the two lists without clearing them, and adds nothing for a null page.
void CollectBoxEdges(TDoc& doc, layout::TPage* page, int32_t width, int32_t height, std::vector<int32_t>& xs,
                     std::vector<int32_t>& ys)
{
    if (!page)
        return;
    const TPoint origin = page->PixelPointToView({0, 0});
    CollectEdges(doc, page, origin, width, height, xs, ys);
}

// Draws by inverting, so a second call with the same NewRect erases the frame. A shown frame must
// therefore be toggled off before NewRect, Page or the zoom changes.
void TDocForm::ToggleShapeFrames()
{
    TDoc& doc = *m_doc;
    TShapeDrag& drag = m_mouse->ShapeDrag;
    // A page that no longer exists returns before FramesShown is flipped, so the flag still tells
    // what was drawn.
    if (drag.Page < 0 || drag.Page >= layout::DocLayout(doc).PageCount())
        return;
    const TRect page = layout::DocLayout(doc).Page(drag.Page)->PixelBounds;
    // NewRect is in twips from the page's corner: it is turned into pixels, added to the page's
    // place in the view, and then mapped to the window.
    const TPoint topLeft = ViewToWindow({page.Left + doc.View().TwipsToPixelsX(drag.NewRect.Left),
                                         page.Top + doc.View().TwipsToPixelsY(drag.NewRect.Top)});
    Drag().InvertFocusRect({topLeft.X, topLeft.Y, topLeft.X + doc.View().TwipsToPixelsX(drag.NewRect.Width()),
                            topLeft.Y + doc.View().TwipsToPixelsY(drag.NewRect.Height())});
    drag.FramesShown = !drag.FramesShown;
}

// ---------------------------------------------------------------------------------------------
// Table edges

// The column box holding a box, else the page.
static const layout::TBox* ColumnOf(const layout::TBox* box)
{
    // Starts at the box itself, so a column or a page is its own answer.
    for (const layout::TBox* b = box; b; b = b->Parent)
        if (b->HasFlag(layout::BoxFlag::Column) || b->Kind == layout::TBoxKind::Page)
            return b;
    return box;
}

// Prepares a table drag: finds the rows, the kind of drag, the old value and the limits of the
// pointer, then takes the first step. The mode bit is set at the very end, so the early returns
// start no drag.
void TDocForm::TableEdgePress(const TDocHitInfo& hit, uint32_t keys, TPoint point)
{
    TDoc& doc = *m_doc;
    TTableDrag& drag = m_mouse->TableDrag;
    drag = {};
    const TPoint view = WindowToView(point);
    // The two points start equal, which ReleaseDrag reads as nothing changed.
    drag.Start = drag.Current = view;
    drag.Table = hit.Table;
    const layout::TCellBox* cell = hit.BorderBox ? hit.BorderBox : hit.Cell;
    const int32_t paragraph =
        cell ? cell->CellRange.Start.Paragraph : (hit.Table ? hit.Table->TableStart : -1);
    if (paragraph < 0)
        return;
    model::TDocRange table;
    doc.TableRows(paragraph, drag.Rows, table);
    drag.TablePar = table.Start.Paragraph;
    // Just over a million pixels either way, in effect no limit.
    const int32_t farLeft = -(1 << 20), farRight = 1 << 20;
    if (hit.OnTableMoveGrip || hit.OnTableResizeGrip) {
        if (!hit.Table)
            return;
        drag.Kind = hit.OnTableMoveGrip ? TTableDragKind::MoveHandle : TTableDragKind::ResizeHandle;
        const TRect t = ViewRectOf(hit.Table), c = ViewRectOf(ColumnOf(hit.Table));
        // The table may move until it meets its column. With the pointer at 300, the table's left
        // at 120 and the column's at 100, MinX is 280. The minimum keeps the press point inside
        // the limits when the table already sticks out.
        drag.MinX = std::min(view.X, view.X - (t.Left - c.Left));
        drag.MaxX = std::max(view.X, view.X + (c.Right - t.Right));
        drag.MinY = drag.MaxY = view.Y;
        if (drag.Kind == TTableDragKind::ResizeHandle) {
            // The row with the most cells decides how narrow the table may get.
            int32_t cells = 1;
            for (model::TTableRow* row : drag.Rows)
                cells = std::max(cells, row->Record.CellCount);
            // Replaces the column limit on the left. At 15 twips a pixel, 3 cells need 540 twips
            // or 36 pixels, so a table 400 pixels wide can shrink by 364.
            drag.MinX =
                std::min(view.X, view.X - (t.Width() - doc.View().TwipsToPixelsX(cells * MinCellWidth)));
            drag.MinY = std::min(view.Y, view.Y - (t.Height() - doc.View().TwipsToPixelsY(MinCellWidth)));
            const model::TSection* section = doc.Sections().PageSectionOfParagraph(paragraph);
            drag.MaxY =
                drag.MinY + (section ? doc.View().TwipsToPixelsY(section->PageParams.PaperHeight) : 0);
        }
    } else if (cell && cell->Row) {
        drag.Kind = TTableDragKind::CellBorder;
        drag.Border = hit.CellBorder;
        drag.Cell = const_cast<layout::TCellBox*>(cell);
        const TRect r = ViewRectOf(cell);
        if (drag.Border == 7) {
            // A height drag concerns the pressed row alone, whatever other rows the table has.
            drag.Rows.assign(1, cell->Row);
            drag.RowTop = r.Top;
            drag.OldValue = doc.View().PixelsToTwips(r.Height());
            drag.MinY = r.Top;
            const model::TSection* section = doc.Sections().PageSectionOfParagraph(paragraph);
            // A row may grow to the height between the page margins: paper of 16838 with margins
            // of 1440 leaves 13958 twips.
            const int32_t text = section ? section->PageParams.PaperHeight - section->PageParams.TopMargin -
                                               section->PageParams.BottomMargin
                                         : 0;
            drag.MaxY = drag.MinY + doc.View().TwipsToPixelsY(std::max(text, 0));
            drag.MinX = drag.MaxX = view.X;
        } else {
            const model::TTableRowRecord& record = cell->Row->Record;
            const int32_t index = cell->CellIndex;
            int32_t border = 0;
            // A left border is stored as the right edge of the cell before it, or as the row's own
            // left for the first cell.
            if (drag.Border == 4)
                border = index == 0 ? record.Left : record.Cells[size_t(index - 1)].Right;
            else
                border = record.Cells[size_t(index)].Right;
            drag.OldValue = drag.NewValue = border;
            std::vector<TBorderRow> rows;
            for (model::TTableRow* row : drag.Rows)
                rows.push_back({row, &row->Record});
            // Each row's Takes tells whether it shares this border. The drag keeps just those
            // rows, and they are the ones the release changes.
            const TBorderLimits limits = BorderDragLimits(rows, border, MinCellWidth);
            drag.Rows.clear();
            for (const auto& row : rows)
                if (row.Takes)
                    drag.Rows.push_back(row.Row);
            // The neighbour must keep its minimum width: a border at 3000 with the next one at
            // 2000 may go 3000 - 2180 = 820 twips left. A cell already too narrow gives 0, not a
            // limit on the wrong side of the pointer.
            drag.MinX =
                limits.HasLeft
                    ? view.X - doc.View().TwipsToPixelsX(std::max(0, border - (limits.Left + MinCellWidth)))
                    : farLeft;
            drag.MaxX =
                limits.HasRight
                    ? view.X + doc.View().TwipsToPixelsX(std::max(0, (limits.Right - MinCellWidth) - border))
                    : farRight;
            // Shift lifts the right limit; Ctrl lifts both.
            if (keys & host::MK_SHIFT)
                drag.MaxX = farRight;
            if (keys & host::MK_CONTROL) {
                drag.MinX = farLeft;
                drag.MaxX = farRight;
            }
            drag.MinY = drag.MaxY = view.Y;
        }
        if (drag.Rows.empty())
            return;
    } else {
        return;
    }
    ModeWord |= mm::TableEdgeDrag;
    if (HasWindow())
        host::SetCapture(Handle());
    // Sets NewValue and shows the guide at once, before the mouse has moved.
    TableEdgeStep(point);
}

// Inverts the guide at GuideDrawn, not at Current, so a second call erases exactly what the first
// drew. GuideDrawn may change only while the guide is hidden.
void TDocForm::ToggleGuideLine()
{
    TTableDrag& drag = m_mouse->TableDrag;
    const TPoint at = ViewToWindow(drag.GuideDrawn);
    if (drag.Kind == TTableDragKind::CellBorder && drag.Border == 7)
        Drag().InvertDottedLine({ViewRect.Left, at.Y}, {ViewRect.Right, at.Y});
    else if (drag.Kind == TTableDragKind::CellBorder)
        Drag().InvertDottedLine({at.X, ViewRect.Top}, {at.X, ViewRect.Bottom});
    else if (drag.Table) {
        TRect r = ViewRectOf(drag.Table);
        const TPoint topLeft = ViewToWindow({r.Left, r.Top});
        // The right side is worked out before the assignment, so the width and height are still
        // those of the view rectangle.
        r = {topLeft.X, topLeft.Y, topLeft.X + r.Width(), topLeft.Y + r.Height()};
        const int32_t dx = drag.GuideDrawn.X - drag.Start.X, dy = drag.GuideDrawn.Y - drag.Start.Y;
        // A move shifts the frame sideways only; a resize holds the top left corner and carries
        // the right and bottom edges along.
        if (drag.Kind == TTableDragKind::MoveHandle)
            r = {r.Left + dx, r.Top, r.Right + dx, r.Bottom};
        else
            r = {r.Left, r.Top, r.Right + dx, r.Bottom + dy};
        Drag().InvertFocusRect({r.Left - 2, r.Top - 2, r.Right + 2, r.Bottom + 2});
    }
    drag.GuideShown = !drag.GuideShown;
}

// Limits and snaps the pointer, stores the result for the release and redraws the guide where the
// edge would land.
void TDocForm::TableEdgeStep(TPoint point)
{
    TDoc& doc = *m_doc;
    TTableDrag& drag = m_mouse->TableDrag;
    const TPoint view = WindowToView(point);
    // std::clamp needs a lower bound no greater than the upper one, hence the maximum around each
    // upper limit.
    TPoint at{std::clamp(view.X, drag.MinX, std::max(drag.MinX, drag.MaxX)),
              std::clamp(view.Y, drag.MinY, std::max(drag.MinY, drag.MaxY))};
    if (drag.Kind == TTableDragKind::CellBorder && drag.Border == 7) {
        const int32_t height =
            SnapToRulerGrid(doc.View().PixelsToTwips(at.Y - drag.RowTop), drag.OldValue, {}, true);
        drag.NewValue = height;
        // An unchanged height goes back to the exact press point. The press may be a few pixels
        // off the edge, and the edge's own position would then look like a change at the release.
        at.Y = height == drag.OldValue ? drag.Start.Y : drag.RowTop + doc.View().TwipsToPixelsY(height);
    } else if (drag.Kind == TTableDragKind::CellBorder) {
        // The borders of the affected rows are offered as snapping positions beside the ruler
        // grid.
        std::vector<int32_t> edges;
        for (model::TTableRow* row : drag.Rows) {
            edges.push_back(row->Record.Left);
            for (int32_t i = 0; i < row->Record.CellCount; ++i)
                edges.push_back(row->Record.Cells[size_t(i)].Right);
        }
        // Measured from the old value and the start of the drag rather than from the previous
        // step, so rounding does not build up.
        const int32_t value = SnapToRulerGrid(drag.OldValue + doc.View().PixelsToTwips(at.X - drag.Start.X),
                                              drag.OldValue, edges, true);
        drag.NewValue = value;
        at.X = drag.Start.X + doc.View().TwipsToPixelsX(value - drag.OldValue);
    }
    drag.Current = at;
    // Inverting twice at the same place would only make the guide flicker.
    if (drag.GuideShown && at == drag.GuideDrawn)
        return;
    // The old guide must be erased before GuideDrawn takes the new place.
    if (drag.GuideShown)
        ToggleGuideLine();
    drag.GuideDrawn = at;
    ToggleGuideLine();
}

} // namespace docwindow
