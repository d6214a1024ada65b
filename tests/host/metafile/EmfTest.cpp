/*
 * Checks the recording, playing, parsing and bitmap decoding of enhanced metafiles, mostly by
 * comparing pixels. DifferingPixels runs one drawing function twice, once straight onto a white
 * surface and once into a recorder whose metafile is then played onto a second white surface, and
 * counts the pixels that disagree. Some tests keep that metafile to walk its records or to play it
 * at another size. Others build bytes by hand or damage recorded ones, and check what
 * TEnhMetafile::FromBytes and DecodeDib accept. Since a drawing function runs twice, the pens,
 * brushes and fonts it selects are made outside it.
 */
#include "host/metafile/EnhMetafile.h"

#include "host/base/Numeric.h"
#include "host/fonts/FontMetricsSource.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "host/metafile/Dib.h"
#include "host/metafile/EmfRecorder.h"

#include "tests/host/gdi/TestColors.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace host;

namespace {

// The last column is 59 and the last row 39, hence the Width - 1 and Height - 1 in the frames and
// target rectangles below.
constexpr int32_t Width = 60;
constexpr int32_t Height = 40;

/// A white surface of the picture's size.
struct TSurface {
    // Declared before Dc, which is built from its address: members are initialised in this order.
    TDibSection Pixels{Width, Height};
    TDeviceContext Dc{&Pixels};
    TSurface()
    {
        TGdiBrush white{White, false, THatch::None};
        Dc.FillRect({0, 0, Width, Height}, &white);
    }
    // Drops the top byte, so that just the three colour channels count in a comparison.
    TColorRef At(int32_t x, int32_t y) const { return PixelToColor(Pixels.Row(y)[x]) & 0xFFFFFF; }
};

/// The frame, in 0.01 mm, of a picture of the test's size on the 96-dpi reference device: both
/// edges included, so that it plays pixel for pixel onto a rectangle of that size.
TRect Frame()
{
    // An inch is 2540 hundredths of a millimetre and 96 pixels: 59 pixels give about 1561 and 39
    // about 1032.
    return {0, 0, MulDiv(Width - 1, 2540, 96), MulDiv(Height - 1, 2540, 96)};
}

/// Draws with `draw` straight onto a surface and through a recorded metafile onto another, and
/// counts the pixels that differ.
int DifferingPixels(const std::function<void(TDeviceContext&)>& draw,
                    std::unique_ptr<TEnhMetafile>* kept = nullptr)
{
    TSurface direct;
    draw(direct.Dc);

    TEmfRecorder recorder(Frame());
    // Built without a surface: the drawing goes to the attached recorder.
    TDeviceContext recording;
    recording.AttachRecorder(&recorder);
    draw(recording);
    std::unique_ptr<TEnhMetafile> metafile = recorder.Finish();
    // No pixel count can be -1, so a caller that expects 0 fails here instead of passing without a
    // picture.
    if (!metafile)
        return -1;
    TSurface played;
    // This rectangle includes its right and bottom edges, as the frame does, which keeps the scale
    // at one and lets pixels be compared directly.
    PlayEnhMetafile(played.Dc, *metafile, {0, 0, Width - 1, Height - 1});
    int differing = 0;
    for (int32_t y = 0; y < Height; ++y)
        for (int32_t x = 0; x < Width; ++x)
            differing += direct.At(x, y) != played.At(x, y);
    // Handed over even when pixels differ; without a taker the metafile ends with this function.
    if (kept)
        *kept = std::move(metafile);
    return differing;
}

} // namespace

TEST(EmfTest, RecordedDrawingPlaysBackPixelForPixel)
{
    struct TCase {
        const char* Name;
        std::function<void(TDeviceContext&)> Draw;
    };
    TGdiPen redPen{Red, 1, false, TPenStyle::Solid};
    TGdiPen widePen{Blue, 3, false, TPenStyle::Solid};
    TGdiPen dashPen{Red, 1, false, TPenStyle::Dash};
    TGdiBrush blue{Blue, false, THatch::None};
    TGdiBrush hatch{Red, false, THatch::Cross};
    const TCase cases[] = {
        {"filled rectangle",
         [&](TDeviceContext& dc) {
             dc.FillRect({5, 6, 30, 20}, &blue);
         }},
        {"rectangle with pen and brush",
         [&](TDeviceContext& dc) {
             dc.SelectPen(&redPen);
             dc.SelectBrush(&blue);
             dc.Rectangle({10, 10, 40, 30});
         }},
        {"polyline",
         [&](TDeviceContext& dc) {
             dc.SelectPen(&redPen);
             const TPoint points[] = {{2, 2}, {50, 10}, {20, 35}, {58, 38}};
             dc.Polyline(points, 4);
         }},
        {"wide polyline",
         [&](TDeviceContext& dc) {
             dc.SelectPen(&widePen);
             const TPoint points[] = {{5, 5}, {50, 30}};
             dc.Polyline(points, 2);
         }},
        {"dashed line",
         [&](TDeviceContext& dc) {
             dc.SelectPen(&dashPen);
             dc.MoveTo(1, 20);
             dc.LineTo(59, 20);
         }},
        {"hatched polygon, winding",
         [&](TDeviceContext& dc) {
             dc.SelectPen(&redPen);
             dc.SelectBrush(&hatch);
             dc.SetBkMode(TBkMode::Transparent);
             dc.SetPolyFillMode(TPolyFillMode::Winding);
             // The star crosses itself and its middle is wound twice: winding fills it, while the
             // alternate mode would leave it empty. A fill mode lost in the recording therefore
             // shows.
             const TPoint star[] = {{30, 2}, {42, 38}, {10, 14}, {50, 14}, {18, 38}};
             dc.Polygon(star, 5);
         }},
        {"pixels",
         [&](TDeviceContext& dc) {
             // The second pixel is the far corner of the surface, where a scale that is slightly
             // off would move or lose it.
             dc.SetPixel(3, 4, Red), dc.SetPixel(59, 39, Blue);
         }},
        {"inverted area",
         [&](TDeviceContext& dc) {
             // Inverting depends on what lies underneath, so this case relies on both surfaces
             // starting white.
             dc.InvertRect({0, 0, 20, 20});
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(DifferingPixels(c.Draw), 0);
    }
}

TEST(EmfTest, EverySelectionNamesTheObjectItSelects)
{
    TGdiPen redPen{Red, 1, false, TPenStyle::Solid};
    TGdiPen nullPen{Red, 1, true, TPenStyle::Solid};
    TGdiBrush blue{Blue, false, THatch::None};
    std::unique_ptr<TEnhMetafile> metafile;
    ASSERT_EQ(DifferingPixels(
                  [&](TDeviceContext& dc) {
                      dc.SelectPen(&redPen);
                      dc.SelectBrush(&blue);
                      dc.Rectangle({10, 10, 40, 30});
                      // A null pen draws no outline. If its selection were not recorded, the
                      // second rectangle would get the red edge of the first.
                      dc.SelectPen(&nullPen);
                      dc.Rectangle({20, 5, 50, 25});
                  },
                  &metafile),
              0);
    const std::vector<uint8_t>& bytes = metafile->Bytes();
    // Records are little-endian. The casts come before the shifts because a byte of 0x80 or more,
    // shifted by 24 as an int, would not fit.
    auto u32 = [&](size_t at) {
        return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
               uint32_t(bytes[at + 3]) << 24;
    };
    int selections = 0;
    // A record begins with its type and its size in bytes, so eight bytes must be left to read on,
    // and the size leads to the next record.
    for (size_t at = 0; at + 8 <= bytes.size();) {
        const uint32_t type = u32(at), size = u32(at + 4);
        // A size of 0 would keep the loop on the same record for ever.
        ASSERT_GE(size, 8u);
        if (type == 37) { // a selection
            // Four bytes each for the type, the size and the object's handle.
            EXPECT_EQ(size, 12u) << "a selection record at " << at << " carries its object";
            ++selections;
        }
        at += size;
    }
    // The red pen, the blue brush and the null pen make three; the bound leaves room for further
    // selections.
    EXPECT_GE(selections, 3);
}

TEST(EmfTest, TextKeepsItsAdvancesAndBitmapsTheirPixels)
{
    TLogFont log;
    // Negative as in GDI: the height of the characters rather than of the whole cell.
    log.Height = -10;
    log.FaceName = SyntheticFontName;
    TGdiFont font(log);
    // One advance for each character: starting at x = 4, the A stands at 4, the b at 13 and the C
    // at 17, whatever the font's own widths are.
    const int32_t advances[] = {9, 4, 12};
    EXPECT_EQ(DifferingPixels([&](TDeviceContext& dc) {
                  dc.SelectFont(&font);
                  dc.SetBkMode(TBkMode::Transparent);
                  dc.SetTextColor(Red);
                  dc.ExtTextOut(4, 8, 0, nullptr, u"AbC", advances);
              }),
              0);

    TDibSection picture(7, 5);
    // Each pixel gets a colour of its own, so a row or column out of place shows. The largest
    // values, 180 and 200, still fit a byte.
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 7; ++x)
            picture.Row(y)[x] = ColorToPixel(Rgb(uint8_t(x * 30), uint8_t(y * 50), 90));
    TDeviceContext source(&picture);
    // From 7 x 5 to 21 x 10 the factors are whole: a source pixel becomes a block 3 wide and 2
    // high.
    EXPECT_EQ(DifferingPixels(
                  [&](TDeviceContext& dc) { dc.StretchBlt(3, 4, 21, 10, source, 0, 0, 7, 5, rop::SrcCopy); }),
              0);
}

TEST(EmfTest, PlayingStretchesTheFrameOntoTheRectangle)
{
    TGdiBrush blue{Blue, false, THatch::None};
    std::unique_ptr<TEnhMetafile> metafile;
    ASSERT_EQ(DifferingPixels(
                  [&](TDeviceContext& dc) {
                      // The right edge is exclusive, so columns 0 to 29 turn blue.
                      dc.FillRect({0, 0, Width / 2, Height}, &blue);
                  },
                  &metafile),
              0);
    // 1920 pixels over 508 mm and 1440 over 381 mm both come to 96 pixels an inch, the resolution
    // Frame() counts with.
    EXPECT_EQ(metafile->Header().DevicePixels, (TSize{1920, 1440}));
    EXPECT_EQ(metafile->Header().DeviceMillimetres, (TSize{508, 381}));

    // Played at twice the size, the left half still fills about half the picture (both edges of
    // the rectangle count, so the scale is a little above 2).
    TDibSection big(2 * Width, 2 * Height);
    TDeviceContext dc(&big);
    TGdiBrush white{White, false, THatch::None};
    dc.FillRect({0, 0, 2 * Width, 2 * Height}, &white);
    PlayEnhMetafile(dc, *metafile, {0, 0, 2 * Width - 1, 2 * Height - 1});
    // The scale is 119 / 59, about 2.017, which puts the edge of the blue near 60.5: column 59 is
    // inside and column 62 outside. The two columns between are left unchecked, as rounding
    // decides them.
    EXPECT_EQ(PixelToColor(big.Row(50)[Width - 1]) & 0xFFFFFF, Blue);
    EXPECT_EQ(PixelToColor(big.Row(50)[Width + 2]) & 0xFFFFFF, White);
    // The fill has to reach the last row as well.
    EXPECT_EQ(PixelToColor(big.Row(79)[0]) & 0xFFFFFF, Blue);
}

TEST(EmfTest, DamagedMetafilesAreRefused)
{
    TEmfRecorder recorder(Frame());
    TDeviceContext recording;
    recording.AttachRecorder(&recorder);
    recording.SetPixel(1, 1, Red);
    // Copied, because the metafile that Finish returns is gone at the end of this statement.
    const std::vector<uint8_t> good = recorder.Finish()->Bytes();

    struct TCase {
        const char* Name;
        std::function<void(std::vector<uint8_t>&)> Damage;
        // A part of the expected error text, so that a case refused for an unrelated reason does
        // not pass.
        const char* Message;
    };
    // Writes low byte first over four existing bytes; the vector must already reach to at + 4.
    auto put32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = uint8_t(v >> (8 * i));
    };
    // The header record is 108 bytes long, with the signature at 40 and the total size at 48. The
    // second record starts at 108, so its own size field is at 4 + 108. 0x7FFFFFF0 is a multiple
    // of four and positive as a signed number, so it is wrong for its range alone.
    const TCase cases[] = {
        {"truncated header", [](std::vector<uint8_t>& b) { b.resize(60); }, "runs past the end"},
        {"no signature", [&](std::vector<uint8_t>& b) { put32(b, 40, 0); }, "not an enhanced metafile"},
        {"total beyond the data", [&](std::vector<uint8_t>& b) { put32(b, 48, uint32_t(b.size() + 4)); },
         "bytes of data"},
        {"truncated body", [](std::vector<uint8_t>& b) { b.resize(b.size() - 8); }, "bytes of data"},
        {"record size zero", [&](std::vector<uint8_t>& b) { put32(b, 4 + 108, 0); }, "has a size of 0 bytes"},
        {"record past the end", [&](std::vector<uint8_t>& b) { put32(b, 4 + 108, 0x7FFFFFF0); },
         "has a size of"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<uint8_t> bytes = good;
        c.Damage(bytes);
        TResult<std::unique_ptr<TEnhMetafile>> result = TEnhMetafile::FromBytes(bytes);
        ASSERT_FALSE(result);
        EXPECT_NE(result.Error().Message.find(c.Message), std::string::npos) << result.Error().Message;
    }
}

TEST(EmfTest, ABitmapIsDecodedOnlyWhenItsRecordHoldsEveryRow)
{
    // A 2 x 2 bitmap of 24 bits: rows of 8 bytes (6 of pixels, 2 of padding), bottom row first.
    const auto header = [](int32_t width, int32_t height) {
        std::vector<uint8_t> info(40, 0);
        const auto put32 = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i)
                info[at + size_t(i)] = uint8_t(v >> (8 * i));
        };
        put32(0, 40);
        put32(4, uint32_t(width));
        put32(8, uint32_t(height));
        // One plane, and 24 bits a pixel at offset 14. The fields left at zero mean no compression
        // and no palette.
        info[12] = 1;
        info[14] = 24;
        return info;
    };
    // Channels are stored blue, green, red. The first eight bytes are the bottom row, red and
    // green; the next eight are the top row, blue and white.
    const std::vector<uint8_t> rows = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
    const std::vector<uint8_t> info = header(2, 2);
    TResult<TDecodedDib> whole = DecodeDib(info.data(), info.size(), rows.data(), rows.size());
    ASSERT_TRUE(whole);
    EXPECT_EQ(PixelToColor(whole.Value().Pixels->Row(1)[0]) & 0xFFFFFF,
              TColorRef(0x0000FF)); // red, bottom left
    EXPECT_EQ(PixelToColor(whole.Value().Pixels->Row(0)[1]) & 0xFFFFFF, TColorRef(0xFFFFFF));

    // One row short, and a header that asks for the largest picture over a few bytes: refused,
    // at once, without making the picture.
    EXPECT_FALSE(DecodeDib(info.data(), info.size(), rows.data(), rows.size() - 8));
    const std::vector<uint8_t> huge = header(8192, 8192);
    // 8192 rows of 24576 bytes would take about 200 million bytes, and 16 are given.
    EXPECT_FALSE(DecodeDib(huge.data(), huge.size(), rows.data(), rows.size()));
}

TEST(EmfTest, BitmapsOfEveryStoredFormatDecodeAsBmpStreamsDo)
{
    // The decoder BMP streams use reads metafile records too: run-length rows, bit fields and
    // top-down rows, each a 2 x 2 picture.
    const auto header = [](int32_t height, uint16_t bits, uint32_t compression, uint32_t colors) {
        std::vector<uint8_t> info(40, 0);
        const auto put32 = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i)
                info[at + size_t(i)] = uint8_t(v >> (8 * i));
        };
        put32(0, 40);
        put32(4, 2);
        // The sign gives the order of the rows: -2 is stored as 0xFFFFFFFE and means two rows, top
        // one first.
        put32(8, uint32_t(height));
        info[12] = 1;
        info[14] = uint8_t(bits);
        put32(16, compression);
        put32(32, colors);
        return info;
    };
    struct TCase {
        const char* Name;
        std::vector<uint8_t> Info;
        std::vector<uint8_t> Rows;
        TColorRef TopLeft, BottomRight;
    };
    // Compression 1 is run-length coding of 8-bit colour numbers. The palette of two follows the
    // header, four bytes a colour: blue, green, red and an unused one.
    std::vector<uint8_t> rle = header(2, 8, 1, 2);
    // Colour 0 blue, colour 1 green.
    rle.insert(rle.end(), {255, 0, 0, 0, 0, 255, 0, 0});
    // Compression 3 means that three channel masks of 32 bits follow the header, here five bits of
    // red, six of green and five of blue.
    std::vector<uint8_t> fields = header(-2, 16, 3, 0);
    for (uint32_t mask : {0xF800u, 0x07E0u, 0x001Fu})
        for (int i = 0; i < 4; ++i)
            fields.push_back(uint8_t(mask >> (8 * i)));
    // Run-length pairs are a count and a colour; 0, 0 ends a row and 0, 1 the bitmap. In the
    // 16-bit rows the bytes 0x00, 0xF8 read as 0xF800, full red, which has to widen from 31 to
    // 255. Read bottom-up, both checked corners of that picture would be black.
    const TCase cases[] = {
        // Bottom row: two of colour 1; top row: one of colour 0, one of colour 1.
        {"run lengths of 8 bits", rle, {2, 1, 0, 0, 1, 0, 1, 1, 0, 1}, 0xFF0000, 0x00FF00},
        // Top-down 5-6-5: red, black / black, white.
        {"bit fields, top-down", fields, {0x00, 0xF8, 0, 0, 0, 0, 0xFF, 0xFF}, 0x0000FF, 0xFFFFFF},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The info block includes the palette or the masks, so its size is 48 or 52 bytes here and
        // not 40.
        TResult<TDecodedDib> dib = DecodeDib(c.Info.data(), c.Info.size(), c.Rows.data(), c.Rows.size());
        ASSERT_TRUE(dib) << dib.Error().Message;
        EXPECT_EQ(PixelToColor(dib.Value().Pixels->Row(0)[0]) & 0xFFFFFF, c.TopLeft);
        EXPECT_EQ(PixelToColor(dib.Value().Pixels->Row(1)[1]) & 0xFFFFFF, c.BottomRight);
    }
}
