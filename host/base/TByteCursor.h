#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

/// Reads little-endian values from bytes it does not own, checking every read
/// against the end. The first failed read is remembered: later reads return 0
/// and leave the position, so a record can be read straight through and checked once.
class TByteCursor {
public:
    TByteCursor(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    size_t Position() const { return m_pos; }
    size_t Size() const { return m_size; }
    size_t Remaining() const { return m_failed ? 0 : m_size - m_pos; }
    bool Failed() const { return m_failed; }
    bool AtEnd() const { return m_pos >= m_size; }
    const uint8_t* Current() const { return m_data + m_pos; }

    /// True when `count` more bytes are there; no read is made.
    bool Has(uint64_t count) const { return !m_failed && count <= uint64_t(m_size - m_pos); }

    uint8_t ReadU8();
    uint16_t ReadU16();
    uint32_t ReadU32();
    int32_t ReadI32() { return int32_t(ReadU32()); }
    uint64_t ReadU64();
    /// Big-endian reads, for font tables and other network-order formats.
    uint16_t ReadU16BE();
    int16_t ReadI16BE() { return int16_t(ReadU16BE()); }
    uint32_t ReadU32BE();
    /// Copies `count` bytes, or fails and writes nothing.
    bool ReadBytes(void* out, uint64_t count);
    bool Skip(uint64_t count);
    bool Seek(uint64_t position);

    /// Marks the cursor as failed, e.g. after a value read from it was refused.
    void Fail() { m_failed = true; }

private:
    bool Take(uint64_t count);

    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_failed = false;
};

} // namespace host
