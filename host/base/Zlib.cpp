#include "host/base/Zlib.h"

#include <zlib.h>

namespace host {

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
        if (out.size() + produced > budget) {
            inflateEnd(&stream);
            return TError{"inflated data exceed " + std::to_string(budget) + " bytes"};
        }
        out.append(buffer, produced);
        if (status == Z_BUF_ERROR && stream.avail_in == 0)
            break;
    }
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

std::string DeflateZlib(std::string_view bytes)
{
    uLongf size = compressBound(uLong(bytes.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                  uLong(bytes.size()), Z_BEST_COMPRESSION) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

} // namespace host
