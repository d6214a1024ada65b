/*
 * Checks border interning, border priority, tolerance helpers and table row fitting, each on small
 * hand-made records. Interned border sets live in a table shared by the whole program, so the test
 * that expects exact indices resets it first. The other tests build their inputs locally and
 * compare results or the fields written back into them.
 */
#include "model/BorderSets.h"
#include "model/TTableRow.h"

#include <gtest/gtest.h>

using namespace model;

TEST(BorderSetsTest, InterningNormalisesSpacing)
{
    // Without the reset, sets interned earlier could shift the indices 0 and 1 expected below.
    ResetBorderSets();
    TBorderSet set;
    InitBorderSet(set);
    EXPECT_EQ(InternBorderSet(set), 0); // no borders: index 0
    set.Top.Style = 1;
    set.Top.Width = 20;
    set.Top.Spacing = 1000;
    set.Between = set.Top;
    // 40 is within range, yet Between comes back as 620: it ends up with the clamped spacing of
    // the edges instead of its own.
    set.Between.Spacing = 40;
    const int32_t index = InternBorderSet(set);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(BorderSetAt(index).Top.Spacing, 620);
    EXPECT_EQ(BorderSetAt(index).Between.Spacing, 620);
    EXPECT_EQ(InternBorderSet(set), index);
    // Extra takes no part in the comparison, so changing it still finds the existing entry.
    set.Top.Extra[0] = 99;
    EXPECT_EQ(InternBorderSet(set), index);

    // The magnitude is clamped: a large negative spacing does not pass 620.
    set.Left.Style = 1;
    set.Left.Spacing = -1000;
    const int32_t negative = InternBorderSet(set);
    EXPECT_EQ(BorderSetAt(negative).Left.Spacing, 620);
    set.Left.Spacing = -40;
    EXPECT_EQ(BorderSetAt(InternBorderSet(set)).Left.Spacing, 40);
    // INT32_MIN has no positive int32_t counterpart, so the clamp must not rely on plain negation.
    EXPECT_EQ(NormaliseBorderSpacing(INT32_MIN), 620);
}

TEST(BorderSetsTest, WhichBorderWins)
{
    TBorder a{20, 1, int32_t(0xFF000000), 0, {}};
    TBorder b{10, 1, int32_t(0xFF000000), 0, {}};
    EXPECT_EQ(CompareBorderPriority(a, b), 1);
    EXPECT_EQ(CompareBorderPriority(a, a), 0);
    TBorder unset = a;
    unset.Style = int32_t(0x80000000);
    EXPECT_EQ(CompareBorderPriority(unset, b), -1);
    TBorder dotted = a;
    dotted.Style = 6;
    // At equal width the style decides, and style 1 beats style 6 whichever side it is on.
    EXPECT_EQ(CompareBorderPriority(a, dotted), 1);
    EXPECT_EQ(CompareBorderPriority(dotted, a), -1);
    const uint8_t zero = 0;
    const uint8_t one = 1;
    // The optional values break a tie between identical borders, and the lower one wins.
    EXPECT_EQ(CompareBorderPriority(a, a, &zero, &one), 1);
    EXPECT_EQ(CompareBorderPriority(a, a, &one, &zero), -1);
    TBorder red = a;
    red.Color = 0x0000FF;
    EXPECT_EQ(CompareBorderPriority(a, red), 1); // automatic counts as black
}

TEST(BorderSetsTest, Tolerances)
{
    EXPECT_EQ(DiffBeyondTolerance(10, 7), 0);
    // Past the tolerance of 3 the whole difference is returned, 4 here, not the excess of 1.
    EXPECT_EQ(DiffBeyondTolerance(10, 6), 4);
    EXPECT_TRUE(NearlyEqual(100, 103));
    EXPECT_FALSE(NearlyEqual(100, 104));
    // 1000 and 1002 are both 1 away from 1001; the later candidate is taken.
    EXPECT_EQ(SnapToNearValue(1001, {500, 1000, 1002}), 1002);
    EXPECT_EQ(SnapToNearValue(800, {500, 1000}), 800);
}

TEST(BorderSetsTest, RowsFitToAWidth)
{
    TTableRowRecord row{};
    row.Left = 100;
    row.CellCount = 3;
    // With no cell edge set, the width is shared equally: 9000 / 3 = 3000 each, counted from Left,
    // giving 3100 up to 9100.
    for (int i = 0; i < 3; ++i)
        row.Cells[size_t(i)].Right = int32_t(0x80000000);
    row.Changed = 1;
    TTableRowRecord percent{};
    percent.Left = 100;
    percent.CellCount = 2;
    percent.Cells[0].Right = 2100;
    percent.Cells[1].Right = 4100;
    percent.PreferredWidth = 5000;
    std::vector<TTableRowRecord*> rows{&row};
    FitTableRowsToWidth(rows, 9000, false);
    EXPECT_EQ(row.Cells[0].Right, 3100);
    EXPECT_EQ(row.Cells[2].Right, 9100);
    EXPECT_EQ(row.FittedWidth, 9000);
    EXPECT_EQ(row.Changed, 0);

    std::vector<TTableRowRecord*> scaled{&percent};
    FitTableRowsToWidth(scaled, 8000, false);
    // Existing edges are scaled relative to Left: the row spans 4000 and must span 8000, so 2100
    // becomes 100 + 2000 * 2 = 4100.
    EXPECT_EQ(percent.Cells[0].Right, 4100);
    EXPECT_EQ(percent.Cells[1].Right, 8100);
    EXPECT_EQ(percent.FittedWidth, 8000);
    EXPECT_EQ(percent.AvailableWidth, 8000);

    TTableCell from{};
    from.Borders[2].Width = 30;
    TTableCell to{};
    CopyCellBorders(from, to);
    EXPECT_EQ(to.Borders[2].Width, 30);
}
