#pragma once

// Includes what it uses.

#include <string>

namespace model {
inline std::string Name() { return "complete"; }
} // namespace model
