#pragma once

// The control boards as the shell drives them: shown, docked, refreshed and hidden with the
// interface refresh, freed before the main window.

#include "platform/settings/BoardPageId.h"

#include <cstdint>
#include <string>

namespace model {
class TDoc;
}
namespace platform {
class TWinControl;
}

namespace panels {

namespace board {
class TBoardHost;
class TControlBoard;
} // namespace board

/// Shows or hides the boards as the settings ask, docked in `mainForm`, and refreshes their pages.
/// `allowed`: a document is open and the window shows no print preview, no full screen without
/// boards, no bar customisation.
void UpdateControlBoards(board::TBoardHost& host, platform::TWinControl& mainForm, bool allowed);
/// Lays the boards out again after a board command or a change of the bars' button size.
void ArrangeControlBoards();
/// The colour mode changed.
void RecolourControlBoards();
/// Shows a page on its board (the commands that want a page); a hidden board shows at the next
/// refresh of the interface, on that page.
void ShowBoardPage(platform::TBoardPageId page);
/// The document goes: the pages forget it.
void ControlBoardsDocumentDestroyed(model::TDoc& doc);
/// Frees the pages and the boards; the shell calls it before the main window goes.
void FreeControlBoards();
/// The first and the second board; nullptr when not made (or, for the second, not in use).
board::TControlBoard* GetControlBoard();
board::TControlBoard* GetSecondControlBoard();
/// The document map shows on a board.
bool DocumentMapShown();
/// A page is the current page of a shown board.
bool BoardPageShown(platform::TBoardPageId page);
/// Every heading the map's commands act on can move one level up (-1) or down (+1) within the
/// levels it lists.
bool MapSelectionCanMove(int32_t direction);
/// The index of the section the sections page highlights in the active document; -1 for none.
int32_t SelectedSection();
/// The boards and their pages' parts on the screen, for the end-to-end tests ("" when hidden).
std::string DescribeControlBoards();

} // namespace panels
