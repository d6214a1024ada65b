#pragma once

// RIFF WAVE images: their format and where their audio data lies.

#include <cstdint>
#include <string_view>

namespace host {

/// The "fmt " record of a wave image, in its fields' order.
struct TWaveFormat {
    uint16_t FormatTag = 0;
    uint16_t Channels = 0;
    uint32_t SamplesPerSecond = 0;
    uint32_t AverageBytesPerSecond = 0;
    uint16_t BlockAlign = 0;
    uint16_t BitsPerSample = 0;
};

/// What a wave image holds: its format and the byte range of its audio data inside the image.
/// `DataSize` is 0 for anything that will not play (not RIFF WAVE, no usable format, no data).
struct TWaveImage {
    TWaveFormat Format;
    uint64_t DataOffset = 0;
    uint64_t DataSize = 0;
};

/// Reads the chunks of a RIFF WAVE image in any order. The "fmt " chunk must hold the 16 bytes of
/// the basic record and describe integer PCM (8, 16, 24 or 32 bits) or 32-bit float with a block
/// align and byte rate that follow from its channels and rate; the "data" chunk is clamped to the
/// bytes present and to whole blocks; odd-sized chunks are followed by their pad byte.
TWaveImage ParseWave(std::string_view image);

} // namespace host
