#pragma once

// The modal run of the tool dialogs: shown and freed through `ExecuteModalForm`, or, when a test
// answers dialogs, handed to the modal-run seam; the dialog's own OK path writes the results.

#include <functional>
#include <memory>

namespace platform {
class TForm;
}

namespace dialogs {

/// Runs a dialog modally and frees it; true when it was accepted.
bool RunToolDialog(std::unique_ptr<platform::TForm> form);

} // namespace dialogs
