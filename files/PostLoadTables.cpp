// The passes about shapes and tables: shape properties, table rows closed
// where a story goes on after them, and the geometry and borders of tables.

#include "files/PostLoad.h"

#include "files/LoadContext.h"
#include "files/LoaderSteps.h"
#include "files/PostLoadInternal.h"

#include "model/BorderSets.h"
#include "model/ContentStream.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TShape.h"
#include "model/TTableRow.h"

#include <algorithm>

namespace files {

using namespace model;

namespace {
namespace Prop {
constexpr int32_t LockAspectRatio = 120;
// This is a value of the shape type property, not a property number like the constant above.
constexpr int32_t PictureFrame = 75;
} // namespace Prop
} // namespace

// The missing type is filled in first, so that shapes which get the picture frame type here also
// pass the RTF test below. Both steps ask HasProp, so a value the file gave is kept, even 0.
void NormaliseLoadedShapes(TLoadContext& context)
{
    TDoc& doc = context.Doc;
    const bool rtf = doc.FormatCode == DocFormat::Rtf || doc.FormatCode == DocFormat::EncryptedRtf;
    const auto& shapes = doc.Shapes().All();
    for (size_t i = shapes.size(); i-- > 0;) {
        TShapeProps& props = shapes[i]->Props();
        if (!props.HasProp(ShapeProp::ShapeType))
            props.SetProp(ShapeProp::ShapeType, Prop::PictureFrame);
        if (rtf && props.GetProp(ShapeProp::ShapeType) == Prop::PictureFrame &&
            !props.HasProp(Prop::LockAspectRatio))
            props.SetProp(Prop::LockAspectRatio, 1);
    }
}

// Gives null for a paragraph outside tables and for a table paragraph without a row end code, so
// callers also use it to ask whether a paragraph ends a row.
static TTableRow* RowOfParagraph(const TPar& par)
{
    if (par.Format().InTable != 1)
        return nullptr;
    for (const TElement& e : ReadElements(par))
        if (e.IsCode && e.Type == CodeType::RowEnd)
            return TTableRow::FromHandle(TRowHandle(uint32_t(e.Value)));
    return nullptr;
}

/// A row end that closes its story, or that headers and notes close after, gets
/// an ordinary paragraph after it for what follows. True when one was inserted.
static bool SplitLoadedRow(TDoc& doc, int32_t index)
{
    TPar& par = *doc.Paragraph(index);
    const TStory story = doc.StoryOfParagraph(index);
    std::vector<TElement> elements = ReadElements(par);
    const auto rowEnd = std::find_if(elements.begin(), elements.end(), [](const TElement& e) {
        return e.IsCode && e.Type == CodeType::RowEnd;
    });
    if (rowEnd == elements.end())
        return false;
    // Only the closing codes of notes and containers move to the new paragraph; other elements
    // after the row end stay. With none to move, a paragraph is still needed when the row end is
    // the last of its story.
    std::vector<TElement> trailing;
    for (auto it = rowEnd + 1; it != elements.end();) {
        const TField* field =
            it->IsCode && it->Type == CodeType::ObjectClose ? FieldOfValue(it->Value) : nullptr;
        if (field && (field->Kind == ObjectKind::Note || field->Kind == ObjectKind::Container)) {
            trailing.push_back(*it);
            it = elements.erase(it);
        } else {
            ++it;
        }
    }
    if (trailing.empty() && index != doc.LastParagraphOfStory(story))
        return false;
    // The format in force at the end is read before the elements are rewritten. The new paragraph
    // starts from the defaults, so only the attributes that differ are written into it as codes.
    TCharFormat endFormat;
    par.CharFormatAt(par.Length(), endFormat);
    WriteElements(par, elements);
    std::unique_ptr<TPar> next = doc.CreateParagraph();
    next->Format() = par.Format();
    next->Format().InTable = 0;
    const TCharFormat& defaults = DefaultCharFormatRef();
    for (int a = CharAttr::Count - 1; a >= 0; --a)
        if (endFormat[a] != defaults[a])
            next->AppendCode(uint8_t(a), endFormat[a]);
    // The paragraph end comes before the moved closing codes, so the note or container closes
    // after the new paragraph and holds it.
    next->AppendCode(CodeType::Special, SpecialChar::ParagraphEnd);
    for (const TElement& e : trailing)
        next->AppendCode(e.Type, e.Value);
    doc.InsertParagraph(index + 1, story, std::move(next));
    return true;
}

/// A row for cells that no row end closed: the row before them in their table when it has as
/// many cells, else as many cells as wide as that row (or the text) shared out.
static TTableRow* RowForUnclosedCells(TDoc& doc, int32_t paragraph, int32_t cells, const TTableRow* before)
{
    TTableRow* row = doc.NewTableRow();
    TTableRowRecord& record = row->Record;
    if (before && before->Record.CellCount == cells) {
        record = before->Record;
        return row;
    }
    const int32_t count = std::clamp(cells, 1, MaxTableCells);
    int32_t left = 0, width = 0;
    if (before && before->Record.CellCount > 0) {
        record = before->Record;
        left = before->Record.Left;
        width =
            before->Record.Cells[size_t(std::min(before->Record.CellCount, MaxTableCells) - 1)].Right - left;
    } else {
        const TSection* section = doc.Sections().SectionOfParagraph(paragraph);
        width = section ? section->PageParams.TextWidth : 0;
    }
    // A width that leaves less than 180 for each cell is replaced by 1440 for each. Three cells
    // without a section start from width 0, which is below 540, and get 4320.
    if (width < 180 * count)
        width = 1440 * count;
    record.Left = left;
    record.CellCount = count;
    for (int32_t c = 0; c < count; ++c) {
        TTableCell& cell = record.Cells[size_t(c)];
        InitImportedCell(cell);
        // Multiplying before dividing puts the last edge exactly at left + width: a width of 1000
        // for three cells gives 333, 666 and 1000. The product is taken in 64 bits so that it
        // cannot overflow.
        cell.Right = left + int32_t(int64_t(width) * (c + 1) / count);
    }
    return row;
}

/// Table paragraphs that no row end closes in their story: the cells among them are closed as a
/// row of their own where the table ends (as a file that left out the row's end means them), and
/// what follows the last cell leaves the table.
static void CloseTableRuns(TDoc& doc)
{
    for (TStory story : {TStory::Main, TStory::Footnotes, TStory::Endnotes, TStory::HeadersFooters}) {
        const int32_t first = doc.FirstParagraphOfStory(story);
        // Pending holds the table paragraphs since the last row end, and before is that row, or
        // null at the start of a table.
        std::vector<int32_t> pending;
        const TTableRow* before = nullptr;
        // Closes the pending paragraphs; gives how many paragraphs were inserted.
        auto release = [&]() -> int32_t {
            // With paragraphs 5 to 8 pending and cell ends at 5 and 7, cells is 2 and cellsEnd is
            // 3. The row end goes in at 8, and the old paragraph 8 leaves the table and becomes 9.
            size_t cellsEnd = 0;
            int32_t cells = 0;
            for (size_t i = 0; i < pending.size(); ++i)
                if (doc.Paragraph(pending[i])->GetEndChar() == PlainChar::CellEnd) {
                    cellsEnd = i + 1;
                    ++cells;
                }
            // The paragraphs after the last cell are changed before the insertion, because it
            // would shift the indices in pending.
            for (size_t i = cellsEnd; i < pending.size(); ++i) {
                TPar& par = *doc.Paragraph(pending[i]);
                par.Format().InTable = 0;
                std::vector<TElement> elements = ReadElements(par);
                bool changed = false;
                for (TElement& e : elements)
                    if (e.IsCode && e.Type == CodeType::CellEnd) {
                        e = TElement::Code(CodeType::Special, SpecialChar::ParagraphEnd);
                        changed = true;
                    }
                if (changed)
                    WriteElements(par, elements);
            }
            int32_t inserted = 0;
            if (cells > 0) {
                const int32_t last = pending[cellsEnd - 1];
                TTableRow* row = RowForUnclosedCells(doc, last, cells, before);
                std::unique_ptr<TPar> marker = doc.CreateParagraph();
                TableParFormat(marker->Format());
                // The row handle is kept as the value of the code; RowOfParagraph turns it back
                // the same way.
                marker->AppendCode(CodeType::RowEnd, int32_t(uint32_t(row->Handle())));
                doc.InsertParagraph(last + 1, story, std::move(marker));
                inserted = 1;
            }
            pending.clear();
            return inserted;
        };
        for (int32_t p = first; p < first + doc.StoryParagraphCount(story); ++p) {
            const TPar& par = *doc.Paragraph(p);
            if (par.Format().InTable != 1) {
                // An inserted row end pushes the current paragraph one place on, and adding the
                // count keeps p on it. The loop reads the paragraph count of the story anew each
                // time for the same reason.
                p += release();
                before = nullptr;
                continue;
            }
            if (TTableRow* row = RowOfParagraph(par)) {
                // This row end closes the cells before it, so they need no row of their own.
                pending.clear();
                before = row;
            } else {
                pending.push_back(p);
            }
        }
        release();
    }
}

// Style 0 means that the border was not given: it takes the fallback, or becomes NoBorderStyle
// with width 0 if there is none. Other styles above 1 become 1. Widths below 5 become 10 and those
// above 120 become 120, so 3 gives 10 and 5 stays.
static void NormaliseCellBorder(TBorder& border, const TBorder* fallback)
{
    if (border.Style == 0 && fallback)
        border = *fallback;
    // This return comes before the width limits, which would otherwise give a missing border a
    // width of 10.
    if (border.Style == NoBorderStyle)
        return;
    if (border.Style > 1)
        border.Style = 1;
    if (border.Width < 5)
        border.Width = 10;
    else if (border.Width > 120)
        border.Width = 120;
    if (border.Style == 0) {
        border.Style = NoBorderStyle;
        border.Width = 0;
    }
}

// Needs at least one row, as it reads rows.front(). The edges of all rows are gathered before any
// is changed, so that every row snaps to the same set of values; edges that are Unset are left out
// and stay Unset.
static void NormaliseTable(const std::vector<TTableRowRecord*>& rows)
{
    std::vector<int32_t> edges;
    for (const TTableRowRecord* row : rows) {
        edges.push_back(row->Left);
        for (int32_t c = 0; c < std::clamp(row->CellCount, 0, MaxTableCells); ++c)
            if (row->Cells[size_t(c)].Right != Unset)
                edges.push_back(row->Cells[size_t(c)].Right);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    const TTableRowRecord& first = *rows.front();
    const int32_t firstCells = std::clamp(first.CellCount, 0, MaxTableCells);
    const int32_t firstWidth = firstCells ? first.Cells[size_t(firstCells - 1)].Right - first.Left : 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        TTableRowRecord& row = *rows[r];
        const int32_t cells = std::clamp(row.CellCount, 0, MaxTableCells);
        std::copy(std::begin(first.Padding), std::end(first.Padding), std::begin(row.Padding));
        row.Left = SnapToNearValue(row.Left, edges);
        // A row without cells does not count as all merged, so its height stays 0.
        bool allMerged = cells > 0;
        for (int32_t c = 0; c < cells; ++c) {
            TTableCell& cell = row.Cells[size_t(c)];
            if (cell.Right != Unset)
                cell.Right = SnapToNearValue(cell.Right, edges);
            allMerged &= cell.Merged != 0;
        }
        if (row.Height == 0 && allMerged)
            row.Height = 180;
        if (r > 0) {
            const TTableRowRecord& previous = *rows[r - 1];
            bool continuesMerge = false;
            for (int32_t c = 0; c < cells; ++c)
                continuesMerge |= row.Cells[size_t(c)].Merged && !row.Cells[size_t(c)].MergeStart;
            // Rows are handled from the top, so the flag of the previous row is already final and
            // header rows form one block from the first row. Flags 1, 0, 1 become 1, 0, 0, but 1,
            // 1, 1 if the second row continues a merge.
            row.HeaderRow = uint8_t(previous.HeaderRow && (row.HeaderRow || continuesMerge) ? 1 : 0);
        }
        // The row borders are settled first, because the cells below fall back on them.
        for (TBorder& border : row.Borders)
            NormaliseCellBorder(border, nullptr);
        for (int32_t c = 0; c < cells; ++c) {
            TTableCell& cell = row.Cells[size_t(c)];
            // Row borders 0 to 3 are the outer left, top, right and bottom, 4 lies between rows
            // and 5 between cells. The first cell of a middle row falls back on 0 and 4, and on 5
            // at its right if more cells follow.
            NormaliseCellBorder(cell.Borders[0], &row.Borders[c == 0 ? 0 : 5]);
            NormaliseCellBorder(cell.Borders[1], &row.Borders[r == 0 ? 1 : 4]);
            NormaliseCellBorder(cell.Borders[2], &row.Borders[c == cells - 1 ? 2 : 5]);
            NormaliseCellBorder(cell.Borders[3], &row.Borders[r + 1 == rows.size() ? 3 : 4]);
        }
        if (cells && firstCells && row.Cells[size_t(cells - 1)].Right - row.Left == firstWidth)
            row.PreferredWidth = first.PreferredWidth;
    }
    // Vertically merged cells share the borders of the cell that starts them.
    for (size_t r = 0; r < rows.size(); ++r) {
        // This is a pass of its own because it reads the borders of lower rows, which must be
        // normalised by then. Continuing cells are matched by their right edge and not by their
        // number, since rows may have different cell counts.
        TTableRowRecord& row = *rows[r];
        for (int32_t c = 0; c < std::clamp(row.CellCount, 0, MaxTableCells); ++c) {
            TTableCell& start = row.Cells[size_t(c)];
            if (!start.MergeStart)
                continue;
            TTableCell* lastContinuing = nullptr;
            for (size_t below = r + 1; below < rows.size(); ++below) {
                TTableRowRecord& next = *rows[below];
                TTableCell* match = nullptr;
                for (int32_t k = 0; k < std::clamp(next.CellCount, 0, MaxTableCells); ++k) {
                    TTableCell& candidate = next.Cells[size_t(k)];
                    if (candidate.Merged && !candidate.MergeStart &&
                        NearlyEqual(candidate.Right, start.Right)) {
                        match = &candidate;
                        break;
                    }
                }
                if (!match)
                    break;
                lastContinuing = match;
            }
            if (!lastContinuing)
                continue;
            // The bottom border comes from the last cell that continues the merge, and has to be
            // taken before the loop below overwrites that cell's borders.
            start.Borders[3] = lastContinuing->Borders[3];
            for (size_t below = r + 1; below < rows.size(); ++below) {
                TTableRowRecord& next = *rows[below];
                for (int32_t k = 0; k < std::clamp(next.CellCount, 0, MaxTableCells); ++k) {
                    TTableCell& candidate = next.Cells[size_t(k)];
                    if (candidate.Merged && !candidate.MergeStart &&
                        NearlyEqual(candidate.Right, start.Right))
                        CopyCellBorders(start, candidate);
                }
            }
        }
    }
}

// Runs are closed before rows are split, so that a row end added at the end of a story also gets
// its ordinary paragraph. Both are left out while loading for insertion, unless CloseLastParagraph
// is set.
void NormaliseLoadedTables(TLoadContext& context)
{
    TDoc& doc = context.Doc;
    TStateFlagScope flags(doc);
    flags.Push(TStateFlag::RepairingTable);
    flags.Push(TStateFlag::NoReformatMarking);
    const bool closes = !doc.GetStateFlag(TStateFlag::LoadingForInsertion) ||
                        doc.GetStateFlag(TStateFlag::CloseLastParagraph);
    if (closes) {
        CloseTableRuns(doc);
        for (int32_t p = 0; p < doc.ParagraphCount(); ++p)
            if (RowOfParagraph(*doc.Paragraph(p)))
                SplitLoadedRow(doc, p);
    }
    for (int32_t p = 0; p < doc.ParagraphCount();) {
        if (doc.Paragraph(p)->Format().InTable != 1) {
            ++p;
            continue;
        }
        const TStory story = doc.StoryOfParagraph(p);
        std::vector<TTableRowRecord*> rows;
        // Neighbouring table paragraphs of one story make up one table. The first one has passed
        // the same tests, so p always moves on.
        while (p < doc.ParagraphCount() && doc.Paragraph(p)->Format().InTable == 1 &&
               doc.StoryOfParagraph(p) == story) {
            if (TTableRow* row = RowOfParagraph(*doc.Paragraph(p)))
                rows.push_back(&row->Record);
            ++p;
        }
        // Table paragraphs can still lack a row end when the closing step was left out, and
        // NormaliseTable cannot take an empty list.
        if (!rows.empty())
            NormaliseTable(rows);
    }
    RefreshObjectPositions(doc);
}

} // namespace files
