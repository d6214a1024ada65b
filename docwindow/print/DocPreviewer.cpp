#include "docwindow/print/DocPreviewer.h"

#include "layout/PrintPages.h"
#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TSection.h"
#include "model/Units.h"

#include <algorithm>

namespace docwindow {

TDocPreviewer::~TDocPreviewer()
{
    Unload();
}

bool TDocPreviewer::Load(std::u16string_view fileName, model::DocFormat format)
{
    Unload();
    model::TDoc* doc = model::CreateDocWithoutWindow();
    // A preview asks nothing: a file in use is read from a copy, a file of another format or of an
    // uncertain text encoding shows as well as it can (or not at all).
    doc->SetStateFlag(model::TStateFlag::CopySilently, true);
    doc->SetStateFlag(model::TStateFlag::NoFormatQuestions, true);
    doc->SetStateFlag(model::TStateFlag::SkipInitialZoomAndCaret, true);
    model::TDocOpeningOptions options;
    options.Source = model::TDocSource::File;
    options.FileName = std::u16string(fileName);
    options.Format = format;
    options.Flags = model::OpeningFlag::ReadOnly;
    if (!model::Services().Files().LoadDocument(*doc, options)) {
        model::DestroyDocument(doc);
        return false;
    }
    m_doc = doc;
    return true;
}

void TDocPreviewer::Unload()
{
    if (m_doc)
        model::DestroyDocument(m_doc);
    m_doc = nullptr;
}

void TDocPreviewer::RenderFirstPage(graphics::TBitmap& bitmap, bool fit)
{
    if (!m_doc || m_doc->SectionCount() == 0)
        return;
    const model::TPageParams& page = m_doc->Section(0)->PageParams;
    const int32_t width = std::max(page.PaperWidth, 1), height = std::max(page.PaperHeight, 1);
    int32_t dpi = model::ScreenDpi();
    if (fit) {
        if (bitmap.Width() <= 0 || bitmap.Height() <= 0)
            return;
        dpi = int32_t(
            std::min(int64_t(bitmap.Width()) * 1440 / width, int64_t(bitmap.Height()) * 1440 / height));
        dpi = std::clamp(dpi, 1, 4 * model::ScreenDpi());
    } else {
        bitmap.SetSize(int32_t(int64_t(width) * dpi / 1440) + 20, int32_t(int64_t(height) * dpi / 1440) + 20);
    }
    graphics::TBitmapCanvas& target = bitmap.Canvas();
    const host::TStatus status =
        layout::PaintPagesToBitmaps(*m_doc, dpi, 1, [&](int32_t, graphics::TBitmap& painted) {
            const int32_t left = std::max(0, (bitmap.Width() - painted.Width()) / 2);
            const int32_t top = std::max(0, (bitmap.Height() - painted.Height()) / 2);
            target.CopyRect({left, top, left + painted.Width(), top + painted.Height()}, painted.Canvas(),
                            {0, 0, painted.Width(), painted.Height()});
            return host::TStatus::Ok();
        });
    (void)status;
    bitmap.Changed();
}

} // namespace docwindow
