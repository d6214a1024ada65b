#pragma once

#include <cstddef>
#include <cstdint>

namespace model {
class TShape;
}

namespace wordbinary {

/// Gives a shape a Windows metafile (with or without its placeable header) as its
/// picture: the enhanced metafile it converts into, sized `extentX` x `extentY`
/// (0.01 mm; 0 or less: the metafile's own size), keeping the records and the
/// mapping mode to be written back. False when the data is no metafile.
bool AttachWindowsMetafile(model::TShape& shape, const uint8_t* data, size_t size, int32_t mappingMode,
                           int32_t extentX, int32_t extentY);

} // namespace wordbinary
