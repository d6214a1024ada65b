#pragma once

#include "host/base/TResult.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace graphics {

class TBitmap;

/// The bytes of a built-in resource by name and type (both compared without regard to case);
/// empty when there is none.
std::span<const uint8_t> FindResource(std::string_view name, std::string_view type);

/// Loads the resource of type "PNG" (a PNG picture, or any bitmap class that reads PNG bytes).
host::TStatus LoadPngResource(std::string_view name, TBitmap& picture);
/// Loads the resource of type "BITMAP" (BMP bytes).
host::TStatus LoadBitmapResource(std::string_view name, TBitmap& bitmap);

/// The UTF-8 text of an id in an id table (a 32-bit count N, the N ids ascending, N entries of
/// offset * 1024 + length of a text in the same bytes; little-endian), by binary search; empty when
/// the id is absent or its entry points outside the table.
std::string_view LookupIdText(std::span<const uint8_t> table, int32_t id);
/// Every text of an id table with its id, in table order.
std::vector<std::pair<int32_t, std::string>> ListIdTable(std::span<const uint8_t> table);

} // namespace graphics
