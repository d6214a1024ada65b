#pragma once

#include "host/base/TResult.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace host {

/// Inflates a zlib stream (with its two-byte header and checksum). Fails on a
/// damaged or truncated stream, trailing bytes, or output beyond `budget` bytes.
TResult<std::string> InflateZlib(std::string_view compressed, size_t budget);

/// The same for a raw deflate stream without header and checksum (ZIP entries).
TResult<std::string> InflateRaw(std::string_view compressed, size_t budget);

/// Deflates bytes into a zlib stream at a level from 1 (fastest) to 9 (best compression).
std::string DeflateZlib(std::string_view bytes, int level = 9);
/// The same with the largest window and the most memory (level 9, window 15 bits,
/// memory level 9), as picture writers use.
std::string DeflateZlibLarge(std::string_view bytes);

/// Inflates the first `wanted` bytes of a zlib stream; what follows them, in the
/// stream or after it, is not looked at. Fails on damaged data and when the
/// stream ends (or is cut) before `wanted` bytes.
TResult<std::string> InflateZlibPrefix(std::string_view compressed, size_t wanted);

/// The CRC-32 of ISO 3309 (PNG, ZIP), continued from `crc`.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);

} // namespace host
