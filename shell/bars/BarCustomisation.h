#pragma once

// The edits the customisation of the command bars makes to the active toolbar settings: commands
// dropped onto the selected bar from the list of available commands, moved within it, or dragged
// off it.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace shell {

class TToolbarSettings;
struct TBarLayout;
struct TButtonMetrics;

/// A drop position: the list position before which to insert; `AtEnd` for the end of the list.
constexpr size_t AtEnd = SIZE_MAX;

/// Whether a drop at `dropPosition` is taken: always from the list of available commands; from the
/// bar itself (`itemPosition` set) unless it is the item's own place or the one after it.
bool IsDropAccepted(std::optional<size_t> itemPosition, std::optional<size_t> dropPosition);

/// Where a drop at a point of a bar's client area goes: the list position before which to insert
/// (`AtEnd` for the end of the list; none outside the bar) and the x of the insertion mark.
struct TDropPlace {
    std::optional<size_t> Position;
    int32_t MarkX = -1;
};
/// Among the buttons and boxes of the row under the point, the one nearest in x (a split button
/// with its arrow part) takes the drop before it when the point is nearer its left edge, else after
/// it. A point on a row with no item drops before the first item of the overflow window, if any.
TDropPlace FindDropPosition(const TBarLayout& layout, const TButtonMetrics& metrics, int32_t barWidth,
                            int32_t barHeight, int32_t x, int32_t y);

/// Inserts `command` (from the list of available commands, `itemPosition` empty) or moves the item
/// at `itemPosition` to `dropPosition`, in the bar's own list (made from its default first). A bar
/// narrower than its new widest item is widened. Returns false, changing nothing, for a refused drop.
bool DropCommand(TToolbarSettings& settings, int32_t bar, int32_t command, std::optional<size_t> itemPosition,
                 size_t dropPosition, int32_t documentBarWidthPx);

/// The item at `itemPosition` was dragged off the bar and dropped nowhere: its command leaves the
/// bar's own list (made from its default first).
void RemoveDraggedCommand(TToolbarSettings& settings, int32_t bar, size_t itemPosition);

} // namespace shell
