/*
 * Checks LayoutBarItems, which places a list of command ids on the rows of a bar and reports the
 * items, the rows used, the height and the index where the overflow begins. Each test fills its
 * input through Input, changes the fields it is about and compares the result with positions
 * worked out by hand at 96 dpi. The overflow index of one layout serves as First of the next, so
 * two bars share one command list without copying it.
 */
#include "shell/bars/TBarLayout.h"
#include "platform/CommandIds.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::TCommandId;

using namespace shell;

// Normal buttons, reduced spacing at 96 dpi: W 30, M 2, S 11, B 1. Each plain button takes
// W + M = 32 pixels of the row and needs W + 2M = 34 free.
TBarLayoutInput Input(const std::vector<int32_t>& commands, int32_t rows, int32_t width)
{
    TBarLayoutInput in;
    in.Commands = commands;
    in.Rows = rows;
    in.WidthPx = width;
    in.Metrics = GetButtonMetrics(TButtonSize::Normal, true, 96);
    in.HasOverflow = true;
    in.Customisable = true;
    return in;
}

// The ids run on from InsertParagraphMark, so they are distinct. The sums in the tests hold as
// long as each of them is laid out as a plain button, without arrow part or combo box.
std::vector<int32_t> Buttons(int count)
{
    std::vector<int32_t> commands;
    for (int i = 0; i < count; ++i)
        commands.push_back(Id(TCommandId::InsertParagraphMark) + i);
    return commands;
}

TEST(TBarLayoutTest, ItemsThatDoNotFitTheLastRowGoToTheOverflow)
{
    const std::vector<int32_t> commands = Buttons(30);
    // Room for 10 buttons a row: the tenth ends at 1 + 9 × 32 + 34 = 323 ≤ 330 − 1.
    const TBarLayout layout = LayoutBarItems(Input(commands, 2, 330));
    ASSERT_EQ(layout.Items.size(), 20u);
    ASSERT_TRUE(layout.OverflowFrom);
    EXPECT_EQ(*layout.OverflowFrom, 20u);
    EXPECT_EQ(commands.size() - *layout.OverflowFrom, 10u);
    EXPECT_EQ(layout.RowsUsed, 2);
    EXPECT_EQ(layout.Items[9].Left, 1 + 9 * 32 + 2);
    EXPECT_EQ(layout.Items[10].Left, 1 + 2) << "the second row starts again at the border";
    EXPECT_EQ(layout.Items[10].Top, 32 + 2);
    EXPECT_EQ(*layout.HeightPx, 2 * 32 + 2);

    // The overflow bar takes the rest with unlimited rows.
    TBarLayoutInput rest = Input(commands, UnlimitedRows, 330);
    // The same list is laid out from index 20, so the ten commands 20 to 29 remain and Items[0]
    // here is command 20.
    rest.First = *layout.OverflowFrom;
    rest.HasOverflow = false;
    rest.IsOverflowBar = true;
    const TBarLayout overflow = LayoutBarItems(rest);
    EXPECT_EQ(overflow.Items.size(), 10u);
    EXPECT_FALSE(overflow.OverflowFrom);
    EXPECT_EQ(overflow.RowsUsed, 1);
    EXPECT_EQ(overflow.Items[0].Top, 0) << "an overflow bar at the top has no top margin";
    EXPECT_EQ(*overflow.HeightPx, 32 + 1);
}

TEST(TBarLayoutTest, SeparatorsArrowPartsCombosAndLineBreaksTakeTheirWidths)
{
    const std::vector<int32_t> commands = {Id(TCommandId::FileNew),  SeparatorCommand,
                                           Id(TCommandId::FontName), LineBreakCommand,
                                           Id(TCommandId::Undo),     0,
                                           Id(TCommandId::Redo)};
    TBarLayoutInput in = Input(commands, 3, 1000);
    // A fixed width keeps the expected positions independent of the combo widths in the toolbar
    // settings.
    in.ComboWidth = [](int32_t) {
        return 93;
    };
    const TBarLayout layout = LayoutBarItems(in);
    // 100 and its arrow part, the separator, the font box, the line break; 3840 on row 2; 0 ends.
    ASSERT_EQ(layout.Items.size(), 6u);
    EXPECT_EQ(layout.Items[0].Width, 30);
    EXPECT_TRUE(layout.Items[1].IsArrowPart);
    EXPECT_EQ(layout.Items[1].Left, 3 + 30);
    EXPECT_EQ(layout.Items[1].Width, 11);
    EXPECT_EQ(layout.Items[2].Command, SeparatorCommand);
    // The arrow part touches its button and shares its margin, so the pair takes 30 + 11 + 2 = 43
    // pixels and the separator starts at 1 + 43 + 2 = 46.
    EXPECT_EQ(layout.Items[2].Left, 1 + (30 + 11 + 2) + 2);
    EXPECT_EQ(layout.Items[2].Width, 11);
    EXPECT_TRUE(layout.Items[3].IsCombo);
    EXPECT_EQ(layout.Items[3].Width, 93);
    // Index 5, because the line break keeps an item of its own at index 4.
    EXPECT_EQ(layout.Items[5].Command, TCommandId::Undo);
    EXPECT_EQ(layout.Items[5].Top, 32 + 2);
    EXPECT_EQ(layout.RowsUsed, 2);
    EXPECT_EQ(*layout.HeightPx, 3 * 32 + 2) << "a bar keeps the height of the rows it is given";
}

TEST(TBarLayoutTest, ABarWithoutOverflowOnOneRowTakesEverything)
{
    const std::vector<int32_t> commands = Buttons(12);
    // Twelve buttons take 12 × 32 = 384 pixels, far more than the 100 given, so it is not by
    // fitting that they all get placed.
    TBarLayoutInput in = Input(commands, 1, 100);
    in.HasOverflow = false;
    in.Customisable = false;
    const TBarLayout layout = LayoutBarItems(in);
    EXPECT_EQ(layout.Items.size(), 12u);
    EXPECT_FALSE(layout.OverflowFrom);

    // With FillKeepSize the layout gives no height, so HeightPx must be tested before it is read.
    in.Flags = FillKeepSize;
    EXPECT_FALSE(LayoutBarItems(in).HeightPx);
}

TEST(TBarLayoutTest, TheCommandListHasNoArrowParts)
{
    const std::vector<int32_t> commands = {Id(TCommandId::FileNew), Id(TCommandId::FileOpen)};
    TBarLayoutInput in = Input(commands, 1, 1000);
    // Without the border the first item starts at 2 instead of 3. FileNew, which has an arrow part
    // on a bar, is followed directly by the next button at 34.
    in.Flags = FillCommandList | FillNoBorder;
    const TBarLayout layout = LayoutBarItems(in);
    ASSERT_EQ(layout.Items.size(), 2u);
    EXPECT_EQ(layout.Items[0].Left, 2);
    EXPECT_EQ(layout.Items[1].Left, 2 + 32);
    EXPECT_EQ(*layout.HeightPx, 32 + 2);
}

} // namespace
