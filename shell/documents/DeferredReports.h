#pragma once

// Reports the main window gives once the user can read them: the files that were opened
// read-only because full access to them was refused.

#include <string>
#include <string_view>
#include <vector>

namespace shell {

/// A file was opened read-only because full access was refused (each file once).
void AddRefusedAccessFile(std::u16string_view path);
/// The files noted and not yet reported.
const std::vector<std::u16string>& RefusedAccessFiles();

/// Shows the warning about the refused files, when there are some and the user can read it: the
/// main window is enabled, no window holds the mouse and no menu is open. The list is emptied
/// before the warning shows.
void ShowDeferredReports();

} // namespace shell
