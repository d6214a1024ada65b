#pragma once

// The modal run of the tool dialogs: shown and freed through `ExecuteModalForm`, or handed to a
// test's runner that plays the user and answers for the dialog.

#include <functional>
#include <memory>

namespace platform {
class TForm;
}

namespace dialogs {

/// Runs a dialog modally and frees it; true when it was accepted.
bool RunToolDialog(std::unique_ptr<platform::TForm> form);
/// Replaces the modal run (tests): it gets the filled form and answers whether it was accepted;
/// the dialog's own OK path (its button handler) is what writes the results.
std::function<bool(platform::TForm& form)>& ToolDialogRunner();

} // namespace dialogs
