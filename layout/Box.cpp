// Boxes: their pools, their children and the questions asked of a page's tree.

#include "layout/Box.h"

#include "host/base/MemoryStatus.h"
#include "host/base/Numeric.h"
#include "host/gdi/GdiTypes.h"
#include "layout/DocLayout.h"
#include "layout/LayoutState.h"
#include "model/ContentStream.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TShape.h"
#include "model/TTableRow.h"

#include <algorithm>
#include <array>
#include <cassert>

namespace layout {

using namespace model;

namespace {
// Spare boxes are kept by kind, with the TBoxKind value as the index, so the array must have a
// slot for each kind. InUse counts boxes handed out by AcquireBox and not yet given back through
// ReleaseBox.
struct TBoxPools {
    std::array<std::vector<TBox*>, 4> Free;
    size_t InUse = 0;
};
} // namespace

static TBoxPools& Pools()
{
    // Created on first use and never destroyed, so boxes released while the program shuts down
    // still find their pools. Only capacity is reserved; no boxes are made in advance.
    static auto* pools = [] {
        auto* p = new TBoxPools;
        // Room as the document model's start-up makes it, by kind.
        const size_t room[] = {16384, 4096, 32, 512};
        for (size_t k = 0; k < p->Free.size(); ++k)
            p->Free[k].reserve(room[k]);
        return p;
    }();
    return *pools;
}

// Lines are not owned and are only told that their box is gone. Children are owned and go with it.
TBox::~TBox()
{
    DetachLines();
    for (TBox* child : m_children)
        delete child;
}

TCellBox::~TCellBox() = default;

// Covers table boxes deleted directly, for instance as children of a deleted box, which do not
// pass through ReleaseBox.
TTableBox::~TTableBox()
{
    if (Doc)
        if (TDocLayout* layout = FindDocLayout(*Doc); layout && layout->CurrentTableBox == this)
            layout->CurrentTableBox = nullptr;
}

TPage::~TPage()
{
    for (TLayoutState* state : LayoutStates)
        FreeLayoutStateBlock(state);
}

// A line that has since been placed in another box keeps that newer link; only lines still
// pointing here are cleared.
void TBox::DetachLines()
{
    for (TLine* line : Lines)
        if (line && line->Box == this)
            line->Box = nullptr;
    Lines.clear();
}

// Resets plain values only. Lines and children are already emptied by ReleaseBox, and AcquireBox
// sets Parent, Page and Doc.
void TBox::ResetForPool()
{
    Flags = 0;
    Role = BoxRole::None;
    HitDepth = 0;
    ColumnIndex = 255;
    Bounds = Padding = PixelBounds = PixelPadding = host::TRect{};
    MaxHeight = UnlimitedHeight;
    SeparatorHeight = 0;
    BottomExtension = 0;
    FillY = 0;
    HitDx = HitDy = 0;
    m_stateMark = 0;
}

// Row and CellDef point to data the box does not own, so a reused box must not keep those of its
// former table.
void TCellBox::ResetForPool()
{
    TBox::ResetForPool();
    CellIndex = 0;
    CellRange = TDocRange{};
    CellDef = nullptr;
    MergeEndRow = 0;
    Row = nullptr;
    RowRange = TDocRange{};
}

void TTableBox::ResetForPool()
{
    TBox::ResetForPool();
    TableStart = 0;
    CellsBounds = PixelCellsBounds = MoveHandle = SizeHandle = host::TRect{};
    HeaderRowCount = 0;
    HeaderHeight = 0;
    HeaderEnd = 0;
}

bool TPage::IgnoresWrapping(const TShape* shape) const
{
    return std::find(UnwrappedShapes.begin(), UnwrappedShapes.end(), shape) != UnwrappedShapes.end();
}

// The lists of shapes, layout states and pending notes are not touched here; ReleaseBox empties
// them before a page goes back to the pool.
void TPage::ResetForPool()
{
    TBox::ResetForPool();
    PageIndex = 0;
    Section = nullptr;
    HeaderField = FooterField = nullptr;
    HeaderBox = FooterBox = nullptr;
    NextFootnote = NextEndnote = 0;
    HiddenTop = 0;
    LinesTaken = 0;
}

static TBox* NewBoxOfKind(TBoxKind kind)
{
    switch (kind) {
    case TBoxKind::Cell:
        return new TCellBox;
    case TBoxKind::Table:
        return new TTableBox;
    case TBoxKind::Page:
        return new TPage;
    case TBoxKind::Plain:
        break;
    }
    return new TBox(TBoxKind::Plain);
}

// Takes the most recently released box of the kind, or makes one when the pool is empty. Resetting
// happens here, so new and reused boxes start alike. The box knows its owner but is not yet among
// the owner's children: the caller adds it with AppendChild or InsertChild, as GetStoryArea does.
TBox* AcquireBox(TBox* owner, TBoxKind kind)
{
    TBoxPools& pools = Pools();
    std::vector<TBox*>& pool = pools.Free[size_t(kind)];
    TBox* box;
    if (pool.empty()) {
        box = NewBoxOfKind(kind);
    } else {
        box = pool.back();
        pool.pop_back();
    }
    box->ResetForPool();
    ++pools.InUse;
    // A page is the root of its tree: it has no parent and is its own Page.
    if (kind == TBoxKind::Page) {
        box->Parent = nullptr;
        box->Page = static_cast<TPage*>(box);
        box->Doc = owner ? owner->Doc : nullptr;
    } else {
        box->Parent = owner;
        // An owner without a parent is taken to be the page itself, so a box that is not a page
        // must have its Parent set before it can own others; otherwise the cast would be wrong.
        box->Page = owner ? (owner->Parent ? owner->Page : static_cast<TPage*>(owner)) : nullptr;
        box->Doc = owner ? owner->Doc : nullptr;
    }
    return box;
}

TCellBox* AcquireCellBox(TBox* owner)
{
    return static_cast<TCellBox*>(AcquireBox(owner, TBoxKind::Cell));
}

TTableBox* AcquireTableBox(TBox* owner)
{
    return static_cast<TTableBox*>(AcquireBox(owner, TBoxKind::Table));
}

TPage* AcquirePage(TDoc& doc)
{
    TPage* page = static_cast<TPage*>(AcquireBox(nullptr, TBoxKind::Page));
    // With no owner to inherit from, the document has to be set by hand.
    page->Doc = &doc;
    return page;
}

// A shape the box holds keeps its place: its rectangle moves to page coordinates.
static void LetGoOfShapes(TBox* box)
{
    // Needs the Parent links up to the page, so it must run before ReleaseBox clears them.
    TPage* page = box->Page;
    if (!page || page == box)
        return;
    for (TShape* shape : page->Shapes) {
        if (shape->HoldingBox != box)
            continue;
        // The offset is where the box's corner lies on the page: with a box at (200, 300), a
        // shape's left edge of 50 becomes 250 and its top of 40 becomes 340.
        const host::TPoint offset = box->TwipsPointToAncestor(host::TPoint{}, page);
        shape->LaidOutRect.Left += offset.X;
        shape->LaidOutRect.Right += offset.X;
        shape->LaidOutRect.Top += offset.Y;
        shape->LaidOutRect.Bottom += offset.Y;
        shape->HoldingBox = nullptr;
    }
}

// Gives back the box and everything below it, in an order that keeps the links needed by each
// step. It does not take the box out of its parent's list: use RemoveAndReleaseBox for that, or
// the parent is left with a pointer to a pooled or deleted box. Null is ignored.
void ReleaseBox(TBox* box)
{
    if (!box)
        return;
    box->DetachLines();
    // Children go first, while this box is still linked to the page, because their shapes are
    // converted to page coordinates through it.
    ReleaseChildBoxes(box);
    LetGoOfShapes(box);
    if (box->Kind == TBoxKind::Page) {
        TPage* page = static_cast<TPage*>(box);
        page->Shapes.clear();
        page->PostponedShapes.clear();
        page->UnwrappedShapes.clear();
        // The loop ends only because DiscardLayoutState takes the state it is given out of
        // LayoutStates.
        while (!page->LayoutStates.empty())
            page->DiscardLayoutState(page->LayoutStates.back());
        page->ShapeRects.clear();
        page->PendingFootnotes.reset();
        page->PendingEndnotes.reset();
    } else if (box->Kind == TBoxKind::Table && box->Doc) {
        // The window's current table must not outlive its box.
        if (TDocLayout* layout = FindDocLayout(*box->Doc); layout && layout->CurrentTableBox == box)
            layout->CurrentTableBox = nullptr;
    }
    TBoxPools& pools = Pools();
    assert(pools.InUse > 0 && "box released twice");
    --pools.InUse;
    // When the heap is large the box is deleted instead of pooled, to give its memory back.
    // Clearing Doc keeps the table box destructor from looking up the layout again, as that was
    // done above.
    if (host::IsHeapLarge()) {
        box->Doc = nullptr;
        delete box;
        return;
    }
    box->Parent = nullptr;
    box->Page = nullptr;
    pools.Free[size_t(box->Kind)].push_back(box);
}

void ReleaseChildBoxes(TBox* box)
{
    // Works from the back so that removing a child shifts no others. The pointer is popped after
    // the release but not followed again.
    while (!box->m_children.empty()) {
        TBox* child = box->m_children.back();
        ReleaseBox(child);
        box->m_children.pop_back();
    }
}

// RemoveChild leaves box->Parent set, so ReleaseBox can still work out where the box's shapes lie
// on the page.
void RemoveAndReleaseBox(TBox* box)
{
    if (box->Parent)
        box->Parent->RemoveChild(box);
    ReleaseBox(box);
}

size_t PooledBoxCount(TBoxKind kind)
{
    return Pools().Free[size_t(kind)].size();
}

// Spare boxes waiting in the pools are not counted.
size_t LiveBoxCount()
{
    return Pools().InUse;
}

// Deletes spare boxes only; those in use are not affected, and the emptied lists keep their
// capacity.
void ClearBoxPools()
{
    for (std::vector<TBox*>& pool : Pools().Free) {
        for (TBox* box : pool)
            delete box;
        pool.clear();
    }
}

// Searches from the back, so children added last are found soonest.
int32_t TBox::IndexOfChild(const TBox* child) const
{
    for (size_t i = m_children.size(); i-- > 0;)
        if (m_children[i] == child)
            return int32_t(i);
    return -1;
}

// Takes ownership but does not set child->Parent; AcquireBox did that if the box was acquired with
// this one as owner.
void TBox::AppendChild(TBox* child)
{
    m_children.push_back(child);
}

// The index is clamped: among 3 children, -1 inserts at the front and 9 at the end.
void TBox::InsertChild(int32_t index, TBox* child)
{
    m_children.insert(m_children.begin() + std::clamp<int32_t>(index, 0, ChildCount()), child);
}

// Only unlinks: the child keeps its Parent and is not released, so the caller now has charge of
// it. A box that is not a child is ignored.
void TBox::RemoveChild(TBox* child)
{
    const int32_t i = IndexOfChild(child);
    if (i >= 0)
        m_children.erase(m_children.begin() + i);
}

// Computed in 64 bits so that extreme bounds cannot overflow, then brought back to the 32-bit
// range. Negative when the padding exceeds the height.
int32_t TBox::InnerHeight() const
{
    return host::Saturate(int64_t(Height()) - Padding.Top - Padding.Bottom);
}

int32_t TBox::InnerWidth() const
{
    return host::Saturate(int64_t(Width()) - Padding.Left - Padding.Right);
}

// Lines may hold null slots left by lines that moved away, so its size is not the number of lines.
int32_t TBox::LiveLineCount() const
{
    return int32_t(std::count_if(Lines.begin(), Lines.end(), [](const TLine* l) { return l != nullptr; }));
}

TLine* TBox::LastOwnLine() const
{
    for (auto it = Lines.rbegin(); it != Lines.rend(); ++it)
        if (*it)
            return *it;
    return nullptr;
}

TLine* TBox::FirstOwnLine() const
{
    for (TLine* line : Lines)
        if (line)
            return line;
    return nullptr;
}

// The old slot is set to null, not erased, so that the IndexInBox of the other lines stays right.
// Placing b again in a box holding [a, b, c] gives [a, null, c, b], with b at index 3.
void PlaceLineInBox(TLine& line, TBox& box)
{
    // A line stands in one slot: placed again, it leaves the one it had, in this box too.
    if (line.Box) {
        TBox* old = TBox::From(line.Box);
        // The old box may have dropped its lines since, so the slot is cleared only if it still
        // holds this line.
        if (line.IndexInBox >= 0 && size_t(line.IndexInBox) < old->Lines.size() &&
            old->Lines[size_t(line.IndexInBox)] == &line)
            old->Lines[size_t(line.IndexInBox)] = nullptr;
        // Header and footer lines move between pages as each page is painted; others never do.
        if (old->Page && box.Page && old->Page != box.Page && old->Role != BoxRole::HeaderFooter &&
            box.Role != BoxRole::HeaderFooter)
            ++box.Page->LinesTaken;
    }
    line.Box = &box;
    line.IndexInBox = int32_t(box.Lines.size());
    line.Flags |= LineFlag::New;
    box.Lines.push_back(&line);
}

// Orders by paragraph, then by line within the paragraph, whatever the order of the slots. A line
// without a paragraph sorts as if it were in paragraph 0.
int CompareLinesInBox(const TLine* a, const TLine* b)
{
    const int32_t pa = a->Paragraph ? a->Paragraph->GetIndex() : 0;
    const int32_t pb = b->Paragraph ? b->Paragraph->GetIndex() : 0;
    if (pa != pb)
        return pa < pb ? -1 : 1;
    return a->LineIndex < b->LineIndex ? -1 : (a->LineIndex > b->LineIndex ? 1 : 0);
}

// ---- tree queries

TBox* TBox::EnclosingColumn()
{
    // The search starts with the box itself, so a column box is its own enclosing column.
    for (TBox* b = this; b; b = b->Parent)
        if (b->HasFlag(BoxFlag::Column))
            return b;
    return nullptr;
}

TBox* TBox::ColumnBox()
{
    if (TBox* column = EnclosingColumn())
        return column;
    // Without a column, the nearest story area stands in for it. The mask passes over boxes that
    // carry the story flag but are also tables or cells.
    for (TBox* b = this; b; b = b->Parent)
        if ((b->Flags & (BoxFlag::StoryArea | BoxFlag::Table | BoxFlag::Cell)) == BoxFlag::StoryArea)
            return b;
    return nullptr;
}

// Finds the column's area for a role, or creates it, so asking can change the tree. Null only when
// the box is in no column.
TBox* TBox::GetStoryArea(BoxRole role)
{
    TBox* column = EnclosingColumn();
    if (!column)
        return nullptr;
    for (auto it = column->m_children.rbegin(); it != column->m_children.rend(); ++it)
        if ((*it)->Role == role)
            return *it;
    TBox* area = AcquireBox(column, TBoxKind::Plain);
    area->Flags = BoxFlag::StoryArea;
    area->Role = role;
    // Left is 0 after the reset, so Right alone gives the area the column's full width. The side
    // padding is copied as well, but the top and bottom padding stay 0.
    area->Bounds.Right = column->Width();
    area->Padding.Left = column->Padding.Left;
    area->Padding.Right = column->Padding.Right;
    column->AppendChild(area);
    return area;
}

TBox* TBox::EnclosingCell()
{
    for (TBox* b = this; b; b = b->Parent)
        if (b->HasFlag(BoxFlag::Cell))
            return b;
    return nullptr;
}

TBox* TBox::EnclosingTable()
{
    for (TBox* b = this; b; b = b->Parent)
        if (b->HasFlag(BoxFlag::Table))
            return b;
    return nullptr;
}

// Starts at the parent: a box is not its own ancestor.
bool TBox::HasAncestor(const TBox* other) const
{
    for (const TBox* b = Parent; b; b = b->Parent)
        if (b == other)
            return true;
    return false;
}

// Looks only at the boxes above, so the flag on this box itself does not count.
bool TBox::InStartedCell() const
{
    for (const TBox* b = Parent; b; b = b->Parent)
        if (b->HasFlag(BoxFlag::CellStarts))
            return true;
    return false;
}

// Null slots do not count as content: a box whose lines have all moved away is empty if its
// children are too.
bool TBox::IsEmpty() const
{
    if (LiveLineCount() > 0)
        return false;
    return std::all_of(m_children.begin(), m_children.end(), [](const TBox* c) { return c->IsEmpty(); });
}

// True when this box is empty and nothing is placed before it on the way up to its column. Outside
// any column, an empty box counts as being at the top.
bool TBox::IsAtTopOfPage()
{
    if (!IsEmpty())
        return false;
    TBox* column = EnclosingColumn();
    if (!column)
        return true;
    // The column's parent is its band. An earlier band beside it means there is something above,
    // even if that band is empty.
    if (TBox* band = column->Parent; band && band->Parent) {
        for (TBox* sibling : band->Parent->m_children) {
            if (sibling == band)
                break;
            if (sibling->HasFlag(BoxFlag::Band))
                return false;
        }
    }
    for (TBox* b = this; b != column && b->Parent; b = b->Parent) {
        // Cells of a row stand side by side, so a cell need not be the first child; only a cell
        // with a smaller Top is above it. With tops 0, 0 and 400, the second cell passes and the
        // third does not.
        if (b->Kind == TBoxKind::Cell) {
            for (TBox* sibling : b->Parent->m_children)
                if (sibling != b && sibling->HasFlag(BoxFlag::Cell) && sibling->Bounds.Top < b->Bounds.Top)
                    return false;
            continue;
        }
        if (b->Parent->FirstChild() != b)
            return false;
    }
    return true;
}

// An empty role set accepts everything, and boxes without a role are accepted whatever the set.
static bool RoleAccepted(const TBox* box, TRoleSet roles)
{
    return roles == 0 || box->Role == BoxRole::None || (roles & RoleBit(box->Role));
}

// A box's own lines come before those of its children. If it has lines but its role is refused,
// its children are not searched and the caller goes on to the next sibling.
TLine* TBox::FirstLine(TRoleSet roles)
{
    if (TLine* own = FirstOwnLine())
        return RoleAccepted(this, roles) ? own : nullptr;
    for (TBox* child : m_children)
        if (TLine* line = child->FirstLine(roles))
            return line;
    return nullptr;
}

// The children are searched from the last one back, but a box's own lines still take precedence
// over them.
TLine* TBox::LastLine(TRoleSet roles)
{
    if (TLine* own = LastOwnLine())
        return RoleAccepted(this, roles) ? own : nullptr;
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        if (TLine* line = (*it)->LastLine(roles))
            return line;
    return nullptr;
}

// Unlike FirstLine, a refused role leaves out only the box's own lines; its children are still
// visited.
static void Collect(TBox* box, TRoleSet roles, std::vector<TLine*>& out)
{
    if (RoleAccepted(box, roles))
        for (TLine* line : box->Lines)
            if (line)
                out.push_back(line);
    for (TBox* child : box->Children())
        Collect(child, roles, out);
}

std::vector<TLine*> TBox::CollectLines(TRoleSet roles)
{
    std::vector<TLine*> lines;
    Collect(this, roles, lines);
    return lines;
}

// Counts the same lines CollectLines would return, without building the list.
int32_t TBox::CountLines(TRoleSet roles)
{
    int32_t count = RoleAccepted(this, roles) ? LiveLineCount() : 0;
    for (TBox* child : m_children)
        count += child->CountLines(roles);
    return count;
}

// Compares whole paragraphs, both ends included, and ignores the positions inside them. Lines
// without a paragraph are passed over, and a tree without lines gives true.
bool TBox::LinesWithinRows(TRoleSet roles, const TDocRange& range)
{
    if (RoleAccepted(this, roles))
        for (TLine* line : Lines) {
            if (!line || !line->Paragraph)
                continue;
            const int32_t p = line->Paragraph->GetIndex();
            if (p < range.Start.Paragraph || p > range.End.Paragraph)
                return false;
        }
    return std::all_of(m_children.begin(), m_children.end(),
                       [&](TBox* child) { return child->LinesWithinRows(roles, range); });
}

// The role may be set on a box further up, so the whole chain of parents is checked.
static bool InHeaderFooterBox(const TBox* box)
{
    for (const TBox* b = box; b; b = b->Parent)
        if (b->Role == BoxRole::HeaderFooter)
            return true;
    return false;
}

// Counts lines before `target` in tree order; true once it is found.
static bool CountBefore(TBox* box, const TLine* target, bool headerFooter, int32_t& count)
{
    // Only lines on the same side as the target are counted, body or header and footer, so header
    // lines do not shift the ordinals of body lines.
    const bool counts = InHeaderFooterBox(box) == headerFooter;
    for (TLine* line : box->Lines) {
        if (!line)
            continue;
        if (line == target)
            return true;
        if (counts)
            ++count;
    }
    for (TBox* child : box->Children())
        if (CountBefore(child, target, headerFooter, count))
            return true;
    return false;
}

// Counts from 0. For a line that is not in this tree, the result is the number of all lines on its
// side. The line must not be null.
int32_t TBox::LineOrdinal(const TLine* line)
{
    int32_t count = 0;
    const bool headerFooter = line->Box && InHeaderFooterBox(TBox::From(line->Box));
    CountBefore(this, line, headerFooter, count);
    return count;
}

static void FirstIndexIn(TBox* box, const TPar* par, BoxRole role, int32_t& best)
{
    if (box->Role == BoxRole::None || box->Role == role)
        for (TLine* line : box->Lines)
            if (line && line->Paragraph == par)
                best = std::min(best, line->LineIndex);
    for (TBox* child : box->Children())
        FirstIndexIn(child, par, role, best);
}

// Takes the smallest LineIndex found, because boxes need not hold lines in order. The paragraph's
// story is cast straight to a BoxRole, so the two enumerations must keep matching values.
// 2147483647 means no line was found or the paragraph number is out of range.
int32_t TBox::FirstLineIndexOf(int32_t paragraph)
{
    int32_t best = 2147483647;
    if (!Doc || paragraph < 0 || paragraph >= Doc->ParagraphCount())
        return best;
    const TPar* par = Doc->Paragraph(paragraph);
    FirstIndexIn(this, par, BoxRole(uint8_t(Doc->StoryOfParagraph(paragraph))), best);
    return best;
}

// The section comes from the first line that has been placed, so a box without lines yet has none.
TSection* TBox::GetSection()
{
    TLine* line = FirstLine(RoleBit(BoxRole::Main) | RoleBit(BoxRole::Footnotes) |
                            RoleBit(BoxRole::Endnotes) | RoleBit(BoxRole::HeaderFooter));
    if (!line || !line->Paragraph || !Doc)
        return nullptr;
    return Doc->Sections().SectionOfParagraph(line->Paragraph->GetIndex());
}

bool TBox::CellInSelection()
{
    if (!Doc || IsFragmentEmpty(&Doc->Select().Ranges()))
        return false;
    TBox* cell = EnclosingCell();
    if (!cell || cell->Kind != TBoxKind::Cell)
        return false;
    // Only the cell's start is tested: a selection that begins further inside the cell does not
    // count.
    const TDocPosition& start = static_cast<TCellBox*>(cell)->CellRange.Start;
    const TCompoundFragment& selection = Doc->Select().Ranges();
    for (int32_t i = 0; i < selection.GetCount(); ++i)
        if (PositionInRangeInclusive(start, selection.GetRange(i)))
            return true;
    return false;
}

int32_t TBox::CellBackgroundColor()
{
    constexpr int32_t None = int32_t(0xFF000000);
    TBox* box = EnclosingCell();
    if (!box || box->Kind != TBoxKind::Cell)
        return None;
    TCellBox* cell = static_cast<TCellBox*>(box);
    if (!cell->IsRealCell() || !cell->CellDef)
        return None;
    const int32_t color = cell->CellDef->Shading.BackColor;
    // The "no color" value is returned as it is, since lightening it would turn it into a real
    // color.
    if (color == None || !Doc || !Doc->IsParagraphDimmed(cell->CellRange.Start.Paragraph))
        return color;
    // Lightened halfway to white, as dimmed text is.
    return int32_t(host::LightenColor(host::TColorRef(color), 5));
}

// A row stores its left edge and the right edge of each cell, so a cell's left edge is the right
// edge of the one before. With Left 0 and right edges 1000 and 2500, cell 1 runs from 1000 to
// 2500.
void TCellBox::GetEdges(int32_t& left, int32_t& right) const
{
    constexpr int32_t NoEdge = 0x3FFFFFFF;
    // Row-end boxes and cells without a row have no edges; both values are then 0x3FFFFFFF, which
    // callers must not take for positions.
    if (HasFlag(BoxFlag::RowEnd) || !Row || CellIndex < 0) {
        left = right = NoEdge;
        return;
    }
    const TTableRowRecord& record = Row->Record;
    // Keeps the index inside the record's fixed array of cells.
    const int32_t index = std::min(CellIndex, MaxTableCells - 1);
    left = index == 0 ? record.Left : record.Cells[size_t(index - 1)].Right;
    right = record.Cells[size_t(index)].Right;
}

void TCellBox::AlignContent()
{
    if (m_children.empty())
        return;
    // A cell without a definition is aligned to the top.
    const model::TCellVAlign alignment = CellDef ? CellDef->VerticalAlignment : model::TCellVAlign::Top;
    if (alignment == model::TCellVAlign::Center)
        CentreChildren();
    else if (alignment == model::TCellVAlign::Bottom)
        StackFromBottom(false);
    else
        StackFromTop();
}

bool TPage::HasPendingFootnotes() const
{
    return PendingFootnotes && !IsFragmentEmpty(PendingFootnotes.get());
}

bool TPage::HasPendingEndnotes() const
{
    return PendingEndnotes && !IsFragmentEmpty(PendingEndnotes.get());
}

bool TPage::HasPendingNotes() const
{
    return HasPendingFootnotes() || HasPendingEndnotes();
}

} // namespace layout
