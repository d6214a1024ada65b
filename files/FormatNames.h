#pragma once

#include <cstdint>
#include <string_view>

namespace files {

/// The display name of a document format code ("Document RTF" ...); empty for
/// an unknown code.
std::string_view FormatDisplayName(int32_t format);
/// The code of a display name, -1 when none.
int32_t FormatOfDisplayName(std::string_view name);

} // namespace files
