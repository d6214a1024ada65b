// The table queries of editing that read the laid-out table: row heights and
// the cells of a column band, on the real box tree.

#include "editing/Paragraphs.h"
#include "editing/tables/Tables.h"
#include "layout/Pagination.h"
#include "model/TTableRow.h"
#include "tests/layout/FlowTestSupport.h"

#include <gtest/gtest.h>

using namespace model;

namespace {

using TTableRowHeightsTest = layout::TLayoutFixture;

TEST_F(TTableRowHeightsTest, RowHeightsComeFromTheLaidOutCells)
{
    // One row of two cells with one line each; the next table differs only in having three lines a
    // cell, so a difference in height can come only from the contents.
    std::vector<TTableRow*> rows = AddTable(*Doc, 1, 2, 1);
    std::vector<TTableRow*> tall = AddTable(*Doc, 1, 2, 3);
    rows.push_back(tall.front());
    Text(u"fin");
    Renumber();
    layout::PaginateAll(*Doc);
    const std::vector<editing::TRowLayoutHeight> heights = editing::RowLayoutHeights(*Doc, 0, rows);
    ASSERT_EQ(heights.size(), 2u);
    EXPECT_EQ(heights[0].Pages, 1);
    EXPECT_EQ(heights[1].Pages, 1);
    EXPECT_EQ(heights[0].ContentHeight, LineHeight);
    EXPECT_EQ(heights[1].ContentHeight, 3 * LineHeight);
    EXPECT_GE(heights[1].BoxHeight, heights[1].ContentHeight);
    EXPECT_GT(heights[1].BoxHeight, heights[0].BoxHeight);
}

TEST_F(TTableRowHeightsTest, EqualRowsTakeTheTallestContentAndKeepExactHeights)
{
    std::vector<TTableRow*> rows = AddTable(*Doc, 1, 1, 1);
    std::vector<TTableRow*> tall = AddTable(*Doc, 1, 1, 3);
    // A negative height is an exact one, a positive height a minimum. The sign has to survive when
    // the rows are made equal, while the amount is replaced by the common height.
    tall.front()->Record.Height = -100;
    Text(u"fin");
    Renumber();
    layout::PaginateAll(*Doc);
    editing::EqualizeRowHeights(*Doc);
    const int32_t height = rows.front()->Record.Height;
    EXPECT_GE(height, 3 * LineHeight);
    EXPECT_EQ(tall.front()->Record.Height, -height) << "an exact height stays exact";
}

TEST_F(TTableRowHeightsTest, AMergeKeepsTheHeightOfARowLeftWithOnlyTheBlock)
{
    // Two rows of one column: once merged, the top row has nothing beside the block.
    std::vector<TTableRow*> rows = AddTable(*Doc, 1, 1, 2);
    rows.push_back(AddTable(*Doc, 1, 1, 1).front());
    Text(u"fin");
    Renumber();
    layout::PaginateAll(*Doc);
    // Measured before the merge, because merging rewrites the rows and the height they had on the
    // page could no longer be read from them.
    const int32_t measured = editing::CellLayoutHeight(*Doc, 0, rows[0], 0);
    EXPECT_GE(measured, 2 * LineHeight);
    // The top row holds paragraphs 0 and 1 in its cell and its row mark at 2, so paragraph 3 is
    // the cell of the second row.
    Doc->Select().SetSelection(0, 0, 3, Doc->ParagraphLength(3), 0);
    editing::MergeCells(*Doc);
    EXPECT_EQ(rows[0]->Record.Height, measured);
}

TEST_F(TTableRowHeightsTest, AMergeBesideAFreeCellKeepsTheHeightAutomatic)
{
    std::vector<TTableRow*> rows = AddTable(*Doc, 1, 2, 2);
    rows.push_back(AddTable(*Doc, 1, 2, 1).front());
    Text(u"fin");
    Renumber();
    layout::PaginateAll(*Doc);
    // The first column of both rows.
    Doc->Select().SetSelection(0, 0, 5, Doc->ParagraphLength(5), 0);
    // The top row takes five paragraphs, two cells of two and the row mark, so the selection's end
    // in paragraph 5 lies in the first cell of the second row.
    editing::MergeCells(*Doc);
    EXPECT_EQ(rows[0]->Record.Cells[0].MergeStart, 1);
    // Zero means automatic. The unmerged second cell still gives the row a height of its own, so
    // none has to be stored.
    EXPECT_EQ(rows[0]->Record.Height, 0);
}

TEST_F(TTableRowHeightsTest, ACellBandTakesTheCellsOverlappingIt)
{
    Table(3, 3);
    Text(u"fin");
    Renumber();
    layout::PaginateAll(*Doc);
    TDocRange table;
    Doc->TableRange(0, table);
    struct TCase {
        const char* Name;
        int32_t Left;
        int32_t Right;
        int32_t FirstRow;
        int32_t LastRow;
        std::vector<int32_t> Starts;
    };
    // A row takes four paragraphs, three cells and the row mark, so middle cells start at 1, 5 and
    // 9 and marks at 3, 7 and 11. With AnyRow the last row is ignored: 0 there still yields three
    // rows. The band from 997 to 2003 overlaps both neighbouring columns by 3 twips, which is too
    // little to take them in.
    const TCase cases[] = {
        {"the middle column", 1000, 2000, editing::AnyRow, 0, {1, 5, 9}},
        {"the middle column of the second row", 1000, 2000, 1, 1, {5}},
        {"within 3 twips of the edges", 997, 2003, editing::AnyRow, 0, {1, 5, 9}},
        {"two columns", 0, 2000, 0, 0, {0, 1}},
        {"the row marks", 0x3FFFFFFF, 0x3FFFFFFF, editing::AnyRow, 0, {3, 7, 11}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        model::TFragmentPtr cells =
            editing::CellsInColumnBand(*Doc, table, c.FirstRow, c.Left, c.Right, c.LastRow);
        std::vector<int32_t> starts;
        for (int32_t i = 0; i < cells->GetCount(); ++i)
            starts.push_back(cells->GetRange(i).Start.Paragraph);
        EXPECT_EQ(starts, c.Starts);
    }
}

TEST_F(TTableRowHeightsTest, SplittingAtLineEndsMakesAParagraphOfEachLine)
{
    TPar& four = Lines(4);
    TPar& one = Lines(1);
    Renumber();
    layout::PaginateAll(*Doc);
    ASSERT_EQ(four.GetLineCount(), 4);
    // The one-line paragraph goes first, while its index is still 1; splitting paragraph 0
    // beforehand would move it to 4.
    editing::SplitAtLineEnds(*Doc, 1, 1);
    EXPECT_EQ(Doc->ParagraphCount(), 2) << "a paragraph of one line stays whole";
    (void)one;
    editing::SplitAtLineEnds(*Doc, 0, 0);
    // Four paragraphs come from the four lines, and the untouched one follows them.
    ASSERT_EQ(Doc->ParagraphCount(), 5);
    // Each line's five positions, the first three with a new mark of their own.
    for (int32_t p = 0; p < 4; ++p)
        EXPECT_EQ(Doc->ParagraphLength(p), p < 3 ? 6 : 5) << p;
}

} // namespace
