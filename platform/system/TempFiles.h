#pragma once

#include <string>
#include <string_view>

namespace platform {

/// The program's temporary folder, with a trailing '/': in portable mode the
/// application-data folder + "Temp/", else $XDG_CACHE_HOME/Corvalen/Temp/; made
/// owner-only when created (it holds recovery copies of documents). Computed once.
std::u16string GetTempFolder();
/// Forgets the computed folder and restarts the name counter (tests).
void ResetTempFolder();
/// The temporary folder on this computer, $XDG_CACHE_HOME/Corvalen/Temp/, whatever the mode.
std::u16string LocalTempFolder();
/// From now on the temporary folder is the local one: the program's medium went away.
void UseLocalTempFolder();

/// A new name "~Crv<n><suffix>" in the temporary folder: n is one counter for the
/// whole process, raised after every name, and names that exist are skipped.
std::u16string NewTempFileName(std::u16string_view suffix);
/// Purposes of temporary files and their suffixes.
enum class TTempPurpose : int { Scratch = 0, RecoveryCopy = 1, Rtf = 2, Bitmap = 3 };
std::u16string NewTempFileNameFor(TTempPurpose purpose);
/// The same counter without the tilde: "Crv<n><suffix>".
std::u16string NewPlainTempFileName(std::u16string_view suffix);
/// A new folder "~Crv<n>" in the temporary folder (the first n that does not
/// exist), with a trailing '/'; empty when it cannot be made.
std::u16string CreateTempSubfolder();
/// True when the file of that name in the temporary folder exists or can be made.
bool TempFileUsable(std::u16string_view name);

/// When the temporary folder is cleaned.
enum class TTempCleanup {
    /// At start-up: recovery copies (".cvb") of a run that ended badly stay until
    /// the user has been offered them.
    AtStart,
    /// At a normal exit: everything of the program goes.
    AtExit,
};
/// Removes the program's "~Crv" entries (folders with their trees) from the
/// temporary folder; nothing while another copy of the program runs.
void CleanTempFolder(TTempCleanup when);

} // namespace platform
