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
class TDrawLog;
}

namespace model {
class TDoc;
}

namespace layout {

class TBitmap;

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
                                  const std::function<host::TStatus(int32_t, TBitmap&)>& onPage);

} // namespace layout
