#include "host/gdi/PixelFill.h"

#include <gtest/gtest.h>

#include <vector>

using namespace host;

// Fills of every length up to a few blocks, from every alignment, touch exactly their pixels.
TEST(PixelFillTest, FillsExactlyTheirPixels)
{
    for (size_t start = 0; start < 4; ++start)
        for (size_t count = 0; count < 21; ++count) {
            SCOPED_TRACE(testing::Message() << "from " << start << ", " << count << " pixels");
            std::vector<uint32_t> pixels(32, 7);
            FillPixels(pixels.data() + start, count, 0xFF112233u);
            for (size_t i = 0; i < pixels.size(); ++i)
                ASSERT_EQ(pixels[i], i >= start && i < start + count ? 0xFF112233u : 7u) << "pixel " << i;
        }
}

// Copies of every length, from and to every alignment, write exactly their pixels, colour alone.
TEST(PixelFillTest, ColourCopiesWriteExactlyTheirPixelsWithoutTheTopByte)
{
    std::vector<uint32_t> from(32);
    for (size_t i = 0; i < from.size(); ++i)
        from[i] = 0xAB000000u | uint32_t(i * 0x010203u);
    for (size_t start = 0; start < 4; ++start)
        for (size_t count = 0; count < 21; ++count) {
            SCOPED_TRACE(testing::Message() << "to " << start << ", " << count << " pixels");
            std::vector<uint32_t> pixels(32, 7);
            CopyColourPixels(pixels.data() + start, from.data() + 3, count);
            for (size_t i = 0; i < pixels.size(); ++i)
                ASSERT_EQ(pixels[i], i >= start && i < start + count ? from[i - start + 3] & 0xFFFFFF : 7u)
                    << "pixel " << i;
        }
}
