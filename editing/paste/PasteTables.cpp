// The table modes of the paste engine: new rows, new columns, overwritten
// cells, content of a cell, selected cells, each range of a multiple
// selection and column blocks; and appending empty rows to a table.

#include "editing/paste/Paste.h"

#include "editing/EditingServices.h"
#include "editing/InsDel.h"
#include "editing/Insertion.h"
#include "editing/paste/PasteInternal.h"
#include "editing/Services.h"
#include "editing/SubOperations.h"
#include "editing/tables/Tables.h"
#include "host/base/TMemory.h"
#include "layout/LineFitting.h"
#include "editing/LayoutView.h"
#include "model/ContentStream.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TLine.h"
#include "model/TPar.h"
#include "model/TTableRow.h"

#include <algorithm>

namespace editing {

using namespace model;

int32_t CellIndexAtX(const TTableRowRecord& row, int32_t x)
{
    const int32_t count = std::clamp(row.CellCount, 0, MaxTableCells);
    for (int32_t i = 0; i < count; ++i)
        if (row.Cells[size_t(i)].Right > x)
            return i;
    return count;
}

bool PastedRowsFit(const std::vector<int32_t>& landing, const std::vector<int32_t>& pasted)
{
    for (size_t i = 0; i < pasted.size(); ++i) {
        const int32_t kept = i < landing.size() ? landing[i] : (landing.empty() ? 0 : landing.back());
        if (int64_t(kept) + pasted[i] > MaxTableCells)
            return false;
    }
    return true;
}

static void RefuseColumns(TDoc&)
{
    Services().Messages().ShowInformation(ColumnLimitMessage);
}

/// The first paragraph of each row of a table, in order.
static std::vector<int32_t> RowStarts(TDoc& doc, int32_t paragraph)
{
    std::vector<int32_t> starts;
    TDocRange table;
    doc.TableRange(paragraph, table);
    for (int32_t p = table.Start.Paragraph; p <= table.End.Paragraph && p < doc.ParagraphCount();) {
        TDocRange row;
        doc.RowRange(p, row);
        starts.push_back(row.Start.Paragraph);
        if (row.End.Paragraph < p)
            break;
        p = row.End.Paragraph + 1;
    }
    return starts;
}

/// The content of a paste row without its row end: its cells with their cell ends.
static TDocRange RowContent(TDoc& source, int32_t rowFirst)
{
    TDocRange row;
    source.RowRange(rowFirst, row);
    TDocRange content;
    MakeRange(row.Start.Paragraph, 0, row.End.Paragraph, 0, content);
    return content;
}

void AppendTableRows(TDoc& doc, int32_t n)
{
    if (n <= 0 || !doc.IsInTable(doc.Select().Caret.Paragraph))
        return;
    std::vector<TTableRow*> rows;
    TDocRange table;
    doc.TableRows(doc.Select().Caret.Paragraph, rows, table);
    if (rows.empty())
        return;
    const TTableRow& last = *rows.back();
    TDocRange lastRow;
    doc.RowRange(table.End.Paragraph, lastRow);
    const int32_t cells = CellCountOf(last.Record);
    host::TMemory run;
    TRunObjects objects;
    for (int32_t r = 0; r < n; ++r) {
        auto row = std::make_unique<TTableRow>(&doc);
        row->Record = last.Record;
        for (int32_t c = 0; c < cells; ++c)
            row->Record.Cells[size_t(c)].Merged = 0;
        for (int32_t c = 0; c < cells; ++c) {
            TDocRange cell;
            doc.CellRangeAt(lastRow.Start.Paragraph, c, cell);
            TCharFormat format;
            doc.CharFormatInParagraph(cell.Start.Paragraph, 0, format);
            AppendCharFormatCodes(run, format, nullptr);
            AppendRunCode(run, CodeType::CellEnd, 0);
            AppendParagraphEnd(run, doc.Paragraph(cell.End.Paragraph)->Format());
        }
        AppendRunCode(run, CodeType::RowEnd, int32_t(uint32_t(row->Handle())));
        AppendParagraphEnd(run, doc.Paragraph(lastRow.End.Paragraph)->Format());
        objects.Rows.push_back(std::move(row));
    }
    TDocPosition at;
    MakePosition(table.End.Paragraph + 1, 0, at);
    InsertRun(doc, run, at, InsertFlag::RunEndsFormatted, doc.StoryOfParagraph(table.End.Paragraph),
              (cells + 1) * n, &objects);
    doc.ClearTableCaches();
    doc.SetStateFlag(TStateFlag::KeepCurrentFormat, false);
    doc.CurrentPostActions().Caret = at;
}

/// The paste document's content as a run, typed at the caret and adapted.
static void TypePasteDocument(TPasteSession& session, const TDocPosition& at, uint32_t flags)
{
    TDoc& doc = session.Target;
    host::TMemory run;
    TRunObjects objects;
    InsertDocumentContent(doc, *session.Source, session.ParagraphCount, run, objects);
    if (run.Size() == 0)
        return;
    doc.Select().UpdateTypingFormat(at, true);
    const TParFormat before = doc.Paragraph(at.Paragraph)->Format();
    const TCharFormat charBefore = doc.Select().TypingFormat;
    InsertRun(doc, run, at, flags, doc.StoryOfParagraph(at.Paragraph), session.ParagraphCount, &objects);
    TDocRange inserted;
    MakeRangeFromPositions(at, doc.Select().Caret, inserted);
    AdaptPastedFormat(session, inserted, before, charBefore);
}

void PasteAsNewRows(TPasteSession& session)
{
    TDoc& doc = session.Target;
    TDocRange row;
    doc.RowRange(doc.Select().Caret.Paragraph, row);
    TypePasteDocument(session, row.Start, 0);
}

/// Applies new records to the rows (the row and cell values only).
static void ApplyRowRecords(TDoc& doc, const std::vector<TTableRow*>& rows,
                            const std::vector<TTableRowRecord>& records, int32_t firstParagraph)
{
    if (rows.empty())
        return;
    RecordSubOperation(std::make_unique<TFormatRowsOperation>(
        doc, rows, records, firstParagraph, host::TPoint{}, host::TPoint{}, doc.Select().Caret));
    doc.ClearTableCaches();
}

// The table at the caret and the table on the clipboard, row by row.
struct TPastedTables {
    std::vector<TTableRow*> TargetRows;
    std::vector<TTableRow*> PasteRows;
    TDocRange Table;
    TDocRange PasteTable;
};

// False when either side holds no table row: nothing is pasted then.
static bool ReadPastedTables(TPasteSession& session, TPastedTables& tables)
{
    session.Target.TableRows(session.Target.Select().Caret.Paragraph, tables.TargetRows, tables.Table);
    session.Source->TableRows(0, tables.PasteRows, tables.PasteTable);
    return !tables.TargetRows.empty() && !tables.PasteRows.empty();
}

void PasteAsNewColumns(TPasteSession& session)
{
    TDoc& doc = session.Target;
    TDoc& source = *session.Source;
    TPastedTables tables;
    if (!ReadPastedTables(session, tables))
        return;
    std::vector<TTableRow*>& targetRows = tables.TargetRows;
    std::vector<TTableRow*>& pasteRows = tables.PasteRows;
    TDocRange& table = tables.Table;
    TDocRange& pasteTable = tables.PasteTable;
    // Rows appended for the paste are copies of the last row: they are
    // checked like the others, before anything changes.
    std::vector<int32_t> landing;
    std::vector<int32_t> pasted;
    for (TTableRow* row : targetRows)
        landing.push_back(CellCountOf(row->Record));
    for (TTableRow* row : pasteRows)
        pasted.push_back(CellCountOf(row->Record));
    if (!PastedRowsFit(landing, pasted)) {
        RefuseColumns(doc);
        return;
    }
    const int32_t caretCell = std::max(0, doc.CellIndexOfParagraph(doc.Select().Caret.Paragraph));
    const int32_t x = CellLeft(targetRows.front()->Record, caretCell);
    if (pasteRows.size() > targetRows.size()) {
        AppendTableRows(doc, int32_t(pasteRows.size() - targetRows.size()));
        doc.TableRows(table.Start.Paragraph, targetRows, table);
    }
    const std::vector<int32_t> starts = RowStarts(doc, table.Start.Paragraph);
    const std::vector<int32_t> pasteStarts = RowStarts(source, pasteTable.Start.Paragraph);
    const size_t n = std::min({pasteRows.size(), targetRows.size(), starts.size(), pasteStarts.size()});
    std::vector<TTableRow*> changedRows(targetRows.begin(), targetRows.begin() + std::ptrdiff_t(n));
    std::vector<TTableRowRecord> records(n);
    for (size_t i = n; i-- > 0;) {
        TTableRowRecord& record = records[i];
        record = targetRows[i]->Record;
        const TTableRowRecord& paste = pasteRows[i]->Record;
        const int32_t count = std::clamp(record.CellCount, 0, MaxTableCells);
        const int32_t added = CellCountOf(pasteRows[i]->Record);
        int32_t insertion = record.Left >= x ? 0 : count;
        for (int32_t c = 0; c < count && insertion == count; ++c)
            if (record.Cells[size_t(c)].Right >= x)
                insertion = c;
        for (int32_t c = count - 1; c >= insertion; --c)
            record.Cells[size_t(c + added)] = record.Cells[size_t(c)];
        int32_t right = CellLeft(record, insertion);
        int32_t pasteLeft = paste.Left;
        for (int32_t k = 0; k < added; ++k) {
            const int32_t width = std::max(0, paste.Cells[size_t(k)].Right - pasteLeft);
            pasteLeft = paste.Cells[size_t(k)].Right;
            record.Cells[size_t(insertion + k)] = paste.Cells[size_t(k)];
            right += width;
            record.Cells[size_t(insertion + k)].Right = right;
        }
        const int32_t total = right - CellLeft(record, insertion);
        for (int32_t c = insertion + added; c < count + added; ++c)
            record.Cells[size_t(c)].Right += total;
        record.CellCount = count + added;
        TDocPosition at;
        TDocRange cell;
        if (doc.CellRangeAt(starts[i], insertion, cell))
            at = cell.Start;
        else
            MakePosition(cell.Start.Paragraph, 0, at);
        TStateFlagScope repair(doc);
        repair.Push(TStateFlag::RepairingTable);
        repair.Push(TStateFlag::TableRepairDeletion);
        InsertTempRange(session, RowContent(source, pasteStarts[i]), at, true);
    }
    ApplyRowRecords(doc, changedRows, records, table.Start.Paragraph);
}

void PasteCells(TPasteSession& session)
{
    TDoc& doc = session.Target;
    TDoc& source = *session.Source;
    TPastedTables tables;
    if (!ReadPastedTables(session, tables))
        return;
    std::vector<TTableRow*>& targetRows = tables.TargetRows;
    std::vector<TTableRow*>& pasteRows = tables.PasteRows;
    TDocRange& table = tables.Table;
    TDocRange& pasteTable = tables.PasteTable;
    std::vector<int32_t> starts = RowStarts(doc, table.Start.Paragraph);
    TDocRange caretRow;
    doc.RowRange(doc.Select().Caret.Paragraph, caretRow);
    const auto found = std::find(starts.begin(), starts.end(), caretRow.Start.Paragraph);
    const size_t first = found == starts.end() ? 0 : size_t(found - starts.begin());
    const int32_t caretCell = std::max(0, doc.CellIndexOfParagraph(doc.Select().Caret.Paragraph));
    const int32_t x = CellLeft(targetRows[std::min(first, targetRows.size() - 1)]->Record, caretCell);
    // Every pasted row against the row it lands on, appended rows (copies of
    // the last) included, before anything changes.
    std::vector<int32_t> landing;
    std::vector<int32_t> pasted;
    for (size_t i = 0; i < pasteRows.size(); ++i) {
        const size_t t = std::min(first + i, targetRows.size() - 1);
        landing.push_back(CellIndexAtX(targetRows[t]->Record, x));
        pasted.push_back(CellCountOf(pasteRows[i]->Record));
    }
    if (!PastedRowsFit(landing, pasted)) {
        RefuseColumns(doc);
        return;
    }
    if (first + pasteRows.size() > targetRows.size()) {
        AppendTableRows(doc, int32_t(first + pasteRows.size() - targetRows.size()));
        doc.TableRows(table.Start.Paragraph, targetRows, table);
        starts = RowStarts(doc, table.Start.Paragraph);
    }
    const std::vector<int32_t> pasteStarts = RowStarts(source, pasteTable.Start.Paragraph);
    const size_t n =
        std::min({pasteRows.size(), pasteStarts.size(), targetRows.size() - first, starts.size() - first});
    std::vector<TTableRow*> changedRows(targetRows.begin() + std::ptrdiff_t(first),
                                        targetRows.begin() + std::ptrdiff_t(first + n));
    std::vector<TTableRowRecord> records(n);
    TStateFlagScope repair(doc);
    repair.Push(TStateFlag::RepairingTable);
    repair.Push(TStateFlag::TableRepairDeletion);
    for (size_t i = n; i-- > 0;) {
        TTableRowRecord& record = records[i];
        record = changedRows[i]->Record;
        const TTableRowRecord& paste = pasteRows[i]->Record;
        const int32_t count = std::clamp(record.CellCount, 0, MaxTableCells);
        const int32_t added = CellCountOf(pasteRows[i]->Record);
        const int32_t insertion = CellIndexAtX(record, x);
        int32_t newCount = count;
        if (added > count - insertion) {
            int32_t right = CellLeft(record, count);
            int32_t pasteLeft = paste.Left;
            for (int32_t k = 0; k < added; ++k) {
                const int32_t width = std::max(0, paste.Cells[size_t(k)].Right - pasteLeft);
                pasteLeft = paste.Cells[size_t(k)].Right;
                if (insertion + k >= count) {
                    right += width;
                    record.Cells[size_t(insertion + k)].Right = right;
                }
            }
            newCount = insertion + added;
        }
        for (int32_t k = 0; k < added; ++k) {
            const int32_t keptRight = record.Cells[size_t(insertion + k)].Right;
            record.Cells[size_t(insertion + k)] = paste.Cells[size_t(k)];
            record.Cells[size_t(insertion + k)].Right = keptRight;
        }
        record.CellCount = newCount;
        const int32_t lastOverwritten = std::min(count, insertion + added) - 1;
        TDocRange firstCell;
        const bool hasCell = doc.CellRangeAt(starts[first + i], insertion, firstCell);
        TDocPosition at = firstCell.Start;
        if (hasCell && lastOverwritten >= insertion) {
            TDocRange lastCell;
            doc.CellRangeAt(starts[first + i], lastOverwritten, lastCell);
            // Whole cells go, marks included, and whole cells come in their place.
            TDocPosition end;
            MakePosition(lastCell.End.Paragraph + 1, 0, end);
            DeleteRange(doc, nullptr, firstCell.Start, DeleteFlag::KeepObjects, end);
            at = firstCell.Start;
        } else if (!hasCell)
            MakePosition(firstCell.Start.Paragraph, 0, at);
        InsertTempRange(session, RowContent(source, pasteStarts[i]), at, true);
    }
    ApplyRowRecords(doc, changedRows, records, starts[first]);
}

void PasteAsCellContents(TPasteSession& session)
{
    TDoc& doc = session.Target;
    if (session.ContainsTable)
        DecodeClipboard(session, doc.Select().Caret.Paragraph, false);
    if (session.Failed || !session.Source)
        return;
    doc.Select().CaretOffRowEnd();
    if (doc.IsInTable(doc.Select().Caret.Paragraph))
        for (int32_t p = 0; p < session.Source->ParagraphCount(); ++p)
            SetParAttr(session.Source->Paragraph(p)->Format(), ParAttr::InTable, 1);
    TypePasteDocument(session, doc.Select().Caret,
                      session.Data.SelectInserted ? uint32_t(InsertFlag::SelectInserted) : 0u);
}

/// A cell of the paste document's first table: its content and its record.
struct TPasteCell {
    TDocRange Content;
    TTableCell Record;
};

/// The cells of the paste document's first table in reading order.
static std::vector<TPasteCell> PasteCellRanges(TDoc& source)
{
    std::vector<TPasteCell> cells;
    if (!source.IsInTable(0))
        return cells;
    for (int32_t start : RowStarts(source, 0)) {
        const TTableRow* row = source.TableRowOf(start);
        TDocRange cell;
        for (int32_t c = 0; c < MaxTableCells && source.CellRangeAt(start, c, cell); ++c) {
            TPasteCell pasted{cell, {}};
            pasted.Content.End.Offset = std::max(0, pasted.Content.End.Offset - 1);
            if (row && c < CellCountOf(row->Record))
                pasted.Record = row->Record.Cells[size_t(c)];
            else
                pasted.Record.Right = -1; // no record: the target cell keeps its own
            cells.push_back(pasted);
        }
    }
    return cells;
}

/// Replaces each target cell's text, last cell first, by the content of the
/// same index (the contents repeat when there are fewer); empty contents
/// leave the cell empty unless `insertEmpty` asks for them all the same.
static void ReplaceCellContents(TPasteSession& session, const std::vector<TDocRange>& targets,
                                const std::vector<TDocRange>& contents, bool insertEmpty)
{
    if (contents.empty())
        return;
    TDoc& doc = session.Target;
    TStateFlagScope repair(doc);
    repair.Push(TStateFlag::RepairingTable);
    repair.Push(TStateFlag::TableRepairDeletion);
    for (size_t i = targets.size(); i-- > 0;) {
        const TDocRange& cell = targets[i];
        TDocPosition end = cell.End;
        end.Offset = std::max(0, end.Offset - 1);
        if (ComparePositions(cell.Start, end) < 0)
            DeleteRange(doc, nullptr, cell.Start, DeleteFlag::KeepObjects, end);
        const TDocRange& content = contents[i % contents.size()];
        if (insertEmpty || !IsRangeEmpty(content))
            InsertTempRange(session, content, cell.Start);
    }
}

void PasteIntoSelectedCells(TPasteSession& session)
{
    TDoc& doc = session.Target;
    TFragmentPtr cells = CloneFragment(*session.SelectionClone);
    doc.SplitFragmentByCells(*cells);
    std::vector<TDocRange> targets;
    for (int32_t i = 0; i < cells->GetCount(); ++i) {
        TDocRange cell;
        doc.CellRange(cells->GetRange(i).Start.Paragraph, cell);
        if (targets.empty() || !SameRange(targets.back(), cell))
            targets.push_back(cell);
    }
    const std::vector<TPasteCell> sources = PasteCellRanges(*session.Source);
    if (sources.empty() || targets.empty())
        return;
    // The cells take the pasted cells' records but keep their own edges; the
    // records are collected per row first, applied once the content is in.
    std::vector<TTableRow*> rows;
    std::vector<TTableRowRecord> records;
    for (size_t i = 0; i < targets.size(); ++i) {
        TTableRow* row = doc.TableRowOf(targets[i].Start.Paragraph);
        const int32_t index = doc.CellIndexOfParagraph(targets[i].Start.Paragraph);
        const TPasteCell& pasted = sources[i % sources.size()];
        if (!row || index < 0 || index >= CellCountOf(row->Record) || pasted.Record.Right < 0)
            continue;
        auto found = std::find(rows.begin(), rows.end(), row);
        if (found == rows.end()) {
            rows.push_back(row);
            records.push_back(row->Record);
            found = rows.end() - 1;
        }
        TTableCell& cell = records[size_t(found - rows.begin())].Cells[size_t(index)];
        const int32_t right = cell.Right;
        cell = pasted.Record;
        cell.Right = right;
    }
    const int32_t firstParagraph = targets.front().Start.Paragraph;
    std::vector<TDocRange> contents;
    contents.reserve(sources.size());
    for (const TPasteCell& pasted : sources)
        contents.push_back(pasted.Content);
    ReplaceCellContents(session, targets, contents, true);
    ApplyRowRecords(doc, rows, records, firstParagraph);
}

/// The values pasted text spreads over cells: its paragraphs, or the pieces
/// between tabs when every paragraph holds one. A last empty paragraph after
/// others is no value.
static std::vector<TDocRange> PastedCellValues(TDoc& source)
{
    int32_t last = source.LastParagraphOfStory(TStory::Main);
    if (last > 0 && source.ParagraphLength(last) <= 1)
        --last;
    bool tabbed = last >= 0;
    std::vector<std::u16string> texts;
    for (int32_t p = 0; p <= last; ++p) {
        TDocRange all;
        MakeRangeInParagraph(p, 0, std::max(0, source.ParagraphLength(p) - 1), all);
        texts.push_back(source.GetRangeText(all, 0));
        tabbed = tabbed && texts.back().find(u'\t') != std::u16string::npos;
    }
    std::vector<TDocRange> values;
    for (int32_t p = 0; p <= last; ++p) {
        const std::u16string& text = texts[size_t(p)];
        const int32_t end = std::max(0, source.ParagraphLength(p) - 1);
        if (!tabbed) {
            TDocRange value;
            MakeRangeInParagraph(p, 0, end, value);
            values.push_back(value);
            continue;
        }
        // Positions are characters here: the paragraph's text has no codes
        // that take a position of their own but its characters.
        int32_t from = 0;
        for (int32_t at = 0; at <= int32_t(text.size()); ++at)
            if (at == int32_t(text.size()) || text[size_t(at)] == u'\t') {
                TDocRange value;
                MakeRangeInParagraph(p, std::min(from, end), std::min(at, end), value);
                values.push_back(value);
                from = at + 1;
            }
    }
    return values;
}

void PasteTextIntoCells(TPasteSession& session)
{
    TDoc& doc = session.Target;
    struct TInsertModeOff {
        uint32_t Saved = PasteModeFlags();
        TInsertModeOff() { PasteModeFlags() &= ~uint32_t(PasteModeFlag::InsertMode); }
        ~TInsertModeOff() { PasteModeFlags() = Saved; }
    } insertModeOff;
    TFragmentPtr ranges = CloneFragment(*session.SelectionClone);
    if (ranges->GetCount() == 0)
        return;
    DecodeClipboard(session, ranges->GetRange(0).Start.Paragraph, false);
    if (session.Failed || !session.Source)
        return;
    const std::vector<TDocRange> values = PastedCellValues(*session.Source);
    if (values.empty())
        return;
    doc.SplitFragmentByCells(*ranges);
    std::vector<TDocRange> targets;
    for (int32_t i = 0; i < ranges->GetCount(); ++i) {
        const int32_t first = ranges->GetRange(i).Start.Paragraph;
        TDocRange cell;
        doc.CellRange(first, cell);
        if (!targets.empty() && SameRange(targets.back(), cell))
            continue;
        const TTableRow* row = doc.TableRowOf(first);
        const int32_t index = doc.CellIndexOfParagraph(first);
        if (row && index >= 0 && index < CellCountOf(row->Record) &&
            IsCoveredCell(row->Record.Cells[size_t(index)]))
            continue; // hidden under a merge
        targets.push_back(cell);
    }
    ReplaceCellContents(session, targets, values, false);
}

void PasteIntoEachRange(TPasteSession& session)
{
    TDoc& doc = session.Target;
    TFragmentPtr ranges = CloneFragment(*session.SelectionClone);
    TStateFlagScope repair(doc);
    repair.Push(TStateFlag::RepairingTable);
    repair.Push(TStateFlag::TableRepairDeletion);
    for (int32_t i = ranges->GetCount() - 1; i >= 0; --i) {
        const TDocRange range = ranges->GetRange(i);
        const bool inTable = doc.IsInTable(range.Start.Paragraph) && doc.IsInTable(range.End.Paragraph);
        if (i != ranges->GetCount() - 1 || inTable) {
            DecodeClipboard(session, range.Start.Paragraph, !inTable);
            if (session.Failed)
                return;
        }
        doc.Select().Ranges().SetSingleRange(range.Start.Paragraph, range.Start.Offset, range.End.Paragraph,
                                             range.End.Offset);
        doc.Select().Caret = range.Start;
        PasteOrdinary(session);
        doc.Select().Ranges().Reset();
    }
}

/// The column's x in a line of a laid-out paragraph (pixels at 100 %), or -1
/// when the paragraph has no lines to measure.
static int32_t PasteTablesColumnX(TDoc& doc, const TDocPosition& at, int32_t& line)
{
    EnsureLayoutAtPosition(doc, at);
    TPar& par = *doc.Paragraph(at.Paragraph);
    line = -1;
    if (!par.IsLaidOut() || par.GetLineCount() == 0)
        return -1;
    line = std::clamp(par.LineIndexAt(at.Offset, 0, false), 0, par.GetLineCount() - 1);
    TLine& laid = *par.GetLine(line);
    return layout::LineXAtPosition(laid, std::clamp(at.Offset - laid.First, 0, laid.Count));
}

void PasteColumnBlock(TPasteSession& session)
{
    TDoc& doc = session.Target;
    TDoc& source = *session.Source;
    const TDocPosition start = doc.Select().SelectionStartOrCaret();
    doc.Select().Ranges().Reset();
    // The block goes line below line: the story's end, or the end of the cell
    // holding the start, is as far as lines go.
    const TStory story = doc.StoryOfParagraph(start.Paragraph);
    int32_t last = doc.LastParagraphOfStory(story);
    if (doc.IsInTable(start.Paragraph)) {
        TDocRange cell;
        doc.CellRange(start.Paragraph, cell);
        last = cell.End.Paragraph;
    }
    int32_t line = -1;
    const int32_t x = PasteTablesColumnX(doc, start, line);
    const int32_t pieces = source.StoryParagraphCount(TStory::Main);
    std::vector<TDocPosition> targets{start};
    int32_t p = start.Paragraph;
    while (int32_t(targets.size()) < pieces) {
        TPar* par = doc.Paragraph(p);
        if (x >= 0 && line >= 0 && par->IsLaidOut() && line + 1 < par->GetLineCount()) {
            ++line;
        } else {
            do
                ++p;
            while (p <= last && (doc.IsRowEndMarker(p) || doc.IsHiddenCellParagraph(p)));
            if (p > last)
                break;
            TDocPosition first;
            MakePosition(p, 0, first);
            EnsureLayoutAtPosition(doc, first);
            par = doc.Paragraph(p);
            line = par->IsLaidOut() && par->GetLineCount() > 0 ? 0 : -1;
        }
        TDocPosition at;
        if (x >= 0 && line >= 0) {
            TLine& laid = *par->GetLine(line);
            MakePosition(p, std::min(laid.First + layout::LineIndexAtX(laid, x), doc.ParagraphLength(p) - 1),
                         at);
        } else {
            // Without lines the column is the start's offset.
            MakePosition(p, std::clamp(start.Offset, 0, doc.ParagraphLength(p) - 1), at);
        }
        targets.push_back(at);
    }
    const int32_t missing = pieces - int32_t(targets.size());
    if (missing > 0) {
        TDocPosition end;
        MakePosition(last, doc.ParagraphLength(last) - 1, end);
        doc.Select().UpdateTypingFormat(end, true);
        InsertPlainText(doc, std::u16string(size_t(missing), u'\r'), end, 0);
        for (int32_t k = 1; k <= missing; ++k) {
            TDocPosition at;
            MakePosition(last + k, 0, at);
            targets.push_back(at);
        }
    }
    for (int32_t i = pieces - 1; i >= 0; --i) {
        const TPar& piece = *source.Paragraph(i);
        int32_t length = piece.Length();
        if (piece.GetEndChar() == SpecialChar::ParagraphEnd || i == pieces - 1)
            length = std::max(0, length - 1);
        if (length == 0)
            continue;
        TDocRange range;
        MakeRangeInParagraph(i, 0, length, range);
        InsertTempRange(session, range, targets[size_t(i)]);
    }
}

} // namespace editing
