#include "host/qt/QtApp.h"

#include <QApplication>

namespace host {

void EnsureGuiApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "corvalen";
    static char* argv[] = {name, nullptr};
    // Lives until the program ends: Qt's font, paint and widget machinery belongs to it. A widget
    // application, so that the window layer can show windows whichever layer starts Qt first.
    new QApplication(argc, argv);
}

} // namespace host
