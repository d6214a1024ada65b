// The system clipboard through Qt.

#include "host/clipboard/Clipboard.h"

#include "host/qt/QtApp.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>
#include <QStringList>

namespace host {

std::vector<TClipboardItem> ReadSystemClipboard()
{
    EnsureGuiApplication();
    std::vector<TClipboardItem> items;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!data)
        return items;
    for (const QString& format : data->formats()) {
        const QByteArray bytes = data->data(format);
        items.push_back({format.toStdString(), std::string(bytes.constData(), size_t(bytes.size()))});
    }
    return items;
}

void WriteSystemClipboard(const std::vector<TClipboardItem>& items)
{
    EnsureGuiApplication();
    auto* data = new QMimeData;
    for (const TClipboardItem& item : items)
        data->setData(QString::fromStdString(item.MimeType),
                      QByteArray(item.Data.data(), qsizetype(item.Data.size())));
    // The clipboard takes ownership of the data.
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

} // namespace host
