#pragma once

// Shared by the font sources of host/fonts and the text output of host/gdi; not for other folders.

#include "host/fonts/FontFile.h"
#include "host/fonts/FontMetricsSource.h"

#include <memory>
#include <vector>

namespace host {

/// Kerning pairs of a face in design units, sorted by first then second character, without duplicates.
/// From the `kern` table when the face has one, otherwise from the GPOS pair adjustments (through
/// HarfBuzz) over the Latin letters and common punctuation. Computed once per face.
const std::vector<TKerningPair>& DesignKerningPairs(const std::shared_ptr<const TFontFile>& file);

/// Most character pairs kept of one face: 2 MiB in design units (see docs/decisions.md).
constexpr size_t MaxKerningPairsPerFace = size_t(1) << 18;

/// The pairs of the `kern` table as character pairs, in file order, unsorted; at most
/// MaxKerningPairsPerFace, the first ones in the table.
std::vector<TKerningPair> KernTablePairs(const TFontFile& file);

/// Sorts pairs by first then second character and drops later duplicates of a pair.
void SortKerningPairs(std::vector<TKerningPair>& pairs);

/// A face of an installed font file at one pixel size. Every metric is scaled from design units
/// by one rule: value × pixels per em / units per em, rounded half away from zero (see docs/decisions.md).
class TRealFontSource final : public TFontMetricsSource {
public:
    TRealFontSource(std::shared_ptr<const TFontFile> file, const TLogFont& logFont, std::u16string family);
    ~TRealFontSource() override;

    const TTextMetrics& TextMetrics() const override { return m_metrics; }
    const TOutlineMetrics& OutlineMetrics() const override { return m_outline; }
    std::u16string FamilyName() const override { return m_family; }
    int32_t Advance(char32_t ch) const override;
    bool HasGlyph(char32_t ch) const override { return GlyphOf(ch) != 0; }
    std::vector<TKerningPair> KerningPairs() const override;
    std::vector<uint16_t> Coverage(bool& found) const override { return CmapCoverage(*m_file, found); }
    bool IsSymbol() const override { return m_file->SymbolMap; }
    std::vector<TOutlinePoint> Outline(char32_t ch) const override;

    /// The face that measures and draws, as read from its file.
    const TFontFile& File() const { return *m_file; }
    const std::shared_ptr<const TFontFile>& SharedFile() const { return m_file; }
    /// The glyph that draws `ch`; 0 for the missing-glyph box. A face standing in for an
    /// uninstalled "Symbol" or "Wingdings" font shows the characters of that font's set.
    uint16_t GlyphOf(char32_t ch) const { return m_file->GlyphOf(ShownChar(ch)); }
    /// The character whose glyph shows `ch`: the Unicode character a code of "Symbol" or
    /// "Wingdings" stands for in a face standing in for them, else `ch` itself. Inline: drawing
    /// asks it for every glyph.
    char32_t ShownChar(char32_t ch) const
    {
        if (m_standInMap)
            if (const char32_t shown = m_standInMap(ch); shown != 0)
                return shown;
        return ch;
    }
    int32_t PixelsPerEm() const { return m_ppem; }
    /// Horizontal stretch as a ratio (1 when the font keeps its natural width).
    double Stretch() const { return double(m_stretchNum) / double(m_stretchDen); }
    int64_t Scale(int64_t designUnits) const;
    int64_t ScaleX(int64_t designUnits) const;

    /// The Qt side of the face (raw font for drawing and outlines), made on first use.
    struct TQtFace;
    TQtFace& QtFace() const;
    struct TQtFaceDeleter {
        void operator()(TQtFace* face) const;
    };

private:
    std::shared_ptr<const TFontFile> m_file;
    std::u16string m_family;
    char32_t (*m_standInMap)(char32_t) = nullptr;
    int32_t m_ppem = 0;
    int64_t m_stretchNum = 1;
    int64_t m_stretchDen = 1;
    TTextMetrics m_metrics;
    TOutlineMetrics m_outline;
    mutable std::unique_ptr<TQtFace, TQtFaceDeleter> m_qt;
};

/// The synthetic font at one size (see SyntheticFontName).
class TSyntheticFontSource final : public TFontMetricsSource {
public:
    explicit TSyntheticFontSource(const TLogFont& logFont);
    ~TSyntheticFontSource() override;

    const TTextMetrics& TextMetrics() const override { return m_metrics; }
    const TOutlineMetrics& OutlineMetrics() const override { return m_outline; }
    std::u16string FamilyName() const override { return SyntheticFontName; }
    int32_t Advance(char32_t ch) const override;
    bool HasGlyph(char32_t ch) const override;
    std::vector<TKerningPair> KerningPairs() const override;
    std::vector<uint16_t> Coverage(bool& found) const override;
    bool IsSymbol() const override { return false; }
    std::vector<TOutlinePoint> Outline(char32_t ch) const override;

    int32_t PixelsPerEm() const { return m_ppem; }

private:
    int32_t Em(int32_t tenths) const;
    int32_t m_ppem = 0;
    int32_t m_width = 0;
    TTextMetrics m_metrics;
    TOutlineMetrics m_outline;
};

} // namespace host
