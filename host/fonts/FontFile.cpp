/*
 * Turns the bytes of a TrueType or OpenType font, or of one face in a collection, into a TFontFile
 * that answers glyph, advance and kerning queries. Load looks in a locked cache, reads the file
 * and calls Parse, which hands the bytes to a TFontFileReader; its Read finds the table directory
 * first and then fills the TFontFile table by table. The order matters: the metric and glyph
 * counts size the advance list, and that list bounds the glyphs accepted from the character map. A
 * missing directory or head table is an error, while the other tables may be absent.
 * ReadFontFileFaces is a lighter path for names and style.
 */
#include "host/fonts/FontFile.h"

#include "host/base/TByteCursor.h"
#include "host/shell/Files.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>

namespace host {

namespace {

// Packs four characters with the first in the top byte, so the result compares directly with a
// big-endian read: "head" gives 0x68656164. The step through uint8_t keeps a character above 0x7F
// from spreading its sign over the other bytes.
constexpr uint32_t Tag(const char (&t)[5])
{
    return (uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) |
           (uint32_t(uint8_t(t[2])) << 8) | uint32_t(uint8_t(t[3]));
}

} // namespace

/// Reads the tables of one face into a TFontFile.
class TFontFileReader {
    struct TTableRecord {
        uint32_t Tag = 0;
        uint32_t Offset = 0;
        uint32_t Length = 0;
    };

public:
    // Takes the pointer and size of m_bytes once, so the bytes must be in place before the reader
    // is built and must not change while it is in use.
    TFontFileReader(TFontFile& file) : m_file(file), m_data(file.m_bytes.data()), m_size(file.m_bytes.size())
    {
    }

    TStatus Read(uint32_t faceIndex);

private:
    // The first record wins when a tag is listed twice. The pointer leads into m_tables, which
    // must not grow afterwards; ReadDirectory has filled it before the first lookup.
    const TTableRecord* Find(uint32_t tag) const
    {
        for (const TTableRecord& t : m_tables)
            if (t.Tag == tag)
                return &t;
        return nullptr;
    }
    // Positions in this cursor count from the start of the table, not of the file. It relies on
    // ReadDirectory having kept just the records that lie inside the file.
    TByteCursor TableCursor(const TTableRecord& t) const { return TByteCursor(m_data + t.Offset, t.Length); }
    TStatus ReadDirectory(uint32_t faceIndex);
    TStatus ReadHead();
    void ReadHhea(uint16_t& metricCount);
    void ReadOs2();
    void ReadHmtx(uint16_t metricCount, uint16_t glyphCount);
    void ReadCmap();
    bool ReadFormat4(TByteCursor& cur);
    void ReadFormat12(TByteCursor& cur);
    void ReadKern();
    void ReadName();

    TFontFile& m_file;
    const uint8_t* m_data;
    size_t m_size;
    std::vector<TTableRecord> m_tables;
};

uint32_t TFontFile::FaceCount(const uint8_t* data, size_t size)
{
    TByteCursor cur(data, size);
    const uint32_t version = cur.ReadU32BE();
    if (cur.Failed())
        return 0;
    if (version == 0x00010000 || version == Tag("OTTO") || version == Tag("true"))
        return 1;
    if (version != Tag("ttcf"))
        return 0;
    cur.Skip(4);
    const uint32_t count = cur.ReadU32BE();
    // The product is taken in 64 bits: a count of 0x40000000 times 4 would wrap to 0 in 32 bits
    // and pass the test.
    if (cur.Failed() || !cur.Has(uint64_t(count) * 4))
        return 0;
    return count;
}

TStatus TFontFileReader::ReadDirectory(uint32_t faceIndex)
{
    TByteCursor cur(m_data, m_size);
    uint32_t version = cur.ReadU32BE();
    uint64_t faceOffset = 0;
    if (version == Tag("ttcf")) {
        cur.Skip(4);
        const uint32_t count = cur.ReadU32BE();
        // The whole offset array must be present, not just the entry for this face, which matches
        // the test in FaceCount.
        if (cur.Failed() || faceIndex >= count || !cur.Has(uint64_t(count) * 4))
            return TError{"font collection has no face " + std::to_string(faceIndex)};
        cur.Skip(uint64_t(faceIndex) * 4);
        faceOffset = cur.ReadU32BE();
        if (!cur.Seek(faceOffset))
            return TError{"font collection face offset runs past the end of the file"};
        // From here a collection face looks like a plain font: the cursor stands behind the
        // version, and the checks below serve both.
        version = cur.ReadU32BE();
    } else if (faceIndex != 0) {
        return TError{"font file has no face " + std::to_string(faceIndex)};
    }
    if (version != 0x00010000 && version != Tag("OTTO") && version != Tag("true"))
        return TError{"not a font file"};
    const uint16_t tableCount = cur.ReadU16BE();
    cur.Skip(6);
    if (cur.Failed() || !cur.Has(uint64_t(tableCount) * 16))
        return TError{"font table directory runs past the end of the file"};
    for (uint16_t i = 0; i < tableCount; ++i) {
        TTableRecord t;
        t.Tag = cur.ReadU32BE();
        cur.Skip(4); // checksum
        t.Offset = cur.ReadU32BE();
        t.Length = cur.ReadU32BE();
        // Offsets count from the start of the file in collections too. The sum is made in 64 bits,
        // since 0xFFFFFFF0 + 0x20 would wrap to 0x10 and seem to fit.
        if (uint64_t(t.Offset) + t.Length > m_size)
            continue; // a table outside the file is treated as absent
        m_tables.push_back(t);
    }
    return TStatus::Ok();
}

// The one table besides the directory that a face cannot do without, since design units have no
// meaning without the em size.
TStatus TFontFileReader::ReadHead()
{
    const TTableRecord* head = Find(Tag("head"));
    if (!head)
        return TError{"font has no head table"};
    TByteCursor cur = TableCursor(*head);
    cur.Skip(18);
    const uint16_t upem = cur.ReadU16BE();
    // Steps over two 8-byte dates and four 16-bit box values: 18 + 2 + 24 = 44.
    cur.Skip(16 + 8);
    const uint16_t macStyle = cur.ReadU16BE(); // offset 44
    // 16 to 16384 is the range the format allows, and it keeps a zero em size out.
    if (cur.Failed() || upem < 16 || upem > 16384)
        return TError{"font head table is damaged"};
    m_file.UnitsPerEm = upem;
    m_file.MacStyle = macStyle;
    return TStatus::Ok();
}

// Leaves metricCount at 0 when the table is missing or short, which makes ReadHmtx store no
// advances. The fields are set after the last read has been checked, so a cut table leaves all
// defaults in place.
void TFontFileReader::ReadHhea(uint16_t& metricCount)
{
    metricCount = 0;
    const TTableRecord* hhea = Find(Tag("hhea"));
    if (!hhea)
        return;
    TByteCursor cur = TableCursor(*hhea);
    cur.Skip(4);
    const int16_t ascender = cur.ReadI16BE();
    const int16_t descender = cur.ReadI16BE();
    const int16_t lineGap = cur.ReadI16BE();
    const uint16_t maxAdvance = cur.ReadU16BE();
    cur.Skip(22);
    const uint16_t count = cur.ReadU16BE(); // offset 34
    if (cur.Failed())
        return;
    m_file.HheaAscender = ascender;
    m_file.HheaDescender = descender;
    m_file.HheaLineGap = lineGap;
    m_file.AdvanceWidthMax = maxAdvance;
    metricCount = count;
}

void TFontFileReader::ReadOs2()
{
    const TTableRecord* os2 = Find(Tag("OS/2"));
    if (!os2)
        return;
    TByteCursor cur = TableCursor(*os2);
    cur.Skip(2);
    const int16_t avg = cur.ReadI16BE();
    const uint16_t weight = cur.ReadU16BE();
    // Six bytes are behind the cursor, so skipping 68 more reaches offset 74.
    cur.Skip(74 - 6);
    const uint16_t winAscent = cur.ReadU16BE(); // offset 74
    const uint16_t winDescent = cur.ReadU16BE();
    if (cur.Failed())
        return;
    m_file.HasOs2 = true;
    m_file.AvgCharWidth = avg;
    m_file.WeightClass = weight;
    m_file.WinAscent = winAscent;
    m_file.WinDescent = winDescent;
}

// Must run before ReadCmap, which uses the size of m_advances as the number of glyphs.
void TFontFileReader::ReadHmtx(uint16_t metricCount, uint16_t glyphCount)
{
    const TTableRecord* hmtx = Find(Tag("hmtx"));
    if (!hmtx || metricCount == 0)
        return;
    TByteCursor cur = TableCursor(*hmtx);
    // A count larger than the table is cut to what is there.
    metricCount = uint16_t(std::min<uint64_t>(metricCount, cur.Remaining() / 4));
    if (metricCount == 0)
        return;
    // The list covers every glyph even when the table has fewer metrics. With 3 metrics and 10
    // glyphs, entries 3 to 9 get the advance of glyph 2 in the fill below, as the format
    // prescribes for fixed-pitch runs. When maxp gave no count, the metrics alone set the size.
    m_file.m_advances.resize(std::max(metricCount, glyphCount));
    for (uint16_t i = 0; i < metricCount; ++i) {
        m_file.m_advances[i] = cur.ReadU16BE();
        cur.Skip(2);
    }
    std::fill(m_file.m_advances.begin() + metricCount, m_file.m_advances.end(),
              m_file.m_advances[metricCount - 1]);
}

// Expands the map into one glyph per BMP code, so a lookup is a single index. Expects the cursor
// at the start of the subtable. Returns false before touching m_file when the header or the
// segment arrays do not fit, so the caller can try another map.
bool TFontFileReader::ReadFormat4(TByteCursor& cur)
{
    cur.Skip(2); // format
    const uint16_t length = cur.ReadU16BE();
    cur.Skip(2);
    const uint16_t segCountX2 = cur.ReadU16BE();
    cur.Skip(6);
    const uint16_t segCount = segCountX2 / 2;
    // Four arrays of 2 bytes per segment, plus 2 bytes of padding between the end codes and the
    // start codes.
    if (cur.Failed() || segCount == 0 || !cur.Has(uint64_t(segCount) * 8 + 2))
        return false;
    (void)length; // real files often carry a wrong length: the segment arrays are the truth
    const size_t endsAt = cur.Position();
    // With 3 segments and endsAt 50, the start codes are at 58, the deltas at 64 and the range
    // offsets at 70.
    const size_t startsAt = endsAt + 2 + size_t(segCount) * 2;
    const size_t deltasAt = startsAt + size_t(segCount) * 2;
    const size_t rangesAt = deltasAt + size_t(segCount) * 2;
    // Reads through a copy, so `cur` itself stays at the end codes.
    auto u16At = [&](size_t pos) -> uint16_t {
        TByteCursor c = cur;
        if (!c.Seek(pos))
            return 0;
        return c.ReadU16BE();
    };
    struct TSegment {
        uint16_t First, End, Delta, RangeOffset;
        size_t RangePos;
    };
    std::vector<TSegment> segments;
    m_file.Segments.clear();
    for (uint16_t i = 0; i < segCount; ++i) {
        TSegment s;
        s.End = u16At(endsAt + size_t(i) * 2);
        s.First = u16At(startsAt + size_t(i) * 2);
        s.Delta = u16At(deltasAt + size_t(i) * 2);
        // Kept because a range offset counts from its own place in the file, not from the start of
        // the array.
        s.RangePos = rangesAt + size_t(i) * 2;
        s.RangeOffset = u16At(s.RangePos);
        if (s.First > s.End)
            continue;
        segments.push_back(s);
        m_file.Segments.push_back({s.First, s.End});
    }
    // Segments of a damaged map may overlap: the last one that covers a code gives its glyph, and
    // each code is looked up once, since walking every segment in full can take 2^31 steps.
    // `nextOpen` leads from a code to the first code at or after it that no later segment took.
    std::vector<uint32_t> nextOpen(0x10001);
    // The extra entry 0x10000 is never taken and keeps pointing to itself. It stops the search
    // after code 0xFFFF and, being above any End, ends the loop below.
    for (uint32_t c = 0; c <= 0x10000; ++c)
        nextOpen[c] = c;
    // Follows the links to an open code, then points every code on the way straight at it so the
    // next search is short. With 65 to 67 taken, firstOpen(65) walks to 68 and relinks 65 and 66
    // to 68.
    auto firstOpen = [&nextOpen](uint32_t c) {
        uint32_t open = c;
        while (nextOpen[open] != open)
            open = nextOpen[open];
        while (nextOpen[c] != open) {
            const uint32_t next = nextOpen[c];
            nextOpen[c] = open;
            c = next;
        }
        return open;
    };
    m_file.m_bmpGlyphs.assign(65536, 0);
    // Going backwards lets the last segment claim its codes first. For segments 65..90 and then
    // 70..75, the second takes 70 to 75; the first then fills 65 to 69 and jumps to 76.
    for (auto s = segments.rbegin(); s != segments.rend(); ++s) {
        for (uint32_t c = firstOpen(s->First); c <= s->End; c = firstOpen(c + 1)) {
            uint16_t glyph = 0;
            if (s->RangeOffset == 0) {
                // The sum wraps at 65536 on purpose, which is how a delta goes negative: code 65
                // with delta 0xFFE3 gives glyph 36.
                glyph = uint16_t(c + s->Delta);
            } else {
                // With RangePos 70, RangeOffset 4 and the third code of the segment, the glyph is
                // read at 70 + 4 + 4 = 78.
                const uint64_t at = uint64_t(s->RangePos) + s->RangeOffset + uint64_t(c - s->First) * 2;
                TByteCursor g = cur;
                if (at + 2 <= g.Size() && g.Seek(at)) {
                    glyph = g.ReadU16BE();
                    // A stored 0 means no glyph and must stay 0; adding the delta would turn it
                    // into a real one.
                    if (glyph != 0)
                        glyph = uint16_t(glyph + s->Delta);
                }
            }
            // A glyph past the font's glyphs is none.
            m_file.m_bmpGlyphs[c] = glyph < m_file.m_advances.size() || m_file.m_advances.empty() ? glyph : 0;
            // The code counts as taken even when its glyph came out 0, so an earlier segment does
            // not fill it in.
            nextOpen[c] = c + 1;
        }
    }
    return true;
}

void TFontFileReader::ReadFormat12(TByteCursor& cur)
{
    cur.Skip(12);
    const uint32_t count = cur.ReadU32BE();
    if (cur.Failed() || !cur.Has(uint64_t(count) * 12))
        return;
    for (uint32_t i = 0; i < count; ++i) {
        TFontFile::TGroup g;
        g.Start = cur.ReadU32BE();
        g.End = cur.ReadU32BE();
        g.Glyph = cur.ReadU32BE();
        if (g.Start > g.End || g.End > 0x10FFFF)
            continue;
        // A group that starts in the BMP and ends beyond it is kept whole. Its BMP part has no
        // effect, because GlyphOfRest answers codes below 0x10000 from m_bmpGlyphs alone.
        if (g.End >= 0x10000)
            m_file.m_groups.push_back(g);
    }
}

// Makes up to three passes over the encoding records: a Windows format-4 map, a platform 0 one
// when that gave nothing, and then one format-12 map for characters beyond the BMP, whatever the
// first two found.
void TFontFileReader::ReadCmap()
{
    const TTableRecord* cmap = Find(Tag("cmap"));
    if (!cmap)
        return;
    TByteCursor cur = TableCursor(*cmap);
    cur.Skip(2);
    const uint16_t count = cur.ReadU16BE();
    if (cur.Failed() || !cur.Has(uint64_t(count) * 8))
        return;
    struct TEncoding {
        uint16_t Platform, Encoding;
        uint32_t Offset;
    };
    std::vector<TEncoding> encodings;
    for (uint16_t i = 0; i < count; ++i) {
        TEncoding e;
        e.Platform = cur.ReadU16BE();
        e.Encoding = cur.ReadU16BE();
        e.Offset = cur.ReadU32BE();
        encodings.push_back(e);
    }
    // 0xFFFF stands for an offset that cannot be read and equals none of the formats asked for.
    auto formatAt = [&](uint32_t offset) -> uint16_t {
        TByteCursor c = TableCursor(*cmap);
        if (!c.Seek(offset))
            return 0xFFFF;
        const uint16_t f = c.ReadU16BE();
        return c.Failed() ? 0xFFFF : f;
    };
    // The first Windows map (platform 3, encoding 0 or 1) of format 4, as the coverage query asks.
    for (const TEncoding& e : encodings) {
        if (e.Platform != 3 || (e.Encoding != 0 && e.Encoding != 1) || formatAt(e.Offset) != 4)
            continue;
        TByteCursor c = TableCursor(*cmap);
        // The result needs no check, since formatAt has already reached this offset.
        c.Seek(e.Offset);
        if (ReadFormat4(c)) {
            m_file.HasUnicodeMap = true;
            m_file.SymbolMap = e.Encoding == 0;
        }
        // Just the first match is tried; if it does not read, the platform 0 maps get their turn.
        break;
    }
    if (!m_file.HasUnicodeMap) {
        for (const TEncoding& e : encodings) {
            if (e.Platform != 0 || formatAt(e.Offset) != 4)
                continue;
            TByteCursor c = TableCursor(*cmap);
            c.Seek(e.Offset);
            if (ReadFormat4(c)) {
                m_file.HasUnicodeMap = true;
                break;
            }
        }
    }
    for (const TEncoding& e : encodings) {
        if (!((e.Platform == 3 && e.Encoding == 10) || (e.Platform == 0 && e.Encoding >= 4)) ||
            formatAt(e.Offset) != 12)
            continue;
        TByteCursor c = TableCursor(*cmap);
        c.Seek(e.Offset);
        ReadFormat12(c);
        break;
    }
}

// Handles two layouts: version 0 with 16-bit counts and lengths, and version 1 with 32-bit ones
// and other coverage bits. With any other version tableCount stays 0 and the loop does not run.
void TFontFileReader::ReadKern()
{
    const TTableRecord* kern = Find(Tag("kern"));
    if (!kern)
        return;
    TByteCursor cur = TableCursor(*kern);
    const uint16_t version = cur.ReadU16BE();
    uint32_t tableCount = 0;
    bool apple = false;
    if (version == 0) {
        tableCount = cur.ReadU16BE();
    } else if (version == 1) {
        cur.Skip(2);
        tableCount = cur.ReadU32BE();
        apple = true;
    }
    for (uint32_t t = 0; t < tableCount && !cur.Failed(); ++t) {
        const size_t subStart = cur.Position();
        uint32_t length = 0;
        uint8_t format = 0;
        bool horizontal = false;
        bool usable = false;
        if (apple) {
            length = cur.ReadU32BE();
            const uint16_t coverage = cur.ReadU16BE();
            cur.Skip(2);
            format = uint8_t(coverage & 0xFF);
            horizontal = (coverage & 0x8000) == 0;
            // Here bit 15 marks vertical kerning, and the two bits below it mark cross-stream and
            // variation data, neither of which is a plain horizontal amount.
            usable = horizontal && (coverage & 0x6000) == 0;
        } else {
            cur.Skip(2);
            length = cur.ReadU16BE();
            const uint16_t coverage = cur.ReadU16BE();
            format = uint8_t(coverage >> 8);
            horizontal = (coverage & 1) != 0;
            // Bit 0 marks horizontal kerning; bits 1 and 2 mark minimum values and cross-stream
            // data, which are not pair amounts to add.
            usable = horizontal && (coverage & 0x6) == 0;
        }
        if (cur.Failed())
            break;
        if (format == 0 && usable) {
            const uint16_t pairCount = cur.ReadU16BE();
            cur.Skip(6);
            // The 16-bit length overflows in fonts with many pairs: the pairs left in the table count.
            const uint64_t available = cur.Remaining() / 6;
            const uint32_t n = uint32_t(std::min<uint64_t>(pairCount, available));
            for (uint32_t i = 0; i < n; ++i) {
                TGlyphKern k;
                k.Left = cur.ReadU16BE();
                k.Right = cur.ReadU16BE();
                k.Value = cur.ReadI16BE();
                m_file.KernPairs.push_back(k);
            }
            // Set even when the subtable holds no pairs; DesignKerningPairs then uses this table
            // and does not turn to GPOS.
            m_file.HasKern = true;
            if (pairCount > available)
                break;
            // Never steps back into the pairs just read. With 11000 pairs the true length 66014 is
            // stored as 478 in 16 bits, so the position after the pairs is used instead.
            const uint64_t next = uint64_t(subStart) + std::max<uint64_t>(length, cur.Position() - subStart);
            if (!cur.Seek(std::max<uint64_t>(next, cur.Position())))
                break;
        } else {
            // Each skipped subtable must move at least 6 bytes past its start, so a zero length
            // cannot hold the loop in place through a huge tableCount.
            if (length < 6 || !cur.Seek(uint64_t(subStart) + length))
                break;
        }
    }
}

// Strips spaces and zero units from the end but just spaces from the front; a text of blanks
// becomes empty.
static std::u16string Trim(std::u16string s)
{
    while (!s.empty() && (s.back() == u' ' || s.back() == 0))
        s.pop_back();
    size_t i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    return s.substr(i);
}

// Takes the cursor by value at the start of a name table, so the reader and ReadFontFileFaces can
// share it. A table too short for its records gives an empty list, and a record whose text lies
// outside the table is passed over alone.
static std::vector<std::u16string> ReadFamilyNames(TByteCursor cur)
{
    std::vector<std::u16string> names;
    cur.Skip(2);
    const uint16_t count = cur.ReadU16BE();
    const uint16_t storage = cur.ReadU16BE();
    if (cur.Failed() || !cur.Has(uint64_t(count) * 12))
        return names;
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t platform = cur.ReadU16BE();
        const uint16_t encoding = cur.ReadU16BE();
        cur.Skip(2);
        const uint16_t nameId = cur.ReadU16BE();
        const uint16_t length = cur.ReadU16BE();
        const uint16_t offset = cur.ReadU16BE();
        if (nameId != 1 || length == 0)
            continue;
        // The text is read through a copy, leaving `cur` at the next record.
        TByteCursor s = cur;
        if (!s.Seek(uint64_t(storage) + offset) || !s.Has(length))
            continue;
        std::u16string text;
        if (encoding == 1 || platform == 0 || platform == 3) {
            // Two bytes make one unit, and an odd last byte is dropped: length 5 gives two units.
            for (uint16_t k = 0; k + 1 < length; k += 2)
                text.push_back(char16_t(s.ReadU16BE()));
        } else {
            for (uint16_t k = 0; k < length; ++k)
                text.push_back(char16_t(s.ReadU8()));
        }
        text = Trim(text);
        // The same family is usually repeated for several platforms and languages; the first place
        // in the table decides the order.
        if (!text.empty() && std::find(names.begin(), names.end(), text) == names.end())
            names.push_back(text);
    }
    return names;
}

void TFontFileReader::ReadName()
{
    if (const TTableRecord* name = Find(Tag("name")))
        m_file.FamilyNames = ReadFamilyNames(TableCursor(*name));
}

TStatus TFontFileReader::Read(uint32_t faceIndex)
{
    if (TStatus s = ReadDirectory(faceIndex); !s)
        return s;
    if (TStatus s = ReadHead(); !s)
        return s;
    uint16_t glyphCount = 0;
    if (const TTableRecord* maxp = Find(Tag("maxp"))) {
        TByteCursor cur = TableCursor(*maxp);
        cur.Skip(4);
        glyphCount = cur.ReadU16BE();
    }
    uint16_t metricCount = 0;
    ReadHhea(metricCount);
    ReadOs2();
    ReadHmtx(metricCount, glyphCount);
    ReadCmap();
    ReadKern();
    ReadName();
    // Only the presence is noted here; PairsFromGpos has the table read by shaping.
    m_file.HasGpos = Find(Tag("GPOS")) != nullptr;
    return TStatus::Ok();
}

TResult<std::shared_ptr<const TFontFile>> TFontFile::Parse(std::vector<uint8_t> bytes, uint32_t faceIndex)
{
    try {
        auto file = std::make_shared<TFontFile>();
        // The bytes must be moved in before the reader is built, since it takes their address.
        file->m_bytes = std::move(bytes);
        file->m_faceIndex = faceIndex;
        TFontFileReader reader(*file);
        if (TStatus s = reader.Read(faceIndex); !s)
            return s.Error();
        return std::shared_ptr<const TFontFile>(std::move(file));
    } catch (const std::bad_alloc&) {
        return TError{"out of memory reading a font"};
    }
}

// The lock is held through reading and parsing, so two threads asking for the same face do not
// parse it twice, though loads of different files also wait for each other. Failures are not kept,
// so a later call tries the file again. Faces of one collection are separate entries, each with
// its own bytes.
TResult<std::shared_ptr<const TFontFile>> TFontFile::Load(const std::string& path, uint32_t faceIndex)
{
    static std::mutex lock;
    // Never deleted, so the cached faces outlive the destruction of static objects at exit.
    static auto* cache = new std::map<std::pair<std::string, uint32_t>, std::shared_ptr<const TFontFile>>;
    std::lock_guard<std::mutex> guard(lock);
    const auto key = std::make_pair(path, faceIndex);
    if (auto it = cache->find(key); it != cache->end())
        return it->second;
    std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(path);
    if (!bytes)
        return TError{"cannot open font file " + path};
    auto parsed = Parse(std::move(*bytes), faceIndex);
    if (!parsed)
        return TError{parsed.Error().Message + " in " + path};
    // The object was created non-const in Parse, so writing through the cast is defined. It
    // happens before the face enters the cache, while no other thread can see it.
    const_cast<TFontFile&>(*parsed.Value()).m_path = path;
    (*cache)[key] = parsed.Value();
    return parsed.Value();
}

uint16_t TFontFile::GlyphOfRest(char32_t ch) const
{
    if (ch < 0x10000) {
        if (m_bmpGlyphs.empty())
            return 0;
        uint16_t g = m_bmpGlyphs[ch];
        // Symbol fonts keep their glyphs in the private-use area: U+0041 without a glyph is looked
        // up again at U+F041.
        if (g == 0 && SymbolMap && ch >= 0x20 && ch <= 0xFF)
            g = m_bmpGlyphs[0xF000 + ch];
        return g;
    }
    for (const TGroup& group : m_groups)
        if (ch >= group.Start && ch <= group.End) {
            // In a group that starts at U+1F600 with glyph 500, U+1F603 gives 503. A sum that does
            // not fit 16 bits counts as no glyph.
            const uint32_t g = group.Glyph + (ch - group.Start);
            return g < 0x10000 ? uint16_t(g) : 0;
        }
    return 0;
}

uint16_t TFontFile::GlyphAdvance(uint16_t glyph) const
{
    return glyph < m_advances.size() ? m_advances[glyph] : 0;
}

// The reverse of m_bmpGlyphs, replacing what the caller passed in. Each list is in ascending code
// order, and the list of glyph 0 stays empty because 0 means no glyph. There is at least one list
// even for a font without advances.
void TFontFile::CharsOfGlyphs(std::vector<std::vector<uint16_t>>& charsByGlyph) const
{
    charsByGlyph.assign(std::max<size_t>(m_advances.size(), 1), {});
    if (m_bmpGlyphs.empty())
        return;
    for (uint32_t c = 0; c < 0x10000; ++c) {
        const uint16_t g = m_bmpGlyphs[c];
        if (g != 0 && g < charsByGlyph.size())
            charsByGlyph[g].push_back(uint16_t(c));
    }
}

std::vector<uint16_t> CmapCoverage(const TFontFile& file, bool& found)
{
    std::vector<uint16_t> codes;
    found = file.HasUnicodeMap && !file.Segments.empty();
    if (!found) {
        for (uint16_t c = 0; c < 256; ++c)
            codes.push_back(c);
        return codes;
    }
    // Segments may overlap: their ranges are merged before any code is listed.
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    for (const TCmapSegment& s : file.Segments)
        if (s.End != 0xFFFF && s.End >= 32)
            ranges.push_back({std::max<uint32_t>(32, s.Start), s.End});
    std::sort(ranges.begin(), ranges.end());
    uint32_t next = 0; // the first code not listed yet
    for (const auto& [first, last] : ranges) {
        // Starting at `next` avoids repeats: after 32..100, a range 50..120 adds just 101 to 120.
        // The 32-bit counter cannot wrap at the top of the BMP.
        for (uint32_t c = std::max(first, next); c <= last; ++c)
            if (c < 0x80 || c > 0x9F)
                codes.push_back(uint16_t(c));
        next = std::max(next, last + 1);
    }
    // The codes are sorted, so when the first is above U+EFFF all are, and the subtraction cannot
    // go below 0.
    if (!codes.empty() && codes.front() > 0xEFFF) {
        for (uint16_t& c : codes)
            c = uint16_t(c - 0xF000);
        // The control block moved down from the private-use area stays out too.
        codes.erase(
            std::remove_if(codes.begin(), codes.end(), [](uint16_t c) { return c >= 0x80 && c <= 0x9F; }),
            codes.end());
    }
    return codes;
}

std::vector<TFontFileFace> ReadFontFileFaces(const uint8_t* data, size_t size)
{
    std::vector<TFontFileFace> faces;
    const uint32_t count = TFontFile::FaceCount(data, size);
    // The table directories of a collection's faces lie apart, so together they fit in the file. A
    // collection that names one directory for a hundred thousand faces would otherwise have it read
    // again for each of them.
    uint64_t directoryBytes = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // Only the directory, head and name tables are needed: read them without copying the file.
        TByteCursor cur(data, size);
        uint32_t version = cur.ReadU32BE();
        uint64_t offset = 0;
        if (version == Tag("ttcf")) {
            // The collection header takes 12 bytes, followed by one 4-byte offset per face.
            cur.Seek(12 + uint64_t(i) * 4);
            offset = cur.ReadU32BE();
            if (!cur.Seek(offset))
                break;
            version = cur.ReadU32BE();
        }
        const uint16_t tableCount = cur.ReadU16BE();
        cur.Skip(6);
        if (cur.Failed() || !cur.Has(uint64_t(tableCount) * 16))
            continue;
        // Adds the 12-byte header and 16 bytes per table. Faces sharing one directory of 10 tables
        // cost 172 bytes each, so a file of 1,000,000 bytes stops after 5813 of them.
        directoryBytes += 12 + uint64_t(tableCount) * 16;
        if (directoryBytes > size)
            break;
        TFontFileFace face;
        bool haveName = false;
        for (uint16_t t = 0; t < tableCount; ++t) {
            const uint32_t tag = cur.ReadU32BE();
            cur.Skip(4);
            const uint32_t at = cur.ReadU32BE();
            const uint32_t length = cur.ReadU32BE();
            if (uint64_t(at) + length > size)
                continue;
            if (tag == Tag("name")) {
                face.Families = ReadFamilyNames(TByteCursor(data + at, length));
                haveName = true;
            } else if (tag == Tag("head")) {
                TByteCursor head(data + at, length);
                // The style is at offset 44; a head table too short to hold it leaves the style at
                // 0.
                head.Skip(44);
                const uint16_t style = head.ReadU16BE();
                if (!head.Failed())
                    face.MacStyle = style;
            }
        }
        // Faces without a family name are dropped, so a place in the result need not equal the
        // face index in the file.
        if (haveName && !face.Families.empty())
            faces.push_back(std::move(face));
    }
    return faces;
}

} // namespace host
