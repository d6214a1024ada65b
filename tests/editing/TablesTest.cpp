/*
 * Exercises the table commands and the repair of damaged tables on small documents. Most tests
 * build a table between two text paragraphs, bend its row records directly where a special shape
 * is needed, set the caret or selection, run an action, and compare texts, records, messages and
 * undo. Paragraph numbers carry the tests: each cell paragraph counts as one, and so does the
 * marker that ends a row. Row spans are computed anew on each request, because edits move
 * paragraphs.
 */
#include "editing/tables/Tables.h"

#include "EditingTestSupport.h"
#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/Undo.h"
#include "model/ContentStream.h"
#include "model/TCompoundFragment.h"
#include "model/TPar.h"
#include "model/ModelHelpers.h"
#include "model/TSection.h"
#include "model/TField.h"
#include "model/TabStops.h"
#include "model/TTableRow.h"

#include <algorithm>
#include <functional>

namespace editing {
namespace {

using namespace model;

/// A document "avant", a table, "après"; the table starts at paragraph 1.
struct TTablesTest : TEditingFixture {
    TTablesTest() { SetText({u"avant"}); }

    // With one paragraph per cell a row takes columns + 1 numbers. A 2 by 2 table has cells at 1
    // and 2, a marker at 3, cells at 4 and 5, a marker at 6, and "après" at 7. Cell texts are
    // "row.column", repeated in each paragraph of the cell. The returned records are live, so
    // tests edit them before acting.
    std::vector<TTableRow*> Table(int rows, int columns, int paragraphsPerCell = 1)
    {
        std::vector<TTableRow*> records = AddTable(*Doc, rows, columns, paragraphsPerCell);
        AddTextParagraph(*Doc, u"après");
        Doc->RenumberParagraphs(0);
        Doc->ClearTableCaches();
        return records;
    }

    /// Runs `change` inside one recorded operation, as a worker would.
    void Recorded(const std::function<void()>& change)
    {
        // The change runs while the operation is current. The end snapshot is taken after the
        // change and before the commit hands the operation over, so a following UndoLast reverts
        // the whole change.
        std::unique_ptr<TOperation> operation = BeginOperation(*Doc, TOperationKind::TableFormat);
        change();
        PopOperation(*Doc);
        operation->TakeEndSnapshot();
        CommitOperation(*Doc, std::move(operation));
    }

    // Do not keep the result across an edit: its paragraph numbers describe the table at the time
    // of the call.
    std::vector<TRowSpan> Rows() { return TableRowSpans(*Doc, 1); }
    // The reference points into the row object, not into the temporary vector, so it outlives this
    // call. An index past the last row throws from at().
    const TTableRowRecord& RowRecord(size_t row) { return Rows().at(row).Row->Record; }
    /// The cells of a row as "text/text" (a cell's paragraphs joined by "/"), "|" between cells.
    std::u16string RowText(size_t row) { return SpanText(Rows().at(row)); }
    // An empty cell adds nothing between its bars, so three cells with an empty middle read
    // "0.0||0.2".
    std::u16string SpanText(const TRowSpan& row)
    {
        std::u16string out;
        bool first = true;
        for (const TDocRange& cell : RowCellRanges(*Doc, row)) {
            if (!first)
                out += u"|";
            first = false;
            for (int32_t p = cell.Start.Paragraph; p <= cell.End.Paragraph; ++p)
                out += (p > cell.Start.Paragraph ? u"/" : u"") + Text(p);
        }
        return out;
    }
    /// Empties a cell's only paragraph.
    void EmptyParagraph(int32_t paragraph)
    {
        TPar& par = *Doc->Paragraph(paragraph);
        // Length() - 1 is the position of the end mark, which must stay or the cell would vanish.
        // The stream also holds codes, so the character position is translated into a stream
        // offset first.
        const size_t end = par.StreamOffsetOf(par.Length() - 1);
        ASSERT_TRUE(par.DeleteContent(0, end).Ok());
        Doc->ClearTableCaches();
    }
    void SelectCells(int32_t first, int32_t last) { Select(first, 0, last, Doc->ParagraphLength(last)); }
    /// A multiple selection of whole paragraph spans {first, last}.
    void SelectSpans(const std::vector<std::pair<int32_t, int32_t>>& spans)
    {
        // Replaces the old ranges, then puts the caret at the start of the first new one before
        // announcing the change. At least one span is needed for that.
        TCompoundFragment& selection = Doc->Select().Ranges();
        selection.SetCount(0);
        for (const auto& [first, last] : spans) {
            TDocRange range;
            MakeRange(first, 0, last, Doc->ParagraphLength(last), range);
            selection.InsertRangeAt(selection.GetCount(), range);
        }
        Doc->Select().Caret = selection.GetRange(0).Start;
        Doc->Select().SelectionChanged();
    }
};

TEST_F(TTablesTest, NearColumnEdgesMergeIntoTheCommonerOne)
{
    struct TCase {
        const char* Name;
        std::vector<int32_t> FirstRights;
        std::vector<int32_t> Merged;
    };
    // FirstRights gives the first cell's right edge row by row, and Merged the edges expected once
    // near ones are joined.
    const TCase cases[] = {
        {"1000 in three rows beats 1002 in one", {1000, 1000, 1000, 1002}, {0, 1000, 3000}},
        {"a tie keeps the higher", {1000, 1002}, {0, 1002, 3000}},
        {"4 twips apart stay apart", {1000, 1004}, {0, 1000, 1004, 3000}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetText({u"avant"});
        std::vector<TTableRow*> rows = Table(int(c.FirstRights.size()), 2);
        for (size_t r = 0; r < rows.size(); ++r) {
            rows[r]->Record.Cells[0].Right = c.FirstRights[r];
            rows[r]->Record.Cells[1].Right = 3000;
        }
        EXPECT_EQ(CollectColumnEdges(*Doc, 1, nullptr, true), c.Merged);
        // Without merging, the near pair stays separate: the first case gives 0, 1000, 1002 and
        // 3000, one more than merged. The third case has nothing to join and is picked out by the
        // first character of its name, so renaming a case can change what is expected.
        EXPECT_EQ(CollectColumnEdges(*Doc, 1, nullptr, false).size(),
                  c.Merged.size() + (c.Name[0] == '4' ? 0 : 1));
    }
}

TEST_F(TTablesTest, RepairSnapsRowsToTheMergedEdgesAndUndoPutsThemBack)
{
    std::vector<TTableRow*> rows = Table(4, 2);
    rows[3]->Record.Cells[0].Right = 1002;
    for (TTableRow* row : rows)
        row->Record.Cells[1].Right = 3000;
    // Three rows have their edge at 1000 and one at 1002, so the odd one moves. The result is
    // false because no row was deleted.
    Recorded([&] { EXPECT_FALSE(NormaliseTables(*Doc, 2)); });
    EXPECT_EQ(rows[3]->Record.Cells[0].Right, 1000);
    UndoLast(*Doc);
    EXPECT_EQ(rows[3]->Record.Cells[0].Right, 1002);
}

TEST_F(TTablesTest, RepairDeletesARowOfCoveredCells)
{
    std::vector<TTableRow*> rows = Table(3, 2);
    // Row 1 is covered in both columns and goes as a whole, although its cells still hold text.
    for (size_t c = 0; c < 2; ++c) {
        rows[0]->Record.Cells[c].MergeStart = rows[0]->Record.Cells[c].Merged = 1;
        rows[1]->Record.Cells[c].Merged = 1;
    }
    bool deleted = false;
    Recorded([&] { deleted = NormaliseTables(*Doc, 1); });
    EXPECT_TRUE(deleted);
    // The former row 2 now stands at index 1. Row 0 had covered only the deleted row, so its merge
    // start is cleared as well.
    ASSERT_EQ(Rows().size(), 2u);
    EXPECT_EQ(RowText(1), u"2.0|2.1");
    EXPECT_EQ(RowRecord(0).Cells[0].MergeStart, 0) << "nothing is covered any more";
    UndoLast(*Doc);
    ASSERT_EQ(Rows().size(), 3u);
    EXPECT_EQ(RowText(1), u"1.0|1.1");
    EXPECT_TRUE(rows[1]->Record.Cells[0].Merged);
}

TEST_F(TTablesTest, ACoveredCellWithTextStartsAMergeOfItsOwn)
{
    std::vector<TTableRow*> rows = Table(4, 2);
    rows[0]->Record.Cells[0].MergeStart = rows[0]->Record.Cells[0].Merged = 1;
    rows[1]->Record.Cells[0].Merged = 1; // keeps its text "1.0"
    rows[2]->Record.Cells[0].Merged = 1;
    // Row 2 is emptied so that it can stay covered. Row 1 keeps text, so it cannot be hidden: it
    // becomes the new merge start with row 2 beneath it, and row 0 is left with nothing to cover.
    EmptyParagraph(Rows()[2].First);
    Recorded([&] { NormaliseTables(*Doc, 1); });
    EXPECT_FALSE(rows[0]->Record.Cells[0].Merged) << "the first merge covers nothing now";
    EXPECT_TRUE(rows[1]->Record.Cells[0].MergeStart && rows[1]->Record.Cells[0].Merged);
    EXPECT_TRUE(rows[2]->Record.Cells[0].Merged && !rows[2]->Record.Cells[0].MergeStart);
    EXPECT_FALSE(rows[3]->Record.Cells[0].Merged);
}

TEST_F(TTablesTest, ANewTableSplitsTheParagraphAndUndoes)
{
    SetText({u"abcdef"});
    SetCaret(0, 3);
    TInsertTableArgs args{2, 3, 0};
    EXPECT_TRUE(actions::InsertTable(*Doc, args));
    // Two halves of the split paragraph plus two rows of three cells and a marker: 2 + 2 * 4 = 10.
    // The markers are at 4 and 8, and "def" ends up at 9.
    ASSERT_EQ(Doc->ParagraphCount(), 2 + 2 * 4);
    EXPECT_EQ(Text(0), u"abc");
    EXPECT_EQ(Text(9), u"def");
    EXPECT_TRUE(Doc->IsRowEndMarker(4));
    const TTableRowRecord& row = Doc->TableRowOf(1)->Record;
    EXPECT_EQ(row.CellCount, 3);
    EXPECT_EQ(row.PreferredWidth, 5000);
    EXPECT_EQ(row.Padding[0], 108);
    EXPECT_EQ(row.Cells[2].Right, Doc->Sections().At(0)->PageParams.TextWidth)
        << "layout fits the row to the page";
    EXPECT_EQ(row.Cells[0].Borders[1].Width, 10);
    EXPECT_EQ(Doc->Select().Caret.Paragraph, 1);
    UndoLast(*Doc);
    EXPECT_EQ(Text(), u"abcdef");
    RedoNext(*Doc);
    // Paragraph 5 is the first cell of the second row. Redo must bring back the row record too,
    // not just the paragraphs.
    ASSERT_NE(Doc->TableRowOf(5), nullptr) << "the rows come back with the table";
    EXPECT_EQ(Doc->TableRowOf(5)->Record.CellCount, 3);
}

TEST_F(TTablesTest, ANewTableUnderATableIsSeparatedUnlessJoined)
{
    for (uint8_t join : {0, 1}) {
        SCOPED_TRACE(join ? "joined" : "separate");
        SetText({u"avant"});
        Table(1, 2);
        // Paragraph 4 is "après", directly below the marker at 3. Joined, the new row starts there
        // and the table counts two rows; separate, a paragraph outside the tables stays between
        // them.
        SetCaret(4, 0);
        TInsertTableArgs args{1, 2, join};
        actions::InsertTable(*Doc, args);
        EXPECT_EQ(Doc->IsInTable(4), join == 1);
        EXPECT_EQ(Rows().size(), join ? 2u : 1u);
    }
}

TEST_F(TTablesTest, BadTableSizesAndTablesInTablesAreRefused)
{
    Table(1, 2);
    struct TCase {
        const char* Name;
        int32_t Rows;
        int32_t Columns;
        int32_t CaretParagraph;
        std::u16string_view Message;
    };
    const TCase cases[] = {
        {"no column", 1, 0, 0, ColumnLimitMessage},
        {"64 columns", 1, 64, 0, ColumnLimitMessage},
        {"16385 rows", 16385, 1, 0, ColumnLimitMessage},
        {"in a cell", 1, 1, 1, NotInTablesMessage},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Cleared for each case, so that exactly one message is expected from each refusal.
        Messages.Shown.clear();
        const int32_t before = Doc->ParagraphCount();
        SetCaret(c.CaretParagraph, 0);
        TInsertTableArgs args{c.Rows, c.Columns, 0};
        EXPECT_FALSE(actions::InsertTable(*Doc, args));
        EXPECT_EQ(Doc->ParagraphCount(), before);
        ASSERT_EQ(Messages.Shown.size(), 1u);
        EXPECT_EQ(Messages.Shown[0], c.Message);
    }
}

TEST_F(TTablesTest, ASelectionFromMidA1ToMidB2TakesFourCells)
{
    Table(2, 2);
    // From inside the first cell to inside the last one. The row marker at 3 lies between them but
    // is no cell, so it is missing from the expected starts.
    Select(1, 1, 5, 1);
    const std::vector<int32_t> starts = SelectedCellStarts(*Doc);
    EXPECT_EQ(starts, (std::vector<int32_t>{1, 2, 4, 5}));
}

TEST_F(TTablesTest, MergingThreeCellsWithAnEmptyMiddleKeepsTwoParagraphs)
{
    Table(1, 3);
    EmptyParagraph(2);
    SelectCells(1, 3);
    actions::MergeCells(*Doc);
    ASSERT_EQ(RowRecord(0).CellCount, 1);
    // The merged cell takes the right edge of the last one, 3 * 1000. The empty middle cell adds
    // no paragraph to the text, and undo has to bring it back.
    EXPECT_EQ(RowRecord(0).Cells[0].Right, 3000);
    EXPECT_EQ(RowText(0), u"0.0/0.2");
    UndoLast(*Doc);
    EXPECT_EQ(RowRecord(0).CellCount, 3);
    EXPECT_EQ(RowText(0), u"0.0||0.2");
}

TEST_F(TTablesTest, MergingTwoRowsOfAColumnMovesTheLowerTextUp)
{
    Table(2, 2);
    // Paragraphs 1 and 4 are the first cells of the two rows. After the merge the lower cell still
    // exists, covered and empty, so both rows keep two cells.
    SelectSpans({{1, 1}, {4, 4}});
    const TCellBlock block = AnalyseCellBlock(*Doc);
    ASSERT_TRUE(block.Ok);
    EXPECT_EQ(block.LastRow, 1);
    actions::MergeCells(*Doc);
    EXPECT_TRUE(RowRecord(0).Cells[0].MergeStart && RowRecord(0).Cells[0].Merged);
    EXPECT_TRUE(RowRecord(1).Cells[0].Merged && !RowRecord(1).Cells[0].MergeStart);
    EXPECT_EQ(RowText(0), u"0.0/1.0|0.1");
    EXPECT_EQ(RowText(1), u"|1.1");
}

TEST_F(TTablesTest, AMergeOfCellsThatFormNoBlockChangesNothing)
{
    Table(2, 2);
    // Paragraphs 1 and 5 are diagonal cells. The unchanged undo index shows that the refused merge
    // does not even leave an empty step behind.
    SelectSpans({{1, 1}, {5, 5}});
    EXPECT_FALSE(AnalyseCellBlock(*Doc).Ok);
    const int32_t undo = Doc->UndoIndex;
    actions::MergeCells(*Doc);
    EXPECT_EQ(Doc->UndoIndex, undo);
    EXPECT_EQ(RowRecord(0).CellCount, 2);
}

TEST_F(TTablesTest, SplittingACellIntoColumnsSharesItsParagraphsAndWidth)
{
    struct TCase {
        const char* Name;
        int Columns;    // of the table
        int Paragraphs; // in each cell
        int32_t Split;  // columns to split the last cell into
        std::vector<int32_t> Rights;
        std::u16string Text;
    };
    // Five paragraphs over two columns go 3 and 2, the extra one to the left. A width of 1000 over
    // three gives 334, 333 and 333, hence the edges 1334, 1667 and 2000; columns left without a
    // paragraph are empty.
    const TCase cases[] = {
        {"5 paragraphs in 2 columns", 1, 5, 2, {500, 1000}, u"0.0/0.0/0.0|0.0/0.0"},
        {"width 1000 in 3", 2, 1, 3, {1000, 1334, 1667, 2000}, u"0.0|0.1||"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetText({u"avant"});
        Table(1, c.Columns, c.Paragraphs);
        // The paragraph before the marker belongs to the last cell, the one to be split.
        SetCaret(Rows()[0].Marker - 1, 0);
        TSplitCellsArgs args{1, c.Split};
        EXPECT_TRUE(actions::SplitCells(*Doc, args));
        const TTableRowRecord& row = RowRecord(0);
        ASSERT_EQ(row.CellCount, int32_t(c.Rights.size()));
        for (size_t i = 0; i < c.Rights.size(); ++i)
            EXPECT_EQ(row.Cells[i].Right, c.Rights[i]) << i;
        EXPECT_EQ(RowText(0), c.Text);
    }
}

TEST_F(TTablesTest, SplittingACellIntoRowsCoversItsNeighbours)
{
    Table(1, 2, 3);
    SetCaret(1, 0);
    // Three rows for three paragraphs, so each row gets one. The neighbour is not split: it
    // becomes a merge start, and the cells added below it are covered and empty.
    TSplitCellsArgs args{3, 1};
    actions::SplitCells(*Doc, args);
    ASSERT_EQ(Rows().size(), 3u);
    EXPECT_EQ(RowText(0), u"0.0|0.1/0.1/0.1");
    EXPECT_EQ(RowText(1), u"0.0|");
    EXPECT_EQ(RowText(2), u"0.0|");
    EXPECT_TRUE(RowRecord(0).Cells[1].MergeStart);
    EXPECT_TRUE(RowRecord(1).Cells[1].Merged && !RowRecord(1).Cells[1].MergeStart);
    EXPECT_TRUE(RowRecord(2).Cells[1].Merged && !RowRecord(2).Cells[1].MergeStart);
    UndoLast(*Doc);
    EXPECT_EQ(Rows().size(), 1u);
    EXPECT_EQ(RowText(0), u"0.0/0.0/0.0|0.1/0.1/0.1");
}

/// A row of `cells` cells 100 twips wide whose first cell is covered by the cell above.
static void MakeWideCoveredRow(TTableRow& row, int32_t cells)
{
    row.Record.CellCount = cells;
    // The first cell ends at 1000 and the others follow in steps of 100: 1100, 1200 and so on.
    for (int32_t c = 0; c < cells; ++c)
        row.Record.Cells[size_t(c)].Right = 1000 + 100 * c;
    row.Record.Cells[0].Merged = 1;
}

TEST_F(TTablesTest, NoRowPassesSixtyThreeCells)
{
    struct TCase {
        const char* Name;
        int Columns;
        int Selected; // cells selected from the first row's start
        bool (*Action)(TDoc& doc);
    };
    // Each case would reach 64 cells, one over the limit: 60 + 4, or 62 + 2. The selected cells
    // decide how many are inserted.
    const TCase cases[] = {
        {"60 cells and 4 new columns", 60, 4, actions::InsertColumnsRight},
        {"2 columns into a 62-cell row", 62, 2, actions::InsertColumnsLeft},
        {"2 cells shifted into a 62-cell row", 62, 2,
         [](TDoc& doc) {
             return actions::InsertCells(doc, TCellInsertion::ShiftRight);
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetText({u"avant"});
        Table(2, c.Columns);
        SelectCells(1, c.Selected);
        Messages.Shown.clear();
        const int32_t undo = Doc->UndoIndex;
        const int32_t paragraphs = Doc->ParagraphCount();
        c.Action(*Doc);
        // A refusal must come before the first change: record, paragraphs and undo index are all
        // as they were.
        EXPECT_EQ(RowRecord(0).CellCount, c.Columns);
        EXPECT_EQ(Doc->ParagraphCount(), paragraphs);
        EXPECT_EQ(Doc->UndoIndex, undo);
        ASSERT_FALSE(Messages.Shown.empty());
        EXPECT_EQ(Messages.Shown.back(), ColumnLimitMessage);
    }
}

TEST_F(TTablesTest, SplittingAMergeStartChecksTheFullRowItCovers)
{
    // Splitting the single upper cell in two adds a cell to the covered row as well. From 62 that
    // makes 63 and fits; from 63 it would make 64 and is refused, although the upper row itself
    // has just one cell.
    for (int32_t covered : {62, 63}) {
        SCOPED_TRACE(covered);
        SetText({u"avant"});
        std::vector<TTableRow*> rows = Table(2, 1);
        rows[0]->Record.Cells[0].Right = 1000;
        rows[0]->Record.Cells[0].MergeStart = rows[0]->Record.Cells[0].Merged = 1;
        // The covered row: its paragraphs follow the record's cells.
        MakeWideCoveredRow(*rows[1], 1);
        Messages.Shown.clear();
        // Widen the covered row to `covered` cells by adding columns on its right.
        for (int32_t c = 1; c < covered; ++c) {
            // The record grows first and the matching paragraphs follow below; the two must agree
            // before the split, which the assertion on the cell ranges checks.
            rows[1]->Record.CellCount = c + 1;
            rows[1]->Record.Cells[size_t(c)].Right = 1000 + 100 * c;
        }
        const int32_t markerOfSecond = Rows()[1].Marker;
        host::TMemory run;
        TCharFormat characters{};
        TParFormat format{};
        TableParFormat(format);
        // The row already has its first cell paragraph, so covered - 1 are added. The same number
        // is passed with the run when it is inserted before the marker.
        for (int32_t c = 1; c < covered; ++c)
            AppendEmptyCell(run, characters, format);
        Recorded([&] { InsertParagraphsBefore(*Doc, markerOfSecond, run, covered - 1); });
        ASSERT_EQ(int32_t(RowCellRanges(*Doc, Rows()[1]).size()), covered);
        SetCaret(1, 0);
        TSplitCellsArgs args{1, 2};
        const bool fits = covered + 1 <= MaxTableCells;
        EXPECT_EQ(actions::SplitCells(*Doc, args), fits);
        EXPECT_EQ(RowRecord(1).CellCount, fits ? covered + 1 : covered);
        EXPECT_EQ(Messages.Shown.empty(), fits);
    }
}

TEST_F(TTablesTest, InsertingAColumnOnTheLeftUsesTheNarrowestNeighbour)
{
    std::vector<TTableRow*> rows = Table(2, 2);
    // The first cells are now 1000 and 600 wide. The new column takes 600 in both rows, and row 0
    // shifts by that much: 600, 1600, 2600.
    rows[1]->Record.Cells[0].Right = 600;
    rows[1]->Record.Cells[1].Right = 2000;
    SetCaret(1, 0);
    EXPECT_TRUE(actions::InsertColumnsLeft(*Doc));
    ASSERT_EQ(RowRecord(0).CellCount, 3);
    ASSERT_EQ(RowRecord(1).CellCount, 3);
    EXPECT_EQ(RowRecord(0).Cells[0].Right, 600);
    EXPECT_EQ(RowRecord(0).Cells[2].Right, 2600);
    EXPECT_EQ(RowText(0), u"|0.0|0.1");
    EXPECT_EQ(RowText(1), u"|1.0|1.1");
    UndoLast(*Doc);
    EXPECT_EQ(RowText(0), u"0.0|0.1");
    EXPECT_EQ(RowRecord(0).CellCount, 2);
}

TEST_F(TTablesTest, AColumnMarkerRefusesAFullRowAndAStaleRow)
{
    std::vector<TTableRow*> rows = Table(1, 63);
    TInsertionMarker marker;
    marker.Kind = 2;
    marker.TableParagraph = 1;
    marker.X = 1000;
    EXPECT_FALSE(actions::InsertAtTableEdge(*Doc, marker));
    ASSERT_EQ(Messages.Shown.size(), 1u);
    EXPECT_EQ(Messages.Shown[0], ColumnLimitMessage);
    // This row belongs to no table in the document, like a marker that outlived its row. The
    // insertion must be refused without adding a row.
    TTableRow stranger(Doc);
    marker.Kind = 1;
    marker.CopyRow = &stranger;
    EXPECT_FALSE(actions::InsertAtTableEdge(*Doc, marker)) << "a row of no table of this document";
    EXPECT_EQ(Rows().size(), 1u);
}

TEST_F(TTablesTest, RowsGoInAboveAndBelowTheSelectedRows)
{
    Table(2, 2);
    // Paragraph 4 is the first cell of the second row, so the new row lands between the two.
    // Inserting below the first row afterwards also lands at index 1.
    SetCaret(4, 0);
    actions::InsertRowsAbove(*Doc);
    ASSERT_EQ(Rows().size(), 3u);
    EXPECT_EQ(RowText(1), u"|");
    EXPECT_EQ(RowText(2), u"1.0|1.1");
    SetCaret(1, 0);
    actions::InsertRowsBelow(*Doc);
    ASSERT_EQ(Rows().size(), 4u);
    EXPECT_EQ(RowText(0), u"0.0|0.1");
    EXPECT_EQ(RowText(1), u"|");
}

TEST_F(TTablesTest, InsertingCellsShiftsTheColumnDown)
{
    Table(2, 2);
    SetCaret(1, 0);
    // The first column moves down one cell, and its last text needs a new row. The second column
    // does not move, so that row is padded with an empty cell there.
    EXPECT_TRUE(actions::InsertCells(*Doc, TCellInsertion::ShiftDown));
    ASSERT_EQ(Rows().size(), 3u);
    EXPECT_EQ(RowText(0), u"|0.1");
    EXPECT_EQ(RowText(1), u"0.0|1.1");
    EXPECT_EQ(RowText(2), u"1.0|");
    UndoLast(*Doc);
    ASSERT_EQ(Rows().size(), 2u);
    EXPECT_EQ(RowText(0), u"0.0|0.1");
}

TEST_F(TTablesTest, DeletingCellsShiftsLeftOrTakesRows)
{
    Table(2, 3);
    SetCaret(2, 0);
    actions::DeleteCells(*Doc, TCellDeletion::ShiftLeft);
    EXPECT_EQ(RowText(0), u"0.0|0.2");
    // The remaining cell keeps its width of 1000 and moves left, so its edge goes from 3000 to
    // 2000.
    EXPECT_EQ(RowRecord(0).Cells[1].Right, 2000);
    SetCaret(1, 0);
    actions::DeleteCells(*Doc, TCellDeletion::WholeRows);
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(RowText(0), u"1.0|1.1|1.2");
    // Brings back the deleted row as the earlier shift left it, with two cells, which is why "0.2"
    // is next to the raised "1.0" below.
    UndoLast(*Doc);
    SetCaret(1, 0);
    actions::DeleteCells(*Doc, TCellDeletion::ShiftUp);
    EXPECT_EQ(RowText(0), u"1.0|0.2") << "the cell below moves up";
    EXPECT_EQ(RowText(1), u"|1.1|1.2");
    UndoLast(*Doc);
    SetCaret(1, 0);
    actions::DeleteCells(*Doc, TCellDeletion::WholeRows);
    actions::DeleteCells(*Doc, TCellDeletion::WholeTable);
    EXPECT_EQ(Text(), u"avant|après");
    // Reverts the table deletion alone. The row deletion before it stands, so one row is left and
    // selecting its cells selects the whole table.
    UndoLast(*Doc);
    SelectCells(Rows()[0].First, Rows()[0].Marker - 1);
    actions::DeleteCells(*Doc, TCellDeletion::ShiftUp);
    EXPECT_EQ(Text(), u"avant|après") << "the cells of a whole row take the row";
}

TEST_F(TTablesTest, TabMovesOnAndAppendsARowAfterTheLastCell)
{
    std::vector<TTableRow*> rows = Table(2, 2);
    rows[0]->Record.Cells[0].MergeStart = rows[0]->Record.Cells[0].Merged = 1;
    rows[1]->Record.Cells[0].Merged = 1;
    // The covered cell at 4 is emptied, as a covered cell with text would count as a merge of its
    // own in a repair.
    EmptyParagraph(4);
    SetCaret(2, 0);
    actions::TableTab(*Doc);
    EXPECT_EQ(Doc->Select().Caret.Paragraph, 1) << "the covered cell leads to the cell covering it";
    // The expected path is 2, 1, 5. Going from 1 back to 2 would circle between these cells and
    // never reach the last one.
    actions::TableTab(*Doc);
    EXPECT_EQ(Doc->Select().Caret.Paragraph, 5) << "and from there on past the covered cell";
    actions::TableTab(*Doc);
    ASSERT_EQ(Rows().size(), 3u);
    EXPECT_EQ(Doc->Select().Caret.Paragraph, Rows()[2].First);
    EXPECT_FALSE(RowRecord(2).Cells[0].Merged) << "a new row has no merges";
    // Backward from the new row skips the marker at 6 and lands in the last cell of the row above.
    actions::TableTab(*Doc, TTabDirection::Backward);
    EXPECT_EQ(Doc->Select().Caret.Paragraph, 5);
}

TEST_F(TTablesTest, ATableBecomesTextWithItsSeparator)
{
    Table(2, 3);
    SetCaret(1, 0);
    actions::TableToText(*Doc, u',');
    EXPECT_EQ(Text(), u"avant|0.0,0.1,0.2|1.0,1.1,1.2|après");
    EXPECT_FALSE(Doc->IsInTable(1));
    EXPECT_EQ(Doc->Paragraph(1)->GetEndChar(), char16_t(SpecialChar::ParagraphEnd))
        << "the last cell ends as a paragraph";
    UndoLast(*Doc);
    EXPECT_EQ(RowText(1), u"1.0|1.1|1.2");
}

TEST_F(TTablesTest, ATableBecomesTabbedTextWithAStopAtEachCellEdge)
{
    std::vector<TTableRow*> rows = Table(2, 3);
    // Row 0 has edges 1000, 2000 and 3000, row 1 now 1500, 2000 and 3000, so the two paragraphs
    // need different tab tables.
    rows[1]->Record.Cells[0].Right = 1500; // rows of their own edges keep them
    const int32_t tabsBefore = GetParAttr(Doc->Paragraph(1)->Format(), ParAttr::TabTable);
    SetCaret(1, 0);
    actions::TableToText(*Doc, u'\t');
    ASSERT_EQ(Doc->StoryParagraphCount(TStory::Main), 4);
    for (int32_t p : {1, 2}) {
        SCOPED_TRACE(p);
        // Paragraph p came from row p - 1. The record is read after the conversion, so the
        // expected stops come from the row's own edges, the last one included.
        const TTableRowRecord& record = rows[size_t(p - 1)]->Record;
        TTabTable expected;
        for (int32_t c = 0; c < 3; ++c)
            AddTabStop(expected, record.Cells[size_t(c)].Right, TabKind::Left, 0);
        // The attribute is a key into the tab manager, so the tables behind it are compared rather
        // than the numbers.
        EXPECT_EQ(TabManager().Table(GetParAttr(Doc->Paragraph(p)->Format(), ParAttr::TabTable)), expected);
    }
    UndoLast(*Doc);
    EXPECT_TRUE(Doc->IsInTable(1));
    EXPECT_EQ(GetParAttr(Doc->Paragraph(1)->Format(), ParAttr::TabTable), tabsBefore);
}

TEST_F(TTablesTest, TextWithFewerSeparatorsThanColumnsFillsTheRowEmpty)
{
    SetText({u"a;b", u"c;d;e"});
    Select(0, 0, 1, Doc->ParagraphLength(1));
    // Three columns are asked for, but "a;b" has one separator and yields two cells; the third is
    // added empty so that both rows have the same width in cells.
    TTextToTableArgs args{3, 0, u';'};
    EXPECT_TRUE(actions::TextToTable(*Doc, args));
    const std::vector<TRowSpan> rows = TableRowSpans(*Doc, 0);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(CellCountOf(rows[0].Row->Record), 3);
    EXPECT_EQ(SpanText(rows[0]), u"a|b|") << "the missing cell is added empty";
    EXPECT_EQ(SpanText(rows[1]), u"c|d|e");
    UndoLast(*Doc);
    EXPECT_EQ(Text(), u"a;b|c;d;e");
}

TEST_F(TTablesTest, TextToTableMergesTheSectionsItSpansAndChecksDropCaps)
{
    SetText({u"", u""});
    TSection* section = Doc->Sections().NewSection();
    Doc->Sections().AttachSection(
        Doc->Sections().DetachSection(section)); // a section that ends before the last one
    TPar& first = *Doc->Paragraph(0);
    (void)first.DeleteContent(0, first.Content().Size());
    // The first paragraph now ends the new section, so the selected text spans two sections and
    // the break falls between the future rows.
    TParBuilder(first).Text(u"a;x").Code(CodeType::SectionEnd, int32_t(uint32_t(section->Handle())));
    TField* dropCap = NewFieldOfKind(*Doc, ObjectKind::DropCap);
    TPar& second = *Doc->Paragraph(1);
    (void)second.DeleteContent(0, second.Content().Size());
    TParBuilder(second).Open(*dropCap).Text(u"b").Close(*dropCap).Text(u";c").End();
    Doc->RenumberParagraphs(0);
    ASSERT_EQ(Doc->Sections().Count(), 2);
    TSection* later = Doc->Sections().SectionOfParagraph(1);
    ASSERT_NE(later, section);
    // Two different values show which section's formatting survives the merge.
    section->Format.Spacing = 300;
    later->Format.Spacing = 1234;
    const std::u16string before = Text();

    Select(0, 0, 1, Doc->ParagraphLength(1));
    TTextToTableArgs args{2, 0, u';'};
    EXPECT_TRUE(actions::TextToTable(*Doc, args));
    EXPECT_EQ(Doc->Sections().Count(), 1) << "the break between the rows is gone";
    EXPECT_EQ(Doc->Sections().At(0)->Format.Spacing, 1234) << "the text keeps the later section's formatting";
    const std::vector<TRowSpan> rows = TableRowSpans(*Doc, 0);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(SpanText(rows[0]), u"a|x");
    EXPECT_EQ(SpanText(rows[1]), u"b|c");
    // The drop cap may have moved with the row's codes; wherever it stands in the table, it is checked
    // and, a drop cap being no place in a table, removed.
    for (int32_t p = rows[0].First; p <= rows[1].Marker; ++p)
        EXPECT_EQ(Doc->Fields().GetDropCap(p), nullptr) << "paragraph " << p;
    // Looks through the whole field collection, since a drop cap taken out of the table but still
    // registered would pass the loop above.
    EXPECT_EQ(std::count_if(Doc->Fields().All().begin(), Doc->Fields().All().end(),
                            [](const auto& field) { return field->Kind == ObjectKind::DropCap; }),
              0)
        << "a drop cap now in a table is checked";

    UndoLast(*Doc);
    EXPECT_EQ(Text(), before);
    EXPECT_EQ(Doc->Sections().Count(), 2);
    // Undo must bring back the same section object, not a copy, together with its own spacing.
    EXPECT_EQ(Doc->Paragraph(0)->GetEndedSection(), section);
    EXPECT_EQ(section->Format.Spacing, 300);
}

TEST_F(TTablesTest, SelectionKindsOfRowsTablesAndBlocks)
{
    Table(3, 3);
    const std::vector<TRowSpan> rows = Rows();
    auto rowSpan = [&](size_t row) {
        // The marker paragraph is left out; selecting the cells is enough for a row to count as
        // whole.
        return std::make_pair(rows[row].First, rows[row].Marker - 1);
    };
    SelectSpans({rowSpan(0), rowSpan(1), rowSpan(2)});
    EXPECT_EQ(TableSelectionKind(*Doc), TTableSelection::WholeTable);
    SelectSpans({rowSpan(0), rowSpan(1)});
    EXPECT_EQ(TableSelectionKind(*Doc), TTableSelection::WholeRows);
    // The rows start at 1 and 5, so 2-3 and 6-7 are the second and third columns in both. The span
    // 5-6 below is the first and second column instead, so the edges do not line up.
    SelectSpans({{2, 3}, {6, 7}});
    EXPECT_EQ(TableSelectionKind(*Doc), TTableSelection::CellBlock) << "a rectangular block of four cells";
    SelectSpans({{2, 3}, {5, 6}});
    EXPECT_EQ(TableSelectionKind(*Doc), TTableSelection::None) << "a staggered block";
}

TEST_F(TTablesTest, ATypedTableTakesTheEdgesOfTheTableAboveWithinTenPercent)
{
    struct TCase {
        const char* Name;
        int32_t LowerRight;
        int32_t ExpectedFirst; // right edge of the lower table's first cell after
    };
    // 2900 is 100 short of 3000 and is stretched: the second cell's 1500 becomes 1500 * 3000 /
    // 2900, rounded to 1552, which leaves 1448 for the first. 2700 is 300 short and is left alone.
    const TCase cases[] = {
        {"2900 under 3000 scales", 2900, 3000 - 1552},
        {"2700 under 3000 stays", 2700, 1400},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetText({u"avant"});
        std::vector<TTableRow*> upper = AddTable(*Doc, 1, 3);
        std::vector<TTableRow*> lower = AddTable(*Doc, 2, 2);
        AddTextParagraph(*Doc, u"après");
        Doc->RenumberParagraphs(0);
        Doc->ClearTableCaches();
        for (TTableRow* row : lower) {
            row->Record.Cells[0].Right = 1400;
            row->Record.Cells[1].Right = c.LowerRight;
        }
        // The upper table takes paragraphs 1 to 4, marker included, so 5 is the first cell of the
        // lower one, with no text between them.
        actions::AlignWithTableAbove(*Doc, 5);
        for (TTableRow* row : lower) {
            EXPECT_EQ(row->Record.Cells[0].Right, c.ExpectedFirst);
            EXPECT_EQ(row->Record.Cells[1].Right, c.LowerRight == 2900 ? 3000 : c.LowerRight);
        }
    }
}

} // namespace
} // namespace editing
