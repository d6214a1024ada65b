#pragma once

// Backup copies in the running program: the stored backup options handed to the writer, the
// backup folder pruned at exit, and the copies made at intervals while documents are edited.

#include "files/Services.h"

#include <cstdint>
#include <vector>

namespace model {
class TDoc;
}

namespace shell {

/// The backup options of the "LoadSave" settings as the writer reads them.
files::TBackupSettings StoredBackupSettings();

/// At exit: the backups older than the age limit go, when that option is on.
void PruneBackupFolder();

/// One pass of the backups at intervals over the open documents, in list order; `idleMs` is how
/// long no command ran. A document is backed up when the chosen interval has passed since its
/// last backup and it changed since then; an empty clip collector never is.
void RunTimedBackups(const std::vector<model::TDoc*>& documents, int64_t idleMs);

} // namespace shell
