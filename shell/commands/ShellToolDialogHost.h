#pragma once

// The shell's side of the tool dialogs and of the page setup dialog: what they need of it, handed to
// them with each call.

namespace dialogs {
class TFormatDialogHost;
class TToolDialogHost;
} // namespace dialogs

namespace shell {

dialogs::TToolDialogHost& ShellToolDialogHost();

/// The page setup dialog's: its "Par dé&faut..." changes the template of new documents; the
/// character-format record is the dialogs' own.
dialogs::TFormatDialogHost& ShellPageSetupHost();

} // namespace shell
