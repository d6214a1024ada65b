/*
 * Builds PNG files in memory, loads them with TPNGImage and compares pixels; in the other
 * direction it looks at the filter bytes the program writes. A test fills a TPng in file order,
 * header, optional chunks, then data, and hands it to Load, which expects success, while the
 * failure test calls LoadFromBytes itself. Several files end without an IEND chunk and still have
 * to load. WrittenRows undoes the chunking and compression of a saved file so that each row's
 * filter byte can be read.
 */
#include "graphics/PngImage.h"

#include "host/base/Zlib.h"
#include "host/gdi/TDibSection.h"

#include "tests/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace graphics;

namespace {

/// PNG bytes chunk by chunk.
struct TPng {
    std::vector<uint8_t> Bytes;
    // Has to be set before the first chunk is added, since Chunk writes its checksum at once.
    bool BadCrc = false;

    TPng()
    {
        static const uint8_t signature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
        Bytes.assign(signature, signature + 8);
    }

    // Most significant byte first, as PNG stores its numbers: 1 becomes 0, 0, 0, 1.
    static void U32(std::vector<uint8_t>& out, uint32_t v)
    {
        for (int s = 24; s >= 0; s -= 8)
            out.push_back(uint8_t(v >> s));
    }
    void Chunk(const char* type, const std::vector<uint8_t>& data)
    {
        U32(Bytes, uint32_t(data.size()));
        // Taken after the length, because the checksum covers the four type bytes and the data but
        // not the length.
        const size_t at = Bytes.size();
        Bytes.insert(Bytes.end(), type, type + 4);
        Bytes.insert(Bytes.end(), data.begin(), data.end());
        const uint32_t crc = host::Crc32(Bytes.data() + at, data.size() + 4);
        U32(Bytes, BadCrc ? ~crc : crc);
    }
    void Header(uint32_t w, uint32_t h, uint8_t depth, uint8_t colorType, uint8_t interlace = 0)
    {
        std::vector<uint8_t> d;
        U32(d, w);
        U32(d, h);
        d.insert(d.end(), {depth, colorType, 0, 0, interlace});
        Chunk("IHDR", d);
    }
    /// Filtered rows (each starting with its filter byte), compressed and cut into `parts` chunks.
    void Data(const std::vector<uint8_t>& rows, int parts = 1)
    {
        const std::string z =
            host::DeflateZlib(std::string_view(reinterpret_cast<const char*>(rows.data()), rows.size()));
        // Rounded up so that no more than the requested number of chunks comes out: 20 bytes in 3
        // parts are cut 7, 7 and 6. A very short stream may give fewer, and parts has to be at
        // least 1.
        const size_t step = (z.size() + size_t(parts) - 1) / size_t(parts);
        for (size_t at = 0; at < z.size(); at += step)
            Chunk("IDAT", std::vector<uint8_t>(z.begin() + std::ptrdiff_t(at),
                                               z.begin() + std::ptrdiff_t(std::min(z.size(), at + step))));
    }
    void End() { Chunk("IEND", {}); }
};

std::unique_ptr<TPNGImage> Load(const TPng& png)
{
    auto image = CreatePNGImage();
    host::TStatus status = image->LoadFromBytes(png.Bytes.data(), png.Bytes.size());
    EXPECT_TRUE(status) << status.Error().Message;
    return image;
}

/// The IDAT rows of a PNG written by the program, with their filter bytes.
std::vector<uint8_t> WrittenRows(const std::vector<uint8_t>& bytes, size_t rowBytes, int32_t rows)
{
    // The image data chunks are joined before inflating, as a chunk may end anywhere in the
    // stream. rowBytes leaves out the filter byte, so row y starts at y * (rowBytes + 1) in the
    // result.
    std::string idat;
    size_t at = 8;
    while (at + 8 <= bytes.size()) {
        const uint32_t length = uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 |
                                uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
        if (std::string(bytes.begin() + std::ptrdiff_t(at + 4), bytes.begin() + std::ptrdiff_t(at + 8)) ==
            "IDAT")
            idat.append(bytes.begin() + std::ptrdiff_t(at + 8),
                        bytes.begin() + std::ptrdiff_t(at + 8 + length));
        // Length, type and checksum take 4 bytes each around the data.
        at += 12 + length;
    }
    host::TResult<std::string> raw = host::InflateZlibPrefix(idat, (rowBytes + 1) * size_t(rows));
    EXPECT_TRUE(raw);
    return raw ? std::vector<uint8_t>(raw.Value().begin(), raw.Value().end()) : std::vector<uint8_t>{};
}

} // namespace

TEST(PngImageTest, ChunksJoinAndChecksumsAreNotChecked)
{
    // Two rows of 3 RGB pixels.
    const std::vector<uint8_t> rows = {0, 255, 0,  0,  0, 255, 0, 0, 0, 255, //
                                       1, 10,  20, 30, 1, 1,   1, 1, 1, 1};  // Sub
    for (int parts : {1, 3}) {
        for (bool badCrc : {false, true}) {
            SCOPED_TRACE(std::to_string(parts) + " image data chunks" + (badCrc ? ", bad checksums" : ""));
            TPng png;
            png.BadCrc = badCrc;
            png.Header(3, 2, 8, 2);
            png.Data(rows, parts);
            png.End();
            auto image = Load(png);
            EXPECT_EQ(image->PixelFormat(), TPixelFormat::Bit24);
            EXPECT_EQ(PixelAt(*image, 0, 0), host::Rgb(255, 0, 0));
            EXPECT_EQ(PixelAt(*image, 2, 0), host::Rgb(0, 0, 255));
            // Sub adds the pixel to the left: 10, 20, 30 and then twice 1 make 12, 22, 32.
            EXPECT_EQ(PixelAt(*image, 2, 1), host::Rgb(12, 22, 32));
        }
    }
}

TEST(PngImageTest, PixelValuesOfEachColourType)
{
    struct TCase {
        const char* Name;
        uint8_t Depth, ColorType;
        std::vector<uint8_t> Row; // one row, filter byte first
        std::vector<host::TColorRef> Expected;
        TPixelFormat Format;
    };
    // Each row holds four pixels. The 2-bit row 00 01 10 11 is the values 0 to 3, which lie 85
    // apart. Alpha is blended over white: a sample of 0 at alpha 128 leaves 255 * 127 / 255 = 127.
    const TCase cases[] = {
        {"2-bit grey widened to 4 bits",
         2,
         0,
         {0, 0b00011011},
         {0, host::Rgb(85, 85, 85), host::Rgb(170, 170, 170), 0xFFFFFF},
         TPixelFormat::Bit4},
        {"1-bit grey", 1, 0, {0, 0b10100000}, {0xFFFFFF, 0, 0xFFFFFF, 0}, TPixelFormat::Bit1},
        {"16-bit grey takes the high byte",
         16,
         0,
         {0, 0x12, 0xFF, 0x80, 0x00, 0, 0, 0xFF, 0xFF},
         {host::Rgb(0x12, 0x12, 0x12), host::Rgb(0x80, 0x80, 0x80), 0, 0xFFFFFF},
         TPixelFormat::Bit8},
        {"RGBA over white",
         8,
         6,
         {0, 255, 0, 0, 128, 0, 0, 0, 255, 9, 9, 9, 0, 1, 2, 3, 255},
         {host::Rgb(255, 127, 127), 0, 0xFFFFFF, host::Rgb(1, 2, 3)},
         TPixelFormat::Bit24},
        {"grey with alpha over white",
         8,
         4,
         {0, 0, 128, 0, 255, 40, 0, 200, 255},
         {host::Rgb(127, 127, 127), 0, 0xFFFFFF, host::Rgb(200, 200, 200)},
         TPixelFormat::Bit8},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPng png;
        png.Header(4, 1, c.Depth, c.ColorType);
        png.Data(c.Row);
        png.End();
        auto image = Load(png);
        EXPECT_EQ(image->PixelFormat(), c.Format);
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(PixelAt(*image, x, 0), c.Expected[size_t(x)]) << "pixel " << x;
    }

    TPng two;
    two.Header(4, 1, 2, 0);
    two.Data({0, 0b00011011});
    auto image = Load(two);
    // The 4-bit grey palette steps by 17, so the 2-bit value 1 belongs at index 5 and 3 at index
    // 15: 5 * 17 = 85 and 15 * 17 = 255.
    ASSERT_EQ(image->Palette().size(), 16u);
    EXPECT_EQ(image->Palette()[15], 0xFFFFFFu) << "value 3 is stored as 15";
    EXPECT_EQ(image->Palette()[5], host::Rgb(85, 85, 85));
}

TEST(PngImageTest, PalettesTransparencyAndGamma)
{
    TPng png;
    png.Header(3, 1, 8, 3);
    png.Chunk("PLTE", {10, 20, 30, 0, 0, 0, 200, 100, 50});
    // Shorter than the palette: entry 0 is opaque, entry 1 fully transparent, and entry 2 is not
    // mentioned.
    png.Chunk("tRNS", {255, 0});
    png.Data({0, 0, 1, 7}); // index 7 is past the palette
    auto image = Load(png);
    EXPECT_EQ(image->PixelFormat(), TPixelFormat::Bit8);
    EXPECT_EQ(PixelAt(*image, 0, 0), host::Rgb(10, 20, 30));
    EXPECT_EQ(PixelAt(*image, 1, 0), 0xFFFFFFu) << "fully transparent shows white";
    EXPECT_EQ(PixelAt(*image, 2, 0), 0u) << "an index past the palette is black";

    struct TCase {
        const char* Name;
        uint32_t Gamma;
        host::TColorRef Expected;
    };
    // The file stores gamma times 100000. For a 2.2 display, 90909 gives the exponent 1 / (0.90909
    // * 2.2) = 0.5, and 255 * (128 / 255) ^ 0.5 is 181; 45455 gives an exponent of 1.
    const TCase cases[] = {
        {"gamma 1/2.2 changes nothing", 45455, host::Rgb(128, 128, 128)},
        {"gamma 1/1.1 brightens", 90909, host::Rgb(181, 181, 181)},
        {"gamma 0 is ignored", 0, host::Rgb(128, 128, 128)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPng gamma;
        gamma.Header(1, 1, 8, 2);
        std::vector<uint8_t> g;
        TPng::U32(g, c.Gamma);
        gamma.Chunk("gAMA", g);
        gamma.Data({0, 128, 128, 128});
        EXPECT_EQ(PixelAt(*Load(gamma), 0, 0), c.Expected);
    }
}

TEST(PngImageTest, InterlacedPassesStartFromEmptyRows)
{
    // An 8 x 8 grey picture: pixel (x, y) = 8y + x + 1. Every pass is stored unfiltered except the
    // first row of pass 2, which uses Up: against its own empty row, not against pass 1's.
    auto value = [](int x, int y) {
        // Values run from 1 to 64, with no 0 and no repeat, so a pixel left out or put in the
        // wrong place shows.
        return uint8_t(8 * y + x + 1);
    };
    // First row, first column, row step and column step of each of the seven passes.
    static const int starts[7][4] = {{0, 0, 8, 8}, {0, 4, 8, 8}, {4, 0, 8, 4}, {0, 2, 4, 4},
                                     {2, 0, 4, 2}, {0, 1, 2, 2}, {1, 0, 2, 1}};
    std::vector<uint8_t> rows;
    for (int p = 0; p < 7; ++p)
        for (int y = starts[p][0]; y < 8; y += starts[p][2]) {
            // Pass 2 has just this row, holding 5 for pixel (4, 0). Up against pass 1's row, whose
            // pixel is 1, would turn it into 6.
            rows.push_back(p == 1 && y == 0 ? 2 : 0);
            for (int x = starts[p][1]; x < 8; x += starts[p][3])
                rows.push_back(value(x, y));
        }
    TPng png;
    png.Header(8, 8, 8, 0, 1);
    png.Data(rows);
    auto image = Load(png);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(PixelAt(*image, x, y), host::Rgb(value(x, y), value(x, y), value(x, y)))
                << x << ", " << y;
}

TEST(PngImageTest, BadInputFailsAndChangesNothing)
{
    // Serves twice in each case: as the picture already loaded, and as the file that Make damages
    // or replaces.
    auto good = [] {
        TPng png;
        png.Header(1, 1, 8, 2);
        png.Data({0, 1, 2, 3});
        png.End();
        return png;
    };
    struct TCase {
        const char* Name;
        std::function<void(TPng&)> Make;
        const char* Message;
    };
    // The cut in the second case takes the 12 bytes of IEND and 8 more from the data chunk, whose
    // length then points past the end of the file.
    const TCase cases[] = {
        {"no signature", [](TPng& p) { p.Bytes[1] = 'X'; }, "no signature"},
        {"cut inside a chunk", [](TPng& p) { p.Bytes.resize(p.Bytes.size() - 20); }, "runs past the end"},
        {"no image data",
         [](TPng& p) {
             p = TPng();
             p.Header(1, 1, 8, 2);
             p.End();
         },
         "without image data"},
        {"no header",
         [](TPng& p) {
             p = TPng();
             p.Data({0, 1, 2, 3});
         },
         "without header"},
        {"unknown colour type",
         [](TPng& p) {
             p = TPng();
             p.Header(1, 1, 8, 5);
             p.Data({0, 1});
         },
         "colour type 5"},
        {"unknown filter",
         [](TPng& p) {
             p = TPng();
             p.Header(1, 1, 8, 2);
             p.Data({7, 1, 2, 3});
         },
         "filter type 7"},
        {"palette without PLTE",
         [](TPng& p) {
             p = TPng();
             p.Header(1, 1, 8, 3);
             p.Data({0, 0});
         },
         "palette of 0 bytes"},
        {"too little image data",
         [](TPng& p) {
             p = TPng();
             // Two rows of 1 + 3 bytes need 8, and the data has 4.
             p.Header(1, 2, 8, 2);
             p.Data({0, 1, 2, 3});
         },
         "image data"},
        {"damaged image data",
         [](TPng& p) {
             p = TPng();
             p.Header(1, 1, 8, 2);
             // A valid zlib header, then 0xFF, whose low bits ask for block type 3, which deflate
             // does not define.
             p.Chunk("IDAT", {0x78, 0x9C, 0xFF, 0xFF, 0xFF});
         },
         "image data"},
        {"past the picture budget",
         [](TPng& p) {
             p = TPng();
             p.Header(100000, 100000, 8, 2);
             p.Data({0});
         },
         "png size"},
        {"huge size from a few bytes",
         [](TPng& p) {
             p = TPng();
             // 8000 rows of 1 + 8000 * 8 bytes are 512,008,000 bytes. The size passes the limit of
             // the case above, but so few compressed bytes cannot expand that far, and the load
             // fails with its own message.
             p.Header(8000, 8000, 16, 6);
             p.Data({0});
         },
         "cannot hold"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto image = Load(good());
        TPng bad = good();
        c.Make(bad);
        host::TStatus status = image->LoadFromBytes(bad.Bytes.data(), bad.Bytes.size());
        ASSERT_FALSE(status);
        EXPECT_NE(status.Error().Message.find(c.Message), std::string::npos) << status.Error().Message;
        // The width stays 1 even where the bad header named 100000 or 8000.
        EXPECT_EQ(image->Width(), 1);
        EXPECT_EQ(PixelAt(*image, 0, 0), host::Rgb(1, 2, 3)) << "the picture is unchanged";
    }
}

TEST(PngImageTest, WritingPicksFiltersByRunsAndReadsBack)
{
    // A 24-bit picture one pixel wide: rows of 3 bytes always use None.
    auto narrow = NewBitmap24OfSize(1, 5);
    for (int32_t y = 0; y < 5; ++y)
        narrow->ScanLine(y)[0] = host::ColorToPixel(host::Rgb(uint8_t(y * 40), 7, 9));
    TPNGImage png;
    png.Assign(narrow.get());
    std::vector<uint8_t> bytes;
    png.SaveToBytes(bytes);
    const std::vector<uint8_t> narrowRows = WrittenRows(bytes, 3, 5);
    for (int32_t y = 0; y < 5; ++y)
        EXPECT_EQ(narrowRows[size_t(y) * 4], 0) << "row " << y;
    TPNGImage back;
    ASSERT_TRUE(back.LoadFromBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(PixelAt(back, 0, 4), host::Rgb(160, 7, 9));

    // A gradient: the first row scores best with Sub; the rows below it repeat it, which Up would
    // suit, but Up is never used and Paeth predicts them from above as well.
    auto wide = NewBitmap24OfSize(40, 3);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 40; ++x)
            wide->ScanLine(y)[x] =
                host::ColorToPixel(host::Rgb(uint8_t(x * 5), uint8_t(x * 5), uint8_t(x * 5)));
    png.Assign(wide.get());
    png.SaveToBytes(bytes);
    const std::vector<uint8_t> wideRows = WrittenRows(bytes, 120, 3);
    // With nothing above the first row Paeth predicts from the left just as Sub does, and the
    // earlier filter wins the tie. Below it, a sample of 10 with 10 above and 5 to the left and
    // upper left is predicted as 5 + 10 - 5 = 10, which leaves zeros.
    EXPECT_EQ(wideRows[0], 1);
    EXPECT_EQ(wideRows[121], 4);
    EXPECT_EQ(wideRows[242], 4);

    // A flat row scores the same under every filter: the earliest, None, wins.
    auto flat = NewBitmap24OfSize(10, 2);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 10; ++x)
            flat->ScanLine(y)[x] = 0x00404040;
    png.Assign(flat.get());
    png.SaveToBytes(bytes);
    const std::vector<uint8_t> flatRows = WrittenRows(bytes, 30, 2);
    EXPECT_EQ(flatRows[0], 0);

    // A palette picture keeps its palette and pixels.
    auto mono = NewBitmapOfSize(9, 2);
    mono->SetMonochrome(true);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 9; ++x)
            mono->ScanLine(y)[x] = x == 8 && y == 1 ? 0xFFFFFF : 0;
    png.Assign(mono.get());
    png.SaveToBytes(bytes);
    // back still holds the 24-bit picture from above, so the load has to replace its size and
    // format too.
    ASSERT_TRUE(back.LoadFromBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(back.PixelFormat(), TPixelFormat::Bit1);
    EXPECT_EQ(PixelAt(back, 8, 1), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(back, 7, 1), 0u);
    // Signature 8, chunk length 4, type 4, width 4 and height 4 come first, which puts the depth
    // at byte 24.
    EXPECT_EQ(bytes[24], 1) << "bit depth";
    EXPECT_EQ(bytes[25], 3) << "colour type";
}

TEST(PngImageTest, DepthsTheColourTypeLacksGiveABlankPicture)
{
    // Unlike an unknown colour type, which fails, such a depth loads and shows white. Grey samples
    // of 0 would be black, so the white does not come from the data.
    for (uint8_t depth : {0, 3, 32}) {
        SCOPED_TRACE(int(depth));
        TPng png;
        png.Header(2, 2, depth, 0);
        png.Data({0, 0, 0, 0});
        auto image = Load(png);
        EXPECT_EQ(image->Width(), 2);
        EXPECT_EQ(PixelAt(*image, 1, 1), 0xFFFFFFu);
    }
}
