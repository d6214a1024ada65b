// The view commands (6000 to 8999) and the zoom commands with an argument.

#include "shell/commands/CommandsInternal.h"

#include "docwindow/TDocForm.h"
#include "editing/sections/Sections.h"
#include "layout/SplitView.h"
#include "layout/ViewPainter.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "panels/lists/DocMapItems.h"
#include "platform/settings/ColorModes.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/TOptionsHolder.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/UiRefresh.h"
#include "shell/sound/SoundManager.h"

#include <algorithm>

namespace shell {

namespace {

// Applies the view commands by changing shared option records or the target document's view, then
// asking for an interface update. Board pages are kept as bit sets: a page in DisCBTabs is hidden,
// one in CBTabs2 is on the second board, and one in neither is on the first, so moving a page
// means changing these sets and then the shown page in CBTab. The ruler and white space commands
// go on to refresh every open document. Zoom commands pack their request into an argument for the
// command manager, while SetZoom and StepZoom carry out such requests on a document.
constexpr int32_t AllBoardPages = (1 << platform::ControlBoardPageCount) - 1;

bool PageIn(int32_t set, int page)
{
    return (uint32_t(set) >> page) & 1;
}

// CBTab packs two page numbers: the low 16 bits for the first board, the high 16 for the second.
// Showing page 2 turns 0x00030005 into 0x00030002, leaving the second board's page alone.
void ShowOnFirstBoard(platform::TViewOptions& view, int page)
{
    view.CBTab = (view.CBTab & ~0xFFFF) | page;
}

void ShowOnSecondBoard(platform::TViewOptions& view, int page)
{
    view.CBTab = (view.CBTab & 0xFFFF) | (page << 16);
}

/// The highest page from 10 down that is in none of `sets`; -1 when there is none.
int HighestPageOutside(int32_t sets)
{
    for (int page = platform::ControlBoardPageCount - 1; page >= 0; --page)
        if (!PageIn(sets, page))
            return page;
    return -1;
}

void ToggleControlBoard(TCommandManager& manager, platform::TViewOptions& view)
{
    view.ControlBoard[0] = view.ControlBoard[0] ? 0 : 1;
    // Tested after the flip, so it acts only when the board has just been hidden: the
    // format-copying tool does not stay active without it.
    if (!view.ControlBoard[0] && manager.MouseTool() == TMouseTool::CopyingFormat)
        manager.Execute(TCommandId::MouseNormal);
}

/// Shows or hides a page on the first board (ToggleBoardPage1 to ToggleBoardPage11).
void ToggleFirstBoardPage(platform::TViewOptions& view, int page)
{
    // Three cases: a hidden page appears on the first board, a page of the second board moves
    // over, and a page already on the first is hidden.
    const int32_t bit = 1 << page;
    if (PageIn(view.DisCBTabs, page)) {
        view.DisCBTabs &= ~bit;
        ShowOnFirstBoard(view, page);
    } else if (PageIn(view.CBTabs2, page)) {
        view.CBTabs2 &= ~bit;
        ShowOnFirstBoard(view, page);
        platform::ValidateControlBoardPages(view);
    } else {
        view.DisCBTabs |= bit;
        platform::ValidateControlBoardPages(view);
    }
}

/// Shows or hides a page on the second board (ToggleRightBoardPage1 to ToggleRightBoardPage11).
void ToggleSecondBoardPage(platform::TViewOptions& view, int page)
{
    const int32_t bit = 1 << page;
    if (PageIn(view.DisCBTabs, page)) {
        view.DisCBTabs &= ~bit;
        view.CBTabs2 |= bit;
        ShowOnSecondBoard(view, page);
    } else if (PageIn(view.CBTabs2, page)) {
        view.DisCBTabs |= bit;
        view.CBTabs2 &= ~bit;
        // Tries the move before making it by counting the page as already gone. With DisCBTabs
        // 0x3F0, CBTabs2 0x00F and page 10 (bit 0x400), the union is 0x7FF, no page remains and
        // the result is -1.
        platform::ValidateControlBoardPages(view);
    } else if (HighestPageOutside(view.DisCBTabs | view.CBTabs2 | bit) < 0) {
        // Board 1 would be left without a page: give up board 2 instead.
        view.ControlBoard[1] = 1;
        // Emptying the set hands the second board's pages to the remaining board; hidden pages
        // stay hidden.
        view.CBTabs2 = 0;
        ShowOnFirstBoard(view, page);
    } else {
        view.CBTabs2 |= bit;
        // The moved page may have been the one the first board showed, so another is picked, after
        // the bit is set so that it cannot be picked again. The test above rules out -1, which
        // would overwrite both halves of CBTab.
        ShowOnFirstBoard(view, HighestPageOutside(view.DisCBTabs | view.CBTabs2));
        ShowOnSecondBoard(view, page);
    }
}

/// Places the boards (BoardsLeft, BoardsRight, BoardsBoth).
void PlaceControlBoards(platform::TViewOptions& view, uint8_t placement)
{
    view.ControlBoard[1] = placement;
    view.CBTabs2 = 0;
    if (placement != 2)
        return;
    // Hidden pages, if there are any, become the second board: DisCBTabs 0x600 gives CBTabs2 0x600
    // and nothing stays hidden.
    if ((view.DisCBTabs & AllBoardPages) != 0) {
        view.CBTabs2 = view.DisCBTabs & AllBoardPages;
        view.DisCBTabs &= ~AllBoardPages;
    } else {
        // With nothing hidden, the five highest pages go to the second board, except the page
        // shown on the first. If that is page 8, pages 10, 9, 7, 6 and 5 move and CBTabs2 becomes
        // 0x6E0.
        const int first = view.CBTab & 0xFFFF;
        int placed = 0;
        for (int page = platform::ControlBoardPageCount - 1; page >= 0 && placed < 5; --page)
            if (page != first) {
                view.CBTabs2 |= 1 << page;
                ++placed;
            }
    }
    platform::ValidateControlBoardPages(view);
}

/// Closes the left (CloseLeftBoard) or the right (CloseRightBoard) of two boards.
void CloseControlBoard(TCommandManager& manager, platform::TViewOptions& view, bool left)
{
    // With a single board, both close commands are the plain toggle, so they also bring back a
    // hidden board.
    if (view.ControlBoard[1] != 2) {
        ToggleControlBoard(manager, view);
        return;
    }
    if (left) {
        view.ControlBoard[1] = 1;
        // Only the right board's pages survive: CBTabs2 0x6E0 gives DisCBTabs 0x11F. Pages hidden
        // before are hidden again by the same mask.
        view.DisCBTabs = AllBoardPages & ~view.CBTabs2;
        // The page the right board was showing stays in view on the single board.
        ShowOnFirstBoard(view, (view.CBTab >> 16) & 0xFFFF);
    } else {
        view.ControlBoard[1] = 0;
        // The right board's pages are hidden here; otherwise clearing CBTabs2 below would move
        // them to the left board.
        view.DisCBTabs |= view.CBTabs2;
    }
    // Cleared only now, because both branches still read it.
    view.CBTabs2 = 0;
    platform::ValidateControlBoardPages(view);
}

/// Shows or hides white space between pages (ToggleWhiteSpace) and lays every open document out again.
void ToggleWhiteSpace()
{
    platform::ViewOptions().Flags ^= platform::ViewFlags::HideWhiteSpace;
    if (const TDocDispatcher* dispatcher = GetDocDispatcher())
        for (model::TDoc* open : dispatcher->OpenDocuments())
            model::Services().View().RelayoutAll(*open);
    RequestUIUpdate();
}

/// A view flag toggled.
void ToggleViewFlag(uint32_t flag)
{
    platform::ViewOptions().Flags ^= flag;
    RequestUIUpdate();
}

/// Shows or hides a ruler of every document window: the view record of the active document's mode
/// keeps the choice.
void ToggleRuler(model::TDoc* doc, bool horizontal)
{
    platform::TOptionsHolder& holder = platform::GetOptionsHolder();
    const bool preview = doc && doc->View().IsPrintPreview();
    // Record 1 serves print preview and record 0 the other views; with no document, record 0 is
    // changed.
    platform::TViewControls& controls = holder.ViewControls[preview ? 1 : 0];
    uint8_t& shown = horizontal ? controls.HorizontalRuler : controls.VerticalRuler;
    shown = shown ? 0 : 1;
    // The toggle above writes the stored record through a reference; this call makes that record
    // the live one before the windows are refreshed.
    holder.ApplyViewModeSettings(preview);
    RefreshAllDocWindows();
}

} // namespace

void RunZoomIn(TCommandManager& manager)
{
    // Steps by 10 percentage points with no anchor point.
    if (GetTargetDoc())
        manager.ExecuteParam(TCommandId::ZoomStep, TZoomStepArg{true, false, 0, 0, 10});
}

void RunZoomOut(TCommandManager& manager)
{
    if (GetTargetDoc())
        manager.ExecuteParam(TCommandId::ZoomStep, TZoomStepArg{false, false, 0, 0, 10});
}

void RunZoom100(TCommandManager& manager)
{
    manager.ExecuteParam(TCommandId::ZoomTo, TZoomArg{100, model::TZoomMode::None});
}

// Index 0 becomes mode 1 and index 3 becomes mode 4. SetZoom ignores the 100 when a fit mode is
// given.
void ZoomToFitCommand(TCommandManager& manager, int32_t index)
{
    // The family runs page width, text width, whole page, two pages: the fit modes after none.
    manager.ExecuteParam(TCommandId::ZoomTo, TZoomArg{100, model::TZoomMode(index + 1)});
}

void HeaderFooterModeCommand(TCommandManager&)
{
    model::TDoc* doc = GetTargetDoc();
    if (!doc)
        return;
    // White space is brought back before the switch. The flag is tested first because the call is
    // a toggle and would otherwise hide it.
    if (platform::ViewOptions().Flags & platform::ViewFlags::HideWhiteSpace)
        ToggleWhiteSpace();
    editing::SwitchHeaderFooterMode(*doc, nullptr, 0);
    RequestUIUpdate();
}

void ToggleWhiteSpaceCommand(TCommandManager&)
{
    ToggleWhiteSpace();
}

void RunShowHorizontalRuler(TCommandManager&)
{
    ToggleRuler(GetTargetDoc(), true);
}

void RunShowVerticalRuler(TCommandManager&)
{
    ToggleRuler(GetTargetDoc(), false);
}

void RunSplit(TCommandManager&)
{
    // "Fractionner" turns the split on or off.
    if (model::TDoc* doc = GetTargetDoc())
        layout::ProgramViewPainter().ToggleSplitView(*doc);
    RequestUIUpdate();
}

void RunRemoveSplit(TCommandManager&)
{
    // "Annuler le fractionnement" only turns it off.
    if (model::TDoc* doc = GetTargetDoc(); doc && layout::IsSplitOn(*doc))
        layout::ProgramViewPainter().ToggleSplitView(*doc);
    RequestUIUpdate();
}

void SwapPanesCommand(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc(); doc && layout::IsSplitOn(*doc))
        layout::ProgramViewPainter().SwapSplitPanes(*doc);
}

void SwitchPaneCommand(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc(); doc && layout::IsSplitOn(*doc))
        layout::ProgramViewPainter().SwitchSplitViewPane(*doc, false);
}

/// The target's view mode; headers and footers are edited in the page layout only.
static void SetViewMode(model::TViewMode mode)
{
    model::TDoc* doc = GetTargetDoc();
    if (!doc)
        return;
    // Header and footer editing ends before the mode changes. The check is needed because the same
    // call also serves to enter that editing.
    if (mode != model::TViewMode::PageLayout && editing::IsEditingHeaderFooter(*doc))
        editing::SwitchHeaderFooterMode(*doc, nullptr, 0);
    doc->View().SetViewMode(mode);
}

void RunDraftPartialView(TCommandManager&)
{
    SetViewMode(model::TViewMode::DraftPartial);
}

void RunPageLayoutView(TCommandManager&)
{
    SetViewMode(model::TViewMode::PageLayout);
}

void RunDraftView(TCommandManager&)
{
    SetViewMode(model::TViewMode::Draft);
}

void FullScreenCommand(TCommandManager& manager)
{
    ToggleFullScreen(manager);
}

void ControlBoardCommand(TCommandManager& manager)
{
    ToggleControlBoard(manager, platform::ViewOptions());
    UpdateUINow();
}

void RunCloseLeftBoard(TCommandManager& manager)
{
    CloseControlBoard(manager, platform::ViewOptions(), true);
    UpdateUINow();
}

void RunCloseRightBoard(TCommandManager& manager)
{
    CloseControlBoard(manager, platform::ViewOptions(), false);
    UpdateUINow();
}

void PlaceBoardsCommand(TCommandManager&, int32_t placement)
{
    PlaceControlBoards(platform::ViewOptions(), uint8_t(placement));
    UpdateUINow();
}

void RunDocBarExtensions(TCommandManager&)
{
    ToggleViewFlag(0x80);
}

void RunDocBarSortButtons(TCommandManager&)
{
    ToggleViewFlag(0x400);
}

void RunDocBarVerticalButtons(TCommandManager&)
{
    ToggleViewFlag(0x800);
}

void RunDocBarCentredButtons(TCommandManager&)
{
    ToggleViewFlag(platform::ViewFlags::CentredTabs);
}

void RunDocBarMaxWidth(TCommandManager&)
{
    ToggleViewFlag(0x10000);
}

void RunStatusBarMaxWidth(TCommandManager&)
{
    ToggleViewFlag(0x20000);
}

void RunPreviews(TCommandManager&)
{
    ToggleViewFlag(0x200);
}

void PlaceDocumentBar(TCommandManager&, int32_t place)
{
    // The tab bar's place: inside the command bars, top, bottom, left, right.
    platform::ViewOptions().DocBar[1] = uint8_t(place);
    RequestUIUpdate();
}

void ShowDocumentBarCommand(TCommandManager&)
{
    platform::ViewOptions().DocBar[0] = 0;
    RequestUIUpdate();
}

void OutlineLevelsCommand(TCommandManager&, int32_t levels)
{
    platform::ViewOptions().DocMapLvls = levels;
    // Selections made under another filter may hold headings the map no longer lists.
    panels::lists::ClearAllMapSelections();
    RequestUIUpdate();
}

// The page number is used directly as a bit position, so it must lie between 0 and 10.
void ToggleBoardPageCommand(TCommandManager&, int32_t page)
{
    ToggleFirstBoardPage(platform::ViewOptions(), page);
    UpdateUINow();
}

void ToggleRightBoardPageCommand(TCommandManager&, int32_t page)
{
    ToggleSecondBoardPage(platform::ViewOptions(), page);
    UpdateUINow();
}

void SetZoom(model::TDoc& doc, const TZoomArg& zoom)
{
    // A fit mode is stored before the fit zoom is computed, and that result is not clamped here. A
    // mode outside the known range is handled as a plain percentage.
    if (zoom.FitMode != model::TZoomMode::None && zoom.FitMode <= model::TZoomMode::TwoPages) {
        doc.View().SetZoomMode(zoom.FitMode);
        doc.View().SetZoom(doc.View().ComputeFitZoom());
    } else {
        doc.View().SetZoomMode(model::TZoomMode::None);
        // An explicit percentage is kept within 10 to 500, so 750 becomes 500 and 5 becomes 10.
        doc.View().SetZoom(std::clamp(zoom.Percent, 10, 500));
    }
    UpdateUINow();
}

void StepZoom(model::TDoc& doc, const TZoomStepArg& step)
{
    const int32_t zoom = std::clamp(doc.View().Zoom() + (step.ZoomIn ? step.Step : -step.Step), 10, 500);
    // At a limit the step changes nothing: from 500, zooming in gives 500 again, and returning
    // here also keeps a fit mode that is set.
    if (zoom == doc.View().Zoom())
        return;
    // A manual step ends any fit mode, as the new zoom no longer comes from a fit.
    doc.View().SetZoomMode(model::TZoomMode::None);
    if (step.HasAnchor) {
        const host::TPoint anchor{step.AnchorX, step.AnchorY};
        doc.View().SetZoomAt(zoom, &anchor);
    } else {
        doc.View().SetZoomAt(zoom, nullptr);
    }
    UpdateUINow();
}

} // namespace shell
