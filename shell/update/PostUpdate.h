#pragma once

// After a newer version was installed: the files it brought for every user, copied once into
// this user's folders.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace shell {

/// Where the post-update step reads and writes.
struct TPostUpdateFolders {
    /// The program's data folder, which the package installs read-only: "Update.log", "Hidden/"
    /// (its "install_stamp" and the files every user's data folder gets) and "Public/" (the files
    /// the log lists for the user folder).
    std::filesystem::path Data;
    /// The user's application data folder (its "install_stamp" tells which update it last took).
    std::filesystem::path UserData;
    /// The user folder.
    std::filesystem::path User;
};

/// The name of the data folder beside a copy the program made of itself.
constexpr const char* PortableDataFolderName = "Corvalen.data";

/// The data folder of the program: "Corvalen.data/" beside the program when it has one (a copy
/// made by the program itself), else "share/corvalen/" beside the folder that holds the program's
/// folder ("/usr/bin/" gives "/usr/share/corvalen/").
std::filesystem::path InstalledDataFolder();

/// The date-time in the first 8 bytes of an "install_stamp" file (binary64, little-endian, days
/// since 30 December 1899); 0 for a missing or shorter file, or one that holds no finite number.
double ReadInstallStamp(const std::filesystem::path& file);

/// What one run of the post-update step did.
struct TPostUpdateReport {
    /// False when the data folder's stamp was not later than the user's: nothing was done.
    bool Ran = false;
    int32_t Copied = 0;
    /// Lines and files refused: paths outside the folders, links, devices, unreadable files.
    int32_t Refused = 0;
};

/// Copies the files of the log's sections newer than the user's stamp from the data folder's
/// "Public/" into the user folder, then the data folder's "Hidden/" tree into the user's data
/// folder, when the data folder's stamp is later than the user's. Only regular files are read,
/// never through a link, and only paths that stay inside both folders once made canonical are
/// written; a target that is not a regular file is left alone. `lastRunVersion` is the packed
/// version that last ran: below 1.3.8.0 a table-of-contents model the log replaces goes to the
/// trash first.
TPostUpdateReport DistributeUpdatedFiles(const TPostUpdateFolders& folders, int32_t lastRunVersion);

/// Copies one regular file (never read through a link) over `target`, which must be absent or a
/// regular file; the new content takes the target's place in one step. With `keepExisting` an
/// existing target stays. False when the source is no regular file, the target no regular file,
/// or the copy failed.
bool CopyRegularFile(const std::filesystem::path& source, const std::filesystem::path& target,
                     bool keepExisting);

/// True when `path`, made canonical as far as it exists, lies inside `root` (made canonical).
bool IsInsideFolder(const std::filesystem::path& path, const std::filesystem::path& root);

} // namespace shell
