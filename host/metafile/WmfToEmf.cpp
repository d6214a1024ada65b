/*
 * Turns the records of a Windows metafile into records of an enhanced metafile. ConvertWmfToEmf
 * checks the header, walks the records once to check their sizes and learn whether one sets the
 * window extent, then has TWmfToEmf write the opening mapping with Begin and translate the records
 * one by one with Record. The converter carries what the records only imply: a table of objects
 * found by position, the window mapping with its saved copies, and the code page of the selected
 * font. Begin has to run before the first Record, because it writes the mapping the picture is
 * drawn through.
 */
#include "host/metafile/WmfConverter.h"

#include "host/base/Numeric.h"
#include "host/base/TByteCursor.h"
#include "host/locale/CodePage.h"
#include "host/metafile/EmfFormat.h"
#include "host/metafile/EmfWriter.h"
#include "host/metafile/EnhMetafile.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace host {

namespace wmfread {

/// The parameters of one record: 16-bit words, read as zero past their end.
struct TParams {
    // Points into the caller's metafile bytes and owns nothing, so those bytes must outlive the
    // conversion.
    const uint8_t* Data = nullptr;
    size_t Size = 0; ///< bytes

    // Counts whole words; an odd last byte is left out.
    size_t Words() const { return Size / 2; }
    uint16_t U(size_t i) const
    {
        // The low byte comes first, so the bytes 34 12 give 0x1234. The test wants both bytes of
        // the word: with a Size of 5, word 1 can be read and word 2 gives 0, since 2 * 2 + 2 is 6.
        return 2 * i + 2 <= Size ? uint16_t(Data[2 * i] | Data[2 * i + 1] << 8) : 0;
    }
    // Coordinates and sizes are signed: the word 0xFFFF is -1.
    int16_t I(size_t i) const { return int16_t(U(i)); }
    // Two words, the low one first. A missing high word reads as zero like any other.
    uint32_t U32(size_t i) const { return uint32_t(U(i)) | uint32_t(U(i + 1)) << 16; }
    // A missing word reads the same as a stored zero, so code that must tell a short record from
    // zeros asks here first.
    bool Has(size_t words) const { return Words() >= words; }
};

// Free marks a place the next object may take. Other holds the place of an object that was not
// converted, so that the indices after it stay right.
enum class TSlotKind : uint8_t { Free, Pen, Brush, Font, Palette, Region, Other };

/// An object of the Windows metafile's table and the enhanced metafile object made for it.
struct TSlot {
    TSlotKind Kind = TSlotKind::Free;
    // Stays 0 for regions and for Other, which have no object in the enhanced metafile;
    // DeleteObject relies on that.
    uint32_t Handle = 0;
    // A region is never created as an object in the output. Its rectangles are kept here and
    // written out again in each record that paints with it or clips to it.
    std::vector<TRect> Rects; ///< a region's rectangles, logical units
    TRect RegionBox;
};

// The part of the metafile's window state that has to be known here and not just passed on:
// relative window records and the conversion of clip regions to device units are computed from it.
struct TMapping {
    TPoint WindowOrg;
    // Starts at 1 and not 0 because ToDevice divides by it; the places that change it keep zero
    // out as well.
    TSize WindowExt{1, 1};
};

/// The code page of a font's character set, for the 8-bit text of the metafile.
static uint16_t WmfCodePageOfCharSet(uint8_t charSet)
{
    // A character set without a case of its own, 0 among them, gets 1252. The choice affects more
    // than the glyphs: with a double-byte page such as 932 the decoded text can be shorter than
    // its bytes, and Text then leaves out the advances.
    switch (charSet) {
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    default:
        return 1252;
    }
}

/// The size of a bitmap's header and colour table at the start of `data`; 0 when it does not fit.
static size_t WmfDibInfoSize(const uint8_t* data, size_t size, uint16_t usage)
{
    // Callers take the result as the point where the pixel bits begin, and treat 0 as "no usable
    // bitmap". The cursor's failure is tested once, after the reads, instead of after each of
    // them.
    TByteCursor cur(data, size);
    const uint32_t headerSize = cur.ReadU32();
    uint32_t bitCount = 0, compression = 0, used = 0;
    // With usage 1 the colour table holds 16-bit palette indices instead of 4-byte colours.
    size_t entrySize = usage == 1 ? 2 : 4;
    if (headerSize == 12) {
        // The 12-byte header has 16-bit width, height and planes ahead of the bit count, and its
        // colours take 3 bytes. It has no compression or used-colours field, so both stay 0.
        cur.Skip(6);
        bitCount = cur.ReadU16();
        if (usage != 1)
            entrySize = 3;
    } else if (headerSize >= 40 && headerSize <= 1024) {
        // Width and height take 4 bytes each here and the planes 2. The 12 bytes skipped further
        // down are the image size and the two resolutions.
        cur.Skip(10);
        bitCount = cur.ReadU16();
        compression = cur.ReadU32();
        cur.Skip(12);
        used = cur.ReadU32();
    } else {
        return 0;
    }
    if (cur.Failed())
        return 0;
    // A used count of 0 means a full table for up to 8 bits per pixel. A 4-bit bitmap with a
    // 40-byte header and 4-byte entries thus comes to 40 + 16 * 4 = 104 bytes.
    uint64_t entries = used;
    if (entries == 0 && bitCount <= 8)
        entries = uint64_t(1) << bitCount;
    if (bitCount > 8 && used == 0)
        entries = 0;
    // Summed in 64 bits, so that a huge used count cannot wrap round and pass the comparison with
    // `size`.
    uint64_t total = headerSize + entries * entrySize;
    // With a header of exactly 40 bytes the colour masks follow it as separate data: three masks
    // for compression 3, four for compression 6. Longer headers hold the masks inside, so nothing
    // is added for them.
    if (headerSize == 40 && (compression == 3 || compression == 6))
        total += compression == 3 ? 12 : 16;
    return total <= size ? size_t(total) : 0;
}

// Writes into a TEmfWriter it does not own. Call Begin once, then Record for each record in file
// order: object indices, saved states and relative window changes depend on all the records
// before.
class TWmfToEmf {
public:
    // The header's object count sets the first size of the table, capped at EmfMaxHandles.
    // CreateObject lets it grow when the count was too low.
    TWmfToEmf(const TWmfPlacing& placing, TEmfWriter& writer, size_t objects)
        : m_writer(writer), m_slots(std::min<size_t>(objects, EmfMaxHandles))
    {
        // The frame's size, turned from 0.01 mm into pixels of the reference device; the factor
        // 100 brings the device's millimetres to the same unit. At least 1 each way, so a tiny or
        // empty frame still has a viewport to map onto.
        m_viewport = {std::max(1, MulDiv(placing.SizeMM.Cx, ReferenceDevice::WidthPixels,
                                         ReferenceDevice::WidthMillimetres * 100)),
                      std::max(1, MulDiv(placing.SizeMM.Cy, ReferenceDevice::HeightPixels,
                                         ReferenceDevice::HeightMillimetres * 100))};
        m_box = placing.Box;
    }

    // Writes the mapping that holds until the metafile changes it. The window is the placeable box
    // when there is one. Without a box, a metafile that never sets its extent gets a window as
    // large as the viewport, one unit per pixel, and one that does set it starts from 1 by 1 until
    // its own record arrives.
    void Begin(bool setsWindow)
    {
        Simple(emr::SetMapMode, uint32_t(mapmode::Anisotropic));
        if (m_box) {
            m_map.WindowOrg = {m_box->Left, m_box->Top};
            // Right less left may be negative; the axis then runs the other way, which the mapping
            // allows.
            m_map.WindowExt = {m_box->Right - m_box->Left, m_box->Bottom - m_box->Top};
        } else if (!setsWindow) {
            m_map.WindowExt = m_viewport;
        }
        // A box without width or height would give an extent of zero, which ToDevice could not
        // divide by.
        if (m_map.WindowExt.Cx == 0 || m_map.WindowExt.Cy == 0)
            m_map.WindowExt = m_viewport;
        PointRecord(emr::SetWindowOrgEx, m_map.WindowOrg.X, m_map.WindowOrg.Y);
        PointRecord(emr::SetWindowExtEx, m_map.WindowExt.Cx, m_map.WindowExt.Cy);
        PointRecord(emr::SetViewportOrgEx, 0, 0);
        PointRecord(emr::SetViewportExtEx, m_viewport.Cx, m_viewport.Cy);
        // Gives the writer the whole frame as the area drawn on, as the blit and text records
        // below carry only an empty bounds rectangle.
        m_writer.AddBounds({0, 0, m_viewport.Cx, m_viewport.Cy});
    }

    void Record(uint16_t function, const TParams& p);

private:
    // Writes a record whose only content is one 32-bit value.
    void Simple(uint32_t type, uint32_t value)
    {
        m_writer.Begin(type);
        m_writer.U32(value);
        m_writer.End();
    }
    // Writes a record made of two signed 32-bit values, x first. The Windows metafile stores y
    // first, so callers pass word 1 and then word 0.
    void PointRecord(uint32_t type, int32_t x, int32_t y)
    {
        m_writer.Begin(type);
        m_writer.I32(x);
        m_writer.I32(y);
        m_writer.End();
    }
    /// A rectangle given as bottom, right, top, left from word `at`.
    static TRect ReversedRect(const TParams& p, size_t at)
    {
        // Windows metafile records hold their arguments last one first. With `at` 0 and the words
        // 40, 30, 20, 10 the result is left 10, top 20, right 30, bottom 40.
        return {p.I(at + 3), p.I(at + 2), p.I(at + 1), p.I(at)};
    }
    void RectRecord(uint32_t type, const TRect& r)
    {
        m_writer.Begin(type);
        m_writer.Rect(r);
        m_writer.End();
    }
    TRect ToDevice(const TRect& r) const;
    void Points(uint32_t type, const TParams& p);
    void PolyPolygon(const TParams& p);
    void Text(const TParams& p, bool extended);
    void Blit(uint16_t function, const TParams& p);
    void CreateObject(TSlotKind kind, TSlot slot = {});
    void SelectObject(uint16_t index);
    void DeleteObject(uint16_t index);
    void CreatePen(const TParams& p);
    void CreateBrush(const TParams& p);
    void CreatePatternBrush(const TParams& p, bool dib);
    void CreateFont(const TParams& p);
    void CreatePalette(const TParams& p);
    void CreateRegion(const TParams& p);
    void RegionData(const std::vector<TRect>& rects, const TRect& box, bool device);
    void FillRegion(uint16_t function, const TParams& p);

    // Held by reference: the writer must outlive the converter, and the caller finishes it.
    TEmfWriter& m_writer;
    // The position in this table is the index by which the metafile's records name an object, so
    // places are never moved or closed up.
    std::vector<TSlot> m_slots;
    // In reference-device pixels and fixed for the whole conversion, since the metafile's own
    // viewport records are dropped.
    TSize m_viewport;
    std::optional<TRect> m_box;
    TMapping m_map;
    // Grows and shrinks along with the SaveDC and RestoreDC records written, so that m_map matches
    // the mapping the player has at the same point.
    std::vector<TMapping> m_saved;
    // Set when a font is selected; 0 stands for text whose bytes are used as character codes
    // without decoding.
    uint16_t m_codePage = 1252;
    std::vector<uint16_t> m_fontCodePages; ///< by slot
};

// Applies the window-to-viewport mapping by hand, for clip regions, which an enhanced metafile
// holds in device units. With a window origin of 100, an extent of 200 and a viewport of 400, x =
// 150 becomes 50 * 400 / 200 = 100. The product is taken in 64 bits before the division.
TRect TWmfToEmf::ToDevice(const TRect& r) const
{
    auto x = [&](int32_t v) {
        return int32_t(int64_t(v - m_map.WindowOrg.X) * m_viewport.Cx / m_map.WindowExt.Cx);
    };
    auto y = [&](int32_t v) {
        return int32_t(int64_t(v - m_map.WindowOrg.Y) * m_viewport.Cy / m_map.WindowExt.Cy);
    };
    TRect d{x(r.Left), y(r.Top), x(r.Right), y(r.Bottom)};
    // A negative extent mirrors the axis and swaps the edges; a region's rectangles need left
    // before right and top before bottom.
    if (d.Left > d.Right)
        std::swap(d.Left, d.Right);
    if (d.Top > d.Bottom)
        std::swap(d.Top, d.Bottom);
    return d;
}

void TWmfToEmf::Points(uint32_t type, const TParams& p)
{
    // Takes the smaller of the stated count and the points the record really holds. An empty
    // record is covered too: Words() - 1 wraps to a huge number, but U(0) is then 0 and the
    // minimum is 0.
    const size_t count = std::min<size_t>(p.U(0), (p.Words() - 1) / 2);
    if (count == 0)
        return;
    // Starts inside out, so that the first point sets all four edges. The count of 0 has already
    // left by now, so these start values never get written.
    TRect bounds{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (size_t i = 0; i < count; ++i) {
        const int16_t x = p.I(1 + 2 * i), y = p.I(2 + 2 * i);
        bounds = {std::min<int32_t>(bounds.Left, x), std::min<int32_t>(bounds.Top, y),
                  std::max<int32_t>(bounds.Right, x), std::max<int32_t>(bounds.Bottom, y)};
    }
    m_writer.Begin(type);
    m_writer.Rect(bounds);
    m_writer.U32(uint32_t(count));
    // Both formats store these points as 16-bit x, y pairs, so the bytes after the count word are
    // copied unchanged, 4 for each point.
    m_writer.Raw(p.Data + 2, count * 4);
    m_writer.End();
}

// The words are the number of polygons, the point count of each, then all the points in one run.
// Unlike Points, which shortens a list that runs over, a record too short for its counts is
// dropped whole.
void TWmfToEmf::PolyPolygon(const TParams& p)
{
    const size_t polygons = p.U(0);
    if (polygons == 0 || !p.Has(1 + polygons))
        return;
    // The counts are checked before any point is read. Two polygons of 3 and 4 points need 1 + 2 +
    // 7 * 2 = 17 words, and their points begin at word 3.
    uint64_t total = 0;
    for (size_t i = 0; i < polygons; ++i)
        total += p.U(1 + i);
    if (!p.Has(1 + polygons + size_t(total) * 2) || total == 0)
        return;
    const size_t first = 1 + polygons;
    TRect bounds{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (size_t i = 0; i < total; ++i) {
        const int16_t x = p.I(first + 2 * i), y = p.I(first + 2 * i + 1);
        bounds = {std::min<int32_t>(bounds.Left, x), std::min<int32_t>(bounds.Top, y),
                  std::max<int32_t>(bounds.Right, x), std::max<int32_t>(bounds.Bottom, y)};
    }
    m_writer.Begin(emr::PolyPolygon16);
    m_writer.Rect(bounds);
    m_writer.U32(uint32_t(polygons));
    m_writer.U32(uint32_t(total));
    // The counts widen from 16 to 32 bits, so they are written one by one; the points keep their
    // form and are copied.
    for (size_t i = 0; i < polygons; ++i)
        m_writer.U32(p.U(1 + i));
    m_writer.Raw(p.Data + first * 2, size_t(total) * 4);
    m_writer.End();
}

// Handles both text records, whose layouts differ. The extended one gives position, count,
// options, an optional rectangle, the string and optional advances; the plain one gives the count,
// the string and then the position.
void TWmfToEmf::Text(const TParams& p, bool extended)
{
    TPoint at;
    size_t count = 0;
    uint32_t options = 0;
    TRect rect;
    size_t stringWord = 0;
    if (extended) {
        at = {p.I(1), p.I(0)};
        count = p.U(2);
        options = p.U(3);
        stringWord = 4;
        // The rectangle is present only when one of these options is set, and it moves the string
        // from word 4 to word 8. It is stored left, top, right, bottom, not reversed.
        if (options & (textout::Opaque | textout::Clipped)) {
            rect = {p.I(4), p.I(5), p.I(6), p.I(7)};
            stringWord = 8;
        }
    } else {
        count = p.U(0);
        stringWord = 1;
        // The string is filled up to a whole word. With 5 characters it takes words 1 to 3, so y
        // is word 4 and x is word 5.
        const size_t after = 1 + (count + 1) / 2;
        at = {p.I(after + 1), p.I(after)};
    }
    // Compared in bytes, because an odd count may end in the middle of a word. A string that runs
    // past the record drops the record.
    if (stringWord * 2 + count > p.Size)
        return;
    const std::string_view bytes(reinterpret_cast<const char*>(p.Data + stringWord * 2), count);
    std::u16string text;
    if (m_codePage == 0)
        for (char c : bytes)
            text.push_back(char16_t(uint8_t(c)));
    else
        text = DecodeCodePage(bytes, m_codePage);
    // The advances belong to the bytes of the string, one for each. They are kept only if the
    // record holds them all and decoding gave one character per byte; otherwise they could not be
    // matched to characters and the text is written without them.
    std::vector<int32_t> advances;
    const size_t dxWord = stringWord + (count + 1) / 2;
    if (extended && p.Has(dxWord + count) && text.size() == count)
        for (size_t i = 0; i < count; ++i)
            advances.push_back(p.I(dxWord + i));
    // The record: its fixed part, then the text and the advances, each at a multiple of 4.
    constexpr uint32_t fixedSize = 76;
    // The size of the text after padding to a multiple of 4, which places the advances: 3
    // characters take 6 bytes, padded to 8, so the advances start at 76 + 8 = 84. This has to
    // agree with the Pad call after the text.
    const uint32_t textBytes = uint32_t((text.size() * 2 + 3) / 4 * 4);
    m_writer.Begin(emr::ExtTextOutW);
    // Right and bottom below left and top make an empty rectangle: no bounds are claimed for this
    // record.
    m_writer.Rect({0, 0, -1, -1});
    m_writer.U32(1); // compatible graphics mode
    m_writer.Float(1.0f);
    m_writer.Float(1.0f);
    m_writer.Point(at);
    m_writer.U32(uint32_t(text.size()));
    m_writer.U32(fixedSize);
    // The record holds characters and a single advance for each, so the flags for glyph indices
    // and for pairs of advances are cleared.
    m_writer.U32(options & ~uint32_t(textout::GlyphIndex | textout::Pdy));
    m_writer.Rect(rect);
    m_writer.U32(advances.empty() ? 0 : fixedSize + textBytes);
    for (char16_t c : text)
        m_writer.U16(uint16_t(c));
    m_writer.Pad();
    for (int32_t a : advances)
        m_writer.I32(a);
    m_writer.End();
}

void TWmfToEmf::Blit(uint16_t function, const TParams& p)
{
    // Writes a BitBlt or StretchBlt record. `dest` carries x, y, width and height in its four
    // fields, not edges. Both records share one layout up to the bitmap offsets; StretchBlt adds
    // the source size, which makes its fixed part 108 bytes instead of 100. Without a bitmap the
    // offsets and sizes are zero.
    auto blitRecord = [&](uint32_t type, const TRect& dest, uint32_t rop, TPoint src, TSize srcSize,
                          const uint8_t* dib, size_t infoSize, size_t bitsSize) {
        m_writer.Begin(type);
        m_writer.Rect({0, 0, -1, -1});
        m_writer.I32(dest.Left);
        m_writer.I32(dest.Top);
        m_writer.I32(dest.Right);
        m_writer.I32(dest.Bottom);
        m_writer.U32(rop);
        m_writer.Point(src);
        // The identity transform for the source: source coordinates are used as they stand.
        for (float f : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f})
            m_writer.Float(f);
        m_writer.U32(0); // background colour
        m_writer.U32(0); // colours of the table as they are
        const uint32_t fixed = type == emr::StretchBlt ? 108 : 100;
        m_writer.U32(dib ? fixed : 0);
        m_writer.U32(uint32_t(dib ? infoSize : 0));
        m_writer.U32(uint32_t(dib ? fixed + infoSize : 0));
        m_writer.U32(uint32_t(dib ? bitsSize : 0));
        if (type == emr::StretchBlt) {
            m_writer.I32(srcSize.Cx);
            m_writer.I32(srcSize.Cy);
        }
        if (dib)
            m_writer.Raw(dib, infoSize + bitsSize);
        m_writer.End();
    };
    switch (function) {
    case meta::PatBlt:
        // rop, height, width, y, x: dest as x, y, width, height.
        blitRecord(emr::BitBlt, {p.I(5), p.I(4), p.I(3), p.I(2)}, p.U32(0), {}, {}, nullptr, 0, 0);
        return;
    case meta::DibBitBlt: {
        // The form without a bitmap has exactly 9 words, one of them an unused word at 4 that
        // pushes the destination one word further on.
        const bool noBitmap = p.Words() == 9;
        const TRect dest =
            noBitmap ? TRect{p.I(8), p.I(7), p.I(6), p.I(5)} : TRect{p.I(7), p.I(6), p.I(5), p.I(4)};
        const TPoint src = {p.I(3), p.I(2)};
        if (noBitmap) {
            blitRecord(emr::BitBlt, dest, p.U32(0), src, {}, nullptr, 0, 0);
            return;
        }
        // The bitmap follows the 8 words of parameters. The subtraction is clamped, so a short
        // record gives a size of 0, for which WmfDibInfoSize returns 0 and nothing is written.
        const uint8_t* dib = p.Data + 16;
        const size_t dibSize = p.Size - std::min<size_t>(p.Size, 16);
        const size_t info = WmfDibInfoSize(dib, dibSize, 0);
        if (info)
            blitRecord(emr::StretchBlt, dest, p.U32(0), src, {dest.Right, dest.Bottom}, dib, info,
                       dibSize - info);
        return;
    }
    case meta::DibStretchBlt: {
        const bool noBitmap = p.Words() == 11;
        // As with DibBitBlt, the form without a bitmap has one extra word before the destination:
        // it starts at word 7 instead of word 6.
        const size_t d = noBitmap ? 7 : 6;
        const TRect dest{p.I(d + 3), p.I(d + 2), p.I(d + 1), p.I(d)};
        const TPoint src = {p.I(5), p.I(4)};
        const TSize srcSize = {p.I(3), p.I(2)};
        if (noBitmap) {
            blitRecord(emr::BitBlt, dest, p.U32(0), src, {}, nullptr, 0, 0);
            return;
        }
        const uint8_t* dib = p.Data + 20;
        const size_t dibSize = p.Size - std::min<size_t>(p.Size, 20);
        const size_t info = WmfDibInfoSize(dib, dibSize, 0);
        if (info)
            blitRecord(emr::StretchBlt, dest, p.U32(0), src, srcSize, dib, info, dibSize - info);
        return;
    }
    case meta::StretchDib: {
        // rop, usage, source height, width, y, x, destination height, width, y, x, bitmap.
        const uint16_t usage = p.U(2);
        const uint8_t* dib = p.Data + 22;
        const size_t dibSize = p.Size - std::min<size_t>(p.Size, 22);
        const size_t info = WmfDibInfoSize(dib, dibSize, usage);
        if (!info)
            return;
        m_writer.Begin(emr::StretchDIBits);
        m_writer.Rect({0, 0, -1, -1});
        m_writer.I32(p.I(10));
        m_writer.I32(p.I(9));
        m_writer.I32(p.I(6));
        m_writer.I32(p.I(5));
        m_writer.I32(p.I(4));
        m_writer.I32(p.I(3));
        // The fixed part of this record is 80 bytes, so the bitmap header starts at 80 and the
        // pixel bits at 80 + info. The two lie together in the source too, and one copy moves
        // both.
        m_writer.U32(80);
        m_writer.U32(uint32_t(info));
        m_writer.U32(uint32_t(80 + info));
        m_writer.U32(uint32_t(dibSize - info));
        m_writer.U32(usage);
        m_writer.U32(p.U32(0));
        m_writer.I32(p.I(8));
        m_writer.I32(p.I(7));
        m_writer.Raw(dib, dibSize);
        m_writer.End();
        return;
    }
    case meta::SetDIBToDev: {
        // usage, scan count, start scan, source y, x, height, width, destination y, x, bitmap.
        const uint16_t usage = p.U(0);
        const uint8_t* dib = p.Data + 18;
        const size_t dibSize = p.Size - std::min<size_t>(p.Size, 18);
        const size_t info = WmfDibInfoSize(dib, dibSize, usage);
        if (!info)
            return;
        m_writer.Begin(emr::SetDIBitsToDevice);
        m_writer.Rect({0, 0, -1, -1});
        m_writer.I32(p.I(8));
        m_writer.I32(p.I(7));
        m_writer.I32(p.I(4));
        m_writer.I32(p.I(3));
        m_writer.I32(p.I(6));
        m_writer.I32(p.I(5));
        // Here the fixed part is 76 bytes. The offsets count from the start of the record, its
        // type and size included.
        m_writer.U32(76);
        m_writer.U32(uint32_t(info));
        m_writer.U32(uint32_t(76 + info));
        m_writer.U32(uint32_t(dibSize - info));
        m_writer.U32(usage);
        // The start scan goes first and the scan count second, the reverse of their order in the
        // source record.
        m_writer.U32(p.U(2));
        m_writer.U32(p.U(1));
        m_writer.Raw(dib, dibSize);
        m_writer.End();
        return;
    }
    default:
        return;
    }
}

void TWmfToEmf::CreateObject(TSlotKind kind, TSlot slot)
{
    // A new object takes the lowest free place of the table.
    slot.Kind = kind;
    // Later records name objects by this position, so the search has to go from the start. If
    // places 0 to 3 are taken and 1 is deleted, the next object becomes number 1, not 4.
    // CreateFont repeats the same search and must change together with this one.
    for (size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i].Kind == TSlotKind::Free) {
            m_slots[i] = std::move(slot);
            return;
        }
    // A header that counts too few objects is common; the table grows as the records need.
    if (m_slots.size() < EmfMaxHandles)
        m_slots.push_back(std::move(slot));
}

// Like the other creating methods, takes a handle from the writer, writes the creating record with
// it, then puts the handle in the table, where SelectObject finds it by the metafile's index.
void TWmfToEmf::CreatePen(const TParams& p)
{
    TSlot slot;
    slot.Handle = m_writer.NewHandle();
    m_writer.Begin(emr::CreatePen);
    m_writer.U32(slot.Handle);
    m_writer.U32(p.U(0));
    m_writer.I32(p.I(1));
    m_writer.I32(0);
    // Keeps the three colour bytes and the two low bits of the top byte, which in a GDI colour
    // value mark a palette index or a palette-relative colour.
    m_writer.U32(p.U32(3) & 0x03FFFFFF);
    m_writer.End();
    CreateObject(TSlotKind::Pen, std::move(slot));
}

void TWmfToEmf::CreateBrush(const TParams& p)
{
    TSlot slot;
    slot.Handle = m_writer.NewHandle();
    uint32_t style = p.U(0);
    // Pattern brushes of this record carry no bitmap: they paint solid.
    if (style == brushstyle::Pattern || style == brushstyle::DibPattern || style == brushstyle::DibPatternPt)
        style = brushstyle::Solid;
    m_writer.Begin(emr::CreateBrushIndirect);
    m_writer.U32(slot.Handle);
    m_writer.U32(style);
    m_writer.U32(p.U32(1) & 0x03FFFFFF);
    m_writer.U32(p.U(3));
    m_writer.End();
    CreateObject(TSlotKind::Brush, std::move(slot));
}

// Builds a packed bitmap header in `info` and the pixels in `bits`, from either form of the
// record. When no bitmap can be made of it, a solid black brush is written instead, so that the
// object still takes its place in the table.
void TWmfToEmf::CreatePatternBrush(const TParams& p, bool dib)
{
    TSlot slot;
    slot.Handle = m_writer.NewHandle();
    std::vector<uint8_t> info, bits;
    uint32_t usage = 0;
    if (dib) {
        usage = p.U(1);
        const uint8_t* data = p.Data + 4;
        const size_t size = p.Size - std::min<size_t>(p.Size, 4);
        const size_t infoSize = WmfDibInfoSize(data, size, uint16_t(usage));
        if (infoSize) {
            info.assign(data, data + infoSize);
            bits.assign(data + infoSize, data + size);
        }
    } else if (p.Size >= 14) {
        // An old device-dependent bitmap: only its one-bit form has a meaning elsewhere.
        const int32_t width = p.U(1), height = p.U(2), stride = p.U(3);
        const uint8_t planes = p.Data[8], depth = p.Data[9];
        // Computed in 64 bits; the rows are read only if all of them lie within the record.
        const uint64_t need = 14 + uint64_t(stride) * height;
        if (planes == 1 && depth == 1 && width > 0 && height > 0 && need <= p.Size) {
            // Rows of a device-independent bitmap fill up to 4 bytes: a width of 8 gives (8 + 31)
            // / 32 * 4 = 4 bytes, where the old bitmap may have only 2.
            const uint32_t dibStride = uint32_t((width + 31) / 32 * 4);
            auto put32 = [&](uint32_t v) {
                for (int i = 0; i < 4; ++i)
                    info.push_back(uint8_t(v >> (8 * i)));
            };
            // A 40-byte header for one plane of one bit per pixel, uncompressed, with a table of
            // two colours: 0 is black and 1 is white.
            put32(40);
            put32(uint32_t(width));
            put32(uint32_t(height));
            put32(1 | 1 << 16);
            put32(0);
            put32(dibStride * uint32_t(height));
            put32(0);
            put32(0);
            put32(2);
            put32(0);
            put32(0x000000);
            put32(0xFFFFFF);
            // A positive height means the bottom row comes first, while the old bitmap starts at
            // the top, so the rows are taken in reverse. Bytes the source row lacks are filled
            // with zero.
            for (int32_t row = height - 1; row >= 0; --row) {
                const uint8_t* src = p.Data + 14 + size_t(row) * size_t(stride);
                for (uint32_t i = 0; i < dibStride; ++i)
                    bits.push_back(i < uint32_t(stride) ? src[i] : 0);
            }
        }
    }
    if (info.empty()) {
        m_writer.Begin(emr::CreateBrushIndirect);
        m_writer.U32(slot.Handle);
        m_writer.U32(brushstyle::Solid);
        m_writer.U32(0);
        m_writer.U32(0);
        m_writer.End();
    } else {
        m_writer.Begin(emr::CreateDIBPatternBrushPt);
        m_writer.U32(slot.Handle);
        m_writer.U32(usage);
        // The fixed part of the record is 32 bytes; the header with its colours follows, then the
        // pixels.
        m_writer.U32(32);
        m_writer.U32(uint32_t(info.size()));
        m_writer.U32(uint32_t(32 + info.size()));
        m_writer.U32(uint32_t(bits.size()));
        m_writer.Raw(info.data(), info.size());
        m_writer.Raw(bits.data(), bits.size());
        m_writer.End();
    }
    CreateObject(TSlotKind::Brush, std::move(slot));
}

// The 5 words of height, width, angles and weight widen to 32 bits, the 8 single-byte fields are
// copied, and the face name from byte 18 on becomes UTF-16. Fields missing from a short record
// read as zero.
void TWmfToEmf::CreateFont(const TParams& p)
{
    TSlot slot;
    slot.Handle = m_writer.NewHandle();
    const uint8_t* b = p.Data;
    auto byteAt = [&](size_t i) -> uint8_t {
        return i < p.Size ? b[i] : 0;
    };
    const uint8_t charSet = byteAt(13);
    std::string face;
    // Ends at a zero byte, at 32 characters or at the end of the record, whichever comes first, so
    // the name needs no terminator.
    for (size_t i = 18; i < std::min<size_t>(p.Size, 18 + 32) && b[i]; ++i)
        face.push_back(char(b[i]));
    const std::u16string face16 = DecodeCodePage(face, 1252);
    m_writer.Begin(emr::ExtCreateFontIndirectW);
    m_writer.U32(slot.Handle);
    for (size_t i = 0; i < 5; ++i)
        m_writer.I32(p.I(i));
    for (size_t i = 10; i < 18; ++i)
        m_writer.U8(byteAt(i));
    // The name field has a fixed 32 characters, and the last is always zero: longer names are cut
    // to 31.
    for (size_t i = 0; i < 32; ++i)
        m_writer.U16(i < face16.size() && i < 31 ? uint16_t(face16[i]) : 0);
    m_writer.End();
    // Finds the place CreateObject is about to give this font, so it must run before that call.
    // The code page is kept under the same index, where SelectObject looks it up. An entry left by
    // a deleted font does no harm, as the next font in that place overwrites it.
    size_t index = 0;
    while (index < m_slots.size() && m_slots[index].Kind != TSlotKind::Free)
        ++index;
    if (m_fontCodePages.size() <= index)
        m_fontCodePages.resize(index + 1, 1252);
    // Symbol fonts draw their bytes as they are.
    m_fontCodePages[index] = charSet == 2 ? 0 : WmfCodePageOfCharSet(charSet);
    CreateObject(TSlotKind::Font, std::move(slot));
}

void TWmfToEmf::CreatePalette(const TParams& p)
{
    TSlot slot;
    slot.Handle = m_writer.NewHandle();
    // The entries start after the version and count words, 4 bytes each. A count larger than the
    // record holds is cut to the entries that are there.
    const size_t count = std::min<size_t>(p.U(1), (p.Size - std::min<size_t>(p.Size, 4)) / 4);
    m_writer.Begin(emr::CreatePalette);
    m_writer.U32(slot.Handle);
    m_writer.U16(0x300);
    m_writer.U16(uint16_t(count));
    m_writer.Raw(p.Data + 4, count * 4);
    m_writer.End();
    CreateObject(TSlotKind::Palette, std::move(slot));
}

// Only fills a table slot; no record is written until the region is used. A scan with edges 10,
// 20, 40, 60 between top 5 and bottom 8 gives the rectangles 10 to 20 and 40 to 60, both from 5 to
// 8.
void TWmfToEmf::CreateRegion(const TParams& p)
{
    // next (1), type (1), count (2), size (1), scans (1), largest scan (1), box (4), then the scans:
    // number of edges, top, bottom, the left and right edges, the number again.
    TSlot slot;
    const size_t scans = p.U(5);
    slot.RegionBox = {p.I(7), p.I(8), p.I(9), p.I(10)};
    size_t w = 11;
    for (size_t s = 0; s < scans && p.Has(w + 3); ++s) {
        const size_t edges = p.U(w);
        const int16_t top = p.I(w + 1), bottom = p.I(w + 2);
        // The count repeated after the edges is part of the scan. A scan that is cut off ends the
        // list, and the rectangles read so far are kept.
        if (!p.Has(w + 3 + edges + 1))
            break;
        for (size_t e = 0; e + 1 < edges; e += 2)
            slot.Rects.push_back({p.I(w + 3 + e), top, p.I(w + 4 + e), bottom});
        w += 3 + edges + 1;
    }
    CreateObject(TSlotKind::Region, std::move(slot));
}

// Writes a region as the 32-byte header of GDI's region data and 16 bytes for each rectangle.
// Callers write the total, 32 + 16 * count, ahead of it, so the two must stay in step. `device` is
// true for clipping and false for painting, whose rectangles remain in logical units.
void TWmfToEmf::RegionData(const std::vector<TRect>& rects, const TRect& box, bool device)
{
    m_writer.U32(32);
    m_writer.U32(1);
    m_writer.U32(uint32_t(rects.size()));
    m_writer.U32(uint32_t(rects.size() * 16));
    m_writer.Rect(device ? ToDevice(box) : box);
    for (const TRect& r : rects)
        m_writer.Rect(device ? ToDevice(r) : r);
}

void TWmfToEmf::FillRegion(uint16_t function, const TParams& p)
{
    const uint16_t region = p.U(0);
    // Both indices come from the metafile, so range and kind are tested before use; a record
    // naming the wrong kind of object is passed over.
    if (region >= m_slots.size() || m_slots[region].Kind != TSlotKind::Region)
        return;
    const TSlot& r = m_slots[region];
    const uint32_t dataSize = uint32_t(32 + r.Rects.size() * 16);
    if (function == meta::FillRegion || function == meta::FrameRegion) {
        const uint16_t brush = p.U(1);
        if (brush >= m_slots.size() || m_slots[brush].Kind != TSlotKind::Brush)
            return;
        m_writer.Begin(function == meta::FillRegion ? emr::FillRgn : emr::FrameRgn);
        m_writer.Rect(r.RegionBox);
        m_writer.U32(dataSize);
        m_writer.U32(m_slots[brush].Handle);
        if (function == meta::FrameRegion) {
            // The frame's width, then its height, which the source stores the other way round.
            m_writer.I32(p.I(3));
            m_writer.I32(p.I(2));
        }
    } else {
        m_writer.Begin(function == meta::PaintRegion ? emr::PaintRgn : emr::InvertRgn);
        m_writer.Rect(r.RegionBox);
        m_writer.U32(dataSize);
    }
    RegionData(r.Rects, r.RegionBox, false);
    m_writer.End();
}

// One method serves the three selecting records, because the kind of the slot and not the record's
// function decides what is written. A free place, an Other or an index past the table writes
// nothing.
void TWmfToEmf::SelectObject(uint16_t index)
{
    if (index >= m_slots.size())
        return;
    const TSlot& slot = m_slots[index];
    switch (slot.Kind) {
    case TSlotKind::Pen:
    case TSlotKind::Brush:
    case TSlotKind::Font:
        Simple(emr::SelectObject, slot.Handle);
        if (slot.Kind == TSlotKind::Font)
            m_codePage = index < m_fontCodePages.size() ? m_fontCodePages[index] : 1252;
        return;
    case TSlotKind::Palette:
        Simple(emr::SelectPalette, slot.Handle);
        return;
    case TSlotKind::Region:
        // Selecting a region means clipping to it. The rectangles are converted with the mapping
        // in force now, so a region selected again after a window change gives different device
        // rectangles.
        m_writer.Begin(emr::ExtSelectClipRgn);
        m_writer.U32(uint32_t(32 + slot.Rects.size() * 16));
        m_writer.U32(5); // copy
        RegionData(slot.Rects, slot.RegionBox, true);
        m_writer.End();
        return;
    default:
        return;
    }
}

void TWmfToEmf::DeleteObject(uint16_t index)
{
    if (index >= m_slots.size() || m_slots[index].Kind == TSlotKind::Free)
        return;
    TSlot& slot = m_slots[index];
    // Regions and placeholders have no handle, so no record is written for them; their place is
    // still freed below.
    if (slot.Handle) {
        Simple(emr::DeleteObject, slot.Handle);
        m_writer.FreeHandle(slot.Handle);
    }
    // Back to Free, which lets the next object created reuse this index.
    slot = TSlot();
}

// Translates one record by its function number. Missing parameters read as zero, so a short record
// yields zeros rather than an error, except where a case or helper tests its length. Most cases
// only reorder words, since the source keeps its arguments last one first.
void TWmfToEmf::Record(uint16_t function, const TParams& p)
{
    switch (function) {
    case meta::SetBkColor:
        Simple(emr::SetBkColor, p.U32(0) & 0x03FFFFFF);
        break;
    case meta::SetTextColor:
        Simple(emr::SetTextColor, p.U32(0) & 0x03FFFFFF);
        break;
    case meta::SetBkMode:
        Simple(emr::SetBkMode, p.U(0));
        break;
    case meta::SetRop2:
        Simple(emr::SetRop2, p.U(0));
        break;
    case meta::SetPolyFillMode:
        Simple(emr::SetPolyFillMode, p.U(0));
        break;
    case meta::SetStretchBltMode:
        Simple(emr::SetStretchBltMode, p.U(0));
        break;
    case meta::SetTextAlign:
        Simple(emr::SetTextAlign, p.U(0));
        break;
    case meta::SetMapperFlags:
        Simple(emr::SetMapperFlags, p.U32(0));
        break;
    case meta::SetMapMode:
        // The picture keeps its own anisotropic mapping; only a request for equal scales on both
        // axes changes how the window meets the frame.
        if (p.I(0) == mapmode::Isotropic || p.I(0) == mapmode::Anisotropic)
            Simple(emr::SetMapMode, uint32_t(p.I(0)));
        break;
    case meta::SetWindowOrg:
        m_map.WindowOrg = {p.I(1), p.I(0)};
        PointRecord(emr::SetWindowOrgEx, p.I(1), p.I(0));
        break;
    case meta::SetWindowExt:
        // An extent of zero on either axis is ignored whole, and the previous window stays in
        // force.
        if (p.I(0) == 0 || p.I(1) == 0)
            break;
        m_map.WindowExt = {p.I(1), p.I(0)};
        PointRecord(emr::SetWindowExtEx, p.I(1), p.I(0));
        break;
    case meta::OffsetWindowOrg:
        // Added up here and written as an absolute origin, which is why m_map has to follow every
        // window change: from an origin of 10, an offset of -4 writes 6.
        m_map.WindowOrg = {m_map.WindowOrg.X + p.I(1), m_map.WindowOrg.Y + p.I(0)};
        PointRecord(emr::SetWindowOrgEx, m_map.WindowOrg.X, m_map.WindowOrg.Y);
        break;
    case meta::ScaleWindowExt: {
        // x numerator, x denominator, y numerator, y denominator, stored in reverse.
        const int16_t xNum = p.I(3), xDen = p.I(2), yNum = p.I(1), yDen = p.I(0);
        if (xDen == 0 || yDen == 0)
            break;
        // Multiplied in 64 bits before dividing: an extent of 1000 scaled by 3 / 2 becomes 1500. A
        // small extent can round down to 0, and the record is then dropped like any other zero
        // extent.
        const int32_t cx = int32_t(int64_t(m_map.WindowExt.Cx) * xNum / xDen);
        const int32_t cy = int32_t(int64_t(m_map.WindowExt.Cy) * yNum / yDen);
        if (cx == 0 || cy == 0)
            break;
        m_map.WindowExt = {cx, cy};
        PointRecord(emr::SetWindowExtEx, cx, cy);
        break;
    }
    case meta::SetViewportOrg:
    case meta::SetViewportExt:
    case meta::OffsetViewportOrg:
    case meta::ScaleViewportExt:
        // The frame is the viewport of the picture.
        break;
    case meta::SaveDC:
        m_saved.push_back(m_map);
        m_writer.Begin(emr::SaveDC);
        m_writer.End();
        break;
    case meta::RestoreDC: {
        const int16_t which = p.I(0);
        size_t keep = m_saved.size();
        // A negative number counts back from the latest save and a positive one names a save from
        // 1 on. With three saved, -1 keeps 2 and 2 keeps 1. Zero or a number beyond the stack
        // writes nothing, so the player's stack and m_saved stay level.
        if (which < 0 && size_t(-int32_t(which)) <= m_saved.size())
            keep = m_saved.size() - size_t(-int32_t(which));
        else if (which > 0 && size_t(which) <= m_saved.size())
            keep = size_t(which) - 1;
        else
            break;
        m_map = m_saved[keep];
        // The restored state and those saved after it are all gone, as GDI does when it restores
        // an earlier level.
        m_saved.resize(keep);
        // Goes through int32_t first so that a negative number keeps its sign in the 32-bit field.
        Simple(emr::RestoreDC, uint32_t(int32_t(which)));
        break;
    }
    case meta::MoveTo:
        PointRecord(emr::MoveToEx, p.I(1), p.I(0));
        break;
    case meta::LineTo:
        PointRecord(emr::LineTo, p.I(1), p.I(0));
        break;
    case meta::Rectangle:
        RectRecord(emr::Rectangle, ReversedRect(p, 0));
        break;
    case meta::Ellipse:
        RectRecord(emr::Ellipse, ReversedRect(p, 0));
        break;
    case meta::RoundRect:
        m_writer.Begin(emr::RoundRect);
        m_writer.Rect(ReversedRect(p, 2));
        // The corner's width, then its height; the source has the height in word 0.
        m_writer.I32(p.I(1));
        m_writer.I32(p.I(0));
        m_writer.End();
        break;
    case meta::Arc:
    case meta::Pie:
    case meta::Chord:
        m_writer.Begin(function == meta::Arc ? emr::Arc : function == meta::Pie ? emr::Pie : emr::Chord);
        m_writer.Rect(ReversedRect(p, 4));
        // The start point of the curve comes first and its end point second; in the source they
        // lie the other way round, ahead of the rectangle.
        m_writer.Point({p.I(3), p.I(2)});
        m_writer.Point({p.I(1), p.I(0)});
        m_writer.End();
        break;
    case meta::ExcludeClipRect:
        RectRecord(emr::ExcludeClipRect, ReversedRect(p, 0));
        break;
    case meta::IntersectClipRect:
        RectRecord(emr::IntersectClipRect, ReversedRect(p, 0));
        break;
    case meta::OffsetClipRgn:
        PointRecord(emr::OffsetClipRgn, p.I(1), p.I(0));
        break;
    case meta::SetPixel:
        m_writer.Begin(emr::SetPixelV);
        m_writer.Point({p.I(3), p.I(2)});
        m_writer.U32(p.U32(0) & 0x03FFFFFF);
        m_writer.End();
        break;
    case meta::FloodFill:
    case meta::ExtFloodFill: {
        // The extended record has a fill mode in word 0 that moves the colour and the point one
        // word on. The plain one has none and is written with mode 0, a fill up to the given
        // colour.
        const size_t at = function == meta::ExtFloodFill ? 1 : 0;
        m_writer.Begin(emr::ExtFloodFill);
        m_writer.Point({p.I(at + 3), p.I(at + 2)});
        m_writer.U32(p.U32(at) & 0x03FFFFFF);
        m_writer.U32(function == meta::ExtFloodFill ? p.U(0) : 0);
        m_writer.End();
        break;
    }
    case meta::Polygon:
        Points(emr::Polygon16, p);
        break;
    case meta::Polyline:
        Points(emr::Polyline16, p);
        break;
    case meta::PolyPolygon:
        PolyPolygon(p);
        break;
    case meta::TextOut:
        Text(p, false);
        break;
    case meta::ExtTextOut:
        Text(p, true);
        break;
    case meta::PatBlt:
    case meta::DibBitBlt:
    case meta::DibStretchBlt:
    case meta::StretchDib:
    case meta::SetDIBToDev:
        Blit(function, p);
        break;
    case meta::CreatePenIndirect:
        CreatePen(p);
        break;
    case meta::CreateBrushIndirect:
        CreateBrush(p);
        break;
    case meta::DibCreatePatternBrush:
        CreatePatternBrush(p, true);
        break;
    case meta::CreatePatternBrush:
        CreatePatternBrush(p, false);
        break;
    case meta::CreateFontIndirect:
        CreateFont(p);
        break;
    case meta::CreatePalette:
        CreatePalette(p);
        break;
    case meta::CreateRegion:
        CreateRegion(p);
        break;
    case meta::SelectObject:
    case meta::SelectPalette:
    case meta::SelectClipRegion:
        SelectObject(p.U(0));
        break;
    case meta::RealizePalette:
        m_writer.Begin(emr::RealizePalette);
        m_writer.End();
        break;
    case meta::DeleteObject:
        DeleteObject(p.U(0));
        break;
    case meta::FillRegion:
    case meta::FrameRegion:
    case meta::InvertRegion:
    case meta::PaintRegion:
        FillRegion(function, p);
        break;
    default:
        // Escapes, palette animation and the old device-dependent blits draw nothing here.
        // Objects the table gains through records we do not know would shift every later
        // index, so those that create objects keep a place.
        if ((function & 0xFF) >= 0xF0)
            CreateObject(TSlotKind::Other);
        break;
    }
}

} // namespace wmfread

// Tells a placeable metafile from a plain one: nullopt means the data does not start with the key
// or is shorter than 22 bytes. The box edges are signed 16-bit values and are widened through
// int16_t to keep their sign.
std::optional<TWmfPlaceableHeader> ReadWmfPlaceableHeader(const uint8_t* data, size_t size)
{
    TByteCursor cur(data, size);
    if (cur.ReadU32() != PlaceableKey || size < WmfPlaceableHeaderSize)
        return std::nullopt;
    TWmfPlaceableHeader h;
    cur.Skip(2); // handle
    h.Box.Left = int16_t(cur.ReadU16());
    h.Box.Top = int16_t(cur.ReadU16());
    h.Box.Right = int16_t(cur.ReadU16());
    h.Box.Bottom = int16_t(cur.ReadU16());
    h.UnitsPerInch = cur.ReadU16();
    cur.Skip(4);
    h.Checksum = cur.ReadU16();
    return h;
}

// Works in two passes, because Begin must know whether a later record sets the window before
// anything is written, and because a record of bad size should fail the whole conversion before
// any output is made.
TResult<std::unique_ptr<TEnhMetafile>> ConvertWmfToEmf(const uint8_t* data, size_t size,
                                                       const TWmfPlacing& placing)
{
    TByteCursor cur(data, size);
    const uint16_t type = cur.ReadU16();
    const uint16_t headerWords = cur.ReadU16();
    cur.Skip(6); // version, size in words
    const uint16_t objects = cur.ReadU16();
    cur.Skip(6); // largest record, no parameters
    // One test covers all the header reads above, so it has to come before their values are used.
    if (cur.Failed())
        return TError{"windows metafile header runs past the end of the data"};
    if ((type != 1 && type != 2) || headerWords != 9)
        return TError{"not a windows metafile: header of type " + std::to_string(type) + " and " +
                      std::to_string(headerWords) + " words"};
    // First pass: every record lies within the data, and whether the metafile sets its window.
    struct TRecordAt {
        size_t Offset;
        size_t Size;
    };
    // Offsets into `data` rather than copies; the second pass reads the records from the same
    // bytes.
    std::vector<TRecordAt> records;
    bool setsWindow = false;
    size_t at = 18;
    while (at < size) {
        if (size - at < 6)
            break; // padding after the last record
        TByteCursor rec(data + at, size - at);
        const uint64_t words = rec.ReadU32();
        const uint16_t function = rec.ReadU16();
        // Sizes count 16-bit words and include the 6 bytes of size and function, hence at least 3.
        // With 12 bytes left, 6 words is the largest size accepted. The minimum also guarantees
        // that `at` moves forward.
        if (words < 3 || words * 2 > size - at)
            return TError{"record " + std::to_string(function) + " at offset " + std::to_string(at) + " of " +
                          std::to_string(words) + " words runs past the end of the data"};
        // The end record is not converted, and bytes after it are not looked at. Data that stops
        // without one is accepted too.
        if (function == meta::Eof)
            break;
        setsWindow = setsWindow || function == meta::SetWindowExt;
        records.push_back({at, size_t(words * 2)});
        at += size_t(words * 2);
    }
    const TRect frame{0, 0, placing.SizeMM.Cx, placing.SizeMM.Cy};
    TEmfWriter writer(frame);
    wmfread::TWmfToEmf converter(placing, writer, objects);
    converter.Begin(setsWindow);
    for (const TRecordAt& r : records) {
        const uint16_t function = uint16_t(data[r.Offset + 4] | data[r.Offset + 5] << 8);
        // The parameters begin after the 6 bytes of size and function; the first pass made sure
        // the record is at least that long.
        converter.Record(function, {data + r.Offset + 6, r.Size - 6});
    }
    // The finished bytes go through the same checks as any enhanced metafile, so an error from
    // there reaches the caller as well.
    return TEnhMetafile::FromBytes(writer.Finish());
}

} // namespace host
