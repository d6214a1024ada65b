/*
 * Checks zlib compression by inflating the result again, both for the one-shot function and for a
 * compressor object used for several buffers. Inflating takes a limit on the output size and fails
 * on damaged, cut or overlong input.
 */
#include "host/base/Zlib.h"

#include <gtest/gtest.h>

TEST(ZlibTest, RoundTripsAndRefusesDamage)
{
    const std::string text(10000, 'a');
    const std::string packed = host::DeflateZlib(text);
    // 78 DA is the zlib header for deflate with a 32 KiB window and the strongest compression
    // hint.
    ASSERT_EQ(uint8_t(packed[0]), 0x78);
    EXPECT_EQ(uint8_t(packed[1]), 0xDA);
    host::TResult<std::string> unpacked = host::InflateZlib(packed, 1 << 20);
    ASSERT_TRUE(unpacked);
    EXPECT_EQ(unpacked.Value(), text);
    EXPECT_FALSE(host::InflateZlib(packed, 100)) << "the budget holds";
    // A zlib stream ends with a four-byte checksum, so cutting two bytes leaves all the data but
    // an incomplete check.
    EXPECT_FALSE(host::InflateZlib(packed.substr(0, packed.size() - 2), 1 << 20));
    EXPECT_FALSE(host::InflateZlib(packed + "x", 1 << 20));
    EXPECT_FALSE(host::InflateZlib("not zlib", 1 << 20));
    // An empty result within the budget is a success, not an error.
    EXPECT_TRUE(host::InflateZlib(host::DeflateZlib(""), 10));
}

TEST(ZlibTest, TheQuickCompressorMakesZlibStreamsOneAfterAnother)
{
    // One compressor for many buffers, as a PDF file's streams: each a whole zlib stream that
    // inflates back to its own bytes, whatever came before it (empty, repetitive, incompressible).
    std::string noise;
    uint32_t state = 12345;
    for (int i = 0; i < 70000; ++i) {
        // The fixed seed gives the same noise on each run. The top byte is taken because the low
        // bits of such a generator repeat after short periods.
        state = state * 1103515245u + 12345u;
        noise += char(state >> 24);
    }
    const std::string buffers[] = {"", "BT /F1 12 Tf 10 20 Td [(ab)-3(cd)]TJ ET\n", std::string(100000, 'q'),
                                   noise, "x"};
    host::TZlibCompressor compressor(2);
    for (const std::string& bytes : buffers) {
        SCOPED_TRACE(bytes.size());
        const std::string packed = compressor.Compress(bytes);
        ASSERT_FALSE(packed.empty());
        EXPECT_EQ(uint8_t(packed[0]) & 0x0F, 8) << "deflate, as PDF's FlateDecode reads";
        // The extra byte keeps the budget above zero for the empty buffer.
        host::TResult<std::string> unpacked = host::InflateZlib(packed, bytes.size() + 1);
        ASSERT_TRUE(unpacked);
        EXPECT_EQ(unpacked.Value(), bytes);
        // The round trip would also pass for data merely stored, so this shows that repetition
        // really is compressed.
        if (bytes.size() == 100000) {
            EXPECT_LT(packed.size(), 1000u);
        }
    }
}
