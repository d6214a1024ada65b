// Saves a picture of the whole X screen as a PNG file: the end-to-end tests'
// screenshots. With --dark it counts the dark pixels (text) of a rectangle of a
// saved picture, so that a test can tell what a screenshot shows.

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

static int CountDark(const char* file, int left, int top, int width, int height)
{
    QImage image;
    if (!image.load(QString::fromLocal8Bit(file))) {
        std::fprintf(stderr, "corvalen_e2e_shot: cannot read %s\n", file);
        return 1;
    }
    long dark = 0;
    for (int y = std::max(top, 0); y < std::min(top + height, image.height()); ++y)
        for (int x = std::max(left, 0); x < std::min(left + width, image.width()); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++dark;
    std::printf("%ld\n", dark);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc == 7 && QByteArray(argv[1]) == "--dark")
        return CountDark(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                         std::atoi(argv[6]));
    if (argc != 2) {
        std::fprintf(stderr, "usage: corvalen_e2e_shot FILE.png\n"
                             "       corvalen_e2e_shot --dark FILE.png LEFT TOP WIDTH HEIGHT\n");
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
