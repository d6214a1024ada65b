#pragma once

// What the dialogs library offers the layers below it: the dialogs their commands ask for.

namespace dialogs {

/// Installs the dialogs into the lower layers' slots; the program calls it at start-up.
void InstallDefaultServices();

} // namespace dialogs
