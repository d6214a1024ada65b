/*
 * Keeps the one set of control boards and their pages, and shows, sizes, lays out and frees them.
 * `UpdateControlBoards` drives the rest: it records the host, creates the boards the settings ask
 * for, and lays one out again only when something its arrangement depends on has changed. Pages
 * are created on demand by `MakePage` and kept until `FreeControlBoards`, whichever board shows
 * them. The helpers for pages reach the host and the active document through the same shared
 * record, so they do nothing or give an empty answer while no host is recorded.
 */
#include "panels/board/ControlBoards.h"

#include "dialogs/format/FormatDialogHost.h"
#include "panels/board/BoardInternal.h"
#include "panels/board/BoardLayout.h"
#include "panels/board/BoardPageTable.h"
#include "panels/board/TControlBoard.h"
#include "panels/board/RevealText.h"
#include "panels/board/TSectionPanel.h"
#include "panels/board/TSelPanel.h"
#include "panels/lists/DocMapItems.h"
#include "panels/lists/TDocMap.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/SystemHelpers.h"
#include "platform/ui/ResizeGrip.h"

#include <algorithm>
#include <array>
#include <memory>

namespace panels {

namespace board {

TBoardHost::~TBoardHost() = default;

dialogs::TFormatDialogHost& TBoardHost::FormatDialogs()
{
    return dialogs::LocalFormatDialogHost();
}
// The base class lists no documents; the find page reads this through the callback it gets in
// `MakeFindPage`.
std::vector<model::TDoc*> TBoardHost::OpenDocuments()
{
    return {};
}

std::vector<model::TDoc*> TBoardHost::SelectedDocuments()
{
    return {};
}

TBoardPage::~TBoardPage() = default;

namespace {

// The pages are owned here through their pointers. The boards are plain pointers that
// `FreeControlBoards` deletes, and the host is only borrowed.
struct TBoards {
    std::array<TControlBoard*, 2> Boards{};
    std::array<std::unique_ptr<TBoardPage>, PageCount> Pages;
    TBoardHost* Host = nullptr;
};

TBoards& Boards()
{
    static TBoards boards;
    return boards;
}

} // namespace

// Never creates a page: the result is null for an index out of range or a page not made yet, so
// callers must test it.
TBoardPage* PageIfMade(platform::TBoardPageId page)
{
    const int32_t index = platform::BoardPageIndex(page);
    return index >= 0 && index < PageCount ? Boards().Pages[size_t(index)].get() : nullptr;
}

TBoardPage& MakePage(platform::TBoardPageId page, TBoardHost& host, platform::TWinControl& parent)
{
    // A reference to the slot, so the assignment below stores the new page. The index is not
    // checked here, so `page` must be a real board page.
    std::unique_ptr<TBoardPage>& made = Boards().Pages[size_t(platform::BoardPageIndex(page))];
    // A page made earlier comes back untouched: `host` and `parent` are ignored and it keeps the
    // parent it has.
    if (made)
        return *made;
    made = PageRow(page).Make(host);
    platform::TWinControl& control = made->Control();
    control.SetParent(&parent);
    control.SetAlign(platform::alNone);
    return *made;
}

model::TDoc* ActiveBoardDocument()
{
    return Boards().Host ? Boards().Host->ActiveDocument() : nullptr;
}

bool RunBoardCommand(platform::TCommandId id)
{
    return Boards().Host && Boards().Host->RunCommand(id);
}

std::vector<model::TField*> PickedProtectedFragments()
{
    // `dynamic_cast` of a null pointer gives null, so a page not made yet simply yields an empty
    // list.
    auto* page = dynamic_cast<TSelPanel*>(PageIfMade(platform::TBoardPageId::Selection));
    return page ? page->PickedFragments() : std::vector<model::TField*>{};
}

void FocusBoardDocument()
{
    if (TBoardHost* host = Boards().Host) {
        host->FocusDocument();
        host->RequestInterfaceUpdate();
    }
}

lists::TDocMapItems* ShownHeadingList()
{
    // The list is given out only while the map is the current page of a visible board; otherwise
    // callers get null even with a document open.
    model::TDoc* doc = Boards().Host ? Boards().Host->ActiveDocument() : nullptr;
    return doc && DocumentMapShown() ? &lists::HeadingListOf(*doc) : nullptr;
}

void HeadingMarksChanged()
{
    // The map is reloaded whenever it exists, even on a hidden board, so it is not out of date
    // when it shows again.
    if (auto* map = dynamic_cast<lists::TDocMap*>(PageIfMade(platform::TBoardPageId::DocumentMap)))
        map->Reload();
    if (Boards().Host)
        Boards().Host->RequestInterfaceUpdate();
}

} // namespace board

using board::TControlBoard;

/// The board's width and grip follow its extra width and the bars' button size.
static void SizeBoard(TControlBoard& board, board::TBoardHost& host)
{
    const platform::TViewOptions& view = platform::ViewOptions();
    const int32_t button = std::max(8, host.ButtonSize());
    const int32_t screen = std::max(1, platform::GetWorkArea().Width());
    const int32_t width = board::BoardWidth(board::BoardExtraWidth(view, board.Index()), button, 2, screen);
    platform::TResizeGrip& grip = board.GetResizeGrip();
    grip.On = true;
    grip.MinWidth = board::LeastBoardWidth(button, 2);
    // The same limits as in `BoardWidth`, so a drag cannot reach a width that the next sizing
    // would refuse. On a narrow screen both limits become the least width.
    grip.MaxWidth = std::max(grip.MinWidth, screen / 2);
    board.SetAlign(board::BoardOnRight(view, board.Index()) ? platform::alRight : platform::alLeft);
    // Skips the call when nothing changes, as this runs at each interface refresh for a board in
    // use.
    if (board.Width() != width)
        board.SetWidth(width);
}

static TControlBoard& MakeBoard(board::TBoardHost& host, platform::TWinControl& mainForm, int32_t index)
{
    board::TBoards& boards = board::Boards();
    TControlBoard*& made = boards.Boards[size_t(index)];
    if (!made) {
        made = new TControlBoard(&mainForm, host, index);
        // Hidden before it gets its parent, so it does not appear before `UpdateControlBoards` has
        // sized it.
        made->SetVisible(false);
        made->SetParent(&mainForm);
        TControlBoard* board = made;
        // Captures the board pointer by value, as `made` refers to a slot that is later cleared.
        // The host is held by reference and must outlive the board.
        made->GetResizeGrip().OnResized = [board, &host](platform::TControl*, int32_t& width) {
            board->SetWidth(width);
            board->Arrange();
            host.RequestInterfaceUpdate();
        };
    }
    return *made;
}

/// What the arrangement depends on, so that an idle refresh lays nothing out again.
static std::array<int32_t, 8> ArrangementOf(const platform::TViewOptions& view, int32_t buttonSize,
                                            int32_t width, int32_t height)
{
    return {int32_t(view.ControlBoard[1]),
            view.DisCBTabs,
            view.CBTabs2,
            view.CBTab,
            buttonSize,
            width,
            height,
            view.CBcx};
}

// One record per board, zero at first and again after `FreeControlBoards`.
static std::array<std::array<int32_t, 8>, 2>& LastArrangements()
{
    static std::array<std::array<int32_t, 8>, 2> last{};
    return last;
}

void UpdateControlBoards(board::TBoardHost& host, platform::TWinControl& mainForm, bool allowed)
{
    board::TBoards& boards = board::Boards();
    // Set even when no board will show, so that the page commands and `ShowBoardPage` can reach
    // the host.
    boards.Host = &host;
    const platform::TViewOptions& view = platform::ViewOptions();
    const bool shown = allowed && view.ControlBoard[0] != 0;
    const int32_t count = shown ? (board::HasTwoBoards(view) ? 2 : 1) : 0;
    for (int32_t index = 0; index < 2; ++index) {
        TControlBoard* existing = boards.Boards[size_t(index)];
        // A board beyond the count is hidden, not freed, and one that was never made is not made
        // now. Going from two boards to one hides the board at index 1.
        if (index >= count) {
            if (existing && existing->Visible())
                existing->Hide();
            continue;
        }
        TControlBoard& board = MakeBoard(host, mainForm, index);
        SizeBoard(board, host);
        if (!board.Visible())
            board.Show();
        const auto arrangement = ArrangementOf(view, host.ButtonSize(), board.Width(), board.Height());
        // The second test covers a board that has no current page yet, even if its record happens
        // to match.
        if (arrangement != LastArrangements()[size_t(index)] || board.CurrentPage() < 0) {
            board.Arrange();
            // Taken again after `Arrange`, from the settings and size as they are now. Otherwise a
            // change made by the layout itself would look new at the next refresh and cause
            // another layout.
            LastArrangements()[size_t(index)] =
                ArrangementOf(platform::ViewOptions(), host.ButtonSize(), board.Width(), board.Height());
        }
        board.RefreshPage();
    }
}

void ArrangeControlBoards()
{
    for (TControlBoard* board : board::Boards().Boards)
        if (board && board->Visible())
            board->Arrange();
}

void RecolourControlBoards()
{
    // Covers pages that are not on screen too, so they have the right colours when they next show.
    for (auto& page : board::Boards().Pages)
        if (page)
            page->ApplyColours();
    for (TControlBoard* board : board::Boards().Boards)
        if (board)
            board->Invalidate();
}

void ShowBoardPage(platform::TBoardPageId id)
{
    platform::TViewOptions& view = platform::ViewOptions();
    const int32_t page = platform::BoardPageIndex(id);
    const bool second = board::HasTwoBoards(view) && (view.CBTabs2 & platform::BoardPageBit(id)) != 0;
    // A visible board changes page at once; the settings below are written only when the board is
    // missing or hidden.
    if (TControlBoard* board = board::Boards().Boards[second ? 1 : 0]; board && board->Visible()) {
        board->ShowPage(page);
        return;
    }
    // The board shows at the next refresh of the interface, on that page.
    view.ControlBoard[0] = 1;
    // Replaces one half of `CBTab` and keeps the other: page 3 for the second board, with the
    // first on page 1, gives 0x30001. `CBTab` is part of the arrangement record, so the next
    // update sees the change.
    if (second)
        view.CBTab = (view.CBTab & 0xFFFF) | (page << 16);
    else
        view.CBTab = (view.CBTab & ~0xFFFF) | page;
    if (board::Boards().Host)
        board::Boards().Host->RequestInterfaceUpdate();
}

int32_t SelectedSection()
{
    model::TDoc* doc = board::ActiveBoardDocument();
    return doc ? board::CurrentSectionIndex(*doc) : -1;
}

void ControlBoardsDocumentDestroyed(model::TDoc& doc)
{
    // `doc` is handed on to the state records and to the pages, so this must run while the
    // document still exists.
    board::ForgetSectionState(doc);
    board::ForgetRevealState(doc);
    for (auto& page : board::Boards().Pages)
        if (page)
            page->DocumentDestroyed(doc);
}

void FreeControlBoards()
{
    board::TBoards& boards = board::Boards();
    for (auto& page : boards.Pages) {
        // Pages leave their parent and are freed before the boards, so no board is deleted with
        // one of these pages still attached to it.
        if (page)
            page->Control().SetParent(nullptr);
        page.reset();
    }
    for (TControlBoard*& board : boards.Boards) {
        delete board;
        board = nullptr;
    }
    // Without this, boards made later could match an old record and miss a layout.
    LastArrangements() = {};
    boards.Host = nullptr;
}

TControlBoard* GetControlBoard()
{
    return board::Boards().Boards[0];
}

TControlBoard* GetSecondControlBoard()
{
    // The second board object outlives a change back to one board, so the setting decides and not
    // the pointer.
    return board::HasTwoBoards(platform::ViewOptions()) ? board::Boards().Boards[1] : nullptr;
}

bool DocumentMapShown()
{
    return BoardPageShown(platform::TBoardPageId::DocumentMap);
}

bool BoardPageShown(platform::TBoardPageId page)
{
    for (TControlBoard* board : board::Boards().Boards)
        if (board && board->Visible() && board->CurrentPage() == platform::BoardPageIndex(page))
            return true;
    return false;
}

bool MapSelectionCanMove(int32_t direction)
{
    board::TBoards& boards = board::Boards();
    model::TDoc* doc = boards.Host ? boards.Host->ActiveDocument() : nullptr;
    if (!doc || !DocumentMapShown())
        return false;
    // The highest level the map lists. With 2, a heading at level 2 cannot move down and one at
    // level 0 cannot move up.
    const int32_t filter = std::clamp(platform::ViewOptions().DocMapLvls, 0, 8);
    const lists::TDocMapItems& list = lists::HeadingListOf(*doc);
    const std::vector<int32_t> affected = list.AffectedHeadings();
    if (affected.empty())
        return false;
    // All or nothing: one heading that would leave the range refuses the move for the whole set.
    for (int32_t heading : affected) {
        const int32_t level = list.Items[size_t(heading)].Level + direction;
        if (level < 0 || level > filter)
            return false;
    }
    return true;
}

std::string DescribeControlBoards()
{
    std::string text;
    for (TControlBoard* board : board::Boards().Boards)
        if (board)
            text += board->DescribeForTests();
    return text;
}

} // namespace panels
