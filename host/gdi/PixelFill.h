#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

/// Writes `pixel` into `count` consecutive 32-bit pixels, sixteen bytes at a time.
void FillPixels(uint32_t* pixels, size_t count, uint32_t pixel);

} // namespace host
