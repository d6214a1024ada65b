#include "layout/PrintPages.h"

#include "host/gdi/DrawLog.h"
#include "host/gdi/TDeviceContext.h"
#include "host/print/PdfDevice.h"
#include "layout/Box.h"
#include "layout/DocLayout.h"
#include "layout/Pagination.h"
#include "layout/Painting.h"
#include "model/Colors.h"
#include "model/TDoc.h"

namespace layout {

using namespace model;

namespace {

/// The document painted directly at a device's resolution for the time of a print job; its
/// zoom, palette and layout come back on every way out.
class TPrintScope {
public:
    TPrintScope(TDoc& doc, int32_t dotsPerInch) : m_doc(doc), m_zoom(doc.Zoom()), m_flags(doc)
    {
        m_flags.Push(TStateFlag::DirectPainting);
        doc.SetDeviceResolution(dotsPerInch, dotsPerInch);
        DiscardLayout(doc);
        ColorManager().UseDefaultPalette();
    }
    ~TPrintScope()
    {
        TDocPaint& paint = DocPaint(m_doc);
        paint.Printing = false;
        paint.Direct = false;
        paint.PassBits = 0;
        DiscardLayout(m_doc);
        ColorManager().UseUserPalette();
        m_doc.SetZoom(m_zoom);
    }
    TPrintScope(const TPrintScope&) = delete;
    TPrintScope& operator=(const TPrintScope&) = delete;

private:
    TDoc& m_doc;
    int32_t m_zoom;
    TStateFlagScope m_flags;
};

} // namespace

host::TStatus PrintToPdf(TDoc& doc, const std::string& path, int32_t dotsPerInch, std::vector<host::TDrawLog>* logs)
{
    host::TPdfDevice pdf(path, dotsPerInch);
    {
        TPrintScope scope(doc, dotsPerInch);
        PaginateAll(doc);
        TDocPaint& paint = DocPaint(doc);
        paint.Direct = true;
        paint.Printing = true;
        paint.PageColor = 0xFFFFFF;
        host::TDeviceContext dc;
        dc.SelectVectorSurface(&pdf);
        dc.SetBkMode(host::TBkMode::Transparent);
        const TDocLayout& layout = DocLayout(doc);
        for (int32_t i = 0; i < layout.PageCount(); ++i) {
            TPage& page = *layout.Page(i);
            page.UpdatePixelRects();
            const host::TRect b = page.PixelBounds;
            if (host::TStatus status = pdf.BeginPage({b.Right - b.Left, b.Bottom - b.Top}); !status)
                return status;
            dc.SelectVectorSurface(&pdf);
            if (logs) {
                logs->emplace_back();
                dc.SetDrawLog(&logs->back());
            }
            PaintBox(page, dc, 0, 0, nullptr);
            dc.SetDrawLog(nullptr);
        }
        if (layout.PageCount() == 0)
            return host::TError{"the document has no page to print"};
    }
    return pdf.Finish();
}

} // namespace layout
