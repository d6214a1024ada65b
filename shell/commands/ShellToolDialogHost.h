#pragma once

// The shell's side of the tool dialogs: what they need of it, handed to them with each call.

namespace dialogs {
class TToolDialogHost;
}

namespace shell {

dialogs::TToolDialogHost& ShellToolDialogHost();

} // namespace shell
