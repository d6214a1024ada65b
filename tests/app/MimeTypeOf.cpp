// Prints the type Qt's MIME database gives each file named, one a line: the
// desktop files' test checks the installed types with it.

#include <QCoreApplication>
#include <QMimeDatabase>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QMimeDatabase database;
    for (int i = 1; i < argc; ++i)
        std::printf("%s\n",
                    database.mimeTypeForFile(QString::fromLocal8Bit(argv[i])).name().toUtf8().constData());
    return 0;
}
