/*
 * Checks the document bar's decisions without opening a window: whether the bar is wanted, how a
 * dragged edge becomes whole rows or columns, and what dropping a tab at a point would do. The
 * first test drives DocBarWanted through the shared view options and must put them back. The drag
 * tests work on plain numbers: a layout function gives the tab rectangles, and TabDragFeedback
 * turns these and a pointer position into a cursor and an insertion mark.
 */
#include "shell/tabbar/DocBarPlace.h"
#include "shell/tabbar/DocBarSides.h"
#include "shell/tabbar/TDocBar.h"

#include "platform/settings/OptionRecords.h"

#include <gtest/gtest.h>

namespace {

// Hiding for a lone document gives way to customising, but the main switch does not: with the bar
// off, three documents and customising still show nothing. Without an active document the bar
// stays hidden whatever the count.
TEST(DocBarPlaceTest, TheBarHidesForALoneDocumentOnlyWhileTheViewFlagAsksIt)
{
    platform::TViewOptions& view = platform::ViewOptions();
    // A full copy, since the options are shared by the whole process and the loop overwrites two
    // of their fields.
    const platform::TViewOptions kept = view;
    struct TCase {
        const char* Name;
        bool BarOn;
        bool HideForOne;
        int32_t Documents;
        bool HasActive;
        bool Customising;
        bool Shown;
    };
    const TCase cases[] = {
        {"one document, flag on", true, true, 1, true, false, false},
        {"two documents, flag on", true, true, 2, true, false, true},
        {"one document, flag off", true, false, 1, true, false, true},
        {"one document while the bars are customised", true, true, 1, true, true, true},
        {"no document", true, false, 0, false, false, false},
        {"documents but none active", true, false, 2, false, false, false},
        {"bar switched off", false, false, 3, true, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        view.DocBar[0] = c.BarOn ? 1 : 0;
        // Built from the kept flags, so the rows differ in this one bit and the other view flags
        // stay as they were.
        view.Flags = c.HideForOne ? (kept.Flags | shell::NoDocBarForOneDocument)
                                  : (kept.Flags & ~shell::NoDocBarForOneDocument);
        EXPECT_EQ(shell::DocBarWanted(c.Documents, c.HasActive, c.Customising), c.Shown);
    }
    // The loop holds only EXPECTs, so a failing row still reaches this restore. The check after it
    // then reads the flag as it stood when the test began.
    view = kept;
    EXPECT_TRUE(view.Flags & shell::NoDocBarForOneDocument) << "on by default";
}

} // namespace

namespace {

using shell::DocBarMetric::Edge;
using shell::DocBarMetric::RowHeight;

TEST(DocBarPlaceTest, DraggingTheInnerEdgeGivesWholeRowsAndTheGripWholeColumns)
{
    // A bar of n rows is n * RowHeight plus an Edge on both sides. One and a half rows round up to
    // 2, a negative distance gives 1 and 2000 gives 5.
    struct TRows {
        int32_t Distance;
        int32_t Rows;
    };
    // Rounded to the nearest row, never under 1 or over 5.
    const TRows rows[] = {{-20, 1},
                          {0, 1},
                          {2 * Edge + RowHeight, 1},
                          {2 * Edge + RowHeight * 3 / 2, 2},
                          {2 * Edge + 2 * RowHeight, 2},
                          {2 * Edge + 5 * RowHeight, 5},
                          {2000, 5}};
    for (const TRows& r : rows)
        EXPECT_EQ(shell::RowsForEdgeDrag(r.Distance), r.Rows) << r.Distance;

    struct TWidth {
        int32_t Dragged;
        int32_t Snapped;
    };
    // The snapped width is whole columns plus both edges and one more pixel. Three columns and 5
    // pixels fall back to three; 10 is raised to one column and 900 is cut to five.
    const TWidth widths[] = {{10, RowHeight + 2 * Edge + 1},
                             {2 * Edge + RowHeight * 3 / 2, 2 * RowHeight + 2 * Edge + 1},
                             {2 * Edge + 3 * RowHeight + 5, 3 * RowHeight + 2 * Edge + 1},
                             {900, 5 * RowHeight + 2 * Edge + 1}};
    for (const TWidth& w : widths)
        EXPECT_EQ(shell::SnapVerticalButtonsWidth(w.Dragged), w.Snapped) << w.Dragged;

    // The strip along the inner edge is one edge thick: the bottom of a top bar, the top of a bottom bar.
    const int32_t height = 31;
    // For a top bar 31 high the strip runs from 31 - Edge to 30; the pixel just above it is
    // already outside. The last argument turns this round for a bottom bar, whose strip begins at
    // 0.
    EXPECT_TRUE(shell::InRowsStrip(height - 1, height, false));
    EXPECT_TRUE(shell::InRowsStrip(height - Edge, height, false));
    EXPECT_FALSE(shell::InRowsStrip(height - Edge - 1, height, false));
    EXPECT_FALSE(shell::InRowsStrip(0, height, false));
    EXPECT_TRUE(shell::InRowsStrip(0, height, true));
    EXPECT_FALSE(shell::InRowsStrip(height - 1, height, true));

    // The limit is a third of the given width, 1200 / 3 = 400. A third of 90 would be 30, so the
    // minimum width wins.
    EXPECT_EQ(shell::SideBarMaxWidth(1200), 400);
    EXPECT_EQ(shell::SideBarMaxWidth(90), shell::SideBarMinWidth);
}

TEST(DocBarPlaceTest, ADraggedTabShowsAnInsertionMarkOnlyWhereItWouldMove)
{
    // Five tabs of 99 px in a 500-px top bar; tab 0 is dragged.
    const shell::TTabLayout row = shell::LayoutTopTabs(500, 5, 1, 0, false);
    ASSERT_EQ(row.Tabs.size(), 5u);
    const host::TRect bounds{0, 0, 500, shell::DocBarThickness(1)};
    // Five pixels down the first row, so the rows of the table that use it differ only in their
    // horizontal position.
    const int32_t y = row.Tabs[0].Top + 5;
    auto at = [&](int32_t from, host::TPoint point, bool sorted = false) {
        return shell::TabDragFeedback(row, 5, from, point, bounds, 4, sorted);
    };
    struct TCase {
        const char* Name;
        int32_t From;
        host::TPoint Point;
        bool Sorted;
        int32_t Cursor;
        int32_t MarkX; // the mark's middle, -1 for none
    };
    const host::TRect& t2 = row.Tabs[2];
    const host::TRect& t4 = row.Tabs[4];
    // The half of the tab under the pointer picks the gap. Ten pixels into the third tab is its
    // left half, so the mark stands at that tab's left edge; five pixels before the end of the
    // last tab is its right half, so it stands at the right edge. Ten pixels into the second tab
    // means the gap right after tab 0, where tab 0 already is.
    const TCase cases[] = {
        {"on its own place", 0, {row.Tabs[0].Left + 10, y}, false, shell::TabDragCursor::NoDrop, -1},
        {"just after itself", 0, {row.Tabs[0].Right + 10, y}, false, shell::TabDragCursor::NoDrop, -1},
        {"before the third tab", 0, {t2.Left + 10, y}, false, shell::TabDragCursor::Inserts, t2.Left},
        {"past the last tab", 0, {t4.Right - 5, y}, false, shell::TabDragCursor::Inserts, t4.Right},
        {"to the first place: the mark moves in by 3",
         3,
         {5, y},
         false,
         shell::TabDragCursor::Inserts,
         row.Tabs[0].Left + 3},
        {"sorted tabs stay", 0, {t2.Left + 10, y}, true, shell::TabDragCursor::NoDrop, -1},
        {"just outside the bar", 0, {100, bounds.Bottom + 3}, false, shell::TabDragCursor::NoDrop, -1},
        {"far below: it would close", 0, {100, bounds.Bottom + 40}, false, shell::TabDragCursor::Removes, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const shell::TTabDragFeedback feedback = at(c.From, c.Point, c.Sorted);
        EXPECT_EQ(feedback.Cursor, c.Cursor);
        // MarkX does two jobs: -1 says that no mark may be shown, any other value is where its
        // middle must be.
        EXPECT_EQ(feedback.Mark, c.MarkX >= 0);
        if (c.MarkX >= 0) {
            EXPECT_EQ((feedback.MarkRect.Left + feedback.MarkRect.Right) / 2, c.MarkX);
            EXPECT_GT(feedback.MarkRect.Height(), RowHeight / 2) << "across the row";
        }
    }

    // In a side bar's column the mark lies across the column, at a tab's top edge.
    const shell::TTabLayout column = shell::LayoutSideTabs(120, 400, 4, 0, true);
    const host::TRect side{0, 0, 120, 400};
    // Four pixels below the fourth tab's top is still its upper half, so the first tab would go in
    // before it.
    const shell::TTabDragFeedback down =
        shell::TabDragFeedback(column, 4, 0, {50, column.Tabs[3].Top + 4}, side, 4, false);
    EXPECT_EQ(down.Cursor, shell::TabDragCursor::Inserts);
    EXPECT_EQ((down.MarkRect.Top + down.MarkRect.Bottom) / 2, column.Tabs[3].Top);
    EXPECT_GT(down.MarkRect.Width(), 60);
}

} // namespace
