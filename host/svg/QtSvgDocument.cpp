/*
 * Loads an SVG text into Qt's renderer and paints it into a bitmap. Parse empties outside
 * references first, and both the renderer and the natural size work from that cleaned text.
 */
#include "host/svg/SvgDocument.h"

#include "host/gdi/QtDibSection.h"
#include "host/gdi/TDibSection.h"

#include <QByteArray>
#include <QPainter>
#include <QSvgRenderer>

namespace host {

struct TSvgDocument::TImpl {
    QSvgRenderer Renderer;
};

// Defined here because unique_ptr needs the complete TImpl to delete it.
TSvgDocument::~TSvgDocument() = default;

TResult<std::unique_ptr<TSvgDocument>> TSvgDocument::Parse(std::string_view svg)
{
    if (svg.size() > MaxSvgBytes)
        return TError{"svg document of " + std::to_string(svg.size()) + " bytes"};
    const std::string safe = RemoveOutsideReferences(svg);
    // The constructor is private, which make_unique could not call.
    auto document = std::unique_ptr<TSvgDocument>(new TSvgDocument);
    document->m_impl = std::make_unique<TImpl>();
    if (!document->m_impl->Renderer.load(QByteArray(safe.data(), qsizetype(safe.size()))) ||
        !document->m_impl->Renderer.isValid())
        return TError{"svg document the renderer refuses"};
    document->m_size = SvgNaturalSize(safe);
    // Without a viewBox the document's box is its natural size.
    if (safe.find("viewBox") == std::string::npos)
        document->m_impl->Renderer.setViewBox(QRectF(0, 0, document->m_size.Cx, document->m_size.Cy));
    return document;
}

void TSvgDocument::Render(TDibSection& target, const TRect& rect) const
{
    if (rect.IsEmpty() || target.IsEmpty())
        return;
    QPainter painter(&target.Impl().Image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Qt scales the viewBox to this rectangle, so a 64 x 32 document drawn into 128 x 64 doubles
    // in size.
    m_impl->Renderer.render(&painter,
                            QRectF(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top));
}

} // namespace host
