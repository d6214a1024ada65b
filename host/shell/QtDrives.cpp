// The parts of Drives.h that Qt answers: the file system of a path, the mounted volumes and the trash.

#include "host/shell/Drives.h"
#include "host/shell/DrivesInternal.h"

#include <QByteArray>
#include <QFile>
#include <QStorageInfo>
#include <QString>

#include <vector>

namespace host {

// Finds the volume that holds the path, which need not be the volume's root. A path Qt can't place
// on a volume gives no value.
std::optional<TMountInfo> FindMountInfo(const std::string& existingPath)
{
    const QStorageInfo storage(QString::fromStdString(existingPath));
    if (!storage.isValid())
        return std::nullopt;
    // The values are matched by position: root, file system type, device, name. ListMounts fills
    // the same order, so a change to the fields of TMountInfo must reach both.
    return TMountInfo{storage.rootPath().toStdString(), storage.fileSystemType().toStdString(),
                      storage.device().toStdString(), storage.name().toStdString()};
}

std::vector<TMountInfo> ListMounts()
{
    std::vector<TMountInfo> mounts;
    for (const QStorageInfo& storage : QStorageInfo::mountedVolumes()) {
        // Volumes that are not ready are left out.
        if (!storage.isValid() || !storage.isReady())
            continue;
        mounts.push_back(TMountInfo{storage.rootPath().toStdString(), storage.fileSystemType().toStdString(),
                                    storage.device().toStdString(), storage.name().toStdString()});
    }
    return mounts;
}

bool MoveToTrash(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    // The new place in the trash is known only to `file` and is dropped with it.
    return file.moveToTrash();
}

} // namespace host
