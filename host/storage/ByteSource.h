#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

/// Bytes read by offset: an open file or a memory block that outlives the reader.
class TByteSource {
public:
    virtual ~TByteSource();
    virtual uint64_t Size() const = 0;
    /// False when the range does not lie inside the source or the read failed;
    /// `out` is then left in an unspecified state.
    virtual bool ReadAt(uint64_t offset, void* out, size_t size) const = 0;
};

/// A memory block read where it stands; not owned.
class TMemorySource final : public TByteSource {
public:
    TMemorySource(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint64_t Size() const override { return m_size; }
    bool ReadAt(uint64_t offset, void* out, size_t size) const override;

private:
    const uint8_t* m_data;
    size_t m_size;
};

/// An open file descriptor read with pread (the descriptor's position is left
/// alone); not owned. The size is the one given, not re-measured.
class TFileSource final : public TByteSource {
public:
    TFileSource(int descriptor, uint64_t size) : m_descriptor(descriptor), m_size(size) {}
    uint64_t Size() const override { return m_size; }
    bool ReadAt(uint64_t offset, void* out, size_t size) const override;

private:
    int m_descriptor;
    uint64_t m_size;
};

} // namespace host
