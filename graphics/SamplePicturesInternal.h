#pragma once

#include "host/base/Geometry.h"
#include "host/gdi/GdiTypes.h"

#include <cstdint>
#include <memory>

// The full-size pages the sample pictures are reduced from, for the sample pictures' own code and
// its tests.

namespace graphics {

class TBitmap;

namespace sample_detail {

/// The interface colours a sample page is drawn with.
struct TSampleColors {
    host::TColorRef Page = 0;
    host::TColorRef Text = 0;
    host::TColorRef Silhouette = 0;
    host::TColorRef Frame = 0;
};
TSampleColors CurrentSampleColors();

/// Where the silhouette lies on the 400 x 400 wrap page of a kind (right and bottom excluded).
host::TRect WrapSilhouetteRect(int32_t kind);
/// Where the silhouette lies on the 600 x 800 position page of a kind.
host::TRect PositionSilhouetteRect(int32_t kind);

/// The 400 x 400 wrap page of a kind (0..6) before it is reduced; nullptr out of range.
std::unique_ptr<TBitmap> DrawWrapSamplePage(int32_t kind);
/// The 600 x 800 position page of a kind (0..8) before it is reduced; nullptr out of range.
std::unique_ptr<TBitmap> DrawPositionSamplePage(int32_t kind);

} // namespace sample_detail
} // namespace graphics
