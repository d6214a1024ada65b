// Drawing that goes through QPainter: wide pen lines and text runs.

#include "host/base/Utf.h"
#include "host/fonts/FontMatch.h"
#include "host/fonts/FontMetricsSource.h"
#include "host/fonts/RealFont.h"
#include "host/gdi/DeviceContextImpl.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/GlyphCompositing.h"
#include "host/gdi/QtDibSection.h"
#include "host/qt/QtFonts.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QRegion>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <span>
#include <tuple>

namespace host {

static QColor ToQColor(TColorRef c)
{
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

static QRegion ClipOf(const TDeviceContext::TImpl& dc)
{
    QRegion region;
    for (const TRect& r : dc.DeviceClipRects())
        region += QRect(r.Left, r.Top, r.Width(), r.Height());
    return region;
}

void DrawWideLines(TDeviceContext::TImpl& dc, const TPoint* devicePoints, size_t count)
{
    if (!dc.Surface || count < 2)
        return;
    QPainter painter(&dc.Surface->Impl().Image);
    painter.setClipRegion(ClipOf(dc));
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(ToQColor(dc.State.Pen->Color));
    pen.setWidth(dc.State.Pen->Width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    std::vector<QPoint> points;
    for (size_t i = 0; i < count; ++i)
        points.emplace_back(devicePoints[i].X, devicePoints[i].Y);
    painter.drawPolyline(points.data(), int(points.size()));
}

using TFallbackFonts =
    std::map<std::tuple<std::u16string, int32_t, int32_t, bool, uint8_t>, std::unique_ptr<TGdiFont>>;

static TFallbackFonts& FallbackFonts()
{
    static auto* fonts = new TFallbackFonts;
    return *fonts;
}

// Keeps the fallback fonts few. Called before a run looks any up: the fonts a run found stay
// alive until it is drawn.
static void TrimFallbackFonts()
{
    if (FallbackFonts().size() >= 256)
        FallbackFonts().clear();
}

// The font, of the run's height, weight and slant, that draws a character the run's font lacks;
// null when no installed font has it (the run's own font then draws its missing-glyph box).
static const TGdiFont* FallbackFont(const TLogFont& lf, char32_t ch)
{
    const std::u16string family = FallbackFamilyFor(ch, lf.Weight, lf.Italic);
    if (family.empty())
        return nullptr;
    TFallbackFonts& fonts = FallbackFonts();
    const auto key = std::make_tuple(family, lf.Height, lf.Weight, lf.Italic, uint8_t(lf.Quality));
    if (auto it = fonts.find(key); it != fonts.end())
        return it->second.get();
    TLogFont fallback = lf;
    fallback.FaceName = family;
    fallback.Width = 0;
    fallback.Underline = fallback.StrikeOut = false;
    auto made = std::make_unique<TGdiFont>(fallback);
    const auto* real = dynamic_cast<const TRealFontSource*>(&made->Source());
    if (!real || real->GlyphOf(ch) == 0)
        return nullptr;
    return fonts.emplace(key, std::move(made)).first->second.get();
}

namespace {

/// The lists a run is drawn with, kept from run to run so that a run allocates nothing.
struct TRunScratch {
    std::vector<char32_t> Chars;
    std::vector<int32_t> Step;
    std::vector<const TGdiFont*> PieceFont;
    std::vector<uint16_t> Glyphs;
    std::vector<TRect> VectorClip;
    std::vector<TRect> Cut;
    std::vector<double> Xs;
    bool InUse = false;
};

/// The thread's scratch lists, or fresh ones for a run drawn while another is (never today).
class TRunScratchLease {
public:
    TRunScratchLease() : m_shared(Shared()), m_lists(m_shared.InUse ? m_own : m_shared)
    {
        m_lists.InUse = true;
    }
    ~TRunScratchLease() { m_lists.InUse = false; }
    TRunScratchLease(const TRunScratchLease&) = delete;
    TRunScratchLease& operator=(const TRunScratchLease&) = delete;
    TRunScratch& operator*() { return m_lists; }

private:
    static TRunScratch& Shared()
    {
        static thread_local TRunScratch lists;
        return lists;
    }
    TRunScratch& m_shared;
    TRunScratch m_own;
    TRunScratch& m_lists;
};

} // namespace

bool DrawText(TDeviceContext::TImpl& dc, int32_t x, int32_t y, uint32_t options, const TRect* rect,
              std::u16string_view text, const int32_t* advances)
{
    if (!dc.Surface && !dc.Vector)
        return false;
    const TFontMetricsSource& font = dc.State.Font->Source();
    const TTextMetrics& tm = font.TextMetrics();
    const TLogFont& lf = dc.State.Font->LogFont();
    TRunScratchLease lease;
    TRunScratch& scratch = *lease;

    // Each unit's advance; a surrogate pair is one character whose advance sits on its first unit.
    std::vector<char32_t>& chars = scratch.Chars;
    std::vector<int32_t>& step = scratch.Step;
    chars.resize(text.size());
    step.resize(text.size());
    int64_t total = 0;
    // Whether the run holds a surrogate pair, whose low half the loops below pass over.
    bool pairs = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (advances && (text[i] < 0xD800 || text[i] > 0xDFFF)) {
            // Most characters: one unit, its advance given.
            chars[i] = text[i];
            step[i] = advances[i];
            total += advances[i];
            continue;
        }
        size_t units = 1;
        const char32_t c = CodePointAt(text, i, &units);
        chars[i] = c;
        int32_t advance = advances ? advances[i] : font.Advance(c);
        if (units == 2) {
            pairs = true;
            ++i;
            chars[i] = 0;
            step[i] = 0;
            advance += advances ? advances[i] : 0;
        }
        step[i - (units - 1)] = advance;
        total += advance;
    }

    const uint32_t align = dc.State.Align;
    if (align & textalign::UpdateCp) {
        x = dc.State.Position.X;
        y = dc.State.Position.Y;
    }
    int64_t left = x;
    if ((align & textalign::HorizontalMask) == textalign::Right)
        left -= total;
    else if ((align & textalign::HorizontalMask) == textalign::Center)
        left -= total / 2;
    int32_t baseline = y + tm.Ascent;
    if ((align & textalign::VerticalMask) == textalign::Baseline)
        baseline = y;
    else if ((align & textalign::VerticalMask) == textalign::Bottom)
        baseline = y - tm.Descent;
    if (align & textalign::UpdateCp)
        dc.State.Position.X =
            int32_t((align & textalign::HorizontalMask) == textalign::Right ? left : left + total);

    const TPoint o = dc.State.Origin;
    const int64_t deviceLeft = left + o.X;
    const int32_t deviceBaseline = baseline + o.Y;
    const TRect deviceRect = rect ? dc.ToDevice(*rect) : TRect{};
    const bool clipped = rect && (options & eto::Clipped);

    auto fill = [&](TRect area, TColorRef color) {
        if (clipped)
            area = Intersect(area, deviceRect);
        dc.FillDevice(area, ColorToPixel(color), TRop2::CopyPen);
    };
    if (rect && (options & eto::Opaque))
        dc.FillDevice(deviceRect, ColorToPixel(dc.State.Bk), TRop2::CopyPen);
    if (dc.State.BkMode == TBkMode::Opaque && total > 0)
        fill({int32_t(deviceLeft), deviceBaseline - tm.Ascent, int32_t(deviceLeft + total),
              deviceBaseline + tm.Descent},
             dc.State.Bk);
    if (text.empty())
        return true;

    if (dc.Log) {
        TDrawRecord run;
        run.Text = std::u16string(text);
        run.X.reserve(text.size());
        int64_t pen = deviceLeft;
        for (size_t i = 0; i < text.size(); ++i) {
            run.X.push_back(double(pen));
            pen += step[i];
        }
        run.Baseline = deviceBaseline;
        run.Color = dc.State.Text;
        run.Face = lf.FaceName;
        run.PixelSize = font.OutlineMetrics().PixelsPerEm;
        run.Bold = lf.Weight >= 600;
        run.Italic = lf.Italic;
        dc.Log->AddGlyphRun(std::move(run));
    }

    // Characters the run's font cannot show are drawn, at their places, with a font that can (as
    // the system's text renderers fall back); the run's own font draws the rest.
    const auto* ownReal = dynamic_cast<const TRealFontSource*>(&font);
    // The own font's glyph numbers, looked up once for the vector surface.
    // Filled only once a character needs another font.
    std::vector<const TGdiFont*>& pieceFont = scratch.PieceFont;
    pieceFont.clear();
    std::vector<uint16_t>& glyphs = scratch.Glyphs;
    glyphs.clear();
    TrimFallbackFonts();
    bool fallback = false;
    if (ownReal && !font.IsSymbol()) {
        glyphs.resize(text.size());
        for (size_t i = 0; i < text.size(); ++i) {
            if (pairs && IsLowSurrogate(text[i]) && i > 0 && IsHighSurrogate(text[i - 1])) {
                glyphs[i] = 0;
                continue;
            }
            const uint16_t glyph = ownReal->GlyphOf(chars[i]);
            glyphs[i] = glyph;
            if (glyph == 0 && chars[i] >= 0x20)
                if (const TGdiFont* other = FallbackFont(lf, chars[i])) {
                    if (pieceFont.empty())
                        pieceFont.assign(text.size(), nullptr);
                    pieceFont[i] = other;
                    fallback = true;
                }
        }
    }
    // The low half of a pair goes with its high half.
    if (pairs && fallback)
        for (size_t i = 1; i < text.size(); ++i)
            if (IsLowSurrogate(text[i]) && IsHighSurrogate(text[i - 1]))
                pieceFont[i] = pieceFont[i - 1];

    std::vector<TRect>& vectorClip = scratch.VectorClip;
    vectorClip.clear();
    if (dc.Vector) {
        vectorClip = dc.DeviceClipRects();
        if (clipped) {
            std::vector<TRect>& cut = scratch.Cut;
            cut.clear();
            for (const TRect& r : vectorClip)
                if (const TRect c = Intersect(r, deviceRect); !c.IsEmpty())
                    cut.push_back(c);
            vectorClip.swap(cut);
        }
    }
    // Qt's clip is made only for text Qt draws: a region of many rectangles is slow to build.
    auto qtClip = [&] {
        QRegion clip = ClipOf(dc);
        if (clipped)
            clip &= QRegion(deviceRect.Left, deviceRect.Top, deviceRect.Width(), deviceRect.Height());
        return clip;
    };
    std::vector<TRect> rasterClip;
    if (!dc.Vector) {
        for (const TRect& r : dc.DeviceClipRects())
            if (const TRect c = clipped ? Intersect(r, deviceRect) : r; !c.IsEmpty())
                rasterClip.push_back(c);
    }
    const TColorRef color = dc.State.Text;

    // Draws units [from, to) with `source`, the first at `penStart` device pixels from the run's left.
    auto drawPiece = [&](const TFontMetricsSource& source, size_t from, size_t to, int64_t penStart) {
        if (dc.Vector) {
            std::vector<double>& xs = scratch.Xs;
            xs.resize(to - from);
            int64_t pen = deviceLeft + penStart;
            for (size_t i = from; i < to; ++i) {
                xs[i - from] = double(pen);
                pen += step[i];
            }
            const std::span<const uint16_t> own =
                &source == &font && !glyphs.empty()
                    ? std::span<const uint16_t>(glyphs).subspan(from, to - from)
                    : std::span<const uint16_t>();
            dc.Vector->Glyphs(source, text.substr(from, to - from), xs, own, double(deviceBaseline), color,
                              vectorClip);
            return;
        }
        const QRawFont* raw = RawFontOf(source);
        const auto* real = dynamic_cast<const TRealFontSource*>(&source);
        if (real && OwnGlyphCompositing() && DrawsThroughMasks(*real)) {
            // Whole-pixel positions: every glyph's mask blended where its origin falls.
            TGlyphBlender blender(*dc.Surface, ColorToPixel(color), rasterClip);
            int64_t pen = deviceLeft + penStart;
            for (size_t i = from; i < to; ++i) {
                // A glyph this far out lies off every surface.
                if (!(IsLowSurrogate(text[i]) && i > from && IsHighSurrogate(text[i - 1])) &&
                    std::abs(pen) < (int64_t(1) << 30))
                    blender.Draw(GlyphMaskOf(*real, real->GlyphOf(chars[i])), int32_t(pen), deviceBaseline);
                pen += step[i];
            }
            return;
        }
        if (raw) {
            const double stretch = real ? real->Stretch() : 1.0;
            QList<quint32> glyphs;
            QList<QPointF> positions;
            int64_t pen = 0;
            for (size_t i = from; i < to; ++i) {
                if (IsLowSurrogate(text[i]) && i > from && IsHighSurrogate(text[i - 1])) {
                    pen += step[i];
                    continue;
                }
                const uint16_t glyph = real ? real->GlyphOf(chars[i]) : 0;
                glyphs.push_back(glyph);
                positions.push_back(QPointF(double(pen) / stretch, 0));
                pen += step[i];
            }
            QGlyphRun run;
            run.setRawFont(*raw);
            run.setGlyphIndexes(glyphs);
            run.setPositions(positions);
            QPainter painter(&dc.Surface->Impl().Image);
            painter.setClipRegion(qtClip());
            painter.setRenderHint(QPainter::TextAntialiasing, lf.Quality != TFontQuality::NonAntialiased);
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setPen(ToQColor(color));
            painter.translate(double(deviceLeft + penStart), double(deviceBaseline));
            painter.scale(stretch, 1.0);
            painter.drawGlyphRun(QPointF(0, 0), run);
            return;
        }
        // The synthetic font: each glyph a box from the baseline up to the ascent, 0.1 em narrower
        // than its advance so that neighbours stay apart.
        const int32_t gap = std::max(1, source.OutlineMetrics().PixelsPerEm / 10);
        int64_t pen = deviceLeft + penStart;
        for (size_t i = from; i < to; ++i) {
            if (source.HasGlyph(chars[i]) && chars[i] != U' ' && step[i] > 0) {
                const int32_t width = std::max(1, source.Advance(chars[i]) - gap);
                TRect box{int32_t(pen), deviceBaseline - tm.Ascent, int32_t(pen) + width, deviceBaseline};
                fill(box, color);
            }
            pen += step[i];
        }
    };
    int64_t penStart = 0;
    if (!fallback && !text.empty()) {
        // One font draws the whole run.
        drawPiece(font, 0, text.size(), 0);
    } else {
        for (size_t from = 0; from < text.size();) {
            size_t to = from + 1;
            int64_t width = step[from];
            while (to < text.size() && pieceFont[to] == pieceFont[from])
                width += step[to++];
            drawPiece(pieceFont[from] ? pieceFont[from]->Source() : font, from, to, penStart);
            penStart += width;
            from = to;
        }
    }

    if (lf.Underline || lf.StrikeOut) {
        const int32_t thickness = std::max(1, font.OutlineMetrics().PixelsPerEm / 14);
        if (lf.Underline) {
            const int32_t top = deviceBaseline + std::max(1, tm.Descent / 3);
            fill({int32_t(deviceLeft), top, int32_t(deviceLeft + total), top + thickness}, color);
        }
        if (lf.StrikeOut) {
            const int32_t top = deviceBaseline - std::max(1, tm.Ascent * 3 / 10);
            fill({int32_t(deviceLeft), top, int32_t(deviceLeft + total), top + thickness}, color);
        }
    }
    return true;
}

} // namespace host
