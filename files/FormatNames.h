#pragma once

#include "model/DocTypes.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace files {

/// The display name of a document format ("Document RTF" ...); empty for
/// a format without a file.
std::string_view FormatDisplayName(model::DocFormat format);
/// The format of a display name, if one has it.
std::optional<model::DocFormat> FormatOfDisplayName(std::string_view name);

} // namespace files
