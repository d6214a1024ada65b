// When the document tab bar shows, and how a drag of its edge resizes it.

#include "shell/tabbar/DocBarPlace.h"

#include "platform/settings/OptionRecords.h"
#include "shell/mainwindow/MainWindowBars.h"
#include "shell/tabbar/TDocBar.h"

#include <algorithm>

namespace shell {

// Decides whether the tab bar shows at all, and turns pointer positions and drag distances into
// row counts, widths and drag feedback. The functions keep no state of their own: the bar calls
// them while it handles the mouse and applies the results itself. For a dragged tab, TabDropAt
// finds the gap under the pointer and MovedTabPlace tells whether a drop there would move
// anything; the cursor and mark follow from both.
bool DocBarWanted(int32_t documents, bool hasActive, bool customising)
{
    const platform::TViewOptions& view = platform::ViewOptions();
    if (view.DocBar[0] == 0 || documents <= 0 || !hasActive ||
        !FullScreenAllows(platform::FullScreenKeeps::DocBar))
        return false;
    return documents >= 2 || customising || !(view.Flags & NoDocBarForOneDocument);
}

} // namespace shell

namespace shell {

using namespace DocBarMetric;

int32_t RowsForEdgeDrag(int32_t distance)
{
    const int32_t inside = distance - 2 * Edge;
    const int32_t rows = inside >= 0 ? (inside + RowHeight / 2) / RowHeight : 0;
    return std::clamp(rows, 1, 5);
}

bool InRowsStrip(int32_t y, int32_t height, bool bottomBar)
{
    return bottomBar ? y >= 0 && y < Edge : y >= height - Edge && y < height;
}

int32_t SnapVerticalButtonsWidth(int32_t width)
{
    const int32_t inside = std::max(0, width - 2 * Edge);
    const int32_t columns = std::clamp((inside + RowHeight / 2) / RowHeight, 1, 5);
    return columns * RowHeight + 2 * Edge + 1;
}

int32_t SideBarMaxWidth(int32_t workAreaWidth)
{
    return std::max(SideBarMinWidth, workAreaWidth / 3);
}

TTabDragFeedback TabDragFeedback(const TTabLayout& layout, int32_t count, int32_t from, host::TPoint point,
                                 const host::TRect& bounds, int32_t dragDistance, bool sorted)
{
    TTabDragFeedback feedback;
    const TTabDrop drop = TabDropAt(layout, count, point, bounds, dragDistance);
    feedback.Index = drop.Index;
    if (drop.Index < 0) {
        feedback.Cursor = drop.Away ? TabDragCursor::Removes : TabDragCursor::NoDrop;
        return feedback;
    }
    // A sorted bar, a gap next to the tab itself or a place without a mark keeps the default
    // NoDrop cursor. Index stays set, which tells the caller that the point lies on this bar.
    if (sorted || MovedTabPlace(from, drop.Index) < 0 || drop.Mark.IsEmpty())
        return feedback;
    feedback.Cursor = TabDragCursor::Inserts;
    feedback.Mark = true;
    feedback.MarkRect = drop.Mark;
    return feedback;
}

} // namespace shell
