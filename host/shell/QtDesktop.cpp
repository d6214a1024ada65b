// The desktop's opener for addresses and its bell, through Qt.

#include "host/shell/Desktop.h"

#include <QString>
#include <QApplication>
#include <QDesktopServices>
#include <QIcon>
#include <QMimeDatabase>
#include <QMimeType>
#include <QUrl>

namespace host {

bool OpenUrlOnDesktop(std::string_view url)
{
    const QUrl address(QString::fromUtf8(url.data(), qsizetype(url.size())), QUrl::TolerantMode);
    if (!address.isValid() || address.scheme().isEmpty())
        return false;
    return QDesktopServices::openUrl(address);
}

void RingDesktopBell()
{
    if (QApplication::instance())
        QApplication::beep();
}

std::string FileTypeIconName(std::u16string_view fileName)
{
    const QString name = QString::fromUtf16(fileName.data(), qsizetype(fileName.size()));
    const QMimeType type = QMimeDatabase().mimeTypeForFile(name);
    if (!type.isValid())
        return {};
    if (QIcon::hasThemeIcon(type.iconName()) || !QIcon::hasThemeIcon(type.genericIconName()))
        return type.iconName().toStdString();
    return type.genericIconName().toStdString();
}

} // namespace host
