#pragma once

// The first page of a document file painted into a picture, for the open dialog's preview: the
// file is read into a private document that no window shows.

#include "model/DocTypes.h"

#include <cstdint>
#include <string_view>

namespace graphics {
class TBitmap;
} // namespace graphics
namespace model {
class TDoc;
}

namespace docwindow {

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
