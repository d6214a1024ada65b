/*
 * Decodes integers byte by byte from a borrowed buffer, so neither alignment nor the host's byte
 * order matters. Reads, copies and skips first ask Take, which checks the bounds and sets the
 * sticky failure flag; the position moves only after that check passes. Callers can run a series
 * of reads and test Failed once at the end.
 */
#include "host/base/TByteCursor.h"

#include <cstring>

namespace host {

bool TByteCursor::Take(uint64_t count)
{
    // Has is also false after an earlier failure, so one short read makes all later ones fail,
    // even those that would fit.
    if (!Has(count)) {
        m_failed = true;
        return false;
    }
    return true;
}

uint8_t TByteCursor::ReadU8()
{
    if (!Take(1))
        return 0;
    return m_data[m_pos++];
}

uint16_t TByteCursor::ReadU16()
{
    if (!Take(2))
        return 0;
    // The bytes 34 12 give 0x1234.
    const uint16_t v = uint16_t(m_data[m_pos] | (m_data[m_pos + 1] << 8));
    m_pos += 2;
    return v;
}

uint32_t TByteCursor::ReadU32()
{
    if (!Take(4))
        return 0;
    const uint8_t* p = m_data + m_pos;
    const uint32_t v =
        uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    m_pos += 4;
    return v;
}

uint64_t TByteCursor::ReadU64()
{
    const uint64_t low = ReadU32();
    const uint64_t high = ReadU32();
    // With 4 to 7 bytes left, the low half is read and the high half fails; the flag check then
    // drops the low half instead of returning a partial value.
    return m_failed ? 0 : low | (high << 32);
}

uint16_t TByteCursor::ReadU16BE()
{
    if (!Take(2))
        return 0;
    // The bytes 12 34 give 0x1234.
    const uint16_t v = uint16_t((m_data[m_pos] << 8) | m_data[m_pos + 1]);
    m_pos += 2;
    return v;
}

uint32_t TByteCursor::ReadU32BE()
{
    if (!Take(4))
        return 0;
    const uint8_t* p = m_data + m_pos;
    const uint32_t v =
        (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
    m_pos += 4;
    return v;
}

bool TByteCursor::ReadBytes(void* out, uint64_t count)
{
    if (!Take(count))
        return false;
    std::memcpy(out, m_data + m_pos, size_t(count));
    m_pos += size_t(count);
    return true;
}

bool TByteCursor::Skip(uint64_t count)
{
    if (!Take(count))
        return false;
    m_pos += size_t(count);
    return true;
}

bool TByteCursor::Seek(uint64_t position)
{
    // Seeking to exactly m_size is allowed and leaves the cursor at the end. A seek does not clear
    // an earlier failure.
    if (m_failed || position > m_size) {
        m_failed = true;
        return false;
    }
    m_pos = size_t(position);
    return true;
}

} // namespace host
