#include "host/gdi/TDibSection.h"

#include "host/gdi/QtDibSection.h"

#include <algorithm>

namespace host {

TDibSection::TDibSection(int32_t width, int32_t height) : m_impl(std::make_unique<TImpl>())
{
    if (width <= 0 || height <= 0 || int64_t(width) * int64_t(height) > MaxPixels)
        return;
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull() || image.bytesPerLine() != qsizetype(width) * 4)
        return;
    m_impl->Image = std::move(image);
    m_bits = reinterpret_cast<uint32_t*>(m_impl->Image.bits());
    // Black with the opaque alpha byte, as QImage::fill(0) gives, without its slow path for large images.
    std::fill_n(m_bits, size_t(width) * size_t(height), 0xFF000000u);
    m_width = width;
    m_height = height;
}

TDibSection::~TDibSection() = default;

} // namespace host
