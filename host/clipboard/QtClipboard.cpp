// The system clipboard through Qt.

#include "host/clipboard/Clipboard.h"

#include "host/qt/QtApp.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QObject>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <random>

namespace host {

// The clipboard keeps ownership of the QMimeData, so each format's bytes are copied out. When this
// run owns the content, its private type is in the list too.
std::vector<TClipboardItem> ReadSystemClipboard()
{
    EnsureGuiApplication();
    std::vector<TClipboardItem> items;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!data)
        return items;
    for (const QString& format : data->formats()) {
        const QByteArray bytes = data->data(format);
        if (size_t(bytes.size()) > MaxClipboardItemBytes)
            continue;
        items.push_back({format.toStdString(), std::string(bytes.constData(), size_t(bytes.size()))});
    }
    return items;
}

// The private type goes in even when `items` is empty, so ProgramOwnsClipboard recognises the
// content either way.
void WriteSystemClipboard(const std::vector<TClipboardItem>& items)
{
    EnsureGuiApplication();
    auto* data = new QMimeData;
    bool plainText = false;
    for (const TClipboardItem& item : items) {
        data->setData(QString::fromStdString(item.MimeType),
                      QByteArray(item.Data.data(), qsizetype(item.Data.size())));
        plainText = plainText || item.MimeType == "text/plain";
    }
    // Programs that ask for text by its X names (UTF8_STRING, STRING) find it only under the
    // toolkit's own text type: the UTF-8 text goes there too.
    if (!plainText)
        for (const TClipboardItem& item : items)
            if (item.MimeType == "text/plain;charset=utf-8") {
                // setText stores the text as "text/plain". An item that already has that type
                // keeps its own bytes, which is why this runs only when there is none.
                data->setText(QString::fromUtf8(item.Data.data(), qsizetype(item.Data.size())));
                break;
            }
    data->setData(QString::fromStdString(PrivateClipboardType()), QByteArray("1"));
    // The clipboard takes ownership of the data.
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

bool IsSecretClipboard(const std::vector<TClipboardItem>& items)
{
    // Only the start of the data is compared, so "secret" followed by a line break or a terminator
    // still counts.
    return std::any_of(items.begin(), items.end(), [](const TClipboardItem& item) {
        return item.MimeType == "x-kde-passwordManagerHint" && item.Data.rfind("secret", 0) == 0;
    });
}

const std::string& PrivateClipboardType()
{
    // Made once, on the first call, and fixed until the program ends: two random 32-bit numbers as
    // 16 hex digits. A new token for each call would keep ProgramOwnsClipboard from finding what
    // was written before.
    static const std::string type = [] {
        std::random_device device;
        char token[40];
        std::snprintf(token, sizeof token, "%08x%08x", unsigned(device()), unsigned(device()));
        return std::string("application/x-corvalen-run-") + token;
    }();
    return type;
}

bool ProgramOwnsClipboard()
{
    EnsureGuiApplication();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    return data && data->hasFormat(QString::fromStdString(PrivateClipboardType()));
}

// The one handler, shared by the setter and the Qt connection. Returning a reference lets the
// connection see a replacement without connecting again.
static std::function<void()>& ChangeHandler()
{
    static std::function<void()> handler;
    return handler;
}

void SetClipboardChangeHandler(std::function<void()> handler)
{
    EnsureGuiApplication();
    static bool connected = false;
    // Stored before the check below, so later calls still replace the handler though the signal is
    // connected only once.
    ChangeHandler() = std::move(handler);
    if (connected)
        return;
    connected = true;
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, [](QClipboard::Mode mode) {
        // Changes of X's primary selection arrive through the same signal and are passed over. An
        // empty handler, as nullptr leaves it, is not called.
        if (mode == QClipboard::Clipboard && ChangeHandler())
            ChangeHandler()();
    });
}

} // namespace host
