/*
 * Copies byte ranges out of a memory block or a file descriptor; the file version repeats pread
 * until the whole range has arrived.
 */
#include "host/storage/ByteSource.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace host {

TByteSource::~TByteSource() = default;

bool TMemorySource::ReadAt(uint64_t offset, void* out, size_t size) const
{
    // Written as a subtraction because offset + size could wrap around.
    if (offset > m_size || size > m_size - offset)
        return false;
    if (size)
        std::memcpy(out, m_data + offset, size);
    return true;
}

bool TFileSource::ReadAt(uint64_t offset, void* out, size_t size) const
{
    if (offset > m_size || size > m_size - offset)
        return false;
    auto* bytes = static_cast<uint8_t*>(out);
    while (size > 0) {
        const ssize_t got = ::pread(m_descriptor, bytes, size, off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means the file now ends before the size given for it.
        if (got <= 0)
            return false;
        bytes += got;
        offset += uint64_t(got);
        size -= size_t(got);
    }
    return true;
}

} // namespace host
