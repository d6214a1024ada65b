/*
 * Converts an enhanced metafile to a Windows metafile, record by record where that works and
 * otherwise as one bitmap. ConvertEmfToWmf writes the window from the frame; TEmfToWmf::Run then
 * hands the records to Record, which writes the counterpart through TWmfBuilder or returns false.
 * A false drops everything built so far, so a handler may stop in the middle of a record.
 * m_objects maps the handles of the source to places in the object table of the result. Those
 * places have to be taken and freed in step with the create and delete records, since a player of
 * the result picks its places by the same rule.
 */
#include "host/metafile/WmfConverter.h"

#include "host/base/TByteCursor.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "host/locale/CodePage.h"
#include "host/metafile/Dib.h"
#include "host/metafile/EmfFormat.h"
#include "host/metafile/EnhMetafile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <map>

namespace host {

namespace wmfwrite {

enum class TObjectKind : uint8_t { Pen, Brush, Font, Palette, Region };

/// Builds the records of a Windows metafile: 16-bit words, each record's size in words first.
class TWmfBuilder {
public:
    // Records cannot be nested: m_start remembers only the latest one. The size is written as 0
    // and filled in by End, so a record counts as finished only after that call.
    void Begin(uint16_t function)
    {
        m_start = m_bytes.size();
        U32(0);
        U16(function);
    }
    void U16(uint16_t v)
    {
        // Bytes go out low first, whatever the order of the machine.
        m_bytes.push_back(uint8_t(v));
        m_bytes.push_back(uint8_t(v >> 8));
    }
    void I16(int16_t v) { U16(uint16_t(v)); }
    /// Parameters in record order, each cut to 16 bits (callers check that they fit).
    void I16s(std::initializer_list<int32_t> values)
    {
        for (int32_t v : values)
            I16(int16_t(v));
    }
    void U32(uint32_t v)
    {
        U16(uint16_t(v));
        U16(uint16_t(v >> 16));
    }
    void Raw(const uint8_t* data, size_t size) { m_bytes.insert(m_bytes.end(), data, data + size); }
    // Pads the record to whole words, then writes its size over the placeholder. The size counts
    // the size field and the function too: a record without parameters has 6 bytes and so a size
    // of 3. The largest size is kept for the file header.
    void End()
    {
        if ((m_bytes.size() - m_start) % 2)
            m_bytes.push_back(0);
        const uint32_t words = uint32_t((m_bytes.size() - m_start) / 2);
        for (int i = 0; i < 4; ++i)
            m_bytes[m_start + size_t(i)] = uint8_t(words >> (8 * i));
        m_largest = std::max(m_largest, words);
    }

    /// The lowest free place of the object table, as the player of the file will choose it.
    uint16_t NewObject()
    {
        for (size_t i = 0; i < m_used.size(); ++i)
            if (!m_used[i]) {
                m_used[i] = true;
                return uint16_t(i);
            }
        m_used.push_back(true);
        return uint16_t(m_used.size() - 1);
    }
    // To be called together with writing the delete record; otherwise later indices no longer
    // match those of the player.
    void FreeObject(uint16_t index)
    {
        if (index < m_used.size())
            m_used[index] = false;
    }

    /// The end record, then the header in front.
    std::vector<uint8_t> Finish()
    {
        // The end record goes first, so that it takes part in the total and in the largest size.
        Begin(meta::Eof);
        End();
        std::vector<uint8_t> body;
        // The records are moved aside, which lets U16 and U32 write the header into an empty
        // m_bytes. The builder is used up afterwards.
        body.swap(m_bytes);
        U16(1); // in memory
        U16(9);
        U16(0x300);
        // The total is in words and includes the 18 bytes of this header: 82 bytes of records give
        // (18 + 82) / 2 = 50.
        U32(uint32_t((18 + body.size()) / 2));
        U16(uint16_t(std::min<size_t>(m_used.size(), 0xFFFF)));
        U32(m_largest);
        U16(0);
        m_bytes.insert(m_bytes.end(), body.begin(), body.end());
        return std::move(m_bytes);
    }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_start = 0;
    uint32_t m_largest = 0;
    std::vector<bool> m_used;
};

// Takes 64 bits so that unsigned values keep their size: 0xFFFFFFFF is seen as 4294967295 and
// refused, not taken for -1.
static bool WmfFits16(int64_t v)
{
    return v >= INT16_MIN && v <= INT16_MAX;
}

/// Writes the records of an enhanced metafile one for one; false as soon as one has no form here.
class TEmfToWmf {
public:
    TEmfToWmf(const TEnhMetafile& metafile, TWmfBuilder& out) : m_metafile(metafile), m_out(out) {}

    bool Run();

private:
    bool Record(uint32_t type, TByteCursor& cur, const uint8_t* record, uint32_t size);
    // Coordinates that do not fit are refused, not cut: a cut 40000 would come out as -25536 on
    // the other side of the picture.
    bool Point16(TByteCursor& cur, int16_t& x, int16_t& y)
    {
        const int32_t px = cur.ReadI32(), py = cur.ReadI32();
        if (!WmfFits16(px) || !WmfFits16(py))
            return false;
        x = int16_t(px);
        y = int16_t(py);
        return true;
    }
    /// A point of a poly record: 16-bit in the records made for small drawings, else 32-bit.
    bool PolyPoint(TByteCursor& cur, bool sixteen, int16_t& x, int16_t& y)
    {
        if (!sixteen)
            return Point16(cur, x, y);
        x = int16_t(cur.ReadU16());
        y = int16_t(cur.ReadU16());
        return true;
    }
    // Writes bottom, right, top, left, the parameter order of a Windows metafile, which is the
    // reverse of the one read. Callers have begun the record already and give up the conversion on
    // false.
    bool RectReversed(TByteCursor& cur)
    {
        const TRect r = ReadEmfRect(cur);
        if (!WmfFits16(r.Left) || !WmfFits16(r.Top) || !WmfFits16(r.Right) || !WmfFits16(r.Bottom))
            return false;
        m_out.I16s({r.Bottom, r.Right, r.Top, r.Left});
        return true;
    }
    // Writes a complete record with one word as its parameter.
    void Simple16(uint16_t function, uint16_t value)
    {
        m_out.Begin(function);
        m_out.U16(value);
        m_out.End();
    }
    bool Poly(TByteCursor& cur, uint16_t function, bool sixteen);
    bool PolyPoly(TByteCursor& cur, bool polygons, bool sixteen);
    bool Text(TByteCursor& cur, const uint8_t* record, uint32_t size);
    bool Blit(uint32_t type, TByteCursor& cur, const uint8_t* record, uint32_t size);
    bool Dib(uint32_t type, TByteCursor& cur, const uint8_t* record, uint32_t size);
    bool Select(uint32_t handle);
    bool SelectStock(uint32_t object);
    // Writes the delete record and frees the table place of an object made earlier.
    void Delete(uint32_t handle);
    /// Remembers the table place made for an object of the enhanced metafile.
    void Made(uint32_t handle, uint16_t index, TObjectKind kind) { m_objects[handle] = {index, kind}; }

    // Where an object stands in the result's table, and what it is.
    struct TMade {
        uint16_t Index;
        TObjectKind Kind;
    };
    const TEnhMetafile& m_metafile;
    TWmfBuilder& m_out;
    // Holds the handles that are alive at this point: the create records refuse a handle found
    // here, and Delete takes it out.
    std::map<uint32_t, TMade> m_objects;
    /// Objects made for stock objects selected, by kind; deleted once something replaces them.
    std::map<TObjectKind, uint16_t> m_stockMade;
};

// An end record finishes the conversion; whatever follows it is not read.
bool TEmfToWmf::Run()
{
    uint64_t at = 0;
    TEmfRecordView record;
    while (m_metafile.NextRecord(at, record)) {
        if (record.Type == emr::Eof)
            return true;
        // Handlers read from behind the type and size, but get the record's start as well, because
        // the offsets inside a record count from there.
        TByteCursor cur(record.Data + 8, record.Size - 8);
        // Failed() is tested here for all handlers, so simple ones can write a value they read
        // without checking it: a record that was too short ends the conversion.
        if (!Record(record.Type, cur, record.Data, record.Size) || cur.Failed())
            return false;
    }
    // Without an end record, the conversion succeeds only if fewer than 8 bytes are left, too few
    // for another type and size. If more remain, the reading stopped at a record it could not
    // take.
    return at + 8 > m_metafile.Bytes().size();
}

bool TEmfToWmf::Poly(TByteCursor& cur, uint16_t function, bool sixteen)
{
    // Passes over the bounds, which have no place in the result.
    cur.Skip(16);
    const uint32_t count = cur.ReadU32();
    // The size needed is computed in 64 bits and checked before the loop: 3 points take 12 bytes
    // in the 16-bit form and 24 in the other.
    if (count > 0xFFFF || !cur.Has(uint64_t(count) * (sixteen ? 4 : 8)))
        return false;
    m_out.Begin(function);
    m_out.U16(uint16_t(count));
    for (uint32_t i = 0; i < count; ++i) {
        int16_t x, y;
        if (!PolyPoint(cur, sixteen, x, y))
            return false;
        m_out.I16(x);
        m_out.I16(y);
    }
    m_out.End();
    return true;
}

bool TEmfToWmf::PolyPoly(TByteCursor& cur, bool polygons, bool sixteen)
{
    cur.Skip(16);
    const uint32_t groups = cur.ReadU32();
    const uint32_t total = cur.ReadU32();
    // Limiting both numbers and checking the bytes first keeps the vectors below small, whatever
    // the record claims.
    if (groups > 0xFFFF || total > 0xFFFF ||
        !cur.Has(uint64_t(groups) * 4 + uint64_t(total) * (sixteen ? 4 : 8)))
        return false;
    std::vector<uint32_t> counts(groups);
    uint64_t sum = 0;
    for (uint32_t& c : counts) {
        c = cur.ReadU32();
        sum += c;
    }
    // The counts have to add up to the total, as they decide how far the points are read. Since
    // the total is at most 0xFFFF, this also shows that each count fits 16 bits.
    if (sum != total)
        return false;
    // The points are collected first, because the form with several lines needs them cut into
    // separate records.
    std::vector<int16_t> points;
    for (uint32_t i = 0; i < total; ++i) {
        int16_t x, y;
        if (!PolyPoint(cur, sixteen, x, y))
            return false;
        points.push_back(x);
        points.push_back(y);
    }
    if (polygons) {
        m_out.Begin(meta::PolyPolygon);
        m_out.U16(uint16_t(groups));
        for (uint32_t c : counts)
            m_out.U16(uint16_t(c));
        for (int16_t v : points)
            m_out.I16(v);
        m_out.End();
        return true;
    }
    // Several lines become as many polylines.
    size_t at = 0;
    // `at` runs on across the groups and counts single coordinates, two for a point: counts 3 and
    // 2 take values 0 to 5 and then 6 to 9.
    for (uint32_t c : counts) {
        m_out.Begin(meta::Polyline);
        m_out.U16(uint16_t(c));
        for (uint32_t i = 0; i < 2 * c; ++i)
            m_out.I16(points[at++]);
        m_out.End();
    }
    return true;
}

// Text is converted only if code page 1252 can hold all of it, one byte for each character,
// because the result stores bytes and not UTF-16.
bool TEmfToWmf::Text(TByteCursor& cur, const uint8_t* record, uint32_t size)
{
    // Passes over the bounds, the graphics mode and the two scales.
    cur.Skip(16 + 4 + 8);
    int16_t x, y;
    if (!Point16(cur, x, y))
        return false;
    const uint32_t chars = cur.ReadU32();
    const uint32_t offString = cur.ReadU32();
    const uint32_t options = cur.ReadU32();
    const TRect rect = ReadEmfRect(cur);
    const uint32_t offDx = cur.ReadU32();
    // Glyph indices and advances in two directions have no counterpart here. The string's end is
    // computed in 64 bits, so a large offset cannot wrap around and pass.
    if (cur.Failed() || (options & (textout::GlyphIndex | textout::Pdy)) || chars > 0x7FFF ||
        uint64_t(offString) + uint64_t(chars) * 2 > size)
        return false;
    std::u16string text;
    // The offset need not be even, so the units are put together from bytes, low byte first.
    for (uint32_t i = 0; i < chars; ++i)
        text.push_back(char16_t(record[offString + 2 * i] | record[offString + 2 * i + 1] << 8));
    bool lossy = false;
    const std::string bytes = EncodeCodePage(text, 1252, &lossy);
    // Equal lengths are needed because the advances are per character and are written next to the
    // bytes one to one.
    if (lossy || bytes.size() != chars)
        return false;
    // The rectangle is a part of the record only when one of these flags is set; a player decides
    // by the same flags whether to read it.
    const bool hasRect = (options & (textout::Opaque | textout::Clipped)) != 0;
    if (hasRect &&
        (!WmfFits16(rect.Left) || !WmfFits16(rect.Top) || !WmfFits16(rect.Right) || !WmfFits16(rect.Bottom)))
        return false;
    std::vector<int16_t> advances;
    // An offset of 0 means that the text has no advances; none are written then and the player
    // uses the font's own.
    if (offDx != 0) {
        if (uint64_t(offDx) + uint64_t(chars) * 4 > size)
            return false;
        TByteCursor dx(record + offDx, size_t(chars) * 4);
        for (uint32_t i = 0; i < chars; ++i) {
            const int32_t a = dx.ReadI32();
            if (!WmfFits16(a))
                return false;
            advances.push_back(int16_t(a));
        }
    }
    m_out.Begin(meta::ExtTextOut);
    // Y comes before X here, as it does in the other records of this format that hold a point by
    // itself.
    m_out.I16(y);
    m_out.I16(x);
    m_out.U16(uint16_t(chars));
    m_out.U16(uint16_t(options & 0xFFFF));
    if (hasRect) {
        m_out.I16s({rect.Left, rect.Top, rect.Right, rect.Bottom});
    }
    m_out.Raw(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    // The advances are words, so an odd string gets one more byte: 5 characters take 6 bytes.
    if (bytes.size() % 2)
        m_out.Raw(reinterpret_cast<const uint8_t*>("\0"), 1);
    for (int16_t a : advances)
        m_out.I16(a);
    m_out.End();
    return true;
}

// Handles both blits, with and without a source size of their own. With a bitmap they become a
// stretch of that bitmap, without one a pattern blit.
bool TEmfToWmf::Blit(uint32_t type, TByteCursor& cur, const uint8_t* record, uint32_t size)
{
    cur.Skip(16);
    const int32_t xDest = cur.ReadI32(), yDest = cur.ReadI32(), cxDest = cur.ReadI32(),
                  cyDest = cur.ReadI32();
    const uint32_t rop = cur.ReadU32();
    const int32_t xSrc = cur.ReadI32(), ySrc = cur.ReadI32();
    float xform[6];
    for (float& f : xform) {
        // The bits are copied into the float, which keeps them as they are; a cast would convert
        // the number.
        const uint32_t bits = cur.ReadU32();
        std::memcpy(&f, &bits, 4);
    }
    cur.Skip(4); // background colour
    const uint32_t usage = cur.ReadU32();
    const uint32_t offBmi = cur.ReadU32(), cbBmi = cur.ReadU32(), offBits = cur.ReadU32(),
                   cbBits = cur.ReadU32();
    // A plain blit does not scale, so its source has the size of its destination.
    int32_t cxSrc = cxDest, cySrc = cyDest;
    if (type == emr::StretchBlt) {
        cxSrc = cur.ReadI32();
        cySrc = cur.ReadI32();
    }
    for (int64_t v : {int64_t(xDest), int64_t(yDest), int64_t(cxDest), int64_t(cyDest), int64_t(xSrc),
                      int64_t(ySrc), int64_t(cxSrc), int64_t(cySrc)})
        if (!WmfFits16(v))
            return false;
    if (cur.Failed())
        return false;
    // This is the form that the recorder's FillRect and PatBlt produce: no bitmap, only the brush
    // and the raster operation.
    if (cbBmi == 0) {
        m_out.Begin(meta::PatBlt);
        m_out.U32(rop);
        m_out.I16s({cyDest, cxDest, yDest, xDest});
        m_out.End();
        return true;
    }
    // A source seen through a transform other than a plain shift has no form here.
    if (xform[0] != 1.0f || xform[1] != 0.0f || xform[2] != 0.0f || xform[3] != 1.0f || usage != 0 ||
        uint64_t(offBmi) + cbBmi > size || uint64_t(offBits) + cbBits > size)
        return false;
    m_out.Begin(meta::DibStretchBlt);
    m_out.U32(rop);
    // Heights come before widths and Y before X, the source before the destination.
    m_out.I16s({cySrc, cxSrc, ySrc, xSrc, cyDest, cxDest, yDest, xDest});
    // The bits follow the header directly, since the result has no offsets: a gap between the two
    // in the source record is left out.
    m_out.Raw(record + offBmi, cbBmi);
    m_out.Raw(record + offBits, cbBits);
    m_out.End();
    return true;
}

// The two records have the same layout up to the colour usage. Then one has the raster operation
// and the destination's size, the other the first scan line and the number of scans, which is why
// two variables have double names.
bool TEmfToWmf::Dib(uint32_t type, TByteCursor& cur, const uint8_t* record, uint32_t size)
{
    cur.Skip(16);
    const int32_t xDest = cur.ReadI32(), yDest = cur.ReadI32(), xSrc = cur.ReadI32(), ySrc = cur.ReadI32();
    const int32_t cxSrc = cur.ReadI32(), cySrc = cur.ReadI32();
    const uint32_t offBmi = cur.ReadU32(), cbBmi = cur.ReadU32(), offBits = cur.ReadU32(),
                   cbBits = cur.ReadU32();
    const uint32_t usage = cur.ReadU32();
    const uint32_t ropOrStart = cur.ReadU32();
    const int32_t cxDestOrScans = cur.ReadI32();
    // Read only for the stretching record, as the other one ends before this field.
    const int32_t cyDest = type == emr::StretchDIBits ? cur.ReadI32() : 0;
    // A record without a bitmap header is refused, as there would be nothing to draw. The ends are
    // computed in 64 bits against the record's size.
    if (cur.Failed() || cbBmi == 0 || uint64_t(offBmi) + cbBmi > size || uint64_t(offBits) + cbBits > size)
        return false;
    for (int64_t v : {int64_t(xDest), int64_t(yDest), int64_t(xSrc), int64_t(ySrc), int64_t(cxSrc),
                      int64_t(cySrc), int64_t(cxDestOrScans), int64_t(cyDest), int64_t(usage)})
        if (!WmfFits16(v))
            return false;
    if (type == emr::StretchDIBits) {
        m_out.Begin(meta::StretchDib);
        m_out.U32(ropOrStart);
        m_out.U16(uint16_t(usage));
        m_out.I16s({cySrc, cxSrc, ySrc, xSrc, cyDest, cxDestOrScans, yDest, xDest});
    } else {
        // Tested only in this branch: a start line has to fit a word, while a raster operation is
        // written with all its 32 bits.
        if (!WmfFits16(ropOrStart))
            return false;
        m_out.Begin(meta::SetDIBToDev);
        m_out.U16(uint16_t(usage));
        m_out.U16(uint16_t(cxDestOrScans));
        m_out.U16(uint16_t(ropOrStart));
        m_out.I16s({ySrc, xSrc, cySrc, cxSrc, yDest, xDest});
    }
    m_out.Raw(record + offBmi, cbBmi);
    m_out.Raw(record + offBits, cbBits);
    m_out.End();
    return true;
}

bool TEmfToWmf::SelectStock(uint32_t object)
{
    // Stock objects are not part of a Windows metafile: an equal object is made in their place.
    TObjectKind kind;
    uint16_t index;
    // The number of a stock brush is the index of its grey. The last entry belongs to the null
    // brush, which has no colour and only keeps the index inside the table.
    if (object <= stock::NullBrush) {
        static const uint32_t grey[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000, 0};
        kind = TObjectKind::Brush;
        index = m_out.NewObject();
        m_out.Begin(meta::CreateBrushIndirect);
        m_out.U16(object == stock::NullBrush ? brushstyle::Null : brushstyle::Solid);
        m_out.U32(grey[object]);
        m_out.U16(0);
        m_out.End();
    } else if (object >= stock::WhitePen && object <= stock::NullPen) {
        kind = TObjectKind::Pen;
        index = m_out.NewObject();
        m_out.Begin(meta::CreatePenIndirect);
        m_out.U16(object == stock::NullPen ? penstyle::Null : penstyle::Solid);
        m_out.U16(0);
        m_out.U16(0);
        m_out.U32(object == stock::WhitePen ? 0xFFFFFF : 0);
        m_out.End();
    } else if (object >= stock::OemFixedFont && object <= stock::DefaultGuiFont &&
               object != stock::DefaultPalette) {
        kind = TObjectKind::Font;
        index = m_out.NewObject();
        // A font of default size and weight 400 with the face name System replaces whichever stock
        // font was asked for.
        m_out.Begin(meta::CreateFontIndirect);
        for (int i = 0; i < 4; ++i)
            m_out.U16(0);
        m_out.U16(400);
        for (int i = 0; i < 8; ++i)
            m_out.Raw(reinterpret_cast<const uint8_t*>("\0"), 1);
        m_out.Raw(reinterpret_cast<const uint8_t*>("System\0"), 8);
        m_out.End();
    } else {
        // Selecting the default palette writes nothing and goes on; another stock number ends the
        // conversion.
        return object == stock::DefaultPalette;
    }
    // The new object is selected before the one it replaces is deleted, so a selected object is
    // never deleted here. The places alternate because of that: with an empty table, the first
    // stock brush gets 0, the second 1, and the third 0 again.
    m_out.Begin(meta::SelectObject);
    m_out.U16(index);
    m_out.End();
    auto old = m_stockMade.find(kind);
    if (old != m_stockMade.end()) {
        Simple16(meta::DeleteObject, old->second);
        m_out.FreeObject(old->second);
    }
    // At most one object for each kind is kept here, so repeated stock selections do not fill the
    // table.
    m_stockMade[kind] = index;
    return true;
}

// The flag bit separates stock numbers from handles of the metafile. A handle that was never
// created, or was deleted since, ends the conversion.
bool TEmfToWmf::Select(uint32_t handle)
{
    if (handle & stock::Flag)
        return SelectStock(handle & ~stock::Flag);
    auto it = m_objects.find(handle);
    if (it == m_objects.end())
        return false;
    Simple16(it->second.Kind == TObjectKind::Palette ? meta::SelectPalette : meta::SelectObject,
             it->second.Index);
    auto old = m_stockMade.find(it->second.Kind);
    if (old != m_stockMade.end()) {
        Simple16(meta::DeleteObject, old->second);
        m_out.FreeObject(old->second);
        m_stockMade.erase(old);
    }
    return true;
}

// An unknown handle is passed over in silence, while Select refuses one: a delete without an
// object changes nothing in the picture.
void TEmfToWmf::Delete(uint32_t handle)
{
    auto it = m_objects.find(handle);
    if (it == m_objects.end())
        return;
    Simple16(meta::DeleteObject, it->second.Index);
    m_out.FreeObject(it->second.Index);
    m_objects.erase(it);
}

// Writes the counterpart of one record. `cur` stands behind the type and size; `record` and `size`
// cover all of it, for handlers that follow offsets.
bool TEmfToWmf::Record(uint32_t type, TByteCursor& cur, const uint8_t* record, uint32_t size)
{
    switch (type) {
    // These are left out without ending the conversion.
    case emr::Header:
    case emr::GdiComment:
    case emr::SetIcmMode:
    case emr::SetMiterLimit:
        return true;
    case emr::SetMapMode:
        // Only the mapping of one unit to one pixel passes, as the window at the start of the
        // result is given in such pixels.
        return cur.ReadI32() == mapmode::Text;
    case emr::SetArcDirection:
        return cur.ReadI32() == 1; // counter-clockwise, the only direction here
    case emr::SetLayout:
        return cur.ReadU32() == 0;
    case emr::SetBrushOrgEx:
        // The brush origin cannot be carried over, so only the origin at zero is accepted.
        return cur.ReadI32() == 0 && cur.ReadI32() == 0;
    case emr::SetTextColor:
    case emr::SetBkColor:
        m_out.Begin(type == emr::SetTextColor ? meta::SetTextColor : meta::SetBkColor);
        m_out.U32(cur.ReadU32());
        m_out.End();
        return true;
    case emr::SetMapperFlags:
        m_out.Begin(meta::SetMapperFlags);
        m_out.U32(cur.ReadU32());
        m_out.End();
        return true;
    case emr::SetBkMode:
    case emr::SetRop2:
    case emr::SetTextAlign:
    case emr::SetStretchBltMode:
    case emr::SetPolyFillMode: {
        const uint32_t value = cur.ReadU32();
        // The value shrinks to one word, so larger ones are refused instead of losing their upper
        // half.
        if (value > 0xFFFF)
            return false;
        const uint16_t function = type == emr::SetBkMode           ? meta::SetBkMode
                                  : type == emr::SetRop2           ? meta::SetRop2
                                  : type == emr::SetTextAlign      ? meta::SetTextAlign
                                  : type == emr::SetStretchBltMode ? meta::SetStretchBltMode
                                                                   : meta::SetPolyFillMode;
        Simple16(function, uint16_t(value));
        return true;
    }
    case emr::SaveDC:
        m_out.Begin(meta::SaveDC);
        m_out.End();
        return true;
    case emr::RestoreDC: {
        const int32_t which = cur.ReadI32();
        if (!WmfFits16(which))
            return false;
        // A negative number counts back from the latest save; -1 is written as 0xFFFF, which reads
        // as -1 again in 16 bits.
        Simple16(meta::RestoreDC, uint16_t(int16_t(which)));
        return true;
    }
    case emr::MoveToEx:
    case emr::LineTo: {
        int16_t x, y;
        if (!Point16(cur, x, y))
            return false;
        m_out.Begin(type == emr::MoveToEx ? meta::MoveTo : meta::LineTo);
        m_out.I16(y);
        m_out.I16(x);
        m_out.End();
        return true;
    }
    case emr::SetPixelV: {
        int16_t x, y;
        if (!Point16(cur, x, y))
            return false;
        m_out.Begin(meta::SetPixel);
        m_out.U32(cur.ReadU32());
        m_out.I16(y);
        m_out.I16(x);
        m_out.End();
        return true;
    }
    case emr::Rectangle:
    case emr::Ellipse:
    case emr::ExcludeClipRect:
    case emr::IntersectClipRect:
        // The record is begun before the rectangle is known to fit. On failure it stays
        // unfinished, which does no harm because the whole builder is dropped.
        m_out.Begin(type == emr::Rectangle         ? meta::Rectangle
                    : type == emr::Ellipse         ? meta::Ellipse
                    : type == emr::ExcludeClipRect ? meta::ExcludeClipRect
                                                   : meta::IntersectClipRect);
        if (!RectReversed(cur))
            return false;
        m_out.End();
        return true;
    case emr::RoundRect: {
        // The corner stands behind the rectangle in the source but before it in the result. A
        // second cursor reads ahead over the 16 bytes of the rectangle, and `cur` still stands in
        // front of it for RectReversed.
        TByteCursor corner = cur;
        corner.Skip(16);
        int16_t cx, cy;
        if (!Point16(corner, cx, cy))
            return false;
        m_out.Begin(meta::RoundRect);
        m_out.I16(cy);
        m_out.I16(cx);
        if (!RectReversed(cur))
            return false;
        m_out.End();
        return true;
    }
    case emr::Arc:
    case emr::Chord:
    case emr::Pie: {
        // Reads ahead as for the rounded rectangle. The result wants the parameters in reverse:
        // end point, start point, then the box.
        TByteCursor ends = cur;
        ends.Skip(16);
        int16_t sx, sy, ex, ey;
        if (!Point16(ends, sx, sy) || !Point16(ends, ex, ey))
            return false;
        m_out.Begin(type == emr::Arc ? meta::Arc : type == emr::Chord ? meta::Chord : meta::Pie);
        m_out.I16s({ey, ex, sy, sx});
        if (!RectReversed(cur))
            return false;
        m_out.End();
        return true;
    }
    case emr::OffsetClipRgn: {
        int16_t x, y;
        if (!Point16(cur, x, y))
            return false;
        m_out.Begin(meta::OffsetClipRgn);
        m_out.I16(y);
        m_out.I16(x);
        m_out.End();
        return true;
    }
    case emr::Polygon:
    case emr::Polygon16:
        return Poly(cur, meta::Polygon, type == emr::Polygon16);
    case emr::Polyline:
    case emr::Polyline16:
        return Poly(cur, meta::Polyline, type == emr::Polyline16);
    case emr::PolyPolygon:
    case emr::PolyPolygon16:
        return PolyPoly(cur, true, type == emr::PolyPolygon16);
    case emr::PolyPolyline:
    case emr::PolyPolyline16:
        return PolyPoly(cur, false, type == emr::PolyPolyline16);
    case emr::ExtTextOutW:
        return Text(cur, record, size);
    case emr::BitBlt:
    case emr::StretchBlt:
        return Blit(type, cur, record, size);
    case emr::StretchDIBits:
    case emr::SetDIBitsToDevice:
        return Dib(type, cur, record, size);
    case emr::CreatePen: {
        const uint32_t handle = cur.ReadU32();
        const uint32_t style = cur.ReadU32();
        const int32_t width = cur.ReadI32();
        // The width is stored as a point; its Y is not used.
        cur.Skip(4);
        const uint32_t color = cur.ReadU32();
        // A handle that is still in use is refused: Made would overwrite its entry, and the place
        // of the first object could never be freed.
        if (style > 0xFFFF || !WmfFits16(width) || m_objects.count(handle))
            return false;
        // Taken only after the checks, at the moment the create record is written, so that the
        // numbering follows the records.
        const uint16_t index = m_out.NewObject();
        m_out.Begin(meta::CreatePenIndirect);
        m_out.U16(uint16_t(style));
        m_out.I16(int16_t(width));
        m_out.U16(0);
        m_out.U32(color);
        m_out.End();
        Made(handle, index, TObjectKind::Pen);
        return true;
    }
    case emr::CreateBrushIndirect: {
        const uint32_t handle = cur.ReadU32();
        const uint32_t style = cur.ReadU32();
        const uint32_t color = cur.ReadU32();
        const uint32_t hatch = cur.ReadU32();
        // Styles that need a pattern or bitmap handle cannot be expressed by this record, so only
        // solid, null and hatched brushes pass.
        if ((style != brushstyle::Solid && style != brushstyle::Null && style != brushstyle::Hatched) ||
            hatch > 0xFFFF || m_objects.count(handle))
            return false;
        const uint16_t index = m_out.NewObject();
        m_out.Begin(meta::CreateBrushIndirect);
        m_out.U16(uint16_t(style));
        m_out.U32(color);
        m_out.U16(uint16_t(hatch));
        m_out.End();
        Made(handle, index, TObjectKind::Brush);
        return true;
    }
    case emr::CreateDIBPatternBrushPt: {
        const uint32_t handle = cur.ReadU32();
        const uint32_t usage = cur.ReadU32();
        const uint32_t offBmi = cur.ReadU32(), cbBmi = cur.ReadU32(), offBits = cur.ReadU32(),
                       cbBits = cur.ReadU32();
        // Failed() is tested before the offsets are used, as values read past the end of the
        // record would mean nothing.
        if (cur.Failed() || usage > 1 || cbBmi == 0 || uint64_t(offBmi) + cbBmi > size ||
            uint64_t(offBits) + cbBits > size || m_objects.count(handle))
            return false;
        const uint16_t index = m_out.NewObject();
        m_out.Begin(meta::DibCreatePatternBrush);
        m_out.U16(brushstyle::DibPattern);
        m_out.U16(uint16_t(usage));
        m_out.Raw(record + offBmi, cbBmi);
        m_out.Raw(record + offBits, cbBits);
        m_out.End();
        // Stored as a plain brush, as pattern brushes are selected and deleted in the same way.
        Made(handle, index, TObjectKind::Brush);
        return true;
    }
    case emr::ExtCreateFontIndirectW: {
        const uint32_t handle = cur.ReadU32();
        // Height, width, escapement, orientation and weight, in the order in which both formats
        // keep them.
        int32_t numbers[5];
        for (int32_t& n : numbers)
            n = cur.ReadI32();
        uint8_t flags[8];
        cur.ReadBytes(flags, 8);
        std::u16string face;
        // Stops at the first zero; a name that fills all 32 units without one is accepted too.
        for (int i = 0; i < 32; ++i) {
            const char16_t c = char16_t(cur.ReadU16());
            if (c == 0)
                break;
            face.push_back(c);
        }
        if (cur.Failed() || m_objects.count(handle))
            return false;
        for (int32_t n : numbers)
            if (!WmfFits16(n))
                return false;
        bool lossy = false;
        std::string face8 = EncodeCodePage(face, 1252, &lossy);
        if (lossy)
            return false;
        // Leaves room for the closing zero, so the name takes at most 32 bytes. It is written with
        // its real length: "Arial" takes 6 bytes, not the full field.
        face8.resize(std::min<size_t>(face8.size(), 31));
        const uint16_t index = m_out.NewObject();
        m_out.Begin(meta::CreateFontIndirect);
        for (int32_t n : numbers)
            m_out.I16(int16_t(n));
        m_out.Raw(flags, 8);
        m_out.Raw(reinterpret_cast<const uint8_t*>(face8.c_str()), face8.size() + 1);
        m_out.End();
        Made(handle, index, TObjectKind::Font);
        return true;
    }
    case emr::CreatePalette: {
        const uint32_t handle = cur.ReadU32();
        cur.Skip(2);
        const uint16_t count = cur.ReadU16();
        // The entries are copied straight from the cursor, 4 bytes each, so all of them have to be
        // there first.
        if (!cur.Has(uint64_t(count) * 4) || m_objects.count(handle))
            return false;
        const uint16_t index = m_out.NewObject();
        m_out.Begin(meta::CreatePalette);
        m_out.U16(0x300);
        m_out.U16(count);
        m_out.Raw(cur.Current(), size_t(count) * 4);
        m_out.End();
        Made(handle, index, TObjectKind::Palette);
        return true;
    }
    case emr::SelectObject:
    case emr::SelectPalette:
        return Select(cur.ReadU32());
    case emr::RealizePalette:
        m_out.Begin(meta::RealizePalette);
        m_out.End();
        return true;
    case emr::DeleteObject:
        Delete(cur.ReadU32());
        return true;
    case emr::ExtSelectClipRgn: {
        const uint32_t dataSize = cur.ReadU32();
        const uint32_t mode = cur.ReadU32();
        // Only a region that replaces the clip, made of one rectangle, keeps its form here.
        if (mode != 5 || dataSize != 48 || !cur.Has(48))
            return false;
        // Passes over the header's own size and the kind of region, to reach the number of
        // rectangles.
        cur.Skip(8);
        if (cur.ReadU32() != 1)
            return false;
        // Passes over the size of the rectangle data (4) and the bounding box (16).
        cur.Skip(20);
        const TRect r = ReadEmfRect(cur);
        if (!WmfFits16(r.Left) || !WmfFits16(r.Top) || !WmfFits16(r.Right) || !WmfFits16(r.Bottom))
            return false;
        // The region only lives for the three records written here: made, selected as the clip,
        // deleted. It never enters m_objects, and its place is free for the next object.
        const uint16_t index = m_out.NewObject();
        m_out.Begin(meta::CreateRegion);
        m_out.U16(0);       // next in chain
        m_out.U16(6);       // region
        m_out.U32(0);       // object count
        m_out.U16(22 + 20); // size: the fixed part and one scan
        m_out.U16(1);       // scans
        m_out.U16(2);       // largest scan
        for (int32_t v : {r.Left, r.Top, r.Right, r.Bottom})
            m_out.I16(int16_t(v));
        // A scan begins and ends with the number of its X values, here left and right; between
        // them come its top and bottom and then these values.
        m_out.U16(2);
        m_out.I16s({r.Top, r.Bottom, r.Left, r.Right});
        m_out.U16(2);
        m_out.End();
        Simple16(meta::SelectClipRegion, index);
        Simple16(meta::DeleteObject, index);
        m_out.FreeObject(index);
        return true;
    }
    case emr::ExtFloodFill: {
        int16_t x, y;
        if (!Point16(cur, x, y))
            return false;
        const uint32_t color = cur.ReadU32();
        const uint32_t mode = cur.ReadU32();
        m_out.Begin(meta::ExtFloodFill);
        m_out.U16(uint16_t(mode));
        m_out.U32(color);
        m_out.I16(y);
        m_out.I16(x);
        m_out.End();
        return true;
    }
    default:
        // Paths, curves, transforms and other records without a case above end up here and make
        // the whole picture a bitmap.
        return false;
    }
}

/// The frame of the metafile in its reference device's pixels.
static TRect WmfFramePixels(const TEmfHeader& h)
{
    // Hundredths of a millimetre times pixels for each hundredth of the device's width. With 1920
    // pixels on 508 mm, 21000 gives 21000 * 1920 / 50800 = 793.7, rounded to 794.
    auto px = [](int32_t hundredths, int32_t pixels, int32_t millimetres) {
        return int32_t(std::lround(double(hundredths) * pixels / (double(millimetres) * 100.0)));
    };
    return {px(h.Frame.Left, h.DevicePixels.Cx, h.DeviceMillimetres.Cx),
            px(h.Frame.Top, h.DevicePixels.Cy, h.DeviceMillimetres.Cy),
            px(h.Frame.Right, h.DevicePixels.Cx, h.DeviceMillimetres.Cx),
            px(h.Frame.Bottom, h.DevicePixels.Cy, h.DeviceMillimetres.Cy)};
}

// Sets the area that the player fits into its target, Y before X. The casts rely on the caller:
// the origin and the size have to fit 16 bits. An extent is at least 1, so an empty frame does not
// lead to a division by zero in the player.
static void WmfWindow(TWmfBuilder& out, const TRect& window)
{
    out.Begin(meta::SetWindowOrg);
    out.I16(int16_t(window.Top));
    out.I16(int16_t(window.Left));
    out.End();
    out.Begin(meta::SetWindowExt);
    out.I16(int16_t(std::max(1, window.Bottom - window.Top)));
    out.I16(int16_t(std::max(1, window.Right - window.Left)));
    out.End();
}

} // namespace wmfwrite

// `sizePixels` only matters for the bitmap; the converted records take their size from the frame.
std::vector<uint8_t> ConvertEmfToWmf(const TEnhMetafile& metafile, TSize sizePixels)
{
    const TRect frame = wmfwrite::WmfFramePixels(metafile.Header());
    // The size is tested apart from the edges: -20000 and 20000 both fit, but the width of 40000
    // between them does not.
    if (wmfwrite::WmfFits16(frame.Left) && wmfwrite::WmfFits16(frame.Top) &&
        wmfwrite::WmfFits16(frame.Right) && wmfwrite::WmfFits16(frame.Bottom) &&
        wmfwrite::WmfFits16(int64_t(frame.Right) - frame.Left) &&
        wmfwrite::WmfFits16(int64_t(frame.Bottom) - frame.Top)) {
        wmfwrite::TWmfBuilder out;
        wmfwrite::WmfWindow(out, frame);
        wmfwrite::TEmfToWmf converter(metafile, out);
        if (converter.Run())
            return out.Finish();
    }
    // Some record has no form in a Windows metafile: the picture as it shows.
    const int32_t width = std::clamp(sizePixels.Cx, 1, 4000);
    const int32_t height = std::clamp(sizePixels.Cy, 1, 4000);
    TDibSection pixels(width, height);
    {
        TDeviceContext dc(&pixels);
        TGdiBrush white;
        white.Color = 0xFFFFFF;
        // Places that the metafile does not draw on come out white, as the bitmap has no
        // transparency.
        dc.FillRect({0, 0, width, height}, &white);
        // The player's rectangle includes its right and bottom edges, hence the 1 taken off.
        PlayEnhMetafile(dc, metafile, {0, 0, width - 1, height - 1});
    }
    std::vector<uint8_t> info, bits;
    EncodeDib24(pixels, {0, 0, width, height}, info, bits);
    // A fresh builder: the one above may hold half of a converted picture and went out of scope
    // with it.
    wmfwrite::TWmfBuilder out;
    wmfwrite::WmfWindow(out, {0, 0, width, height});
    out.Begin(meta::StretchDib);
    out.U32(rop::SrcCopy);
    out.U16(0);
    // The source and the destination have the same size and start at 0, each written as height,
    // width, Y, X. The bitmap thus fills the window exactly, and scaling is left to the player.
    out.I16(int16_t(height));
    out.I16(int16_t(width));
    out.I16(0);
    out.I16(0);
    out.I16(int16_t(height));
    out.I16(int16_t(width));
    out.I16(0);
    out.I16(0);
    out.Raw(info.data(), info.size());
    out.Raw(bits.data(), bits.size());
    out.End();
    return out.Finish();
}

} // namespace host
