/*
 * Finds out which storage lies behind a path by climbing to the nearest existing file or folder
 * and asking the mount lookup which file system holds it. The kind of drive is judged from the
 * file system type first and, for devices under /dev, from sysfs after that. The volume list
 * starts from the table of mounts instead, but puts the mounts it keeps through the same
 * judgement. No state is kept here between calls.
 */
#include "host/shell/Drives.h"

#include "host/shell/DrivesInternal.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/statvfs.h>
#include <system_error>
#include <unistd.h>

namespace host {

namespace fs = std::filesystem;

// Lets callers ask about a file that is not made yet: for "/home/new/a.txt" with no "new" folder
// it returns "/home". Empty when the path cannot be made absolute.
static std::string NearestExisting(const std::string& path)
{
    std::error_code error;
    fs::path current = fs::absolute(fs::path(path), error);
    if (error)
        return {};
    while (!current.empty()) {
        if (fs::exists(current, error))
            return current.string();
        // The root is its own parent, so without this test the climb would never end there.
        if (current == current.parent_path())
            break;
        current = current.parent_path();
    }
    return {};
}

static std::optional<TMountInfo> MountOf(const std::string& path)
{
    const std::string existing = NearestExisting(path);
    if (existing.empty())
        return std::nullopt;
    return FindMountInfo(existing);
}

std::string MountRootOf(const std::string& path)
{
    const std::optional<TMountInfo> mount = MountOf(path);
    if (!mount)
        return {};
    std::string root = mount->Root;
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    return root;
}

static std::string ReadFirstLine(const std::string& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// The entry in the class folder is a link into the device tree, so its resolved path names the
// buses the device hangs on. That path is searched first, then the disk's own attributes are read.
bool IsRemovableBlockDevice(const std::string& sysClassBlock, const std::string& device)
{
    // The name must be a single path component, so that the joined path stays directly inside the
    // class folder.
    if (device.empty() || device.find('/') != std::string::npos || device == "." || device == "..")
        return false;
    std::error_code error;
    const fs::path entry = fs::path(sysClassBlock) / device;
    fs::path real = fs::canonical(entry, error);
    if (error)
        return false;
    // A partition's disk is its parent folder in the device tree.
    fs::path disk = real;
    if (fs::exists(real / "partition", error))
        disk = real.parent_path();
    const std::string tree = real.string();
    if (tree.find("/usb") != std::string::npos || tree.find("/firewire") != std::string::npos ||
        tree.find("/ieee1394") != std::string::npos)
        return true;
    // A missing attribute file reads as an empty line and so matches neither value.
    if (ReadFirstLine((disk / "device" / "type").string()) == "SD")
        return true;
    return ReadFirstLine((disk / "removable").string()) == "1";
}

static bool IsNetworkFileSystem(const std::string& type)
{
    static const char* const network[] = {"nfs",   "nfs4",        "cifs", "smb3",       "smbfs",
                                          "ncpfs", "afs",         "9p",   "fuse.sshfs", "fuse.rclone",
                                          "davfs", "fuse.davfs2", "ceph", "glusterfs",  "fuse.glusterfs",
                                          "lustre"};
    for (const char* name : network)
        if (type == name)
            return true;
    return false;
}

static TDriveType DriveTypeOfMount(const TMountInfo& mount)
{
    const std::string& type = mount.FileSystemType;
    if (IsNetworkFileSystem(type))
        return TDriveType::Remote;
    if (type == "tmpfs" || type == "ramfs")
        return TDriveType::RamDisk;
    // Tested before the device is looked at, because an optical drive may carry the removable flag
    // and would then come out as Removable.
    if (type == "iso9660" || type == "udf")
        return TDriveType::CdRom;
    const std::string& device = mount.Device;
    if (device.rfind("/dev/", 0) == 0) {
        // Device-mapper and loop names resolve through /sys/class/block as well.
        std::error_code error;
        const fs::path real = fs::canonical(device, error);
        // A link such as "/dev/mapper/data" resolves to a name like "dm-0", which sysfs knows.
        // When it cannot be resolved, the text after the five characters of "/dev/" is used.
        const std::string name = error ? device.substr(5) : real.filename().string();
        if (IsRemovableBlockDevice("/sys/class/block", name))
            return TDriveType::Removable;
        return TDriveType::Fixed;
    }
    return TDriveType::Unknown;
}

TDriveType DriveTypeOf(const std::string& path)
{
    const std::optional<TMountInfo> mount = MountOf(path);
    if (!mount)
        return TDriveType::NoRoot;
    return DriveTypeOfMount(*mount);
}

std::vector<TVolume> ListVolumes()
{
    std::vector<TVolume> volumes;
    for (const TMountInfo& mount : ListMounts()) {
        // Remote names such as "server:/share" do not start with "/dev/", so network mounts need
        // their own way past the test below.
        const bool network = IsNetworkFileSystem(mount.FileSystemType);
        // Packed read-only images (snaps, live systems) are not places where a user keeps documents.
        if ((!network && mount.Device.rfind("/dev/", 0) != 0) || mount.FileSystemType == "squashfs")
            continue;
        std::string root = mount.Root;
        while (root.size() > 1 && root.back() == '/')
            root.pop_back();
        // Of several mounts on one root, the first one reported is kept.
        if (std::any_of(volumes.begin(), volumes.end(), [&](const TVolume& v) { return v.Root == root; }))
            continue;
        volumes.push_back(TVolume{root, mount.Label, mount.Device, DriveTypeOfMount(mount)});
    }
    std::sort(volumes.begin(), volumes.end(),
              [](const TVolume& a, const TVolume& b) { return a.Root < b.Root; });
    return volumes;
}

uint32_t AllocationUnitOf(const std::string& path)
{
    const std::string existing = NearestExisting(path);
    struct statvfs info;
    // A unit of zero is refused as well, so callers may divide by the result.
    if (existing.empty() || ::statvfs(existing.c_str(), &info) != 0 || info.f_frsize == 0)
        return 4096;
    return uint32_t(info.f_frsize);
}

std::string ProgramFilePath()
{
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

} // namespace host
