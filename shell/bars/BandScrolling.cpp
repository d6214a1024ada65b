/*
 * Lays the command bars out along the band and works out where a scroll button's click leads.
 * ArrangeBand measures whether the shown bars fit, picks the bar to start from and then hands out
 * positions until the space ends. ScrollBand runs the same arrangement and steps from the start it
 * yields. No state is kept between calls: the first shown bar comes in with the input and goes
 * back in the result.
 */
#include "shell/bars/BandScrolling.h"

#include <algorithm>

namespace shell {

namespace {

bool IsShown(const TBandInput& input, int32_t index)
{
    return index >= 0 && index < BarCount && (input.Visible & (1u << index));
}

/// Where bar `last` ends when the bars from `first` on are placed from 0 (bars overlap by a border).
int32_t EndOf(const TBandInput& input, int32_t first, int32_t last)
{
    // Starting with one border makes up for the one taken off the first bar: two bars of 100 with
    // a border of 1 end at 1 + 99 + 99 = 199.
    int32_t end = input.Border;
    for (int32_t i = std::max(first, 0); i <= last && i < BarCount; ++i)
        if (IsShown(input, i))
            end += input.Lengths[size_t(i)] - input.Border;
    return end;
}

int32_t LastShown(const TBandInput& input)
{
    for (int32_t i = BarCount - 1; i >= 0; --i)
        if (IsShown(input, i))
            return i;
    return -1;
}

int32_t PreviousShown(const TBandInput& input, int32_t index)
{
    for (int32_t i = index - 1; i >= 0; --i)
        if (IsShown(input, i))
            return i;
    return -1;
}

} // namespace

TBandPlaces ArrangeBand(const TBandInput& input)
{
    TBandPlaces places;
    places.Position.fill(-1);
    const int32_t last = LastShown(input);
    int32_t first = input.FirstShown;
    int32_t firstVisible = 0, count = 0;
    for (int32_t i = BarCount - 1; i >= 0; --i)
        if (IsShown(input, i)) {
            firstVisible = i;
            ++count;
        }
    first = std::clamp(first, firstVisible, BarCount - 1);
    int32_t available = input.Length;
    places.Scrolling = count > 1 && available < EndOf(input, 0, last);
    int32_t position = 0;
    // Three bars of 150 with a border of 1 need 448. In a band of 300 with buttons of 24, 252
    // remain from 24 on: the first bar sits at 24, and the second, from 173 to 323, passes the end
    // at 276 and is hidden.
    if (places.Scrolling) {
        available -= 2 * input.ButtonSize;
        position = input.ButtonSize;
        while (first > firstVisible && !IsShown(input, first))
            --first;
        if (IsShown(input, input.Requested)) {
            int32_t chosen = -1;
            // Scrolls on no further than the requested bar needs. If it is too long even alone,
            // nothing is chosen and the start stays.
            for (int32_t f = first; f <= input.Requested && chosen < 0; ++f)
                if (IsShown(input, f) && EndOf(input, f, input.Requested) <= available)
                    chosen = f;
            for (int32_t f = first - 1; f >= 0 && chosen < 0; --f)
                if (IsShown(input, f) && f <= input.Requested &&
                    EndOf(input, f, input.Requested) <= available)
                    chosen = f;
            if (chosen >= 0)
                first = chosen;
        }
        // Bars come back only if everything up to the last one still fits, so a requested bar
        // stays in view.
        for (int32_t earlier = PreviousShown(input, first);
             earlier >= 0 && EndOf(input, earlier, last) <= available; earlier = PreviousShown(input, first))
            first = earlier;
        places.BackEnabled = PreviousShown(input, first) >= 0;
        places.OnEnabled = EndOf(input, first, last) > available;
    } else {
        first = 0;
    }
    places.FirstShown = first;
    const int32_t end = position + available;
    for (int32_t i = first; i < BarCount; ++i) {
        if (!IsShown(input, i))
            continue;
        const int32_t length = input.Lengths[size_t(i)];
        // Once one bar does not fit every later one is hidden; a lone bar is cut to the band.
        if (position + length > end && !(count == 1 && !places.Scrolling))
            break;
        places.Position[size_t(i)] = position;
        places.Extent[size_t(i)] = std::min(length, available);
        position += length - input.Border;
    }
    return places;
}

int32_t ScrollBand(const TBandInput& input, bool back)
{
    const TBandPlaces now = ArrangeBand(input);
    if (back)
        return now.BackEnabled ? PreviousShown(input, now.FirstShown) : now.FirstShown;
    if (!now.OnEnabled)
        return now.FirstShown;
    for (int32_t i = now.FirstShown + 1; i < BarCount; ++i)
        if (IsShown(input, i))
            return i;
    return now.FirstShown;
}

} // namespace shell
