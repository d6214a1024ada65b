#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace model {

/// The 15 interface colours of a colour scheme; 0xFFFFFFFF is "the default colour".
struct TColorScheme {
    static constexpr size_t Size = 15;
    static constexpr uint32_t DefaultColor = 0xFFFFFFFF;
    std::array<uint32_t, Size> Colors;
    TColorScheme() { Colors.fill(DefaultColor); }
    friend bool operator==(const TColorScheme&, const TColorScheme&) = default;
};

} // namespace model
