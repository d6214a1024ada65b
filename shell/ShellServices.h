#pragma once

namespace shell {

/// Installs what the shell gives the libraries below it: the model's questions about open
/// documents, the window framework's hooks, the progress and templates of loading and saving,
/// and the main window's progress for editing.
void InstallShellServices();

} // namespace shell
