#include "host/fonts/RealFont.h"

#include "host/qt/QtApp.h"
#include "host/qt/QtFonts.h"

#include <QByteArray>
#include <QPainterPath>
#include <QRawFont>

namespace host {

struct TRealFontSource::TQtFace {
    QByteArray Data;
    QRawFont Raw;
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
