/*
 * Compresses and decompresses byte strings through zlib and, in one class, libdeflate. The
 * inflating functions run a z_stream over their input and return the output or a TError; they
 * differ in the container they expect and in whether output is capped, cut to a prefix or held to
 * an exact size. The one-shot deflating functions return an empty string on failure, which no real
 * zlib stream can be. The streaming deflater keeps its z_stream between calls and passes output
 * through one fixed buffer to the sink until a final call flushes the rest.
 */
#include "host/base/Zlib.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>

namespace host {

// The sign of windowBits picks the container: MAX_WBITS expects the zlib header and checksum,
// -MAX_WBITS bare deflate data. Output is decoded in pieces of up to 16384 bytes, so memory grows
// with what really comes out, not with the budget.
static TResult<std::string> Inflate(std::string_view compressed, size_t budget, int windowBits)
{
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK)
        return TError{"cannot start inflating"};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = uInt(compressed.size());
    std::string out;
    char buffer[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof(buffer);
        status = inflate(&stream, Z_NO_FLUSH);
        const size_t produced = sizeof(buffer) - stream.avail_out;
        // Checked before the append, so `out` never holds more than the budget; exactly `budget`
        // bytes still pass. With a budget of 20000 a first piece of 16384 fits, and a second of
        // 3617 makes 20001 and fails.
        if (out.size() + produced > budget) {
            inflateEnd(&stream);
            return TError{"inflated data exceed " + std::to_string(budget) + " bytes"};
        }
        out.append(buffer, produced);
        if (status == Z_BUF_ERROR && stream.avail_in == 0)
            break;
    }
    // Cut or empty input leaves zlib unable to go on and ends the loop without Z_STREAM_END.
    const bool complete = status == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    if (!complete)
        return TError{status == Z_STREAM_END ? "bytes follow the compressed stream"
                                             : "compressed stream is damaged or cut short"};
    return out;
}

TResult<std::string> InflateZlib(std::string_view compressed, size_t budget)
{
    return Inflate(compressed, budget, MAX_WBITS);
}

TResult<std::string> InflateRaw(std::string_view compressed, size_t budget)
{
    return Inflate(compressed, budget, -MAX_WBITS);
}

std::string DeflateZlib(std::string_view bytes, int level)
{
    // compressBound gives the worst case, so one call is enough; compress2 then overwrites `size`
    // with the real length.
    uLongf size = compressBound(uLong(bytes.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                  uLong(bytes.size()), std::clamp(level, 1, 9)) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

std::string DeflateZlibLarge(std::string_view bytes)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    std::string out(deflateBound(&stream, uLong(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    // deflateBound's room lets a single Z_FINISH call end the stream; any other status gives an
    // empty string.
    const int status = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return status == Z_STREAM_END ? out : std::string{};
}

struct TZlibCompressor::TState {
    libdeflate_compressor* Compressor = nullptr;
};

TZlibCompressor::TZlibCompressor(int level) : m_state(std::make_unique<TState>())
{
    // libdeflate answers null when it cannot allocate. The constructor does not report that;
    // Compress then returns an empty string.
    m_state->Compressor = libdeflate_alloc_compressor(std::clamp(level, 1, 12));
}

TZlibCompressor::~TZlibCompressor()
{
    libdeflate_free_compressor(m_state->Compressor);
}

std::string TZlibCompressor::Compress(std::string_view bytes)
{
    if (!m_state->Compressor)
        return {};
    std::string out(libdeflate_zlib_compress_bound(m_state->Compressor, bytes.size()), '\0');
    // libdeflate returns 0 when it cannot make the stream, and the resize turns that into an empty
    // result.
    const size_t size =
        libdeflate_zlib_compress(m_state->Compressor, bytes.data(), bytes.size(), out.data(), out.size());
    out.resize(size);
    return out;
}

// For 10 bytes of input the first check lets `wanted` go up to 77399: divided by 1032 that is 74,
// not above 10 + 64, while 77400 gives 75 and is refused.
TResult<std::string> InflateZlibPrefix(std::string_view compressed, size_t wanted)
{
    // Deflate shrinks data at most about 1032 times: fewer bytes cannot hold the output,
    // and nothing that large is allocated for them.
    if (wanted / 1032 > compressed.size() + 64)
        return TError{"compressed data of " + std::to_string(compressed.size()) + " bytes cannot hold " +
                      std::to_string(wanted) + " bytes"};
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return TError{"cannot start inflating"};
    std::string out(wanted, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = uInt(compressed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(wanted);
    int status = Z_OK;
    while (stream.avail_out > 0 && status == Z_OK)
        status = inflate(&stream, Z_NO_FLUSH);
    const size_t produced = wanted - stream.avail_out;
    inflateEnd(&stream);
    // Tested before the status: once all wanted bytes are there, an error met in the same call no
    // longer matters.
    if (produced == wanted)
        return out;
    if (status == Z_DATA_ERROR || status == Z_NEED_DICT || status == Z_MEM_ERROR)
        return TError{"damaged compressed data"};
    return TError{"compressed data end after " + std::to_string(produced) + " of " + std::to_string(wanted) +
                  " bytes"};
}

TResult<std::string> InflateRawExact(std::string_view compressed, size_t size)
{
    // Deflate shrinks data at most about 1032 times.
    if (size / 1032 > compressed.size() + 64)
        return TError{"compressed data of " + std::to_string(compressed.size()) + " bytes cannot hold " +
                      std::to_string(size) + " bytes"};
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return TError{"cannot start inflating"};
    std::string out(size, '\0');
    // One spare byte tells a stream that gives more than it should.
    char spare = 0;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = uInt(compressed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(size);
    int status = Z_OK;
    bool intoSpare = false;
    for (;;) {
        // A full output does not tell whether the stream is over: zlib may still have to read the
        // end marker, or may have more data. From here on it gets one byte of room: Z_STREAM_END
        // with that byte unused is an exact fit, a filled byte means too much.
        if (stream.avail_out == 0 && !intoSpare) {
            intoSpare = true;
            stream.next_out = reinterpret_cast<Bytef*>(&spare);
            stream.avail_out = 1;
        }
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK || (intoSpare && stream.avail_out == 0))
            break;
    }
    // total_out counts both buffers, so a filled spare byte shows as size + 1.
    const uint64_t produced = stream.total_out;
    inflateEnd(&stream);
    if (status == Z_STREAM_END && produced == size)
        return out;
    if (produced > size)
        return TError{"compressed data give more than " + std::to_string(size) + " bytes"};
    if (status == Z_DATA_ERROR || status == Z_NEED_DICT || status == Z_MEM_ERROR)
        return TError{"damaged compressed data"};
    return TError{"compressed data end after " + std::to_string(produced) + " of " + std::to_string(size) +
                  " bytes"};
}

// zlib's internal state points back at its z_stream, so the stream sits on the heap at one address
// for its whole life.
struct TRawDeflater::TState {
    z_stream Stream{};
    bool Started = false;
    unsigned char Buffer[16384];
};

TRawDeflater::TRawDeflater(TSink sink) : m_state(std::make_unique<TState>()), m_sink(std::move(sink))
{
    m_state->Started = deflateInit2(&m_state->Stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9,
                                    Z_DEFAULT_STRATEGY) == Z_OK;
    m_failed = !m_state->Started;
}

TRawDeflater::~TRawDeflater()
{
    if (m_state->Started)
        deflateEnd(&m_state->Stream);
}

bool TRawDeflater::Run(int flush)
{
    z_stream& stream = m_state->Stream;
    for (;;) {
        stream.next_out = m_state->Buffer;
        stream.avail_out = sizeof m_state->Buffer;
        const int status = deflate(&stream, flush);
        if (status == Z_STREAM_ERROR)
            return m_failed = true, false;
        const size_t produced = sizeof m_state->Buffer - stream.avail_out;
        if (produced > 0) {
            // Counted before the sink is asked, so BytesOut includes a chunk the sink refuses.
            m_out += produced;
            if (!m_sink(m_state->Buffer, produced))
                return m_failed = true, false;
        }
        // Without Z_FINISH, room left in the buffer means zlib has taken all its input. A buffer
        // filled to the last byte needs another round, which may yield nothing and answer
        // Z_BUF_ERROR; that is why only Z_STREAM_ERROR fails above.
        if (flush == Z_FINISH ? status == Z_STREAM_END : stream.avail_out != 0)
            return true;
    }
}

bool TRawDeflater::Feed(const void* bytes, size_t size)
{
    const auto* p = static_cast<const unsigned char*>(bytes);
    while (size > 0 && !m_failed) {
        // zlib counts its input in 32 bits.
        const size_t chunk = std::min<size_t>(size, 1u << 30);
        m_state->Stream.next_in = const_cast<unsigned char*>(p);
        m_state->Stream.avail_in = uInt(chunk);
        if (!Run(Z_NO_FLUSH))
            return false;
        m_in += chunk;
        p += chunk;
        size -= chunk;
    }
    return !m_failed;
}

// After a successful end, feeding more bytes fails, since zlib answers Z_STREAM_ERROR on a
// finished stream.
bool TRawDeflater::Finish()
{
    if (m_failed)
        return false;
    m_state->Stream.next_in = nullptr;
    m_state->Stream.avail_in = 0;
    return Run(Z_FINISH);
}

// Passing the last result as `crc` chains pieces: the CRC of A followed by B is Crc32(B, sizeB,
// Crc32(A, sizeA)).
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc)
{
    return uint32_t(crc32_z(crc, data, size));
}

} // namespace host
