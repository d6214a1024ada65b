/*
 * Lowers the number of colours in bitmaps and turns them by a quarter. ReduceBitmapColorDepth
 * loses no colour detail in opaque pictures: it counts the distinct colours and, if a table of 256
 * can hold them, builds a BMP image in memory at the smallest fitting depth and loads it back.
 * ReduceColors is lossy: TOctree derives a palette from the pixels, TColorLookup maps each pixel
 * to an entry, and at higher levels the error is spread over neighbouring pixels. Both first
 * switch the bitmap they are given to 24 bits, so the caller's object changes even when nothing
 * else comes of the call.
 */
#include "graphics/ColorReduction.h"

#include "host/gdi/TDibSection.h"
#include "graphics/Bitmap.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace graphics {

// Returns a reference, so callers switch the setting by assigning to the result. It affects
// ReduceBitmapColorDepth, not ReduceColors.
bool& AvoidFourBitImages()
{
    static bool avoid = false;
    return avoid;
}

static void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    // Low byte first, as the BMP format requires: 0x1234 is written as 34 12.
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

static void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void ReduceBitmapColorDepth(TBitmap& bitmap)
{
    if (bitmap.Empty())
        return;
    bitmap.SetPixelFormat24();
    const host::TDibSection* pixels = bitmap.PixelsForReading();
    if (!pixels)
        return;
    const int32_t width = pixels->Width(), height = pixels->Height();
    const bool transparent = bitmap.Transparent();
    const uint32_t transparentPixel =
        transparent ? host::ColorToPixel(bitmap.TransparentRgb(bitmap.TransparentColor())) & 0xFFFFFF : 0;
    // Pixel values are blue + green x 256 + red x 65536, the order the table is sorted in.
    std::unordered_set<uint32_t> seen;
    std::vector<uint32_t> values;
    auto valueAt = [&](int32_t x, int32_t y) {
        const uint32_t p = pixels->Row(y)[x] & 0xFFFFFF;
        // Transparent pixels share the value 0xFFFFFF. As the highest 24-bit value it sorts behind
        // every other colour in use.
        return transparent && p == transparentPixel ? 0xFFFFFFu : p;
    };
    // Runs of one colour are the common case (and the whole of a picture whose data is missing):
    // a pixel equal to the one before is not looked up again.
    bool any = false;
    uint32_t previous = 0;
    // The limit is tested once per row, so the list may grow past 257 before the scan stops. The
    // scan direction does not affect the result, because the values are sorted later.
    for (int32_t y = height - 1; y >= 0 && values.size() <= 256; --y)
        for (int32_t x = width - 1; x >= 0; --x) {
            const uint32_t value = valueAt(x, y);
            if (any && value == previous)
                continue;
            any = true;
            previous = value;
            if (seen.insert(value).second)
                values.push_back(value);
        }
    // The transparent entry is reserved even if no pixel uses it, which can push a picture with
    // 256 other colours over the limit.
    if (transparent && seen.insert(0xFFFFFF).second)
        values.push_back(0xFFFFFF);
    if (values.size() > 256)
        return;
    // Unused values are added from 0 upwards until there are 17, which forces 8 bits: a picture
    // with 5 colours gains 12 entries. One or two colours still give a 1-bit image.
    if (AvoidFourBitImages() && values.size() >= 3 && values.size() <= 16)
        for (uint32_t v = 0; values.size() < 17; ++v)
            if (seen.insert(v).second)
                values.push_back(v);
    std::sort(values.begin(), values.end());
    const int depth = values.size() <= 2 ? 1 : (values.size() <= 16 ? 4 : 8);
    // Bits are rounded up to bytes, then to a multiple of four as BMP rows require: width 10 at 4
    // bits is 40 bits, 5 bytes, padded to 8.
    const uint32_t rowBytes = ((uint32_t(width) * uint32_t(depth) + 7) / 8 + 3) / 4 * 4;
    // Four bytes for each of the 1 << depth entries, so 64 at 4 bits.
    const uint32_t tableBytes = 4u << depth;
    const uint32_t imageBytes = rowBytes * uint32_t(height);

    std::vector<uint8_t> bmp;
    bmp.reserve(54 + tableBytes + imageBytes);
    // The 54 bytes before the colour table are the BMP file header of 14 bytes and the info header
    // of 40.
    bmp.push_back('B');
    bmp.push_back('M');
    Put32(bmp, 54 + tableBytes + imageBytes);
    Put32(bmp, 0);
    Put32(bmp, 54 + tableBytes);
    Put32(bmp, 40);
    Put32(bmp, uint32_t(width));
    // A positive height means the rows are stored bottom up, which is why the pixel loop below
    // starts at the last row.
    Put32(bmp, uint32_t(height));
    Put16(bmp, 1);
    Put16(bmp, uint16_t(depth));
    Put32(bmp, 0);
    Put32(bmp, imageBytes);
    for (int i = 0; i < 4; ++i)
        Put32(bmp, 0);
    // Written low byte first, a value comes out as blue, green, red, zero, the order of a BMP
    // table entry. Entries beyond the colours in use are filled with zero to give the table its
    // full size.
    for (uint32_t i = 0; i < (1u << depth); ++i)
        Put32(bmp, i < values.size() ? values[i] : 0);
    std::vector<uint8_t> row(rowBytes);
    // The first sorted value has index 0, so this pair is valid from the start and the search runs
    // only when the colour changes.
    uint32_t lastValue = values.front(), lastIndex = 0;
    for (int32_t y = height - 1; y >= 0; --y) {
        std::fill(row.begin(), row.end(), 0);
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t value = valueAt(x, y);
            if (value != lastValue) {
                lastValue = value;
                lastIndex = uint32_t(std::lower_bound(values.begin(), values.end(), value) - values.begin());
            }
            const uint32_t index = lastIndex;
            const uint32_t bit = uint32_t(x) * uint32_t(depth);
            // The leftmost pixel takes the highest bits of a byte. At 4 bits, x = 2 starts at bit
            // 8 and is shifted by 4 into the high half of byte 1; x = 3 starts at bit 12 and is
            // shifted by 0 into the low half.
            row[bit / 8] |= uint8_t(index << (8 - depth - int(bit % 8)));
        }
        bmp.insert(bmp.end(), row.begin(), row.end());
    }
    TBitmap reduced;
    // The original is replaced only after the new image has loaded; on failure it keeps its pixels
    // in 24-bit form.
    if (!reduced.LoadFromBytes(bmp.data(), bmp.size()))
        return;
    // Read before Assign replaces the bitmap's content, then put back.
    const bool keepTransparent = bitmap.Transparent();
    bitmap.Assign(&reduced);
    bitmap.SetTransparent(keepTransparent);
}

namespace {

/// The octree colour quantiser: leaves at depth 8 at most, reduced deepest first.
class TOctree {
public:
    explicit TOctree(size_t maxColors) : m_maxColors(maxColors) {}

    // Walks down from the root by one bit of each channel per level, creating missing nodes, and
    // adds the colour to the first leaf it meets. That leaf may lie above depth 8 if Reduce has
    // folded the branch.
    void Add(uint8_t r, uint8_t g, uint8_t b)
    {
        int32_t node = Root();
        for (int depth = 0;; ++depth) {
            TNode& n = m_nodes[size_t(node)];
            if (n.Leaf) {
                ++n.Count;
                n.Red += r;
                n.Green += g;
                n.Blue += b;
                break;
            }
            const int shift = 7 - depth;
            // The highest bits decide first. For red 200, green 100, blue 50 the top bits 1, 0, 0
            // choose child 4, and the next bits 1, 1, 0 choose child 6.
            const int child = 4 * ((r >> shift) & 1) + 2 * ((g >> shift) & 1) + ((b >> shift) & 1);
            if (m_nodes[size_t(node)].Children[child] < 0) {
                // NewNode can grow m_nodes and move its elements, so the index is held in a local
                // and the parent looked up again; the reference n must not be used after this
                // call.
                const int32_t made = NewNode(depth + 1);
                m_nodes[size_t(node)].Children[child] = made;
            }
            node = m_nodes[size_t(node)].Children[child];
        }
        // A loop is needed because folding a node with a single child leaves the number of leaves
        // unchanged.
        while (m_leaves > m_maxColors)
            Reduce();
    }

    std::vector<host::TColorRef> Palette() const
    {
        std::vector<host::TColorRef> palette;
        if (m_root >= 0)
            Collect(m_root, palette);
        return palette;
    }

private:
    struct TNode {
        bool Leaf = false;
        uint64_t Count = 0, Red = 0, Green = 0, Blue = 0;
        std::array<int32_t, 8> Children{-1, -1, -1, -1, -1, -1, -1, -1};
        // Links inner nodes of the same depth into a list whose head is in m_reducible.
        int32_t NextReducible = -1;
    };

    int32_t Root()
    {
        if (m_root < 0)
            m_root = NewNode(0);
        return m_root;
    }

    int32_t NewNode(int depth)
    {
        m_nodes.emplace_back();
        const int32_t index = int32_t(m_nodes.size() - 1);
        // Eight levels use up the 8 bits of each channel, so a node at depth 8 is always a leaf
        // and never enters a reducible list.
        if (depth == 8) {
            m_nodes.back().Leaf = true;
            ++m_leaves;
        } else {
            m_nodes.back().NextReducible = m_reducible[size_t(depth)];
            m_reducible[size_t(depth)] = index;
        }
        return index;
    }

    // Folds the most recently created inner node of the deepest level that has one. No inner node
    // lies deeper, so its children are all leaves and their sums can simply be added up.
    void Reduce()
    {
        int depth = 7;
        while (depth >= 0 && m_reducible[size_t(depth)] < 0)
            --depth;
        if (depth < 0)
            return;
        const int32_t index = m_reducible[size_t(depth)];
        TNode& n = m_nodes[size_t(index)];
        m_reducible[size_t(depth)] = n.NextReducible;
        size_t children = 0;
        for (int32_t& c : n.Children) {
            if (c < 0)
                continue;
            const TNode& child = m_nodes[size_t(c)];
            n.Count += child.Count;
            n.Red += child.Red;
            n.Green += child.Green;
            n.Blue += child.Blue;
            // The child stays in m_nodes but can no longer be reached, so indexes held elsewhere
            // remain valid.
            c = -1;
            ++children;
        }
        n.Leaf = true;
        // The children disappear and the node itself becomes a leaf: with 3 children, 10 leaves
        // become 8.
        m_leaves = m_leaves + 1 - children;
    }

    void Collect(int32_t index, std::vector<host::TColorRef>& palette) const
    {
        const TNode& n = m_nodes[size_t(index)];
        if (n.Leaf) {
            palette.push_back(n.Count ? host::Rgb(uint8_t(n.Red / n.Count), uint8_t(n.Green / n.Count),
                                                  uint8_t(n.Blue / n.Count))
                                      : 0);
            return;
        }
        for (int32_t c : n.Children)
            if (c >= 0)
                Collect(c, palette);
    }

    size_t m_maxColors;
    std::vector<TNode> m_nodes;
    int32_t m_root = -1;
    size_t m_leaves = 0;
    std::array<int32_t, 8> m_reducible{-1, -1, -1, -1, -1, -1, -1, -1};
};

/// Nearest palette entries, cached per 8 x 8 x 8 cube of colours.
class TColorLookup {
public:
    explicit TColorLookup(const std::vector<host::TColorRef>& palette) : m_palette(palette)
    {
        m_cells.fill(-1);
        // The first palette entry in a cell claims it. Every colour of that cell then maps to this
        // entry without a search, even if an entry in a neighbouring cell is closer.
        for (size_t i = 0; i < palette.size(); ++i) {
            int32_t& cell =
                m_cells[Cell(host::RedOf(palette[i]), host::GreenOf(palette[i]), host::BlueOf(palette[i]))];
            if (cell < 0)
                cell = int32_t(i);
        }
    }

    int32_t Find(int r, int g, int b)
    {
        int32_t& cell = m_cells[Cell(r, g, b)];
        // An unclaimed cell is settled by the first colour asked for and then serves the whole
        // cell, so the order of queries can influence the result. On equal distance the lower
        // index wins.
        if (cell < 0) {
            int best = INT32_MAX;
            for (size_t i = 0; i < m_palette.size(); ++i) {
                const int d = std::abs(r - host::RedOf(m_palette[i])) +
                              std::abs(g - host::GreenOf(m_palette[i])) +
                              std::abs(b - host::BlueOf(m_palette[i]));
                if (d < best) {
                    best = d;
                    cell = int32_t(i);
                }
            }
        }
        return std::max(cell, 0);
    }

private:
    // The top three bits of each channel form an index from 0 to 511: (200, 100, 50) gives 6, 3, 1
    // and so 384 + 24 + 1 = 409. Channels must lie within 0 to 255.
    static size_t Cell(int r, int g, int b) { return size_t((r >> 5) << 6 | (g >> 5) << 3 | (b >> 5)); }

    // Held by reference, so the palette must outlive the lookup.
    const std::vector<host::TColorRef>& m_palette;
    std::array<int32_t, 512> m_cells;
};

} // namespace

std::unique_ptr<TBitmap> ReduceColors(TBitmap& bitmap, int level)
{
    level = std::clamp(level, 0, 7);
    // Level 0 gives 2 entries, level 7 gives 256.
    const size_t entries = size_t(1) << (level + 1);
    bitmap.SetPixelFormat24();
    const host::TDibSection* source = bitmap.PixelsForReading();
    auto out = NewBitmap();
    if (!source || source->IsEmpty())
        return out;
    const int32_t width = source->Width(), height = source->Height();
    std::vector<host::TColorRef> palette;
    if (level == 0) {
        palette = {0x000000, 0xFFFFFF};
    } else {
        TOctree octree(entries);
        for (int32_t y = height - 1; y >= 0; --y)
            for (int32_t x = 0; x < width; ++x) {
                const uint32_t p = source->Row(y)[x];
                octree.Add(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p));
            }
        palette = octree.Palette();
    }
    // The octree may yield fewer colours than allowed; black fills the rest, before the lookup is
    // built on the table.
    palette.resize(entries, 0);
    TColorLookup lookup(palette);

    auto pixels = std::make_unique<host::TDibSection>(width, height);
    // Only the tables of 64, 128 and 256 entries are dithered; lower levels take the entry found
    // for the plain colour.
    const bool diffuse = level >= 5;
    // Three rows of errors per channel (this row, the next, the one after), with room for 2 pixels
    // beyond each edge.
    const size_t span = size_t(width) + 4;
    std::vector<int32_t> errors[3][3];
    for (auto& channel : errors)
        for (auto& row : channel)
            row.assign(span, 0);
    for (int32_t y = 0; y < height; ++y) {
        // Rows alternate in direction, and d mirrors the horizontal offsets so that errors always
        // move ahead of the scan.
        const int d = y % 2 == 0 ? 1 : -1;
        const uint32_t* in = source->Row(y);
        uint32_t* target = pixels->Row(y);
        for (int32_t i = 0; i < width; ++i) {
            const int32_t x = d > 0 ? i : width - 1 - i;
            int value[3] = {int(in[x] >> 16 & 0xFF), int(in[x] >> 8 & 0xFF), int(in[x] & 0xFF)};
            if (diffuse)
                for (int c = 0; c < 3; ++c)
                    value[c] = std::clamp(value[c] + (errors[c][0][size_t(x) + 2] + 16) / 32, 0, 255);
            const int32_t index = lookup.Find(value[0], value[1], value[2]);
            const host::TColorRef chosen = palette[size_t(index)];
            target[x] = host::ColorToPixel(chosen);
            if (!diffuse)
                continue;
            const int entry[3] = {host::RedOf(chosen), host::GreenOf(chosen), host::BlueOf(chosen)};
            for (int c = 0; c < 3; ++c) {
                const int e = value[c] - entry[c];
                auto add = [&](int row, int dx, int weight) {
                    // The shift by 2 keeps the index inside the row: x = 0 with offset -2 lands on
                    // 0, and the last pixel with offset 2 on width + 3, the final element.
                    errors[c][row][size_t(x + dx * d + 2)] += e * weight;
                };
                add(0, 1, 5);
                add(0, 2, 3);
                add(1, -2, 2);
                add(1, -1, 4);
                add(1, 0, 5);
                add(1, 1, 4);
                add(1, 2, 2);
                add(2, -1, 2);
                add(2, 0, 3);
                add(2, 1, 2);
            }
        }
        for (auto& channel : errors) {
            // The two swaps move each error row up by one; the row just used ends up last and is
            // cleared for reuse.
            std::swap(channel[0], channel[1]);
            std::swap(channel[1], channel[2]);
            std::fill(channel[2].begin(), channel[2].end(), 0);
        }
    }
    auto result = NewBitmapOfSize(width, height);
    result->SetPalette(palette);
    result->SetPixelFormat(TPixelFormat::Bit8);
    // Set again so that the final table is this one, whatever the change of format did to it.
    result->SetPalette(palette);
    host::TDibSection* target = result->Pixels();
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(target->Row(y), pixels->Row(y), size_t(width) * 4);
    return result;
}

// Turns the picture counter-clockwise and replaces the caller's bitmap with a new one; a null or
// empty bitmap is left as it is.
void RotateBitmapQuarterTurn(std::unique_ptr<TBitmap>& bitmap)
{
    if (!bitmap || bitmap->Empty())
        return;
    const host::TDibSection* source = bitmap->PixelsForReading();
    const int32_t width = source->Width(), height = source->Height();
    // Width and height change places. In a 3 x 2 picture, the top right pixel (2, 0) moves to (0,
    // 0) and the top left one to (0, 2).
    auto turned = NewBitmapOfSize(height, width);
    const TPixelFormat format = bitmap->PixelFormat();
    if (format <= TPixelFormat::Bit8 && !bitmap->Palette().empty())
        turned->SetPalette(bitmap->Palette());
    turned->SetPixelFormat(format);
    if (format <= TPixelFormat::Bit8 && !bitmap->Palette().empty())
        turned->SetPalette(bitmap->Palette());
    host::TDibSection* target = turned->Pixels();
    // Every pixel moves, whatever the format.
    for (int32_t i = 0; i < height; ++i)
        for (int32_t j = 0; j < width; ++j)
            target->Row(width - 1 - j)[i] = source->Row(i)[j];
    // The old bitmap owns the source pixels, so it is released only after the copy is complete.
    bitmap = std::move(turned);
}

} // namespace graphics
