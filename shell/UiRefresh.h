#pragma once

// The refresh of what the bars, menus and status bar show: a change only raises a flag, and the
// main window's idle work refreshes everything once.

namespace shell {

void RequestUIUpdate();
void UpdateUIIfRequested();
void UpdateUINow();
/// The main menu's items show the current hot keys again.
void RebindMainMenu();
/// The command bars repaint (a colour they show changed).
void RepaintCommandBars();
/// The rich hint of a command bar goes, as when the pointer leaves its item.
void DropCommandBarRichHint();

} // namespace shell
