#pragma once

#include "host/base/Geometry.h"
#include "host/base/TResult.h"
#include "host/gdi/GdiTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace host {

class TDeviceContext;

/// What the header record of an enhanced metafile says.
struct TEmfHeader {
    TRect Bounds; ///< device pixels, both edges included
    TRect Frame;  ///< 0.01 mm, both edges included
    uint32_t Bytes = 0;
    uint32_t Records = 0;
    uint16_t Handles = 0;
    uint32_t PaletteEntries = 0;
    TSize DevicePixels;      ///< the reference device's size in pixels
    TSize DeviceMillimetres; ///< and in millimetres
};

/// An enhanced metafile: its bytes, checked record by record when it was made, and its header.
/// It never changes; a copy is another object (the handle of the platform's metafiles).
/// One record of a metafile: its type and its bytes, the type and size included.
struct TEmfRecordView {
    uint32_t Type = 0;
    const uint8_t* Data = nullptr;
    uint32_t Size = 0;
};

class TEnhMetafile {
public:
    /// The metafile of these bytes: a header record of type 1 with the " EMF" signature and a
    /// total size of more than 100 bytes that the bytes hold, then records of at least 8 bytes
    /// each, a multiple of 4, each within the total. Bytes past the total are dropped.
    static TResult<std::unique_ptr<TEnhMetafile>> FromBytes(std::vector<uint8_t> bytes);

    const TEmfHeader& Header() const { return m_header; }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    std::unique_ptr<TEnhMetafile> Copy() const;
    /// The palette entries of the end record (red in the low byte); none when it has none.
    std::vector<TColorRef> PaletteEntries() const;
    /// Steps to the next record after the header: `at` starts at 0 and is moved past the record
    /// given. False past the last record that lies within the bytes.
    bool NextRecord(uint64_t& at, TEmfRecordView& record) const;

private:
    TEnhMetafile() = default;
    std::vector<uint8_t> m_bytes;
    TEmfHeader m_header;
};

/// Plays the metafile on a device context: its frame, taken on its reference device, is stretched
/// so that its edges fall on the rectangle's, both edges included (GDI's rule). Drawing stays
/// inside the context's clip region; the context's state is as it was afterwards. Records the
/// player does not know, and the comments of the EMF+ format, are skipped; a damaged record ends
/// the playing.
void PlayEnhMetafile(TDeviceContext& dc, const TEnhMetafile& metafile, const TRect& rect);

} // namespace host
