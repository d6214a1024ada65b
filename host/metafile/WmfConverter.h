#pragma once

// Windows metafiles: read by converting them into enhanced metafiles, written from enhanced ones.

#include "host/base/Geometry.h"
#include "host/base/TResult.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace host {

class TEnhMetafile;

/// How a Windows metafile is placed when it becomes an enhanced metafile.
struct TWmfPlacing {
    /// The picture's size in 0.01 mm: the frame of the enhanced metafile.
    TSize SizeMM;
    /// The box of the placeable header in the metafile's own units: the window a metafile that
    /// sets none is drawn through.
    std::optional<TRect> Box;
};

/// The placeable header at the start of a Windows metafile, when there is one.
struct TWmfPlaceableHeader {
    TRect Box;
    uint16_t UnitsPerInch = 0;
    uint16_t Checksum = 0;
};
constexpr size_t WmfPlaceableHeaderSize = 22;
/// The header when the data starts with the placeable key and holds its 22 bytes.
std::optional<TWmfPlaceableHeader> ReadWmfPlaceableHeader(const uint8_t* data, size_t size);

/// Converts the records of a Windows metafile (its 18-byte header first, no placeable header)
/// into an enhanced metafile drawing them in the anisotropic mapping mode onto the frame
/// (0, 0, size) on the reference device. The metafile's own viewport records are left out: the
/// frame is its viewport. Fails on a header that is not a Windows metafile's or a record whose
/// size runs past the data; records it does not know are passed over.
TResult<std::unique_ptr<TEnhMetafile>> ConvertWmfToEmf(const uint8_t* data, size_t size,
                                                       const TWmfPlacing& placing);

/// The records of a Windows metafile (18-byte header first, no placeable header) drawing the
/// enhanced metafile in units of reference-device pixels, its frame's top left at (0, 0) and
/// its size `sizePixels`. Records convert one for one while each has a Windows metafile form;
/// otherwise the whole picture is rendered at `sizePixels` and written as one stretched bitmap.
std::vector<uint8_t> ConvertEmfToWmf(const TEnhMetafile& metafile, TSize sizePixels);

} // namespace host
