#pragma once

// What painting asks of the panels about ranges highlighted like a selection in a colour of their
// own (the find page and the marking of identical text install it).

#include <cstdint>

namespace model {
class TDoc;
class TCompoundFragment;
} // namespace model

namespace layout {

/// The overlays of a paint that other layers fill: their index in `TDocPaint::Overlays`.
enum class TOverlay : int32_t { WordOccurrences = 2, FindResults = 3 };

/// The ranges painted in the highlight overlays. Without a source nothing is highlighted.
class TOverlaySource {
public:
    virtual ~TOverlaySource();
    /// The ranges to paint in an overlay, in document order, nullptr when none; the fragment stays
    /// valid until the paint ends. Ranges the selection also covers are left out by the caller.
    virtual const model::TCompoundFragment* OverlayRanges(model::TDoc& doc, TOverlay overlay) = 0;
};

} // namespace layout
