// The editing aids a page shows on screen over everything else: the handles of
// the table under the mouse or the caret, the feedback of a table border being
// dragged, and the anchor marker of the selected floating shapes.

#include "layout/Painting.h"

#include "host/gdi/TDeviceContext.h"
#include "layout/Box.h"
#include "layout/DocLayout.h"
#include "graphics/Canvas.h"
#include "graphics/Environment.h"
#include "graphics/ServiceBitmap.h"
#include "model/BorderSets.h"
#include "model/Colors.h"
#include "model/DocServices.h"
#include "model/TDoc.h"
#include "model/TTableRow.h"

#include <algorithm>

namespace layout {

using model::TDoc;

/// The first box of the table that starts at `tableStart` met walking the subtree depth first,
/// the last children first.
static const TTableBox* FindTableBoxOf(const TBox& box, int32_t tableStart)
{
    // The box itself is tested before its children, so the outermost match on a branch wins over
    // anything nested in it.
    if (box.Kind == TBoxKind::Table && static_cast<const TTableBox&>(box).TableStart == tableStart)
        return static_cast<const TTableBox*>(&box);
    const std::vector<TBox*>& children = box.Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (const TTableBox* found = FindTableBoxOf(**it, tableStart))
            return found;
    return nullptr;
}

/// A double line across or along: red, page colour, red, each `part` pixels thick.
static void DoubleLine(graphics::TServiceBitmap& b, bool horizontal, int32_t middle, int32_t from, int32_t to,
                       int32_t part, host::TColorRef red, host::TColorRef paper)
{
    // Callers may pass an empty or reversed span. The row loop of the drag feedback does so when
    // the row's first cell is merged.
    if (to <= from)
        return;
    // Centres the three strips on `middle`; an odd total puts the extra pixel before it. With part
    // 2 they cover middle - 3 to middle + 3, with part 3 middle - 5 to middle + 4.
    const int32_t first = middle - 3 * part / 2 - (3 * part) % 2;
    for (int i = 0; i < 3; ++i) {
        const int32_t a = first + i * part;
        const host::TColorRef color = i == 1 ? paper : red;
        if (horizontal)
            b.FillArea(from, a, to, a + part, color);
        else
            b.FillArea(a, from, a + part, to, color);
    }
}

static void PaintTableDragFeedback(TDoc& doc, TDocPaint& paint, host::TDeviceContext& dc, const TPage& page,
                                   const model::TTableInteraction& table)
{
    const TBox* current = static_cast<const TBox*>(table.CurrentTable);
    // A drag is shown only on the page that holds the current table box. All early returns stand
    // before the clip is changed, so whatever is saved below is also restored.
    if (table.DragKind == 0 || !current || current->Page != &page || !paint.Bitmap)
        return;
    model::TDocWindow* window = doc.Window();
    if (!window)
        return;
    graphics::TServiceBitmap& b = *paint.Bitmap;
    // The feedback may reach beyond the page: no clip for its time.
    const int32_t level = dc.SaveState();
    dc.SelectClipRegion(nullptr);
    // The bitmap keeps a clip rectangle of its own beside the device context's, so it is saved and
    // put back separately.
    const host::TRect savedClip = b.ClipRect;
    b.ClipRect = {0, 0, b.Width(), b.Height()};

    const host::TColorRef red = model::ColorManager().AdaptToPageColor(0x0000FF) & 0xFFFFFF;
    const host::TColorRef paper =
        model::ColorManager().ActivePalette().Color(model::ColorEntry::PageBackground) & 0xFFFFFF;
    const int32_t lw = graphics::LineWidth();
    const int32_t s = graphics::ScaleFrom96DPI(20);
    const host::TRect area = window->PageArea();
    const host::TPoint scroll = doc.View().ScrollOrigin();
    // Turns view coordinates into window ones. With the page area starting at 50 and the view
    // scrolled by 200, dx is -150 and a handle at view x 300 is drawn at 150.
    const int32_t dx = area.Left - scroll.X, dy = area.Top - scroll.Y;
    const host::TRect D{table.DragRect.Left + dx, table.DragRect.Top + dy, table.DragRect.Right + dx,
                        table.DragRect.Bottom + dy};

    b.FillRect(D, paper);
    // A copy is shrunk pixel by pixel to build a frame 2 * lw thick; D stays whole because the
    // plus sign and the lines are placed from it.
    host::TRect frame = D;
    for (int32_t i = 0; i < 2 * lw; ++i) {
        b.FrameRect(frame, red);
        frame = {frame.Left + 1, frame.Top + 1, frame.Right - 1, frame.Bottom - 1};
    }
    // The two bars form a plus sign in a square of side s. With s = 20 and lw = 1 this one runs
    // from 5 to 15 across and from 9 to 11 down.
    b.FillArea(D.Left + s / 4, D.Top + s / 2 - lw, D.Left + s / 4 + s / 2, D.Top + s / 2 + lw, red);
    b.FillArea(D.Left + s / 2 - lw, D.Top + s / 4, D.Left + s / 2 + lw, D.Top + s / 4 + s / 2, red);

    // Kind 1 draws a horizontal line along the row's bottom border; other nonzero kinds draw a
    // vertical line through the rows.
    if (table.DragKind == 1) {
        const int32_t middle = (D.Top + D.Bottom) / 2;
        const int32_t start = D.Right - 2 * lw;
        if (const model::TTableRow* row = table.DraggedRow) {
            const model::TTableRowRecord& record = row->Record;
            // A cell that continues a vertical merge has no bottom border to move: the line skips it.
            int32_t from = start, to = start;
            // A negative count draws no cells, and a larger one than MaxTableCells cannot carry
            // the index past that limit.
            const int32_t count = std::clamp(record.CellCount, 0, model::MaxTableCells);
            for (int32_t i = 0; i < count; ++i) {
                const model::TTableCell& cell = record.Cells[size_t(i)];
                const int32_t right = D.Right + doc.View().TwipsToPixelsX(cell.Right - record.Left);
                if (cell.Merged) {
                    DoubleLine(b, true, middle, from, to, 2 * lw, red, paper);
                    from = right;
                }
                to = right;
            }
            DoubleLine(b, true, middle, from, to, 2 * lw, red, paper);
        } else {
            // Without a row to follow, the line is one unbroken piece of the width the drag
            // recorded.
            DoubleLine(b, true, middle, start, start + table.DragWidth, 2 * lw, red, paper);
        }
    } else {
        // The line runs through the centre of the handle's plus sign; the cells below supply its
        // vertical pieces only.
        const int32_t x = D.Left + s / 2;
        const std::vector<TBox*>& cells = current->Children();
        for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
            if ((*it)->Kind != TBoxKind::Cell)
                continue;
            const TCellBox& cell = static_cast<const TCellBox&>(**it);
            if (!cell.IsRealCell())
                continue;
            int32_t left = 0, right = 0;
            cell.GetEdges(left, right);
            // Either edge may match, within a tolerance, so the cells on both sides of the border
            // are taken. Rows in which no cell touches the dragged edge leave a gap in the line.
            if (!model::NearlyEqual(left, table.DraggedEdge) && !model::NearlyEqual(right, table.DraggedEdge))
                continue;
            const host::TPoint topLeft = cell.PixelPointToView({0, 0});
            int32_t top = topLeft.Y + dy;
            const int32_t bottom = top + (cell.PixelBounds.Bottom - cell.PixelBounds.Top);
            // On the first row of the page the line starts 2 * lw higher, level with one full
            // strip's thickness above the cell.
            if (cell.HasFlag(BoxFlag::FirstRowOnPage))
                top -= 2 * lw;
            DoubleLine(b, false, x, top, bottom, 2 * lw, red, paper);
        }
    }
    b.ClipRect = savedClip;
    dc.RestoreState(level);
}

void PaintTableHandles(TDoc& doc, TDocPaint& paint, host::TDeviceContext& dc, TPage& page, int32_t x,
                       int32_t y)
{
    model::TDocWindow* window = doc.Window();
    if (!window || !paint.Bitmap)
        return;
    const model::TTableInteraction table = window->TableInteraction();
    // Handles and drag feedback exclude each other: the handles need DragKind 0, and
    // PaintTableDragFeedback returns at once for that value.
    if (table.DragKind == 0 && table.CurrentTable) {
        const TBox* current = static_cast<const TBox*>(table.CurrentTable);
        const TTableBox* T = nullptr;
        if (current->Kind == TBoxKind::Table) {
            const TTableBox& box = static_cast<const TTableBox&>(*current);
            // The current box may stand on another page. The piece of the same table on this page
            // is then found by its start, and T stays null when there is none.
            T = box.Page == &page ? &box : FindTableBoxOf(page, box.TableStart);
        }
        if (T) {
            graphics::TServiceBitmap& b = *paint.Bitmap;
            const host::TColorRef red = model::ColorManager().AdaptToPageColor(0x0000FF) & 0xFFFFFF;
            const int32_t lw = graphics::LineWidth();
            // Handle rectangles are relative to the table box, so both corners are taken to the
            // page and then shifted to where the page is painted.
            auto onPage = [&](const host::TRect& r) {
                const host::TPoint a = T->PixelPointToPage({r.Left, r.Top});
                const host::TPoint z = T->PixelPointToPage({r.Right, r.Bottom});
                return host::TRect{a.X + x, a.Y + y, z.X + x, z.Y + y};
            };
            // In a table that runs over several pages the move handle belongs to the piece where
            // the table starts, and the size handle to the piece where it ends.
            if (T->HasFlag(BoxFlag::TableStarts) &&
                doc.View().GetViewMode() == model::TViewMode::PageLayout && !T->MoveHandle.IsEmpty()) {
                const host::TRect r = onPage(T->MoveHandle);
                const int32_t middle = (r.Top + r.Bottom) / 2;
                // A bar with a short tick near each end. For a handle from 0 to 20 and lw = 1, the
                // bar covers 2 to 18 and the ticks stand at 3 and 16, each three pixels high.
                b.FillArea(r.Left + 2 * lw, middle, r.Right - 2 * lw, middle + lw, red);
                b.FillArea(r.Left + 3 * lw, middle - lw, r.Left + 4 * lw, middle + 2 * lw, red);
                b.FillArea(r.Right - 4 * lw, middle - lw, r.Right - 3 * lw, middle + 2 * lw, red);
                b.ThickFrameRect(r, red);
            }
            if (T->HasFlag(BoxFlag::TableEnds) && !T->SizeHandle.IsEmpty())
                b.ThickFrameRect(onPage(T->SizeHandle), red);
        }
    }
    PaintTableDragFeedback(doc, paint, dc, page, table);
}

void PaintAnchorMarker(TDoc& doc, host::TDeviceContext& dc, TPage& page, int32_t x, int32_t y)
{
    if (!page.PlaceAnchorMarker())
        return;
    const TDocLayout& layout = DocLayout(doc);
    if (!layout.HasAnchorMarker)
        return;
    // The marker is kept in view pixels; the page is painted at (x, y).
    const host::TRect m = layout.AnchorMarker;
    const int32_t left = m.Left - page.PixelBounds.Left + x;
    const int32_t top = m.Top - page.PixelBounds.Top + y;
    const int32_t w = m.Right - m.Left, h = m.Bottom - m.Top;
    // Both thicknesses follow the marker's width and stay at least 1, which also keeps the
    // division by b below defined. A width of 21 gives a = 3 and b = 1.
    const int32_t a = std::max(1, w / 7);
    const int32_t b = std::max(1, a / 2);
    const int32_t cx = left + w / 2;
    const int32_t bottom = top + h;
    // Inverted, so that the symbol shows on any background; no two rectangles overlap, except
    // the ring's hole, inverted back.
    const int32_t ringTop = top, ringBottom = top + 2 * b + a;
    dc.InvertRect({cx - a - b, ringTop, cx + a + b, ringBottom});
    dc.InvertRect({cx - b, ringTop + b, cx + b, ringBottom - b});
    // An odd thickness puts its extra pixel on the left: a = 3 covers cx - 2 to cx + 1.
    const int32_t shankLeft = cx - a / 2 - a % 2, shankRight = shankLeft + a;
    const int32_t stockTop = ringBottom + b;
    // Shank, stock and lower shank meet edge to edge. An overlap would invert its pixels twice and
    // leave a hole in the symbol.
    dc.InvertRect({shankLeft, ringBottom, shankRight, stockTop});
    dc.InvertRect({shankLeft - b, stockTop, shankRight + b, stockTop + b});
    dc.InvertRect({shankLeft, stockTop + b, shankRight, bottom});
    // The arms: steps b high, each one further out and higher, from the shank's foot.
    const int32_t steps = std::max(1, (bottom - stockTop - 2 * b) / b / 2);
    for (int32_t i = 0; i < steps; ++i) {
        const int32_t stepBottom = bottom - i * b;
        dc.InvertRect({shankLeft - (i + 1) * b, stepBottom - b, shankLeft - i * b, stepBottom});
        dc.InvertRect({shankRight + i * b, stepBottom - b, shankRight + (i + 1) * b, stepBottom});
    }
}

} // namespace layout
