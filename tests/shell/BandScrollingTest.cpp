/*
 * Checks where the bars of a band go along its length, when they all fit and when they have to
 * scroll, and which bar comes first after a press on a scroll button. Band() builds the common
 * input, ArrangeBand() turns it into positions, extents and button states, and Placed() reads back
 * the bars that got a place, a negative position meaning none. ScrollBand() takes the same input
 * but returns only the index of the new first bar.
 */
#include "shell/bars/BandScrolling.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace shell;

/// Bars 0, 1, 2, 4 and 6 of 100 pixels each (bar 4: 150), border 1, buttons 24.
TBandInput Band(int32_t length, int32_t first = 0, int32_t requested = -1)
{
    TBandInput input;
    // Indexes 3 and 5 are left out on purpose for the cases below: scrolling must step from bar 2
    // to bar 4 and back, over an index that has no bar.
    input.Visible = (1u << 0) | (1u << 1) | (1u << 2) | (1u << 4) | (1u << 6);
    for (int32_t i = 0; i < BarCount; ++i)
        input.Lengths[size_t(i)] = i == 4 ? 150 : 100;
    input.Length = length;
    input.Border = 1;
    input.ButtonSize = 24;
    input.FirstShown = first;
    input.Requested = requested;
    return input;
}

/// The bars placed, in order.
std::vector<int32_t> Placed(const TBandPlaces& places)
{
    std::vector<int32_t> bars;
    for (int32_t i = 0; i < BarCount; ++i)
        if (places.Position[size_t(i)] >= 0)
            bars.push_back(i);
    return bars;
}

} // namespace

// At length 400 the two buttons leave pixels 24 to 376. Bars 2, 4 and 6 then start at 24, 123 and
// 272 and end at 372, so they fit; starting from bar 1 they would end at 471. That is why a first
// bar of 3 or 4 settles on 2.
TEST(BandScrollingTest, BarsThatDoNotFitScrollBetweenTwoButtons)
{
    // The five bars end at 1 + 99 × 4 + 149 = 546.
    const struct {
        const char* Name;
        TBandInput Input;
        bool Scrolling;
        int32_t First;
        bool Back, On;
        std::vector<int32_t> Bars;
        int32_t FirstPosition;
    } cases[] = {
        {"all fit", Band(546), false, 0, false, false, {0, 1, 2, 4, 6}, 0},
        {"one pixel short", Band(545), true, 0, false, true, {0, 1, 2, 4}, 24},
        {"scrolled on by one", Band(400, 1), true, 1, true, true, {1, 2, 4}, 24},
        {"scrolled to the end steps back while all from there fit",
         Band(400, 4),
         true,
         2,
         true,
         false,
         {2, 4, 6},
         24},
        {"a first bar that is not shown steps back to one",
         Band(400, 3),
         true,
         2,
         true,
         false,
         {2, 4, 6},
         24},
        {"a requested bar at the end comes into view", Band(300, 0, 6), true, 4, true, false, {4, 6}, 24},
        {"a requested bar before the first shown one", Band(300, 4, 1), true, 1, true, true, {1, 2}, 24},
    };
    for (const auto& c : cases) {
        const TBandPlaces places = ArrangeBand(c.Input);
        EXPECT_EQ(places.Scrolling, c.Scrolling) << c.Name;
        EXPECT_EQ(places.FirstShown, c.First) << c.Name;
        EXPECT_EQ(places.BackEnabled, c.Back) << c.Name;
        EXPECT_EQ(places.OnEnabled, c.On) << c.Name;
        EXPECT_EQ(Placed(places), c.Bars) << c.Name;
        EXPECT_EQ(places.Position[size_t(c.Bars.front())], c.FirstPosition) << c.Name;
        // Placed bars overlap by one border and stay clear of the on button.
        int32_t expected = c.FirstPosition;
        for (const int32_t bar : c.Bars) {
            EXPECT_EQ(places.Position[size_t(bar)], expected) << c.Name << " bar " << bar;
            // Bars share one border pixel, so a bar of 100 moves the next one on by 99.
            expected += c.Input.Lengths[size_t(bar)] - 1;
            if (c.Scrolling) {
                EXPECT_LE(places.Position[size_t(bar)] + places.Extent[size_t(bar)], c.Input.Length - 24)
                    << c.Name << " bar " << bar;
            }
        }
    }
}

TEST(BandScrollingTest, AButtonScrollsOneVisibleBarAndNotPastEitherEnd)
{
    const struct {
        const char* Name;
        int32_t First;
        bool Back;
        int32_t After;
    } cases[] = {
        {"on from the start", 0, false, 1},
        {"on over a hidden index", 2, false, 4},
        {"back from the first bar is impossible", 0, true, 0},
        {"back over a hidden index", 4, true, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScrollBand(Band(300, c.First), c.Back), c.After) << c.Name;
    // At the end (bars 4 and 6 shown) the on button does nothing.
    EXPECT_EQ(ScrollBand(Band(300, 4), false), 4);

    // A single visible bar longer than the band does not scroll; it is cut to the band.
    TBandInput lone = Band(80);
    lone.Visible = 1u << 4;
    const TBandPlaces places = ArrangeBand(lone);
    EXPECT_FALSE(places.Scrolling);
    EXPECT_EQ(places.Position[4], 0);
    // The bar's own length is 150, so its extent is limited by the band's 80.
    EXPECT_EQ(places.Extent[4], 80);
}
