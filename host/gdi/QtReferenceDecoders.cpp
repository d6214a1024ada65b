/*
 * Decodes a whole image held in memory with Qt's readers into a new section, or gives null when Qt
 * cannot read it.
 */
#include "host/gdi/ReferenceDecoders.h"

#include "host/gdi/TDibSection.h"

#include <QImage>

#include <cstring>

namespace host {

std::unique_ptr<TDibSection> DecodeImageWithQt(const uint8_t* data, size_t size)
{
    QImage image;
    if (size > size_t(INT32_MAX) || !image.loadFromData(data, int(size)))
        return nullptr;
    if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    auto pixels = std::make_unique<TDibSection>(image.width(), image.height());
    // Row by row, since QImage may pad its scan lines.
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(pixels->Row(y), image.constScanLine(y), size_t(image.width()) * 4);
    return pixels;
}

} // namespace host
