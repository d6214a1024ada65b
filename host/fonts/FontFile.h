#pragma once

#include "host/base/TResult.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

/// A glyph pair of a `kern` table with its amount in design units.
struct TGlyphKern {
    uint16_t Left = 0;
    uint16_t Right = 0;
    int16_t Value = 0;
};

/// One segment of a format-4 character map.
struct TCmapSegment {
    uint16_t Start = 0;
    uint16_t End = 0;
};

/// One face of a TrueType or OpenType file, its tables read with every count and offset checked.
/// Shared by every font made from it; owns the file's bytes.
class TFontFile {
public:
    /// Reads face `faceIndex` of a font file or collection held in `bytes`.
    static TResult<std::shared_ptr<const TFontFile>> Parse(std::vector<uint8_t> bytes, uint32_t faceIndex);
    /// Reads a face from a file; files are read once per program and kept.
    static TResult<std::shared_ptr<const TFontFile>> Load(const std::string& path, uint32_t faceIndex);
    /// Number of faces in a file's bytes: 1 for a plain font, the count of a collection, 0 when it is none.
    static uint32_t FaceCount(const uint8_t* data, size_t size);

    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    /// The file it was read from (empty for bytes from elsewhere).
    const std::string& Path() const { return m_path; }
    uint32_t FaceIndex() const { return m_faceIndex; }

    uint16_t UnitsPerEm = 1000;
    uint16_t MacStyle = 0; ///< bit 0 bold, bit 1 italic
    int16_t HheaAscender = 0;
    int16_t HheaDescender = 0;
    int16_t HheaLineGap = 0;
    uint16_t AdvanceWidthMax = 0;
    bool HasOs2 = false;
    uint16_t WinAscent = 0;
    uint16_t WinDescent = 0;
    int16_t AvgCharWidth = 0;
    uint16_t WeightClass = 400;
    bool HasGpos = false;
    bool HasKern = false;
    bool HasUnicodeMap = false;              ///< a (3,1), (3,0) or (0,x) format-4 map was found
    bool SymbolMap = false;                  ///< the map is platform 3, encoding 0
    std::vector<std::u16string> FamilyNames; ///< name id 1, trimmed, each once
    std::vector<TCmapSegment> Segments;      ///< of the format-4 map, in file order
    std::vector<TGlyphKern> KernPairs;       ///< horizontal pairs of `kern` format 0

    /// The glyph of a character (0 when none); symbol maps also answer U+0020..U+00FF through U+F0xx.
    /// Inline for a character of the BMP that the map holds: drawing asks it for every character.
    uint16_t GlyphOf(char32_t ch) const
    {
        if (ch < 0x10000 && !m_bmpGlyphs.empty())
            if (const uint16_t g = m_bmpGlyphs[ch]; g != 0 || !SymbolMap)
                return g;
        return GlyphOfRest(ch);
    }
    /// The advance of a glyph in design units.
    uint16_t GlyphAdvance(uint16_t glyph) const;
    /// Every character of the BMP that maps to the glyph.
    void CharsOfGlyphs(std::vector<std::vector<uint16_t>>& charsByGlyph) const;
    uint16_t GlyphCount() const { return uint16_t(m_advances.size()); }

private:
    uint16_t GlyphOfRest(char32_t ch) const;

    std::vector<uint8_t> m_bytes;
    std::string m_path;
    uint32_t m_faceIndex = 0;
    std::vector<uint16_t> m_advances;
    std::vector<uint16_t> m_bmpGlyphs; ///< 65536 entries when a map was read
    struct TGroup {
        uint32_t Start, End, Glyph;
    };
    std::vector<TGroup> m_groups; ///< format-12 groups beyond the BMP
    friend class TFontFileReader;
};

/// The characters a format-4 map covers, as the coverage query lists them: every code of every
/// segment from max(32, start) to end, U+0080..U+009F left out, a segment ending at U+FFFF skipped,
/// sorted; a symbol map in the private-use area (first code above U+EFFF) is moved down by 0xF000.
/// Without a map (`found` false) the list is 0..255.
std::vector<uint16_t> CmapCoverage(const TFontFile& file, bool& found);

/// A font file's families and style, for embedding fonts in e-books.
struct TFontFileFace {
    std::vector<std::u16string> Families;
    uint16_t MacStyle = 0;
};
/// Reads the family names and style of every face in a font file's bytes; faces that do not read
/// are left out.
std::vector<TFontFileFace> ReadFontFileFaces(const uint8_t* data, size_t size);

} // namespace host
