#pragma once

// The control board's pages, one row each in the order of `platform::TBoardPageId`: the page's
// button text, the commands of its command bar and how its control is made. A new page is a new
// `TBoardPageId`, its stored number in the settings and a row here.

#include "panels/board/BoardLayout.h"
#include "panels/board/TBoardPage.h"
#include "platform/CommandIds.h"
#include "platform/settings/BoardPageId.h"

#include <array>
#include <span>
#include <vector>

namespace panels::board {

/// One page of the board.
struct TBoardPageRow {
    platform::TBoardPageId Id;
    /// The page selector's text for the page.
    const char* Name;
    /// The page's command bar in order; a zero id ends the row.
    std::array<platform::TCommandId, PageCommandSlots> Commands;
    TPageMaker Make;
};

/// Every page, in index order.
std::span<const TBoardPageRow> BoardPageRows();
const TBoardPageRow& PageRow(platform::TBoardPageId page);
/// The commands of a page's command bar, up to the first zero id.
std::vector<platform::TCommandId> PageCommands(platform::TBoardPageId page);

} // namespace panels::board
