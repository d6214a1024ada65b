/*
 * The bytes are written big-endian through a small buffer type. BuildFont fills one buffer per
 * table, with the character map made by Format4, then writes the table directory followed by the
 * tables in the same order. Checksums and binary-search fields are left zero, and segments and
 * kerning pairs keep the order the caller gave, so a reader under test cannot count on any of
 * these. The glyph count of 100 is repeated in three tables and must be changed in all of them
 * together.
 */
#pragma once

// Builds tiny TrueType files in memory for font-reading tests.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fonttest {

struct TBytes {
    std::vector<uint8_t> Data;
    void U8(uint8_t v) { Data.push_back(v); }
    void U16(uint16_t v)
    {
        Data.push_back(uint8_t(v >> 8));
        Data.push_back(uint8_t(v));
    }
    void U32(uint32_t v)
    {
        U16(uint16_t(v >> 16));
        U16(uint16_t(v));
    }
    void Zeros(size_t n) { Data.insert(Data.end(), n, 0); }
};

struct TSegment {
    uint16_t Start, End;
    int16_t Delta;
};

// Writes a format 4 character map, which holds parallel arrays of end codes, start codes, deltas
// and range offsets. Twice the number of segments, the closing one included, must fit in 16 bits.
inline TBytes Format4(const std::vector<TSegment>& segments)
{
    std::vector<TSegment> all = segments;
    // The format requires a last segment ending at 0xFFFF. Its delta of 1 wraps that code to glyph
    // 0, the missing glyph.
    all.push_back({0xFFFF, 0xFFFF, 1});
    TBytes t;
    const uint16_t n = uint16_t(all.size());
    t.U16(4);
    // 14 bytes of header, 2 of padding after the end codes and 8 per segment: one segment plus the
    // closing one makes 32.
    t.U16(uint16_t(16 + n * 8));
    t.U16(0);
    t.U16(uint16_t(n * 2));
    t.U16(0);
    t.U16(0);
    t.U16(0);
    for (auto& s : all)
        t.U16(s.End);
    t.U16(0);
    for (auto& s : all)
        t.U16(s.Start);
    for (auto& s : all)
        t.U16(uint16_t(s.Delta));
    // A zero range offset means that the glyph is the code plus the delta, modulo 65536.
    for (size_t i = 0; i < all.size(); ++i)
        t.U16(0);
    return t;
}

/// A face with 100 glyphs each 500 units wide (1000 per em); `cmapEncoding` 1 (Unicode) or 0 (symbol).
struct TFontSpec {
    // Code 0x20 gets glyph 1, "A" (0x41) gets 34 and 0x7E gets 95, all below the face's 100
    // glyphs.
    std::vector<TSegment> Segments = {{0x20, 0x7E, -0x1F}};
    uint16_t CmapEncoding = 1;
    bool WithCmap = true;
    std::vector<std::pair<std::pair<uint16_t, uint16_t>, int16_t>> Kern; ///< glyph pairs in file order
    std::u16string Family = u"Test";
};

inline std::vector<uint8_t> BuildFont(const TFontSpec& spec)
{
    std::vector<std::pair<std::string, TBytes>> tables;
    TBytes head;
    head.U32(0x00010000);
    head.U32(0);
    head.U32(0);
    head.U32(0x5F0F3CF5);
    head.U16(0);
    head.U16(1000); // units per em at 18
    head.Zeros(24);
    head.U16(0); // mac style at 44
    head.Zeros(8);
    tables.push_back({"head", head});
    TBytes hhea;
    hhea.U32(0x00010000);
    hhea.U16(800);
    // The cast stores -200 in two's complement, which a reader must take as signed.
    hhea.U16(uint16_t(-200));
    hhea.U16(100);
    hhea.U16(500);
    hhea.Zeros(22);
    // Must match the number of entries written to hmtx below.
    hhea.U16(100); // metrics count at 34
    tables.push_back({"hhea", hhea});
    TBytes maxp;
    maxp.U32(0x00005000);
    maxp.U16(100);
    tables.push_back({"maxp", maxp});
    TBytes hmtx;
    for (int i = 0; i < 100; ++i) {
        hmtx.U16(500);
        hmtx.U16(0);
    }
    tables.push_back({"hmtx", hmtx});
    TBytes os2;
    os2.U16(3);
    os2.U16(480); // average width
    os2.U16(400);
    // Three fields of 2 bytes came before, so this pads up to offset 74.
    os2.Zeros(74 - 6);
    os2.U16(900); // win ascent at 74
    os2.U16(300);
    os2.Zeros(16);
    tables.push_back({"OS/2", os2});
    if (spec.WithCmap) {
        TBytes cmap;
        cmap.U16(0);
        cmap.U16(1);
        cmap.U16(3);
        cmap.U16(spec.CmapEncoding);
        // The subtable follows the 4-byte header and a single 8-byte record.
        cmap.U32(12);
        TBytes sub = Format4(spec.Segments);
        cmap.Data.insert(cmap.Data.end(), sub.Data.begin(), sub.Data.end());
        tables.push_back({"cmap", cmap});
    }
    if (!spec.Kern.empty()) {
        TBytes kern;
        kern.U16(0);
        kern.U16(1);
        kern.U16(0);
        // 6 bytes of subtable header, 8 of pair-list header and 6 per pair.
        kern.U16(uint16_t(14 + spec.Kern.size() * 6));
        kern.U16(0x0001); // format 0, horizontal
        kern.U16(uint16_t(spec.Kern.size()));
        kern.Zeros(6);
        for (auto& [pair, value] : spec.Kern) {
            kern.U16(pair.first);
            kern.U16(pair.second);
            kern.U16(uint16_t(value));
        }
        tables.push_back({"kern", kern});
    }
    TBytes name;
    name.U16(0);
    name.U16(1);
    // The text starts after the 6-byte header and one 12-byte record.
    name.U16(18);
    name.U16(3);
    name.U16(1);
    name.U16(0x409);
    name.U16(1);
    name.U16(uint16_t(spec.Family.size() * 2));
    name.U16(0);
    for (char16_t c : spec.Family)
        name.U16(c);
    tables.push_back({"name", name});

    TBytes file;
    file.U32(0x00010000);
    file.U16(uint16_t(tables.size()));
    file.Zeros(6);
    // The first table starts after the 12-byte header and a 16-byte entry per table: seven tables
    // put it at 124.
    uint32_t offset = uint32_t(12 + tables.size() * 16);
    for (auto& [tag, t] : tables) {
        for (char c : tag)
            file.U8(uint8_t(c));
        file.U32(0);
        file.U32(offset);
        file.U32(uint32_t(t.Data.size()));
        // Rounds the length up to a multiple of four: head has 54 bytes and takes 56, so the next
        // table starts at 180. The loop below must pad in the same way, or the offsets written
        // here point to the wrong places.
        offset += uint32_t((t.Data.size() + 3) & ~size_t(3));
    }
    for (auto& [tag, t] : tables) {
        file.Data.insert(file.Data.end(), t.Data.begin(), t.Data.end());
        file.Zeros(((t.Data.size() + 3) & ~size_t(3)) - t.Data.size());
    }
    return file.Data;
}

} // namespace fonttest
