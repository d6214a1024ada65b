// The user-dirs folders of Folders.h, which Qt reads from user-dirs.dirs.

#include "host/shell/Folders.h"

#include <QStandardPaths>
#include <QString>

#include <string>

namespace host {

static std::string StandardFolder(QStandardPaths::StandardLocation location, const char* fallbackUnderHome)
{
    QString path = QStandardPaths::writableLocation(location);
    // The fallback brings its own leading slash and is returned as joined, without the trimming
    // below.
    if (path.isEmpty())
        return HomeFolder() + fallbackUnderHome;
    // Trailing slashes go, so "/home/u/Papers//" becomes "/home/u/Papers"; the length check keeps
    // a lone "/" from becoming empty.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path.toStdString();
}

std::string DocumentsFolder()
{
    return StandardFolder(QStandardPaths::DocumentsLocation, "/Documents");
}

std::string PicturesFolder()
{
    return StandardFolder(QStandardPaths::PicturesLocation, "/Pictures");
}

std::string DesktopFolder()
{
    return StandardFolder(QStandardPaths::DesktopLocation, "/Desktop");
}

} // namespace host
