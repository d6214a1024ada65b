#pragma once

// Pictures decoded by Qt's own readers (libpng and others), as a reference that benchmarks
// measure the program's readers against. The program itself reads pictures with its own readers.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace host {

class TDibSection;

/// The picture of a PNG (or any format Qt reads) as 32-bit pixels; nullptr when Qt cannot read it.
std::unique_ptr<TDibSection> DecodeImageWithQt(const uint8_t* data, size_t size);

} // namespace host
