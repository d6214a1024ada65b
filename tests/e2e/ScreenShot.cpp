// Saves a picture of the whole X screen as a PNG file: the end-to-end tests'
// screenshots. With --dark it counts the dark pixels (text) of a rectangle of a
// saved picture, and with --ink it prints the box of the pixels of a rectangle that
// differ from its most common colour, so that a test can tell what a screenshot shows;
// --digest prints a number made from every pixel of a rectangle, which changes when any
// of them does.

#include <QColor>
#include <QHash>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>
#include <algorithm>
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

// "left top right bottom" of the ink (right and bottom excluded), "0 0 0 0" for none.
static int PrintInkBox(const char* file, int left, int top, int right, int bottom)
{
    QImage image;
    if (!image.load(QString::fromLocal8Bit(file))) {
        std::fprintf(stderr, "corvalen_e2e_shot: cannot read %s\n", file);
        return 1;
    }
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, image.width());
    bottom = std::min(bottom, image.height());
    QHash<QRgb, long> counts;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            ++counts[image.pixel(x, y) & 0xFFFFFF];
    QRgb background = 0;
    long most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    int x0 = right, y0 = bottom, x1 = -1, y1 = -1;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != background) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0)
        std::printf("0 0 0 0\n");
    else
        std::printf("%d %d %d %d\n", x0, y0, x1 + 1, y1 + 1);
    return 0;
}

static int PrintDigest(const char* file, int left, int top, int width, int height)
{
    QImage image;
    if (!image.load(QString::fromLocal8Bit(file))) {
        std::fprintf(stderr, "corvalen_e2e_shot: cannot read %s\n", file);
        return 1;
    }
    unsigned long long digest = 1469598103934665603ull;
    for (int y = std::max(top, 0); y < std::min(top + height, image.height()); ++y)
        for (int x = std::max(left, 0); x < std::min(left + width, image.width()); ++x)
            digest = (digest ^ (image.pixel(x, y) & 0xFFFFFF)) * 1099511628211ull;
    std::printf("%llu\n", digest);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc == 7 && QByteArray(argv[1]) == "--dark")
        return CountDark(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                         std::atoi(argv[6]));
    if (argc == 7 && QByteArray(argv[1]) == "--digest")
        return PrintDigest(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                           std::atoi(argv[6]));
    if (argc == 7 && QByteArray(argv[1]) == "--ink")
        return PrintInkBox(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                           std::atoi(argv[6]));
    if (argc != 2) {
        std::fprintf(stderr, "usage: corvalen_e2e_shot FILE.png\n"
                             "       corvalen_e2e_shot --dark FILE.png LEFT TOP WIDTH HEIGHT\n"
                             "       corvalen_e2e_shot --ink FILE.png LEFT TOP RIGHT BOTTOM\n"
                             "       corvalen_e2e_shot --digest FILE.png LEFT TOP WIDTH HEIGHT\n");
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
