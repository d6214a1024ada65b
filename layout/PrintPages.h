#pragma once

// Painting a document's pages straight onto a paged device: a PDF file, or a
// printer through the same vector surface.

#include "host/base/TResult.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host {
class TDeviceContext;
class TDrawLog;
} // namespace host

namespace model {
class TDoc;
}

namespace graphics {
class TBitmap;
} // namespace graphics

namespace layout {

/// What printing needs to know of a laid-out page: its paper (twips, as it lies), its section (from
/// 1) and the distances its text keeps from the paper's edges (the header and footer distances where
/// the page has them).
struct TPrintPageInfo {
    int32_t Width = 0;
    int32_t Height = 0;
    bool Landscape = false;
    int32_t Section = 1;
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    /// The page's size in device pixels.
    int32_t PixelWidth = 0;
    int32_t PixelHeight = 0;
};

/// A print job's hold on a document: while it lives, the document is laid out and painted
/// directly at the device's resolution (one twip to device pixels at `dotsPerInch`), with no
/// marks, selection or editing aids, and its glyphs stand where layout put them. The document is
/// laid out once for the job; its zoom, palette and layout come back when the job ends.
class TPrintJob {
public:
    TPrintJob(model::TDoc& doc, int32_t dotsPerInch);
    ~TPrintJob();
    TPrintJob(const TPrintJob&) = delete;
    TPrintJob& operator=(const TPrintJob&) = delete;

    /// Lays out the first `pageLimit` pages (every page when 0 or less) that are not laid out yet.
    void Paginate(int32_t pageLimit);
    /// Prints every page into a PDF file, laying out what is left. With `logs`, each page's drawing
    /// is also logged there, one log a page.
    host::TStatus PrintToPdf(const std::string& path, std::vector<host::TDrawLog>* logs = nullptr);

    /// The pages laid out so far.
    int32_t PageCount() const;
    TPrintPageInfo PageInfo(int32_t page) const;
    /// Paints a laid-out page into a context at the device's resolution, from its top left corner.
    void PaintPage(int32_t page, host::TDeviceContext& dc);

private:
    struct TImpl;
    std::unique_ptr<TImpl> m_impl;
};

/// The resolution a PDF file is best printed at: layout's own unit (a sixteenth of a screen pixel),
/// at which every font has the size layout measured it at and every glyph stands where layout put it.
int32_t PdfDotsPerInch();

/// Prints every page of the document into a PDF file at `dotsPerInch` in a print job of its own.
host::TStatus PrintToPdf(model::TDoc& doc, const std::string& path, int32_t dotsPerInch,
                         std::vector<host::TDrawLog>* logs = nullptr);

/// Lays the document out as for printing at `dotsPerInch` and paints its first `pageLimit` pages
/// (every page when 0 or less) each into a white 24-bit bitmap of the page's size, handed to
/// `onPage` with the page's number from 0; the first failure it returns ends the run. The zoom and
/// layout come back afterwards.
host::TStatus PaintPagesToBitmaps(model::TDoc& doc, int32_t dotsPerInch, int32_t pageLimit,
                                  const std::function<host::TStatus(int32_t, graphics::TBitmap&)>& onPage);

} // namespace layout
