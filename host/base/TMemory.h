#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

/// A growable byte buffer owned by its holder; the carrier of content streams,
/// runs and most file data. Sizes are in bytes.
class TMemory {
public:
    TMemory() = default;
    TMemory(const TMemory& other);
    TMemory& operator=(const TMemory& other);
    TMemory(TMemory&& other) noexcept;
    TMemory& operator=(TMemory&& other) noexcept;
    virtual ~TMemory();

    /// Copies the other buffer's bytes; derived buffers copy their own state too.
    virtual void Assign(const TMemory& other);

    uint8_t* Data() { return m_data; }
    const uint8_t* Data() const { return m_data; }
    size_t Size() const { return m_size; }
    size_t Capacity() const { return m_capacity; }
    bool IsEmpty() const { return m_size == 0; }

    /// Grows with undefined bytes or truncates.
    void SetSize(size_t size);
    void Reserve(size_t capacity);
    void Clear() { m_size = 0; }
    /// Gives the storage back.
    void Free();

    void Append(const void* bytes, size_t count);
    /// Inserts at a byte offset (at most Size()), moving the rest on.
    void Insert(size_t offset, const void* bytes, size_t count);
    /// Removes `count` bytes at `offset`; the range must lie inside the buffer.
    void Delete(size_t offset, size_t count);
    /// Makes room for `count` undefined bytes at `offset` and returns a pointer to them.
    uint8_t* Open(size_t offset, size_t count);

    void AppendU16(uint16_t value) { Append(&value, 2); }
    void AppendI32(int32_t value) { Append(&value, 4); }

private:
    void Grow(size_t needed);

    uint8_t* m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

} // namespace host
