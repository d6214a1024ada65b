#pragma once

#include "host/base/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

/// Builds the bytes of an enhanced metafile record by record: the header is written at the end,
/// with the bounds of what was drawn and the number of objects, on the reference device.
class TEmfWriter {
public:
    /// `frame` in 0.01 mm, both edges included.
    explicit TEmfWriter(const TRect& frame);

    void Begin(uint32_t type);
    void U32(uint32_t value);
    void I32(int32_t value) { U32(uint32_t(value)); }
    void U16(uint16_t value);
    void U8(uint8_t value);
    void Float(float value);
    void Rect(const TRect& r);
    void Point(TPoint p);
    void Raw(const void* data, size_t size);
    /// Zero bytes up to the next multiple of 4 of the record.
    void Pad();
    /// Offset of the next byte from the start of the current record.
    uint32_t RecordOffset() const;
    void End();

    /// Widens the bounds to a device rectangle (right and bottom excluded).
    void AddBounds(const TRect& rect);
    /// The lowest free object index (from 1) and its release.
    uint32_t NewHandle();
    void FreeHandle(uint32_t handle);

    /// The end record, then the header in front: the whole metafile.
    std::vector<uint8_t> Finish();

private:
    std::vector<uint8_t> m_bytes;
    size_t m_recordStart = 0;
    uint32_t m_records = 0;
    TRect m_frame;
    TRect m_bounds{0, 0, -1, -1};
    bool m_hasBounds = false;
    std::vector<bool> m_handles{true}; // index 0 is the metafile itself
};

} // namespace host
