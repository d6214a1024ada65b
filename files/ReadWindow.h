#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace files {

/// Turns the bytes of an encrypted file into its plain bytes as they are read.
class TWindowDecryptor {
public:
    virtual ~TWindowDecryptor();
    /// Deciphers `size` bytes in place; `fileOffset` is the offset of the first.
    virtual void Decrypt(uint8_t* bytes, size_t size, uint64_t fileOffset) = 0;
};

/// The bytes a reader consumes: a window over a file that is refilled on
/// demand, or a caller's memory block read where it stands. Readers never write
/// into it; every read is bounded by End().
class TReadWindow {
public:
    /// Bytes a file window holds: 64 KiB and the slack readers may keep when they refill.
    static constexpr size_t DefaultCapacity = 65536 + 35;

    TReadWindow();
    ~TReadWindow();
    TReadWindow(const TReadWindow&) = delete;
    TReadWindow& operator=(const TReadWindow&) = delete;

    /// Reads a block in place; the end of the data is reached from the start.
    void OpenMemory(const uint8_t* data, size_t size);
    /// Reads an open file from its current offset, `fileSize` bytes in all. The
    /// window is filled at once; false when that first read fails.
    bool OpenFile(int fileDescriptor, uint64_t fileSize);
    /// Forgets the file and the bytes (the descriptor is the caller's).
    void Close();

    const uint8_t* Data() const { return m_data; }
    /// Offset in Data() of the next byte to read, and the end of the valid bytes.
    size_t Position() const { return m_position; }
    size_t End() const { return m_end; }
    size_t Available() const { return m_end - m_position; }
    void SetPosition(size_t position) { m_position = position <= m_end ? position : m_end; }
    void Advance(size_t count) { SetPosition(m_position + count); }
    /// The byte at Position() + offset, -1 beyond the valid bytes.
    int Peek(size_t offset = 0) const
    {
        return offset < m_end - m_position ? m_data[m_position + offset] : -1;
    }

    /// Every byte of the source is in the window or consumed.
    bool AtEndOfData() const { return m_endOfData; }
    /// A read of the file failed; the window then behaves as at the end of the data.
    bool Failed() const { return m_failed; }
    uint64_t FileSize() const { return m_fileSize; }
    /// Bytes of the source consumed before Data() begins.
    uint64_t ConsumedBefore() const { return m_consumedBefore; }

    /// Moves the unread bytes to the start and reads more of the file behind them;
    /// false when nothing more could be added.
    bool Refill();
    /// True when `count` bytes are available, refilling when fewer are; false at
    /// the end of the data with fewer left.
    bool Ensure(size_t count) { return m_end - m_position >= count || EnsureSlow(count); }
    /// Refills when fewer than `margin` bytes remain (the readers' step between tokens).
    void KeepAhead(size_t margin)
    {
        if (m_end - m_position < margin && !m_endOfData)
            Refill();
    }

    /// Bytes deciphered as they are read, from the next read on (nullptr: none). Not owned.
    void SetDecryptor(TWindowDecryptor* decryptor) { m_decryptor = decryptor; }
    /// Called with the bytes consumed so far after each refill.
    void SetProgressSink(void (*sink)(uint64_t consumed)) { m_progress = sink; }

    /// The capacity of file windows made from now on (a small one makes every
    /// boundary case happen in tests and fuzzing); 0 restores the default.
    static void SetCapacityForTests(size_t capacity);
    static size_t Capacity();

private:
    bool EnsureSlow(size_t count);

    std::vector<uint8_t> m_buffer;
    const uint8_t* m_data = nullptr;
    size_t m_position = 0;
    size_t m_end = 0;
    int m_file = -1;
    uint64_t m_fileSize = 0;
    uint64_t m_consumedBefore = 0;
    uint64_t m_read = 0; // file bytes read so far
    bool m_endOfData = true;
    bool m_failed = false;
    TWindowDecryptor* m_decryptor = nullptr;
    void (*m_progress)(uint64_t) = nullptr;
};

} // namespace files
