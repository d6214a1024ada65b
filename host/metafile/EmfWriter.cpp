/*
 * Builds drawing records in one growing buffer and puts a header in front once the totals are
 * known. Each record is a Begin, the field writers in file order, then End, which pads it and
 * fills in its size. Records can't nest, since they share one start offset. Bounds and object
 * indices gathered on the way end up in the header that Finish writes.
 */
#include "host/metafile/EmfWriter.h"

#include "host/metafile/EmfFormat.h"

#include <algorithm>
#include <cstring>

namespace host {

TEmfWriter::TEmfWriter(const TRect& frame) : m_frame(frame) {}

void TEmfWriter::Begin(uint32_t type)
{
    m_recordStart = m_bytes.size();
    U32(type);
    U32(0); // the size, written by End
}

// Lowest byte first whatever the host's byte order: 0x01020304 goes out as 04 03 02 01.
void TEmfWriter::U32(uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        m_bytes.push_back(uint8_t(value >> (8 * i)));
}

void TEmfWriter::U16(uint16_t value)
{
    m_bytes.push_back(uint8_t(value));
    m_bytes.push_back(uint8_t(value >> 8));
}

void TEmfWriter::U8(uint8_t value)
{
    m_bytes.push_back(value);
}

void TEmfWriter::Float(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    U32(bits);
}

void TEmfWriter::Rect(const TRect& r)
{
    I32(r.Left);
    I32(r.Top);
    I32(r.Right);
    I32(r.Bottom);
}

void TEmfWriter::Point(TPoint p)
{
    I32(p.X);
    I32(p.Y);
}

void TEmfWriter::Raw(const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), p, p + size);
}

void TEmfWriter::Pad()
{
    while ((m_bytes.size() - m_recordStart) % 4)
        m_bytes.push_back(0);
}

uint32_t TEmfWriter::RecordOffset() const
{
    return uint32_t(m_bytes.size() - m_recordStart);
}

void TEmfWriter::End()
{
    Pad();
    const uint32_t size = uint32_t(m_bytes.size() - m_recordStart);
    // The size field sits 4 bytes into the record and counts the padding: 8 bytes of type and size
    // plus 5 of data give 16.
    for (int i = 0; i < 4; ++i)
        m_bytes[m_recordStart + 4 + size_t(i)] = uint8_t(size >> (8 * i));
    ++m_records;
}

void TEmfWriter::AddBounds(const TRect& rect)
{
    if (rect.IsEmpty())
        return;
    // The header's bounds include the right and bottom edges, so 0..10 becomes 0..9.
    const TRect inclusive{rect.Left, rect.Top, rect.Right - 1, rect.Bottom - 1};
    if (!m_hasBounds) {
        m_bounds = inclusive;
        m_hasBounds = true;
        return;
    }
    m_bounds = {std::min(m_bounds.Left, inclusive.Left), std::min(m_bounds.Top, inclusive.Top),
                std::max(m_bounds.Right, inclusive.Right), std::max(m_bounds.Bottom, inclusive.Bottom)};
}

// Freed slots are reused but the list never shrinks, so its size is the highest index handed out
// plus one, which Finish writes as the object count. With 1, 2 and 3 taken and 2 freed, the next
// call gives 2.
uint32_t TEmfWriter::NewHandle()
{
    for (size_t i = 1; i < m_handles.size(); ++i)
        if (!m_handles[i]) {
            m_handles[i] = true;
            return uint32_t(i);
        }
    m_handles.push_back(true);
    return uint32_t(m_handles.size() - 1);
}

void TEmfWriter::FreeHandle(uint32_t handle)
{
    if (handle > 0 && handle < m_handles.size())
        m_handles[handle] = false;
}

std::vector<uint8_t> TEmfWriter::Finish()
{
    Begin(emr::Eof);
    U32(0);  // palette entries
    U32(16); // their offset
    U32(20); // this record's size, repeated last
    End();
    constexpr uint32_t headerSize = 108;
    std::vector<uint8_t> body;
    // Setting the records aside leaves an empty buffer for the header, which needs their total
    // size.
    body.swap(m_bytes);
    m_recordStart = 0;
    // End has already counted the end record; the one added here is the header.
    const uint32_t records = m_records + 1;
    U32(emr::Header);
    U32(headerSize);
    Rect(m_bounds);
    Rect(m_frame);
    U32(EmfSignature);
    U32(0x10000);
    U32(uint32_t(headerSize + body.size()));
    U32(records);
    U16(uint16_t(std::min<size_t>(m_handles.size(), 0xFFFF)));
    U16(0);
    U32(0); // description
    U32(0);
    U32(0); // palette entries
    I32(ReferenceDevice::WidthPixels);
    I32(ReferenceDevice::HeightPixels);
    I32(ReferenceDevice::WidthMillimetres);
    I32(ReferenceDevice::HeightMillimetres);
    U32(0); // pixel format
    U32(0);
    U32(0); // OpenGL
    I32(ReferenceDevice::WidthMillimetres * 1000);
    I32(ReferenceDevice::HeightMillimetres * 1000);
    m_bytes.insert(m_bytes.end(), body.begin(), body.end());
    std::vector<uint8_t> out;
    out.swap(m_bytes);
    m_records = 0;
    return out;
}

} // namespace host
