#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

/// Writes `pixel` into `count` consecutive 32-bit pixels, sixteen bytes at a time.
void FillPixels(uint32_t* pixels, size_t count, uint32_t pixel);
/// Copies `count` pixels without their top byte (the colour alone), sixteen bytes at a time; the
/// two runs do not overlap.
void CopyColourPixels(uint32_t* to, const uint32_t* from, size_t count);

} // namespace host
