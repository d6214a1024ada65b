#pragma once

// The split view: the document shown twice in one window. One pane is live; the
// other shows a picture of the document as that pane left it (its own selection,
// caret, scroll origin, zoom and view mode), painted into a bitmap of its own by
// switching the document's view state over to it, painting and switching back.

#include "host/base/Geometry.h"
#include "host/gdi/GdiTypes.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"

#include <cstdint>
#include <memory>

namespace graphics {
class TServiceBitmap;
} // namespace graphics

namespace layout {

/// The saved view state of a pane.
struct TSplitPaneData {
    model::TFragmentPtr Selection;
    model::TDocPosition Caret{};
    host::TPoint Origin{};
    int32_t Zoom = 100;
    model::TZoomMode ZoomMode{};
    model::TViewMode ViewMode{};
};

/// How the panes of a split share the window: stacked (a horizontal split) or side by side (a
/// vertical split).
enum class TSplitOrientation : uint8_t { Stacked = 0, SideBySide = 1 };

/// The split members of a document.
struct TSplitView {
    bool On = false;
    TSplitOrientation Orientation = TSplitOrientation::Stacked;
    /// The first pane's share of the page area, in 1/10000.
    int32_t Position = 5000;
    /// Bit 0: the live view shows in the second pane area.
    uint8_t LivePane = 0;
    TSplitPaneData Other;
    /// The picture of the other pane, made at its first paint.
    std::unique_ptr<graphics::TServiceBitmap> PaneBitmap;
    /// Where the picture holds the other pane's view, in the window's coordinates: the pane's
    /// area less the places of the live pane's rulers and bars. The rest of the pane shows
    /// `PaneBackground`, the colour around the pages.
    host::TRect PaneView{};
    host::TColorRef PaneBackground = 0;

    TSplitView();
    ~TSplitView();
};

/// The document's split members, made on first use.
TSplitView& DocSplitView(model::TDoc& doc);
/// The split is on (false for a document whose split members were never made).
bool IsSplitOn(const model::TDoc& doc);

/// The live pane's area, the splitter bar beside it and the other pane's area inside a
/// rectangle. With the split off the live pane is the whole rectangle and the others are empty.
struct TSplitPaneAreas {
    host::TRect Live;
    host::TRect Splitter;
    host::TRect Other;
};
/// The first pane takes its share of the extent left after a splitter `thickness` pixels wide.
TSplitPaneAreas SplitPaneAreas(const TSplitView& split, const host::TRect& rect, int32_t thickness = 0);

/// The options of the split view.
struct TSplitOptions {
    /// The orientation a split starts with.
    TSplitOrientation Orientation = TSplitOrientation::Stacked;
    /// "&Suivre les hyperliens dans l'autre panneau".
    bool FollowLinksInOtherPane = false;
};
TSplitOptions& SplitOptions();

/// Set while the other pane is painted or the panes are switched.
bool PaintingOtherPane();

/// The current view state of the document as a pane's record.
TSplitPaneData CurrentPaneState(model::TDoc& doc);

} // namespace layout
