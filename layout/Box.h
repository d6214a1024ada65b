#pragma once

// The box tree of a laid-out page: pages, section bands, columns, story areas,
// flow boxes that hold lines, tables and cells. Rectangles are twips relative
// to the parent's top-left corner, with their pixel forms at the current zoom.

#include "host/base/Geometry.h"
#include "model/TCompoundFragment.h"
#include "model/TDocPosition.h"
#include "model/TLine.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace model {
class TDoc;
class TField;
class TSection;
class TShape;
class TTableRow;
struct TTableCell;
} // namespace model

namespace layout {

class TPage;
struct TLayoutState;

/// Which pool a box comes from; fixed for the object's life.
enum class TBoxKind : uint8_t { Plain = 0, Cell = 1, Table = 2, Page = 3 };

/// Bits of TBox::Flags.
namespace BoxFlag {
enum : uint32_t {
    Band = 0x1, // a section band: a child of a page holding one section's columns
    Column = 0x2,
    StoryArea = 0x4, // one story inside a column, or a header or footer box
    Flow = 0x8,      // holds lines of consecutive paragraphs
    Table = 0x10,
    Cell = 0x20,
    CellStarts = 0x40, // the cell's content starts in this box
    CellComplete = 0x80,
    FirstRowOnPage = 0x100,
    RowEnd = 0x200,     // holds a row's end mark
    HiddenCell = 0x400, // holds the paragraphs of a cell covered by a vertical merge
    TableStarts = 0x800,
    TableEnds = 0x1000,
    KeepShapes = 0x2000,    // on a page while a state is restored: its shape list stays
    BottomAligned = 0x4000, // a footer box
    RepeatsHeader = 0x8000, // on a page: a continued table repeats its header rows
    DropCap = 0x10000,
    BreaksKeeps = 0x20000, // on a page: built again with its keep rules broken, which left it empty
};
}

/// Roles: the story whose text a box holds.
enum class BoxRole : uint8_t { Main = 0, Footnotes = 1, Endnotes = 2, HeaderFooter = 3, None = 255 };
/// A set of roles for the tree queries; empty accepts every role.
using TRoleSet = uint32_t;
/// The role's bit; None has none.
constexpr TRoleSet RoleBit(BoxRole role)
{
    return role == BoxRole::None ? 0u : 1u << uint8_t(role);
}

constexpr int32_t UnlimitedHeight = 2147483647;

/// A box of a page's tree. It owns its children; its lines belong to their
/// paragraphs and name the box that holds them. A line list is a list of
/// slots: a line that leaves the box empties its slot, and readers skip empty
/// slots. Boxes come from and go back to a pool of their kind.
class TBox : public model::TLayoutBox {
public:
    virtual ~TBox();
    TBox(const TBox&) = delete;
    TBox& operator=(const TBox&) = delete;

    model::TDoc* Doc = nullptr;
    uint32_t Flags = 0;
    const TBoxKind Kind;
    BoxRole Role = BoxRole::None;
    uint8_t HitDepth = 0;
    /// On a column: its number in the section; 255 with one column or in the draft views.
    uint8_t ColumnIndex = 255;
    TBox* Parent = nullptr;
    TPage* Page = nullptr;
    std::vector<model::TLine*> Lines;
    host::TRect Bounds{};
    host::TRect PixelBounds{};
    int32_t MaxHeight = UnlimitedHeight;
    /// Inner distances, twips: content starts at Padding.Top.
    host::TRect Padding{};
    host::TRect PixelPadding{};
    int16_t SeparatorHeight = 0;
    /// On a column: twips added below its last flow box once the page was filled.
    int16_t BottomExtension = 0;
    /// Twips below Padding.Top where the next line goes.
    int32_t FillY = 0;
    /// How far, pixels, the last hit-test point lay outside the box (0 inside).
    int32_t HitDx = 0;
    int32_t HitDy = 0;

    static TBox* From(model::TLayoutBox* box) { return static_cast<TBox*>(box); }
    static const TBox* From(const model::TLayoutBox* box) { return static_cast<const TBox*>(box); }

    // Children.
    int32_t ChildCount() const { return int32_t(m_children.size()); }
    TBox* Child(int32_t i) const { return m_children[size_t(i)]; }
    TBox* FirstChild() const { return m_children.empty() ? nullptr : m_children.front(); }
    TBox* LastChild() const { return m_children.empty() ? nullptr : m_children.back(); }
    const std::vector<TBox*>& Children() const { return m_children; }
    int32_t IndexOfChild(const TBox* child) const;
    /// Adds a box made for this one (AcquireBox with this owner).
    void AppendChild(TBox* child);
    void InsertChild(int32_t index, TBox* child);
    /// Takes a child out of the list without releasing it.
    void RemoveChild(TBox* child);

    int32_t Width() const { return Bounds.Right - Bounds.Left; }
    int32_t Height() const { return Bounds.Bottom - Bounds.Top; }
    /// Height less top and bottom padding.
    int32_t InnerHeight() const;
    /// Width less left and right padding.
    int32_t InnerWidth() const;
    bool HasFlag(uint32_t flag) const { return (Flags & flag) != 0; }
    /// Lines in slots that still hold one.
    int32_t LiveLineCount() const;
    /// The last line of the box's own list (nullptr when none).
    model::TLine* LastOwnLine() const;
    model::TLine* FirstOwnLine() const;

    // Tree queries.
    TBox* EnclosingColumn();
    /// The column, else the nearest story area that is neither a table nor a cell.
    TBox* ColumnBox();
    /// The story area of a role in the enclosing column, made when missing.
    TBox* GetStoryArea(BoxRole role);
    TBox* EnclosingCell();
    TBox* EnclosingTable();
    bool HasAncestor(const TBox* other) const;
    /// A proper ancestor carries CellStarts.
    bool InStartedCell() const;
    bool IsEmpty() const;
    bool IsAtTopOfPage();
    model::TLine* FirstLine(TRoleSet roles = 0);
    model::TLine* LastLine(TRoleSet roles = 0);
    std::vector<model::TLine*> CollectLines(TRoleSet roles = 0);
    int32_t CountLines(TRoleSet roles = 0);
    /// Every line of an accepted role lies in a paragraph of the range.
    bool LinesWithinRows(TRoleSet roles, const model::TDocRange& range);
    /// Lines before `line` in tree order, among the header and footer boxes when
    /// the line stands in one, else among the others.
    int32_t LineOrdinal(const model::TLine* line);
    /// The smallest index in its paragraph of a line of the paragraph; 2147483647 when none.
    int32_t FirstLineIndexOf(int32_t paragraph);
    /// The section of the first line of the main, note or header stories in the box.
    model::TSection* GetSection();
    bool CellInSelection();
    /// The shading of the enclosing real cell, 0xFF000000 none.
    int32_t CellBackgroundColor();

    // Geometry.
    host::TPoint TwipsPointToAncestor(host::TPoint point, const TBox* ancestor) const;
    host::TPoint PixelPointToAncestor(host::TPoint point, const TBox* ancestor) const;
    host::TPoint PixelPointToView(host::TPoint point) const;
    host::TPoint PixelPointToPage(host::TPoint point) const;
    /// The width, twips, that line fitting gets for a paragraph in this box.
    int32_t TextWidth(int32_t paragraph);
    /// Pixel rectangles of the box and its subtree at the zoom.
    void UpdatePixelRects();
    void StackFromTop();
    /// With moveShapes, the page's shapes anchored in lines below this box move with it.
    void StackFromBottom(bool moveShapes);
    void CentreChildren();
    /// Stacks only the children of the main and header-footer roles.
    void StackStoryAreas();
    /// Grows a child by `amount` twips, growing the parents as needed; `granted`
    /// is what it grew by. True when granted in full or forced.
    bool GrowChild(TBox* child, int32_t amount, bool force, int32_t& granted);
    /// The box of the subtree that best answers a pixel point in this box's coordinates.
    TBox* HitTest(int32_t x, int32_t y, TRoleSet roles, bool acceptEmpty);

    /// The pool's creation path; boxes are made by AcquireBox.
    explicit TBox(TBoxKind kind) : Kind(kind) {}

protected:
    friend TBox* AcquireBox(TBox* owner, TBoxKind kind);
    friend void ReleaseBox(TBox* box);
    friend void ReleaseChildBoxes(TBox* box);
    friend struct TLayoutStateOps;
    /// Back to the values of a box fresh from the pool.
    virtual void ResetForPool();
    void DetachLines();

    std::vector<TBox*> m_children;
    /// The stamp of the last layout-state restore that recorded this box.
    uint32_t m_stateMark = 0;
};

/// Kind 1: a cell of a table row, a row-end box or a hidden merged cell.
class TCellBox final : public TBox {
public:
    TCellBox() : TBox(TBoxKind::Cell) {}
    ~TCellBox() override;

    /// The cell's index in its row; -1 for a row-end box.
    int32_t CellIndex = 0;
    /// The cell's paragraphs; a row-end box: its mark (offsets 0 to 1).
    model::TDocRange CellRange{};
    /// The cell's entry in its row record.
    model::TTableCell* CellDef = nullptr;
    /// For a cell that starts a vertical merge: the ordinal of the last row it covers.
    int32_t MergeEndRow = 0;
    model::TTableRow* Row = nullptr;
    model::TDocRange RowRange{};

    bool IsRealCell() const
    {
        return HasFlag(BoxFlag::Cell) && !HasFlag(BoxFlag::HiddenCell | BoxFlag::RowEnd);
    }
    /// Left and right x of the cell in row coordinates, twips; 0x3FFFFFFF for a row-end box.
    void GetEdges(int32_t& left, int32_t& right) const;
    /// Stacks the children by the cell's vertical alignment.
    void AlignContent();

protected:
    void ResetForPool() override;
};

/// Kind 2: the part of a table laid out in one story area.
class TTableBox final : public TBox {
public:
    TTableBox() : TBox(TBoxKind::Table) {}
    ~TTableBox() override;

    int32_t TableStart = 0;
    /// Smallest left and top, largest right and bottom of the real cells, twips.
    host::TRect CellsBounds{};
    host::TRect PixelCellsBounds{};
    /// Pixels: set when the table starts (move) or ends (size) in this box.
    host::TRect MoveHandle{};
    host::TRect SizeHandle{};
    int32_t HeaderRowCount = 0;
    int32_t HeaderHeight = 0;
    int32_t HeaderEnd = 0;

protected:
    void ResetForPool() override;
};

/// Kind 3: a laid-out page, the root of its box tree.
class TPage final : public TBox {
public:
    TPage() : TBox(TBoxKind::Page) {}
    ~TPage() override;

    int32_t PageIndex = 0;
    model::TSection* Section = nullptr;
    model::TField* HeaderField = nullptr;
    model::TField* FooterField = nullptr;
    TBox* HeaderBox = nullptr;
    TBox* FooterBox = nullptr;
    /// Note numbers running at the current end of the layout.
    int32_t NextFootnote = 0;
    int32_t NextEndnote = 0;
    /// Note text still to place; nullptr when none was ever pending.
    model::TFragmentPtr PendingFootnotes;
    model::TFragmentPtr PendingEndnotes;
    std::vector<TLayoutState*> LayoutStates;
    /// Floating shapes placed on the page, in placement order.
    std::vector<model::TShape*> Shapes;
    /// While the page is built: shapes whose anchors go to a later page.
    std::vector<model::TShape*> PostponedShapes;
    /// While a page that placed nothing is built again: the floating shapes it placed, whose
    /// wrapping it ignores (with it their anchor line could go on no page at all).
    std::vector<model::TShape*> UnwrappedShapes;
    /// The page does not wrap text around the shape (it stands over the text).
    bool IgnoresWrapping(const model::TShape* shape) const;
    /// Twips already subtracted from the page's shape rectangles by the arrangement.
    int32_t HiddenTop = 0;
    /// The rectangles of the header and footer shapes in painting order.
    std::vector<host::TRect> ShapeRects;
    /// Lines of the text or the notes that building this page took from other pages: pages are
    /// built in order, so a page that takes lines from an earlier one repeats it.
    int32_t LinesTaken = 0;

    bool HasPendingNotes() const;
    bool HasPendingFootnotes() const;
    bool HasPendingEndnotes() const;

    void SaveLayoutState();
    /// Returns the subtree to the top state, which stays on the stack.
    void RestoreLayoutState();
    void DropLayoutState();
    void DiscardLayoutState(TLayoutState* state);

    /// Lays a header or footer container out in its box for painting.
    void LayOutHeaderFooter(model::TField* field);
    /// Empties the header or footer box whose container is being edited.
    void ClearHeaderFooterBox();
    int32_t BodyTop() const;
    int32_t BodyBottom() const;
    /// Shapes held by a box of the page move to page coordinates.
    void ShapesToPageCoordinates();
    /// Places the anchor marker of the selected shapes; true when one was placed.
    bool PlaceAnchorMarker();

protected:
    void ResetForPool() override;
};

/// A box of the kind from its pool, reset, whose Parent and Page follow `owner`
/// (for a page, `owner` is unused and Doc must be set by the caller through
/// AcquirePage). The caller adds it to the owner.
TBox* AcquireBox(TBox* owner, TBoxKind kind);
TCellBox* AcquireCellBox(TBox* owner);
TTableBox* AcquireTableBox(TBox* owner);
TPage* AcquirePage(model::TDoc& doc);
/// Detaches the box's lines, releases its children and pools it (or frees it
/// when the heap is large). The box must already be out of its parent's list.
void ReleaseBox(TBox* box);
/// Releases every child, last first.
void ReleaseChildBoxes(TBox* box);
/// Takes a child out of its parent and releases it.
void RemoveAndReleaseBox(TBox* box);

/// Boxes waiting in the pool of a kind, and every box alive (pooled or in use).
size_t PooledBoxCount(TBoxKind kind);
size_t LiveBoxCount();
/// Frees every pooled box (tests and shutdown).
void ClearBoxPools();

/// Puts a line at the end of a flow box (index in box, flag 0x10 re-armed).
void PlaceLineInBox(model::TLine& line, TBox& box);

/// Lines ordered by paragraph, then by index in the paragraph.
int CompareLinesInBox(const model::TLine* a, const model::TLine* b);

} // namespace layout
