// Decoding a large photo-like picture with the program's JPEG and PNG readers against the libraries'
// own (bare libjpeg-turbo; libpng through Qt's reader), and scaling it to 1600 x 1200.
// Run with --benchmark_repetitions=5 --benchmark_report_aggregates_only=true for medians.

#include "host/gdi/ReferenceDecoders.h"
#include "host/gdi/TDibSection.h"
#include "graphics/Bitmap.h"
#include "graphics/JpegImage.h"
#include "graphics/PngImage.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include <jpeglib.h>

namespace {

constexpr int32_t Width = 4000;
constexpr int32_t Height = 3000;

/// Smooth gradients and soft shapes with a little seeded noise, like a photograph.
std::unique_ptr<graphics::TBitmap> PhotoLike()
{
    // The fixed seed, with three draws per pixel in the order red, green, blue, repeats the same
    // noise on each run with the same standard library.
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> noise(-6, 6);
    auto bitmap = graphics::NewBitmap24OfSize(Width, Height);
    for (int32_t y = 0; y < Height; ++y) {
        uint32_t* row = bitmap->ScanLine(y);
        for (int32_t x = 0; x < Width; ++x) {
            const double fx = x / double(Width), fy = y / double(Height);
            const double wave = std::sin(fx * 9.0) * std::cos(fy * 7.0);
            int r = int(120 + 90 * wave + 40 * fy) + noise(random);
            int g = int(100 + 60 * std::sin((fx + fy) * 5.0)) + noise(random);
            int b = int(80 + 100 * fx * fy) + noise(random);
            // Each channel has to lie in 0..255 before packing, or its extra bits would spill into
            // the neighbouring channels.
            r = std::clamp(r, 0, 255);
            g = std::clamp(g, 0, 255);
            b = std::clamp(b, 0, 255);
            // The layout is 0x00RRGGBB, which a little-endian machine stores as blue, green, red,
            // zero. The top left pixel is 120, 100, 80 before noise, packed as 0x786450.
            row[x] = uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
        }
    }
    return bitmap;
}

/// The photo's green channel as a greyscale JPEG, written by the library itself.
std::vector<uint8_t> GreyJpegOf(graphics::TBitmap& photo)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error manager has to be in place before the compressor is created, since creation itself
    // may report errors. The standard one ends the process on a fatal error, so the calls below
    // return no failure to test.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Given a null buffer and a zero size, the library allocates the output itself and enlarges it
    // as needed; freeing it falls to this function.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(Width);
    info.image_height = JDIMENSION(Height);
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    // The defaults are derived from in_color_space, so they follow the description of the input;
    // they also come before the quality, which they would reset.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(Width));
    while (info.next_scanline < info.image_height) {
        const uint32_t* pixels = photo.ScanLine(int32_t(info.next_scanline));
        // Green sits in bits 8 to 15: 0x786450 >> 8 is 0x7864, cut to 0x64 = 100.
        for (int32_t x = 0; x < Width; ++x)
            row[size_t(x)] = uint8_t(pixels[x] >> 8);
        JSAMPROW rows = row.data();
        jpeg_write_scanlines(&info, &rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // jpeg_finish_compress flushed the last data and settled buffer and size, so the copy cannot
    // be made earlier.
    std::vector<uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

struct TFiles {
    std::vector<uint8_t> Jpeg;
    std::vector<uint8_t> GreyJpeg;
    std::vector<uint8_t> Png;
};

// The three encodings are made on the first call and kept for the rest of the process, so
// references to them stay valid. The benchmarks call this before their timed loops, which keeps
// the encoding out of the figures.
const TFiles& Files()
{
    static const TFiles files = [] {
        TFiles f;
        std::unique_ptr<graphics::TBitmap> photo = PhotoLike();
        graphics::TJPEGImage jpeg;
        jpeg.AssignBitmap(*photo);
        jpeg.SaveToBytes(f.Jpeg);
        f.GreyJpeg = GreyJpegOf(*photo);
        graphics::TPNGImage png;
        png.Assign(photo.get());
        png.SaveToBytes(f.Png);
        return f;
    }();
    return files;
}

void OurJpegDecode(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = Files().Jpeg;
    for (auto _ : state) {
        graphics::TJPEGImage jpeg;
        (void)jpeg.LoadFromBytes(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(jpeg.GetBitmap().PixelsForReading());
    }
}

// A greyscale picture decodes into an 8-bit grey bitmap at about the cost of a colour one.
void OurGreyJpegDecode(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = Files().GreyJpeg;
    for (auto _ : state) {
        graphics::TJPEGImage jpeg;
        (void)jpeg.LoadFromBytes(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(jpeg.GetBitmap().PixelsForReading());
    }
}

void LibjpegDecode(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = Files().Jpeg;
    for (auto _ : state) {
        // A new picture each time, as every reader makes one.
        std::unique_ptr<uint8_t[]> pixels(new uint8_t[size_t(Width) * Height * 4]);
        jpeg_decompress_struct info;
        jpeg_error_mgr errors;
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&info, TRUE);
        // Reading the header sets a default output space, so this choice has to fall between it
        // and jpeg_start_decompress. Four bytes per pixel match the buffer allocated above.
        info.out_color_space = JCS_EXT_BGRX;
        jpeg_start_decompress(&info);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = pixels.get() + size_t(info.output_scanline) * Width * 4;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels.get());
    }
}

void OurPngDecode(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = Files().Png;
    for (auto _ : state) {
        graphics::TPNGImage png;
        (void)png.LoadFromBytes(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(png.PixelsForReading());
    }
}

void QtPngDecode(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = Files().Png;
    for (auto _ : state)
        benchmark::DoNotOptimize(host::DecodeImageWithQt(bytes.data(), bytes.size()));
}

void ScaleTo1600(benchmark::State& state)
{
    // Decoding once outside the loop leaves only the scaling in the figures, 2.5 to 1 in both
    // directions. The bitmap reference points into this picture, which must outlive the loop.
    graphics::TJPEGImage jpeg;
    (void)jpeg.LoadFromBytes(Files().Jpeg.data(), Files().Jpeg.size());
    graphics::TBitmap& decoded = jpeg.GetBitmap();
    for (auto _ : state)
        benchmark::DoNotOptimize(decoded.CreateResampled(1600, 1200, false));
}

} // namespace

// UseRealTime makes wall-clock time set the number of iterations, here and below; the main
// thread's CPU time would leave out work done on other threads.
BENCHMARK(OurJpegDecode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OurGreyJpegDecode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LibjpegDecode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OurPngDecode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(QtPngDecode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ScaleTo1600)->Unit(benchmark::kMillisecond)->UseRealTime();
