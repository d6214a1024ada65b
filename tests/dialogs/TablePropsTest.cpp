// The table properties editor on copies of row records: widths in twips and in percent, the row page's
// states, column spans, the border elements and the shading.

#include "dialogs/format/TableProps.h"

#include <gtest/gtest.h>

#include <vector>

namespace dialogs {
namespace {

/// A row of `widths` from x = 0, no borders, automatic everything.
model::TTableRowRecord Row(const std::vector<int32_t>& widths, int32_t height = 0)
{
    model::TTableRowRecord row{};
    row.Height = height;
    row.Shading.BackColor = int32_t(0xFF000000);
    row.CellCount = int32_t(widths.size());
    // Cells store the absolute position of their right edge, not a width, so the widths are
    // summed: {1000, 2000} gives edges 1000 and 3000.
    int32_t x = 0;
    for (size_t c = 0; c < widths.size(); ++c) {
        model::TTableCell& cell = row.Cells[c];
        x += widths[c];
        cell.Right = x;
        cell.Shading.BackColor = int32_t(0xFF000000);
        for (model::TBorder& border : cell.Borders)
            border = NoBorder();
        for (int32_t& padding : cell.Padding)
            padding = int32_t(0x80000000);
    }
    return row;
}

std::vector<int32_t> Rights(const model::TTableRowRecord& row)
{
    std::vector<int32_t> rights;
    // Only the first CellCount entries of the row's cell array are in use, so the count and not
    // the array's size ends the loop.
    for (int32_t c = 0; c < row.CellCount; ++c)
        rights.push_back(row.Cells[size_t(c)].Right);
    return rights;
}

TEST(TablePropsWidths, CellWidthsInPercentTakeFromTheOthersAndInTwipsPushTheRow)
{
    // The constructor takes the rows, the indexes of the selected rows, the selected cells as row
    // and cell pairs, and the available width in twips, against which percentages are reckoned.
    TTablePropsEditor percent({Row({3000, 3000, 3000})}, {0}, {{0, 0}}, 9000);
    percent.SetRelative(false, true);
    // Percentages are in tenths: 3000 of 9000 is 33.3 %, read as 333.
    EXPECT_EQ(percent.Width(false).Value, 333);
    // 1000 asks for 100 %, the whole 9000 twips. The two other cells are cut to 180 each rather
    // than to nothing, which leaves 9000 - 360 = 8640, and the row's right edge stays at 9000.
    percent.SetWidth(false, 1000);
    EXPECT_EQ(Rights(percent.Rows()[0]), (std::vector<int32_t>{8640, 8820, 9000})) << "8640 / 180 / 180";

    TTablePropsEditor narrowed({Row({3000, 3000, 3000})}, {0}, {{0, 1}}, 9000);
    narrowed.SetRelative(false, true);
    // 10 % of 9000 is 900, so the second cell now ends at 3900. The third grows from 3000 to 5100
    // and the cell on the left is untouched.
    narrowed.SetWidth(false, 100);
    EXPECT_EQ(Rights(narrowed.Rows()[0]), (std::vector<int32_t>{3000, 3900, 9000}))
        << "the space goes to the next cell on the right";

    TTablePropsEditor twips({Row({1000, 1000, 1000}), Row({1500, 1500})}, {0}, {{0, 0}}, 9000);
    // In twips the row may grow: the first cell gains 500, and the later edges move right by the
    // same 500.
    twips.SetWidth(false, 1500);
    EXPECT_EQ(Rights(twips.Rows()[0]), (std::vector<int32_t>{1500, 2500, 3500}));
    EXPECT_EQ(Rights(twips.Rows()[1]), (std::vector<int32_t>{1500, 3000})) << "another row stays";

    // Columns: the cells of the selected span in every row.
    TTablePropsEditor column({Row({1000, 1000}), Row({1000, 1000})}, {0}, {{0, 1}}, 9000);
    EXPECT_EQ(column.ColumnLabel(), u"Colonne 2");
    // The first argument chooses the column instead of the selected cells. Only row 1 is selected,
    // yet row 2 changes as well: its second cell runs from 1000 to 3000.
    column.SetWidth(true, 2000);
    EXPECT_EQ(Rights(column.Rows()[1]), (std::vector<int32_t>{1000, 3000}));
}

TEST(TablePropsWidths, MixedKindsAndTheTableWidthScaleAboutTheLeftEdge)
{
    model::TTableRowRecord row = Row({1000, 2000});
    // One selected cell is now in percent and the other in twips, so no single kind can be shown
    // for both.
    row.Cells[1].RelativeWidth = 1;
    TTablePropsEditor mixed({row}, {0}, {{0, 0}, {0, 1}}, 6000);
    EXPECT_TRUE(mixed.Width(false).KindMixed);

    model::TTableRowRecord shifted = Row({1000, 2000});
    // Right edges are absolute, so a row that starts at 500 needs every edge moved by 500 to keep
    // its widths.
    shifted.Left = 500;
    for (int32_t c = 0; c < 2; ++c)
        shifted.Cells[size_t(c)].Right += 500;
    TTablePropsEditor table({shifted}, {0}, {{0, 0}}, 6000);
    EXPECT_EQ(table.TableLeft(), 500);
    // The width is the last edge minus the left one, 3500 - 500 = 3000, which is half of the 6000
    // available, or 500 tenths of a percent.
    EXPECT_EQ(table.TableWidth(), 3000);
    EXPECT_EQ(table.RelativeWidth(), 500);
    // Doubling the width scales the distances from the left edge: 1500 becomes 500 + 2 × 1000 =
    // 2500, and 3500 becomes 500 + 2 × 3000 = 6500.
    table.SetTableWidth(6000);
    EXPECT_EQ(Rights(table.Rows()[0]), (std::vector<int32_t>{2500, 6500}));
    table.SetWidthInPercent(true);
    EXPECT_TRUE(table.WidthInPercent());
    EXPECT_EQ(table.Rows()[0].PreferredWidth, 5000) << "100 % in fiftieths";
    // 250 tenths are 25 % of the available 6000, hence 1500 twips.
    table.SetTableRelativeWidth(250);
    EXPECT_EQ(table.TableWidth(), 1500);
    table.SetLeftIndent(0);
    EXPECT_EQ(table.Rows()[0].Left, 0);

    // No available width: no percentage and no division by zero.
    TTablePropsEditor unknown({Row({1000})}, {0}, {{0, 0}}, 0);
    EXPECT_EQ(unknown.RelativeWidth(), 0);
    // The setter leaves the width at 1000 when there is nothing to take a percentage of, and the
    // switch to percent below is refused for the same reason.
    unknown.SetTableRelativeWidth(500);
    EXPECT_EQ(unknown.TableWidth(), 1000);
    unknown.SetWidthInPercent(true);
    EXPECT_FALSE(unknown.WidthInPercent());
}

TEST(TablePropsRows, LabelsHeightsAndStepsWrap)
{
    // The sign of a height carries its rule: negative is exact, positive is not, and 0 means no
    // height set. The two selected rows hold 300 and -500, which no single state describes, so the
    // box is grey.
    TTablePropsEditor rows({Row({1000}, 300), Row({1000}, -500), Row({1000}, 0), Row({1000}, 0)}, {0, 1}, {},
                           9000);
    EXPECT_EQ(rows.RowLabel(), u"Lignes 1-2");
    EXPECT_EQ(rows.HeightState(), TCheckState::Grey);
    EXPECT_TRUE(rows.HeightMayBeGrey());
    rows.SetHeightState(TCheckState::Off);
    EXPECT_EQ(rows.Rows()[1].Height, 0);
    // Off has just written 0 into both rows, so grey can bring back 300 and -500 only because the
    // editor remembers the heights it started with.
    rows.SetHeightState(TCheckState::Grey);
    EXPECT_EQ(rows.Rows()[0].Height, 300) << "grey gives each row its height back";
    EXPECT_EQ(rows.Rows()[1].Height, -500);

    // A step replaces the selection of two rows by a single one and returns its index; from the
    // first rows it goes back to index 3, and from there forward to 0.
    EXPECT_EQ(rows.StepRow(false), 3) << "before the first row comes the last";
    EXPECT_EQ(rows.RowLabel(), u"Ligne 4");
    EXPECT_EQ(rows.StepRow(true), 0);
    EXPECT_EQ(rows.HeightState(), TCheckState::On);
    EXPECT_EQ(rows.HeightValue(), 300);
    rows.SetHeightExactly(true);
    rows.SetHeight(400);
    // The value is given as 400 and stored as -400, since the exact rule was switched on before
    // it.
    EXPECT_EQ(rows.Rows()[0].Height, -400);

    // Rows 1 and 3 do not touch, so the label counts them instead of naming a range, and they
    // cannot be made header rows together.
    TTablePropsEditor scattered({Row({1000}), Row({1000}), Row({1000})}, {0, 2}, {}, 9000);
    EXPECT_EQ(scattered.RowLabel(), u"2 lignes");
    EXPECT_FALSE(scattered.HeaderEnabled());
    TTablePropsEditor second({Row({1000}), Row({1000})}, {1}, {}, 9000);
    EXPECT_FALSE(second.HeaderEnabled()) << "the row above is no header";
    // Stepping back reaches the first row, which has no row above it that would have to be a
    // header.
    second.StepRow(false);
    EXPECT_TRUE(second.HeaderEnabled());
    second.SetHeaderState(TCheckState::On);
    // The box says the row may split and the record says it is kept together, so Off is stored as
    // 1.
    second.SetSplitState(TCheckState::Off);
    EXPECT_EQ(second.Rows()[0].HeaderRow, 1);
    EXPECT_EQ(second.Rows()[0].KeepTogether, 1);
}

TEST(TablePropsBorders, ClicksPresetsAndTheWinnersAtTheEdges)
{
    // Two by two, every cell selected.
    TTablePropsEditor grid({Row({1000, 1000}), Row({1000, 1000})}, {0, 1}, {{0, 0}, {0, 1}, {1, 0}, {1, 1}},
                           9000);
    EXPECT_EQ(grid.PreviewColumns(), 2);
    EXPECT_EQ(grid.PreviewRows(), 2);
    grid.ApplyBorderPreset(TBorderPreset::All, 10, 0);
    for (const TBorderState& state : grid.BorderStates())
        EXPECT_TRUE(state.HasLine());
    // A line between two rows is stored twice, as the bottom border of the upper cell and the top
    // border of the lower one. Both must be written, or the two faces would disagree.
    EXPECT_EQ(grid.Rows()[0].Cells[0].Borders[3].Width, 10) << "inside line, upper face";
    EXPECT_EQ(grid.Rows()[1].Cells[0].Borders[1].Width, 10) << "inside line, lower face";

    // A click compares the line with the chosen width and colour: the same pair removes it, a
    // missing line is drawn, and a different pair replaces it, as the click on the left line
    // shows.
    grid.ClickBorderElement(BorderElement::InsideVertical, 10, 0);
    EXPECT_FALSE(grid.BorderStates()[BorderElement::InsideVertical].HasLine()) << "the same line removes it";
    grid.ClickBorderElement(BorderElement::InsideVertical, 10, 0);
    EXPECT_TRUE(grid.BorderStates()[BorderElement::InsideVertical].HasLine());
    grid.ClickBorderElement(BorderElement::Left, 30, 255);
    EXPECT_EQ(grid.BorderStates()[BorderElement::Left].Border.Width, 30) << "another width replaces it";
    // The other lines are still 10 wide in colour 0, so the choice offered comes from the left
    // line.
    EXPECT_EQ(grid.FirstBorderChoice(), (std::pair<int32_t, int32_t>{30, 255}));

    // One cell of the two: its right side faces the other cell, which is written too.
    TTablePropsEditor one({Row({1000, 1000})}, {0}, {{0, 0}}, 9000);
    EXPECT_EQ(one.PreviewColumns(), 1);
    EXPECT_FALSE(one.BorderStates()[BorderElement::InsideVertical].Present);
    one.ClickBorderElement(BorderElement::Right, 20, 0);
    EXPECT_EQ(one.Rows()[0].Cells[1].Borders[0].Width, 20);
    // Written directly into the neighbour to make the two faces of one line differ: 60 against 20,
    // and the wider one is reported.
    one.Rows()[0].Cells[1].Borders[0] = SingleBorder(60, 0);
    EXPECT_EQ(one.BorderStates()[BorderElement::Right].Border.Width, 60) << "the stronger neighbour wins";
    // The preview now covers the whole table instead of the one selected cell, hence two columns.
    one.BorderWholeTable = true;
    EXPECT_EQ(one.PreviewColumns(), 2);

    TTablePropsEditor mixed({Row({1000, 1000})}, {0}, {{0, 0}, {0, 1}}, 9000);
    // Only the first of the two selected cells gets a top line, so the top element is mixed.
    mixed.Rows()[0].Cells[0].Borders[1] = SingleBorder(10, 0);
    EXPECT_TRUE(mixed.BorderStates()[BorderElement::Top].Mixed);
    EXPECT_EQ(BorderPoints(5), u"¼");
    EXPECT_EQ(BorderPoints(30), u"1 ½");
    // 48 twentieths are 2.4 points, which has no fraction sign here and is written with a decimal
    // comma.
    EXPECT_EQ(BorderPoints(48), u"2,4");
}

TEST(TablePropsBorders, CopiedBordersPasteOntoOtherElementsAndOtherTables)
{
    TTablePropsEditor from({Row({1000, 1000})}, {0}, {{0, 0}, {0, 1}}, 9000);
    from.ApplyBorderPreset(TBorderPreset::Outside, 30, 255);
    // The copies belong to no single editor: the static checks below see them and `to` pastes
    // them. One border and the full set are held separately.
    from.CopyBorder(BorderElement::Top);
    from.CopyAllBorders();
    ASSERT_TRUE(TTablePropsEditor::CanPasteBorder());
    ASSERT_TRUE(TTablePropsEditor::CanPasteAllBorders());

    TTablePropsEditor to({Row({1000, 1000}), Row({1000, 1000})}, {0, 1}, {{0, 0}, {0, 1}, {1, 0}, {1, 1}},
                         9000);
    to.PasteBorder(BorderElement::InsideHorizontal);
    EXPECT_EQ(to.BorderStates()[BorderElement::InsideHorizontal].Border.Width, 30);
    EXPECT_FALSE(to.BorderStates()[BorderElement::Top].HasLine());
    // Every line of the target is set first, so the three results of pasting can be told apart:
    // replaced by 30, removed because the source showed that element without a line, and left at
    // 10 because a table of one row has no inside horizontal line.
    to.ApplyBorderPreset(TBorderPreset::All, 10, 0);
    to.PasteAllBorders();
    EXPECT_EQ(to.BorderStates()[BorderElement::Left].Border.Width, 30);
    EXPECT_FALSE(to.BorderStates()[BorderElement::InsideVertical].HasLine()) << "the copied table had none";
    EXPECT_EQ(to.BorderStates()[BorderElement::InsideHorizontal].Border.Width, 10)
        << "the copy had no such line: it stays";
}

TEST(TablePropsShading, ARowsShadingMovesIntoItsCellsFirst)
{
    model::TTableRowRecord row = Row({1000, 1000});
    row.Shading.BackColor = 0x00FF00;
    TTablePropsEditor shading({row}, {0}, {{0, 0}}, 9000);
    EXPECT_EQ(shading.Shading(), 0x00FF00);
    // The row's colour is first written into both cells and cleared from the row, and only then is
    // the selected cell recoloured. Without that first step the second cell would lose its green.
    shading.SetShading(0x0000FF);
    EXPECT_EQ(shading.Rows()[0].Shading.BackColor, int32_t(0xFF000000));
    EXPECT_EQ(shading.Rows()[0].Cells[0].Shading.BackColor, 0x0000FF);
    EXPECT_EQ(shading.Rows()[0].Cells[1].Shading.BackColor, 0x00FF00);
    // The two cells now differ, blue-valued 0x0000FF against 0x00FF00, so the whole table has no
    // single colour to report.
    shading.ShadingWholeTable = true;
    EXPECT_EQ(shading.Shading(), MixedValue);
    shading.SetShading(MixedValue);
    EXPECT_EQ(shading.Rows()[0].Cells[1].Shading.BackColor, 0x00FF00) << "the mixed state changes nothing";
}

} // namespace
} // namespace dialogs
