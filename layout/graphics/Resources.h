#pragma once

#include "host/base/TResult.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace layout {

class TBitmap;

/// The bytes of a built-in resource by name and type (both compared without regard to case);
/// empty when there is none.
std::span<const uint8_t> FindResource(std::string_view name, std::string_view type);

/// Loads the resource of type "PNG" (a PNG picture, or any bitmap class that reads PNG bytes).
host::TStatus LoadPngResource(std::string_view name, TBitmap& picture);
/// Loads the resource of type "BITMAP" (BMP bytes).
host::TStatus LoadBitmapResource(std::string_view name, TBitmap& bitmap);

} // namespace layout
