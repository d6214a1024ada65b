#pragma once

// The program's built-in resources as the build embeds them from resources/.

#include <cstddef>
#include <cstdint>

namespace graphics::resourcedata {

struct TResourceEntry {
    const char* Name;
    const char* Type;
    const uint8_t* Data;
    size_t Size;
};

/// Every resource, in the order the build lists them.
const TResourceEntry* Entries(size_t& count);

} // namespace graphics::resourcedata
