/*
 * Keeps a secret in a fixed buffer and zeroes bytes through explicit_bzero once they are no longer
 * part of it.
 */
#include "host/base/TSecret.h"

#include <cstring>

namespace host {

void WipeBytes(void* data, size_t size)
{
    if (data && size > 0)
        ::explicit_bzero(data, size);
}

TSecret::~TSecret()
{
    Clear();
}

bool TSecret::Assign(std::string_view bytes)
{
    // The view is this secret's own whole content, so there is nothing to copy.
    if (bytes.data() == m_bytes && bytes.size() == m_size)
        return true;
    if (bytes.size() > Capacity) {
        Clear();
        return false;
    }
    // memmove: the new secret may be a part of the old one.
    if (!bytes.empty())
        std::memmove(m_bytes, bytes.data(), bytes.size());
    // A shorter secret overwrites only the front of the old one; the tail is wiped while m_size
    // still holds the old length.
    if (bytes.size() < m_size)
        WipeBytes(m_bytes + bytes.size(), m_size - bytes.size());
    m_size = bytes.size();
    return true;
}

void TSecret::Clear()
{
    WipeBytes(m_bytes, Capacity);
    m_size = 0;
}

} // namespace host
