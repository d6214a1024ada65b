#include "host/qt/QtApp.h"

#include <QGuiApplication>

namespace host {

void EnsureGuiApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "corvalen";
    static char* argv[] = {name, nullptr};
    // Lives until the program ends: Qt's font and paint machinery belongs to it.
    new QGuiApplication(argc, argv);
}

} // namespace host
