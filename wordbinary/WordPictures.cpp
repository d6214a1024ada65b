/*
 * Converts a Windows metafile to an enhanced one for the shape's picture and keeps the source
 * records and mapping mode beside it for writing back.
 */
#include "wordbinary/WordPictures.h"

#include "host/metafile/EnhMetafile.h"
#include "host/metafile/WmfConverter.h"
#include "graphics/Metafile.h"
#include "model/TDocGraphic.h"
#include "model/TShape.h"

#include <vector>

namespace wordbinary {

bool AttachWindowsMetafile(model::TShape& shape, const uint8_t* data, size_t size, int32_t mappingMode,
                           int32_t extentX, int32_t extentY)
{
    if (size == 0)
        return false;
    // Both extents have to be positive; 500 x 0 leaves the size zero, as if neither were given.
    host::TSize sizeMM{};
    if (extentX > 0 && extentY > 0)
        sizeMM = {extentX, extentY};
    auto converted = graphics::ConvertWindowsMetafile(data, size, sizeMM);
    if (!converted)
        return false;
    model::TDocGraphic& picture = shape.Picture();
    const std::vector<uint8_t>& emf = converted.Value()->Bytes();
    if (!picture.AttachFile(u"", emf.data(), emf.size(), false))
        return false;
    picture.SetKind(model::TPictureKind::Emf);
    // The kept source begins after a placeable header, so it has the same form with or without
    // one.
    const size_t skip = host::ReadWmfPlaceableHeader(data, size) ? host::WmfPlaceableHeaderSize : 0;
    picture.SetWindowsMetafileSource(std::vector<uint8_t>(data + skip, data + size), mappingMode);
    return true;
}

} // namespace wordbinary
