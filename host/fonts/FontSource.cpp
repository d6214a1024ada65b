/*
 * Opens the font for a logical font and answers layout's questions about it in pixels.
 * OpenFontSource chooses between a face found by MatchFont and the synthetic test font. Both
 * constructors first settle the pixels per em, then derive every metric from it through their
 * scaling helpers, so the size must be set before any helper is called. For the real font the
 * horizontal stretch must be ready before ScaleX is used as well.
 */
#include "host/fonts/FontMetricsSource.h"

#include "host/base/Numeric.h"
#include "host/fonts/FontMatch.h"
#include "host/fonts/RealFont.h"
#include "host/fonts/SymbolEncoding.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace host {

TFontMetricsSource::~TFontMetricsSource() = default;

// Upper limit of the em size in pixels. It also stands in for a height of INT32_MIN, which cannot
// be negated in 32 bits.
static constexpr int32_t MaxPixelsPerEm = 1 << 16;

// Tries the matched face, then the fallback family, then the synthetic font, so the caller gets a
// usable source even when no font file can be read. The test for the synthetic name is exact,
// letter case included.
std::unique_ptr<TFontMetricsSource> OpenFontSource(const TLogFont& logFont)
{
    if (logFont.FaceName == SyntheticFontName)
        return std::make_unique<TSyntheticFontSource>(logFont);
    const std::u16string family =
        logFont.FaceName.empty() ? std::u16string(FallbackFamily) : logFont.FaceName;
    const TFontMatch match = MatchFont(family, logFont.Weight, logFont.Italic, logFont.Face);
    auto file = TFontFile::Load(match.Path, match.FaceIndex);
    if (!file) {
        // An unreadable face: use the fallback family rather than a font without metrics.
        const TFontMatch fallback = MatchFont(FallbackFamily, logFont.Weight, logFont.Italic);
        auto other = TFontFile::Load(fallback.Path, fallback.FaceIndex);
        if (!other)
            return std::make_unique<TSyntheticFontSource>(logFont);
        return std::make_unique<TRealFontSource>(other.TakeValue(), logFont, fallback.Family);
    }
    return std::make_unique<TRealFontSource>(file.TakeValue(), logFont, match.Family);
}

// --- the real font ----------------------------------------------------------------------------

TRealFontSource::TRealFontSource(std::shared_ptr<const TFontFile> file, const TLogFont& logFont,
                                 std::u16string family)
    : m_file(std::move(file)), m_family(std::move(family))
{
    const TFontFile& f = *m_file;
    // Documents name "Symbol" and "Wingdings" for Greek letters, arrows and the bullets of lists:
    // without those fonts, an ordinary face shows their characters by their Unicode values.
    if (!f.SymbolMap)
        m_standInMap = SymbolCharMapFor(logFont.FaceName);
    // The line extent comes from the first source that gives a positive sum: the OS/2 values, then
    // hhea, whose descender is negative below the baseline, then a 4 to 1 split of the em. An em
    // of 1000 splits into 800 and 200. The sum is a divisor below, so it must not be zero.
    int32_t winAscent = f.WinAscent;
    int32_t winDescent = f.WinDescent;
    if (!f.HasOs2 || winAscent + winDescent <= 0) {
        winAscent = std::max<int32_t>(f.HheaAscender, 0);
        winDescent = std::max<int32_t>(-f.HheaDescender, 0);
    }
    if (winAscent + winDescent <= 0) {
        winAscent = f.UnitsPerEm * 4 / 5;
        winDescent = f.UnitsPerEm - winAscent;
    }
    // A negative height is the em size itself, a positive one the whole cell from ascent to
    // descent. With 1000 units per em and an extent of 1200, -20 gives 20 pixels per em and 24
    // also gives 20. Zero selects 16.
    if (logFont.Height < 0)
        m_ppem = logFont.Height == INT32_MIN ? MaxPixelsPerEm : -logFont.Height;
    else if (logFont.Height > 0)
        m_ppem = int32_t(DivRound(int64_t(logFont.Height) * f.UnitsPerEm, winAscent + winDescent));
    else
        m_ppem = 16;
    m_ppem = std::clamp(m_ppem, 1, MaxPixelsPerEm);

    const int32_t avgDesign = f.AvgCharWidth > 0 ? f.AvgCharWidth : f.UnitsPerEm / 2;
    // The width asked is an average character width, so the stretch is its ratio to the
    // unstretched average: 12 against 8 widens glyphs by half. With 8 the clamp allows 1 to 128;
    // the lower bound is rounded up, so it never reaches 0.
    if (logFont.Width > 0) {
        const int64_t natural = std::max<int64_t>(Scale(avgDesign), 1);
        // Glyphs stretched past this are no longer text, and the rasteriser fails on them.
        constexpr int64_t MaxStretch = 16;
        m_stretchNum =
            std::clamp<int64_t>(logFont.Width, (natural + MaxStretch - 1) / MaxStretch, natural * MaxStretch);
        m_stretchDen = natural;
    }

    m_metrics.Ascent = int32_t(Scale(winAscent));
    m_metrics.Descent = int32_t(Scale(winDescent));
    // Added from the rounded parts instead of being scaled by itself, so ascent and descent always
    // sum to the height.
    m_metrics.Height = m_metrics.Ascent + m_metrics.Descent;
    m_metrics.InternalLeading = std::max(0, m_metrics.Height - m_ppem);
    const int32_t hheaHeight = f.HheaAscender - f.HheaDescender;
    // Only the part of the line gap that the taller win extent has not already used counts. A gap
    // of 100, a win extent of 1200 and an hhea height of 1150 leave 50 units, which is 1 pixel at
    // 20 pixels per em and 1000 units.
    m_metrics.ExternalLeading =
        std::max(0, int32_t(Scale(int64_t(f.HheaLineGap) - ((winAscent + winDescent) - hheaHeight))));
    m_metrics.AveCharWidth = int32_t(ScaleX(avgDesign));
    m_metrics.MaxCharWidth = int32_t(ScaleX(f.AdvanceWidthMax));
    m_metrics.Weight = f.HasOs2 ? f.WeightClass : ((f.MacStyle & 1) ? 700 : 400);
    m_metrics.Italic = logFont.Italic || (f.MacStyle & 2) != 0;
    m_metrics.Underlined = logFont.Underline;
    m_metrics.StruckOut = logFont.StrikeOut;
    m_metrics.CharSet = f.SymbolMap ? 2 : 0;

    m_outline.EmSquare = f.UnitsPerEm;
    m_outline.MacAscent = int32_t(Scale(f.HheaAscender));
    m_outline.MacDescent = int32_t(Scale(f.HheaDescender));
    m_outline.MacLineGap = int32_t(Scale(f.HheaLineGap));
    m_outline.PixelsPerEm = m_ppem;
}

int64_t TRealFontSource::Scale(int64_t designUnits) const
{
    return DivRound(designUnits * m_ppem, m_file->UnitsPerEm);
}

// Size and stretch are applied in a single division, so the result is rounded once. 500 units of
// 1000 at 20 pixels per em, stretched 12 to 10, give 12.
int64_t TRealFontSource::ScaleX(int64_t designUnits) const
{
    return DivRound(designUnits * m_ppem * m_stretchNum, int64_t(m_file->UnitsPerEm) * m_stretchDen);
}

int32_t TRealFontSource::Advance(char32_t ch) const
{
    // A character without a glyph measures as the missing-glyph box it is drawn with.
    return int32_t(ScaleX(m_file->GlyphAdvance(GlyphOf(ch))));
}

std::vector<TKerningPair> TRealFontSource::KerningPairs() const
{
    std::vector<TKerningPair> pairs;
    for (const TKerningPair& p : DesignKerningPairs(m_file)) {
        const int32_t amount = int32_t(ScaleX(p.Amount));
        // Small amounts can come to 0 pixels at small sizes, and such pairs are left out. The
        // order of the design pairs is kept.
        if (amount != 0)
            pairs.push_back({p.First, p.Second, amount});
    }
    return pairs;
}

// Sorting comes first because std::unique compares neighbours only. The sort is stable, so of
// several entries for one pair the earliest in the input survives.
void SortKerningPairs(std::vector<TKerningPair>& pairs)
{
    std::stable_sort(pairs.begin(), pairs.end(), [](const TKerningPair& a, const TKerningPair& b) {
        return a.First != b.First ? a.First < b.First : a.Second < b.Second;
    });
    pairs.erase(std::unique(pairs.begin(), pairs.end(),
                            [](const TKerningPair& a, const TKerningPair& b) {
                                return a.First == b.First && a.Second == b.Second;
                            }),
                pairs.end());
}

// --- the synthetic font -----------------------------------------------------------------------

TSyntheticFontSource::TSyntheticFontSource(const TLogFont& logFont)
{
    if (logFont.Height < 0)
        m_ppem = logFont.Height == INT32_MIN ? MaxPixelsPerEm : -logFont.Height;
    else if (logFont.Height > 0)
        m_ppem = int32_t(DivRound(int64_t(logFont.Height) * 10, 12));
    else
        m_ppem = 16;
    m_ppem = std::clamp(m_ppem, 1, MaxPixelsPerEm);
    m_width = logFont.Width;
    m_metrics.Ascent = Em(9);
    m_metrics.Descent = Em(3);
    m_metrics.Height = m_metrics.Ascent + m_metrics.Descent;
    m_metrics.InternalLeading = m_metrics.Height - m_ppem;
    m_metrics.AveCharWidth = m_width > 0 ? m_width : Em(6);
    m_metrics.MaxCharWidth = m_metrics.AveCharWidth;
    m_metrics.Weight = logFont.Weight;
    m_metrics.Italic = logFont.Italic;
    m_metrics.Underlined = logFont.Underline;
    m_metrics.StruckOut = logFont.StrikeOut;
    m_outline.EmSquare = 1000;
    m_outline.MacAscent = Em(8);
    m_outline.MacDescent = -Em(2);
    m_outline.MacLineGap = Em(2);
    m_outline.PixelsPerEm = m_ppem;
}

TSyntheticFontSource::~TSyntheticFontSource() = default;

int32_t TSyntheticFontSource::Em(int32_t tenths) const
{
    return int32_t(DivRound(int64_t(m_ppem) * tenths, 10));
}

// Coverage lists these same ranges, so the two must be changed together.
bool TSyntheticFontSource::HasGlyph(char32_t ch) const
{
    return (ch >= 0x20 && ch <= 0x7E) || (ch >= 0xA0 && ch <= 0x24F);
}

int32_t TSyntheticFontSource::Advance(char32_t ch) const
{
    const int32_t natural = ch == U' ' ? Em(3) : Em(6);
    if (m_width <= 0)
        return natural;
    // Scales in proportion to the width asked. At 20 pixels per em and a width of 24, a letter
    // goes from 12 to 24 and the space from 6 to 12. The lower limit of 1 prevents a division by
    // zero at tiny sizes.
    return int32_t(DivRound(int64_t(natural) * m_width, std::max(Em(6), 1)));
}

std::vector<TKerningPair> TSyntheticFontSource::KerningPairs() const
{
    const int32_t amount = -Em(1);
    if (amount == 0)
        return {};
    // Listed by first character, as the interface requires sorted pairs.
    return {{u'A', u'V', amount}, {u'T', u'o', amount}};
}

std::vector<uint16_t> TSyntheticFontSource::Coverage(bool& found) const
{
    found = true;
    std::vector<uint16_t> codes;
    for (uint16_t c = 0x20; c <= 0x7E; ++c)
        codes.push_back(c);
    for (uint16_t c = 0xA0; c <= 0x24F; ++c)
        codes.push_back(c);
    return codes;
}

std::vector<TOutlinePoint> TSyntheticFontSource::Outline(char32_t ch) const
{
    if (!HasGlyph(ch) || ch == U' ')
        return {};
    using K = TOutlinePoint::TKind;
    // The box stands on the baseline, and y grows downwards, so its top is at minus the ascent. At
    // 20 pixels per em without a width it spans 12 by 18, and the last point returns to the first
    // to close it.
    const double w = Advance(ch), a = m_metrics.Ascent;
    return {{K::MoveTo, 0, -a}, {K::LineTo, w, -a}, {K::LineTo, w, 0}, {K::LineTo, 0, 0}, {K::LineTo, 0, -a}};
}

} // namespace host
