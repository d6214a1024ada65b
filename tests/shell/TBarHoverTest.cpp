#include "shell/bars/TBarHover.h"

#include "shell/bars/TToolbarSettings.h"

#include "platform/CommandIds.h"

#include <gtest/gtest.h>

namespace {

using namespace shell;
using platform::TCommandId;

constexpr int32_t BoldButton = platform::Id(TCommandId::Bold);

/// Runs the 50 ms timer from `fromMs` up to and including `toMs`; the first time the hint shows,
/// or -1.
int64_t FirstShown(TBarHover& hover, int64_t fromMs, int64_t toMs)
{
    for (int64_t t = fromMs; t <= toMs; t += 50)
        if (hover.Tick({}, t))
            return t;
    return -1;
}

TEST(TBarHoverTest, TheRichHintWaitsForTheDelayOfTheHintStyle)
{
    struct TCase {
        const char* Name;
        THintStyle Style;
        int64_t ShownAt;
        bool ShortHintSuppressed;
    };
    const TCase cases[] = {
        {"concise: never", THintStyle::Concise, -1, false},
        {"detailed: after 500 ms, no short hint", THintStyle::Detailed, 500, true},
        {"concise then detailed: after 3000 ms", THintStyle::ConciseThenDetailed, 3000, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TBarHover hover;
        EXPECT_TRUE(hover.Enter({BoldButton, c.Style}, 0));
        EXPECT_EQ(FirstShown(hover, 0, 5000), c.ShownAt);
        EXPECT_EQ(hover.SuppressesShortHint(c.Style), c.ShortHintSuppressed || c.ShownAt >= 0);
        hover.Leave();
        EXPECT_FALSE(hover.IsRichHintShown());
    }
}

TEST(TBarHoverTest, NoHoverOnSeparatorsUnderCaptureOrWhileAMenuIsOpen)
{
    TBarHover separator;
    EXPECT_TRUE(separator.Enter({SeparatorCommand, THintStyle::Detailed}, 0));
    EXPECT_EQ(FirstShown(separator, 0, 2000), -1);

    TBarHover customising;
    customising.Enter({SeparatorCommand, THintStyle::Detailed, true}, 0);
    EXPECT_EQ(FirstShown(customising, 0, 2000), 500) << "separators are items while customising";

    TBarHover captured;
    captured.Enter({BoldButton, THintStyle::Detailed, false, true}, 0);
    EXPECT_EQ(FirstShown(captured, 0, 2000), -1);

    TBarHover menu;
    EXPECT_FALSE(menu.Enter({BoldButton, THintStyle::Detailed, false, false, true}, 0))
        << "the button does not become hot";
    EXPECT_EQ(FirstShown(menu, 0, 2000), -1);

    // A menu that opens during the delay drops the hover.
    TBarHover opened;
    opened.Enter({BoldButton, THintStyle::Detailed}, 0);
    EXPECT_FALSE(opened.Tick({true, false, true}, 600));
    EXPECT_EQ(FirstShown(opened, 650, 2000), -1);

    // An inactive program waits; the hint shows once it is active again.
    TBarHover inactive;
    inactive.Enter({BoldButton, THintStyle::Detailed}, 0);
    EXPECT_FALSE(inactive.Tick({false}, 600));
    EXPECT_TRUE(inactive.Tick({}, 650));
}

/// Ticks every 50 ms from `fromMs` to `toMs` with the same state; the last action that was not None.
TOverflowTracker::TAction RunTimer(TOverflowTracker& tracker, const TOverflowTracker::TTick& tick,
                                   int64_t fromMs, int64_t toMs)
{
    TOverflowTracker::TAction last = TOverflowTracker::TAction::None;
    for (int64_t t = fromMs; t <= toMs; t += 50) {
        const auto action = tracker.Tick(tick, t);
        if (action != TOverflowTracker::TAction::None)
            last = action;
    }
    return last;
}

TEST(TOverflowTrackerTest, OpensOnASecondTickOverTheBarAndClosesAfterTheMouseStaysAway)
{
    using TAction = TOverflowTracker::TAction;
    TOverflowTracker::TTick over;
    over.MouseOverBar = true;
    const TOverflowTracker::TTick away;

    TOverflowTracker tracker;
    EXPECT_EQ(tracker.Tick(over, 0), TAction::None);
    EXPECT_EQ(tracker.Tick(over, 50), TAction::Open);
    EXPECT_TRUE(tracker.IsOpen());

    // Away for 150 ms and back: it stays.
    EXPECT_EQ(RunTimer(tracker, away, 100, 250), TAction::None);
    EXPECT_EQ(tracker.Tick(over, 300), TAction::None);
    EXPECT_TRUE(tracker.IsOpen());

    // Away for 250 ms: it closes.
    EXPECT_EQ(RunTimer(tracker, away, 350, 600), TAction::Close);
    EXPECT_FALSE(tracker.IsOpen());

    // The mouse over the open window keeps it; focus in a box keeps it whatever the mouse does.
    RunTimer(tracker, over, 1000, 1050);
    TOverflowTracker::TTick onWindow;
    onWindow.MouseOverOverflow = true;
    EXPECT_EQ(RunTimer(tracker, onWindow, 1100, 2000), TAction::None);
    TOverflowTracker::TTick focused;
    focused.FocusInOverflow = true;
    EXPECT_EQ(RunTimer(tracker, focused, 2050, 4000), TAction::None);
    EXPECT_TRUE(tracker.IsOpen());

    // Another bar's menu closes it at once.
    TOverflowTracker::TTick otherMenu;
    otherMenu.OtherBarMenuActive = true;
    EXPECT_EQ(tracker.Tick(otherMenu, 4050), TAction::Close);
}

TEST(TOverflowTrackerTest, ABusyDocumentOrAnotherBarsMenuKeepsItClosed)
{
    for (const bool busy : {true, false}) {
        TOverflowTracker::TTick over;
        over.MouseOverBar = true;
        over.DocumentBusy = busy;
        over.OtherBarMenuActive = !busy;
        TOverflowTracker tracker;
        EXPECT_EQ(RunTimer(tracker, over, 0, 1000), TOverflowTracker::TAction::None);
        EXPECT_FALSE(tracker.IsOpen());
    }
}

TEST(TOverflowTrackerTest, ADropDownOfABarClosesItAtOnceAndKeepsItClosedUnderTheMouse)
{
    using TAction = TOverflowTracker::TAction;
    TOverflowTracker::TTick over;
    over.MouseOverBar = true;
    TOverflowTracker::TTick menuOverBar = over;
    menuOverBar.BarMenuOpen = true;
    TOverflowTracker::TTick menuWithFocus = menuOverBar;
    menuWithFocus.FocusInOverflow = true;

    TOverflowTracker tracker;
    RunTimer(tracker, over, 0, 50);
    ASSERT_TRUE(tracker.IsOpen());
    // The window would hide the menu that dropped below the bar (or out of the window itself).
    EXPECT_EQ(tracker.Tick(menuOverBar, 100), TAction::Close);
    EXPECT_EQ(RunTimer(tracker, menuOverBar, 150, 2000), TAction::None) << "not while the menu shows";
    EXPECT_EQ(RunTimer(tracker, menuWithFocus, 2050, 2100), TAction::None);
    // Once the menu is gone, the mouse still over the bar opens it again.
    EXPECT_EQ(RunTimer(tracker, over, 2150, 2200), TAction::Open);
    EXPECT_EQ(tracker.Tick(menuWithFocus, 2250), TAction::Close);
}

TEST(TOverflowTrackerTest, ItClosesAtOnceAndStaysClosedWhileItsWindowIsNotTheActiveOne)
{
    // Another program or another window of the program active, or a modal window over the bars: the
    // window would stand over that window, under the pointer or with the focus in it alike.
    using TAction = TOverflowTracker::TAction;
    TOverflowTracker::TTick over;
    over.MouseOverBar = true;
    TOverflowTracker::TTick inactiveOver = over;
    inactiveOver.OwnerInactive = true;
    TOverflowTracker::TTick inactiveFocused;
    inactiveFocused.OwnerInactive = true;
    inactiveFocused.FocusInOverflow = true;
    inactiveFocused.MouseOverOverflow = true;

    TOverflowTracker tracker;
    EXPECT_EQ(RunTimer(tracker, inactiveOver, 0, 1000), TAction::None) << "it does not open";
    EXPECT_FALSE(tracker.IsOpen());
    EXPECT_EQ(RunTimer(tracker, over, 1050, 1100), TAction::Open) << "the window active again";
    EXPECT_EQ(tracker.Tick(inactiveFocused, 1150), TAction::Close);
    EXPECT_FALSE(tracker.IsOpen());
    // While customising, the selected bar's window stays open all the same.
    TOverflowTracker::TTick customising = inactiveOver;
    customising.SelectedWhileCustomising = true;
    EXPECT_EQ(tracker.Tick(customising, 1200), TAction::Open);
}

} // namespace
