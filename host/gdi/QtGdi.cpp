// Drawing that goes through QPainter: wide pen lines and text runs.

#include "host/base/Utf.h"
#include "host/fonts/FontMetricsSource.h"
#include "host/fonts/RealFont.h"
#include "host/gdi/DeviceContextImpl.h"
#include "host/gdi/QtDibSection.h"
#include "host/qt/QtFonts.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QRegion>

#include <algorithm>

namespace host {

static QColor ToQColor(TColorRef c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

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

bool DrawText(TDeviceContext::TImpl& dc, int32_t x, int32_t y, uint32_t options, const TRect* rect,
              std::u16string_view text, const int32_t* advances)
{
    if (!dc.Surface && !dc.Vector)
        return false;
    const TFontMetricsSource& font = dc.State.Font->Source();
    const TTextMetrics& tm = font.TextMetrics();
    const TLogFont& lf = dc.State.Font->LogFont();

    // Each unit's advance; a surrogate pair is one character whose advance sits on its first unit.
    std::vector<char32_t> chars(text.size(), 0);
    std::vector<int32_t> step(text.size(), 0);
    int64_t total = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        size_t units = 1;
        const char32_t c = CodePointAt(text, i, &units);
        const bool pair = units == 2;
        chars[i] = c;
        step[i] = advances ? advances[i] : font.Advance(c);
        if (pair) {
            ++i;
            step[i - 1] += advances ? advances[i] : 0;
        }
    }
    for (int32_t s : step)
        total += s;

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
        dc.State.Position.X = int32_t((align & textalign::HorizontalMask) == textalign::Right ? left : left + total);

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
        fill({int32_t(deviceLeft), deviceBaseline - tm.Ascent, int32_t(deviceLeft + total), deviceBaseline + tm.Descent},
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

    if (dc.Vector) {
        std::vector<double> xs;
        xs.reserve(text.size());
        int64_t pen = deviceLeft;
        for (size_t i = 0; i < text.size(); ++i) {
            xs.push_back(double(pen));
            pen += step[i];
        }
        std::vector<TRect> clipRects = dc.DeviceClipRects();
        if (clipped) {
            std::vector<TRect> cut;
            for (const TRect& r : clipRects)
                if (const TRect c = Intersect(r, deviceRect); !c.IsEmpty())
                    cut.push_back(c);
            clipRects = std::move(cut);
        }
        dc.Vector->Glyphs(font, text, xs, double(deviceBaseline), dc.State.Text, clipRects);
        return true;
    }

    QRegion clip = ClipOf(dc);
    if (clipped)
        clip &= QRegion(deviceRect.Left, deviceRect.Top, deviceRect.Width(), deviceRect.Height());
    const TColorRef color = dc.State.Text;

    const QRawFont* raw = RawFontOf(font);
    if (raw) {
        const auto* real = dynamic_cast<const TRealFontSource*>(&font);
        const double stretch = real ? real->Stretch() : 1.0;
        QList<quint32> glyphs;
        QList<QPointF> positions;
        int64_t pen = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (IsLowSurrogate(text[i]) && i > 0 && IsHighSurrogate(text[i - 1]))
                continue;
            const uint16_t glyph = real ? real->File().GlyphOf(chars[i]) : 0;
            glyphs.push_back(glyph);
            positions.push_back(QPointF(double(pen) / stretch, 0));
            pen += step[i];
        }
        QGlyphRun run;
        run.setRawFont(*raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        QPainter painter(&dc.Surface->Impl().Image);
        painter.setClipRegion(clip);
        painter.setRenderHint(QPainter::TextAntialiasing, lf.Quality != TFontQuality::NonAntialiased);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(ToQColor(color));
        painter.translate(double(deviceLeft), double(deviceBaseline));
        painter.scale(stretch, 1.0);
        painter.drawGlyphRun(QPointF(0, 0), run);
    } else {
        // The synthetic font: each glyph a box from the baseline up to the ascent, 0.1 em narrower
        // than its advance so that neighbours stay apart.
        const int32_t gap = std::max(1, font.OutlineMetrics().PixelsPerEm / 10);
        int64_t pen = deviceLeft;
        for (size_t i = 0; i < text.size(); ++i) {
            if (font.HasGlyph(chars[i]) && chars[i] != U' ' && step[i] > 0) {
                const int32_t width = std::max(1, font.Advance(chars[i]) - gap);
                TRect box{int32_t(pen), deviceBaseline - tm.Ascent, int32_t(pen) + width, deviceBaseline};
                fill(box, color);
            }
            pen += step[i];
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
