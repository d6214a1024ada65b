// Saves a picture of the whole X screen as a PNG file: the end-to-end tests'
// screenshots.

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: corvalen_e2e_shot FILE.png\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || !screen->grabWindow(0).save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "corvalen_e2e_shot: cannot grab the screen into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
