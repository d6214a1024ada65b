#pragma once

#include <cstdint>
#include <string>

namespace host {

/// What kind of storage holds a path, in the words of the system drive types.
enum class TDriveType : uint8_t {
    Unknown,
    NoRoot,    ///< the path lies on no mounted file system
    Removable, ///< a USB or FireWire disk, an SD card, a block device flagged removable
    Fixed,
    Remote, ///< NFS, SMB and other network file systems
    CdRom,
    RamDisk, ///< tmpfs and other memory file systems
};

/// The mount point of the file system that holds a path (an existing path, or the
/// nearest existing parent of it), without a trailing '/' except for "/" itself.
std::string MountRootOf(const std::string& path);

/// The kind of storage of the file system that holds a path.
TDriveType DriveTypeOf(const std::string& path);

/// True when a block device of sysfs is removable: it sits on a USB or FireWire bus,
/// is an SD card, or its disk reports the removable flag. `sysClassBlock` is the
/// folder of block devices ("/sys/class/block"); `device` a name in it ("sdb1").
bool IsRemovableBlockDevice(const std::string& sysClassBlock, const std::string& device);

/// Bytes of one allocation unit of the file system that holds a path; 4096 when unknown.
uint32_t AllocationUnitOf(const std::string& path);

/// The running program's own file, with symbolic links resolved.
std::string ProgramFilePath();

/// Moves a file or folder to the user's trash (freedesktop.org trash). False when
/// the file system offers no trash for it.
bool MoveToTrash(const std::string& path);

} // namespace host
