#pragma once

// French prose made by a fixed recipe, for the benchmarks that lay out or type
// text: the same seed gives the same text from run to run.

#include <cstddef>
#include <cstdint>
#include <string>

namespace bench {

/// What the prose is made of: the plain kind keeps to the commonest words, full
/// stops and commas; the rich kind adds elisions, accents, names and semicolons.
enum class TProse : uint8_t { Plain, Rich };

/// `length` characters of sentences; `seed` carries the sequence on to the next call.
std::u16string FrenchProse(uint32_t& seed, size_t length, TProse kind);

} // namespace bench
