/*
 * Shows a modal Qt message box built from Win32-style text, caption and flags, and waits until the
 * user closes it.
 */
#include "host/window/MessageBox.h"

#include "host/window/QtWindowInternal.h"
#include "host/window/Window.h"

#include <QMessageBox>

namespace host {

int32_t MessageBox(THwnd owner, std::u16string_view text, std::u16string_view caption, uint32_t flags)
{
    InitWindowing();
    QWidget* parent = nullptr;
    // An owner without a window record or widget leaves the box without a parent.
    if (TWindowRecord* window = FindWindowRecord(GetAncestorTopLevel(owner)); window && window->Widget)
        parent = window->Widget;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title = QString::fromUtf16(caption.data(), qsizetype(caption.size()));
    switch (flags & 0xF0) {
    case MB_ICONERROR:
        icon = QMessageBox::Critical;
        // Only an error box gets a default title; the other kinds keep an empty one.
        if (title.isEmpty())
            title = QStringLiteral("Erreur");
        break;
    case MB_ICONWARNING:
        icon = QMessageBox::Warning;
        break;
    case MB_ICONINFORMATION:
        icon = QMessageBox::Information;
        break;
    default:
        break;
    }
    QMessageBox box(icon, title, QString::fromUtf16(text.data(), qsizetype(text.size())), QMessageBox::Ok,
                    parent);
    if (flags & MB_TASKMODAL)
        box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    // The result is 1 however the box was closed.
    return 1;
}

} // namespace host
