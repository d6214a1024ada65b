// Puts MIME items on the X clipboard and keeps them there until another program
// takes the clipboard or 60 seconds pass: the end-to-end tests' copies from
// "another program", with types xclip cannot offer together.
//
//   corvalen_e2e_clip TYPE=VALUE...   (the value follows the last "=")

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    auto* data = new QMimeData;
    for (int i = 1; i < argc; ++i) {
        const std::string item = argv[i];
        // Types may hold '=' ("text/plain;charset=utf-8"): the value follows the last one.
        const size_t equals = item.rfind('=');
        if (equals == std::string::npos) {
            std::fprintf(stderr, "usage: corvalen_e2e_clip TYPE=VALUE...\n");
            return 2;
        }
        data->setData(QString::fromStdString(item.substr(0, equals)),
                      QByteArray::fromStdString(item.substr(equals + 1)));
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(data, QClipboard::Clipboard);
    QObject::connect(clipboard, &QClipboard::dataChanged, &app, [clipboard, &app] {
        if (!clipboard->ownsClipboard())
            app.quit();
    });
    QTimer::singleShot(60000, &app, &QGuiApplication::quit);
    return app.exec();
}
