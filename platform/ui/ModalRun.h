#pragma once

#include "model/MessageResults.h"

#include <functional>

namespace platform {

class TForm;

/// Runs a filled dialog and says how it closed.
using TModalRun = std::function<model::ModalResult(TForm& form)>;

/// The one place where a dialog's modal run can be replaced: empty in the program, so every dialog
/// runs its own modal loop; tests set it to fill and close the dialogs they open, picking the dialog
/// by its class. A global because the dialogs are opened deep inside commands that tests drive
/// from outside.
TModalRun& ModalRunSeam();

/// Runs `form` modally: through the seam when it is set, else the form's own ShowModal.
model::ModalResult RunModal(TForm& form);

/// RunModal, true when the dialog closed with OK.
bool RunModalAccepted(TForm& form);

} // namespace platform
