/*
 * Finds the format and the audio data in a RIFF/WAVE image by walking its chunks. The format is
 * checked once the walk is over, so the two chunks may come in either order. An image that can't
 * be played gives a DataSize of 0, which callers test.
 */
#include "host/sound/Wave.h"

#include "host/base/TByteCursor.h"

#include <cstring>

namespace host {
namespace {

bool FormatIsCoherent(const TWaveFormat& f)
{
    const bool pcm = f.FormatTag == 1 && (f.BitsPerSample == 8 || f.BitsPerSample == 16 ||
                                          f.BitsPerSample == 24 || f.BitsPerSample == 32);
    const bool floats = f.FormatTag == 3 && f.BitsPerSample == 32;
    if (!(pcm || floats) || f.Channels < 1 || f.Channels > 8 || f.SamplesPerSecond < 1000 ||
        f.SamplesPerSecond > 384000)
        return false;
    // Two channels of 16 bits make blocks of 4 bytes, and at 44100 samples a second 176400 bytes.
    // Demanding a match also rules out a zero BlockAlign, by which ParseWave and TAudioStream
    // divide.
    const uint64_t block = uint64_t(f.Channels) * f.BitsPerSample / 8;
    return f.BlockAlign == block && f.AverageBytesPerSecond == uint64_t(f.SamplesPerSecond) * block;
}

} // namespace

TWaveImage ParseWave(std::string_view image)
{
    TWaveImage result;
    if (image.size() < 12 || std::memcmp(image.data(), "RIFF", 4) != 0 ||
        std::memcmp(image.data() + 8, "WAVE", 4) != 0)
        return result;
    bool haveFormat = false;
    bool haveData = false;
    uint64_t dataSize = 0;
    uint64_t position = 12;
    while (position + 8 <= image.size()) {
        const char* header = image.data() + position;
        TByteCursor sizeField(reinterpret_cast<const uint8_t*>(header + 4), 4);
        const uint64_t size = sizeField.ReadU32();
        const uint64_t body = position + 8;
        // A chunk that claims more than the image holds is cut to what is there, so a truncated
        // sound still plays.
        const uint64_t present = image.size() - body < size ? image.size() - body : size;
        if (std::memcmp(header, "fmt ", 4) == 0) {
            if (present < 16)
                return result;
            TByteCursor f(reinterpret_cast<const uint8_t*>(image.data() + body), 16);
            result.Format.FormatTag = f.ReadU16();
            result.Format.Channels = f.ReadU16();
            result.Format.SamplesPerSecond = f.ReadU32();
            result.Format.AverageBytesPerSecond = f.ReadU32();
            result.Format.BlockAlign = f.ReadU16();
            result.Format.BitsPerSample = f.ReadU16();
            haveFormat = true;
        } else if (std::memcmp(header, "data", 4) == 0 && !haveData) {
            result.DataOffset = body;
            dataSize = present;
            haveData = true;
        }
        // Chunks are padded to an even length: a size of 5 advances 6. The 64-bit position can't
        // wrap on a huge size; it passes the end and stops the loop.
        position = body + size + (size & 1);
    }
    if (!haveFormat || !haveData || !FormatIsCoherent(result.Format))
        return TWaveImage{};
    // A partial last block is dropped: 1003 bytes in blocks of 4 become 1000.
    result.DataSize = dataSize - dataSize % result.Format.BlockAlign;
    return result;
}

} // namespace host
