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
