// Geometry of boxes: points up the tree, widths for line fitting, pixel
// rectangles, stacking children, growing a child through its parents and hit
// testing.

#include "layout/Box.h"

#include "host/base/Numeric.h"
#include "layout/LayoutInternal.h"
#include "layout/ViewGeometry.h"
#include "graphics/Canvas.h"
#include "model/BorderSets.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TShape.h"
#include "model/TTableRow.h"

#include <algorithm>

namespace layout {

using namespace model;

// Each box's Bounds are relative to its parent, so the walk adds one offset per level and stops
// before adding the ancestor's own: the result is in the ancestor's coordinates. With nullptr, or
// a box that is not on the path, it runs past the root and includes the root's offset too.
host::TPoint TBox::TwipsPointToAncestor(host::TPoint point, const TBox* ancestor) const
{
    // The sums are kept in 64 bits and cut to 32 bits once at the end, so an extreme offset on one
    // level cannot wrap around.
    int64_t x = point.X;
    int64_t y = point.Y;
    for (const TBox* b = this; b && b != ancestor; b = b->Parent) {
        x += b->Bounds.Left;
        y += b->Bounds.Top;
    }
    return host::TPoint{host::Saturate(x), host::Saturate(y)};
}

host::TPoint TBox::PixelPointToAncestor(host::TPoint point, const TBox* ancestor) const
{
    int64_t x = point.X;
    int64_t y = point.Y;
    for (const TBox* b = this; b && b != ancestor; b = b->Parent) {
        x += b->PixelBounds.Left;
        y += b->PixelBounds.Top;
    }
    return host::TPoint{host::Saturate(x), host::Saturate(y)};
}

host::TPoint TBox::PixelPointToView(host::TPoint point) const
{
    return PixelPointToAncestor(point, nullptr);
}

// With no Page set the walk goes up to the root, as in PixelPointToView; otherwise the page's own
// offset is left out.
host::TPoint TBox::PixelPointToPage(host::TPoint point) const
{
    return PixelPointToAncestor(point, Page);
}

// Outside tables the two draft modes ignore the box and take the width from the section or from
// the view. A paragraph in a cell is fitted to the cell in every mode.
int32_t TBox::TextWidth(int32_t paragraph)
{
    TDoc* doc = Doc;
    const bool inTable = EnclosingCell() != nullptr;
    if (doc && !inTable && doc->View().GetViewMode() == TViewMode::DraftPartial)
        return doc->Sections().PageSectionOfParagraph(paragraph)->PageParams.TextWidth;
    if (doc && !inTable && doc->View().GetViewMode() == TViewMode::Draft)
        return MeasureDraftViewWidth(*doc).ContentWidth;
    return InnerWidth();
}

static void ToPixels(const TDoc& doc, const host::TRect& twips, host::TRect& out)
{
    doc.View().TwipsRectToPixels(twips, out);
}

// A square of side `side` whose bottom-right corner is at (right, bottom), moved
// right and down as far as needed to lie inside the page.
static host::TRect MoveHandleRect(int32_t right, int32_t bottom, int32_t side, int32_t minTop)
{
    host::TRect r{right - side, bottom - side, right, bottom};
    // Right moves before Left is reset, because the shift is read from Left. With side 15 and
    // right 10, Left is -5, so the square becomes 0 to 15 and keeps its size.
    if (r.Left < 0) {
        r.Right -= r.Left;
        r.Left = 0;
    }
    if (r.Top < minTop) {
        r.Bottom += minTop - r.Top;
        r.Top = minTop;
    }
    return r;
}

// Works from the parent down: a child is clamped to its parent's pixel size, and the table handles
// add up the pixel offsets of all boxes above. When called on a subtree, the boxes above it must
// already have current pixel rectangles.
void TBox::UpdatePixelRects()
{
    if (!Doc)
        return;
    const TDoc& doc = *Doc;
    ToPixels(doc, Bounds, PixelBounds);
    ToPixels(doc, Padding, PixelPadding);
    if (Parent) {
        // The child's coordinates start at the parent's corner, so the limit is the parent's
        // width, not its Right. Left and Top are not clamped.
        PixelBounds.Right = std::min(PixelBounds.Right, Parent->PixelBounds.Right - Parent->PixelBounds.Left);
        PixelBounds.Bottom =
            std::min(PixelBounds.Bottom, Parent->PixelBounds.Bottom - Parent->PixelBounds.Top);
    }
    if (Kind == TBoxKind::Table) {
        TTableBox* table = static_cast<TTableBox*>(this);
        ToPixels(doc, table->CellsBounds, table->PixelCellsBounds);
        const int32_t side = graphics::ScaleFrom96DPI(15);
        // The handles are placed in page pixels, then kept relative to the table.
        const host::TPoint origin = PixelPointToPage(host::TPoint{});
        const int32_t pageWidth = Page ? Page->PixelBounds.Right - Page->PixelBounds.Left : 0;
        const int32_t pageHeight = Page ? Page->PixelBounds.Bottom - Page->PixelBounds.Top : 0;
        const host::TRect cells = table->PixelCellsBounds;
        if (HasFlag(BoxFlag::TableStarts)) {
            int32_t minTop = 0;
            // In these views the handle must stay below the page's top padding instead of the page
            // edge.
            if (Page &&
                (doc.View().IsDraftView() || model::Services().Options().ViewOptions().HideWhiteSpace))
                minTop = Page->PixelPadding.Top;
            host::TRect r = MoveHandleRect(origin.X + cells.Left, origin.Y + cells.Top, side, minTop);
            table->MoveHandle = {r.Left - origin.X, r.Top - origin.Y, r.Right - origin.X,
                                 r.Bottom - origin.Y};
        }
        if (HasFlag(BoxFlag::TableEnds)) {
            const int32_t small = side / 2 + 1;
            host::TRect r{origin.X + cells.Right, origin.Y + cells.Bottom, origin.X + cells.Right + small,
                          origin.Y + cells.Bottom + small};
            // The handle slides back inside the page without shrinking. With a page width of 800
            // and a handle from 796 to 804, it ends up from 792 to 800. A size of 0 means there is
            // no page to clamp to.
            if (pageWidth > 0 && r.Right > pageWidth) {
                r.Left -= r.Right - pageWidth;
                r.Right = pageWidth;
            }
            if (pageHeight > 0 && r.Bottom > pageHeight) {
                r.Top -= r.Bottom - pageHeight;
                r.Bottom = pageHeight;
            }
            table->SizeHandle = {r.Left - origin.X, r.Top - origin.Y, r.Right - origin.X,
                                 r.Bottom - origin.Y};
        }
    } else if (Kind == TBoxKind::Cell) {
        TCellBox* cell = static_cast<TCellBox*>(this);
        if (cell->IsRealCell() && cell->CellDef)
            for (TBorder& border : cell->CellDef->Borders) {
                const int32_t width = border.Extra[BorderExtra::ResolvedWidth];
                const int32_t pixels = doc.View().TwipsToPixelsX(width);
                // A border with some width keeps at least one pixel, so it does not vanish at a
                // small zoom; 0 is left for borders with no width.
                border.Extra[BorderExtra::PixelWidth] = width > 0 ? std::max(1, pixels) : 0;
            }
    }
    for (TBox* child : m_children)
        child->UpdatePixelRects();
}

static void PlaceChild(TBox* child, int64_t top)
{
    // The height comes from Bounds, so it must be read before Top changes.
    const int32_t height = child->Height();
    child->Bounds.Top = host::Saturate(top);
    child->Bounds.Bottom = host::Saturate(top + height);
}

void TBox::StackFromTop()
{
    int64_t y = Padding.Top;
    for (TBox* child : m_children) {
        const int32_t height = child->Height();
        PlaceChild(child, y);
        y += height;
    }
}

// Stacks from the last child upwards, so the last one ends at the bottom padding. In a box 1000
// high with bottom padding 100, children of 200 and 300 land at 400 to 600 and 600 to 900.
// Children taller than the box run out over its top.
void TBox::StackFromBottom(bool moveShapes)
{
    int64_t y = int64_t(Height()) - Padding.Bottom;
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        const int32_t height = (*it)->Height();
        PlaceChild(*it, y - height);
        y -= height;
    }
    if (!moveShapes || m_children.empty() || !Page)
        return;
    // The shift is the first child's new top, counted from the box's own top edge and not from the
    // child's earlier position, so it fits children that stood at 0 before the call.
    const int32_t shift = m_children.front()->Bounds.Top;
    if (shift == 0)
        return;
    for (TShape* shape : Page->Shapes) {
        const TLine* line = AnchorLineOf(*shape);
        if (!line || !line->Box)
            continue;
        const TBox* holder = TBox::From(line->Box);
        if (holder == this || holder->HasAncestor(this))
            shape->ShiftVerticalOffset(shift);
    }
}

void TBox::CentreChildren()
{
    int64_t total = 0;
    for (TBox* child : m_children)
        total += child->Height();
    // With top padding 50, inner height 1000 and children totalling 400, the first child starts at
    // 50 + 300 = 350. If the children are taller than the inner height the difference is negative
    // and they stick out above and below.
    int64_t y = Padding.Top + (int64_t(InnerHeight()) - total) / 2;
    for (TBox* child : m_children) {
        const int32_t height = child->Height();
        PlaceChild(child, y);
        y += height;
    }
}

void TBox::StackStoryAreas()
{
    int64_t y = Padding.Top;
    for (TBox* child : m_children) {
        // Areas of other roles keep their position and take no room in the stack.
        if (child->Role != BoxRole::Main && child->Role != BoxRole::HeaderFooter)
            continue;
        const int32_t height = child->Height();
        PlaceChild(child, y);
        y += height;
    }
}

// How far a table growing by `amount` must move down to pass the floating shapes it would meet.
static int32_t TableShapeClearance(TBox* table, int32_t amount)
{
    TPage* page = table->Page;
    if (!page || page->Shapes.empty())
        return 0;
    // The width tested against shapes is that of the real cells, not of the table box. Without a
    // real cell left stays above right, and the table has nothing to move.
    int32_t left = INT32_MAX;
    int32_t right = INT32_MIN;
    for (TBox* child : table->Children())
        if (child->Kind == TBoxKind::Cell && static_cast<TCellBox*>(child)->IsRealCell()) {
            left = std::min(left, child->Bounds.Left);
            right = std::max(right, child->Bounds.Right);
        }
    if (left > right)
        return 0;
    const host::TPoint origin =
        table->Parent ? table->Parent->TwipsPointToAncestor(host::TPoint{}, page) : host::TPoint{};
    // Padding.Top holds the clearance that earlier calls added, so counting it here keeps the
    // table from being moved again for shapes it has already passed.
    const int64_t top = int64_t(origin.Y) + table->Bounds.Top + table->Padding.Top;
    host::TRect r{host::Saturate(int64_t(origin.X) + table->Bounds.Left + left), host::Saturate(top),
                  host::Saturate(int64_t(origin.X) + table->Bounds.Left + right),
                  host::Saturate(int64_t(origin.Y) + table->Bounds.Bottom + amount)};
    int64_t moved = 0;
    // Each move takes the top to the bottom of a shape below the old top, so at most one
    // move per shape.
    for (size_t round = 0; round <= page->Shapes.size(); ++round) {
        bool again = false;
        for (TShape* shape : page->Shapes) {
            const TPar* anchor = shape->AnchorParagraph();
            if ((anchor && anchor->Format().InTable > 0) || shape->GetWrapType() == model::ShapeWrap::None ||
                page->IgnoresWrapping(shape))
                continue;
            const host::TRect& s = shape->LaidOutRect;
            if (!host::Overlaps(r, s) || s.Bottom <= r.Top)
                continue;
            const int32_t d = s.Bottom - r.Top;
            moved += d;
            r.Top = s.Bottom;
            r.Bottom = host::SaturatingAdd(r.Bottom, d);
            again = true;
        }
        if (!again)
            break;
    }
    return host::Saturate(moved);
}

// The height the parent's content needs for the child as it stands.
static int64_t HeightNeeded(TBox* parent, TBox* child)
{
    if (parent->Kind == TBoxKind::Table) {
        int64_t bottom = child->Bounds.Bottom;
        if (child->Kind == TBoxKind::Cell) {
            const TCellBox* cell = static_cast<TCellBox*>(child);
            if (cell->IsRealCell() && cell->CellDef)
                bottom += cell->CellDef->Borders[3].Extra[BorderExtra::ResolvedWidth] / 2;
        }
        return bottom;
    }
    if (parent->HasFlag(BoxFlag::Column) || parent->HasFlag(BoxFlag::StoryArea) || !parent->Parent) {
        int64_t sum = 0;
        for (TBox* c : parent->Children())
            sum += c->Height();
        return sum;
    }
    return child->Height();
}

// Works up the tree first and changes heights on the way back: a box asks its parent for the room
// it lacks, and the child's Bounds.Bottom moves once the answer is known. An unforced request that
// fails at some level therefore leaves the heights below that level as they were.
bool TBox::GrowChild(TBox* child, int32_t amount, bool force, int32_t& granted)
{
    granted = 0;
    if (Doc && Doc->GetStateFlag(TStateFlag::LayoutWithoutLimits))
        force = true;
    if (child->Kind == TBoxKind::Table) {
        const int32_t extra = TableShapeClearance(child, amount);
        if (extra > 0) {
            // The clearance is added to both the amount and the top padding, so the table box
            // keeps its top while its content starts below the shapes. `granted` then includes the
            // clearance.
            amount = host::SaturatingAdd(amount, extra);
            child->Padding.Top = host::SaturatingAdd(child->Padding.Top, extra);
        }
    }
    const int32_t h = child->Height();
    int64_t give = amount;
    // Forcing does not lift MaxHeight. At height 900 with a limit of 1000, a forced request for
    // 300 is cut to 100; with no room left even a forced call returns false.
    if (int64_t(h) + amount > child->MaxHeight) {
        if (!force)
            return false;
        give = int64_t(child->MaxHeight) - h;
        if (give < 1)
            return false;
    }
    // The room this box lacks once the child has grown. With an inner height of 1000, content of
    // 900 and 300 to give, 200 must come from the parent; 0 or less means the growth fits in the
    // slack.
    int64_t need = HeightNeeded(this, child) + give - (int64_t(Height()) - Padding.Top - Padding.Bottom);
    if (Kind == TBoxKind::Cell) {
        const TCellBox* cell = static_cast<TCellBox*>(this);
        if (cell->IsRealCell() && cell->Row) {
            // A positive row height is a minimum, applied while the cell still has no height. A
            // negative one is exact: -400 makes the first growth ask for 400, and later ones ask
            // for nothing, so the content can grow past the cell.
            const int32_t rowHeight = cell->Row->Record.Height;
            if (rowHeight > 0 && Height() == 0)
                need = std::max<int64_t>(need, rowHeight);
            else if (rowHeight < 0)
                need = Height() == 0 ? -int64_t(rowHeight) : 0;
        }
    }
    int64_t got = 0;
    if (need > 0) {
        int32_t parentGot = 0;
        // The root has no parent, so a lack there fails an unforced request, while a forced one
        // goes on with nothing gained.
        const bool grown = Parent && Parent->GrowChild(this, host::Saturate(need), force, parentGot);
        if (!grown) {
            if (!force)
                return false;
            parentGot = 0;
        }
        got = parentGot;
    }
    // What the parent did not give is taken off the child. With 300 to give, 200 needed and 50
    // obtained, the child grows by 150. The parent may also give more than was needed, when this
    // box is a table that had to clear shapes, and the lower bound of 0 keeps that surplus out of
    // the child's growth.
    const int64_t shortfall = std::max<int64_t>(0, need - got);
    give = std::max<int64_t>(0, give - shortfall);
    child->Bounds.Bottom = host::Saturate(int64_t(child->Bounds.Bottom) + give);
    granted = host::Saturate(give);
    return force || give == amount;
}

// ---- hit testing

namespace {
struct THitSearch {
    TRoleSet Roles;
    bool AcceptEmpty;
    TBox* Root;
    TBox* Best = nullptr;
    int64_t BestSum = 0x3FFFFFFF;
};
} // namespace

// The depth of the innermost box holding the point on the way up from `box`; -1 when none below the root.
static int32_t ContainingDepth(const TBox* box, const TBox* root)
{
    for (const TBox* b = box; b && b != root; b = b->Parent)
        if (b->HitDx == 0 && b->HitDy == 0)
            return b->HitDepth;
    return -1;
}

// Visits a box before its children, so the distances of all its ancestors are set when candidates
// are compared. A hidden cell or a box of a refused role cuts off its whole subtree; boxes with no
// role are passed through.
static void Visit(THitSearch& search, TBox* box, int64_t x, int64_t y, int32_t depth)
{
    if (box->HasFlag(BoxFlag::HiddenCell))
        return;
    if (search.Roles != 0 && box->Role != BoxRole::None && !(search.Roles & RoleBit(box->Role)))
        return;
    const int64_t width = int64_t(box->PixelBounds.Right) - box->PixelBounds.Left;
    const int64_t height = int64_t(box->PixelBounds.Bottom) - box->PixelBounds.Top;
    // The right edge is outside: with width 100, x = 99 gives 0, x = 100 gives 1 and x = -3 gives
    // 3.
    box->HitDx = host::Saturate(x < 0 ? -x : (x >= width ? x - width + 1 : 0));
    box->HitDy = host::Saturate(y < 0 ? -y : (y >= height ? y - height + 1 : 0));
    box->HitDepth = uint8_t(std::min(depth, 255));
    // The distances above are stored even for a box that cannot be chosen, since ContainingDepth
    // needs them for the boxes inside it.
    if (search.AcceptEmpty || box->LiveLineCount() > 0) {
        const int64_t sum = int64_t(box->HitDx) + box->HitDy;
        // A box that holds the point replaces any earlier choice, so a child wins over its parent
        // and, where siblings overlap, the first in the list wins because it is visited last.
        bool take = search.Best == nullptr || sum == 0;
        if (!take) {
            const int32_t mine = ContainingDepth(box, search.Root);
            const int32_t best = ContainingDepth(search.Best, search.Root);
            // For a box beside the point, sharing a deeper container with it counts before
            // distance: a flow box 3 pixels away in the cell that holds the point beats one 1
            // pixel away in the next cell. Equal distances go to the later visit.
            take = mine > best || (mine == best && sum <= search.BestSum);
        }
        if (take) {
            search.Best = box;
            search.BestSum = sum;
        }
    }
    const std::vector<TBox*>& children = box->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        Visit(search, *it, x - (*it)->PixelBounds.Left, y - (*it)->PixelBounds.Top, depth + 1);
}

// The box itself is no candidate, and its children start at depth 0. The result is nullptr when no
// box below has an accepted role and, unless acceptEmpty is set, a live line.
TBox* TBox::HitTest(int32_t x, int32_t y, TRoleSet roles, bool acceptEmpty)
{
    THitSearch search{roles, acceptEmpty, this};
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        Visit(search, *it, int64_t(x) - (*it)->PixelBounds.Left, int64_t(y) - (*it)->PixelBounds.Top, 0);
    return search.Best;
}

} // namespace layout
