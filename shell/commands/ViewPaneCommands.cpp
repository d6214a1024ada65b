// The split view's direction and pane options, and the document map's own operations.

#include "shell/commands/CommandsInternal.h"

#include "layout/Painting.h"
#include "layout/SplitView.h"
#include "layout/ViewPainter.h"
#include "model/DocServices.h"
#include "model/TDoc.h"
#include "platform/settings/OptionRecords.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/UiRefresh.h"
#include "shell/commands/HintBoxMenu.h"
#include "panels/BoardPages.h"

namespace shell {

namespace {

/// The split's options follow the view flags.
void ApplySplitFlags()
{
    const uint32_t flags = platform::ViewOptions().Flags;
    layout::PaintSettings().DimInactivePane = (flags & platform::ViewFlags::DimInactivePane) != 0;
    layout::SplitOptions().FollowLinksInOtherPane =
        (flags & platform::ViewFlags::FollowLinksInOtherPane) != 0;
}

/// Every open document window painted again (the other pane's picture made again too).
void RepaintSplitWindows()
{
    if (const TDocDispatcher* dispatcher = GetDocDispatcher())
        for (model::TDoc* open : dispatcher->OpenDocuments())
            if (layout::IsSplitOn(*open))
                layout::ProgramViewPainter().PaintInactivePane(*open);
}

/// 8129 stacks the panes, 8130 puts them side by side; a split made later starts the same way.
void SetSplitOrientation(model::TDoc& doc, uint8_t orientation)
{
    layout::SplitOptions().Orientation = orientation;
    layout::TSplitView& split = layout::DocSplitView(doc);
    if (split.Orientation == orientation)
        return;
    split.Orientation = orientation;
    if (model::TDocWindow* window = doc.Window())
        window->LayoutControls();
    if (split.On)
        layout::ProgramViewPainter().PaintInactivePane(doc);
}

} // namespace

bool ExecuteViewPaneCommand(model::TDoc* doc, int32_t id)
{
    switch (TCommandId(id)) {
    case TCommandId::SplitHorizontal:
    case TCommandId::SplitVertical:
        if (doc)
            SetSplitOrientation(*doc, id == TCommandId::SplitVertical ? 1 : 0);
        RequestUIUpdate();
        return true;
    case TCommandId::DimInactivePane:
    case TCommandId::FollowLinksInOtherPane:
        platform::ViewOptions().Flags ^= id == TCommandId::DimInactivePane
                                             ? platform::ViewFlags::DimInactivePane
                                             : platform::ViewFlags::FollowLinksInOtherPane;
        ApplySplitFlags();
        if (id == TCommandId::DimInactivePane)
            RepaintSplitWindows();
        RequestUIUpdate();
        return true;
    case TCommandId::MapExpandAll:
    case TCommandId::MapCollapseAll:
        // Without a box whose menu is open there is nothing to expand or collapse.
        if (THintBoxMenuTarget* box = HintBoxMenuTarget())
            box->HintBoxMenuCommand(id);
        RequestUIUpdate();
        return true;
    // The document map is a control-board page: its layer runs its own operations.
    case TCommandId::OutlineExpandAll:
        panels::OutlineExpandAll();
        return true;
    case TCommandId::OutlineCollapseAll:
        panels::OutlineCollapseAll();
        return true;
    case TCommandId::OutlineDeleteHeadings:
        panels::OutlineDeleteHeadings();
        return true;
    case TCommandId::OutlineDeleteHeadingsAndBody:
        panels::OutlineDeleteHeadingsAndBody();
        return true;
    case TCommandId::OutlineHeadingsToBody:
        panels::OutlineHeadingsToBody();
        return true;
    case TCommandId::OutlineSelectHeadings:
        panels::OutlineSelectHeadings();
        return true;
    case TCommandId::OutlineSelectHeadingsAndBody:
        panels::OutlineSelectHeadingsAndBody();
        return true;
    case TCommandId::OutlinePromote:
        panels::OutlinePromote();
        return true;
    case TCommandId::OutlineDemote:
        panels::OutlineDemote();
        return true;
    case TCommandId::OutlineCopy:
        panels::OutlineCopy();
        return true;
    default:
        return false;
    }
}

} // namespace shell
