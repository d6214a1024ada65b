#pragma once

// The pages of a document file painted into pictures, for the open dialog's preview: the file is read
// into a private document that no window shows; its pages (or any document's) painted one under the
// other, or its first page alone.

#include "graphics/GraphicsObjects.h"
#include "host/base/Geometry.h"
#include "model/DocTypes.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace graphics {
class TBitmap;
class TCanvas;
} // namespace graphics
namespace layout {
class TPrintJob;
}
namespace model {
class TDoc;
}

namespace docwindow {

/// Paints a document's first page: scaled to fit the bitmap, or at 100 % on a bitmap sized to the
/// page and a 10-pixel border. A document without sections paints nothing.
void RenderFirstPage(model::TDoc& doc, graphics::TBitmap& bitmap, bool fit);

/// Every page of a document laid out at a resolution, one under the other with a gap around each,
/// and painted when they show: what the previews scroll through. The document is laid out for this
/// preview's life (as for printing) and must outlive it.
class TDocPages {
public:
    TDocPages(model::TDoc& doc, int32_t dotsPerInch, int32_t gap);
    ~TDocPages();
    TDocPages(const TDocPages&) = delete;
    TDocPages& operator=(const TDocPages&) = delete;

    int32_t PageCount() const { return int32_t(m_places.size()); }
    /// The whole stack: the widest page with a gap at each side, the pages with a gap above each one
    /// and below the last.
    host::TSize Size() const { return m_size; }
    /// A page's place in the stack, centred across it.
    host::TRect PagePlace(int32_t page) const;
    /// Paints the part `area` of the stack (stack coordinates) on a canvas where the stack's top left
    /// corner stands at `origin`: the gaps in `gapColour`, each page framed one pixel outside in
    /// `frameColour` (none when it is `graphics::TColor(-1)`); only the pages meeting `area` paint.
    void Paint(graphics::TCanvas& canvas, host::TPoint origin, const host::TRect& area,
               graphics::TColor gapColour, graphics::TColor frameColour);

private:
    graphics::TBitmap& PagePicture(int32_t page);

    std::unique_ptr<layout::TPrintJob> m_job;
    std::vector<host::TRect> m_places;
    host::TSize m_size;
    /// The pages painted last, most recent first.
    std::vector<std::pair<int32_t, std::unique_ptr<graphics::TBitmap>>> m_painted;
};

class TDocPreviewer {
public:
    TDocPreviewer() = default;
    ~TDocPreviewer();
    TDocPreviewer(const TDocPreviewer&) = delete;
    TDocPreviewer& operator=(const TDocPreviewer&) = delete;

    /// Reads a file (a format code, or above 6 to detect it), read only; true when it was read.
    /// A file that cannot be read leaves the previewer empty.
    bool Load(std::u16string_view fileName, model::DocFormat format);
    /// Paints the first page: scaled to fit the bitmap, or at 100 % on a bitmap sized to the page
    /// and a 10-pixel border. An empty previewer paints nothing.
    void RenderFirstPage(graphics::TBitmap& bitmap, bool fit);
    void Unload();
    bool Loaded() const { return m_doc != nullptr; }
    /// The document read, null when none.
    const model::TDoc* Document() const { return m_doc; }

private:
    model::TDoc* m_doc = nullptr;
};

} // namespace docwindow
