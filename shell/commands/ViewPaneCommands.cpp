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

/// The panes stacked or side by side; a split made later starts the same way.
void SetSplitOrientation(model::TDoc& doc, layout::TSplitOrientation orientation)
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

/// The target's panes stacked or side by side; the interface is brought up to date.
void SetTargetSplitOrientation(layout::TSplitOrientation orientation)
{
    if (model::TDoc* doc = GetTargetDoc())
        SetSplitOrientation(*doc, orientation);
    RequestUIUpdate();
}

/// The map's expanding or collapsing goes to the box whose menu is open; without one there is
/// nothing to expand or collapse.
void RunHintBoxMenuCommand(TCommandId command)
{
    if (THintBoxMenuTarget* box = HintBoxMenuTarget())
        box->HintBoxMenuCommand(Id(command));
    RequestUIUpdate();
}

} // namespace

void RunSplitHorizontal(TCommandManager&)
{
    SetTargetSplitOrientation(layout::TSplitOrientation::Stacked);
}

void RunSplitVertical(TCommandManager&)
{
    SetTargetSplitOrientation(layout::TSplitOrientation::SideBySide);
}

void RunDimInactivePane(TCommandManager&)
{
    platform::ViewOptions().Flags ^= platform::ViewFlags::DimInactivePane;
    ApplySplitFlags();
    RepaintSplitWindows();
    RequestUIUpdate();
}

void RunFollowLinksInOtherPane(TCommandManager&)
{
    platform::ViewOptions().Flags ^= platform::ViewFlags::FollowLinksInOtherPane;
    ApplySplitFlags();
    RequestUIUpdate();
}

void RunMapExpandAll(TCommandManager&)
{
    RunHintBoxMenuCommand(TCommandId::MapExpandAll);
}

void RunMapCollapseAll(TCommandManager&)
{
    RunHintBoxMenuCommand(TCommandId::MapCollapseAll);
}

// The document map is a control-board page: its layer runs its own operations.

void RunOutlineExpandAll(TCommandManager&)
{
    panels::OutlineExpandAll();
}

void RunOutlineCollapseAll(TCommandManager&)
{
    panels::OutlineCollapseAll();
}

void RunOutlineDeleteHeadings(TCommandManager&)
{
    panels::OutlineDeleteHeadings();
}

void RunOutlineDeleteHeadingsAndBody(TCommandManager&)
{
    panels::OutlineDeleteHeadingsAndBody();
}

void RunOutlineHeadingsToBody(TCommandManager&)
{
    panels::OutlineHeadingsToBody();
}

void RunOutlineSelectHeadings(TCommandManager&)
{
    panels::OutlineSelectHeadings();
}

void RunOutlineSelectHeadingsAndBody(TCommandManager&)
{
    panels::OutlineSelectHeadingsAndBody();
}

void RunOutlinePromote(TCommandManager&)
{
    panels::OutlinePromote();
}

void RunOutlineDemote(TCommandManager&)
{
    panels::OutlineDemote();
}

void RunOutlineCopy(TCommandManager&)
{
    panels::OutlineCopy();
}

} // namespace shell
