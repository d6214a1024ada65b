#include "host/gdi/GlyphCompositing.h"

#include "host/base/Geometry.h"
#include "host/gdi/TDibSection.h"

#include <algorithm>
#include <cstring>

namespace host {

static bool& OwnCompositing()
{
    static bool on = true;
    return on;
}

void SetOwnGlyphCompositing(bool on)
{
    OwnCompositing() = on;
}

bool OwnGlyphCompositing()
{
    return OwnCompositing();
}

// Every byte of x times a / 255, rounded as Qt's raster engine rounds it, two bytes a multiply.
static inline uint32_t ByteMul(uint32_t x, uint32_t a)
{
    uint64_t t = ((uint64_t(x) | (uint64_t(x) << 24)) & 0x00FF00FF00FF00FFull) * a;
    t = (t + ((t >> 8) & 0x00FF00FF00FF00FFull) + 0x0080008000800080ull) >> 8;
    t &= 0x00FF00FF00FF00FFull;
    return uint32_t(t) | uint32_t(t >> 24);
}

TGlyphMask MakeGlyphMask(int32_t left, int32_t top, int32_t width, int32_t height, const uint8_t* rows,
                         size_t stride)
{
    TGlyphMask mask;
    if (width <= 0 || height <= 0 || width > 0xFFFF)
        return mask;
    mask.Left = left;
    mask.Top = top;
    mask.Width = width;
    mask.Height = height;
    mask.Coverage.resize(size_t(width) * size_t(height));
    mask.RowRuns.reserve(size_t(height) + 1);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* source = rows + size_t(y) * stride;
        std::memcpy(mask.Coverage.data() + size_t(y) * size_t(width), source, size_t(width));
        mask.RowRuns.push_back(uint32_t(mask.Runs.size() / 2));
        for (int32_t x = 0; x < width;) {
            if (source[x] == 0) {
                ++x;
                continue;
            }
            const int32_t start = x;
            while (x < width && source[x] != 0)
                ++x;
            mask.Runs.push_back(uint16_t(start));
            mask.Runs.push_back(uint16_t(x));
        }
    }
    mask.RowRuns.push_back(uint32_t(mask.Runs.size() / 2));
    return mask;
}

namespace {
/// A colour times every coverage, and a paper pixel blended with it at every coverage.
struct TColorProducts {
    uint32_t Source = 0;
    uint32_t Paper = 0;
    bool Made = false;
    bool PaperMade = false;
    uint32_t Times[256];
    uint32_t OnPaper[256];
};
} // namespace

// The products of the last few colours and papers drawn.
static TColorProducts& ProductsOf(uint32_t source, const uint32_t* paper)
{
    static TColorProducts products[4];
    static unsigned next = 0;
    for (TColorProducts& p : products)
        if (p.Made && p.Source == source && (!paper || (p.PaperMade && p.Paper == *paper)))
            return p;
    TColorProducts* p = nullptr;
    if (paper)
        for (TColorProducts& q : products)
            if (q.Made && q.Source == source && !q.PaperMade)
                p = &q;
    if (!p) {
        p = &products[next++ % 4];
        p->Source = source;
        p->Made = true;
        p->PaperMade = false;
        for (uint32_t a = 0; a < 256; ++a)
            p->Times[a] = ByteMul(source, a);
    }
    if (paper) {
        p->Paper = *paper;
        p->PaperMade = true;
        for (uint32_t a = 0; a < 256; ++a)
            p->OnPaper[a] = p->Times[a] + ByteMul(*paper, 255 - a);
    }
    return *p;
}

TGlyphBlender::TGlyphBlender(TDibSection& surface, uint32_t pixel, const std::vector<TRect>& clip)
    : m_surface(surface), m_clip(clip), m_source(pixel | 0xFF000000u),
      m_times(ProductsOf(m_source, nullptr).Times)
{
    // The colour is opaque: a covered pixel's fourth byte ends as Qt leaves it, 255.
    for (size_t i = 1; i < clip.size() && m_banded; ++i)
        m_banded = clip[i - 1].Top <= clip[i].Top && clip[i - 1].Bottom <= clip[i].Bottom;
}

void TGlyphBlender::ChoosePaper(uint32_t paper)
{
    TColorProducts& products = ProductsOf(m_source, &paper);
    m_times = products.Times;
    m_paper = paper;
    m_onPaper = products.OnPaper;
}

void TGlyphBlender::Draw(const TGlyphMask& mask, int32_t x, int32_t baseline)
{
    const int32_t left = x + mask.Left, top = baseline + mask.Top;
    auto clip = m_clip.begin();
    if (m_banded)
        clip = std::partition_point(m_clip.begin(), m_clip.end(),
                                    [top](const TRect& r) { return r.Bottom <= top; });
    for (; clip != m_clip.end() && !(m_banded && clip->Top >= top + mask.Height); ++clip)
        Draw(mask, left, top, *clip);
}

void TGlyphBlender::Draw(const TGlyphMask& mask, int32_t left, int32_t top, const TRect& clip)
{
    const TRect r = Intersect({left, top, left + mask.Width, top + mask.Height}, clip);
    if (r.IsEmpty())
        return;
    // Everything the loops read is held in locals: the pixels written are 32-bit words, which the
    // compiler must otherwise assume may be the tables, the runs or the paper, and read them again
    // after every pixel. A row is blended from its first covered pixel to its last in one stretch:
    // the stretches between are short, and a pixel of no coverage comes out as it was.
    const uint16_t* runs = mask.Runs.data();
    const uint32_t* rowRuns = mask.RowRuns.data();
    const uint8_t* rows = mask.Coverage.data();
    const size_t width = size_t(mask.Width);
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
        const size_t row = size_t(y - top);
        const uint32_t first = rowRuns[row], last = rowRuns[row + 1];
        if (first == last)
            continue;
        const int32_t from = std::max(left + runs[first * 2], r.Left);
        const int32_t to = std::min(left + runs[last * 2 - 1], r.Right);
        if (from >= to)
            continue;
        const uint8_t* coverage = rows + row * width - left;
        uint32_t* pixels = m_surface.Row(y);
        // The first pixel met tells the paper: most of the others stand on it too.
        if (!m_onPaper)
            ChoosePaper(pixels[from]);
        const uint32_t paper = m_paper;
        const uint32_t* onPaper = m_onPaper;
        const uint32_t* times = m_times;
        for (int32_t i = from; i < to; ++i) {
            const uint32_t a = coverage[i];
            const uint32_t d = pixels[i];
            pixels[i] = d == paper ? onPaper[a] : times[a] + ByteMul(d, 255 - a);
        }
    }
}

} // namespace host
