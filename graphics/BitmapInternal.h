#pragma once

// Shared by the bitmap implementation files only.

#include "host/gdi/GdiTypes.h"
#include "graphics/Bitmap.h"

#include <memory>
#include <vector>

namespace host {
class TDibSection;
}

namespace graphics {

std::unique_ptr<host::TDibSection> CopyPixels(const host::TDibSection& source);
/// The colour table a pixel format takes: black and white, the system palette, the halftone
/// palette, or none above 8 bits per pixel.
std::vector<host::TColorRef> ColorTableFor(TPixelFormat format, const std::vector<host::TColorRef>& current);
/// Reduces every pixel to what the format can hold: the nearest table colour, or 5 and 6 bits.
void ReducePixels(host::TDibSection& pixels, TPixelFormat format, const std::vector<host::TColorRef>& table);
int BitsPerPixel(TPixelFormat format);

} // namespace graphics
