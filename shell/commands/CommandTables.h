#pragma once

// The fixed tables of the command manager: the 32 command categories (their commands, in display
// order and on the default bar, come from the command rows), the stored bar number of each
// category's bar, and the format painter's commands.

#include "platform/CommandIds.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace shell {

using platform::TCommandId;

/// The numbers of a list of commands, for the tables that keep commands as numbers (as the bars and
/// the settings store them).
template <size_t N> constexpr std::array<int32_t, N> CommandNumbers(const TCommandId (&commands)[N])
{
    std::array<int32_t, N> numbers{};
    for (size_t i = 0; i < N; ++i)
        numbers[i] = platform::Id(commands[i]);
    return numbers;
}

constexpr int32_t CategoryCount = 32;

struct TCommandCategory {
    /// The display name; character 13 breaks it in two on a bar's caption.
    std::u16string_view Name;
    std::span<const int32_t> Ids;
    /// The commands of the category's bar while it has no list of its own, in bar order.
    std::span<const int32_t> DefaultBar;
};

const TCommandCategory& CommandCategory(int32_t index);
/// The index of the first category that lists the id; -1 for none.
int32_t CategoryOfCommand(int32_t id);
/// The stored bar number of category `index`.
int32_t CategoryBarNumber(int32_t index);
/// The 44 format painter commands, in order.
std::span<const int32_t> FormatPainterCommands();

} // namespace shell
