#pragma once

// Where the command bars go along the band: in index order from the first shown bar, with two
// scroll buttons at the band's ends when the visible bars do not all fit.

#include "shell/bars/TToolbarSettings.h"

#include <array>
#include <cstdint>

namespace shell {

struct TBandInput {
    std::array<int32_t, BarCount> Lengths{};
    /// Bit i: bar i is to be shown.
    uint32_t Visible = 0;
    /// The band's length and border width, and the size of a scroll button.
    int32_t Length = 0;
    int32_t Border = 1;
    int32_t ButtonSize = 24;
    int32_t FirstShown = 0;
    /// A bar to bring into view; -1 for none.
    int32_t Requested = -1;
};

struct TBandPlaces {
    bool Scrolling = false;
    int32_t FirstShown = 0;
    bool BackEnabled = false;
    bool OnEnabled = false;
    /// Each bar's position along the band and length there; -1: hidden.
    std::array<int32_t, BarCount> Position{};
    std::array<int32_t, BarCount> Extent{};
};

/// Places the visible bars. The band scrolls when more than one bar is visible and they do not all
/// fit; a scroll button then takes `ButtonSize` at each end. A requested bar comes into view; bars
/// from before the first shown one come back while everything from them on fits.
TBandPlaces ArrangeBand(const TBandInput& input);
/// The first shown bar after a scroll button's click: back one index, or on to the next visible bar.
int32_t ScrollBand(const TBandInput& input, bool back);

} // namespace shell
