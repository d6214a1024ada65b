/*
 * Checks the size arithmetic of placeable metafile headers and the sharing of one metafile between
 * image objects. Headers are built and read back as raw bytes, while the sharing test records a
 * metafile, loads it into one object and compares handles before and after a copy is resized.
 * Sizes are in hundredths of a millimetre, so 2540 is one inch, or 96 pixels at 96 per inch.
 */
#include "layout/graphics/Metafile.h"

#include "host/base/Numeric.h"
#include "host/gdi/TDeviceContext.h"
#include "host/metafile/EmfRecorder.h"
#include "host/metafile/EnhMetafile.h"
#include "layout/graphics/Canvas.h"

#include <gtest/gtest.h>

using namespace layout;

TEST(MetafileTest, PlaceableHeadersGiveTheSize)
{
    const std::vector<uint8_t> header = MakePlaceableHeader(1440, 720, 1440);
    ASSERT_EQ(header.size(), 22u);
    uint16_t checksum = 0;
    // Words are stored low byte first. The checksum is the eleventh word, so the loop stops before
    // byte 20.
    for (size_t i = 0; i < 20; i += 2)
        checksum ^= uint16_t(header[i] | header[i + 1] << 8);
    EXPECT_EQ(uint16_t(header[20] | header[21] << 8), checksum) << "the XOR of the first ten words";
    EXPECT_EQ(header[0], 0xD7);

    // 1440 units at 1440 per inch make one inch, 2540, and 720 units make half of that, 1270.
    const TWmfPlacement placed = ReadWmfPlacement(header.data(), header.size());
    EXPECT_TRUE(placed.HasHeader);
    EXPECT_EQ(placed.SizeMM, (host::TSize{2540, 1270}));
    EXPECT_EQ(host::MulDiv(placed.SizeMM.Cx, 96, 2540), 96);
    EXPECT_EQ(host::MulDiv(placed.SizeMM.Cy, 96, 2540), 48);

    const uint8_t bare[22] = {1, 0, 9, 0};
    const TWmfPlacement none = ReadWmfPlacement(bare, sizeof(bare));
    EXPECT_FALSE(none.HasHeader);
    EXPECT_EQ(none.SizeMM, (host::TSize{2646, 2646}));
    EXPECT_EQ(none.UnitsPerInch, 96);
    // A default extent of one inch by half an inch, in EMU.
    EXPECT_EQ(ReadWmfPlacement(bare, sizeof(bare), {914400, 457200}).SizeMM, (host::TSize{2646, 1323}));
}

TEST(MetafileTest, CopiesShareTheirMetafileUntilResized)
{
    host::TEmfRecorder recorder({0, 0, 2540, 1270});
    host::TDeviceContext dc;
    dc.AttachRecorder(&recorder);
    dc.SetPixel(3, 3, 0);
    const std::vector<uint8_t> bytes = recorder.Finish()->Bytes();

    TMetafile a;
    ASSERT_TRUE(a.LoadFromBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(a.Width(), 96);
    EXPECT_EQ(a.Height(), 48);
    std::vector<uint8_t> saved;
    a.SaveToBytes(saved);
    EXPECT_EQ(saved, bytes);

    TMetafile b;
    b.Assign(a);
    EXPECT_EQ(b.Handle(), a.Handle());
    // Resizing must first give b a metafile of its own, or a would change with it.
    b.SetMMWidth(5080);
    EXPECT_NE(b.Handle(), a.Handle()) << "a resized copy has its own metafile";
    EXPECT_EQ(a.MMWidth(), 2540);
    EXPECT_EQ(b.Width(), 192);

    TMetafile bad;
    EXPECT_FALSE(bad.LoadFromBytes(bytes.data(), 50));
    EXPECT_FALSE(bad.Empty()) << "an image without a metafile is not empty";
    EXPECT_EQ(bad.Handle(), nullptr);
}
