#pragma once

// Shared by the XML tree's sources and the other writers of UTF-8 text in `packages/`.

#include <string>

namespace packages {

/// Appends one character as UTF-8 (1 to 4 bytes).
void AppendUtf8Char(std::string& out, char32_t c);

} // namespace packages
