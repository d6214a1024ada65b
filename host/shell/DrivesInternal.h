#pragma once

// Shared by Drives.cpp and QtDrives.cpp only.

#include <optional>
#include <string>
#include <vector>

namespace host {

/// The mounted file system that holds a path.
struct TMountInfo {
    std::string Root;           ///< the mount point, as the system reports it
    std::string FileSystemType; ///< "ext4", "nfs4", "tmpfs", …
    std::string Device;         ///< "/dev/sdb1", or a name such as "tmpfs" for file systems without one
    std::string Label;          ///< the volume's name; empty when it has none
};

/// Asks the system which file system holds `existingPath` (a path that exists);
/// nothing when none can be found.
std::optional<TMountInfo> FindMountInfo(const std::string& existingPath);

/// Every mounted file system the system reports, ready ones only.
std::vector<TMountInfo> ListMounts();

} // namespace host
