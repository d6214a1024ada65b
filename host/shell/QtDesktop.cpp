// The desktop's opener for addresses and its bell, through Qt.

#include "host/shell/Desktop.h"

#include <algorithm>

#include <QString>
#include <QApplication>
#include <QDesktopServices>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QMimeDatabase>
#include <QMimeType>
#include <QUrl>

namespace host {

bool OpenUrlOnDesktop(std::string_view url)
{
    const QUrl address(QString::fromUtf8(url.data(), qsizetype(url.size())), QUrl::TolerantMode);
    // Text without a scheme, such as "notes.txt", parses as a valid relative address, so validity
    // alone is not enough.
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
    // The generic name is used only when the theme has it and lacks the specific one:
    // "text-x-generic" in place of "text-x-csrc", say. With neither in the theme the specific name
    // is returned, so a name from here may still have no icon.
    if (QIcon::hasThemeIcon(type.iconName()) || !QIcon::hasThemeIcon(type.genericIconName()))
        return type.iconName().toStdString();
    return type.genericIconName().toStdString();
}

std::vector<uint32_t> ThemeIconPixels(std::string_view iconName, int32_t side)
{
    // Pixmaps need the application object. The limit on `side` keeps the result to 256 * 256 =
    // 65536 pixels.
    if (side <= 0 || side > 256 || iconName.empty() || !QApplication::instance())
        return {};
    const QString name = QString::fromUtf8(iconName.data(), qsizetype(iconName.size()));
    if (!QIcon::hasThemeIcon(name))
        return {};
    QImage image = QIcon::fromTheme(name).pixmap(side, side).toImage();
    if (image.isNull())
        return {};
    // The pixmap can come out smaller or larger than asked; the copy below reads exactly `side`
    // pixels from each of `side` lines.
    if (image.width() != side || image.height() != side)
        image = image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Makes each pixel one 32-bit value, 0xAARRGGBB with alpha not multiplied in, as the cast
    // below requires.
    image = image.convertToFormat(QImage::Format_ARGB32);
    std::vector<uint32_t> pixels(size_t(side) * size_t(side));
    for (int32_t y = 0; y < side; ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        // Rows are packed from the top without gaps: with side 16, the pixel at x 3, y 2 lands at
        // 2 * 16 + 3 = 35.
        std::copy(line, line + side, pixels.begin() + ptrdiff_t(y) * side);
    }
    return pixels;
}

} // namespace host
