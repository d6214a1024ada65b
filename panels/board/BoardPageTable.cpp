/*
 * Holds the constant table that ties a board page to its selector text, its commands and the
 * function that creates its control. `PageRow` finds a row by the page's index, and `PageCommands`
 * cuts that row's fixed array down to the ids in use. The controls are not created here: a row
 * carries only a maker, which gets the board host when it is called. Since lookup is by position,
 * the order of the rows matters as much as their content.
 */
#include "panels/board/BoardPageTable.h"

#include "panels/board/TIndexPanel.h"
#include "panels/board/TRevealPanel.h"
#include "panels/board/TSectionPanel.h"
#include "panels/board/TSelPanel.h"
#include "panels/cliplib/TClipLibPanel.h"
#include "panels/lists/TBookmarkPanel.h"
#include "panels/lists/TDocMap.h"
#include "panels/lists/TListManager.h"
#include "panels/palette/TFormatPalManager.h"
#include "panels/search/FindReplaceForm.h"
#include "panels/search/TFindPanel.h"
#include "panels/styles/TStylePanel.h"

#include <algorithm>
#include <memory>

namespace panels::board {

/// A page whose control is made with the program's board host.
template <typename TPage> static std::unique_ptr<TBoardPage> Make(TBoardHost& host)
{
    // The control starts without a parent; `MakePage` in ControlBoards.cpp sets one right after
    // this returns.
    return std::make_unique<TPage>(nullptr, host);
}

/// The find page shares the find window's texts and options and searches the documents the shell
/// lists.
static std::unique_ptr<TBoardPage> MakeFindPage(TBoardHost& host)
{
    // The callbacks hold `host` by reference and ask it again at each call, so the lists are
    // current, but the host must outlive the page.
    auto page = std::make_unique<search::TFindPanel>(nullptr, host, search::GetFindReplaceForm(),
                                                     [&host] { return host.OpenDocuments(); });
    page->SelectedDocuments = [&host] {
        return host.SelectedDocuments();
    };
    return page;
}

using C = platform::TCommandId;
using P = platform::TBoardPageId;

// Marks the unused slots at the end of a command row, so no real command may have the id 0.
static constexpr C End = C(0);

// A row must stand at the index of its own `Id`, because `PageRow` indexes the table and does not
// search it. Ids after the first `End` in a row would be ignored.
static const TBoardPageRow Rows[] = {
    {P::DocumentMap,
     "Titres",
     {C::OutlinePromote, C::OutlineDemote, C::OutlineDeleteHeadings, C::OutlineDeleteHeadingsAndBody,
      C::OutlineHeadingsToBody, C::OutlineSelectHeadings, C::OutlineSelectHeadingsAndBody},
     Make<lists::TDocMap>},
    {P::Bookmarks,
     "Signets",
     {C::NewBookmarkFromList, C::RenameBookmark, C::DeleteBookmark, C::LinkSelectionToBookmark,
      C::SortBookmarksByName, C::SortBookmarksByPosition, C::ShowBookmark},
     Make<lists::TBookmarkPanel>},
    {P::IndexMarks,
     "Index",
     {C::NewIndexEntryFromList, C::EditIndexEntry, C::DeleteIndexEntry, C::AutoIndex, C::SortIndexMarksByName,
      C::SortIndexMarksByPosition, C::GoToIndexEntry},
     Make<TIndexPanel>},
    {P::Sections,
     "Sections",
     {C::Sections, C::DeleteSection, C::MergeSectionWithPrevious, C::MergeSectionWithNext,
      C::SelectSectionInDocument, End, End},
     Make<TSectionPanel>},
    {P::Styles,
     "Styles",
     {C::NewStyle, C::EditStyle, C::DeleteStyle, C::RedefineStyleFromSelection, C::ImportStyles,
      C::ApplyStyle, C::SelectStyleParagraphs},
     Make<styles::TStylePanel>},
    {P::Lists,
     "Listes",
     {C::NewListFormatForSelection, C::ApplyListFormat, C::EditListFormat, C::DeleteListFormat,
      C::IncludeSelectionInList, C::SelectListInDocument, End},
     Make<lists::TListManager>},
    {P::RevealFormatting,
     "Mise en forme",
     {C::FindSameFontFormat, C::FindSameParagraphFormat, C::FindSameFormat, C::CompareFormats, End, End, End},
     Make<TRevealPanel>},
    {P::Selection,
     "Sélections",
     {C::ProtectSelections, C::AddProtectedFragment, C::RemoveProtectedFragment, C::DeleteProtectedFragments,
      C::CopyProtectedFragments, C::SelectProtectedFragments, End},
     Make<TSelPanel>},
    {P::Find, "Rechercher/Remplacer", {End, End, End, End, End, End, End}, MakeFindPage},
    {P::FormatPalette,
     "Palette de formats",
     {C::NewFormatTemplate, C::MouseCopyFormat, C::EditFormatTemplate, C::DeleteFormatTemplate,
      C::ApplyFormatTemplate, C::PainterFromTemplate, C::ResetFormatPalette},
     Make<palette::TFormatPalManager>},
    {P::Inserts,
     "Collections d'inserts",
     {C::PlaceInsert, C::EditInsert, C::RenameInsert, C::DeleteInsert, C::CopyInsert,
      C::AddSelectionToInserts, C::InsertCollectionOptions},
     Make<cliplib::TClipLibPanel>},
};
// Catches a missing or surplus row at compile time, but not two rows in the wrong order.
static_assert(std::size(Rows) == size_t(PageCount), "a row per board page");

std::span<const TBoardPageRow> BoardPageRows()
{
    return Rows;
}

const TBoardPageRow& PageRow(platform::TBoardPageId page)
{
    // An index outside the table gives the first or last row, so the reference is always to a real
    // row; it stays valid for the life of the program.
    return Rows[std::clamp(platform::BoardPageIndex(page), 0, PageCount - 1)];
}

std::vector<platform::TCommandId> PageCommands(platform::TBoardPageId page)
{
    std::vector<platform::TCommandId> commands;
    // A row with seven ids has no end mark and stops at the array's end. The sections row gives
    // five commands, and the find row gives an empty list.
    for (platform::TCommandId id : PageRow(page).Commands) {
        if (id == End)
            break;
        commands.push_back(id);
    }
    return commands;
}

} // namespace panels::board
