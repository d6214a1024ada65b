/*
 * Checks the WAVE parser and the ring-buffered stream that plays what it finds, using sound images
 * built in memory. Small helpers write little-endian fields and assemble chunks, so a test can
 * misstate one field while the rest stays valid. The stream tests load such an image, play it into
 * a recording output and compare the bytes the voice received. When the sound is longer than the
 * ring, the output's Advance and the stream's Refill must alternate until the end.
 */
#include "host/sound/AudioStream.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

void Put32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s.push_back(char(v >> (8 * i)));
}
void Put16(std::string& s, uint16_t v)
{
    s.push_back(char(v));
    s.push_back(char(v >> 8));
}

// Block align and byte rate are derived from the other fields: 2 channels of 16 bits give a block
// of 4. The final resize cuts the body when size is below 16, so 14 loses the bits field.
std::string FormatChunk(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t size = 16)
{
    std::string s = "fmt ";
    Put32(s, size);
    const uint16_t block = uint16_t(channels * bits / 8);
    Put16(s, 1);
    Put16(s, channels);
    Put32(s, rate);
    Put32(s, rate * block);
    Put16(s, block);
    Put16(s, bits);
    s.resize(8 + std::min<uint32_t>(size, 16));
    return s;
}

// The stated size is independent of the body, so a case can claim more data than it has. No pad
// byte is added after an odd body; the caller appends it.
std::string Chunk(const char* id, const std::string& body, uint32_t statedSize)
{
    std::string s = id;
    Put32(s, statedSize);
    return s + body;
}

std::string Riff(const std::string& chunks)
{
    std::string s = "RIFF";
    Put32(s, uint32_t(chunks.size() + 4));
    return s + "WAVE" + chunks;
}

std::string Samples(size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s.push_back(char(i * 13 + 1));
    return s;
}

TEST(ParseWave, ReadsOnlySoundImages)
{
    const std::string data = Samples(400);
    struct Case {
        const char* name;
        std::string image;
        uint64_t dataSize;
        uint64_t dataOffset;
    };
    const std::string fmt16 = FormatChunk(2, 44100, 16);
    // Offsets count 12 bytes of RIFF header and 8 for each chunk header: the plain case is 12 + 24
    // + 8 = 44, and the odd chunk adds 8 + 3 + 1 to make 56. The 399-byte case keeps 99 blocks of
    // 4, which is 396.
    const Case cases[] = {
        {"plain", Riff(fmt16 + Chunk("data", data, 400)), 400, 44},
        {"format after data", Riff(Chunk("data", data, 400) + fmt16), 400, 20},
        {"odd chunk skips its pad byte",
         Riff(Chunk("LIST", "abc", 3) + std::string(1, '\0') + fmt16 + Chunk("data", data, 400)), 400, 56},
        {"data past the end is clamped", Riff(fmt16 + Chunk("data", data, 0x7FFFFFF0)), 400, 44},
        {"data clamped to whole blocks", Riff(fmt16 + Chunk("data", data.substr(0, 399), 399)), 396, 44},
        {"short fmt", Riff(FormatChunk(2, 44100, 16, 14) + Chunk("data", data, 400)), 0, 0},
        {"no fmt", Riff(Chunk("data", data, 400)), 0, 0},
        {"no data", Riff(fmt16), 0, 0},
        {"not RIFF", "RIFX" + Riff(fmt16).substr(4), 0, 0},
        {"cut header", Riff(fmt16).substr(0, 10), 0, 0},
        {"no channels", Riff(FormatChunk(0, 44100, 16) + Chunk("data", data, 400)), 0, 0},
        {"12 bits", Riff(FormatChunk(1, 44100, 12) + Chunk("data", data, 400)), 0, 0},
    };
    for (const auto& c : cases) {
        const host::TWaveImage wave = host::ParseWave(c.image);
        EXPECT_EQ(wave.DataSize, c.dataSize) << c.name;
        if (c.dataSize) {
            EXPECT_EQ(wave.DataOffset, c.dataOffset) << c.name;
        }
    }

    // A block align that does not follow from the channels and bits is refused.
    std::string odd = FormatChunk(2, 44100, 16);
    // Eight bytes of chunk header and 12 of tag, channels, rate and byte rate come before block
    // align, whose consistent value here is 4.
    odd[8 + 12] = 3;
    EXPECT_EQ(host::ParseWave(Riff(odd + Chunk("data", data, 400))).DataSize, 0u);
}

TEST(AudioStream, BufferHolds8192MillisecondsWithoutOverflow)
{
    host::TAudioStream stream;
    // 48 kHz, 24 bits, stereo: 288000 bytes a second; times 8192 passes 32 bits.
    ASSERT_TRUE(stream.Load(std::make_shared<const std::string>(
        Riff(FormatChunk(2, 48000, 24) + Chunk("data", Samples(600), 600)))));
    EXPECT_EQ(stream.BufferBytes(), 288000u * 8192 / 1000 / 6 * 6);
    ASSERT_TRUE(stream.Load(std::make_shared<const std::string>(
        Riff(FormatChunk(8, 192000, 32) + Chunk("data", Samples(640), 640)))));
    EXPECT_EQ(stream.BufferBytes(), host::TAudioStream::MaxBufferBytes);
}

TEST(AudioStream, StreamsThroughTheRingAndEndsWhenPlayed)
{
    // 8 kHz mono 8-bit: a 8192-byte ring (8192 ms), and 20000 bytes of sound.
    const std::string data = Samples(20000);
    auto image =
        std::make_shared<const std::string>(Riff(FormatChunk(1, 8000, 8) + Chunk("data", data, 20000)));
    host::TRecordingAudioOutput output;
    host::TAudioStream stream;
    ASSERT_TRUE(stream.Load(image));
    ASSERT_TRUE(stream.Play(output));
    const auto& voice = *output.Voices().at(0);
    // 8000 bytes a second for 8192 ms is 65536, so all 20000 bytes fit and Play writes them
    // without a Refill.
    EXPECT_EQ(voice.BufferBytes, 65536u);
    EXPECT_EQ(voice.Written.size(), 20000u);

    host::TRecordingAudioOutput small;
    host::TAudioStream slow;
    auto longImage = std::make_shared<const std::string>(
        Riff(FormatChunk(1, 1000, 8) + Chunk("data", Samples(20000), 20000)));
    ASSERT_TRUE(slow.Load(longImage));
    ASSERT_TRUE(slow.Play(small, 3));
    const auto& ring = *small.Voices().at(0);
    EXPECT_EQ(ring.BufferBytes, 8192u);
    EXPECT_EQ(ring.Written.size(), 8192u);
    // Play fills the 8192-byte ring, and each round makes room for more. The bound of 10 ends the
    // loop even if the stream never stops.
    for (int i = 0; i < 10 && slow.IsPlaying(); ++i) {
        small.Advance(3000);
        slow.Refill();
    }
    EXPECT_FALSE(slow.IsPlaying());
    EXPECT_EQ(ring.Written.size(), 20000u - 3);
    EXPECT_EQ(ring.Written, longImage->substr(44 + 3));
    EXPECT_TRUE(ring.Closed);
}

TEST(AudioStream, NoDeviceIsSilence)
{
    host::TRecordingAudioOutput output;
    output.Refuse = true;
    host::TAudioStream stream;
    ASSERT_TRUE(stream.Load(std::make_shared<const std::string>(
        Riff(FormatChunk(1, 8000, 16) + Chunk("data", Samples(100), 100)))));
    EXPECT_FALSE(stream.Play(output));
    EXPECT_FALSE(stream.IsPlaying());
    // Refill must tolerate a stream whose Play was refused.
    stream.Refill();
}

} // namespace
