/*
 * Builds metafiles in memory, through a recorder or byte by byte, and checks how TMetafile loads,
 * shares, resizes, plays and saves them. Sizes run in hundredths of a millimetre, so 2540 is one
 * inch and becomes 96 pixels at 96 dots per inch. The two byte builders start from a recorded file
 * or a placeable header and add the records a test needs. Playback is judged by reading pixels
 * back from a surface that was first filled white.
 */
#include "graphics/Metafile.h"

#include "host/base/Numeric.h"
#include "host/gdi/TDeviceContext.h"
#include "host/metafile/EmfRecorder.h"
#include "host/metafile/EnhMetafile.h"
#include "graphics/Canvas.h"
#include "graphics/MetafileCanvas.h"
#include "tests/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

using namespace graphics;

TEST(MetafileTest, PlaceableHeadersGiveTheSize)
{
    // 1440 units at 1440 an inch are one inch, 2540, and 720 units are half of it, 1270.
    const std::vector<uint8_t> header = MakePlaceableHeader(1440, 720, 1440);
    ASSERT_EQ(header.size(), 22u);
    uint16_t checksum = 0;
    // Words are little-endian, and the eleventh, bytes 20 and 21, is the checksum itself and so
    // stays out of the sum.
    for (size_t i = 0; i < 20; i += 2)
        checksum ^= uint16_t(header[i] | header[i + 1] << 8);
    EXPECT_EQ(uint16_t(header[20] | header[21] << 8), checksum) << "the XOR of the first ten words";
    EXPECT_EQ(header[0], 0xD7);

    const TWmfPlacement placed = ReadWmfPlacement(header.data(), header.size());
    EXPECT_TRUE(placed.HasHeader);
    EXPECT_EQ(placed.SizeMM, (host::TSize{2540, 1270}));
    EXPECT_EQ(host::MulDiv(placed.SizeMM.Cx, 96, 2540), 96);
    EXPECT_EQ(host::MulDiv(placed.SizeMM.Cy, 96, 2540), 48);

    // Without the placeable key in front the size falls back to a square of 2646, which is 100
    // pixels at 96 an inch: 100 * 2540 / 96 = 2645.8.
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
    // Resizing has to give b a metafile of its own, or a would change too; 5080 * 96 / 2540 gives
    // the 192 pixels.
    b.SetMMWidth(5080);
    EXPECT_NE(b.Handle(), a.Handle()) << "a resized copy has its own metafile";
    EXPECT_EQ(a.MMWidth(), 2540);
    EXPECT_EQ(b.Width(), 192);

    TMetafile bad;
    // An enhanced header alone takes at least 88 bytes, so 50 cannot be read. The failed load
    // leaves an object that is not empty but has a null handle, so Empty alone does not tell
    // whether there is a metafile.
    EXPECT_FALSE(bad.LoadFromBytes(bytes.data(), 50));
    EXPECT_FALSE(bad.Empty()) << "an image without a metafile is not empty";
    EXPECT_EQ(bad.Handle(), nullptr);
}

namespace {

/// A one-pixel enhanced metafile whose end record carries `count` palette entries (entry i is
/// (i, 2i, 3i) modulo 256), the header counting them.
std::vector<uint8_t> MetafileWithPalette(uint32_t count)
{
    host::TEmfRecorder recorder({0, 0, 2540, 1270});
    host::TDeviceContext dc;
    dc.AttachRecorder(&recorder);
    dc.SetPixel(3, 3, 0);
    std::vector<uint8_t> bytes = recorder.Finish()->Bytes();
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    auto push32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(v >> (8 * i)));
    };
    bytes.resize(bytes.size() - 20); // the end record without a palette
    // Four words before the entries and the closing size word make 20 bytes; with 3 entries the
    // record is 32 bytes long.
    const uint32_t size = 20 + 4 * count;
    push32(14);
    push32(size);
    push32(count);
    // Offset of the first entry from the start of the record, past type, size, count and this
    // word.
    push32(16);
    for (uint32_t i = 0; i < count; ++i)
        push32((i & 0xFF) | ((2 * i) & 0xFF) << 8 | ((3 * i) & 0xFF) << 16);
    // The record's last word repeats its size, so a reader can find the record from the end of the
    // file.
    push32(size);
    // The header's total byte count at offset 48 and its palette count at 68 have to match the
    // rebuilt end record.
    put32(48, uint32_t(bytes.size()));
    put32(68, count);
    return bytes;
}

} // namespace

TEST(MetafileTest, ThePaletteIsReadOnceFromTheEndRecord)
{
    struct TCase {
        uint32_t Stored;
        size_t Given; // 0: no palette
    };
    // Counts up to 256 are given whole; above that the expected number is the low byte, so 258
    // gives 2 and 512 gives 0, which means no palette.
    for (const TCase& c : {TCase{0, 0}, TCase{3, 3}, TCase{256, 256}, TCase{258, 2}, TCase{512, 0}}) {
        SCOPED_TRACE(c.Stored);
        const std::vector<uint8_t> bytes = MetafileWithPalette(c.Stored);
        TMetafile metafile;
        ASSERT_TRUE(metafile.LoadFromBytes(bytes.data(), bytes.size()));
        EXPECT_EQ(metafile.PaletteModified(), c.Given != 0);
        const std::vector<host::TColorRef>* palette = metafile.GetPalette();
        if (c.Given == 0) {
            EXPECT_EQ(palette, nullptr);
            continue;
        }
        ASSERT_NE(palette, nullptr);
        ASSERT_EQ(palette->size(), c.Given);
        EXPECT_EQ((*palette)[1], host::Rgb(1, 2, 3));
        EXPECT_EQ(metafile.GetPalette(), palette) << "kept with the metafile";

        TMetafile copy;
        copy.Assign(metafile);
        EXPECT_EQ(copy.GetPalette(), palette) << "copies share it with their metafile";
        EXPECT_TRUE(copy.PaletteModified());
        // Resizing gives the copy its own metafile, so from here the colours are compared and not
        // the pointers.
        copy.SetMMWidth(5080);
        ASSERT_NE(copy.GetPalette(), nullptr);
        EXPECT_EQ(*copy.GetPalette(), *palette) << "a resized copy keeps the colours";
    }
    EXPECT_EQ(TMetafile().GetPalette(), nullptr) << "nothing without a metafile";
}

namespace {

/// A placeable Windows metafile of 1440 units an inch and a box of (0, 0, 1440, 720), whose
/// left half is filled blue.
std::vector<uint8_t> PlaceableBlueHalf()
{
    std::vector<uint8_t> out = MakePlaceableHeader(1440, 720, 1440);
    auto word = [&](uint16_t w) {
        out.push_back(uint8_t(w));
        out.push_back(uint8_t(w >> 8));
    };
    // The standard header in nine words: type 1, its own length in words, version 0x300, a file
    // size left at 0, two object slots, a largest record left at 0 and no parameters.
    for (uint16_t w : {1, 9, 0x300, 0, 0, 2, 0, 0, 0})
        word(w);
    // Each record is a function number and its parameters. The brush colour is split into two
    // words, low 0 and high 0x00FF, giving 0x00FF0000, blue. The null pen keeps an outline from
    // being drawn round the rectangle.
    const std::vector<std::vector<uint16_t>> records = {
        {0x02FC, 0, 0, 0x00FF, 0}, // blue brush at 0
        {0x012D, 0},               // selected
        {0x02FA, 5, 0, 0, 0, 0},   // null pen at 1
        {0x012D, 1},               // selected
        {0x041B, 720, 720, 0, 0},  // rectangle: bottom, right, top, left
        {0x0000},                  // end
    };
    for (const std::vector<uint16_t>& r : records) {
        // The length counts its own two words as well, so the rectangle with its five values is 7
        // words long.
        const uint16_t words = uint16_t(2 + r.size());
        word(words);
        word(0);
        for (uint16_t w : r)
            word(w);
    }
    return out;
}

} // namespace

TEST(MetafileTest, WindowsMetafilesReadAndSaveWithTheirPlaceableHeader)
{
    const std::vector<uint8_t> wmf = PlaceableBlueHalf();
    TMetafile picture;
    ASSERT_TRUE(picture.LoadFromBytes(wmf.data(), wmf.size()));
    EXPECT_FALSE(picture.Enhanced());
    EXPECT_EQ(picture.MMWidth(), 2540);
    EXPECT_EQ(picture.MMHeight(), 1270);
    EXPECT_EQ(picture.Width(), 96);
    EXPECT_EQ(picture.Height(), 48);

    auto play = [](const TMetafile& m, host::TDibSection& pixels) {
        host::TDeviceContext dc(&pixels);
        host::TGdiBrush white{0xFFFFFF, false, host::THatch::None};
        dc.FillRect({0, 0, pixels.Width(), pixels.Height()}, &white);
        host::PlayEnhMetafile(dc, *m.Handle(), {0, 0, pixels.Width() - 1, pixels.Height() - 1});
    };
    host::TDibSection pixels(96, 48);
    play(picture, pixels);
    EXPECT_EQ(PixelAt(pixels, 10, 24), 0xFF0000u) << "blue on the left";
    // The edge lies at 96 * 720 / 1440 = 48; the probes at 46 and 50 leave some room for rounding
    // on both sides.
    EXPECT_EQ(PixelAt(pixels, 46, 24), 0xFF0000u);
    EXPECT_EQ(PixelAt(pixels, 50, 24), 0xFFFFFFu) << "white on the right";

    std::vector<uint8_t> saved;
    picture.SaveToBytes(saved);
    ASSERT_GT(saved.size(), 22u + 18u);
    const std::vector<uint8_t> header(saved.begin(), saved.begin() + 22);
    EXPECT_EQ(header, MakePlaceableHeader(1440, 720, 1440)) << "key, box, units and checksum";

    TMetafile again;
    ASSERT_TRUE(again.LoadFromBytes(saved.data(), saved.size()));
    EXPECT_EQ(again.MMWidth(), 2540);
    EXPECT_EQ(again.MMHeight(), 1270);
    host::TDibSection replayed(96, 48);
    play(again, replayed);
    int differing = 0;
    for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 96; ++x)
            differing += PixelAt(pixels, x, y) != PixelAt(replayed, x, y);
    EXPECT_EQ(differing, 0);

    picture.SetEnhanced(true);
    picture.SaveToBytes(saved);
    EXPECT_TRUE(IsEnhancedMetafile(saved.data(), saved.size()));

    // Without the placeable header the size is the default one.
    TMetafile bare;
    ASSERT_TRUE(bare.LoadFromBytes(wmf.data() + 22, wmf.size() - 22));
    EXPECT_EQ(bare.MMWidth(), 2646);
    EXPECT_EQ(bare.MMHeight(), 2646);
}

TEST(MetafileTest, ACanvasRecordsIntoTheMetafileOfItsRequestedSize)
{
    TMetafile picture;
    picture.SetPixelSize(60, 40);
    {
        // The block destroys the canvas, and so ends the recording, before the metafile is read.
        TMetafileCanvas canvas(picture);
        canvas.FillRectColor(0xFF0000, {0, 0, 30, 40});
    }
    ASSERT_TRUE(picture.Handle());
    EXPECT_TRUE(picture.Enhanced());
    EXPECT_EQ(picture.Width(), 60);
    EXPECT_EQ(picture.Height(), 40);
    host::TDibSection pixels(60, 40);
    host::TDeviceContext dc(&pixels);
    host::TGdiBrush white{0xFFFFFF, false, host::THatch::None};
    dc.FillRect({0, 0, 60, 40}, &white);
    TCanvas target;
    target.SetHandle(&dc);
    picture.Draw(target, {0, 0, 60, 40});
    target.SetHandle(nullptr);
    EXPECT_EQ(PixelAt(pixels, 5, 20), 0xFF0000u);
    EXPECT_EQ(PixelAt(pixels, 28, 38), 0xFF0000u);
    EXPECT_EQ(PixelAt(pixels, 32, 20), 0xFFFFFFu);

    // Without a size the recording covers the whole reference device.
    TMetafile whole;
    {
        TMetafileCanvas canvas(whole);
    }
    EXPECT_EQ(whole.MMWidth(), 50800);
    EXPECT_EQ(whole.Width(), 1920);
}
