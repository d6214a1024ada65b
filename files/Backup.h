#pragma once

// Backup copies: the old file copied into the backup folder under a stamped
// name before it is overwritten, and the folder pruned.

#include <cstdint>
#include <string>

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

} // namespace files
