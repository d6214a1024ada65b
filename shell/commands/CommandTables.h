#pragma once

// The fixed tables of the command manager: the 32 command categories with their ids in display
// order, the stored bar number of each category's bar, and the format painter's commands.

#include <cstdint>
#include <span>
#include <string_view>

namespace shell {

constexpr int32_t CategoryCount = 32;

struct TCommandCategory {
    /// The display name; character 13 breaks it in two on a bar's caption.
    std::u16string_view Name;
    std::span<const int32_t> Ids;
};

const TCommandCategory& CommandCategory(int32_t index);
/// The index of the first category that lists the id; -1 for none.
int32_t CategoryOfCommand(int32_t id);
/// The stored bar number of category `index`.
int32_t CategoryBarNumber(int32_t index);
/// The 44 format painter commands, in order.
std::span<const int32_t> FormatPainterCommands();

} // namespace shell
