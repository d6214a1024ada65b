// The pop-up string list: its size and place, the remembered place, the type-ahead, the keys,
// the selection that scrolls only out of view, the held scroll buttons and the wheel.

#include "dialogs/tools/StringListPopup.h"

#include "host/window/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dialogs {
namespace {

namespace vk = host::vk;

// Gives "Signet 0", "Signet 1" and so on. No two names are the same, so a row that has shifted can
// be told by its text, which the remembered-place test depends on.
std::vector<std::u16string> Numbered(int32_t count)
{
    std::vector<std::u16string> strings;
    for (int32_t i = 0; i < count; ++i) {
        std::u16string text = u"Signet ";
        // std::to_string yields plain ASCII digits, so each char can be widened to char16_t by
        // itself.
        for (const char c : std::to_string(i))
            text += char16_t(c);
        strings.push_back(text);
    }
    return strings;
}

/// A monitor of 1000 x 800 pixels, rows of 20: three quarters is 600, so 29 rows fit.
TPopupMetrics Metrics(int32_t count, host::TPoint point = {100, 100})
{
    TPopupMetrics m;
    m.Count = count;
    m.RowHeight = 20;
    m.Widest = 200;
    m.Monitor = {0, 0, 1000, 800};
    m.MainWindow = {100, 50, 901, 751};
    m.Point = point;
    return m;
}

// The remembered place is state shared by the whole process. It is emptied before and after each
// test, so a place stored by one test can't decide the top or the selection in another, whatever
// order they run in.
class StringListPopupTest : public ::testing::Test {
protected:
    StringListPopupTest() { RememberedPopupPlace() = {}; }
    ~StringListPopupTest() override { RememberedPopupPlace() = {}; }
};

TEST_F(StringListPopupTest, ShortListsHaveNoButtonsLongOnesTwoRowsAndThePlaceKeepsOnTheMonitor)
{
    const TPopupGeometry fits = ComputePopupGeometry(Metrics(10));
    EXPECT_FALSE(fits.HasButtons);
    // 10 x 20 + 6 = 206 high and 200 + 40 = 240 wide, added to the point (100, 100). The list
    // inside is inset by 3 pixels on each side.
    EXPECT_EQ(fits.Bounds, (host::TRect{100, 100, 340, 306})) << "count x row height + 6, widest + 40";
    EXPECT_EQ(fits.List, (host::TRect{3, 3, 237, 203}));

    const TPopupGeometry tall = ComputePopupGeometry(Metrics(30));
    ASSERT_TRUE(tall.HasButtons);
    // 594 / 20 is 29 in whole numbers; two of those rows go to the buttons, which leaves 27 for
    // strings.
    EXPECT_EQ(tall.VisibleRows, (600 - 6) / 20 - 2);
    EXPECT_EQ(tall.Bounds.Height(), (tall.VisibleRows + 2) * 20 + 6);
    EXPECT_EQ(tall.List, (host::TRect{3, 23, 237, 23 + tall.VisibleRows * 20}));
    EXPECT_EQ(tall.Buttons[0], (host::TRect{3, 3, 23, 23}));
    // The upper row has two squares of 20 pixels and a third button that takes the remaining
    // width; the lower row is the other way round, with the wide button first.
    EXPECT_EQ(tall.Buttons[2], (host::TRect{43, 3, 237, 23}));
    // The height is 29 x 20 + 6 = 586, so the lower row begins at 563, exactly where the list ends
    // (23 + 27 x 20).
    const int32_t lower = tall.Bounds.Height() - 23;
    EXPECT_EQ(tall.Buttons[3], (host::TRect{3, lower, 197, lower + 20}));
    EXPECT_EQ(tall.Buttons[5], (host::TRect{217, lower, 237, lower + 20}));

    struct TCase {
        const char* Name;
        host::TPoint Point;
        host::TPoint TopLeft;
    };
    // Each popup here is 240 x 206. Centring gives 100 + 280 = 380 and 50 + 247 = 297, halves
    // rounded down, and ignores the point's Y. At the right edge the left side is 1000 - 240 =
    // 760; above the pointer the top is 700 - 206 = 494.
    const TCase cases[] = {
        {"centred on the main window", {CentredPopupX, 0}, {100 + (801 - 240) / 2, 50 + (701 - 206) / 2}},
        {"past the right edge: against it", {900, 100}, {760, 100}},
        {"negative: at 0", {-30, -5}, {0, 0}},
        {"near the bottom, room above: above the pointer", {100, 700}, {100, 494}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TPopupGeometry g = ComputePopupGeometry(Metrics(10, c.Point));
        EXPECT_EQ(g.Bounds.Left, c.TopLeft.X);
        EXPECT_EQ(g.Bounds.Top, c.TopLeft.Y);
    }
    // A list too tall for the room above the pointer sits on the bottom edge.
    const TPopupGeometry low = ComputePopupGeometry(Metrics(30, {100, 500}));
    // The popup is 586 high, with 500 pixels above the pointer and 300 below, so it fits on
    // neither side.
    EXPECT_EQ(low.Bounds.Bottom, 800);
}

TEST_F(StringListPopupTest, ThePlaceIsRememberedWhileItsStringsStillStandThere)
{
    std::vector<std::u16string> strings = Numbered(40);
    const TPopupGeometry g = ComputePopupGeometry(Metrics(40));
    {
        TStringListPopup list(strings, g);
        list.Scroll(5);
        list.Select(35);
        EXPECT_EQ(list.Key(vk::Return), TPopupOutcome::Choose);
        // The place must outlive this popup: it is stored here and read by the constructor of the
        // next one, after this block has destroyed the first.
        list.Remember();
    }
    // 27 of the 40 rows show, so the last possible top is 13. Row 35 lies outside rows 5 to 31
    // that the scroll left in view, so selecting it had to move the top.
    const int32_t top = std::max(0, 40 - g.VisibleRows);
    {
        TStringListPopup again(strings, g);
        EXPECT_EQ(again.Selected(), 35);
        EXPECT_EQ(again.Top(), top);
    }
    // Removing a row above the remembered top moves the later names up by one: row 13 now reads
    // "Signet 14" instead of "Signet 13", and the stored place no longer counts.
    strings.erase(strings.begin() + 1);
    TStringListPopup changed(strings, g);
    EXPECT_EQ(changed.Top(), 0) << "another name stands at the remembered top";
    EXPECT_EQ(changed.Selected(), 0) << "the top row is selected instead";
}

TEST_F(StringListPopupTest, TypeAheadKeepsAMatchingSelectionAndBeepsWhenNothingMatches)
{
    const std::vector<std::u16string> strings{u"Chapitre 1", u"chapeau", u"Conclusion"};
    TStringListPopup list(strings, ComputePopupGeometry(Metrics(3)));
    EXPECT_EQ(list.Type(u'c'), TPopupOutcome::None);
    EXPECT_EQ(list.Selected(), 0);
    EXPECT_EQ(list.Type(u'h'), TPopupOutcome::None);
    EXPECT_EQ(list.Selected(), 0) << "Chapitre 1 already begins with ch";
    EXPECT_EQ(list.Prefix(), u"ch");
    // "chx" begins none of the strings. The failed prefix is dropped whole, so the next letter
    // starts a new search instead of extending a dead one.
    EXPECT_EQ(list.Type(u'x'), TPopupOutcome::Beep);
    EXPECT_EQ(list.Prefix(), u"");
    EXPECT_EQ(list.Type(u'C'), TPopupOutcome::None);
    EXPECT_EQ(list.Type(u'o'), TPopupOutcome::None);
    // All three strings match "C", so the selection stays at row 0 until the "o" rules out the
    // first two.
    EXPECT_EQ(list.Selected(), 2);
    EXPECT_EQ(list.Prefix(), u"Co");
    list.Key(vk::Home);
    EXPECT_EQ(list.Prefix(), u"") << "Chapitre 1 does not begin with co";
    EXPECT_EQ(list.Type(u'\r'), TPopupOutcome::None) << "control characters are no text";
}

TEST_F(StringListPopupTest, KeysMoveTheSelectionAndOnlyARowOutOfViewScrolls)
{
    const TPopupGeometry g = ComputePopupGeometry(Metrics(100));
    const int32_t visible = g.VisibleRows;
    TStringListPopup list(Numbered(100), g);
    struct TStep {
        uint16_t Key;
        int32_t Selected, Top;
    };
    // The steps run on one list, each from where the last one ended. With 27 visible rows a page
    // moves 26: Next goes to 26, Down to 27 and scrolls by one, Prior back to 1, which is the top
    // row and so needs no scroll. Moves past either end stop there.
    const TStep steps[] = {
        {vk::Next, visible - 1, 0},
        {vk::Down, visible, 1},
        {vk::Prior, 1, 1},
        {vk::Up, 0, 0},
        {vk::Up, 0, 0},
        {vk::End, 99, 100 - visible},
        {vk::Next, 99, 100 - visible},
        {vk::Home, 0, 0},
    };
    for (const TStep& s : steps) {
        EXPECT_EQ(list.Key(s.Key), TPopupOutcome::None);
        EXPECT_EQ(list.Selected(), s.Selected) << s.Key;
        EXPECT_EQ(list.Top(), s.Top) << s.Key;
    }
    // Scrolled down, a move down inside the view leaves the top alone.
    list.Scroll(4);
    const int32_t top = list.Top();
    // With the top still at 0 the check below would prove nothing about scrolling.
    ASSERT_GT(top, 0);
    list.Select(top + 2);
    list.Key(vk::Down);
    EXPECT_EQ(list.Selected(), top + 3);
    EXPECT_EQ(list.Top(), top);
    EXPECT_EQ(list.Key(vk::Escape), TPopupOutcome::Close);
}

TEST_F(StringListPopupTest, HeldButtonsRepeatFromTheSecondTickAndTheWheelScrollsLinesOrPages)
{
    const TPopupGeometry g = ComputePopupGeometry(Metrics(100));
    const host::TPoint lineDown{g.Buttons[3].Left + 1, g.Buttons[3].Top + 1};
    const host::TPoint pageDown{g.Buttons[4].Left + 1, g.Buttons[4].Top + 1};
    struct TCase {
        const char* Name;
        host::TPoint Button;
        int32_t Ticks;
        int32_t Top;
    };
    // The first tick never scrolls. Three ticks on line down therefore give two rows, and its
    // release adds none after a repeat, while page down adds a page of 26 on release as well: 2 x
    // 26 = 52.
    const TCase cases[] = {
        {"line down released before the second tick: one row", lineDown, 1, 1},
        {"line down held three ticks: one row a tick from the second, none on release", lineDown, 3, 2},
        {"page down held two ticks: a page on the tick, another on release", pageDown, 2,
         2 * (g.VisibleRows - 1)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TStringListPopup list(Numbered(100), g);
        list.MouseDown(c.Button);
        for (int32_t i = 0; i < c.Ticks; ++i)
            list.Tick(c.Button);
        EXPECT_EQ(list.MouseUp(c.Button), TPopupOutcome::None);
        EXPECT_EQ(list.Top(), c.Top);
        EXPECT_EQ(list.PressedButton(), NoPopupButton);
        EXPECT_EQ(list.Selected(), 0) << "buttons move the top only";
    }
    TStringListPopup list(Numbered(100), g);
    EXPECT_FALSE(list.CanScroll(0));
    EXPECT_TRUE(list.CanScroll(5));
    list.Wheel(false, 120, 3, 1);
    EXPECT_EQ(list.Top(), 3);
    list.Wheel(true, 120, 3, 1);
    EXPECT_EQ(list.Top(), 3 + g.VisibleRows - 1) << "a modifier scrolls a page";
    // The last argument gives the direction; the delta is positive both ways. From 29, one page up
    // would stop at 3, so reaching 0 shows that both notches count.
    list.Wheel(false, 240, -1, -1);
    EXPECT_EQ(list.Top(), 0) << "page scrolling, two notches up";

    // A click released on a row chooses it; one released outside does not.
    const host::TPoint row{g.List.Left + 5, g.List.Top + 2 * g.RowHeight + 1};
    list.MouseDown(row);
    EXPECT_EQ(list.Selected(), 2);
    EXPECT_EQ(list.MouseUp(row), TPopupOutcome::Choose);
    list.MouseDown(row);
    // The press alone selects the row; the choice is made on release, so dragging out of the popup
    // gives it up.
    EXPECT_EQ(list.MouseUp({row.X, -5}), TPopupOutcome::None);
}

} // namespace
} // namespace dialogs
