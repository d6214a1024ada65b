/*
 * Checks how a bar's command list changes when an item is dropped on the bar or dragged off it.
 * FindDropPosition turns a pointer place into a list position, IsDropAccepted judges it and
 * DropCommand carries it out; the last test takes one drop through that whole path. Positions
 * count places in the list as it stands before the item is taken out, which is why two of them
 * mean no change. Each test builds its own settings, so no state passes between them.
 */
#include "shell/bars/BarCustomisation.h"
#include "shell/bars/TBarLayout.h"

#include "shell/bars/TToolbarSettings.h"
#include "platform/CommandIds.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::TCommandId;

using namespace shell;

const TBarScreen CustomisingScreen{96, 1920, 17};

// Copies the list into a vector so that a whole bar, order included, can be compared in one check.
std::vector<int32_t> BarList(const TToolbarSettings& settings, int32_t bar)
{
    const auto list = settings.GetBarCommands(bar);
    return {list.begin(), list.end()};
}

TEST(BarCustomisationTest, AnItemDroppedOnItsOwnPlaceOrTheNextIsRefused)
{
    TToolbarSettings settings(TToolbarStyle::Banded, CustomisingScreen);
    // Bar 10 holds LinkHistoryBack, LinkHistoryForward and CloseLinkHistory by default.
    EXPECT_FALSE(IsDropAccepted(1, 1));
    // Before item 2 is where item 1 already stands: taking it out and putting it back there gives
    // the same list.
    EXPECT_FALSE(IsDropAccepted(1, 2));
    EXPECT_TRUE(IsDropAccepted(1, 0));
    EXPECT_TRUE(IsDropAccepted(std::nullopt, 1)) << "from the list of available commands";
    EXPECT_FALSE(IsDropAccepted(std::nullopt, std::nullopt)) << "outside the bar";

    // With a source position given, the item at that position is what moves, so the command
    // argument can stay 0.
    EXPECT_FALSE(DropCommand(settings, 10, 0, 1, 2, 270));
    EXPECT_FALSE(settings.Modified);

    struct TCase {
        const char* Name;
        size_t From;
        size_t To;
        std::vector<int32_t> Result;
    };
    // Once item 0 is out, place 2 has become place 1, so the first case ends as forward, back,
    // close.
    const TCase cases[] = {
        {"one place further moves it by one",
         0,
         2,
         {Id(TCommandId::LinkHistoryForward), Id(TCommandId::LinkHistoryBack),
          Id(TCommandId::CloseLinkHistory)}},
        {"to the front",
         2,
         0,
         {Id(TCommandId::CloseLinkHistory), Id(TCommandId::LinkHistoryBack),
          Id(TCommandId::LinkHistoryForward)}},
        {"to the end",
         0,
         AtEnd,
         {Id(TCommandId::LinkHistoryForward), Id(TCommandId::CloseLinkHistory),
          Id(TCommandId::LinkHistoryBack)}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TToolbarSettings edited(TToolbarStyle::Banded, CustomisingScreen);
        EXPECT_TRUE(DropCommand(edited, 10, 0, c.From, c.To, 270));
        EXPECT_EQ(BarList(edited, 10), c.Result);
        EXPECT_TRUE(edited.Modified);
    }
}

TEST(BarCustomisationTest, ACommandFromTheListIsInsertedAndTheBarWidensToFitIt)
{
    TToolbarSettings settings(TToolbarStyle::Banded, CustomisingScreen);
    settings.BarWidths[8] = 60;
    EXPECT_TRUE(DropCommand(settings, 8, Id(TCommandId::Undo), std::nullopt, AtEnd, 270));
    EXPECT_TRUE(DropCommand(settings, 8, Id(TCommandId::Redo), std::nullopt, 0, 270));
    EXPECT_EQ(BarList(settings, 8), (std::vector<int32_t>{Id(TCommandId::Redo), Id(TCommandId::Undo)}));
    EXPECT_EQ(settings.BarWidths[8], 60) << "a button fits";
    EXPECT_TRUE(DropCommand(settings, 8, Id(TCommandId::StyleByName), std::nullopt, AtEnd, 270));
    // The box needs 128 + 4 + 2 = 134, more than the 60 set above, so the stored width is raised.
    EXPECT_EQ(settings.BarWidths[8], 128 + 2 * 2 + 2) << "the style box does not";
}

TEST(BarCustomisationTest, TheFirstChangeCopiesTheDefaultListAndADraggedOffCommandLeavesIt)
{
    TToolbarSettings settings(TToolbarStyle::Banded, CustomisingScreen);
    // An empty entry means that the bar has no list of its own yet and shows the default one.
    ASSERT_FALSE(settings.BarCommands[30]);
    RemoveDraggedCommand(settings, 30, 1);
    ASSERT_TRUE(settings.BarCommands[30]);
    EXPECT_EQ(BarList(settings, 30), (std::vector<int32_t>{Id(TCommandId::Help), Id(TCommandId::Options)}));
    EXPECT_TRUE(settings.Modified);
    EXPECT_EQ(DefaultBarCommands(30, TToolbarStyle::Banded).size(), 3u) << "the default stays";
}

TEST(BarCustomisationTest, ADropGoesBeforeOrAfterTheNearestItemAndNotOntoTheDraggedOnesPlace)
{
    // Bar 10's three buttons on one row: W 30, M 2, at 3, 35 and 67.
    const std::vector<int32_t> commands = {Id(TCommandId::LinkHistoryBack),
                                           Id(TCommandId::LinkHistoryForward),
                                           Id(TCommandId::CloseLinkHistory)};
    TBarLayoutInput input;
    input.Commands = commands;
    input.Rows = 1;
    input.WidthPx = 200;
    input.Metrics = GetButtonMetrics(TButtonSize::Normal, true, 96);
    input.HasOverflow = true;
    input.Customisable = true;
    const TBarLayout layout = LayoutBarItems(input);
    ASSERT_EQ(layout.Items.size(), 3u);
    struct TCase {
        int32_t X;
        std::optional<size_t> Position;
        int32_t MarkX;
        bool MovingTheMiddleOne; ///< accepted when the middle button is dragged there
    };
    // The centre of a button decides the side: the first one covers 3 to 33, so x 10 goes before
    // it and x 30 after it. The mark stands one pixel before the next button, 35 - 1 = 34, and
    // behind the last one at 67 + 30 + 1 = 98.
    const TCase cases[] = {
        {10, 0, 2, true},   {30, 1, 34, false},    {40, 1, 34, false},     {60, 2, 66, false},
        {70, 2, 66, false}, {95, AtEnd, 98, true}, {150, AtEnd, 98, true}, {-1, std::nullopt, -1, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.X);
        const TDropPlace place = FindDropPosition(layout, input.Metrics, 200, 34, c.X, 10);
        EXPECT_EQ(place.Position, c.Position);
        EXPECT_EQ(place.MarkX, c.MarkX);
        EXPECT_EQ(IsDropAccepted(1, place.Position), c.MovingTheMiddleOne);
    }
    // The bar is 34 high, so y 40 lies outside it, although x 10 alone would give position 0.
    EXPECT_FALSE(FindDropPosition(layout, input.Metrics, 200, 34, 10, 40).Position) << "below the bar";

    TToolbarSettings settings(TToolbarStyle::Banded, CustomisingScreen);
    const TDropPlace end = FindDropPosition(layout, input.Metrics, 200, 34, 95, 10);
    ASSERT_TRUE(end.Position);
    EXPECT_TRUE(DropCommand(settings, 10, 0, 1, *end.Position, 270));
    EXPECT_EQ(BarList(settings, 10),
              (std::vector<int32_t>{Id(TCommandId::LinkHistoryBack), Id(TCommandId::CloseLinkHistory),
                                    Id(TCommandId::LinkHistoryForward)}));
}

} // namespace
