#pragma once

// The program's state for the end-to-end tests, written after each refresh of the interface when
// CORVALEN_TEST_STATE_FILE names a file.

namespace shell {

class TDocDispatcher;
class TMainForm;

/// One line per open document: "document", path, caption, "modified" or "saved", and "active" for
/// the active one, and "pages", path, the pages laid out so far and "complete", "building" or "limit".
/// Then "docbar", "shown" or "hidden", the tab bar's thickness and its place ("top",
/// "bottom", "left", "right" or "bars"), and "statusbar" with the status bar's first field as it reads, and
/// "statusfield", a field's number, its rectangle on the screen and its text, one line per field that shows.
/// Then "layout" and, in screen pixels, the bottom of the bars
/// above the document area, the area's top and bottom, and the status bar's top (the window's
/// bottom when it is hidden). Then "menu", a menu bar entry's caption and its left, top, right and
/// bottom on the screen, one line per entry; then "button", the bar's number, the command, the part
/// ("button", "arrow" or "box") and its rectangle on the screen, one line per item the command bars
/// show, a box's line ending with the text the box shows. Then, for each other window of the program that
/// shows (a dialog), "dialog", its caption and its rectangle on the screen, and "control", the dialog's
/// caption, a named control's name, its class and its rectangle on the screen, one line per control that
/// shows; for a message box "dialogtext", its caption and its text, the lines joined by "|".
void WriteTestState(TDocDispatcher* dispatcher, const TMainForm& main);
/// Writes the state again when the dialogs that show, or their places, changed since it was last
/// written (the interface is not refreshed while a dialog runs).
void WriteTestStateOnDialogChange(TDocDispatcher* dispatcher, const TMainForm& main);

} // namespace shell
