#pragma once

// Sound events: their key names in sound schemes and their names in the sound settings.

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace shell {

/// The event of a scheme's key name (exact, case counts), or -1.
int32_t EventIdOfName(std::string_view name);
/// Every key name with its event, in the table's order.
const std::vector<std::pair<std::string_view, int32_t>>& SoundEventKeyNames();
/// The events the sound settings list, in id order, with their names (UTF-8).
std::vector<std::pair<int32_t, std::string>> SoundEventDisplayNames();

} // namespace shell
