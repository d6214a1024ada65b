// Two-pass resampling with the Mitchell-Netravali filter (B = C = 1/3) and optional sharpening.

#include "graphics/Bitmap.h"

#include "host/base/Numeric.h"
#include "host/gdi/TDibSection.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace graphics {

namespace {
// Resizes a bitmap in two passes, each a weighted sum over neighbouring source pixels. For each
// axis a list of source indexes and weights is worked out once per target position. The horizontal
// pass then writes rows of three bytes per pixel into a buffer kept between calls, and the
// vertical pass reads that buffer into the destination, so the passes cannot be swapped.
// Sharpening, if asked for, works on the finished destination pixels, and the change notice comes
// last.
struct TContribution {
    int32_t Index;
    float Weight;
};
} // namespace

static float Mitchell(float x)
{
    x = std::fabs(x);
    if (x < 1.0f)
        return (7.0f * x * x * x - 12.0f * x * x + 16.0f / 3.0f) / 6.0f;
    if (x < 2.0f)
        return (-7.0f / 3.0f * x * x * x + 12.0f * x * x - 20.0f * x + 32.0f / 3.0f) / 6.0f;
    return 0.0f;
}

/// For each target index, the source indexes and weights that make it.
static std::vector<std::vector<TContribution>> Contributions(int32_t target, int32_t source)
{
    // The first and last pixels of both sides line up: 5 source pixels to 9 target pixels give 8 /
    // 4 = 2, so target 8 is centred on source 4. A single source pixel has no spacing to divide by
    // and takes the other branch.
    const float scale = source == 1 ? float(target) : float(std::max(target - 1, 1)) / float(source - 1);
    std::vector<std::vector<TContribution>> all(static_cast<size_t>(target));
    for (int32_t i = 0; i < target; ++i) {
        const float center = float(i) / scale;
        auto& list = all[size_t(i)];
        // When shrinking, the kernel is widened so that every source pixel still counts: at scale
        // 0.5 it reaches 4 source pixels to each side. The weights are multiplied by the scale
        // below to keep their sum near 1.
        const float radius = scale >= 1.0f ? 2.0f : 2.0f / scale;
        const int32_t first = int32_t(std::floor(center - radius));
        const int32_t last = int32_t(std::ceil(center + radius));
        for (int32_t j = first; j <= last; ++j) {
            const float weight =
                scale >= 1.0f ? Mitchell(center - float(j)) : Mitchell((center - float(j)) * scale) * scale;
            if (weight == 0.0f)
                continue;
            int32_t index = std::abs(j); // mirrored at the low edge
            // Positions past the high edge repeat the last pixel, so an index may occur several
            // times in a list and each entry adds its weight.
            index = std::min(index, source - 1);
            list.push_back({index, weight});
        }
    }
    return all;
}

/// The weighted sum rounded to the nearest integer, halves to even, and clamped to a byte.
static uint8_t ToByte(float sum)
{
    // Written as a negation so that a NaN also ends up as 0.
    if (!(sum > 0.0f))
        return 0;
    const int64_t v = host::Round(double(sum));
    return uint8_t(std::min<int64_t>(v, 255));
}

/// The intermediate rows, kept between calls and grown by a fifth over the need.
static std::vector<uint8_t>& ResampleBuffer()
{
    // Allocated once and never destroyed. All calls share this one buffer, so two resamplings must
    // not run at the same time.
    static auto* buffer = new std::vector<uint8_t>;
    return *buffer;
}

static void Sharpen(host::TDibSection& image)
{
    const int32_t w = image.Width(), h = image.Height();
    for (int32_t y = 0; y < h; ++y) {
        uint32_t* row = image.Row(y);
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t p = row[x];
            // Almost white pixels become pure white before the copy is taken, so the kernel below
            // already sees the snapped values.
            if ((p & 0xFF) > 250 && ((p >> 8) & 0xFF) > 250 && ((p >> 16) & 0xFF) > 250)
                row[x] = 0xFFFFFF;
        }
    }
    // The kernel reads from this copy because the rows are overwritten as it goes. It takes the
    // image as one block of w * h pixels without gaps between rows.
    std::vector<uint32_t> copy(image.Bits(), image.Bits() + size_t(w) * size_t(h));
    auto at = [&](int32_t x, int32_t y, int32_t cx, int32_t cy) {
        // A neighbour outside the image counts as the centre pixel, which leaves the weights'
        // total unchanged at the borders.
        if (x < 0 || y < 0 || x >= w || y >= h)
            return copy[size_t(cy) * size_t(w) + size_t(cx)];
        return copy[size_t(y) * size_t(w) + size_t(x)];
    };
    for (int32_t y = 0; y < h; ++y) {
        uint32_t* row = image.Row(y);
        for (int32_t x = 0; x < w; ++x) {
            uint32_t out = 0;
            for (int shift = 0; shift <= 16; shift += 8) {
                int32_t sum = 0;
                for (int32_t dy = -1; dy <= 1; ++dy)
                    for (int32_t dx = -1; dx <= 1; ++dx) {
                        // The weights add up to 28 - 4 * 2 - 4 * 1 = 16, so dividing by 16 leaves
                        // flat areas alone. A centre of 100 among neighbours of 90 gives (2800 -
                        // 1080) / 16 = 107.
                        const int32_t weight = (dx == 0 && dy == 0) ? 28 : (dx == 0 || dy == 0) ? -2 : -1;
                        sum += weight * int32_t((at(x + dx, y + dy, x, y) >> shift) & 0xFF);
                    }
                out |= uint32_t(std::clamp(sum / 16, 0, 255)) << shift;
            }
            row[x] = out;
        }
    }
}

void TBitmap::ResampleTo(TBitmap& destination, bool sharpen)
{
    if (Empty() || destination.Empty())
        return;
    const host::TDibSection& src = *PixelsForReading();
    // Pixels() runs the copy-on-write step, so other bitmaps sharing the destination's image keep
    // their picture.
    host::TDibSection& dst = *destination.Pixels();
    const int32_t w = src.Width(), h = src.Height(), W = dst.Width(), H = dst.Height();
    const auto horizontal = Contributions(W, w);
    const auto vertical = Contributions(H, h);

    std::vector<uint8_t>& buffer = ResampleBuffer();
    const size_t need = size_t(W) * size_t(std::max(H, h)) * 3;
    // The division drops at most 4 bytes, which the added 6 cover: a need of 1004 gives 200 * 6 +
    // 6 = 1206. Old contents may stay, since the first pass writes each byte the second one reads.
    if (buffer.size() < need)
        buffer.resize(need / 5 * 6 + 6);

    for (int32_t y = 0; y < h; ++y) {
        const uint32_t* row = src.Row(y);
        uint8_t* out = &buffer[size_t(y) * size_t(W) * 3];
        for (int32_t x = 0; x < W; ++x) {
            float sum[3] = {0, 0, 0};
            for (const TContribution& c : horizontal[size_t(x)]) {
                const uint32_t p = row[c.Index];
                sum[0] += c.Weight * float(p & 0xFF);
                sum[1] += c.Weight * float((p >> 8) & 0xFF);
                sum[2] += c.Weight * float((p >> 16) & 0xFF);
            }
            out[x * 3] = ToByte(sum[0]);
            out[x * 3 + 1] = ToByte(sum[1]);
            out[x * 3 + 2] = ToByte(sum[2]);
        }
    }
    for (int32_t x = 0; x < W; ++x) {
        for (int32_t y = 0; y < H; ++y) {
            float sum[3] = {0, 0, 0};
            for (const TContribution& c : vertical[size_t(y)]) {
                const uint8_t* p = &buffer[(size_t(c.Index) * size_t(W) + size_t(x)) * 3];
                sum[0] += c.Weight * float(p[0]);
                sum[1] += c.Weight * float(p[1]);
                sum[2] += c.Weight * float(p[2]);
            }
            dst.Row(y)[x] =
                uint32_t(ToByte(sum[0])) | (uint32_t(ToByte(sum[1])) << 8) | (uint32_t(ToByte(sum[2])) << 16);
        }
    }
    if (sharpen)
        Sharpen(dst);
    destination.Changed();
}

std::unique_ptr<TBitmap> TBitmap::CreateResampled(int32_t width, int32_t height, bool sharpen)
{
    auto result = NewBitmap();
    // At the same size the result only shares this bitmap's image until one of them changes, and
    // the sharpen flag is not consulted.
    if (width == Width() && height == Height()) {
        result->Assign(this);
        return result;
    }
    result->SetPixelFormat(TPixelFormat::Bit24);
    result->SetSize(width, height);
    ResampleTo(*result, sharpen);
    return result;
}

} // namespace graphics
