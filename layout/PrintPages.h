#pragma once

// Painting a document's pages straight onto a paged device: a PDF file, or a
// printer through the same vector surface.

#include "host/base/TResult.h"

#include <cstdint>
#include <functional>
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

/// Lays the document out for the device's resolution and paints every page into a PDF file at
/// `dotsPerInch` (one twip to device pixels), then puts the document's zoom back. The document is
/// painted directly for the time: no marks, no selection, no editing aids. With `logs`, each
/// page's drawing is also logged there, one log a page.
host::TStatus PrintToPdf(model::TDoc& doc, const std::string& path, int32_t dotsPerInch,
                         std::vector<host::TDrawLog>* logs = nullptr);

/// Lays the document out as for printing at `dotsPerInch` and paints its first `pageLimit` pages
/// (every page when 0 or less) each into a white 24-bit bitmap of the page's size, handed to
/// `onPage` with the page's number from 0; the first failure it returns ends the run. The zoom and
/// layout come back afterwards.
host::TStatus PaintPagesToBitmaps(model::TDoc& doc, int32_t dotsPerInch, int32_t pageLimit,
                                  const std::function<host::TStatus(int32_t, TBitmap&)>& onPage);

} // namespace layout
