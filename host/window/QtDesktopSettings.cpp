// The desktop's font and appearance changes, passed on to the program's windows as the messages
// that announce them.

#include "host/window/QtWindowInternal.h"

#include "host/window/MessageQueue.h"
#include "host/window/Window.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QStyleHints>

namespace host {

namespace {
/// Watches the application object for a new palette (the desktop switched between light and dark).
class TPaletteWatcher final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange)
            Deliver(BroadcastSettingChange);
        return false;
    }
    static void Deliver(void (*broadcast)())
    {
        try {
            broadcast();
        } catch (...) {
            ReportUnhandledException(std::current_exception());
        }
    }
};
} // namespace

void ConnectDesktopSettingSignals()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    QObject::connect(app, &QGuiApplication::fontDatabaseChanged, app,
                     [] { TPaletteWatcher::Deliver(BroadcastFontChange); });
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    QObject::connect(QGuiApplication::styleHints(), &QStyleHints::colorSchemeChanged, app,
                     [](Qt::ColorScheme) { TPaletteWatcher::Deliver(BroadcastSettingChange); });
#endif
    app->installEventFilter(new TPaletteWatcher());
}

bool DesktopPrefersDark()
{
    if (!QGuiApplication::instance())
        return false;
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    if (const Qt::ColorScheme scheme = QGuiApplication::styleHints()->colorScheme();
        scheme != Qt::ColorScheme::Unknown)
        return scheme == Qt::ColorScheme::Dark;
#endif
    // The desktop's palette: dark when windows are darker than their text.
    const QPalette palette = QGuiApplication::palette();
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

} // namespace host
