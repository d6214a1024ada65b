#pragma once

// The edits the customisation of the command bars makes to the active toolbar settings: commands
// dropped onto the selected bar from the list of available commands, moved within it, or dragged
// off it.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace shell {

class TToolbarSettings;

/// A drop position: the list position before which to insert; `AtEnd` for the end of the list.
constexpr size_t AtEnd = SIZE_MAX;

/// Whether a drop at `dropPosition` is taken: always from the list of available commands; from the
/// bar itself (`itemPosition` set) unless it is the item's own place or the one after it.
bool IsDropAccepted(std::optional<size_t> itemPosition, std::optional<size_t> dropPosition);

/// Inserts `command` (from the list of available commands, `itemPosition` empty) or moves the item
/// at `itemPosition` to `dropPosition`, in the bar's own list (made from its default first). A bar
/// narrower than its new widest item is widened. Returns false, changing nothing, for a refused drop.
bool DropCommand(TToolbarSettings& settings, int32_t bar, int32_t command, std::optional<size_t> itemPosition,
                 size_t dropPosition, int32_t documentBarWidthPx);

/// The item at `itemPosition` was dragged off the bar and dropped nowhere: its command leaves the
/// bar's own list (made from its default first).
void RemoveDraggedCommand(TToolbarSettings& settings, int32_t bar, size_t itemPosition);

} // namespace shell
