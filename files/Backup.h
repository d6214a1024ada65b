#pragma once

// Backup copies: the old file copied into the backup folder under a stamped
// name before it is overwritten, and the folder pruned.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace model {
class TDoc;
}

namespace files {

/// Bits of MakeBackupCopy's flags.
namespace BackupFlag {
enum : uint32_t {
    IgnoreInterval = 1, // make a copy even when the last one is recent
    Move = 2,           // move the file instead of copying it
    Manual = 4,         // make a copy even when backups are off
    PruneOnly = 8,      // make no copy, only prune
    NamedByPath = 16,   // the given path also gives the backup's name
};
}

/// Copies `path` (empty: the document's file) into the backup folder, named after the
/// document's file unless `NamedByPath` is given or the document has none; true when
/// the caller may go on (copied, not needed, or off), false when the user
/// cancelled after a failure. Only files whose names carry a date stamp are
/// pruned, and links are never followed.
bool MakeBackupCopy(model::TDoc& doc, const std::u16string& path, uint32_t flags);

/// The backup name of a file written at a local time: the stamp
/// " YY-MM-DD HHMM" before the extension, the name shortened with "..." while
/// the whole path has 256 bytes or more.
std::string BackupFileName(const std::string& folder, const std::string& fileName, int64_t modifiedSeconds);

/// The 14 characters form a stamp: a space, two digits, "-", two digits, "-", two digits, a
/// space and four digits.
bool IsBackupStamp(std::string_view characters);
/// A backup's plain name (its file name without the stamp) and its stamp; the stamp is empty when
/// the 14 characters before the extension are none, or start the name.
void SplitBackupStamp(const std::string& path, std::string& plain, std::string& stamp);
/// The paths become their plain names, ordered by plain name and within one name by stamp (from
/// the oldest); paths without a valid stamp leave the list.
void SortBackupFiles(std::vector<std::string>& paths);

/// The backups under a folder and its subfolders: stamped regular files only, no link followed.
std::vector<std::string> ListBackupFiles(const std::string& folder);
/// Each plain name of the folder's backups once, in `SortBackupFiles` order.
std::vector<std::string> BackupPlainNames(const std::string& folder);
/// Deletes the backups whose plain names are among `names` (case ignored), every backup when
/// `names` is null; then the subfolders left empty. Files that are not backups stay. Returns how
/// many were deleted.
int32_t DeleteBackups(const std::string& folder, const std::vector<std::string>* names);
/// Keeps the `maximum` newest backups of each plain name (case ignored), deleting the oldest;
/// then the subfolders left empty.
int32_t PruneBackups(const std::string& folder, int32_t maximum);
/// The maximum an index of "Backup_MaxFiles" stands for; 0 for unlimited.
int32_t BackupMaximumOfIndex(int32_t index);

} // namespace files
