#pragma once

namespace model {

/// At start-up: when a new user folder was requested (and no other copy of the
/// program runs) offers to leave, copy or move the files of the user folder in
/// use, then records the new folder as current. A folder is never copied into
/// itself; sources are deleted only after their copies were checked; on any
/// failure the old folder stays.
void RelocateUserFolder();

} // namespace model
