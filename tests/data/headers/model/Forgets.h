#pragma once

// Names std::string without including <string>: it compiles only after a header that includes it.

namespace model {
inline std::string Name() { return "forgets"; }
} // namespace model
