/*
 * Paints documents into pictures in two ways. TDocPreviewer loads a file into a document it owns
 * and destroys, and paints its first page through the free function RenderFirstPage. TDocPages
 * borrows a document, paginates it once as a print job when constructed and works out where each
 * page lies in a vertical stack. Its Paint then copies the pages that meet the requested area,
 * painting those not kept from earlier calls.
 */
#include "docwindow/print/DocPreviewer.h"

#include "host/gdi/TDeviceContext.h"
#include "layout/PrintPages.h"
#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "model/Colors.h"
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
    // The previous document goes first, so a failed load leaves the previewer empty instead of
    // still showing the old file.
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
    // m_doc does not hold the document yet, so after a failed load it has to be destroyed here;
    // Unload would not find it.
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
    // Cleared so that a second call, such as the destructor's after an explicit Unload, does not
    // destroy the document twice.
    m_doc = nullptr;
}

void TDocPreviewer::RenderFirstPage(graphics::TBitmap& bitmap, bool fit)
{
    // The qualification is needed: inside the class the plain name finds this two-argument member
    // and hides the free function.
    if (m_doc)
        docwindow::RenderFirstPage(*m_doc, bitmap, fit);
}

void RenderFirstPage(model::TDoc& doc, graphics::TBitmap& bitmap, bool fit)
{
    if (doc.Sections().Count() == 0)
        return;
    const model::TPageParams& page = doc.Sections().At(0)->PageParams;
    // At least 1 twip each way, because both values are divisors below.
    const int32_t width = std::max(page.PaperWidth, 1), height = std::max(page.PaperHeight, 1);
    int32_t dpi = model::ScreenDpi();
    // Paper sizes are in twips, 1440 to the inch. The smaller of the two resolutions makes the
    // whole page fit: 11906 x 16838 twips in a 400 x 600 bitmap gives min(48, 51) = 48 dpi. This
    // branch does not clear the bitmap, so what surrounds the page stays as the caller left it.
    if (fit) {
        if (bitmap.Width() <= 0 || bitmap.Height() <= 0)
            return;
        dpi = int32_t(
            std::min(int64_t(bitmap.Width()) * 1440 / width, int64_t(bitmap.Height()) * 1440 / height));
        // A tiny bitmap could round down to 0 dpi, and a very small paper could ask for an
        // enormous resolution.
        dpi = std::clamp(dpi, 1, 4 * model::ScreenDpi());
    } else {
        // The 20 pixels make a border of 10 on each side: at 96 dpi a width of 11906 twips gives
        // 793 + 20 = 813. The products are 64-bit so that large papers do not overflow.
        bitmap.SetSize(int32_t(int64_t(width) * dpi / 1440) + 20, int32_t(int64_t(height) * dpi / 1440) + 20);
        // The border shows where the page ends on a white window.
        bitmap.Canvas().FillRectColor(graphics::TColor(0xA0A0A0), {0, 0, bitmap.Width(), bitmap.Height()});
    }
    graphics::TBitmapCanvas& target = bitmap.Canvas();
    const host::TStatus status =
        layout::PaintPagesToBitmaps(doc, dpi, 1, [&](int32_t, graphics::TBitmap& painted) {
            // Centres the page: 793 pixels on a bitmap of 813 start at 10. A page larger than the
            // bitmap starts at its left or top edge instead of at a negative position.
            const int32_t left = std::max(0, (bitmap.Width() - painted.Width()) / 2);
            const int32_t top = std::max(0, (bitmap.Height() - painted.Height()) / 2);
            target.CopyRect({left, top, left + painted.Width(), top + painted.Height()}, painted.Canvas(),
                            {0, 0, painted.Width(), painted.Height()});
            return host::TStatus::Ok();
        });
    (void)status;
    bitmap.Changed();
}

// ---------------------------------------------------------------------------------------------
// TDocPages

/// The pages kept painted: those a screen shows at once, and one more.
constexpr size_t KeptPages = 4;

TDocPages::TDocPages(model::TDoc& doc, int32_t dotsPerInch, int32_t gap)
    : m_job(std::make_unique<layout::TPrintJob>(doc, std::max(1, dotsPerInch)))
{
    // Has to come first, since the page count and the page sizes read below are results of the
    // pagination.
    m_job->Paginate(0);
    // The job paints with the printer's palette, but only while a page paints: the windows of the
    // program keep theirs meanwhile.
    model::ColorManager().UseUserPalette();
    gap = std::max(0, gap);
    // Two passes are needed because a page can be centred only once the widest is known. With a
    // gap of 10 and pages of 100 x 200 and 80 x 200, the places are {10, 10, 110, 210} and {20,
    // 220, 100, 420}, and the stack measures 120 x 430.
    int32_t widest = 0, y = gap;
    std::vector<host::TSize> sizes;
    for (int32_t page = 0; page < m_job->PageCount(); ++page) {
        const layout::TPrintPageInfo info = m_job->PageInfo(page);
        sizes.push_back({std::max(1, info.PixelWidth), std::max(1, info.PixelHeight)});
        widest = std::max(widest, sizes.back().Cx);
    }
    for (const host::TSize& size : sizes) {
        const int32_t left = gap + (widest - size.Cx) / 2;
        m_places.push_back({left, y, left + size.Cx, y + size.Cy});
        y += size.Cy + gap;
    }
    m_size = {widest + 2 * gap, y};
}

// Defined here because the header only forward-declares the classes its unique_ptr members hold,
// and deleting them needs the full types.
TDocPages::~TDocPages() = default;

host::TRect TDocPages::PagePlace(int32_t page) const
{
    return page >= 0 && page < PageCount() ? m_places[size_t(page)] : host::TRect{};
}

// Takes the page from the kept pictures or paints it now. `page` must be a valid index, as
// m_places is read without a check. The reference lasts until the picture is pushed out, so use it
// before asking for further pages.
graphics::TBitmap& TDocPages::PagePicture(int32_t page)
{
    const auto kept = std::find_if(m_painted.begin(), m_painted.end(),
                                   [page](const auto& entry) { return entry.first == page; });
    if (kept != m_painted.end()) {
        // Moves the entry to the front and shifts those before it back by one: with pages 5, 4, 3,
        // 2 kept, asking for 3 gives 3, 5, 4, 2.
        std::rotate(m_painted.begin(), kept, kept + 1);
        return *m_painted.front().second;
    }
    const host::TRect place = m_places[size_t(page)];
    std::unique_ptr<graphics::TBitmap> picture = graphics::NewBitmap24OfSize(place.Width(), place.Height());
    graphics::TBitmapCanvas& canvas = picture->Canvas();
    // The page paints over white, and stays white when the canvas gives no device context.
    canvas.FillRectColor(graphics::TColor(0xFFFFFF), {0, 0, place.Width(), place.Height()});
    if (host::TDeviceContext* dc = canvas.Handle()) {
        model::ColorManager().UseDefaultPalette();
        m_job->PaintPage(page, *dc);
        model::ColorManager().UseUserPalette();
    }
    picture->Changed();
    m_painted.emplace(m_painted.begin(), page, std::move(picture));
    // A fifth picture pushes out the one used longest ago.
    if (m_painted.size() > KeptPages)
        m_painted.pop_back();
    return *m_painted.front().second;
}

void TDocPages::Paint(graphics::TCanvas& canvas, host::TPoint origin, const host::TRect& area,
                      graphics::TColor gapColour, graphics::TColor frameColour)
{
    // Turns stack coordinates into canvas coordinates: with `origin` at (0, -300), a page whose
    // top is 220 in the stack lands at -80.
    const auto shifted = [origin](const host::TRect& r) {
        return host::TRect{r.Left + origin.X, r.Top + origin.Y, r.Right + origin.X, r.Bottom + origin.Y};
    };
    canvas.FillRectColor(gapColour, shifted(area));
    const bool framed = frameColour != graphics::TColor(-1);
    for (int32_t page = 0; page < PageCount(); ++page) {
        const host::TRect place = m_places[size_t(page)];
        // Page tops grow with the page number, so no later page can meet the area either.
        if (place.Top >= area.Bottom)
            break;
        // Right and bottom edges are exclusive: a page that merely touches the area is skipped and
        // costs no painting.
        if (place.Bottom <= area.Top || place.Right <= area.Left || place.Left >= area.Right)
            continue;
        const host::TRect at = shifted(place);
        if (framed) {
            // Four strips one pixel thick just outside the page; the top and bottom ones also
            // cover the corners.
            canvas.FillRectColor(frameColour, {at.Left - 1, at.Top - 1, at.Right + 1, at.Top});
            canvas.FillRectColor(frameColour, {at.Left - 1, at.Bottom, at.Right + 1, at.Bottom + 1});
            canvas.FillRectColor(frameColour, {at.Left - 1, at.Top, at.Left, at.Bottom});
            canvas.FillRectColor(frameColour, {at.Right, at.Top, at.Right + 1, at.Bottom});
        }
        graphics::TBitmap& picture = PagePicture(page);
        canvas.CopyRect(at, picture.Canvas(), {0, 0, picture.Width(), picture.Height()});
    }
}

} // namespace docwindow
