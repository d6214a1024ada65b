/*
 * Checks how block devices are judged removable and how paths are matched to mounts. The first
 * test builds a fake sysfs tree under the home folder and hands its class folder to the function
 * under test, so the result does not depend on the machine's disks. The second asks about real
 * paths and therefore checks only what holds on any machine.
 */
#include "host/shell/Drives.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// A small imitation of /sys: devices and the class folder of block devices.
class TFakeSysfs {
public:
    TFakeSysfs()
    {
        m_root = fs::path(std::getenv("HOME")) / ("sysfs-" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "class/block");
    }
    ~TFakeSysfs() { fs::remove_all(m_root); }

    // A disk at a device path, with an optional partition and attributes.
    void AddDisk(const std::string& name, const std::string& devicePath, const std::string& removable,
                 const std::string& type = "")
    {
        // The bus shows only in this device path. The entry in class/block is a link to it, as in
        // the real sysfs, so the link has to be followed to learn how a disk is attached.
        const fs::path disk = m_root / "devices" / devicePath / "block" / name;
        fs::create_directories(disk / "device");
        Write(disk / "removable", removable);
        if (!type.empty())
            Write(disk / "device" / "type", type);
        fs::create_directory_symlink(disk, m_root / "class/block" / name);
        // The partition lies inside its disk's folder and has no "removable" file of its own; the
        // answer must come from the disk above it. The name is the disk's plus "1", so mmcblk0
        // gets mmcblk01.
        fs::create_directories(disk / (name + "1"));
        Write(disk / (name + "1") / "partition", "1");
        fs::create_directory_symlink(disk / (name + "1"), m_root / "class/block" / (name + "1"));
    }
    std::string ClassBlock() const { return (m_root / "class/block").string(); }

private:
    // The unnamed stream is closed at the end of the statement, so the text is on file before
    // anything reads it.
    static void Write(const fs::path& file, const std::string& text) { std::ofstream(file) << text << "\n"; }
    fs::path m_root;
};
} // namespace

TEST(DrivesTest, RemovableBlockDevicesAreToldBySysfs)
{
    TFakeSysfs sysfs;
    sysfs.AddDisk("sda", "pci0000:00/0000:00:17.0/ata1/host0", "0");
    // The flag says 0 here, as for sda, and only the usb2 part of the path makes the difference.
    // The next disk is the reverse: flag 1 and no USB in its path.
    sysfs.AddDisk("sdb", "pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6", "0");
    sysfs.AddDisk("sdc", "pci0000:00/0000:00:1f.0/host9", "1");
    // The two card devices both have flag 0 and differ in their type: SD counts as removable, MMC
    // does not.
    sysfs.AddDisk("mmcblk0", "pci0000:00/0000:00:1e.6/mmc_host/mmc0/mmc0:0001", "0", "SD");
    sysfs.AddDisk("mmcblk1", "pci0000:00/0000:00:1e.4/mmc_host/mmc1/mmc1:0001", "0", "MMC");
    struct TCase {
        const char* Device;
        bool Removable;
    };
    // Partitions must give the same answer as their disk. An unknown name, a name with a path in
    // it and an empty one all give false.
    const TCase cases[] = {
        {"sda", false},     {"sda1", false},     {"sdb", true},      {"sdb1", true},    {"sdc1", true},
        {"mmcblk01", true}, {"mmcblk11", false}, {"nothing", false}, {"../sda", false}, {"", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Device);
        EXPECT_EQ(host::IsRemovableBlockDevice(sysfs.ClassBlock(), c.Device), c.Removable);
    }
}

TEST(DrivesTest, EveryPathLiesOnSomeMount)
{
    EXPECT_EQ(host::MountRootOf("/"), "/");
    const std::string home = std::getenv("HOME");
    // This folder does not exist, so the answer has to come from the nearest part of the path that
    // does. The comparison below then checks that the mount root is a leading part of the home
    // path.
    const std::string root = host::MountRootOf(home + "/not/yet/made");
    EXPECT_FALSE(root.empty());
    EXPECT_EQ(home.compare(0, root.size(), root), 0) << root;
    EXPECT_NE(host::DriveTypeOf(home), host::TDriveType::NoRoot);
    EXPECT_GT(host::AllocationUnitOf(home), 0u);
    EXPECT_FALSE(host::ProgramFilePath().empty());
}
