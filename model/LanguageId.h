#pragma once

// The language ids that mean something of their own, apart from a real language's id (a primary
// language in the low 10 bits, its sublanguage above).

#include <cstdint>

namespace model {

/// "No language": primary 0 with sublanguage 1. Text marked so is never spell-checked nor
/// hyphenated.
constexpr uint32_t NoLanguage = 1024;
/// The language of a format that does not set one.
constexpr uint32_t UnsetLanguage = 0x80000000u;

} // namespace model
