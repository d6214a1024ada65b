// The desktop's opener for addresses and its bell, through Qt.

#include "host/shell/Desktop.h"

#include <QString>
#include <QApplication>
#include <QDesktopServices>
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

} // namespace host
