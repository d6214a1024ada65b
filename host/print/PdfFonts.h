#pragma once

// Shared by the PDF device's sources only: the fonts a PDF file embeds.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

struct hb_blob_t;
struct hb_face_t;

namespace host {

class TFontFile;
class TPdfFile;
class TRealFontSource;

/// The faces a PDF file shows text in. A face is embedded once, as a subset of the very font
/// file layout measured (made by HarfBuzz when the file is finished), its glyph numbers serving as
/// the fonts' glyph identifiers; each size it is used at is a font of its own whose widths are the
/// advances layout measured at that size, so that a run needs adjusting only where layout moved a
/// glyph. Text shows a face's glyphs by one-byte codes given in the order of first use, the face's
/// character map (written with the fonts) taking each code to its glyph; a glyph that comes when
/// the one-byte codes are all given goes by two bytes, 0xC000 and its number. A face of more glyphs
/// than two such bytes can number shows them by their numbers, two bytes each. Owned by the PDF
/// device.
class TPdfFonts {
public:
    TPdfFonts();
    ~TPdfFonts();
    TPdfFonts(const TPdfFonts&) = delete;
    TPdfFonts& operator=(const TPdfFonts&) = delete;

    struct TFace;
    /// One face at one size and stretch, as a page's content names it.
    struct TSized {
        TFace* Face = nullptr;
        int32_t Number = 0;            ///< 1, 2, ... in the order of first use
        std::string Resource;          ///< "F" and the number
        int32_t PixelsPerEm = 0;       ///< the font size in device pixels
        double Stretch = 1;            ///< horizontal scale of the glyphs
        std::vector<int32_t> Advances; ///< device pixels per glyph number; -1 until used
        std::vector<double> Widths;    ///< the same as the font object gives them (WidthOf)
        uint32_t Object = 0;           ///< the Type 0 font, once written
    };

    /// The sized font that shows `font`'s glyphs; null when its face cannot be embedded (its glyphs
    /// are then drawn as outlines).
    TSized* Use(const TRealFontSource& font);
    /// Notes that `glyph` shows `shown` in a sized font; returns its width as the font object
    /// gives it (WidthOf its advance) and sets `code` to the code text shows it by (one byte, or
    /// TwoBytes and two). `givesBack` is cleared when text extraction would not give `shown` back
    /// for the glyph (the missing-glyph box, a glyph drawn for another character first).
    /// Inline for the glyphs used before, the most of a document's.
    double UseGlyph(TSized& sized, const TRealFontSource& font, uint16_t glyph, char32_t shown,
                    bool& givesBack, uint32_t& code);
    /// Marks a code of two bytes.
    static constexpr uint32_t TwoBytes = 0x10000;
    /// The two-byte codes of a face with one-byte codes: this and the glyph number.
    static constexpr uint32_t LongCodes = 0xC000;
    /// The faces of at most this many glyphs have one-byte codes.
    static constexpr size_t MostGlyphsForShortCodes = 0x4000;
    /// The one-byte codes a face has: the bytes below LongCodes' first, but the space (which word
    /// spacing would widen) and those a literal string escapes.
    static constexpr size_t ShortCodeCount = 0xC0 - 5;
    /// The character text extraction gives for one shown: spaces of every width are spaces; 0
    /// for the control characters, which give nothing.
    static char32_t ExtractedChar(char32_t shown)
    {
        if (shown < 0xA0)
            return shown >= 0x20 ? shown : 0;
        return IsWideSpace(shown) ? U' ' : shown;
    }
    /// The width a glyph of `advance` device pixels is given, in thousandths of the sized font's em,
    /// as written to the file.
    static double WidthOf(const TSized& sized, int32_t advance);

    /// Writes every font used (subset font files, descriptors, widths, character maps) and returns
    /// the entries of the resource dictionary's font dictionary.
    std::string Write(TPdfFile& file);

private:
    /// UseGlyph for a glyph first used at this size (or out of the face).
    double UseNewGlyph(TSized& sized, const TRealFontSource& font, uint16_t glyph, char32_t shown,
                       bool& givesBack, uint32_t& code);
    static bool IsWideSpace(char32_t c)
    {
        // Accented letters, the most of the characters past U+009F, take the first test only.
        if (c < 0x1680)
            return c == 0xA0;
        return c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000;
    }

    std::map<const TFontFile*, std::unique_ptr<TFace>> m_faces;
    std::vector<TFace*> m_faceOrder; ///< in the order of first use, which the file keeps
    std::map<std::tuple<const TFontFile*, int32_t, double>, std::unique_ptr<TSized>> m_sized;
    int32_t m_sizedCount = 0;
    TSized* m_last = nullptr;
    const TFontFile* m_lastFile = nullptr;
    int32_t m_lastPpem = 0;
    double m_lastStretch = 0;
};

/// One face embedded: its file and what the file's glyphs are used for.
struct TPdfFonts::TFace {
    std::shared_ptr<const TFontFile> File;
    hb_blob_t* Blob = nullptr;
    hb_face_t* Hb = nullptr;
    bool Cff = false;
    std::vector<uint8_t> Used;     ///< per glyph number
    std::vector<char32_t> Unicode; ///< per glyph: the character it shows, 0 for none
    std::vector<uint32_t> Codes;   ///< per glyph: the code text shows it by, NoCode until used
    bool ShortCodes = false;       ///< whether its codes are one byte, else its glyph numbers
    size_t ShortCodesGiven = 0;
    static constexpr uint32_t NoCode = 0xFFFFFFFF;
    std::vector<TSized*> Sizes; ///< in the order of first use

    TFace() = default;
    TFace(const TFace&) = delete;
    TFace& operator=(const TFace&) = delete;
    ~TFace();
};

inline double TPdfFonts::UseGlyph(TSized& sized, const TRealFontSource& font, uint16_t glyph, char32_t shown,
                                  bool& givesBack, uint32_t& code)
{
    if (glyph >= sized.Advances.size() || sized.Advances[glyph] < 0)
        return UseNewGlyph(sized, font, glyph, shown, givesBack, code);
    const char32_t extracted = ExtractedChar(shown);
    if (extracted != 0 && (glyph == 0 || sized.Face->Unicode[glyph] != extracted))
        givesBack = false;
    code = sized.Face->Codes[glyph];
    return sized.Widths[glyph];
}

} // namespace host
