#pragma once

// Shared by the board's sources: the program's one instance of each page.

#include <cstdint>

namespace platform {
class TWinControl;
}

namespace panels::lists {
class TDocMapItems;
}

namespace panels::board {

class TBoardHost;
class TBoardPage;

/// The page's instance, nullptr before it is first shown.
TBoardPage* PageIfMade(int32_t page);
/// The page's instance, made as a child of `parent` when it is first shown.
TBoardPage& MakePage(int32_t page, TBoardHost& host, platform::TWinControl& parent);
/// The heading list of the active document while the document map shows; nullptr otherwise.
lists::TDocMapItems* ShownHeadingList();
/// The map's marks changed outside the map: it lays its rows out again.
void HeadingMarksChanged();

} // namespace panels::board
