#pragma once

// French prose for the layout benchmarks.

#include <cstddef>
#include <cstdint>
#include <string>

namespace layout {

/// A fixed sequence of French words and punctuation, repeatable from run to run:
/// `length` characters from the state `seed`, which moves on.
std::u16string Prose(uint32_t& seed, size_t length);

} // namespace layout
