#pragma once

#include "host/base/TResult.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace host {

/// Inflates a zlib stream (with its two-byte header and checksum). Fails on a
/// damaged or truncated stream, trailing bytes, or output beyond `budget` bytes.
TResult<std::string> InflateZlib(std::string_view compressed, size_t budget);

/// The same for a raw deflate stream without header and checksum (ZIP entries).
TResult<std::string> InflateRaw(std::string_view compressed, size_t budget);

/// Deflates bytes into a zlib stream at a level from 1 (fastest) to 9 (best compression).
std::string DeflateZlib(std::string_view bytes, int level = 9);
/// The same with the largest window and the most memory (level 9, window 15 bits,
/// memory level 9), as picture writers use.
std::string DeflateZlibLarge(std::string_view bytes);

/// Deflates many buffers one after another into zlib streams, each on its own, quickly: through
/// libdeflate, at its `level` (1 to 12), with room kept from one buffer to the next.
class TZlibCompressor {
public:
    explicit TZlibCompressor(int level);
    ~TZlibCompressor();
    TZlibCompressor(const TZlibCompressor&) = delete;
    TZlibCompressor& operator=(const TZlibCompressor&) = delete;

    /// The zlib stream of `bytes`; empty when it could not be made.
    std::string Compress(std::string_view bytes);

private:
    struct TState;
    std::unique_ptr<TState> m_state;
};

/// Inflates the first `wanted` bytes of a zlib stream; what follows them, in the
/// stream or after it, is not looked at. Fails on damaged data and when the
/// stream ends (or is cut) before `wanted` bytes.
TResult<std::string> InflateZlibPrefix(std::string_view compressed, size_t wanted);

/// Inflates a raw deflate stream that must give exactly `size` bytes: fails on
/// damaged or cut data, on a stream that ends before `size` bytes or on one that
/// gives more. Nothing larger than `size` is ever allocated.
TResult<std::string> InflateRawExact(std::string_view compressed, size_t size);

/// Compresses a stream of bytes into raw deflate (no header, no checksum), as
/// ZIP entries keep them, at level 9 with the largest window and memory. Output
/// goes to the sink in chunks as it is made, so memory stays bounded whatever
/// the input's size. One stream per deflater.
class TRawDeflater {
public:
    /// Receives each chunk of compressed bytes; false stops the stream.
    using TSink = std::function<bool(const uint8_t* bytes, size_t size)>;

    explicit TRawDeflater(TSink sink);
    ~TRawDeflater();
    TRawDeflater(const TRawDeflater&) = delete;
    TRawDeflater& operator=(const TRawDeflater&) = delete;

    /// Compresses more input; false when the sink refused a chunk or zlib failed.
    bool Feed(const void* bytes, size_t size);
    /// Ends the stream and hands the last chunks to the sink.
    bool Finish();
    uint64_t BytesIn() const { return m_in; }
    uint64_t BytesOut() const { return m_out; }

private:
    bool Run(int flush);

    struct TState;
    std::unique_ptr<TState> m_state;
    TSink m_sink;
    uint64_t m_in = 0;
    uint64_t m_out = 0;
    bool m_failed = false;
};

/// The CRC-32 of ISO 3309 (PNG, ZIP), continued from `crc`.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);

} // namespace host
