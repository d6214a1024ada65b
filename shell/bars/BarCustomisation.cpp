/*
 * Turns a point on a laid-out bar into a list position and applies the resulting insert, move or
 * removal to the toolbar settings. FindDropPosition yields the place, IsDropAccepted screens it,
 * and DropCommand or RemoveDraggedCommand edits the bar's own command list, which OwnList creates
 * on first need. Both edits mark the settings as modified once the list has changed.
 */
#include "shell/bars/BarCustomisation.h"

#include "shell/bars/TBarLayout.h"
#include "shell/bars/TToolbarSettings.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace shell {

// The reference points into the settings, so a change made through it changes the bar's list
// directly; a bar still on its defaults gets a copy of them first.
static std::vector<int32_t>& OwnList(TToolbarSettings& settings, int32_t bar)
{
    auto& list = settings.BarCommands[size_t(bar)];
    if (!list) {
        const auto defaults = DefaultBarCommands(bar, settings.Style);
        list.emplace(defaults.begin(), defaults.end());
    }
    return *list;
}

bool IsDropAccepted(std::optional<size_t> itemPosition, std::optional<size_t> dropPosition)
{
    if (!dropPosition)
        return false;
    if (!itemPosition)
        return true;
    // Positions count the gaps of the list before the item leaves it: for item 2, gaps 2 and 3
    // both leave it where it is.
    return *dropPosition != *itemPosition && *dropPosition != *itemPosition + 1;
}

TDropPlace FindDropPosition(const TBarLayout& layout, const TButtonMetrics& metrics, int32_t barWidth,
                            int32_t barHeight, int32_t x, int32_t y)
{
    TDropPlace place;
    if (x < 0 || y < 0 || x >= barWidth || y >= barHeight)
        return place;
    const int32_t pitch = std::max(1, metrics.ButtonWidth + metrics.Margin);
    const int32_t lastRow = std::max(0, layout.RowsUsed - 1);
    auto rowOf = [&](int32_t at) {
        // With a margin of 4 and a pitch of 28, y 35 gives (35 - 4) / 28 = 1; the clamp sends
        // points below the last row to that row.
        return std::clamp((at - metrics.Margin) / pitch, 0, lastRow);
    };
    const int32_t row = rowOf(y);
    const std::vector<TBarItemPlace>& items = layout.Items;
    size_t best = items.size();
    int32_t bestDistance = INT32_MAX, bestRight = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const TBarItemPlace& item = items[i];
        if (item.IsArrowPart || rowOf(item.Top + item.Height / 2) != row)
            continue;
        int32_t right = item.Left + item.Width;
        if (i + 1 < items.size() && items[i + 1].IsArrowPart)
            right = items[i + 1].Left + items[i + 1].Width;
        // The right edge is exclusive: a point inside is at distance 0, one exactly on `right` at
        // distance 1.
        const int32_t distance = x < item.Left ? item.Left - x : x >= right ? x - right + 1 : 0;
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
            bestRight = right;
        }
    }
    if (best == items.size()) {
        if (layout.OverflowFrom)
            place.Position = *layout.OverflowFrom;
        return place;
    }
    const TBarItemPlace& item = items[best];
    if (x - item.Left < bestRight - x) {
        place.Position = item.ListPosition;
        place.MarkX = item.Left - metrics.Margin / 2;
        return place;
    }
    place.MarkX = bestRight + metrics.Margin / 2;
    size_t next = best + 1;
    while (next < items.size() && items[next].IsArrowPart)
        ++next;
    // After the last visible item, the drop goes ahead of the first overflowed one, so it stays
    // next to the item it was dropped beside.
    place.Position = next < items.size() ? items[next].ListPosition : layout.OverflowFrom.value_or(AtEnd);
    return place;
}

bool DropCommand(TToolbarSettings& settings, int32_t bar, int32_t command, std::optional<size_t> itemPosition,
                 size_t dropPosition, int32_t documentBarWidthPx)
{
    if (bar < 0 || bar >= BarCount)
        return false;
    // A refused drop leaves a bar without its own list as it was.
    const size_t count = settings.GetBarCommands(bar).size();
    size_t to = std::min(dropPosition, count);
    if (itemPosition && (*itemPosition >= count || !IsDropAccepted(*itemPosition, to)))
        return false;
    std::vector<int32_t>& list = OwnList(settings, bar);
    if (itemPosition) {
        const size_t from = *itemPosition;
        command = list[from];
        list.erase(list.begin() + ptrdiff_t(from));
        // Erasing moved the later entries down by one: moving item 1 to gap 4 inserts at 3.
        if (from < to)
            --to;
    }
    list.insert(list.begin() + ptrdiff_t(to), command);
    if (!itemPosition) {
        int32_t& width = settings.BarWidths[size_t(bar)];
        const int32_t natural = settings.GetBarNaturalWidth(bar, documentBarWidthPx);
        // A stored width of 0 stands for the default width, so that is what the natural width is
        // compared with.
        if ((width != 0 ? width : settings.DefaultBarWidth(bar)) < natural)
            width = natural;
    }
    settings.Modified = true;
    return true;
}

void RemoveDraggedCommand(TToolbarSettings& settings, int32_t bar, size_t itemPosition)
{
    if (bar < 0 || bar >= BarCount)
        return;
    std::vector<int32_t>& list = OwnList(settings, bar);
    if (itemPosition >= list.size())
        return;
    list.erase(list.begin() + ptrdiff_t(itemPosition));
    settings.Modified = true;
}

} // namespace shell
