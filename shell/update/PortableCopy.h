#pragma once

// The program cloned in either direction: a portable copy onto a removable medium, or, from a
// portable copy, an installed copy on the computer. What is copied where, and the copying.

#include "model/MessageResults.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace shell {

/// The direction of a copy: onto a removable medium (the program is installed), or onto the
/// computer (the program runs portable).
enum class TCopyDirection : uint8_t { ToRemovable = 0, ToComputer = 1 };

/// One file (or, with an empty source, one folder to make) to copy.
struct TCopyEntry {
    std::filesystem::path Source;
    std::filesystem::path Target;
};

/// Where the copy list comes from and goes to.
struct TPortableCopyFolders {
    /// The program file, and its folder (which holds the help folder "Corvalen.chm" and, in a
    /// portable copy, the user's files and settings).
    std::filesystem::path Program;
    std::filesystem::path ProgramFolder;
    /// The program's data folder (copied beside the program so that a copy finds it).
    std::filesystem::path DataFolder;
    /// Onto a removable medium: the user folder and the user's application data folder.
    /// Onto the computer: those the installed copy will use.
    std::filesystem::path User;
    std::filesystem::path UserData;
    /// The folder chosen for the program.
    std::filesystem::path Destination;
};

/// The help folder's name beside the program.
constexpr const char* HelpFolderName = "Corvalen.chm";

/// The copy list of a direction. Onto a removable medium: the program, its help folder and data
/// folder, "Licence.txt", every file below the user folder and the system-data file "crv.dat"
/// (the settings are written there apart). Onto the computer: the program, help and data
/// folders to the destination, "crv.dat" to the user's data folder, every other file of the
/// program's folder and its sub-folders to the user folder, except the settings file,
/// "Licence.txt", temporary files ("*.tmp") and the temporary folder "Temp/". Links and special files are
/// never listed.
std::vector<TCopyEntry> BuildCopyList(TCopyDirection direction, const TPortableCopyFolders& folders);

/// False, after "Impossible d'exécuter un programme depuis le dossier \"%s\"." is shown, when
/// the folder lies on a file system mounted without the right to run programs.
bool CanRunProgramsFrom(const std::filesystem::path& folder);

/// The record a copy thread and the dialog share: the states of a download's record (0 idle,
/// 1 copying, 2 paused by the dialog, 3 all copied, 4 stopped or failed, 5 the thread asks,
/// 6 answered), the files copied, and the question asked.
struct TInstallThreadStatus {
    std::atomic<uint8_t> State{0};
    std::atomic<int32_t> FilesCopied{0};
    std::string Message;
    std::atomic<model::ModalResult> Answer{model::ModalResult::None};
};

/// Copies the list in order, as the copy thread does: a folder entry is made; a file's folders
/// are made, then the file copied over its target (a source that is gone is skipped). A file
/// that cannot be written asks "Erreur lors de l'écriture du fichier \"%s\"." through `ask`
/// (Abandonner, Réessayer, Ignorer): Abandonner stops with state
/// 4, Ignorer skips, Réessayer tries again. Between entries it waits while the state is 2 and
/// stops when it is 4; at the end the state is 3.
void RunCopyList(const std::vector<TCopyEntry>& list, TInstallThreadStatus& status,
                 const std::function<model::ModalResult(const std::string& message)>& ask,
                 const std::function<void()>& wait);

/// Writes the user's entry "corvalen-portable.desktop" under `applications` (the user's
/// ".local/share/applications"), which starts `program`; false when it cannot be written. The
/// program's path is quoted as desktop entries quote arguments.
bool WriteDesktopEntry(const std::filesystem::path& applications, const std::filesystem::path& program);

/// The folders of a copy of this program to `destination`, in the direction given.
TPortableCopyFolders ProgramCopyFolders(TCopyDirection direction, const std::filesystem::path& destination);

/// After the files are copied: the settings written for the copy (into the installed copy's own
/// settings file, or beside the portable program), the user's desktop entry for an installed copy,
/// and the message that tells how to start it.
void FinishPortableCopy(TCopyDirection direction, const TPortableCopyFolders& folders);

} // namespace shell
