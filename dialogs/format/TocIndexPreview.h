#pragma once

// The previews of the table-of-contents and index dialogs: a scratch document with the active
// document's styles, a sample table of contents or index built in it by the editing actions, laid
// out and painted into a picture, then freed.

#include "host/base/TResult.h"

#include <string_view>

namespace graphics {
class TBitmap;
}
namespace model {
class TDoc;
struct TTOC_Options;
} // namespace model

namespace dialogs {

/// Paints a sample table of contents with the options into `picture` (its size kept: the page is as
/// wide as the picture less 14 pixels, drawn 7 pixels in from the top-left corner over `background`).
host::TStatus PaintTocPreview(model::TDoc& active, const model::TTOC_Options& options,
                              graphics::TBitmap& picture, uint32_t background);
/// Paints the index that the INDEX instruction builds over the built-in sample entries into
/// `picture`, as wide as it is (less 20 pixels of page), from its top; what is below stays
/// `background`. Returns the height used, in pixels.
host::TResult<int32_t> PaintIndexPreview(model::TDoc& active, std::u16string_view instruction,
                                         graphics::TBitmap& picture, uint32_t background);

} // namespace dialogs
