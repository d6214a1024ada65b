/*
 * Paints the pages of a job through one device context, whose drawing goes to a vector surface:
 * the PDF device for a file, or a Qt painter open on a printer for a queue. Both jobs work in
 * pixels at the resolution asked for, into which PaperPixels turns the paper's twips; the queue's
 * surface scales them on to the printer's own dots. Start comes first, then BeginPage for each
 * page, then Finish. On a queue one painter stays open from Start to Finish, and every page goes
 * through it.
 */
#include "host/print/PrinterJob.h"

#include "host/base/Utf.h"
#include "host/qt/QtApp.h"
#include "host/fonts/RealFont.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "host/gdi/TVectorSurface.h"
#include "host/print/PdfDevice.h"

#include <QGlyphRun>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRawFont>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <map>

namespace host {

// The two sides may come in either order, as the orientation alone decides: 11906 x 16838 in
// landscape gives 16838 wide and 11906 high.
TSize JobPaperSize(const TJobPaper& paper)
{
    const int32_t shorter = std::min(paper.Width, paper.Height), longer = std::max(paper.Width, paper.Height);
    return paper.Landscape ? TSize{longer, shorter} : TSize{shorter, longer};
}

TPrinterJob::~TPrinterJob() = default;

namespace {

// There are 1440 twips to the inch: at 600 dots, 11906 twips are 4960.83, rounded to 4961 pixels.
TSize PaperPixels(const TJobPaper& paper, int32_t dpi)
{
    const TSize twips = JobPaperSize(paper);
    return {int32_t(std::lround(twips.Cx * double(dpi) / 1440)),
            int32_t(std::lround(twips.Cy * double(dpi) / 1440))};
}

// ---- Into a PDF file, with our own writer ----

class TPdfFileJob final : public TPrinterJob {
public:
    TPdfFileJob(std::string path, int32_t dpi) : m_pdf(std::move(path), dpi), m_dpi(dpi) {}

    int32_t DotsPerInch() const override { return m_dpi; }
    bool ChangesPaperBetweenPages() const override { return true; }
    // The title is not used. The paper is only kept here, and takes effect at the next BeginPage.
    TStatus Start(std::u16string_view, const TJobPaper& paper) override
    {
        m_paper = paper;
        return TStatus::Ok();
    }
    TStatus SetPaper(const TJobPaper& paper) override
    {
        m_paper = paper;
        return TStatus::Ok();
    }
    TResult<TDeviceContext*> BeginPage() override
    {
        // The paper is read anew for every page, which is what lets SetPaper change it between
        // pages.
        if (TStatus status = m_pdf.BeginPage(PaperPixels(m_paper, m_dpi)); !status)
            return status.Error();
        m_dc.SelectVectorSurface(&m_pdf);
        return &m_dc;
    }
    void PlacePage(const TPagePlacement* placement) override
    {
        m_pdf.PlacePage(placement);
        // The context's clip has to be reset after a placement, and selecting the surface again is
        // the only step here that touches the context.
        m_dc.SelectVectorSurface(&m_pdf);
    }
    // Nothing to close: the next BeginPage or Finish does what is needed.
    TStatus EndPage() override { return TStatus::Ok(); }
    TStatus Finish() override { return m_pdf.Finish(); }

private:
    // Declared before m_dc, which is given its address, so that it is destroyed after the context.
    TPdfDevice m_pdf;
    int32_t m_dpi;
    TJobPaper m_paper;
    TDeviceContext m_dc;
};

// ---- On a queue, through Qt's printer ----

QColor PrinterColor(TColorRef color)
{
    // Red is in the lowest byte: 0x0000FF is pure red, 0xFF0000 pure blue.
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

/// Draws on a painter open on a printer, in our device pixels.
class TPainterSurface final : public TVectorSurface {
public:
    explicit TPainterSurface(double scale) : m_scale(scale) {}

    // Called for each page before anything is drawn on it. It drops the last page's placement, so
    // a page starts as the bare sheet.
    void Begin(QPainter* painter, TSize sheet)
    {
        m_painter = painter;
        m_sheet = m_page = sheet;
        m_placement = QTransform();
        Reset();
    }
    TSize PageSize() const override { return m_page; }
    bool PlacePage(const TPagePlacement* p) override
    {
        m_page = m_sheet;
        m_placement = QTransform();
        // No placement, or one with an empty page, falls back to the whole sheet set just above.
        if (p && p->Page.Cx > 0 && p->Page.Cy > 0) {
            // A quarter turn runs anticlockwise: x goes up the sheet and y to the right. With a
            // page of 200 x 100, scale 0.5, left 10 and top 20, the page's corner (0, 0) lands at
            // (10, 120) and (200, 0) at (10, 20). Adding the scaled width to the top keeps the
            // turned page below that top.
            m_page = p->Page;
            // From the placed page's pixels (top left origin) to the sheet's.
            if (p->QuarterTurn)
                m_placement = QTransform(0, -p->Scale, p->Scale, 0, p->Left, p->Top + p->Scale * p->Page.Cx);
            else
                m_placement = QTransform(p->Scale, 0, 0, p->Scale, p->Left, p->Top);
        }
        Reset();
        return true;
    }
    void Fill(const TRect& rect, TColorRef color, const std::vector<TRect>& clip) override
    {
        if (Clip(clip))
            m_painter->fillRect(QRectF(rect.Left, rect.Top, rect.Width(), rect.Height()),
                                PrinterColor(color));
    }
    void Line(TPoint from, TPoint to, int32_t width, TColorRef color, const std::vector<TRect>& clip) override
    {
        if (!Clip(clip))
            return;
        // The width is in job pixels and grows with the painter's scale. It is at least 1, since
        // Qt draws width 0 as a single printer dot.
        QPen pen(PrinterColor(color), std::max(1, width), Qt::SolidLine, Qt::FlatCap);
        m_painter->setPen(pen);
        m_painter->drawLine(QPointF(from.X + 0.5, from.Y + 0.5), QPointF(to.X + 0.5, to.Y + 0.5));
    }
    // Glyph numbers are looked up from the text, and the span of numbers passed in is ignored.
    // Draws nothing for a font without a real face, or when `x` has fewer positions than the text
    // has units.
    void Glyphs(const TFontMetricsSource& font, std::u16string_view text, const std::vector<double>& x,
                std::span<const uint16_t>, double baseline, TColorRef color,
                const std::vector<TRect>& clip) override
    {
        const auto* real = dynamic_cast<const TRealFontSource*>(&font);
        if (!real || text.empty() || x.size() < text.size() || !Clip(clip))
            return;
        // One face per font file, loaded at its first use and resized for each call, so that all
        // sizes share a load.
        QRawFont& raw = m_fonts[&real->File()];
        if (!raw.isValid()) {
            // From its file where it has one, so that the printer's PDF can embed it.
            const TFontFile& file = real->File();
            // Loading by path cannot say which face of a collection is meant, so only face 0 goes
            // that way; the others are loaded from the bytes in memory.
            if (!file.Path().empty() && file.FaceIndex() == 0)
                raw.loadFromFile(QString::fromStdString(file.Path()), 12, QFont::PreferNoHinting);
            if (!raw.isValid())
                raw.loadFromData(QByteArray(reinterpret_cast<const char*>(file.Bytes().data()),
                                            qsizetype(file.Bytes().size())),
                                 12, QFont::PreferNoHinting);
            if (!raw.isValid())
                return;
        }
        // Replaces the 12 given when loading, which is only a provisional size.
        raw.setPixelSize(real->PixelsPerEm());
        QList<quint32> glyphs;
        QList<QPointF> positions;
        const double stretch = real->Stretch();
        // Advances by whole characters: a surrogate pair takes two units, gives one glyph and uses
        // the position of its first half.
        for (size_t i = 0; i < text.size();) {
            size_t units = 1;
            const char32_t ch = CodePointAt(text, i, &units);
            glyphs.push_back(real->GlyphOf(ch));
            // Divided by the stretch because the painter multiplies by it again: 150 with a
            // stretch of 1.5 is stored as 100 and drawn at 150. The baseline is not stretched.
            positions.push_back({x[i] / stretch, baseline / 1.0});
            i += units;
        }
        QGlyphRun run;
        run.setRawFont(raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        // Keeps the stretch and the pen from reaching the next draw.
        m_painter->save();
        m_painter->scale(stretch, 1);
        m_painter->setPen(PrinterColor(color));
        m_painter->drawGlyphRun({0, 0}, run);
        m_painter->restore();
    }
    void Image(const TRect& target, const TDibSection& source, const TRect& sourceArea,
               const TDibSection* mask, const std::vector<TRect>& clip) override
    {
        if (source.IsEmpty() || target.IsEmpty() || !Clip(clip))
            return;
        // This image only refers to the source's pixels; the copy below owns its own, so that
        // masking leaves the source unchanged.
        QImage image(reinterpret_cast<const uchar*>(source.Bits()), source.Width(), source.Height(),
                     qsizetype(source.Width()) * 4, QImage::Format_RGB32);
        QImage picture = image.copy(sourceArea.Left, sourceArea.Top, sourceArea.Width(), sourceArea.Height());
        // The mask is used only when it has the source's size, because it is read at the source's
        // coordinates: row 0 of the picture takes the mask's row `sourceArea.Top`.
        if (mask && mask->Width() == source.Width() && mask->Height() == source.Height()) {
            // The first format has no alpha, so the picture needs another before pixels can be
            // made transparent.
            picture = picture.convertToFormat(QImage::Format_ARGB32);
            for (int32_t y = 0; y < picture.height(); ++y) {
                auto* row = reinterpret_cast<uint32_t*>(picture.scanLine(y));
                const uint32_t* m =
                    mask->Bits() + size_t(y + sourceArea.Top) * size_t(mask->Width()) + sourceArea.Left;
                // Only a fully white mask pixel shows the picture; any other value leaves it
                // transparent.
                for (int32_t px = 0; px < picture.width(); ++px)
                    row[px] = (m[px] & 0xFFFFFF) == 0xFFFFFF ? (row[px] | 0xFF000000u) : 0;
            }
        }
        m_painter->drawImage(QRectF(target.Left, target.Top, target.Width(), target.Height()), picture);
    }

private:
    void Reset()
    {
        if (!m_painter)
            return;
        // A clip from before would belong to the earlier placement, so it goes before the
        // transform changes.
        m_painter->setClipping(false);
        // The placement applies first, then the scale to printer dots: x = 10 on a page placed at
        // left 100 with scale 0.5 is 105 on the sheet, and 210 dots when m_scale is 2.
        m_painter->setWorldTransform(m_placement * QTransform::fromScale(m_scale, m_scale));
        m_painter->setRenderHint(QPainter::Antialiasing, false);
    }
    /// Cuts to the clip; false when nothing can show.
    bool Clip(const std::vector<TRect>& clip)
    {
        // An empty list means that nothing is visible, not that there is no clip.
        if (!m_painter || clip.empty())
            return false;
        QRegion region;
        for (const TRect& r : clip)
            region += QRect(r.Left, r.Top, r.Width(), r.Height());
        // Qt reads the region through the current transform, so the clip is given in page pixels
        // and follows the placement.
        m_painter->setClipRegion(region);
        return true;
    }

    // Printer dots for one job pixel.
    double m_scale;
    QPainter* m_painter = nullptr;
    // The whole sheet, and the page as callers see it; they differ only while a placement is in
    // force.
    TSize m_sheet{}, m_page{};
    QTransform m_placement;
    std::map<const TFontFile*, QRawFont> m_fonts;
};

// The printer's own paper of that key, else a paper of exactly that size.
QPageLayout JobPageLayout(const QPrinterInfo& printer, const TJobPaper& paper)
{
    // A point is 20 twips: 11906 become 595.3. The sides are put in portrait order, and the
    // layout's orientation turns them.
    const QSizeF points(std::min(paper.Width, paper.Height) / 20.0,
                        std::max(paper.Width, paper.Height) / 20.0);
    // Stands when the key is empty or the printer offers no paper with that key.
    QPageSize size(points, QPageSize::Point, QString(), QPageSize::ExactMatch);
    if (!paper.Key.empty())
        for (const QPageSize& offered : printer.supportedPageSizes())
            if (offered.key().toStdString() == paper.Key)
                size = offered;
    QPageLayout layout(size, paper.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
    // The whole paper: the printer's unprintable border is the document's business.
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

QPrinter::DuplexMode DuplexOf(TDuplexMode mode)
{
    switch (mode) {
    case TDuplexMode::LongEdge:
        return QPrinter::DuplexLongSide;
    case TDuplexMode::ShortEdge:
        return QPrinter::DuplexShortSide;
    default:
        return QPrinter::DuplexNone;
    }
}

class TQueueJob final : public TPrinterJob {
public:
    // Nothing is asked of the printer yet; an unknown name shows up in Start.
    TQueueJob(std::u16string_view name, int32_t dpi, const TJobOptions& options)
        : m_name(QString::fromUtf16(name.data(), qsizetype(name.size()))), m_dpi(dpi), m_options(options)
    {
    }
    // The abort comes before the painter ends, because ending it normally completes the job. After
    // Finish the painter is no longer active and nothing is done.
    ~TQueueJob() override
    {
        if (m_painter.isActive()) {
            // A job left unfinished goes no further.
            m_printer->abort();
            m_painter.end();
        }
    }

    int32_t DotsPerInch() const override { return m_dpi; }
    bool ChangesPaperBetweenPages() const override { return false; }
    TStatus Start(std::u16string_view title, const TJobPaper& paper) override
    {
        // Qt needs its application object before the printer classes are used.
        EnsureGuiApplication();
        m_info = QPrinterInfo::printerInfo(m_name);
        if (m_info.isNull())
            return TError{"the printer is not known"};
        m_printer = std::make_unique<QPrinter>(m_info, QPrinter::HighResolution);
        m_printer->setFullPage(true);
        m_printer->setCopyCount(1);
        m_printer->setDocName(QString::fromUtf16(title.data(), qsizetype(title.size())));
        m_printer->setColorMode(m_options.Grey ? QPrinter::GrayScale : QPrinter::Color);
        // The paper must be set before the painter begins, since beginning opens the first page.
        if (TStatus status = SetPaper(paper); !status)
            return status;
        if (!m_painter.begin(m_printer.get()))
            return TError{"the printer refuses the job"};
        // The printer's resolution may differ from the job's: 1200 dots against 600 give a scale
        // of 2, so callers keep painting in their own pixels.
        m_surface = std::make_unique<TPainterSurface>(double(m_printer->resolution()) / m_dpi);
        return TStatus::Ok();
    }
    TStatus SetPaper(const TJobPaper& paper) override
    {
        if (!m_printer)
            return TError{"the job has not started"};
        // Kept for BeginPage, which works out the sheet's pixels from it.
        m_paper = paper;
        m_printer->setDuplex(DuplexOf(paper.Duplex));
        if (!m_printer->setPageLayout(JobPageLayout(m_info, paper)))
            return TError{"the printer does not take the paper"};
        return TStatus::Ok();
    }
    TResult<TDeviceContext*> BeginPage() override
    {
        if (!m_painter.isActive())
            return TError{"the job has not started"};
        // The painter opened the first page in Start, so a new one is asked for only from the
        // second; otherwise the job would begin with a blank sheet.
        if (m_pages++ > 0 && !m_printer->newPage())
            return TError{"the printer refuses a page"};
        m_surface->Begin(&m_painter, PaperPixels(m_paper, m_dpi));
        m_dc.SelectVectorSurface(m_surface.get());
        return &m_dc;
    }
    void PlacePage(const TPagePlacement* placement) override
    {
        // Before Start there is no surface, and the call does nothing.
        if (m_surface) {
            m_surface->PlacePage(placement);
            m_dc.SelectVectorSurface(m_surface.get());
        }
    }
    TStatus EndPage() override { return TStatus::Ok(); }
    TStatus Finish() override
    {
        if (!m_painter.isActive())
            return TError{"the job has not started"};
        // Ending the painter completes the job, so the printer's state is asked after it. The
        // painter is then inactive, and a second Finish is an error.
        if (!m_painter.end() || m_printer->printerState() == QPrinter::Error)
            return TError{"the printer did not take the job"};
        return TStatus::Ok();
    }

private:
    QString m_name;
    QPrinterInfo m_info;
    int32_t m_dpi;
    TJobOptions m_options;
    std::unique_ptr<QPrinter> m_printer;
    // Declared after the printer it paints on, so that it is destroyed first.
    QPainter m_painter;
    std::unique_ptr<TPainterSurface> m_surface;
    TJobPaper m_paper;
    int32_t m_pages = 0;
    TDeviceContext m_dc;
};

} // namespace

std::unique_ptr<TPrinterJob> NewQueueJob(std::u16string_view printer, int32_t dotsPerInch,
                                         const TJobOptions& options)
{
    // Always gives a job, even for a printer that does not exist; callers learn of that from
    // Start.
    return std::make_unique<TQueueJob>(printer, dotsPerInch, options);
}

std::unique_ptr<TPrinterJob> NewPdfFileJob(std::string path, int32_t dotsPerInch)
{
    return std::make_unique<TPdfFileJob>(std::move(path), dotsPerInch);
}

} // namespace host
