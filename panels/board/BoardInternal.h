#pragma once

// Shared by the board's sources: the program's one instance of each page.

#include "platform/CommandIds.h"
#include "platform/settings/BoardPageId.h"

#include <cstdint>
#include <vector>

namespace platform {
class TWinControl;
}

namespace model {
class TDoc;
class TField;
} // namespace model

namespace panels::lists {
class TDocMapItems;
}

namespace panels::board {

class TBoardHost;
class TBoardPage;

/// The page's instance, nullptr before it is first shown.
TBoardPage* PageIfMade(platform::TBoardPageId page);
/// The page's instance, made as a child of `parent` when it is first shown.
TBoardPage& MakePage(platform::TBoardPageId page, TBoardHost& host, platform::TWinControl& parent);
/// The host's active document; nullptr when none or before the boards are first shown.
model::TDoc* ActiveBoardDocument();
/// Runs a command through the host; false without one.
bool RunBoardCommand(platform::TCommandId id);
/// The protected fragments picked on the selection page; empty when none or not made.
std::vector<model::TField*> PickedProtectedFragments();
/// Gives the keyboard to the active document and asks for a refresh of the interface.
void FocusBoardDocument();
/// The heading list of the active document while the document map shows; nullptr otherwise.
lists::TDocMapItems* ShownHeadingList();
/// The map's marks changed outside the map: it lays its rows out again.
void HeadingMarksChanged();

} // namespace panels::board
