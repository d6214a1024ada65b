// Tables in the flow: rows laid out one by one into a table box of cell boxes,
// continued on later pages below repeated header rows, rows that may not break
// moved whole, vertically merged cells, row-end marks, and the geometry of
// rows and borders.

#include "layout/Flow.h"

#include "host/base/Numeric.h"
#include "layout/DocLayout.h"
#include "layout/FlowInternal.h"
#include "layout/LayoutInternal.h"
#include "layout/LineFitting.h"
#include "layout/ViewGeometry.h"
#include "model/BorderSets.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TShape.h"
#include "model/TTableRow.h"
#include "model/Units.h"

#include <algorithm>
#include <climits>

namespace layout {

using namespace model;

static int32_t CellCount(const TTableRow& row)
{
    return std::clamp(row.Record.CellCount, 0, MaxTableCells);
}

static int32_t ResolvedWidth(const TBorder& border)
{
    return border.Extra[BorderExtra::ResolvedWidth];
}

static int32_t EffectiveWidth(const TBorder& border)
{
    return border.Extra[BorderExtra::EffectiveWidth];
}

static bool InVerticalMerge(const TCellBox* cell)
{
    return cell->CellDef && cell->CellDef->Merged;
}

static int32_t OrdinalOf(const TCellBox* cell)
{
    return cell->Row ? cell->Row->LayoutOrdinal : 0;
}

// ---- row geometry

void PrepareTableRows(TDoc& doc, int32_t width, const std::vector<TTableRow*>& rows)
{
    bool changed = false;
    for (size_t i = 0; i < rows.size(); ++i) {
        TTableRow* row = rows[i];
        TTableRow* previous = i > 0 ? rows[i - 1] : nullptr;
        TTableRow* next = i + 1 < rows.size() ? rows[i + 1] : nullptr;
        if (previous != row->LayoutPrevious || next != row->LayoutNext ||
            width != row->Record.AvailableWidth || row->Record.Changed) {
            row->LayoutPrevious = previous;
            row->LayoutNext = next;
            changed = true;
        }
    }
    if (!changed)
        return;
    std::vector<TTableRowRecord*> records;
    records.reserve(rows.size());
    for (TTableRow* row : rows)
        records.push_back(&row->Record);
    FitTableRowsToWidth(records, width, doc.NoTablePercentScaling);

    // Vertical edges: the widest border meeting at an x anywhere in the table.
    struct TEdge {
        int32_t X;
        int32_t Width;
    };
    std::vector<TEdge> edges;
    auto addEdge = [&](int32_t x, TBorder& border) {
        const int32_t width = (border.Style == NoBorderStyle || border.Style == 0) ? 0 : border.Width;
        border.Extra[BorderExtra::EffectiveWidth] = width;
        for (TEdge& e : edges)
            if (NearlyEqual(e.X, x)) {
                e.Width = std::max(e.Width, width);
                return;
            }
        edges.push_back({x, width});
    };
    auto edgeWidth = [&](int32_t x) {
        for (const TEdge& e : edges)
            if (NearlyEqual(e.X, x))
                return e.Width;
        return 0;
    };
    for (TTableRow* row : rows) {
        TTableRowRecord& r = row->Record;
        for (int32_t c = 0; c < CellCount(*row); ++c) {
            TTableCell& cell = r.Cells[size_t(c)];
            if (cell.Merged && !cell.MergeStart)
                continue;
            const int32_t left = c == 0 ? r.Left : r.Cells[size_t(c - 1)].Right;
            addEdge(left, cell.Borders[0]);
            addEdge(cell.Right, cell.Borders[2]);
        }
    }
    for (TTableRow* row : rows) {
        TTableRowRecord& r = row->Record;
        for (int32_t c = 0; c < CellCount(*row); ++c) {
            TTableCell& cell = r.Cells[size_t(c)];
            const int32_t left = c == 0 ? r.Left : r.Cells[size_t(c - 1)].Right;
            cell.Borders[0].Extra[BorderExtra::ResolvedWidth] = edgeWidth(left);
            cell.Borders[2].Extra[BorderExtra::ResolvedWidth] = edgeWidth(cell.Right);
        }
    }

    // Horizontal edges: a merged area has one top and one bottom border.
    for (TTableRow* row : rows)
        for (int32_t c = 0; c < CellCount(*row); ++c)
            row->Record.Cells[size_t(c)].Borders[1].Extra[BorderExtra::EffectiveWidth] = -1;
    auto styled = [](const TBorder& b) {
        return b.Style == NoBorderStyle ? 0 : b.Width;
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        TTableRowRecord& r = rows[i]->Record;
        for (int32_t c = 0; c < CellCount(*rows[i]); ++c) {
            TTableCell& cell = r.Cells[size_t(c)];
            if (cell.Merged && !cell.MergeStart && EffectiveWidth(cell.Borders[1]) != -1)
                continue;
            std::vector<TTableCell*> continuations;
            if (cell.MergeStart)
                for (size_t j = i + 1; j < rows.size(); ++j) {
                    TTableCell* below = nullptr;
                    for (int32_t d = 0; d < CellCount(*rows[j]); ++d) {
                        TTableCell& candidate = rows[j]->Record.Cells[size_t(d)];
                        if (candidate.Merged && !candidate.MergeStart &&
                            NearlyEqual(candidate.Right, cell.Right))
                            below = &candidate;
                    }
                    if (!below)
                        break;
                    continuations.push_back(below);
                }
            cell.Borders[1].Extra[BorderExtra::EffectiveWidth] = styled(cell.Borders[1]);
            cell.Borders[3].Extra[BorderExtra::EffectiveWidth] = styled(cell.Borders[3]);
            for (TTableCell* below : continuations) {
                below->Borders[1].Extra[BorderExtra::EffectiveWidth] = 0;
                below->Borders[3].Extra[BorderExtra::EffectiveWidth] = 0;
            }
            if (!continuations.empty()) {
                continuations.back()->Borders[3].Extra[BorderExtra::EffectiveWidth] = styled(cell.Borders[3]);
                cell.Borders[3].Extra[BorderExtra::EffectiveWidth] = 0;
            }
        }
    }
    for (size_t k = rows.size() + 1; k-- > 0;) {
        // Boundary k lies between row k - 1 (above) and row k (below).
        int32_t w = 0;
        if (k > 0)
            for (int32_t c = 0; c < CellCount(*rows[k - 1]); ++c)
                w = std::max(w, EffectiveWidth(rows[k - 1]->Record.Cells[size_t(c)].Borders[3]));
        if (k < rows.size())
            for (int32_t c = 0; c < CellCount(*rows[k]); ++c)
                w = std::max(w, EffectiveWidth(rows[k]->Record.Cells[size_t(c)].Borders[1]));
        if (k > 0)
            for (int32_t c = 0; c < CellCount(*rows[k - 1]); ++c)
                rows[k - 1]->Record.Cells[size_t(c)].Borders[3].Extra[BorderExtra::ResolvedWidth] = w;
        if (k < rows.size())
            for (int32_t c = 0; c < CellCount(*rows[k]); ++c)
                rows[k]->Record.Cells[size_t(c)].Borders[1].Extra[BorderExtra::ResolvedWidth] = w;
    }
}

// The rows a vertical merge reaches below its cell's row are laid out already: nothing below
// is left to take the rest of the merged cell's content.
static bool MergeRowsLaidOut(TDoc& doc, const TCellBox& cell)
{
    TDocRange row = cell.RowRange;
    for (int32_t k = OrdinalOf(&cell); k < cell.MergeEndRow; ++k) {
        const int32_t next = row.End.Paragraph + 1;
        if (next >= doc.ParagraphCount() || !doc.IsInTable(next))
            break;
        doc.RowRange(next, row);
    }
    return row.End.Paragraph < doc.ParagraphCount() && doc.Paragraph(row.End.Paragraph)->IsLaidOut();
}

bool CellsComplete(TDoc& doc, const std::vector<TCellBox*>& cells, bool mergeAware)
{
    int32_t maxOrd = 0;
    for (const TCellBox* cell : cells)
        maxOrd = std::max(maxOrd, OrdinalOf(cell));
    std::vector<TCellBox*> examined;
    for (TCellBox* cell : cells) {
        // (A table of one merged column has no cell of the row's own ordinal: the merge's rows
        // tell whether it still reaches below.)
        if (mergeAware && InVerticalMerge(cell) && cell->MergeEndRow > maxOrd &&
            !MergeRowsLaidOut(doc, *cell))
            continue;
        const TLine* last = cell->LastLine();
        if (last && last->Paragraph) {
            const TPar* par = last->Paragraph;
            if (par->GetIndex() != cell->CellRange.End.Paragraph || last->First + last->Count < par->Length())
                return false;
        }
        examined.push_back(cell);
    }
    for (TCellBox* cell : examined)
        cell->Flags |= BoxFlag::CellComplete;
    return true;
}

// ---- the flow's table steps

void TFlow::CollectLastRowCells(int32_t tableStart, std::vector<TCellBox*>& cells)
{
    cells.clear();
    if (m_box.Role == BoxRole::HeaderFooter)
        return;
    const TPar* first = m_doc.Paragraph(tableStart);
    if (first->GetLineCount() == 0 || !first->GetLine(0)->Box)
        return;
    const TDocLayout& layout = DocLayout(m_doc);
    // A table box anywhere below a page, not inside another table box.
    TTableBox* found = nullptr;
    std::vector<TBox*> stack;
    for (auto page = layout.Pages.rbegin(); page != layout.Pages.rend() && !found; ++page) {
        stack.assign(1, *page);
        while (!stack.empty() && !found) {
            TBox* box = stack.back();
            stack.pop_back();
            if (box->Kind == TBoxKind::Table) {
                TTableBox* table = static_cast<TTableBox*>(box);
                if (table->TableStart == tableStart && table != m_table)
                    found = table;
                continue;
            }
            // Children last first, so that the search meets the page's last table first.
            for (TBox* child : box->Children())
                stack.push_back(child);
        }
    }
    if (!found)
        return;
    int32_t bottom = INT32_MIN;
    for (auto it = found->Children().rbegin(); it != found->Children().rend(); ++it)
        if ((*it)->Kind == TBoxKind::Cell && static_cast<TCellBox*>(*it)->IsRealCell()) {
            bottom = (*it)->Bounds.Bottom;
            break;
        }
    for (TBox* child : found->Children())
        if (child->Kind == TBoxKind::Cell && static_cast<TCellBox*>(child)->IsRealCell() &&
            child->Bounds.Bottom == bottom)
            cells.push_back(static_cast<TCellBox*>(child));
}

void TFlow::LayOutHiddenCell(int32_t paragraph, int32_t cellIndex, TTableRow* row, const TDocRange& rowRange)
{
    if (paragraph < 0 || paragraph >= m_doc.ParagraphCount() || m_doc.Paragraph(paragraph)->IsLaidOut())
        return;
    TCellBox* cell = AcquireCellBox(m_table);
    cell->Flags = BoxFlag::Cell | BoxFlag::StoryArea | BoxFlag::HiddenCell;
    cell->Role = m_box.Role;
    cell->CellIndex = cellIndex;
    m_doc.CellRange(paragraph, cell->CellRange);
    cell->Row = row;
    cell->RowRange = rowRange;
    cell->CellDef = row && cellIndex < CellCount(*row) ? &row->Record.Cells[size_t(cellIndex)] : nullptr;
    cell->MaxHeight = 0;
    m_table->AppendChild(cell);
    TStateFlagScope unlimited(m_doc, TStateFlag::LayoutWithoutLimits);
    TDocRange range = cell->CellRange;
    FlowParagraphs(*cell, range);
}

void TFlow::EqualiseRowBottoms(std::vector<TCellBox*>& cells, int32_t rowOnPage)
{
    if (cells.empty() || cells.front()->Parent != m_table)
        return;
    int32_t bottom = 0;
    for (const TCellBox* cell : cells)
        bottom = std::max(bottom, cell->Bounds.Bottom);
    for (TCellBox* cell : cells) {
        cell->Bounds.Bottom = bottom;
        cell->AlignContent();
    }
    if (m_table->HasFlag(BoxFlag::TableStarts) && m_table->HeaderRowCount == rowOnPage)
        m_table->HeaderHeight = bottom;
}

void TFlow::FinishTableBox(const TDoc::TCachedTable& cached)
{
    TTableBox& table = *m_table;
    const std::vector<TTableRow*>& rows = cached.Rows;
    const model::TRowAlign alignment = rows.empty() ? model::TRowAlign::Left : rows.front()->Record.Alignment;
    const bool draft = m_doc.View().IsDraftView();
    if ((alignment != model::TRowAlign::Left || draft) && !rows.empty()) {
        const int32_t minLeft = cached.LeftEdge;
        const int32_t maxRight = cached.RightEdge;
        int64_t shift = 0;
        if (alignment == model::TRowAlign::Left) {
            shift = std::max<int64_t>(0, -int64_t(minLeft));
        } else {
            int64_t width = table.InnerWidth();
            if (m_doc.View().GetViewMode() == TViewMode::DraftPartial)
                width = m_doc.Sections().At(0)->PageParams.TextWidth;
            else if (m_doc.View().GetViewMode() == TViewMode::Draft)
                width =
                    int64_t(m_doc.View().PixelsToTwips(m_doc.Window() ? m_doc.Window()->ViewWidth() : 0)) -
                    2 * int64_t(MeasureDraftViewWidth(m_doc).LeftMargin);
            if (alignment == model::TRowAlign::Center)
                shift = (width - (int64_t(maxRight) - minLeft)) / 2 - minLeft;
            else
                shift = width - maxRight;
        }
        const int32_t dx = host::Saturate(shift);
        for (TBox* child : table.Children())
            if (!child->HasFlag(BoxFlag::HiddenCell)) {
                child->Bounds.Left = host::SaturatingAdd(child->Bounds.Left, dx);
                child->Bounds.Right = host::SaturatingAdd(child->Bounds.Right, dx);
            }
        if (draft) {
            int32_t smallest = INT32_MAX;
            for (TBox* child : table.Children())
                smallest = std::min(smallest, child->Bounds.Left);
            const int64_t over = int64_t(smallest) - table.Padding.Left;
            if (smallest != INT32_MAX && over < 0)
                for (TBox* child : table.Children()) {
                    child->Bounds.Left = host::Saturate(child->Bounds.Left - over);
                    child->Bounds.Right = host::Saturate(child->Bounds.Right - over);
                }
        }
    }
    host::TRect bounds{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (TBox* child : table.Children())
        if (child->Kind == TBoxKind::Cell && static_cast<TCellBox*>(child)->IsRealCell()) {
            bounds.Left = std::min(bounds.Left, child->Bounds.Left);
            bounds.Top = std::min(bounds.Top, child->Bounds.Top);
            bounds.Right = std::max(bounds.Right, child->Bounds.Right);
            bounds.Bottom = std::max(bounds.Bottom, child->Bounds.Bottom);
        }
    table.CellsBounds = bounds.Left <= bounds.Right ? bounds : host::TRect{};
    if (!table.HasFlag(BoxFlag::TableStarts) && table.HeaderRowCount > 0)
        m_page->Flags |= BoxFlag::RepeatsHeader;
}

TCellBox* TFlow::NewCellBox(int32_t rowOnPage)
{
    TCellBox* cell = AcquireCellBox(m_table);
    cell->Flags =
        BoxFlag::Cell | BoxFlag::StoryArea | (rowOnPage == 0 ? uint32_t(BoxFlag::FirstRowOnPage) : 0u);
    cell->Role = m_box.Role;
    return cell;
}

// The row after the one that ends at `rowEnd`, with its range; nullptr past the table.
static TTableRow* RowAfter(TDoc& doc, int32_t rowEnd, const TDocRange& table, TDocRange& rowRange)
{
    const int32_t next = rowEnd + 1;
    if (next > table.End.Paragraph || !doc.IsInTable(next))
        return nullptr;
    doc.RowRange(next, rowRange);
    return doc.TableRowOf(next);
}

/// One LayOutTable call: the table box, the row being placed and the cells of the row above it.
// The table's paragraphs up to its last row's end mark: cell paragraphs after it that no row end
// closes (a damaged file's) make no row, and flow on after the table as text.
static TDocRange RowsOf(TDoc& doc, const TDocRange& table)
{
    TDocRange rows = table;
    int32_t last = table.End.Paragraph;
    while (last > table.Start.Paragraph && !doc.IsRowEndMarker(last))
        --last;
    if (last < table.End.Paragraph && doc.IsRowEndMarker(last))
        MakeRange(table.Start.Paragraph, 0, last, doc.ParagraphLength(last), rows);
    return rows;
}

struct TFlow::TTableRun {
    TTableRun(TDoc& doc, TDoc::TCachedTable& cached)
        : Cached(cached), Rows(cached.Rows), TableRange(RowsOf(doc, cached.Range))
    {
    }

    // Read where the table caches keep it, not copied: a long table comes here for every page.
    TDoc::TCachedTable& Cached;
    const std::vector<TTableRow*>& Rows;
    /// The table's paragraphs, up to its last row's end.
    const TDocRange TableRange;
    TTableBox* Table = nullptr;
    bool PageLayout = false;
    /// The table starts at the top of its page: its first row may break whatever it asks.
    bool TableAtTop = false;
    int32_t RowOnPage = 0;
    std::vector<TCellBox*> PrevCells;
    std::vector<TCellBox*> RowCells;
    TTableRow* Row = nullptr;
    TDocRange RowRange{};
    int32_t Ordinal = 0;
    /// A row could not go on this page (or not whole): the table stops here.
    bool Stop = false;
    /// The table's last row is placed.
    bool Complete = false;
};

// The rows' geometry is made ready once for a width: it stays until the table changes.
void TFlow::PrepareRows(TTableRun& run, int32_t width)
{
    TDoc::TCachedTable& cached = run.Cached;
    if (cached.PreparedWidth == width)
        return;
    PrepareTableRows(m_doc, width, run.Rows);
    cached.PreparedWidth = width;
    int32_t left = INT32_MAX;
    int32_t right = INT32_MIN;
    for (const TTableRow* row : run.Rows) {
        left = std::min(left, row->Record.Left);
        if (CellCount(*row) > 0)
            right = std::max(right, row->Record.Cells[size_t(CellCount(*row) - 1)].Right);
    }
    cached.LeftEdge = left;
    cached.RightEdge = right == INT32_MIN ? left : right;
}

TTableBox* TFlow::OpenTableBox(const TDocRange& tableRange)
{
    m_table = AcquireTableBox(&m_box);
    TTableBox* table = m_table;
    table->Flags = BoxFlag::Table;
    table->TableStart = tableRange.Start.Paragraph;
    table->Role = m_box.Role;
    table->Bounds.Right = m_box.Width();
    table->Padding.Left = m_box.Padding.Left;
    table->Padding.Right = m_box.Padding.Right;
    const int32_t top = m_box.LastChild() ? m_box.LastChild()->Bounds.Bottom : m_box.Padding.Top;
    table->Bounds.Top = table->Bounds.Bottom = top;
    m_box.AppendChild(table);
    return table;
}

// The table's first row: on a page, the header rows are counted from it.
void TFlow::StartTableRows(TTableRun& run)
{
    TTableBox* table = run.Table;
    table->Flags |= BoxFlag::TableStarts;
    BeginKeepChain(run.TableRange);
    if (run.PageLayout) {
        PrepareRows(run, table->InnerWidth());
        table->HeaderEnd = table->TableStart - 1;
        for (const TTableRow* r : run.Rows) {
            if (!r->Record.HeaderRow || table->HeaderEnd + 1 > run.TableRange.End.Paragraph)
                break;
            ++table->HeaderRowCount;
            TDocRange header;
            m_doc.RowRange(table->HeaderEnd + 1, header);
            table->HeaderEnd = header.End.Paragraph;
        }
    } else {
        PrepareRows(run, m_doc.Sections().PageSectionOfParagraph(table->TableStart)->PageParams.TextWidth);
    }
    m_doc.RowRange(table->TableStart, run.RowRange);
    run.Row = m_doc.TableRowOf(table->TableStart);
}

// The row above closes on this page: its cells share one bottom, at least the row's height.
void TFlow::CloseRowAbove(TTableRun& run, const TCellBox& last, int32_t lastOrdinal)
{
    const int32_t height = last.Row ? last.Row->Record.Height : 0;
    int64_t bottom = int64_t(std::abs(int64_t(height))) + last.Bounds.Top;
    for (const TCellBox* cell : run.PrevCells)
        if (!InVerticalMerge(cell) || cell->MergeEndRow <= lastOrdinal)
            bottom = std::max<int64_t>(bottom, cell->Bounds.Bottom);
    for (TCellBox* cell : run.PrevCells)
        if (!InVerticalMerge(cell) || cell->MergeEndRow <= lastOrdinal) {
            cell->Bounds.Bottom = host::Saturate(bottom);
            cell->AlignContent();
        }
    TTableBox* table = run.Table;
    if (table->HasFlag(BoxFlag::TableStarts) && table->HeaderRowCount == run.RowOnPage)
        table->HeaderHeight = host::Saturate(bottom);
}

TFlow::TNextRow TFlow::FindNextRow(TTableRun& run)
{
    if (run.RowOnPage == 0)
        CollectLastRowCells(run.TableRange.Start.Paragraph, run.PrevCells);
    else
        run.PrevCells = run.RowCells;
    run.Ordinal = 0;
    if (run.PrevCells.empty()) {
        StartTableRows(run);
        return run.Row ? TNextRow::Found : TNextRow::Missing;
    }
    PrepareRows(run, run.Rows.empty() ? 0 : run.Rows.front()->Record.AvailableWidth);
    int32_t maxOrd = 0;
    for (const TCellBox* cell : run.PrevCells)
        maxOrd = std::max(maxOrd, OrdinalOf(cell));
    const TCellBox* ofMax = nullptr;
    for (auto it = run.PrevCells.rbegin(); it != run.PrevCells.rend() && !ofMax; ++it)
        if (OrdinalOf(*it) == maxOrd)
            ofMax = *it;
    if (!CellsComplete(m_doc, run.PrevCells, true)) {
        // The row above goes on from the page before.
        run.Row = ofMax->Row;
        run.RowRange = ofMax->RowRange;
        run.Ordinal = maxOrd;
        return run.Row ? TNextRow::Found : TNextRow::Missing;
    }
    run.Ordinal = maxOrd + 1;
    run.Row = RowAfter(m_doc, ofMax->RowRange.End.Paragraph, run.TableRange, run.RowRange);
    while (run.Row && m_doc.Paragraph(run.RowRange.End.Paragraph)->IsLaidOut()) {
        ++run.Ordinal;
        run.Row = RowAfter(m_doc, run.RowRange.End.Paragraph, run.TableRange, run.RowRange);
    }
    if (run.PrevCells.front()->Parent == run.Table)
        CloseRowAbove(run, *ofMax, maxOrd);
    if (!run.Row)
        return TNextRow::TableDone; // the previous row was the table's last
    BeginKeepChain(run.RowRange);
    return TNextRow::Found;
}

// The ordinal of the last row a vertical merge starting at `def` reaches.
static int32_t MergeEndRow(TDoc& doc, const TTableCell& def, int32_t ordinal, const TDocRange& rowRange,
                           const TDocRange& tableRange)
{
    int32_t end = ordinal;
    if (!def.MergeStart)
        return end;
    int32_t p = rowRange.End.Paragraph + 1;
    while (p <= tableRange.End.Paragraph && doc.IsInTable(p)) {
        const TTableRow* below = doc.TableRowOf(p);
        bool continues = false;
        for (int32_t c = 0; below && c < CellCount(*below) && !continues; ++c) {
            const TTableCell& other = below->Record.Cells[size_t(c)];
            continues = other.Merged && !other.MergeStart && NearlyEqual(other.Right, def.Right);
        }
        if (!continues)
            break;
        ++end;
        TDocRange belowRange;
        doc.RowRange(p, belowRange);
        p = belowRange.End.Paragraph + 1;
    }
    return end;
}

// The top of a new cell: below the repeated header rows or the top border on a page's first
// row, else below the cell above.
int32_t TFlow::NewCellTop(const TTableRun& run, const TCellBox& cell) const
{
    TTableBox* table = run.Table;
    if (run.RowOnPage > 0) {
        for (size_t k = run.PrevCells.size(); k-- > 0;) {
            const TCellBox* above = run.PrevCells[k];
            if (!InVerticalMerge(above) || above->MergeEndRow <= run.Ordinal - 1 || k == 0)
                return above->Bounds.Bottom;
        }
        return 0;
    }
    TTableBox* header = nullptr;
    if (!table->HasFlag(BoxFlag::TableStarts)) {
        const TPar* first = m_doc.Paragraph(table->TableStart);
        if (first->GetLineCount() > 0 && first->GetLine(0)->Box)
            if (TBox* enclosing = TBox::From(first->GetLine(0)->Box)->EnclosingTable())
                header = static_cast<TTableBox*>(enclosing);
    }
    if (header && header->HeaderHeight > 0) {
        table->HeaderRowCount = header->HeaderRowCount;
        table->HeaderHeight = header->HeaderHeight;
        table->HeaderEnd = header->HeaderEnd;
        return header->HeaderHeight;
    }
    if (run.PageLayout || table->HasFlag(BoxFlag::TableStarts))
        return ResolvedWidth(cell.CellDef->Borders[1]) / 2;
    return 0;
}

// The cell boxes of the row: new ones, or those of the page before that a vertical merge
// continues.
void TFlow::PlaceRowCells(TTableRun& run)
{
    TTableRow* row = run.Row;
    TTableBox* table = run.Table;
    int32_t next = run.RowRange.Start.Paragraph;
    for (int32_t i = 0; i < CellCount(*row); ++i) {
        TTableCell& def = row->Record.Cells[size_t(i)];
        TCellBox* prev = nullptr;
        if (def.Merged && !def.MergeStart) {
            for (auto it = run.PrevCells.rbegin(); it != run.PrevCells.rend() && !prev; ++it) {
                int32_t left = 0;
                int32_t right = 0;
                (*it)->GetEdges(left, right);
                if (NearlyEqual(right, def.Right))
                    prev = *it;
            }
            if (prev && next < m_doc.ParagraphCount())
                m_doc.Paragraph(next)->VisibleCellParagraph = prev->CellRange.Start.Paragraph;
        }
        if (next > run.RowRange.End.Paragraph)
            break; // fewer cells than the record says
        if (prev && prev->Parent == table) {
            LayOutHiddenCell(next, i, row, run.RowRange);
            TDocRange hidden;
            m_doc.CellRange(next, hidden);
            next = hidden.End.Paragraph + 1;
            run.RowCells.push_back(prev);
            continue;
        }
        TCellBox* cell = NewCellBox(run.RowOnPage);
        if (!prev) {
            cell->CellIndex = i;
            m_doc.CellRange(next, cell->CellRange);
            // A row whose record names fewer cells than its paragraphs end (a damaged file's): its
            // last cell takes the rest, which no cell would show otherwise.
            if (i == CellCount(*row) - 1 && cell->CellRange.End.Paragraph < run.RowRange.End.Paragraph - 1) {
                const int32_t last = run.RowRange.End.Paragraph - 1;
                MakeRange(cell->CellRange.Start.Paragraph, cell->CellRange.Start.Offset, last,
                          m_doc.ParagraphLength(last), cell->CellRange);
            }
            next = cell->CellRange.End.Paragraph + 1;
            cell->CellDef = &def;
            cell->Row = row;
            cell->RowRange = run.RowRange;
            if (def.Merged)
                cell->MergeEndRow = MergeEndRow(m_doc, def, run.Ordinal, run.RowRange, run.TableRange);
        } else {
            cell->CellIndex = prev->CellIndex;
            cell->CellRange = prev->CellRange;
            cell->CellDef = prev->CellDef;
            cell->MergeEndRow = prev->MergeEndRow;
            cell->Row = prev->Row;
            cell->RowRange = prev->RowRange;
            LayOutHiddenCell(next, i, row, run.RowRange);
            TDocRange hidden;
            m_doc.CellRange(next, hidden);
            next = hidden.End.Paragraph + 1;
        }
        const int32_t leftEdge =
            i == 0 || run.RowCells.empty()
                ? host::SaturatingAdd(table->Padding.Left,
                                      i == 0 ? row->Record.Left : row->Record.Cells[size_t(i - 1)].Right)
                : run.RowCells.back()->Bounds.Right;
        cell->Bounds.Left = leftEdge;
        cell->Bounds.Right = host::SaturatingAdd(table->Padding.Left, def.Right);
        const int32_t cellTop = NewCellTop(run, *cell);
        cell->Bounds.Top = cell->Bounds.Bottom = cellTop;
        run.RowCells.push_back(cell);
        table->AppendChild(cell);
    }
}

// The row-end box holds the row's mark, right of the last cell; null when the mark is placed.
TCellBox* TFlow::AddRowEndBox(TTableRun& run)
{
    const int32_t marker = run.RowRange.End.Paragraph;
    if (m_doc.Paragraph(marker)->IsLaidOut() || run.RowCells.empty())
        return nullptr;
    TTableBox* table = run.Table;
    TCellBox* rowEnd = AcquireCellBox(table);
    rowEnd->Flags = BoxFlag::Cell | BoxFlag::StoryArea | BoxFlag::RowEnd;
    rowEnd->Role = m_box.Role;
    rowEnd->CellIndex = -1;
    MakeRange(marker, 0, marker, 1, rowEnd->CellRange);
    rowEnd->Row = run.Row;
    rowEnd->RowRange = run.RowRange;
    const TCellBox* lastCell = run.RowCells.back();
    rowEnd->Bounds.Left = rowEnd->Bounds.Right = lastCell->Bounds.Right;
    rowEnd->Padding.Left = (lastCell->CellDef ? ResolvedWidth(lastCell->CellDef->Borders[2]) / 2 : 0) + 20;
    const TCellBox* anchor = nullptr;
    for (auto it = run.RowCells.rbegin(); it != run.RowCells.rend() && !anchor; ++it)
        if (!InVerticalMerge(*it) || (*it)->Row == run.Row)
            anchor = *it;
    int32_t rowEndTop = 0;
    if (anchor) {
        rowEndTop = anchor->Bounds.Top;
    } else {
        for (const TCellBox* cell : run.RowCells)
            rowEndTop = std::max(rowEndTop, cell->Bounds.Top);
        for (auto it = table->Children().rbegin(); it != table->Children().rend(); ++it)
            if ((*it)->HasFlag(BoxFlag::RowEnd)) {
                if ((*it)->Bounds.Top == rowEndTop)
                    rowEnd->Bounds.Left = rowEnd->Bounds.Right = (*it)->Bounds.Right;
                break;
            }
    }
    rowEnd->Bounds.Top = rowEnd->Bounds.Bottom = rowEndTop;
    table->AppendChild(rowEnd);
    return rowEnd;
}

// Padding of the cells that start on this page: the cell's margins or the row's, and at least
// half of the borders.
static void PadNewCells(const std::vector<TCellBox*>& rowCells, const std::vector<TCellBox*>& prevCells,
                        const TTableRowRecord& record)
{
    for (TCellBox* cell : rowCells) {
        if (std::find(prevCells.begin(), prevCells.end(), cell) != prevCells.end() || !cell->CellDef)
            continue;
        const TTableCell& def = *cell->CellDef;
        int32_t margins[4];
        for (int k = 0; k < 4; ++k) {
            margins[k] = def.Padding[k] != model::Unset ? def.Padding[k] : record.Padding[k];
            if (margins[k] == model::Unset)
                margins[k] = 0;
        }
        cell->Padding.Left = std::max(margins[0], EffectiveWidth(def.Borders[0]) / 2);
        cell->Padding.Top = host::SaturatingAdd(margins[1], ResolvedWidth(def.Borders[1]) / 2);
        cell->Padding.Right = std::max(margins[2], EffectiveWidth(def.Borders[2]) / 2);
        cell->Padding.Bottom = host::SaturatingAdd(margins[3], ResolvedWidth(def.Borders[3]) / 2);
    }
}

// The cells' content, from where each stopped on the page before; a postponed shape anchored
// in a cell ends what that cell takes. Sets Stop when the page is full.
void TFlow::FlowCellContents(TTableRun& run)
{
    for (TCellBox* cell : run.RowCells) {
        if (!cell->IsEmpty())
            continue;
        const TCellBox* q = nullptr;
        for (const TCellBox* p : run.PrevCells)
            if (p->CellRange.Start.Paragraph == cell->CellRange.Start.Paragraph)
                q = p;
        TDocRange s = cell->CellRange;
        if (!q) {
            cell->Flags |= BoxFlag::CellStarts;
        } else {
            const TLine* last = const_cast<TCellBox*>(q)->LastLine();
            if (!last || !last->Paragraph)
                continue; // an empty cell above: nothing to continue
            const int32_t p = last->Paragraph->GetIndex();
            const int32_t end = last->First + last->Count;
            if (end >= last->Paragraph->Length())
                MakePosition(p + 1, 0, s.Start);
            else
                MakePosition(p, end, s.Start);
        }
        for (TShape* shape : m_page->PostponedShapes) {
            const TPar* anchor = shape->AnchorParagraph();
            if (!anchor)
                continue;
            TDocPosition at;
            MakePosition(anchor->GetIndex(), shape->AnchorOffset(), at);
            if (at.Paragraph == s.Start.Paragraph && at.Offset <= s.Start.Offset) {
                run.Stop = true;
            } else if (ComparePositions(at, s.Start) > 0 && ComparePositions(at, s.End) < 0) {
                s.End = at.Offset == 0 ? EndOfParagraph(m_doc, at.Paragraph - 1) : at;
            }
        }
        if (run.Stop)
            return;
        if (IsRangeEmpty(s) || ComparePositions(s.Start, s.End) >= 0)
            continue;
        const uint32_t r = FlowParagraphs(*cell, s);
        m_shapePlaced = m_shapePlaced || (r & FlowResult::ShapePlaced) != 0;
        m_lastPlacementShape = (r & FlowResult::ShapePlaced) != 0;
        if (r & FlowResult::Full) {
            run.Stop = true;
            return;
        }
    }
}

// A row that may not break (or any row in draft view), not at the top of the page and not
// placed whole, moves on whole unless it holds merged cells.
bool TFlow::RowMustMoveWhole(const TTableRun& run) const
{
    const TTableRowRecord& record = run.Row->Record;
    if (!(record.KeepTogether || !run.PageLayout) || !(run.RowOnPage > 0 || !run.TableAtTop) ||
        m_page->HasFlag(BoxFlag::BreaksKeeps) || CellsComplete(m_doc, run.RowCells, false))
        return false;
    for (int32_t c = 0; c < CellCount(*run.Row); ++c)
        if (record.Cells[size_t(c)].Merged)
            return false;
    return true;
}

// The row's mark, in the height of the row's last cell, and its box as wide as the mark's line.
void TFlow::FlowRowEnd(const TTableRun& run, TCellBox& rowEnd)
{
    for (auto it = run.RowCells.rbegin(); it != run.RowCells.rend(); ++it)
        if (!InVerticalMerge(*it) || (*it)->Row == run.Row) {
            rowEnd.MaxHeight = (*it)->Height();
            break;
        }
    {
        TStateFlagScope unlimited(m_doc, TStateFlag::LayoutWithoutLimits);
        TDocRange mark = rowEnd.CellRange;
        FlowParagraphs(rowEnd, mark);
    }
    const TPar* markPar = m_doc.Paragraph(run.RowRange.End.Paragraph);
    if (markPar->GetLineCount() > 0) {
        TLine& line = *markPar->GetLine(0);
        const int32_t endPixels = LineXAtPosition(line, line.Count);
        const int64_t width =
            int64_t(model::PixelsToTwips(endPixels)) * 11 / 10 + rowEnd.Padding.Left + rowEnd.Padding.Right;
        rowEnd.Bounds.Right = host::Saturate(rowEnd.Bounds.Left + width);
        if (TBox* flow = rowEnd.LastChild())
            flow->Bounds.Right = host::Saturate(width);
    }
}

// One row (or the rest of a row from the page before); false when the table stops here.
bool TFlow::LayOutRow(TTableRun& run)
{
    TTableRow* row = run.Row;
    row->Record.RowRange = run.RowRange;
    row->LayoutOrdinal = run.Ordinal;
    Push(TCheckpoint::Row);
    run.RowCells.clear();
    PlaceRowCells(run);
    TCellBox* rowEnd = AddRowEndBox(run);
    PadNewCells(run.RowCells, run.PrevCells, row->Record);
    FlowCellContents(run);
    if (run.Stop && run.RowOnPage == 0 && m_page->HasFlag(BoxFlag::BreaksKeeps) && !m_shapePlaced) {
        // The page is built again because it placed no text: the row goes on it all the same,
        // cut at the page's bottom, or the table would never end.
        RestoreTo(TCheckpoint::Row);
        Push(TCheckpoint::Row);
        run.Stop = false;
        run.RowCells.clear();
        PlaceRowCells(run);
        rowEnd = AddRowEndBox(run);
        PadNewCells(run.RowCells, run.PrevCells, row->Record);
        TStateFlagScope unlimited(m_doc, TStateFlag::LayoutWithoutLimits);
        FlowCellContents(run);
    }
    if (!run.Stop && RowMustMoveWhole(run))
        run.Stop = true;
    if (!run.Stop) {
        if (rowEnd)
            FlowRowEnd(run, *rowEnd);
        ++run.RowOnPage;
    } else if (!m_shapePlaced) {
        RestoreTo(TCheckpoint::Row);
    }
    Drop(TCheckpoint::Row);
    if (run.Stop || !CellsComplete(m_doc, run.RowCells, true))
        return false;
    const TDocRange& rowRange = run.RowRange;
    if (CellsComplete(m_doc, run.RowCells, false) &&
        (rowRange.End.Paragraph >= run.TableRange.End.Paragraph ||
         rowRange.End.Paragraph >= m_range.End.Paragraph)) {
        run.Complete = rowRange.End.Paragraph >= run.TableRange.End.Paragraph;
        return false;
    }
    if (Has(TCheckpoint::KeepChain) && m_chainEnd < rowRange.Start.Paragraph)
        Drop(TCheckpoint::KeepChain);
    return true;
}

// After the rows: an empty table goes back (with its keep chain), a whole one ends, a cut one
// continues on the next page. True when the flow stops at the table.
bool TFlow::CloseTable(TTableRun& run)
{
    TTableBox* table = run.Table;
    if (table->IsEmpty() && run.Complete && !run.Stop) {
        // Every row was placed on the pages before: nothing of the table is left for this page, and
        // the flow goes on after it.
        RestoreTo(TCheckpoint::Table);
        MakePosition(run.TableRange.End.Paragraph + 1, 0, m_range.Start);
        if (ComparePositions(m_range.Start, m_range.End) >= 0) {
            m_range.Start = m_range.End;
            m_bits = (m_bits & ~FlowResult::Partial) | FlowResult::Completed;
        }
        return false;
    }
    if (table->IsEmpty()) {
        const uint32_t bits = m_bits | ((m_bits & FlowResult::Partial) ? 0u : uint32_t(FlowResult::Full));
        RestoreTo(TCheckpoint::Table);
        m_bits = bits;
        if (!m_chainAtTop)
            RestoreTo(TCheckpoint::KeepChain);
        else
            Drop(TCheckpoint::KeepChain);
        return true;
    }
    if (!run.Stop && run.Complete && CellsComplete(m_doc, run.RowCells, false)) {
        table->Flags |= BoxFlag::TableEnds;
        MakePosition(run.TableRange.End.Paragraph + 1, 0, m_range.Start);
        if (ComparePositions(m_range.Start, m_range.End) >= 0) {
            m_range.Start = m_range.End;
            m_bits = (m_bits & ~FlowResult::Partial) | FlowResult::Completed;
        } else {
            m_bits |= FlowResult::Partial;
        }
        FinishTableBox(run.Cached);
        if (Has(TCheckpoint::KeepChain) && m_chainEnd + 1 < m_range.Start.Paragraph)
            Drop(TCheckpoint::KeepChain);
        return false;
    }
    m_bits |= FlowResult::Partial;
    FinishTableBox(run.Cached);
    if (!Has(TCheckpoint::KeepChain))
        return true;
    if (!run.Stop) {
        if (m_chainEnd + 1 < run.RowRange.Start.Paragraph)
            Drop(TCheckpoint::KeepChain);
    } else if (!m_chainAtTop && !m_shapePlaced) {
        RestoreTo(TCheckpoint::KeepChain);
        if (Has(TCheckpoint::Table) && table->IsEmpty()) {
            const uint32_t bits = m_bits | ((m_bits & FlowResult::Partial) ? 0u : uint32_t(FlowResult::Full));
            RestoreTo(TCheckpoint::Table);
            m_bits = bits;
        } else if (Has(TCheckpoint::Table)) {
            // The chain began at a row of this table: the rows before it stay on the page,
            // which the bits saved with the chain do not know.
            m_bits |= FlowResult::Partial;
        }
    } else {
        Drop(TCheckpoint::KeepChain);
    }
    return true;
}

bool TFlow::LayOutTable()
{
    // A row without its record is no table row: its paragraphs flow as they are.
    if (!m_doc.TableRowOf(m_range.Start.Paragraph))
        return FlowParagraph();
    Push(TCheckpoint::Table);
    TTableRun run(m_doc, m_doc.CachedTable(m_range.Start.Paragraph));
    run.TableAtTop = m_box.IsAtTopOfPage();
    run.PageLayout = !m_doc.View().IsDraftView();
    TTableBox* const outerTable = m_table;
    run.Table = OpenTableBox(run.TableRange);

    for (;;) {
        const TNextRow next = FindNextRow(run);
        if (next == TNextRow::TableDone)
            run.Complete = true;
        if (next != TNextRow::Found || !LayOutRow(run))
            break; // a missing row is a damaged one: what was laid out stays
    }

    EqualiseRowBottoms(run.Stop ? run.PrevCells : run.RowCells, run.RowOnPage);
    for (TBox* child : run.Table->Children()) {
        child->Bounds.Top = host::SaturatingAdd(child->Bounds.Top, run.Table->Padding.Top);
        child->Bounds.Bottom = host::SaturatingAdd(child->Bounds.Bottom, run.Table->Padding.Top);
    }
    const bool stopped = CloseTable(run);
    Drop(TCheckpoint::Table);
    m_table = outerTable;
    return !(m_bits & FlowResult::Full) && !stopped;
}

} // namespace layout
