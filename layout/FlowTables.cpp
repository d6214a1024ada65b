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

bool CellsComplete(const std::vector<TCellBox*>& cells, bool mergeAware)
{
    int32_t maxOrd = 0;
    for (const TCellBox* cell : cells)
        maxOrd = std::max(maxOrd, OrdinalOf(cell));
    std::vector<TCellBox*> examined;
    for (TCellBox* cell : cells) {
        if (mergeAware && InVerticalMerge(cell) && cell->MergeEndRow > maxOrd)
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
    const int32_t alignment = rows.empty() ? 0 : rows.front()->Record.Alignment;
    const bool draft = m_doc.IsDraftView();
    if ((alignment != 0 || draft) && !rows.empty()) {
        const int32_t minLeft = cached.LeftEdge;
        const int32_t maxRight = cached.RightEdge;
        int64_t shift = 0;
        if (alignment == 0) {
            shift = std::max<int64_t>(0, -int64_t(minLeft));
        } else {
            int64_t width = table.InnerWidth();
            if (m_doc.GetViewMode() == TViewMode::DraftPartial)
                width = m_doc.Section(0)->PageParams.TextWidth;
            else if (m_doc.GetViewMode() == TViewMode::Draft)
                width = int64_t(m_doc.PixelsToTwips(m_doc.Window() ? m_doc.Window()->ViewWidth() : 0)) -
                        2 * int64_t(MeasureDraftViewWidth(m_doc).LeftMargin);
            if (alignment == 1)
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

bool TFlow::LayOutTable()
{
    // A row without its record is no table row: its paragraphs flow as they are.
    if (!m_doc.TableRowOf(m_range.Start.Paragraph))
        return FlowParagraph();
    Push(TCheckpoint::Table);
    std::vector<TCellBox*> prevCells;
    std::vector<TCellBox*> rowCells;
    // Read where the table caches keep it, not copied: a long table comes here for every page.
    TDoc::TCachedTable& cachedTable = m_doc.CachedTable(m_range.Start.Paragraph);
    const std::vector<TTableRow*>& rows = cachedTable.Rows;
    const TDocRange tableRange = cachedTable.Range;
    // The rows' geometry is made ready once for a width: it stays until the table changes.
    const auto prepareRows = [&](int32_t width) {
        if (cachedTable.PreparedWidth == width)
            return;
        PrepareTableRows(m_doc, width, rows);
        cachedTable.PreparedWidth = width;
        int32_t left = INT32_MAX;
        int32_t right = INT32_MIN;
        for (const TTableRow* row : rows) {
            left = std::min(left, row->Record.Left);
            if (CellCount(*row) > 0)
                right = std::max(right, row->Record.Cells[size_t(CellCount(*row) - 1)].Right);
        }
        cachedTable.LeftEdge = left;
        cachedTable.RightEdge = right == INT32_MIN ? left : right;
    };
    const bool tableAtTop = m_box.IsAtTopOfPage();
    TTableBox* const outerTable = m_table;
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

    const bool pageLayout = !m_doc.IsDraftView();
    int32_t rowOnPage = 0;
    bool stop = false;
    bool complete = false;
    TTableRow* row = nullptr;
    TDocRange rowRange{};
    for (;;) {
        if (rowOnPage == 0)
            CollectLastRowCells(tableRange.Start.Paragraph, prevCells);
        else
            prevCells = rowCells;
        int32_t ordinal = 0;
        if (prevCells.empty()) {
            table->Flags |= BoxFlag::TableStarts;
            BeginKeepChain(tableRange);
            if (pageLayout) {
                prepareRows(table->InnerWidth());
                table->HeaderEnd = table->TableStart - 1;
                for (const TTableRow* r : rows) {
                    if (!r->Record.HeaderRow || table->HeaderEnd + 1 > tableRange.End.Paragraph)
                        break;
                    ++table->HeaderRowCount;
                    TDocRange header;
                    m_doc.RowRange(table->HeaderEnd + 1, header);
                    table->HeaderEnd = header.End.Paragraph;
                }
            } else {
                prepareRows(m_doc.PageSectionOfParagraph(table->TableStart)->PageParams.TextWidth);
            }
            m_doc.RowRange(table->TableStart, rowRange);
            row = m_doc.TableRowOf(table->TableStart);
        } else {
            prepareRows(rows.empty() ? 0 : rows.front()->Record.AvailableWidth);
            int32_t maxOrd = 0;
            for (const TCellBox* cell : prevCells)
                maxOrd = std::max(maxOrd, OrdinalOf(cell));
            const TCellBox* ofMax = nullptr;
            for (auto it = prevCells.rbegin(); it != prevCells.rend() && !ofMax; ++it)
                if (OrdinalOf(*it) == maxOrd)
                    ofMax = *it;
            if (CellsComplete(prevCells, true)) {
                ordinal = maxOrd + 1;
                row = RowAfter(m_doc, ofMax->RowRange.End.Paragraph, tableRange, rowRange);
                while (row && m_doc.Paragraph(rowRange.End.Paragraph)->IsLaidOut()) {
                    ++ordinal;
                    row = RowAfter(m_doc, rowRange.End.Paragraph, tableRange, rowRange);
                }
                if (prevCells.front()->Parent == table) {
                    // The previous row closes on this page.
                    const int32_t height = ofMax->Row ? ofMax->Row->Record.Height : 0;
                    int64_t bottom = int64_t(std::abs(int64_t(height))) + ofMax->Bounds.Top;
                    for (const TCellBox* cell : prevCells)
                        if (!InVerticalMerge(cell) || cell->MergeEndRow <= maxOrd)
                            bottom = std::max<int64_t>(bottom, cell->Bounds.Bottom);
                    for (TCellBox* cell : prevCells)
                        if (!InVerticalMerge(cell) || cell->MergeEndRow <= maxOrd) {
                            cell->Bounds.Bottom = host::Saturate(bottom);
                            cell->AlignContent();
                        }
                    if (table->HasFlag(BoxFlag::TableStarts) && table->HeaderRowCount == rowOnPage)
                        table->HeaderHeight = host::Saturate(bottom);
                }
                if (!row) {
                    complete = true; // the previous row was the table's last
                    break;
                }
                BeginKeepChain(rowRange);
            } else {
                row = ofMax->Row;
                rowRange = ofMax->RowRange;
                ordinal = maxOrd;
            }
        }
        if (!row)
            break; // a damaged row: what was laid out stays
        row->Record.RowRange = rowRange;
        row->LayoutOrdinal = ordinal;
        Push(TCheckpoint::Row);
        rowCells.clear();
        int32_t next = rowRange.Start.Paragraph;

        for (int32_t i = 0; i < CellCount(*row); ++i) {
            TTableCell& def = row->Record.Cells[size_t(i)];
            TCellBox* prev = nullptr;
            if (def.Merged && !def.MergeStart) {
                for (auto it = prevCells.rbegin(); it != prevCells.rend() && !prev; ++it) {
                    int32_t left = 0;
                    int32_t right = 0;
                    (*it)->GetEdges(left, right);
                    if (NearlyEqual(right, def.Right))
                        prev = *it;
                }
                if (prev && next < m_doc.ParagraphCount())
                    m_doc.Paragraph(next)->VisibleCellParagraph = prev->CellRange.Start.Paragraph;
            }
            if (next > rowRange.End.Paragraph)
                break; // fewer cells than the record says
            if (!prev || prev->Parent != table) {
                TCellBox* cell = NewCellBox(rowOnPage);
                if (!prev) {
                    cell->CellIndex = i;
                    m_doc.CellRange(next, cell->CellRange);
                    next = cell->CellRange.End.Paragraph + 1;
                    cell->CellDef = &def;
                    cell->Row = row;
                    cell->RowRange = rowRange;
                    if (def.Merged) {
                        cell->MergeEndRow = ordinal;
                        if (def.MergeStart) {
                            int32_t p = rowRange.End.Paragraph + 1;
                            while (p <= tableRange.End.Paragraph && m_doc.IsInTable(p)) {
                                const TTableRow* below = m_doc.TableRowOf(p);
                                bool continues = false;
                                for (int32_t c = 0; below && c < CellCount(*below) && !continues; ++c) {
                                    const TTableCell& other = below->Record.Cells[size_t(c)];
                                    continues = other.Merged && !other.MergeStart &&
                                                NearlyEqual(other.Right, def.Right);
                                }
                                if (!continues)
                                    break;
                                ++cell->MergeEndRow;
                                TDocRange belowRange;
                                m_doc.RowRange(p, belowRange);
                                p = belowRange.End.Paragraph + 1;
                            }
                        }
                    }
                } else {
                    cell->CellIndex = prev->CellIndex;
                    cell->CellRange = prev->CellRange;
                    cell->CellDef = prev->CellDef;
                    cell->MergeEndRow = prev->MergeEndRow;
                    cell->Row = prev->Row;
                    cell->RowRange = prev->RowRange;
                    LayOutHiddenCell(next, i, row, rowRange);
                    TDocRange hidden;
                    m_doc.CellRange(next, hidden);
                    next = hidden.End.Paragraph + 1;
                }
                const int32_t leftEdge =
                    i == 0 || rowCells.empty()
                        ? host::SaturatingAdd(table->Padding.Left,
                                              i == 0 ? row->Record.Left
                                                     : row->Record.Cells[size_t(i - 1)].Right)
                        : rowCells.back()->Bounds.Right;
                cell->Bounds.Left = leftEdge;
                cell->Bounds.Right = host::SaturatingAdd(table->Padding.Left, def.Right);
                int32_t cellTop = 0;
                if (rowOnPage == 0) {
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
                        cellTop = header->HeaderHeight;
                    } else if (pageLayout || table->HasFlag(BoxFlag::TableStarts)) {
                        cellTop = ResolvedWidth(cell->CellDef->Borders[1]) / 2;
                    }
                } else {
                    for (size_t k = prevCells.size(); k-- > 0;) {
                        const TCellBox* above = prevCells[k];
                        if (!InVerticalMerge(above) || above->MergeEndRow <= ordinal - 1 || k == 0) {
                            cellTop = above->Bounds.Bottom;
                            break;
                        }
                    }
                }
                cell->Bounds.Top = cell->Bounds.Bottom = cellTop;
                rowCells.push_back(cell);
                table->AppendChild(cell);
            } else {
                LayOutHiddenCell(next, i, row, rowRange);
                TDocRange hidden;
                m_doc.CellRange(next, hidden);
                next = hidden.End.Paragraph + 1;
                rowCells.push_back(prev);
            }
        }

        // The row-end box holds the row's mark.
        TCellBox* rowEnd = nullptr;
        const int32_t marker = rowRange.End.Paragraph;
        if (!m_doc.Paragraph(marker)->IsLaidOut() && !rowCells.empty()) {
            rowEnd = AcquireCellBox(table);
            rowEnd->Flags = BoxFlag::Cell | BoxFlag::StoryArea | BoxFlag::RowEnd;
            rowEnd->Role = m_box.Role;
            rowEnd->CellIndex = -1;
            MakeRange(marker, 0, marker, 1, rowEnd->CellRange);
            rowEnd->Row = row;
            rowEnd->RowRange = rowRange;
            const TCellBox* lastCell = rowCells.back();
            rowEnd->Bounds.Left = rowEnd->Bounds.Right = lastCell->Bounds.Right;
            rowEnd->Padding.Left =
                (lastCell->CellDef ? ResolvedWidth(lastCell->CellDef->Borders[2]) / 2 : 0) + 20;
            const TCellBox* anchor = nullptr;
            for (auto it = rowCells.rbegin(); it != rowCells.rend() && !anchor; ++it)
                if (!InVerticalMerge(*it) || (*it)->Row == row)
                    anchor = *it;
            int32_t rowEndTop = 0;
            if (anchor) {
                rowEndTop = anchor->Bounds.Top;
            } else {
                for (const TCellBox* cell : rowCells)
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
        }

        // Padding of the cells that start on this page.
        const TTableRowRecord& record = row->Record;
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

        // The cells' content.
        for (TCellBox* cell : rowCells) {
            if (!cell->IsEmpty())
                continue;
            const TCellBox* q = nullptr;
            for (const TCellBox* p : prevCells)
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
                    stop = true;
                } else if (ComparePositions(at, s.Start) > 0 && ComparePositions(at, s.End) < 0) {
                    s.End = at.Offset == 0 ? EndOfParagraph(m_doc, at.Paragraph - 1) : at;
                }
            }
            if (stop)
                break;
            if (IsRangeEmpty(s) || ComparePositions(s.Start, s.End) >= 0)
                continue;
            const uint32_t r = FlowParagraphs(*cell, s);
            m_shapePlaced = m_shapePlaced || (r & FlowResult::ShapePlaced) != 0;
            m_lastPlacementShape = (r & FlowResult::ShapePlaced) != 0;
            if (r & FlowResult::Full) {
                stop = true;
                break;
            }
        }

        // A row that may not break moves on whole.
        if (!stop && (record.KeepTogether || !pageLayout) && (rowOnPage > 0 || !tableAtTop) &&
            !m_page->HasFlag(BoxFlag::BreaksKeeps) && !CellsComplete(rowCells, false)) {
            bool merged = false;
            for (int32_t c = 0; c < CellCount(*row); ++c)
                merged = merged || record.Cells[size_t(c)].Merged;
            if (!merged)
                stop = true;
        }
        if (!stop) {
            if (rowEnd) {
                for (auto it = rowCells.rbegin(); it != rowCells.rend(); ++it)
                    if (!InVerticalMerge(*it) || (*it)->Row == row) {
                        rowEnd->MaxHeight = (*it)->Height();
                        break;
                    }
                {
                    TStateFlagScope unlimited(m_doc, TStateFlag::LayoutWithoutLimits);
                    TDocRange mark = rowEnd->CellRange;
                    FlowParagraphs(*rowEnd, mark);
                }
                const TPar* markPar = m_doc.Paragraph(marker);
                if (markPar->GetLineCount() > 0) {
                    TLine& line = *markPar->GetLine(0);
                    const int32_t endPixels = LineXAtPosition(line, line.Count);
                    const int64_t width = int64_t(model::PixelsToTwips(endPixels)) * 11 / 10 +
                                          rowEnd->Padding.Left + rowEnd->Padding.Right;
                    rowEnd->Bounds.Right = host::Saturate(rowEnd->Bounds.Left + width);
                    if (TBox* flow = rowEnd->LastChild())
                        flow->Bounds.Right = host::Saturate(width);
                }
            }
            ++rowOnPage;
        } else if (!m_shapePlaced) {
            RestoreTo(TCheckpoint::Row);
        }
        Drop(TCheckpoint::Row);
        if (stop || !CellsComplete(rowCells, true))
            break;
        if (CellsComplete(rowCells, false) && (rowRange.End.Paragraph >= tableRange.End.Paragraph ||
                                               rowRange.End.Paragraph >= m_range.End.Paragraph)) {
            complete = rowRange.End.Paragraph >= tableRange.End.Paragraph;
            break;
        }
        if (Has(TCheckpoint::KeepChain) && m_chainEnd < rowRange.Start.Paragraph)
            Drop(TCheckpoint::KeepChain);
    }

    EqualiseRowBottoms(stop ? prevCells : rowCells, rowOnPage);
    for (TBox* child : table->Children()) {
        child->Bounds.Top = host::SaturatingAdd(child->Bounds.Top, table->Padding.Top);
        child->Bounds.Bottom = host::SaturatingAdd(child->Bounds.Bottom, table->Padding.Top);
    }

    bool stopped = false;
    if (table->IsEmpty()) {
        const uint32_t bits = m_bits | ((m_bits & FlowResult::Partial) ? 0u : uint32_t(FlowResult::Full));
        RestoreTo(TCheckpoint::Table);
        m_bits = bits;
        if (!m_chainAtTop)
            RestoreTo(TCheckpoint::KeepChain);
        else
            Drop(TCheckpoint::KeepChain);
        stopped = true;
    } else if (!stop && complete && CellsComplete(rowCells, false)) {
        table->Flags |= BoxFlag::TableEnds;
        MakePosition(tableRange.End.Paragraph + 1, 0, m_range.Start);
        if (ComparePositions(m_range.Start, m_range.End) >= 0) {
            m_range.Start = m_range.End;
            m_bits = (m_bits & ~FlowResult::Partial) | FlowResult::Completed;
        } else {
            m_bits |= FlowResult::Partial;
        }
        FinishTableBox(cachedTable);
        if (Has(TCheckpoint::KeepChain) && m_chainEnd + 1 < m_range.Start.Paragraph)
            Drop(TCheckpoint::KeepChain);
    } else {
        m_bits |= FlowResult::Partial;
        stopped = true;
        FinishTableBox(cachedTable);
        if (Has(TCheckpoint::KeepChain)) {
            if (!stop) {
                if (m_chainEnd + 1 < rowRange.Start.Paragraph)
                    Drop(TCheckpoint::KeepChain);
            } else if (!m_chainAtTop && !m_shapePlaced) {
                RestoreTo(TCheckpoint::KeepChain);
                if (Has(TCheckpoint::Table) && table->IsEmpty()) {
                    const uint32_t bits =
                        m_bits | ((m_bits & FlowResult::Partial) ? 0u : uint32_t(FlowResult::Full));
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
        }
    }
    Drop(TCheckpoint::Table);
    m_table = outerTable;
    return !(m_bits & FlowResult::Full) && !stopped;
}

} // namespace layout
