/*
 * Checks the arithmetic behind printing through plain function calls, with no dialog involved. A
 * typed page list becomes ranges, ranges become pages in printing order, and a count of pages per
 * sheet becomes a grid, a shrink factor and a place for a cell. Typed page numbers start at one,
 * while ranges and expanded pages start at zero. Page sizes, margins and borders are in twentieths
 * of a point, so a margin of 200 is 10 pt.
 */
#include "docwindow/print/PageChoice.h"
#include "docwindow/print/SheetArrangement.h"

#include <gtest/gtest.h>

#include <string>

using namespace docwindow;

namespace {

struct TListCase {
    std::u16string Text;
    bool Valid;
    std::vector<TPageRange> Ranges;
};

TEST(PageChoice, ReadsListsAndRefusesBadItems)
{
    // The document has 10 pages, so 10 reads as {9, 9} and 11 is refused. A separator may end the
    // list but neither begin it nor stand twice. The two long numbers exceed 32 and 64 bits and
    // must be refused, not wrapped into range.
    const TListCase cases[] = {
        {u"2, 5-7;9", true, {{1, 1}, {4, 6}, {8, 8}}},
        {u"1;", true, {{0, 0}}},
        {u"", true, {}},
        {u"  ", true, {}},
        {u"10", true, {{9, 9}}},
        {u"0", false, {}},
        {u"5-3", false, {}},
        {u"11", false, {}},
        {u"1;;3", false, {}},
        {u";1", false, {}},
        {u"99999999999", false, {}},
        {u"99999999999999999999999999", false, {}},
        {u"1-", false, {}},
        {u"-2", false, {}},
        {u"1-2-3", false, {}},
        {u"a", false, {}},
        {u"+1", false, {}},
    };
    for (const TListCase& c : cases) {
        // The range put in beforehand shows that the parser replaces old content even when it
        // refuses the list: a bad case expects an empty vector, not {7, 7}.
        std::vector<TPageRange> ranges{{7, 7}};
        EXPECT_EQ(ParsePageList(c.Text, 10, ranges), c.Valid) << std::string(c.Text.begin(), c.Text.end());
        EXPECT_EQ(ranges, c.Ranges) << std::string(c.Text.begin(), c.Text.end());
    }
}

TEST(PageChoice, RefusesListsLongerThanTheEdit)
{
    std::u16string list(MaxPageListLength, u' ');
    list[0] = u'1';
    std::vector<TPageRange> ranges;
    EXPECT_TRUE(ParsePageList(list, 3, ranges));
    list += u' ';
    EXPECT_FALSE(ParsePageList(list, 3, ranges));
}

TEST(PageChoice, ExpandsRangesKeepingOddOrEvenAndReversing)
{
    struct TCase {
        std::vector<TPageRange> Ranges;
        TPageSet Set;
        bool Reverse;
        std::vector<int32_t> Pages;
    };
    // The document has 5 pages. Odd and even go by the printed number: {0, 2} is pages 1 to 3, of
    // which odd keeps 0 and 2. No ranges means the whole document, and {2, 9} stops at the last
    // page, 4.
    const TCase cases[] = {
        {{{0, 2}}, TPageSet::All, false, {0, 1, 2}},         {{{0, 2}}, TPageSet::Odd, false, {0, 2}},
        {{{0, 4}}, TPageSet::Even, false, {1, 3}},           {{}, TPageSet::All, true, {4, 3, 2, 1, 0}},
        {{{3, 3}, {0, 1}}, TPageSet::All, false, {3, 0, 1}}, {{{2, 9}}, TPageSet::All, false, {2, 3, 4}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ExpandPageRanges(c.Ranges, 5, c.Set, c.Reverse), c.Pages);
}

constexpr TJobPageSize A4{11906, 16838, false};
constexpr TJobPageSize A4Landscape{16838, 11906, true};

TEST(SheetArrangement, ChoosesTheGridWithTheLargestPages)
{
    struct TCase {
        std::vector<TJobPageSize> Pages;
        int32_t PerSheet;
        host::TSize Paper;
        int32_t Columns, Rows;
        bool Landscape;
    };
    // For six A4 pages, three columns on a landscape sheet allow a scale of 5953 / 16838 = 0.354,
    // two columns on a portrait sheet only 5613 / 16838 = 0.333, so the sheet turns.
    const TCase cases[] = {
        // Two portrait A4 pages on A4: side by side on a landscape sheet.
        {{A4, A4}, 2, {}, 2, 1, true},
        {{A4}, 4, {}, 2, 2, false},
        // A tie between portrait and landscape keeps portrait.
        {{{10000, 10000, false}}, 4, {}, 2, 2, false},
        // Sixteen: the first grid of the list among equals.
        {{A4}, 16, {}, 4, 4, false},
        {{A4}, 6, {}, 3, 2, true},
        {{A4Landscape, A4Landscape}, 2, {}, 1, 2, false},
        // A landscape page among portrait ones counts turned.
        {{A4, A4Landscape}, 2, {}, 2, 1, true},
        {{A4}, 1, {}, 1, 1, false},
    };
    for (const TCase& c : cases) {
        const TSheetArrangement sheet = ArrangeSheet(c.Pages, c.PerSheet, c.Paper);
        EXPECT_EQ(sheet.Columns, c.Columns) << c.PerSheet;
        EXPECT_EQ(sheet.Rows, c.Rows) << c.PerSheet;
        EXPECT_EQ(sheet.SheetLandscape, c.Landscape) << c.PerSheet;
        EXPECT_EQ(sheet.SheetWidth > sheet.SheetHeight, c.Landscape) << c.PerSheet;
    }
}

TEST(SheetArrangement, ShrinksPagesWhoseMarginsLieInTheBorder)
{
    // A4 with a left margin of 10 pt inside a 14.17-pt border.
    const TSideLengths margins{200, 1440, 1440, 1440};
    const TSideLengths borders{283, 283, 283, 283};
    const double factor = PageMarginFactor(A4, margins, borders, A4.Width, A4.Height, 1, false);
    // The left margin falls 283 - 200 = 83 short of the border, and the width loses that on both
    // sides: (11906 - 166) / 11906 = 0.986.
    EXPECT_NEAR(factor, (A4.Width + 2.0 * 200 - 2.0 * 283) / A4.Width, 1e-9);
    EXPECT_EQ(PageMarginFactor(A4, {1440, 1440, 1440, 1440}, borders, A4.Width, A4.Height, 1, false), 1);
    // Half the room around a smaller page counts: half a sheet of room covers the border.
    EXPECT_EQ(PageMarginFactor(A4, margins, borders, A4.Width * 2, A4.Height, 1, false), 1);
    // A turned page meets the sheet's bottom border with its left side.
    EXPECT_LT(PageMarginFactor(A4, margins, {0, 0, 0, 283}, A4.Height, A4.Width, 1, true), 1);
    EXPECT_EQ(PageMarginFactor(A4, margins, {283, 0, 0, 0}, A4.Height, A4.Width, 1, true), 1);
    // A page narrower than its borders still gets a scale above zero.
    const double narrow = PageMarginFactor({100, 100, false}, {0, 0, 0, 0}, borders, 100, 100, 1, false);
    // The formula above would give (100 - 566) / 100 = -4.66 here, so the factor needs a floor.
    EXPECT_GT(narrow, 0);
}

TEST(SheetArrangement, PlacesCellsRowByRowAndShrinksAboutTheCentre)
{
    const TSheetArrangement sheet = ArrangeSheet({A4}, 4, {});
    const TCellPlacement third = PlaceInCell(sheet, 2, 1000, 2000, 1000, 2000, 0.5, 1, false);
    EXPECT_DOUBLE_EQ(third.Left, 0);
    EXPECT_DOUBLE_EQ(third.Top, 1000);
    // Cell 3 starts at (500, 1000), which is also the centre of the 1000 by 2000 sheet. Shrinking
    // about that centre leaves this corner where it was, whereas shrinking about the cell's own
    // centre would move it.
    const TCellPlacement shrunk = PlaceInCell(sheet, 3, 1000, 2000, 1000, 2000, 0.5, 0.5, false);
    EXPECT_DOUBLE_EQ(shrunk.Left, 500 * 0.5 + 250);
    EXPECT_DOUBLE_EQ(shrunk.Top, 1000 * 0.5 + 500);
    EXPECT_DOUBLE_EQ(shrunk.Scale, 0.25);
}

} // namespace
