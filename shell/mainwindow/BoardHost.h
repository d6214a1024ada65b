#pragma once

// The shell's side of the control boards: what they ask of the program (commands, menus, pictures,
// the document window's focus), and their showing with each refresh of the interface.

namespace panels::board {
class TBoardHost;
}

namespace shell {

class TMainForm;

/// Shows, hides, docks and refreshes the boards for the main window's state.
void UpdateBoards(TMainForm& main);
/// The shell's side of the boards: commands, their hints and pictures, the document's focus.
panels::board::TBoardHost& ShellBoardHost();
/// Frees the boards and their pages while the main window still stands.
void FreeBoards();

} // namespace shell
