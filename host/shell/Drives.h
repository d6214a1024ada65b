#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

/// A mounted volume a user may browse, in the place of a drive letter.
struct TVolume {
    std::string Root;   ///< the mount point, without a trailing '/' except for "/" itself
    std::string Label;  ///< the volume's name; empty when it has none
    std::string Device; ///< the device, or the remote name of a network file system ("server:/share")
    TDriveType Type = TDriveType::Unknown;
};
/// The mounted volumes worth listing: file systems on block devices and network file systems (memory,
/// kernel and packed read-only file systems left out), in the order of their mount points.
std::vector<TVolume> ListVolumes();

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
