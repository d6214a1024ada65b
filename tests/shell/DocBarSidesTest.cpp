/*
 * Checks the writing goal's memory and the document bar's geometry at the sides of the window.
 * FollowWritingGoal keeps state per document between calls, so its steps run in a fixed order and
 * end by forgetting the documents. The layout tests compare exact rectangles from
 * LayoutVerticalTabs and LayoutSideTabs, and the drop tests feed such layouts to TabDropAt. The
 * last tests read the bar's place from the shared view options, compare icon colours and paint an
 * icon on a bitmap.
 */
#include "model/DocSettings.h"
#include "shell/tabbar/DocBarSides.h"
#include "shell/statusbar/WritingGoal.h"

#include "graphics/Bitmap.h"
#include "platform/settings/OptionRecords.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(WritingGoalTest, AReachedGoalStaysReachedAndSoundsOnceUntilTheGoalChanges)
{
    // Only the address matters: it tells one document's remembered goal from another's, so a plain
    // int will do.
    int document = 0;
    model::TWritingTarget goal;
    goal.Value = 10;
    goal.CountedFrom = 5;
    goal.Kind = 2;
    struct TStep {
        const char* Name;
        int64_t Count;
        int64_t Progress;
        bool JustReached;
    };
    // Progress is the count less the starting 5: 12 gives 7 and 2 gives -3. At 15 it is 10, the
    // goal's value, and the goal is reached. From then on the state answers instead of the sum, so
    // a count of 6 still reads as reached. The rows depend on this order.
    const TStep steps[] = {
        {"under way", 12, 7, false},
        {"less than the start", 2, -3, false},
        {"reached", 15, shell::GoalReached, true},
        {"more text: still reached, no second sound", 40, shell::GoalReached, false},
        {"text deleted afterwards: still reached", 6, shell::GoalReached, false},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Name);
        // Set to true before each call, so a step that expects false shows that the call wrote the
        // flag.
        bool justReached = true;
        EXPECT_EQ(shell::FollowWritingGoal(&document, goal, step.Count, justReached), step.Progress);
        EXPECT_EQ(justReached, step.JustReached);
    }
    bool justReached = false;
    int other = 0;
    EXPECT_EQ(shell::FollowWritingGoal(&other, goal, 6, justReached), 1) << "another document has its own";

    // A changed value drops the reached state: 6 - 5 is 1 again. With 25 - 5 = 20 the new goal is
    // reached and may sound once more.
    goal.Value = 20;
    EXPECT_EQ(shell::FollowWritingGoal(&document, goal, 6, justReached), 1) << "a new goal starts again";
    EXPECT_EQ(shell::FollowWritingGoal(&document, goal, 25, justReached), shell::GoalReached);
    EXPECT_TRUE(justReached);

    // The goal is unchanged here, so only forgetting the document can bring the progress back from
    // reached to 1.
    shell::ForgetWritingGoal(&document);
    EXPECT_EQ(shell::FollowWritingGoal(&document, goal, 6, justReached), 1)
        << "a closed document is forgotten";
    EXPECT_FALSE(justReached);
    // The state is found by address, and later locals may get these same addresses, so both
    // entries are removed before the test ends.
    shell::ForgetWritingGoal(&document);
    shell::ForgetWritingGoal(&other);
}

TEST(DocBarTest, VerticalButtonsStandInColumnsAlongTheHeight)
{
    using shell::DocBarMetric::RowHeight;
    // Three tabs of 160 px begin at 2, 162 and 322. Centred, the 496 px between the 2-px ends
    // leave 16 over, and half of that moves the first tab down by 8.
    const shell::TTabLayout three = shell::LayoutVerticalTabs(500, 3, 1, 0, false, false);
    ASSERT_EQ(three.Tabs.size(), 3u);
    EXPECT_EQ(three.Tabs[0], (host::TRect{2, 2, 2 + RowHeight, 162})) << "160 px long, one row wide";
    EXPECT_EQ(three.Tabs[2].Top, 322);
    EXPECT_TRUE(three.Vertical);
    EXPECT_EQ(shell::LayoutVerticalTabs(500, 3, 1, 0, false, true).Tabs[0].Left, 3)
        << "right side: past the border";
    EXPECT_EQ(shell::LayoutVerticalTabs(500, 3, 1, 0, true, false).Tabs[0].Top, 2 + 8) << "centred";

    // Two tabs would fit in one column; with two columns asked for, the first one is left empty.
    const shell::TTabLayout two = shell::LayoutVerticalTabs(500, 2, 2, 0, false, false);
    ASSERT_EQ(two.Tabs.size(), 2u);
    EXPECT_EQ(two.Tabs[0].Left, 2 + RowHeight) << "both in the second column";
    EXPECT_EQ(two.Tabs[1].Left, 2 + RowHeight);

    // Two 32-px buttons leave 34 to 466 for the tabs. These 432 px hold five tabs of 86, and a
    // step of 4 keeps one of the five in view.
    const shell::TTabLayout ten = shell::LayoutVerticalTabs(500, 10, 1, 0, false, false);
    ASSERT_TRUE(ten.Scrolls);
    EXPECT_EQ(ten.Tabs.size(), 5u);
    EXPECT_EQ(ten.Step, 4);
    EXPECT_EQ(ten.LeftButton, (host::TRect{2, 2, 2 + RowHeight, 34})) << "up button at the top";
    EXPECT_EQ(ten.RightButton, (host::TRect{2, 466, 2 + RowHeight, 498})) << "down button at the bottom";
    EXPECT_EQ(ten.Tabs[0].Top, 34);
    EXPECT_EQ(ten.Tabs[0].Height(), 86);
}

TEST(DocBarTest, ASideBarWithoutVerticalButtonsHasOneColumnOfFullWidthTabs)
{
    // A first tab of 3 is asked for, but all five fit, so the layout starts at 0 again.
    const shell::TTabLayout fits = shell::LayoutSideTabs(120, 400, 5, 3, true);
    ASSERT_EQ(fits.Tabs.size(), 5u);
    EXPECT_FALSE(fits.Scrolls);
    EXPECT_EQ(fits.First, 0);
    EXPECT_EQ(fits.Tabs[0], (host::TRect{2, 2, 2 + 115, 28})) << "one pixel less at the left side";
    EXPECT_EQ(fits.Tabs[4].Top, 2 + 4 * 26);
    EXPECT_EQ(shell::LayoutSideTabs(120, 400, 5, 0, false).Tabs[0].Width(), 116);

    // 10 tabs in 210 px: 5 rows of 26 after two 32-px buttons, 11 px over; the up button takes 5.
    const shell::TTabLayout scrolls = shell::LayoutSideTabs(120, 210, 10, 0, true);
    ASSERT_TRUE(scrolls.Scrolls);
    ASSERT_EQ(scrolls.Tabs.size(), 5u);
    EXPECT_EQ(scrolls.LeftButton, (host::TRect{2, 3, 118, 40}));
    EXPECT_EQ(scrolls.Tabs[0].Top, 39);
    EXPECT_EQ(scrolls.RightButton, (host::TRect{2, 169, 118, 208})) << "the down button fills the rest";
    EXPECT_EQ(scrolls.Step, 4);
    EXPECT_EQ(shell::LayoutSideTabs(120, 210, 10, 9, true).First, 5)
        << "the first visible tab stays in range";
    EXPECT_TRUE(shell::LayoutSideTabs(120, 4, 3, 0, true).Tabs.empty()) << "no room, no tabs";
}

TEST(DocBarTest, OnASideBarATabIsDroppedByItsHeightAndItsCloseButtonFollowsTheForm)
{
    const shell::TTabLayout side = shell::LayoutSideTabs(120, 400, 3, 0, true);
    const host::TRect bar{0, 0, 120, 400};
    struct TCase {
        const char* Name;
        host::TPoint At;
        int32_t Index;
    };
    // The index is a gap between tabs, not a tab: three tabs have gaps 0 to 3. The first tab runs
    // from 2 to 28 with its middle at 15, so 10 falls before it and 20 after it.
    const TCase cases[] = {
        {"upper half of the first", {50, 10}, 0},
        {"lower half of the first", {50, 20}, 1},
        {"below the last", {50, 300}, 3},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(shell::TabDropAt(side, 3, c.At, bar, 4).Index, c.Index);
    }
    EXPECT_EQ(shell::MovedTabPlace(2, shell::TabDropAt(side, 3, {50, 10}, bar, 4).Index), 0);

    const shell::TTabLayout columns = shell::LayoutVerticalTabs(400, 4, 2, 0, false, false);
    // Two columns of two: the second column starts with the third tab.
    EXPECT_EQ(shell::TabDropAt(columns, 4, {columns.Tabs[2].Left + 3, 5}, {0, 0, 57, 400}, 4).Index, 2);

    // The button is a 12-px square, 2 px from the right edge in both forms. A level tab has it 2
    // px from the top, a vertical one 2 px from the bottom.
    EXPECT_EQ(shell::TabCloseButton({0, 0, 100, 26}, false), (host::TRect{86, 2, 98, 14})) << "top-right";
    EXPECT_EQ(shell::TabCloseButton({0, 0, 26, 100}, true), (host::TRect{12, 86, 24, 98})) << "bottom-right";
}

TEST(DocBarTest, TheOptionsPlaceTheBarAndEachFileTypeHasItsIconColour)
{
    platform::TViewOptions& view = platform::ViewOptions();
    const platform::TViewOptions kept = view;
    struct TCase {
        uint8_t Position;
        uint32_t Flags;
        shell::TDocBarPosition Expected;
        bool Vertical;
    };
    // Position 9 is out of range and falls back to the bottom. Of the two side positions, the left
    // one without flags has vertical buttons and the right one with 0x800 has none.
    const TCase cases[] = {
        {1, 0, shell::dbpTop, false},         {2, 0, shell::dbpBottom, false},
        {3, 0, shell::dbpLeft, true},         {4, 0x800, shell::dbpRight, false},
        {0, 0, shell::dbpCommandBars, false}, {9, 0, shell::dbpBottom, false},
    };
    for (const TCase& c : cases) {
        // Cast because a uint8_t would be printed as a character.
        SCOPED_TRACE(int(c.Position));
        view.DocBar[1] = c.Position;
        view.Flags = c.Flags;
        EXPECT_EQ(shell::GetDocBarPosition(), c.Expected);
        EXPECT_EQ(shell::UsesVerticalButtons(), c.Vertical);
    }
    // Put back before the remaining checks, as other tests read the same options.
    view = kept;
    EXPECT_EQ(shell::DocBarThickness(2), 2 * 26 + 5);

    // The extension is looked for in the file's name alone: the dot in the folder a.rtf does not
    // count, and README gets the same colour as an unknown extension.
    EXPECT_EQ(shell::TabIconColour(u"/home/a/Lettre.RTF"), shell::TabIconColour(u"b.rtf")) << "any case";
    EXPECT_NE(shell::TabIconColour(u"b.rtf"), shell::TabIconColour(u"notes.txt"));
    EXPECT_EQ(shell::TabIconColour(u"/home/a.rtf/README"), shell::TabIconColour(u"x.zzz")) << "no extension";
}

TEST(DocBarTest, TheIconLeavesTheBrushAsItFoundItForTheCaptionAfterIt)
{
    // A caption written with a solid brush would stand in a box of the icon's last colour.
    graphics::TBitmap bitmap;
    bitmap.SetSize(40, 26);
    graphics::TCanvas& canvas = bitmap.Canvas();
    canvas.Brush().SetColor(0x00C0FFEE);
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    // Read back after both settings, so the later comparison is with what the canvas itself
    // reported.
    const graphics::TColor before = canvas.Brush().Color();
    shell::PaintTabIcon(canvas, {4, 5}, u"lettre.rtf");
    EXPECT_EQ(canvas.Brush().Style(), graphics::TBrushStyle::Clear);
    EXPECT_EQ(canvas.Brush().Color(), before);
}

} // namespace
