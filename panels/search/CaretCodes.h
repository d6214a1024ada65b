#pragma once

// The special characters a find box or a replacement box offers in its menu: the ^ codes each
// language accepts, with their captions.

#include <cstdint>
#include <vector>

namespace panels::search {

/// The two boxes of a search.
enum class TSearchBox : uint8_t { Find, Replace };

struct TSpecialCode {
    const char* Caption;
    /// The character typed after "^".
    char16_t Letter;
};

/// The codes the box accepts, in menu order.
std::vector<TSpecialCode> SpecialCodes(TSearchBox box);

} // namespace panels::search
