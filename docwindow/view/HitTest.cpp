// Hit testing: the page, the boxes, the table parts, the line and the character under a point of
// the window (or at the caret), and placing the caret keeping the selection.

#include "docwindow/TDocForm.h"

#include "docwindow/view/LineGeometry.h"

#include "editing/fields/FieldRegistry.h"
#include "host/base/Numeric.h"
#include "host/window/Input.h"
#include "layout/Box.h"
#include "layout/Caret.h"
#include "layout/DocLayout.h"
#include "layout/LineFitting.h"
#include "layout/Painting.h"
#include "layout/ViewGeometry.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TLine.h"
#include "model/TPar.h"
#include "model/TShape.h"
#include "model/TStyle.h"

#include <algorithm>
#include <vector>

namespace docwindow {

using host::TPoint;
using host::TRect;
using layout::TBox;
using model::TDoc;
using model::TDocPosition;

/// Interface distances of the hit test, pixels at 96 dots per inch.
static constexpr int32_t SelectionMargin = 8, TableHoverX = 30, TableHoverY = 15, MarkerSize = 20,
                         HandleSize = 8, GripSize = 10, BorderReach = 2;

namespace {
/// One hit test: the window, its document and the record being filled.
struct THitTest {
    // The three references point to the window, its document and the caller's record, so a
    // THitTest must not outlive the HitTest call that builds it.
    TDocForm& Form;
    TDoc& Doc;
    TDocHitInfo& Info;
    TPoint View; // the point in view pixels
    // Taken from mm::CaretHitTest: the line and character then come from the selection's caret,
    // and the steps for page, shape, boxes and tables are skipped.
    bool CaretMode;
    // Stays null over a page gap, outside the pages or in caret mode; the shape, box and table
    // steps must check it.
    layout::TPage* Page = nullptr;
    // Set by FindLine. FindCharacter dereferences it unchecked, so it runs only when this is not
    // null.
    model::TLine* Line = nullptr;
};
} // namespace

// The box's own (0, 0) is converted to the view and the size is added; the Left and Top of
// PixelBounds serve only to give that size.
TRect ViewRectOf(const TBox* box)
{
    const TPoint topLeft = box->PixelPointToView({0, 0});
    return {topLeft.X, topLeft.Y, topLeft.X + box->PixelBounds.Width(),
            topLeft.Y + box->PixelBounds.Height()};
}

// The view point inside the padding, from which the tops of the lines and their character
// boundaries are counted.
TPoint ContentOrigin(const TBox* box)
{
    return box->PixelPointToView({box->PixelPadding.Left, box->PixelPadding.Top});
}

// Step 2: the page under the point.
static void FindPage(THitTest& t)
{
    TDoc& doc = t.Doc;
    layout::TDocLayout& layout = layout::DocLayout(doc);
    const int32_t count = layout.PageCount();
    // With no pages the later steps find Page null and do nothing, and the draft fallback below
    // must not ask for page 0.
    if (count == 0)
        return;
    const bool draft = doc.View().IsDraftView();
    // One page more on either side of the visible ones is searched, kept within 0 and count - 1.
    const int32_t first = std::max(layout::FirstVisiblePage(doc) - 1, 0);
    const int32_t last = std::min(layout::LastVisiblePage(doc) + 1, count - 1);
    for (int32_t i = first; i <= last; ++i) {
        const TRect r = layout.Page(i)->PixelBounds;
        if (!draft && !doc.View().IsPrintPreview()) {
            // The gap band is tested before the page itself, so the first two pixel rows of a page
            // count as gap. A page with its top at 200 has the band 195 to 201; with its top at
            // 10, the band is 0 to 11.
            const int32_t bandTop = r.Top <= 10 ? r.Top - 10 : r.Top - 5;
            if (t.View.Y >= bandTop && t.View.Y <= r.Top + 1 && t.View.X >= r.Left && t.View.X < r.Right) {
                t.Info.InPageGap = 1;
                return;
            }
        }
        // In draft view only the height decides, so a point left or right of the text still
        // belongs to the page.
        const bool inside = draft ? (t.View.Y >= r.Top && t.View.Y < r.Bottom) : r.Contains(t.View);
        if (inside) {
            t.Info.CaretPos.Page = i;
            t.Page = layout.Page(i);
            return;
        }
    }
    if (draft) {
        // Draft view falls back to a page for a point outside those searched: the first when the
        // point is above page 0, otherwise the last.
        const int32_t i = t.View.Y >= layout.Page(0)->PixelBounds.Top ? count - 1 : 0;
        t.Info.CaretPos.Page = i;
        t.Page = layout.Page(i);
    }
}

// The handle of a rectangle under a point: 1 top left … 8 bottom right, 0 none.
static uint8_t HandleAt(const TRect& r, TPoint p, TPoint& offset)
{
    // The nine grid points are the corners, the middles of the edges and the centre. The centre
    // has number 0 and is no handle.
    const int32_t xs[3] = {r.Left, (r.Left + r.Right) / 2, r.Right};
    const int32_t ys[3] = {r.Top, (r.Top + r.Bottom) / 2, r.Bottom};
    static constexpr uint8_t numbers[3][3] = {{1, 2, 3}, {4, 0, 5}, {6, 7, 8}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            const uint8_t h = numbers[row][column];
            // The reach is 4 pixels each way. For a rectangle from (100, 50) to (200, 90), the
            // point (203, 52) is on handle 3 with offset (3, 2). On a tiny rectangle, where
            // handles overlap, the first in row order wins.
            if (h && std::abs(p.X - xs[column]) <= HandleSize / 2 &&
                std::abs(p.Y - ys[row]) <= HandleSize / 2) {
                // The mouse's offset from the grabbed edges.
                offset = {column == 1 ? 0 : p.X - xs[column], row == 1 ? 0 : p.Y - ys[row]};
                return h;
            }
        }
    return 0;
}

// A wrap polygon's vertex (or else edge, counted from 1) within reach of a point.
static void FindWrapPart(THitTest& t, model::TShape& shape, const TRect& r)
{
    const model::TShapeProps& props = shape.Props();
    const std::vector<TPoint>& polygon =
        props.HasWrapPolygon() ? props.WrapPolygon : model::DefaultWrapPolygon();
    // A rectangle without width or height would divide by zero when the point is mapped back to
    // polygon space.
    if (polygon.empty() || r.Width() <= 0 || r.Height() <= 0)
        return;
    // Vertices are scaled from polygon space to view pixels, so the reach is the same on screen
    // whatever the shape's size. A vertex at half of WrapPolygonSpace on a shape 200 pixels wide
    // lies 100 pixels from its left edge. The 64-bit product keeps the multiplication from
    // overflowing.
    std::vector<TPoint> points;
    for (const TPoint& v : polygon)
        points.push_back({r.Left + int32_t(int64_t(v.X) * r.Width() / model::WrapPolygonSpace),
                          r.Top + int32_t(int64_t(v.Y) * r.Height() / model::WrapPolygonSpace)});
    const TPoint space{int32_t(int64_t(t.View.X - r.Left) * model::WrapPolygonSpace / r.Width()),
                       int32_t(int64_t(t.View.Y - r.Top) * model::WrapPolygonSpace / r.Height())};
    // Vertices are tried before edges: each vertex is also the end of two edges, which would
    // otherwise take the hit.
    for (size_t i = 0; i < points.size(); ++i)
        if (std::abs(points[i].X - t.View.X) <= 4 && std::abs(points[i].Y - t.View.Y) <= 4) {
            t.Info.WrapVertex = int32_t(i);
            t.Info.WrapPoint = polygon[i];
            return;
        }
    for (size_t i = 0; i < points.size(); ++i) {
        // The modulo closes the polygon: the last edge runs from the last vertex back to the
        // first.
        const TPoint a = points[i], b = points[(i + 1) % points.size()];
        const int64_t dx = b.X - a.X, dy = b.Y - a.Y, length2 = dx * dx + dy * dy;
        if (length2 == 0)
            continue;
        // u is the projection of the point on the edge, scaled by the edge's length. From 0 to
        // length2 the nearest point lies on the edge itself and not on its extension.
        const int64_t u = (int64_t(t.View.X - a.X) * dx + int64_t(t.View.Y - a.Y) * dy);
        if (u < 0 || u > length2)
            continue;
        const int64_t cross = int64_t(t.View.X - a.X) * dy - int64_t(t.View.Y - a.Y) * dx;
        // cross squared over length2 is the squared distance, so this accepts 3 pixels without a
        // root. For an edge from (0, 0) to (100, 0) and the point (40, 3), cross is -300 and 90000
        // <= 9 * 10000 holds.
        if (cross * cross <= 9 * length2) {
            // Counted from 1 so that 0 can mean no edge, which is what FindShape tests.
            t.Info.WrapSegment = int32_t(i + 1);
            // The point may lie up to 3 pixels outside the shape, so its place in polygon space is
            // clamped to the valid range.
            t.Info.WrapPoint = {std::clamp(space.X, 0, model::WrapPolygonSpace),
                                std::clamp(space.Y, 0, model::WrapPolygonSpace)};
            return;
        }
    }
}

// The view rectangle of the n-th floating shape of a page.
static TRect ShapeViewRect(TDoc& doc, const layout::TPage& page, size_t n)
{
    const model::TShape* shape = page.Shapes[n];
    // ShapeRects may hold fewer entries than Shapes; a shape without one uses its own LaidOutRect.
    // Both are in twips from the page's corner.
    const TRect twips = n < page.ShapeRects.size() ? page.ShapeRects[n] : shape->LaidOutRect;
    const TPoint origin{page.PixelBounds.Left, page.PixelBounds.Top};
    return {origin.X + doc.View().TwipsToPixelsX(twips.Left), origin.Y + doc.View().TwipsToPixelsY(twips.Top),
            origin.X + doc.View().TwipsToPixelsX(twips.Right),
            origin.Y + doc.View().TwipsToPixelsY(twips.Bottom)};
}

// Step 3: the floating shape under the point, the topmost first; the handles of the selected
// shapes and the wrap polygon being edited come before any shape.
static void FindShape(THitTest& t)
{
    if (!t.Page)
        return;
    layout::TPage& page = *t.Page;
    const std::vector<model::TShape*>& selected = t.Doc.Select().SelectedShapes();
    model::TShape* wrap = layout::DocPaint(t.Doc).WrapPolygonShape;
    // This first pass goes through all the shapes before any body is tested, so the handle of a
    // selected shape can be grabbed even where another shape covers it. The unsigned index is
    // tested before it is decremented and so ends cleanly at 0.
    for (size_t n = page.Shapes.size(); n-- > 0;) {
        model::TShape* shape = page.Shapes[n];
        const TRect r = ShapeViewRect(t.Doc, page, n);
        if (shape == wrap) {
            FindWrapPart(t, *shape, r);
            if (t.Info.WrapVertex >= 0 || t.Info.WrapSegment > 0) {
                t.Info.Shape = shape;
                return;
            }
        }
        if (std::find(selected.begin(), selected.end(), shape) != selected.end()) {
            TPoint offset;
            if (const uint8_t h = HandleAt(r, t.View, offset)) {
                // A handle fills HandleShape and leaves Shape null, so callers can tell a grip
                // from a hit on the body.
                t.Info.ShapeHandle = h;
                t.Info.HandleShape = shape;
                t.Info.GripOffset = offset;
                return;
            }
        }
    }
    for (size_t n = page.Shapes.size(); n-- > 0;) {
        model::TShape* shape = page.Shapes[n];
        const TRect r = ShapeViewRect(t.Doc, page, n);
        if (r.Contains(t.View)) {
            t.Info.Shape = shape;
            return;
        }
    }
}

// Step 5: the innermost box and the box of lines under the point.
static void FindBoxes(THitTest& t, uint32_t stories)
{
    if (!t.Page)
        return;
    // The page's own hit test works from the page's corner, not from the view's.
    const TPoint p{t.View.X - t.Page->PixelBounds.Left, t.View.Y - t.Page->PixelBounds.Top};
    layout::TRoleSet roles = stories;
    // When the caller names no stories, the box of lines is sought in the main text and the notes
    // alone, while the search for Box below still receives the 0.
    if (roles == 0)
        roles = layout::RoleBit(layout::BoxRole::Main) | layout::RoleBit(layout::BoxRole::Footnotes) |
                layout::RoleBit(layout::BoxRole::Endnotes);
    t.Info.Box = t.Page->HitTest(p.X, p.Y, stories, true);
    t.Info.TextBox = t.Page->HitTest(p.X, p.Y, roles, false);
}

// The tables of a page, depth first.
static void CollectTables(TBox* box, std::vector<layout::TTableBox*>& out)
{
    // A table is added before its children, so an outer table precedes the tables nested in it.
    if (box->Kind == layout::TBoxKind::Table)
        out.push_back(static_cast<layout::TTableBox*>(box));
    for (TBox* child : box->Children())
        CollectTables(child, out);
}

// Steps 6, 8 and 9: the cell under the point, the table beside it and its insertion marker.
static void FindTableParts(THitTest& t)
{
    TDocHitInfo& info = t.Info;
    if (info.Box) {
        if (TBox* cell = info.Box->EnclosingCell()) {
            info.Cell = static_cast<layout::TCellBox*>(cell);
            const TRect r = ViewRectOf(cell);
            // The strip is 4 pixels wide just inside the left edge: for a cell at 100 it covers X
            // 102 to 105. Cells of dimmed paragraphs have none.
            if (!t.Doc.IsParagraphDimmed(info.Cell->CellRange.Start.Paragraph) && t.View.X >= r.Left + 2 &&
                t.View.X < r.Left + 6 && t.View.Y > r.Top && t.View.Y < r.Bottom)
                info.OnCellStrip = 1;
            // The cell's borders: 2 pixels either side of its right and bottom edges, its left edge.
            if (std::abs(t.View.X - r.Right) <= BorderReach && t.View.Y >= r.Top && t.View.Y < r.Bottom)
                info.CellBorder = 5;
            else if (std::abs(t.View.X - r.Left) <= 1 && t.View.Y >= r.Top && t.View.Y < r.Bottom)
                info.CellBorder = 4;
            else if (std::abs(t.View.Y - r.Bottom) <= BorderReach && t.View.X >= r.Left && t.View.X < r.Right)
                info.CellBorder = 7;
            // The border numbers agree with those of HandleAt: 5 right, 4 left, 7 bottom. The
            // right edge is tested first and so wins at the bottom right corner.
            if (info.CellBorder)
                info.BorderBox = info.Cell;
        }
    }
    if (!t.Page)
        return;
    // The table under the point, or beside it within the hover zone.
    std::vector<layout::TTableBox*> tables;
    CollectTables(t.Page, tables);
    // The first match ends the search, so inside a nested table the outer one is reported.
    for (layout::TTableBox* table : tables) {
        TRect r = ViewRectOf(table);
        // The zone must stay larger than the grips, which reach 12 pixels beyond the table at the
        // top left and 11 at the bottom right; a point on a grip outside the zone would find no
        // table.
        r.Left -= TableHoverX;
        r.Right += TableHoverX;
        r.Top -= TableHoverY;
        r.Bottom += TableHoverY;
        if (r.Contains(t.View)) {
            info.Table = table;
            break;
        }
    }
    if (!info.Table)
        return;
    // The grips: a square above the table's top-left corner moves it, one below its bottom-right
    // corner sizes it.
    {
        const TRect r = ViewRectOf(info.Table);
        // For a table at (100, 50) the move grip covers 88 to 98 across and 38 to 48 down.
        const TRect move{r.Left - GripSize - 2, r.Top - GripSize - 2, r.Left - 2, r.Top - 2};
        const TRect size{r.Right + 1, r.Bottom + 1, r.Right + 1 + GripSize, r.Bottom + 1 + GripSize};
        if (move.Contains(t.View))
            info.OnTableMoveGrip = 1;
        else if (size.Contains(t.View))
            info.OnTableResizeGrip = 1;
    }
    // Rows: the first row from the last whose top lies within 4 pixels of the point, at its first cell.
    const std::vector<TBox*>& cells = info.Table->Children();
    for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
        if ((*it)->Kind != layout::TBoxKind::Cell)
            continue;
        auto* cell = static_cast<layout::TCellBox*>(*it);
        // One cell per row is enough to find the row's top, so cells other than the first are
        // passed over.
        if (!cell->IsRealCell() || cell->CellIndex != 0)
            continue;
        const TRect r = ViewRectOf(cell);
        if (std::abs(r.Top - t.View.Y) >= 4)
            continue;
        // The marker answers on a band of four pixels that ends at the row's left edge, but its
        // rectangle is larger: for a row at (100, 50) it runs from (80, 40) to (100, 60).
        if (t.View.X >= r.Left - 3 && t.View.X <= r.Left) {
            info.InsertMarker.Kind = 1;
            info.InsertMarker.Row = cell->Row;
            info.InsertMarker.Rect = {r.Left - MarkerSize, r.Top - MarkerSize / 2, r.Left,
                                      r.Top + MarkerSize / 2};
        }
        // The search stops at the first row whose top is near, whether or not the point's X was in
        // the band.
        break;
    }
}

// Step 10: the line of the text box under the point (or the caret's).
static void FindLine(THitTest& t)
{
    TDocHitInfo& info = t.Info;
    if (t.CaretMode) {
        const TDocPosition& caret = t.Doc.Select().Caret;
        // The caret's paragraph is checked before it is used as an index; out of range, no line is
        // set and FindCharacter does not run.
        if (caret.Paragraph < 0 || caret.Paragraph >= t.Doc.ParagraphCount())
            return;
        model::TPar* par = t.Doc.Paragraph(caret.Paragraph);
        if (par->GetLineCount() == 0)
            return;
        // A caret line beyond the lines the paragraph now has falls back to its last line.
        t.Line = par->GetLine(std::clamp(caret.Line, 0, par->GetLineCount() - 1));
        // FindBoxes has not run in caret mode, so the box of lines is taken from the line itself.
        if (t.Line->Box)
            info.TextBox = TBox::From(t.Line->Box);
        return;
    }
    if (!info.TextBox)
        return;
    const TPoint origin = ContentOrigin(info.TextBox);
    const std::vector<model::TLine*>& lines = info.TextBox->Lines;
    // From the bottom up, the first line whose top is at or above the point is taken. A point
    // above them all ends on the topmost line, so a box with lines always yields one.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        model::TLine* line = *it;
        if (!line)
            continue;
        t.Line = line;
        if (origin.Y + t.Doc.View().TwipsToPixelsY(line->Top) <= t.View.Y)
            break;
    }
    if (!t.Line)
        return;
    // A row split around a floating shape: the leftmost piece that starts left of the point.
    if (t.Line->Flags & model::LineFlag::WrappedPiece) {
        // Pieces of a row follow one another in the paragraph and share Row. Each piece that
        // starts at or left of the point replaces the one before: with pieces at 100 and 300, X
        // 200 gives the first and X 350 the second. If none does, the line found above stays.
        model::TLine* first = t.Line->FirstLineOfRow();
        model::TPar* par = first->Paragraph;
        for (int32_t i = first->LineIndex; i < par->GetLineCount(); ++i) {
            model::TLine* piece = par->GetLine(i);
            if (piece->Row != first->Row)
                break;
            std::vector<int32_t> xs;
            layout::LineZoomedXs(*piece, xs);
            if (!xs.empty() && origin.X + xs.front() <= t.View.X)
                t.Line = piece;
        }
    }
}

int32_t LastCaretPlace(const model::TLine& line)
{
    // Keeps the caret before a break or the paragraph's last character. With First 10 and Count 5
    // the end is 15, which a plainly wrapped line may use, while a line with a break or the last
    // one gives 14. An empty line gives First.
    const int32_t end = line.First + line.Count;
    const bool lastOfParagraph = line.LineIndex == line.Paragraph->GetLineCount() - 1;
    return (line.EndsWithBreak() || lastOfParagraph) && line.Count > 0 ? end - 1 : end;
}

// Steps 11 to 14: the place within the line, the character, the picture, the fields.
static void FindCharacter(THitTest& t)
{
    TDocHitInfo& info = t.Info;
    TDoc& doc = t.Doc;
    model::TLine& line = *t.Line;
    const int32_t paragraph = line.Paragraph->GetIndex();
    info.CaretPos.Paragraph = paragraph;
    info.CaretPos.Line = line.LineIndex;
    // Assumed true here and cleared below when the point is left of the first boundary or right of
    // the last.
    info.InLineText = 1;
    std::vector<int32_t> xs;
    layout::LineZoomedXs(line, xs);
    // A line without boundaries keeps just the paragraph and line set above; the code below reads
    // xs.front() and xs.back().
    if (xs.empty())
        return;
    // The caret is already an exact position, so no geometry is needed. This returns before the
    // search for headings, fields and notes, which stay unset.
    if (t.CaretMode) {
        info.InLineHeight = 1;
        info.CaretPos = doc.Select().Caret;
        info.CharPos = doc.Select().Caret;
        info.LeftCharPos = doc.Select().Caret;
        info.OverSelection = doc.Select().HasSelection() ? 1 : 0;
        return;
    }
    const TPoint origin = ContentOrigin(TBox::From(line.Box));
    info.LineX = t.View.X - origin.X;
    const int32_t top = origin.Y + doc.View().TwipsToPixelsY(line.Top);
    info.InLineHeight = t.View.Y >= top && t.View.Y < top + line.PixelHeight() ? 1 : 0;
    if (info.LineX > xs.back())
        info.InLineText = 0;
    if (info.LineX < xs.front()) {
        info.InLineText = 0;
        // The selection margin begins 8 pixels left of the text, or 4 when the line shows a list
        // number. Nearer points count neither as text nor as margin.
        const int32_t margin = line.ShowsListNumber() ? SelectionMargin / 2 : SelectionMargin;
        if (xs.front() - info.LineX > margin)
            info.InSelectionMargin = 1;
    }
    // The first boundary at or right of the point.
    size_t k = 0;
    // k counts boundaries from the line's start, so line.First + k is a document offset.
    while (k < xs.size() && xs[k] < info.LineX)
        ++k;
    if (k == xs.size()) {
        // Past the line's last boundary: the line's last caret place.
        info.CaretPos.Offset = LastCaretPlace(line);
        info.CharPos = info.CaretPos;
        info.LeftCharPos = info.CaretPos;
        return;
    }
    const int32_t boundary = line.First + int32_t(k);
    // CharPos is the character under the point and CaretPos the nearest boundary. With First 5,
    // boundaries 0, 10, 20 and LineX 17, k is 2: the character is 6, the caret goes to 7. At LineX
    // 13 both are 6.
    info.CharPos = {paragraph, xs[k] > info.LineX && k > 0 ? boundary - 1 : boundary, info.CaretPos.Page,
                    line.LineIndex};
    int32_t offset = boundary;
    // The left boundary must be strictly nearer; a point exactly halfway goes to the right one.
    if (k > 0 && info.LineX - xs[k - 1] < xs[k] - info.LineX)
        offset = boundary - 1;
    info.CaretPos.Offset = std::min(offset, LastCaretPlace(line));
    // Differs from CharPos when the point is exactly on a boundary: there CharPos is the character
    // to its right and LeftCharPos the one to its left.
    info.LeftCharPos = {paragraph, k > 0 ? boundary - 1 : line.First, info.CaretPos.Page, line.LineIndex};
    if (info.InLineHeight && info.InLineText && doc.Select().IsInSelection(info.CharPos))
        info.OverSelection = 1;
    // Looked up from the rounded caret place, so it must come after CaretPos.Offset is settled.
    info.WebAddress = doc.GetWebAddressAt(info.CaretPos);
    if (info.InLineText && info.WebAddress.Length > 0 &&
        info.CaretPos.Offset < info.WebAddress.Position.Offset + info.WebAddress.Length)
        info.OverWebAddress = 1;

    // The line may be merely the closest one above or below the point; a heading or field is
    // reported only when the point is within its height.
    if (!info.InLineHeight)
        return;
    // Step 14: the heading, then the fields around the character.
    if (doc.StoryOfParagraph(paragraph) == model::TStory::Main && !doc.IsInTable(paragraph)) {
        const model::TStyle* style = doc.Styles().Find(line.Paragraph->Format().Style);
        if (style && style->IsHeading())
            info.HeadingPar = line.Paragraph;
    }
    if (!info.InLineText)
        return;
    // A field that starts at the character counts only right of that character's left edge.
    const auto around = [&](model::TField* field) -> model::TField* {
        if (!field)
            return nullptr;
        const TDocPosition start = editing::GetFieldStart(doc, *field);
        if (start.Paragraph == paragraph && start.Offset == info.CharPos.Offset) {
            // Converts the field's start to an index in xs; a start outside this line's boundaries
            // has no edge to compare, and the field counts.
            const int32_t at = start.Offset - line.First;
            if (at >= 0 && at < int32_t(xs.size()) && info.LineX <= xs[size_t(at)])
                return nullptr;
        }
        return field;
    };
    // Hyperlinks are kept out of this search and looked up separately below, so Field and
    // HyperlinkField can both be set for one character.
    editing::TFieldCodeSet excluded;
    excluded.set(model::FieldCode::Toc);
    excluded.set(model::FieldCode::Hyperlink);
    excluded.set(8);
    info.Field = around(
        editing::FieldAtPosition(doc, info.CharPos, nullptr, &excluded, 255, model::ObjectKind::Field));
    info.HyperlinkField = around(editing::FieldAtPosition(
        doc, info.CharPos, nullptr, nullptr, model::FieldCode::Hyperlink, model::ObjectKind::Field));
    info.Note = editing::FieldOfKindAt(doc, info.CharPos, model::ObjectKind::Note);
}

// The steps run in order because each uses what an earlier one found: the page, then the boxes,
// then the line, then the character. False is also the answer without a document or over a page
// gap, so callers must read info to learn what was hit.
bool TDocForm::HitTest(int32_t x, int32_t y, TDocHitInfo& info, uint32_t stories)
{
    // The record is reset first, so a caller may reuse it. Page and WrapVertex need -1 for none
    // because 0 is a valid index.
    info = TDocHitInfo{};
    info.CaretPos.Paragraph = NoParagraph;
    info.CaretPos.Page = -1;
    info.WrapVertex = -1;
    if (!m_doc)
        return false;
    TDoc& doc = *m_doc;
    // Aggregate initialisation: the values must follow the order of THitTest's members, and Page
    // and Line keep their null defaults.
    THitTest t{*this, doc, info, WindowToView({x, y}), (ModeWord & mm::CaretHitTest) != 0};
    // While a selection is being made, the story of its anchor replaces the caller's choice, so
    // the hit stays in the text where the selection began.
    if (ModeWord & mm::Selecting)
        stories = layout::RoleBit(
            layout::BoxRole(uint8_t(doc.StoryOfParagraph(doc.Select().SelectionAnchor.Paragraph))));
    if (t.CaretMode) {
        info.CaretPos = doc.Select().Caret;
    } else {
        FindPage(t);
        // Over a gap no page is set, and the search ends before it could pick a line.
        if (info.InPageGap)
            return false;
        FindShape(t);
        FindBoxes(t, stories);
        FindTableParts(t);
    }
    FindLine(t);
    if (t.Line)
        FindCharacter(t);
    // A shape behind the text gives way to the text unless Alt is held.
    if (info.Shape && info.Shape->IsBackLayer() && info.InLineText && info.InLineHeight &&
        !(host::GetKeyState(host::vk::Menu) & 0x8000))
        info.Shape = nullptr;
    if (doc.View().IsSpotlightActive()) {
        // FIXME: the spotlight range test; until then every point counts as inside it.
        info.OutsideSpotlight = 0;
    }
    return info.OutsideSpotlight != 0;
}

// Writes the caret directly and makes no call that changes the selection. The position is first
// moved out of hidden paragraphs, then limited to its paragraph.
void TDocForm::PlaceCaretAt(const TDocPosition& position)
{
    if (!m_doc)
        return;
    TDoc& doc = *m_doc;
    TDocPosition at = position;
    // Walks back through a hidden paragraph to its start, then to the last character of the one
    // before, until a visible paragraph is reached. It stops at paragraph 0 even if that is
    // hidden.
    while (at.Paragraph > 0 && doc.IsParagraphHidden(at.Paragraph)) {
        if (at.Offset > 0)
            --at.Offset;
        else
            doc.LastCharOfParagraph(at, at.Paragraph - 1);
    }
    // The flag holds until the method returns, so it covers the scrolling and caret calls below.
    model::TStateFlagScope flags(doc, model::TStateFlag::NoCaretScrolling);
    // Done after the walk, which may have changed the paragraph. A length of 12 allows 0 to 11,
    // and an empty paragraph gives 0.
    at.Offset = std::clamp(at.Offset, 0, std::max(doc.ParagraphLength(at.Paragraph) - 1, 0));
    if (model::SamePosition(at, doc.Select().Caret))
        return;
    doc.Select().Caret = at;
    // The caret's point must be computed from the new position before the scrolling and the
    // window's caret make use of it.
    layout::ComputeCaretPoint(doc);
    layout::ScrollCaretIntoView(doc, 0);
    Caret().Update();
}

} // namespace docwindow
