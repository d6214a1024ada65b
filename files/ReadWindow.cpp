/*
 * Gives readers a sliding window of bytes over memory or a file. OpenMemory points m_data at the
 * caller's bytes, which must outlive the window, while OpenFile fills a buffer of its own through
 * Refill. EnsureSlow refills until enough unread bytes are there, or gives up. A refill moves the
 * unread bytes, so pointers into the window do not hold across it.
 */
#include "files/ReadWindow.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace files {

TWindowDecryptor::~TWindowDecryptor() = default;

static size_t g_capacity = 0;

void TReadWindow::SetCapacityForTests(size_t capacity)
{
    g_capacity = capacity;
}

size_t TReadWindow::Capacity()
{
    // A window must hold at least the longest token a reader asks for at once.
    return g_capacity ? std::max<size_t>(g_capacity, 48) : DefaultCapacity;
}

TReadWindow::TReadWindow() = default;
TReadWindow::~TReadWindow() = default;

void TReadWindow::OpenMemory(const uint8_t* data, size_t size)
{
    Close();
    m_data = data;
    m_end = data ? size : 0;
    m_fileSize = m_end;
    m_endOfData = true;
}

bool TReadWindow::OpenFile(int fileDescriptor, uint64_t fileSize)
{
    Close();
    m_file = fileDescriptor;
    m_fileSize = fileSize;
    m_buffer.resize(Capacity());
    m_data = m_buffer.data();
    m_endOfData = fileSize == 0;
    if (!m_endOfData)
        Refill();
    return !m_failed;
}

void TReadWindow::Close()
{
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    m_data = nullptr;
    m_position = m_end = 0;
    m_file = -1;
    m_fileSize = m_consumedBefore = m_read = 0;
    m_endOfData = true;
    m_failed = false;
}

// With a buffer of 100, m_position 90 and m_end 100, the last 10 bytes move to the front and up to
// 90 are read behind them. A full buffer with nothing consumed gives false, which ends the loop in
// EnsureSlow.
bool TReadWindow::Refill()
{
    if (m_endOfData || m_file < 0)
        return false;
    const size_t kept = m_end - m_position;
    if (kept && m_position)
        std::memmove(m_buffer.data(), m_buffer.data() + m_position, kept);
    m_consumedBefore += m_position;
    m_position = 0;
    m_end = kept;
    const uint64_t left = m_fileSize - m_read;
    size_t want = std::min<uint64_t>(m_buffer.size() - kept, left);
    size_t got = 0;
    while (got < want) {
        const ssize_t n = ::read(m_file, m_buffer.data() + kept + got, want - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A file that shrank or a device error: what was read stays readable.
            m_failed = n < 0;
            m_endOfData = true;
            break;
        }
        got += size_t(n);
    }
    // Only the new bytes are decrypted, as the kept ones already are. m_read must still be their
    // offset in the file here.
    if (m_decryptor && got)
        m_decryptor->Decrypt(m_buffer.data() + kept, got, m_read);
    m_read += got;
    m_end = kept + got;
    if (m_read >= m_fileSize)
        m_endOfData = true;
    if (m_progress)
        m_progress(m_consumedBefore);
    return got > 0;
}

bool TReadWindow::EnsureSlow(size_t count)
{
    while (m_end - m_position < count) {
        if (!Refill())
            return false;
    }
    return true;
}

} // namespace files
