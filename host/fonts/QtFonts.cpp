/*
 * Ties a TRealFontSource to Qt: the font file is loaded into a QRawFont once, and glyph masks for
 * drawing and outlines are then taken from it. QtFace() makes the face on first use and the other
 * functions go through it. Finished masks are kept by glyph id in that same face, so they live as
 * long as the font source. This state changes inside const methods without a lock, so calls on one
 * source must come one at a time.
 */
#include "host/fonts/RealFont.h"

#include "host/gdi/GlyphCompositing.h"
#include "host/qt/QtApp.h"
#include "host/qt/QtFonts.h"

#include <QByteArray>
#include <QImage>
#include <QPainterPath>
#include <QRawFont>
#include <QRectF>

#include <cmath>

namespace host {

struct TRealFontSource::TQtFace {
    QByteArray Data;
    QRawFont Raw;
    /// The masks of the glyphs drawn so far, by glyph id.
    std::vector<std::unique_ptr<TGlyphMask>> Masks;
};

TRealFontSource::~TRealFontSource() = default;

void TRealFontSource::TQtFaceDeleter::operator()(TQtFace* face) const
{
    delete face;
}

TRealFontSource::TQtFace& TRealFontSource::QtFace() const
{
    if (!m_qt) {
        EnsureGuiApplication();
        m_qt.reset(new TQtFace);
        const std::vector<uint8_t>& bytes = m_file->Bytes();
        // fromRawData does not copy: the array points into the bytes of m_file. The face must
        // therefore go before the file, which holds because m_qt is declared after m_file and is
        // destroyed first.
        m_qt->Data =
            QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
        m_qt->Raw.loadFromData(m_qt->Data, m_ppem, QFont::PreferNoHinting);
    }
    return *m_qt;
}

const QRawFont* RawFontOf(const TFontMetricsSource& source)
{
    const auto* real = dynamic_cast<const TRealFontSource*>(&source);
    if (!real)
        return nullptr;
    const QRawFont& raw = real->QtFace().Raw;
    return raw.isValid() ? &raw : nullptr;
}

bool DrawsThroughMasks(const TRealFontSource& font)
{
    return font.PixelsPerEm() <= MaxMaskedPixelsPerEm && font.Stretch() == 1.0 && font.QtFace().Raw.isValid();
}

const TGlyphMask& GlyphMaskOf(const TRealFontSource& font, uint16_t glyph)
{
    TRealFontSource::TQtFace& face = font.QtFace();
    if (glyph < face.Masks.size() && face.Masks[glyph])
        return *face.Masks[glyph];
    // The coverage Qt's raster engine blends for the glyph at a whole-pixel position, placed by the
    // glyph's pixel bounds as that engine places it.
    const QImage map = face.Raw.alphaMapForGlyph(glyph, QRawFont::PixelAntialiasing);
    auto mask = std::make_unique<TGlyphMask>();
    // Another format or an empty image leaves the mask as constructed. It is stored all the same,
    // so the glyph is not rendered again on the next request.
    if ((map.format() == QImage::Format_Alpha8 || map.format() == QImage::Format_Indexed8) &&
        map.width() > 0 && map.height() > 0) {
        const QRectF bounds = face.Raw.boundingRect(glyph);
        *mask = MakeGlyphMask(int32_t(std::floor(bounds.left())), int32_t(std::floor(bounds.top())),
                              map.width(), map.height(), map.constBits(), size_t(map.bytesPerLine()));
    }
    // Asking for glyph 40 first makes 41 slots, the rest null until needed. Resizing moves the
    // pointers and not the masks, so references handed out earlier stay valid.
    if (glyph >= face.Masks.size())
        face.Masks.resize(size_t(glyph) + 1);
    face.Masks[glyph] = std::move(mask);
    return *face.Masks[glyph];
}

std::vector<TOutlinePoint> TRealFontSource::Outline(char32_t ch) const
{
    std::vector<TOutlinePoint> points;
    const uint16_t glyph = GlyphOf(ch);
    const QRawFont* raw = RawFontOf(*this);
    if (!raw || glyph == 0)
        return points;
    const QPainterPath path = raw->pathForGlyph(glyph);
    const double stretch = Stretch();
    using K = TOutlinePoint::TKind;
    // Qt stores a cubic curve as one CurveToElement and two CurveToDataElements, so each curve
    // becomes three CurveTo points in a row.
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        K kind = K::LineTo;
        if (e.type == QPainterPath::MoveToElement)
            kind = K::MoveTo;
        else if (e.type == QPainterPath::CurveToElement || e.type == QPainterPath::CurveToDataElement)
            kind = K::CurveTo;
        points.push_back({kind, e.x * stretch, e.y});
    }
    return points;
}

} // namespace host
