#pragma once

// Painting a document's pages straight onto a paged device: a PDF file, or a
// printer through the same vector surface.

#include "host/base/TResult.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host {
class TDrawLog;
}

namespace model {
class TDoc;
}

namespace layout {

/// Lays the document out for the device's resolution and paints every page into a PDF file at
/// `dotsPerInch` (one twip to device pixels), then puts the document's zoom back. The document is
/// painted directly for the time: no marks, no selection, no editing aids. With `logs`, each
/// page's drawing is also logged there, one log a page.
host::TStatus PrintToPdf(model::TDoc& doc, const std::string& path, int32_t dotsPerInch,
                         std::vector<host::TDrawLog>* logs = nullptr);

} // namespace layout
