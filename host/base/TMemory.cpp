/*
 * Manages one malloc block with a used size and a capacity. Operations that add bytes go through
 * Grow first, which may move the block, so pointers from Data or Open hold only until the next
 * growth. Shrinking the content keeps the storage; Free, a move or destruction lets go of it.
 */
#include "host/base/TMemory.h"

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace host {

TMemory::TMemory(const TMemory& other)
{
    // The members start out empty, so appending to them makes a deep copy.
    Append(other.m_data, other.m_size);
}

TMemory& TMemory::operator=(const TMemory& other)
{
    // Goes through the virtual Assign, so a derived buffer's override runs here as well.
    if (this != &other)
        Assign(other);
    return *this;
}

TMemory::TMemory(TMemory&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0))
{
}

TMemory& TMemory::operator=(TMemory&& other) noexcept
{
    if (this != &other) {
        std::free(m_data);
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

TMemory::~TMemory()
{
    std::free(m_data);
}

void TMemory::Assign(const TMemory& other)
{
    if (this == &other)
        return;
    // Dropping only the size lets the copy reuse the present block when it is large enough.
    m_size = 0;
    Append(other.m_data, other.m_size);
}

void TMemory::Grow(size_t needed)
{
    if (needed <= m_capacity)
        return;
    size_t capacity = m_capacity < 64 ? 64 : m_capacity;
    // Growing by half keeps repeated appends cheap: from 64, a need of 200 goes 96, 144, 216. The
    // floor of 64 also keeps capacity / 2 above zero, so that each step advances.
    while (capacity < needed)
        capacity += capacity / 2;
    void* data = std::realloc(m_data, capacity);
    // A failed realloc leaves the old block valid, and the members still describe it when the
    // exception leaves.
    if (!data)
        throw std::bad_alloc();
    m_data = static_cast<uint8_t*>(data);
    m_capacity = capacity;
}

void TMemory::Reserve(size_t capacity)
{
    // Unlike Grow, this allocates exactly the capacity asked for, and it never shrinks.
    if (capacity <= m_capacity)
        return;
    void* data = std::realloc(m_data, capacity);
    if (!data)
        throw std::bad_alloc();
    m_data = static_cast<uint8_t*>(data);
    m_capacity = capacity;
}

void TMemory::SetSize(size_t size)
{
    Grow(size);
    m_size = size;
}

void TMemory::Free()
{
    std::free(m_data);
    m_data = nullptr;
    m_size = 0;
    m_capacity = 0;
}

void TMemory::Append(const void* bytes, size_t count)
{
    if (count == 0)
        return;
    Grow(m_size + count);
    std::memcpy(m_data + m_size, bytes, count);
    m_size += count;
}

uint8_t* TMemory::Open(size_t offset, size_t count)
{
    assert(offset <= m_size && "insertion past the end of a buffer");
    // Must come before any address is formed from m_data, because the block may move. With size
    // 10, offset 4 and count 3, bytes 4 to 9 then move to 7 to 12 and the size becomes 13.
    Grow(m_size + count);
    // An empty buffer may have no storage yet, and moving nothing from it is still undefined.
    if (offset < m_size)
        std::memmove(m_data + offset + count, m_data + offset, m_size - offset);
    m_size += count;
    return m_data + offset;
}

void TMemory::Insert(size_t offset, const void* bytes, size_t count)
{
    if (count == 0)
        return;
    std::memcpy(Open(offset, count), bytes, count);
}

void TMemory::Delete(size_t offset, size_t count)
{
    assert(offset + count <= m_size && "deletion past the end of a buffer");
    if (count == 0)
        return;
    // The ranges may overlap, hence memmove. With size 10, offset 2 and count 3, the five bytes
    // from 5 on move down to 2.
    std::memmove(m_data + offset, m_data + offset + count, m_size - offset - count);
    m_size -= count;
}

} // namespace host
