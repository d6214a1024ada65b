#include "host/gdi/TDibSection.h"

#include "host/gdi/QtDibSection.h"

namespace host {

TDibSection::TDibSection(int32_t width, int32_t height) : m_impl(std::make_unique<TImpl>())
{
    if (width <= 0 || height <= 0 || int64_t(width) * int64_t(height) > MaxPixels)
        return;
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull() || image.bytesPerLine() != qsizetype(width) * 4)
        return;
    image.fill(0u);
    m_impl->Image = std::move(image);
    m_bits = reinterpret_cast<uint32_t*>(m_impl->Image.bits());
    m_width = width;
    m_height = height;
}

TDibSection::~TDibSection() = default;

} // namespace host
