/*
 * Lays a document out at a device's resolution and paints its pages into a PDF file, into bitmaps
 * or into a caller's device context. A TPrintJob holds a TPrintScope, which changes the document's
 * view, layout and palette for as long as the job lives. PaintPages drives the paged runs: it
 * paginates through the job, then takes the pages in order through BeginPage, PaintBox and EndPage
 * of a TPageSink. PageInfo and PaintPage serve single pages instead and lay nothing out, so
 * Paginate has to come before them.
 */
#include "layout/PrintPages.h"

#include "host/gdi/DrawLog.h"
#include "host/gdi/TDibSection.h"
#include "host/gdi/TDeviceContext.h"
#include "host/print/PdfDevice.h"
#include "layout/Box.h"
#include "layout/DocLayout.h"
#include "layout/Pagination.h"
#include "layout/Painting.h"
#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "model/Colors.h"
#include "model/TDoc.h"
#include "model/TSection.h"
#include "model/Units.h"

#include <algorithm>

namespace layout {

using namespace model;

namespace {

/// The document painted directly at a device's resolution for the time of a print job; its
/// zoom, palette and layout come back on every way out.
class TPrintScope {
public:
    // The zoom is read in the initializer list, before SetDeviceResolution touches the view, so
    // that the destructor has the user's value to give back.
    TPrintScope(TDoc& doc, int32_t dotsPerInch) : m_doc(doc), m_zoom(doc.View().Zoom()), m_flags(doc)
    {
        m_flags.Push(TStateFlag::DirectPainting);
        doc.View().SetDeviceResolution(dotsPerInch, dotsPerInch);
        // Dropped after the resolution is set, so that the pages built next are measured for the
        // device and not for the screen.
        DiscardLayout(doc);
        ColorManager().UseDefaultPalette();
    }
    // Also clears what PaintForPrinting set outside this class, so a run that stopped halfway
    // leaves no printing state behind. m_flags is destroyed after this body, so its scope still
    // covers these steps.
    ~TPrintScope()
    {
        TDocPaint& paint = DocPaint(m_doc);
        paint.Printing = false;
        paint.Direct = false;
        paint.PassBits = 0;
        DiscardLayout(m_doc);
        ColorManager().UseUserPalette();
        m_doc.View().SetZoom(m_zoom);
    }
    TPrintScope(const TPrintScope&) = delete;
    TPrintScope& operator=(const TPrintScope&) = delete;

private:
    TDoc& m_doc;
    int32_t m_zoom;
    TStateFlagScope m_flags;
};

} // namespace

namespace {

/// Where the pages of a print job go, one after the other.
class TPageSink {
public:
    virtual ~TPageSink() = default;
    /// Starts page `index` of `size` device pixels and gives the context to paint it with.
    virtual host::TResult<host::TDeviceContext*> BeginPage(int32_t index, const host::TSize& size) = 0;
    virtual host::TStatus EndPage(int32_t index) = 0;
};

// Paints the first `pageLimit` pages (every page when it is 0 or less) of a document in a print job
// into the sink, laying out what is left of them.
void PaintForPrinting(TDoc& doc)
{
    TDocPaint& paint = DocPaint(doc);
    paint.Direct = true;
    paint.Printing = true;
    paint.PageColor = 0xFFFFFF;
}

// The first failure of the sink ends the run; a page whose BeginPage failed gets no EndPage.
host::TStatus PaintPages(TDoc& doc, TPrintJob& job, int32_t pageLimit, TPageSink& sink)
{
    job.Paginate(pageLimit);
    PaintForPrinting(doc);
    const TDocLayout& layout = DocLayout(doc);
    // The limit is capped by what exists: a limit of 5 on a 3-page document gives 3, and a limit
    // of 2 with 10 pages already laid out gives 2.
    const int32_t count = pageLimit > 0 ? std::min(pageLimit, layout.PageCount()) : layout.PageCount();
    if (count == 0)
        return host::TError{"the document has no page to print"};
    for (int32_t i = 0; i < count; ++i) {
        TPage& page = *layout.Page(i);
        // Has to come before PixelBounds is read, since the size given to the sink is taken from
        // it.
        page.UpdatePixelRects();
        const host::TRect b = page.PixelBounds;
        host::TResult<host::TDeviceContext*> dc = sink.BeginPage(i, {b.Right - b.Left, b.Bottom - b.Top});
        if (!dc)
            return dc.Error();
        dc.Value()->SetBkMode(host::TBkMode::Transparent);
        PaintBox(page, *dc.Value(), 0, 0, nullptr);
        if (host::TStatus status = sink.EndPage(i); !status)
            return status;
    }
    return host::TStatus::Ok();
}

class TPdfSink final : public TPageSink {
public:
    TPdfSink(host::TPdfDevice& pdf, std::vector<host::TDrawLog>* logs) : m_pdf(pdf), m_logs(logs) {}
    host::TResult<host::TDeviceContext*> BeginPage(int32_t, const host::TSize& size) override
    {
        if (host::TStatus status = m_pdf.BeginPage(size); !status)
            return status.Error();
        m_dc.SelectVectorSurface(&m_pdf);
        if (m_logs) {
            // The log pointer goes into the vector's own storage, which the next emplace_back may
            // move.
            m_logs->emplace_back();
            m_dc.SetDrawLog(&m_logs->back());
        }
        return &m_dc;
    }
    host::TStatus EndPage(int32_t) override
    {
        // Detaches the log before the next page can grow the vector and leave the context with a
        // dangling pointer. The PDF device itself is told nothing here; it next hears of BeginPage
        // or Finish.
        m_dc.SetDrawLog(nullptr);
        return host::TStatus::Ok();
    }

private:
    host::TPdfDevice& m_pdf;
    std::vector<host::TDrawLog>* m_logs;
    host::TDeviceContext m_dc;
};

class TBitmapSink final : public TPageSink {
public:
    explicit TBitmapSink(const std::function<host::TStatus(int32_t, graphics::TBitmap&)>& onPage)
        : m_onPage(onPage)
    {
    }
    host::TResult<host::TDeviceContext*> BeginPage(int32_t, const host::TSize& size) override
    {
        // The product is taken in 64 bits: 70000 by 70000 pixels is 4.9 billion, which would
        // overflow 32 bits and could slip past the limit.
        if (size.Cx <= 0 || size.Cy <= 0 || int64_t(size.Cx) * size.Cy > host::TDibSection::MaxPixels)
            return host::TError{"the page is too large to paint into a picture"};
        m_bitmap = graphics::NewBitmap24OfSize(size.Cx, size.Cy);
        graphics::TBitmapCanvas& canvas = m_bitmap->Canvas();
        canvas.Brush().SetColor(graphics::TColor(0xFFFFFF));
        canvas.FillRect({0, 0, size.Cx, size.Cy});
        // The context belongs to m_bitmap's canvas, so it is good until EndPage frees the bitmap.
        return canvas.Handle();
    }
    host::TStatus EndPage(int32_t index) override
    {
        m_bitmap->Changed();
        host::TStatus status = m_onPage(index, *m_bitmap);
        // Freed whether or not the callback succeeded, so one page's bitmap is held at a time; the
        // callback must copy what it wants to keep.
        m_bitmap.reset();
        return status;
    }

private:
    // A reference to the caller's function, which must outlive the sink.
    const std::function<host::TStatus(int32_t, graphics::TBitmap&)>& m_onPage;
    std::unique_ptr<graphics::TBitmap> m_bitmap;
};

} // namespace

struct TPrintJob::TImpl {
    TImpl(TDoc& doc, int32_t dotsPerInch) : Doc(doc), Dpi(dotsPerInch), Scope(doc, dotsPerInch) {}
    TDoc& Doc;
    int32_t Dpi;
    // Its lifetime is the job's: building TImpl switches the document over, and destroying it
    // switches it back.
    TPrintScope Scope;
};

TPrintJob::TPrintJob(TDoc& doc, int32_t dotsPerInch) : m_impl(std::make_unique<TImpl>(doc, dotsPerInch)) {}

// Defaulted here, where TImpl is complete, because unique_ptr needs the full type to delete it.
TPrintJob::~TPrintJob() = default;

void TPrintJob::Paginate(int32_t pageLimit)
{
    // Page numbers count from 0 and the last one is included, so a limit of 3 asks for pages 0 to
    // 2. The qualifier is needed because this method hides the free function.
    if (pageLimit > 0)
        layout::Paginate(m_impl->Doc, 0, pageLimit - 1);
    else
        PaginateAll(m_impl->Doc);
}

host::TStatus TPrintJob::PrintToPdf(const std::string& path, std::vector<host::TDrawLog>* logs)
{
    host::TPdfDevice pdf(path, m_impl->Dpi);
    TPdfSink sink(pdf, logs);
    // On failure the file is left without Finish, and the painting error is the one reported.
    if (host::TStatus status = PaintPages(m_impl->Doc, *this, 0, sink); !status)
        return status;
    return pdf.Finish();
}

int32_t TPrintJob::PageCount() const
{
    return DocLayout(m_impl->Doc).PageCount();
}

// Without such a page the defaults come back: sizes of 0 and section 1. A page without a section
// gets its pixel size only.
TPrintPageInfo TPrintJob::PageInfo(int32_t index) const
{
    TPrintPageInfo info;
    TPage* page = DocLayout(m_impl->Doc).Page(index);
    if (!page)
        return info;
    page->UpdatePixelRects();
    info.PixelWidth = page->PixelBounds.Right - page->PixelBounds.Left;
    info.PixelHeight = page->PixelBounds.Bottom - page->PixelBounds.Top;
    if (const TSection* section = page->Section) {
        const TPageParams& p = section->PageParams;
        info.Width = p.PaperWidth;
        info.Height = p.PaperHeight;
        info.Landscape = p.Orientation == 1;
        info.Section = section->Number + 1;
        info.Left = p.LeftMargin;
        info.Right = p.RightMargin;
        // With a header the text starts at the nearer of the two distances: a top margin of 1440
        // and a header distance of 720 give 720.
        info.Top = page->HeaderBox ? std::min(p.TopMargin, p.HeaderDistance) : p.TopMargin;
        info.Bottom = page->FooterBox ? std::min(p.BottomMargin, p.FooterDistance) : p.BottomMargin;
    }
    return info;
}

// Does nothing for a page that is not laid out. It sets the printing state itself, as it does not
// go through PaintPages.
void TPrintJob::PaintPage(int32_t index, host::TDeviceContext& dc)
{
    TPage* page = DocLayout(m_impl->Doc).Page(index);
    if (!page)
        return;
    PaintForPrinting(m_impl->Doc);
    page->UpdatePixelRects();
    dc.SetBkMode(host::TBkMode::Transparent);
    PaintBox(*page, dc, 0, 0, nullptr);
}

int32_t PdfDotsPerInch()
{
    // A 96 dpi screen gives 1536 dots per inch.
    return 16 * ScreenDpi();
}

host::TStatus PrintToPdf(TDoc& doc, const std::string& path, int32_t dotsPerInch,
                         std::vector<host::TDrawLog>* logs)
{
    // The job is local, so the document is restored on return, after a failure too.
    TPrintJob job(doc, dotsPerInch);
    return job.PrintToPdf(path, logs);
}

host::TStatus PaintPagesToBitmaps(TDoc& doc, int32_t dotsPerInch, int32_t pageLimit,
                                  const std::function<host::TStatus(int32_t, graphics::TBitmap&)>& onPage)
{
    TPrintJob job(doc, dotsPerInch);
    TBitmapSink sink(onPage);
    return PaintPages(doc, job, pageLimit, sink);
}

} // namespace layout
