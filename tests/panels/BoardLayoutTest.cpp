/*
 * Tests the rules of the control boards that need no window: which page has which number, command
 * and board, how wide a board is, how its selector buttons are arranged and how a list scrolls. A
 * page is known by its index, and that index also decides its row in the page table, its bit in
 * the view options and the id of its button. The tests keep these in step, so adding or moving a
 * page touches several of them at once.
 */
#include "panels/board/BoardLayout.h"

#include "panels/board/BoardPageTable.h"
#include "platform/settings/ColorModes.h"
#include "platform/settings/OptionRecords.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace panels::board {
namespace {

// The number kept in the settings is not the page index: page 6 is stored as 9. Both directions
// must agree for each page, and a number that belongs to no page gives page 0, which is always a
// valid index.
TEST(BoardLayoutTest, StoredNumbersMapBackToTheirPages)
{
    for (int32_t page = 0; page < PageCount; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(platform::ControlBoardPageOfStoredNumber(platform::ControlBoardStoredNumberOfPage(page)),
                  page);
    }
    EXPECT_EQ(platform::ControlBoardPageOfStoredNumber(11), 0) << "a number no page has";
    EXPECT_EQ(platform::ControlBoardPageOfStoredNumber(-1), 0);
    EXPECT_EQ(platform::ControlBoardPageOfStoredNumber(9), 6) << "reveal formatting is stored as 9";
}

TEST(BoardLayoutTest, EachPageHasItsOneRowAndTheCommandThatShowsIt)
{
    using C = platform::TCommandId;
    using P = platform::TBoardPageId;
    // The page selector's buttons run the command of the first page plus the page's index.
    const std::pair<P, C> shownBy[] = {
        {P::DocumentMap, C::BoardPageFirstElement},
        {P::Bookmarks, C::BoardPageBookmarks},
        {P::IndexMarks, C::BoardPageIndexMarks},
        {P::Sections, C::BoardPageSections},
        {P::Styles, C::BoardPageStyles},
        {P::Lists, C::BoardPageLists},
        {P::RevealFormatting, C::BoardPageRevealFormatting},
        {P::Selection, C::BoardPageSelection},
        {P::Find, C::BoardPageFind},
        {P::FormatPalette, C::BoardPageFormatPalette},
        {P::Inserts, C::BoardPageInserts},
    };
    // Checked first, since the loop indexes both tables up to PageCount.
    ASSERT_EQ(std::size(shownBy), size_t(PageCount));
    ASSERT_EQ(BoardPageRows().size(), size_t(PageCount));
    std::set<std::string> names;
    std::set<int> storedNumbers;
    for (int32_t index = 0; index < PageCount; ++index) {
        const TBoardPageRow& row = BoardPageRows()[size_t(index)];
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(row.Id, platform::BoardPageAt(index)) << "rows in the order of the ids";
        // Compares addresses: PageRow must give the row of the table itself and not a copy.
        EXPECT_EQ(&PageRow(row.Id), &row);
        EXPECT_TRUE(row.Make != nullptr) << "every page is made by its row";
        // insert reports false when the value is already in the set, which is how a repeated name
        // or stored number shows up.
        EXPECT_TRUE(names.insert(row.Name).second) << "a name shown once";
        EXPECT_TRUE(storedNumbers.insert(platform::ControlBoardStoredNumberOfPage(index)).second)
            << "a stored number of its own";
        EXPECT_EQ(shownBy[index].first, row.Id);
        // A button's id is the first id plus the page's index, so the commands must have
        // consecutive values in page order. A page put in the middle needs its command in the same
        // place.
        EXPECT_EQ(FirstPageButtonId + index, platform::Id(shownBy[index].second));
    }
}

TEST(BoardLayoutTest, PageCommandRowsEndAtTheirFirstGap)
{
    struct TCase {
        platform::TBoardPageId Page;
        size_t Count;
        platform::TCommandId First;
    };
    using P = platform::TBoardPageId;
    const TCase cases[] = {
        {P::DocumentMap, 7, platform::TCommandId::OutlinePromote},
        {P::Sections, 5, platform::TCommandId::Sections},
        {P::RevealFormatting, 4, platform::TCommandId::FindSameFontFormat},
        {P::Find, 0, platform::TCommandId(0)},
        {P::FormatPalette, 7, platform::TCommandId::NewFormatTemplate},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(PageRow(c.Page).Name);
        const std::vector<platform::TCommandId> commands = PageCommands(c.Page);
        ASSERT_EQ(commands.size(), c.Count);
        // A page without commands has no front element to compare; its First value in the table is
        // only a filler.
        if (c.Count > 0) {
            EXPECT_EQ(commands.front(), c.First);
        }
    }
}

TEST(BoardLayoutTest, EachShownPageBelongsToExactlyOneBoard)
{
    platform::TViewOptions view;
    // Bit n stands for page n. DisCBTabs hides pages 2 and 5, and CBTabs2 puts pages 9 and 10 on
    // the second board, which leaves seven of the eleven for the first.
    view.DisCBTabs = (1 << 2) | (1 << 5);
    view.CBTabs2 = (1 << 9) | (1 << 10);
    view.ControlBoard[1] = 2;
    EXPECT_EQ(PagesOfBoard(view, 0), (std::vector<int32_t>{0, 1, 3, 4, 6, 7, 8}));
    EXPECT_EQ(PagesOfBoard(view, 1), (std::vector<int32_t>{9, 10}));
    // With one board the second board's set means nothing: its pages go back to the first.
    view.ControlBoard[1] = 1;
    EXPECT_EQ(PagesOfBoard(view, 0), (std::vector<int32_t>{0, 1, 3, 4, 6, 7, 8, 9, 10}));
    // A single board stands on the right. With two, the first goes to the left and the second
    // takes the right.
    EXPECT_TRUE(BoardOnRight(view, 0));
    view.ControlBoard[1] = 2;
    EXPECT_FALSE(BoardOnRight(view, 0));
    EXPECT_TRUE(BoardOnRight(view, 1));
}

// Both widths share one packed value, so a write to one board must leave the other alone. Board 1
// keeps its 300 when -5 is raised to 0 for board 0. 0x12345 does not fit in 16 bits and is held at
// 0xFFFF; cut to its low bits it would become 0x2345.
TEST(BoardLayoutTest, ExtraWidthsArePackedPerBoard)
{
    platform::TViewOptions view;
    SetBoardExtraWidth(view, 0, 40);
    SetBoardExtraWidth(view, 1, 300);
    SetBoardExtraWidth(view, 0, -5);
    EXPECT_EQ(BoardExtraWidth(view, 0), 0) << "never negative";
    EXPECT_EQ(BoardExtraWidth(view, 1), 300);
    SetBoardExtraWidth(view, 1, 0x12345);
    EXPECT_EQ(BoardExtraWidth(view, 1), 0xFFFF);
    EXPECT_EQ(BoardExtraWidth(view, 0), 0);
}

TEST(BoardLayoutTest, WidthStaysBetweenSevenButtonsAndHalfTheScreen)
{
    struct TCase {
        const char* Name;
        int32_t Extra, Button, Screen, Width;
    };
    // A button takes its size plus a gap of 2, with one more gap at the edge: 7 * 26 + 2 = 184.
    // The minimum wins over the screen limit: half of 200 is 100, but the width stays 184.
    const TCase cases[] = {
        {"no extra: seven buttons and their gaps", 0, 24, 1920, 7 * 26 + 2},
        {"extra width added", 100, 24, 1920, 7 * 26 + 2 + 100},
        {"half the screen at most", 5000, 24, 1000, 500},
        {"never below seven buttons", 0, 24, 200, 7 * 26 + 2},
        {"the extra survives larger buttons", 100, 32, 1920, 7 * 34 + 2 + 100},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(BoardWidth(c.Extra, c.Button, 2, c.Screen), c.Width);
    }
}

TEST(BoardLayoutTest, KeepInViewMovesTheTopAsLittleAsItCan)
{
    struct TCase {
        const char* Name;
        int32_t Current, Top, Rows, NewTop;
    };
    // With top 5 and 4 rows the page shows rows 5 to 8. Row 9 moves the top to 6, and row 20
    // becomes the last one with top 20 - 4 + 1 = 17.
    const TCase cases[] = {
        {"above the page: it becomes the top", 2, 5, 4, 2},   {"on the page", 6, 5, 4, 5},
        {"on the last row of the page", 8, 5, 4, 5},          {"just below: one row down", 9, 5, 4, 6},
        {"far below: it becomes the last row", 20, 5, 4, 17}, {"none: the top stays", -1, 5, 4, 5},
        {"no room: the current row on top", 7, 5, 0, 7},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(KeepInView(c.Current, c.Top, c.Rows), c.NewTop);
    }
}

TEST(BoardLayoutTest, SelectorRowsAreBalancedAndCentred)
{
    // Room for four 24-pixel buttons a row: eleven buttons make rows of 4, 4 and 3.
    const int32_t usable = 4 * 26 + 2 + 10;
    const TSelectorLayout layout = LayoutSelector(11, usable, 24, 2);
    ASSERT_EQ(layout.Buttons.size(), 11u);
    EXPECT_EQ(layout.Width, 4 * 26 + 2);
    std::vector<int32_t> rowCounts;
    int32_t lastTop = -1;
    for (const host::TRect& button : layout.Buttons) {
        // A change of Top starts a new row. The initial -1 differs from the first button's
        // position, so the first row is opened before back() is used.
        if (button.Top != lastTop)
            rowCounts.push_back(0);
        ++rowCounts.back();
        lastTop = button.Top;
    }
    EXPECT_EQ(rowCounts, (std::vector<int32_t>{4, 4, 3}));
    // The short row stands in the middle: equal room on both sides (within a pixel).
    const host::TRect& firstOfLast = layout.Buttons[8];
    const host::TRect& lastOfLast = layout.Buttons[10];
    // Three buttons with their inner gaps take 76 of the 106 pixels, which leaves 15 on each side.
    // An odd remainder cannot be halved, hence the one pixel allowed.
    EXPECT_LE(std::abs(firstOfLast.Left - (layout.Width - lastOfLast.Right)), 1);
    EXPECT_EQ(layout.Buttons[0].Left, 2);

    // Eleven buttons with room for seven: two rows of six and five, not seven and four.
    const TSelectorLayout wide = LayoutSelector(11, 7 * 26 + 2, 24, 2);
    EXPECT_EQ(wide.Width, 6 * 26 + 2);
    EXPECT_EQ(wide.Buttons[6].Top, wide.Buttons[0].Top + 26);
    EXPECT_TRUE(LayoutSelector(0, 200, 24, 2).Buttons.empty());
    // A board narrower than one button still lays one a row.
    EXPECT_EQ(LayoutSelector(3, 10, 24, 2).Buttons.size(), 3u);
}

} // namespace
} // namespace panels::board
