#pragma once

#include "host/base/TResult.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

/// Inflates a zlib stream (with its two-byte header and checksum). Fails on a
/// damaged or truncated stream, trailing bytes, or output beyond `budget` bytes.
TResult<std::string> InflateZlib(std::string_view compressed, size_t budget);

/// The same for a raw deflate stream without header and checksum (ZIP entries).
TResult<std::string> InflateRaw(std::string_view compressed, size_t budget);

/// Deflates bytes into a zlib stream at the best compression.
std::string DeflateZlib(std::string_view bytes);

} // namespace host
