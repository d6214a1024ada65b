// The PDF device over Qt's PDF writer, writing into memory and then beside the target.

#include "host/print/PdfDevice.h"

#include "host/base/Utf.h"
#include "host/fonts/RealFont.h"
#include "host/gdi/TDibSection.h"
#include "host/shell/Files.h"
#include "host/qt/QtFonts.h"

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QRegion>

#include <map>
#include <optional>

namespace host {

static QColor PdfColor(TColorRef c)
{
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

/// A face opened by its file, for text that stays text in the PDF; per file and size.
struct TPdfFace {
    QRawFont Raw;
    // True when Raw was opened through the font's file and its tables matched; otherwise Raw is a
    // copy of the measured face, or invalid when there is none.
    bool FromFile = false;
};

// The painter draws on the writer, which writes through the buffer into Bytes. Members are
// destroyed in reverse order, so each goes before the one it relies on; keep the declarations in
// this order.
struct TPdfDevice::TImpl {
    std::string Path;
    int32_t Dpi = 600;
    QByteArray Bytes;
    QBuffer Buffer{&Bytes};
    std::unique_ptr<QPdfWriter> Writer;
    std::unique_ptr<QPainter> Painter;
    TSize Page{};
    int32_t Pages = 0;
    std::vector<TRect> Clip;
    // False until a clip is set on the current page; Clip means nothing before that.
    bool ClipSet = false;
    std::map<std::pair<std::string, int32_t>, TPdfFace> Faces;
    // Font ids by file path, so that a file is registered once for all its sizes. A failed id is
    // kept too and not tried again.
    std::map<std::string, int> AppFonts;

    // Pixels become points, 72 to the inch: at 600 dots per inch, 4961 x 7016 pixels give 595.32 x
    // 841.92 points. The size is always passed shorter side first, and the orientation turns it.
    QPageLayout LayoutFor(TSize pixels) const
    {
        const bool landscape = pixels.Cx > pixels.Cy;
        const double w = double(landscape ? pixels.Cy : pixels.Cx) * 72.0 / Dpi;
        const double h = double(landscape ? pixels.Cx : pixels.Cy) * 72.0 / Dpi;
        QPageLayout layout(QPageSize(QSizeF(w, h), QPageSize::Point, QString(), QPageSize::ExactMatch),
                           landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                           QPageLayout::Point);
        // Puts the origin at the corner of the paper, where the callers' pixel coordinates start.
        layout.setMode(QPageLayout::FullPageMode);
        return layout;
    }

    void SetClip(const std::vector<TRect>& clip)
    {
        // Successive draws often share a clip; the comparison spares building the region again.
        if (ClipSet && clip == Clip)
            return;
        QRegion region;
        for (const TRect& r : clip)
            region += QRect(r.Left, r.Top, r.Width(), r.Height());
        Painter->setClipRegion(region);
        Clip = clip;
        ClipSet = true;
    }

    /// The face opened by its file at a pixel size, when it is the face that was measured.
    const TPdfFace& FaceOf(const TRealFontSource& font)
    {
        const TFontFile& file = font.File();
        const auto key =
            std::make_pair(file.Path() + "#" + std::to_string(file.FaceIndex()), font.PixelsPerEm());
        auto it = Faces.find(key);
        if (it != Faces.end())
            return it->second;
        TPdfFace face;
        const QRawFont* measured = RawFontOf(font);
        if (!file.Path().empty() && measured) {
            int id = -1;
            if (auto app = AppFonts.find(file.Path()); app != AppFonts.end())
                id = app->second;
            else
                id = AppFonts[file.Path()] =
                    QFontDatabase::addApplicationFont(QString::fromStdString(file.Path()));
            // A file that could not be registered has a negative id and gives no families, which
            // leads to the measured face below.
            const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
            if (!families.isEmpty()) {
                // Qt finds the face by family, weight and slant, which may lead to a different
                // one. The table comparison below therefore decides, since glyph numbers of one
                // face mean nothing in another.
                QFont q(families.front());
                q.setPixelSize(font.PixelsPerEm());
                q.setWeight(QFont::Weight(std::clamp<int>(file.WeightClass, 100, 900)));
                // Bit 1 of the style flags is italic: 3, bold and italic, passes the test, while
                // 1, bold alone, does not.
                q.setItalic((file.MacStyle & 2) != 0);
                q.setStyleStrategy(QFont::NoFontMerging);
                QRawFont raw = QRawFont::fromFont(q);
                // Only the very face that was measured: same tables, same glyphs.
                if (raw.isValid() && raw.fontTable("head") == measured->fontTable("head") &&
                    raw.fontTable("maxp") == measured->fontTable("maxp")) {
                    face.Raw = raw;
                    face.FromFile = true;
                }
            }
        }
        if (!face.FromFile && measured) {
            face.Raw = *measured;
            face.Raw.setPixelSize(font.PixelsPerEm());
        }
        // Stored even when no face was found, so the search runs once per key. References into a
        // map survive later insertions, so callers may hold the result.
        return Faces.emplace(key, face).first->second;
    }
};

TPdfDevice::TPdfDevice(std::string path, int32_t dotsPerInch) : m_impl(std::make_unique<TImpl>())
{
    m_impl->Path = std::move(path);
    // At least 1, because LayoutFor divides by it.
    m_impl->Dpi = std::max(1, dotsPerInch);
}

// Ends a painter still active while its writer exists. Only Finish writes to the path, so a device
// dropped before it leaves no file.
TPdfDevice::~TPdfDevice()
{
    if (m_impl->Painter && m_impl->Painter->isActive())
        m_impl->Painter->end();
}

TStatus TPdfDevice::BeginPage(TSize pixels)
{
    if (pixels.Cx <= 0 || pixels.Cy <= 0)
        return TError{"empty page"};
    TImpl& d = *m_impl;
    const QPageLayout layout = d.LayoutFor(pixels);
    if (!d.Writer) {
        d.Buffer.open(QIODevice::WriteOnly);
        d.Writer = std::make_unique<QPdfWriter>(&d.Buffer);
        d.Writer->setResolution(d.Dpi);
        d.Writer->setCreator(QStringLiteral("Corvalen"));
        // Set before the painter begins, because beginning opens the first page, which takes this
        // size.
        d.Writer->setPageLayout(layout);
        d.Painter = std::make_unique<QPainter>();
        if (!d.Painter->begin(d.Writer.get()))
            return TError{"cannot start the PDF"};
    } else {
        // The layout applies to the page opened next, so it must come before newPage.
        d.Writer->setPageLayout(layout);
        if (!d.Writer->newPage())
            return TError{"cannot add a page to the PDF"};
    }
    d.Painter->setRenderHint(QPainter::Antialiasing, false);
    // Makes the first draw on the page set its clip, even one equal to the last of the previous
    // page.
    d.ClipSet = false;
    d.Page = pixels;
    ++d.Pages;
    return TStatus::Ok();
}

// Ending the painter completes the document in memory, so Bytes are read only after that. The
// painter is gone afterwards: later draws do nothing and a second Finish is an error.
TStatus TPdfDevice::Finish()
{
    TImpl& d = *m_impl;
    if (!d.Painter)
        return TError{"no page was printed"};
    d.Painter->end();
    d.Painter.reset();
    d.Writer.reset();
    d.Buffer.close();
    return ReplaceFileContents(d.Path, std::string_view(d.Bytes.constData(), size_t(d.Bytes.size())));
}

int32_t TPdfDevice::PageCount() const
{
    return m_impl->Pages;
}
TSize TPdfDevice::PageSize() const
{
    return m_impl->Page;
}

void TPdfDevice::Fill(const TRect& rect, TColorRef color, const std::vector<TRect>& clip)
{
    // Before the first page and after Finish there is no painter, and the call is ignored.
    if (!m_impl->Painter || rect.IsEmpty())
        return;
    m_impl->SetClip(clip);
    m_impl->Painter->fillRect(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()), PdfColor(color));
}

void TPdfDevice::Line(TPoint from, TPoint to, int32_t width, TColorRef color, const std::vector<TRect>& clip)
{
    if (!m_impl->Painter)
        return;
    m_impl->SetClip(clip);
    QPen pen(PdfColor(color));
    // Qt draws a pen of width 0 as one device dot whatever the scale, so the width is at least 1.
    pen.setWidth(std::max(1, width));
    pen.setCapStyle(Qt::FlatCap);
    m_impl->Painter->setPen(pen);
    // The half pixel puts the stroke over the pixel's middle: a horizontal line of width 1 at y =
    // 10 covers 10 to 11.
    m_impl->Painter->drawLine(QPointF(from.X + 0.5, from.Y + 0.5), QPointF(to.X + 0.5, to.Y + 0.5));
}

// `x` holds one position for each UTF-16 unit of `text`, in page pixels, not one for each glyph.
void TPdfDevice::Glyphs(const TFontMetricsSource& font, std::u16string_view text,
                        const std::vector<double>& x, double baseline, TColorRef color,
                        const std::vector<TRect>& clip)
{
    TImpl& d = *m_impl;
    if (!d.Painter || text.empty())
        return;
    d.SetClip(clip);
    const auto* real = dynamic_cast<const TRealFontSource*>(&font);
    if (!real) {
        // The synthetic font: boxes, as on screen.
        const TTextMetrics& tm = font.TextMetrics();
        // A tenth of the em is left between boxes: at 20 pixels per em the gap is 2, and an
        // advance of 12 gives a box 10 wide.
        const int32_t gap = std::max(1, font.OutlineMetrics().PixelsPerEm / 10);
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] != u' ' && font.HasGlyph(text[i]))
                d.Painter->fillRect(
                    QRectF(x[i], baseline - tm.Ascent, std::max(1, font.Advance(text[i]) - gap), tm.Ascent),
                    PdfColor(color));
        return;
    }
    const TPdfFace& face = d.FaceOf(*real);
    if (!face.Raw.isValid())
        return;
    const double stretch = real->Stretch();
    QList<quint32> glyphs;
    QList<QPointF> positions;
    for (size_t i = 0; i < text.size(); ++i) {
        // The low half of a pair was drawn with its high half; a glyph here would double the
        // character.
        if (IsLowSurrogate(text[i]) && i > 0 && IsHighSurrogate(text[i - 1]))
            continue;
        size_t units = 1;
        const char32_t c = CodePointAt(text, i, &units);
        glyphs.push_back(real->GlyphOf(c));
        // Positions start from the first character and are divided by the stretch that the painter
        // applies again. With x of 100 and 130 and a stretch of 1.5, the second is 20, drawn at
        // 100 + 20 x 1.5 = 130.
        positions.push_back(QPointF((x[i] - x[0]) / stretch, 0));
    }
    QGlyphRun run;
    run.setRawFont(face.Raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    d.Painter->save();
    d.Painter->setPen(PdfColor(color));
    // Moved before scaling, so that the start of the text is not stretched itself.
    d.Painter->translate(x[0], baseline);
    d.Painter->scale(stretch, 1.0);
    d.Painter->drawGlyphRun(QPointF(0, 0), run);
    d.Painter->restore();
}

void TPdfDevice::Image(const TRect& target, const TDibSection& source, const TRect& sourceArea,
                       const TDibSection* mask, const std::vector<TRect>& clip)
{
    TImpl& d = *m_impl;
    // Keeps the row reads below inside the source.
    const TRect area = Intersect(sourceArea, {0, 0, source.Width(), source.Height()});
    if (!d.Painter || area.IsEmpty() || target.IsEmpty())
        return;
    d.SetClip(clip);
    QImage image(area.Width(), area.Height(), mask ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int32_t y = 0; y < area.Height(); ++y) {
        const uint32_t* from = source.Row(area.Top + y) + area.Left;
        auto* to = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int32_t x = 0; x < area.Width(); ++x) {
            // The top byte of a source pixel is not used as alpha: it is forced to opaque, and
            // only the mask can clear it.
            uint32_t p = from[x] | 0xFF000000u;
            if (mask) {
                // The mask is counted from the corner of the area, not of the source. Pixels
                // outside it are transparent.
                const int32_t mx = x, my = y;
                const bool on =
                    mx < mask->Width() && my < mask->Height() && (mask->Row(my)[mx] & 0xFFFFFF) != 0;
                if (!on)
                    p = 0;
            }
            to[x] = p;
        }
    }
    d.Painter->drawImage(QRect(target.Left, target.Top, target.Width(), target.Height()), image);
}

} // namespace host
