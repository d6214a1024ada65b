// Saves a picture of the whole X screen as a PNG file: the end-to-end tests'
// screenshots. With --dark it counts the dark pixels (text) of a rectangle of a
// saved picture, and with --ink it prints the box of the pixels of a rectangle that
// differ from its most common colour, so that a test can tell what a screenshot shows. With --diff
// it prints the box of the pixels of a rectangle that differ between two pictures, with --shift the
// vertical distance by which the content of a rectangle moved from one picture to the next, and
// with --white the box of the pure white pixels (a page) of a rectangle; --digest prints a number
// made from every pixel of a rectangle, which changes when any of them does; --red prints the box of
// the strongly red pixels of a rectangle (the wavy underlines of misspelt words); --exact prints the
// box of the pixels of one colour (RRGGBB) in a rectangle.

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

static bool Load(QImage& image, const char* file)
{
    if (image.load(QString::fromLocal8Bit(file)))
        return true;
    std::fprintf(stderr, "corvalen_e2e_shot: cannot read %s\n", file);
    return false;
}

// Prints the box (right and bottom excluded) of the pixels of a rectangle for which `keep` holds,
// "0 0 0 0" for none.
template <typename TKeep> static void PrintBox(int left, int top, int right, int bottom, TKeep keep)
{
    int x0 = right, y0 = bottom, x1 = -1, y1 = -1;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (keep(x, y)) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0)
        std::printf("0 0 0 0\n");
    else
        std::printf("%d %d %d %d\n", x0, y0, x1 + 1, y1 + 1);
}

// The box of the pixels of a rectangle that differ between two pictures.
static int PrintDiffBox(const char* a, const char* b, int left, int top, int right, int bottom)
{
    QImage first, second;
    if (!Load(first, a) || !Load(second, b))
        return 1;
    right = std::min({right, first.width(), second.width()});
    bottom = std::min({bottom, first.height(), second.height()});
    PrintBox(std::max(left, 0), std::max(top, 0), right, bottom,
             [&](int x, int y) { return (first.pixel(x, y) & 0xFFFFFF) != (second.pixel(x, y) & 0xFFFFFF); });
    return 0;
}

// The box of the white pixels of a rectangle.
static int PrintWhiteBox(const char* file, int left, int top, int right, int bottom)
{
    QImage image;
    if (!Load(image, file))
        return 1;
    PrintBox(std::max(left, 0), std::max(top, 0), std::min(right, image.width()),
             std::min(bottom, image.height()),
             [&](int x, int y) { return (image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF; });
    return 0;
}

// The distance d (-limit..limit) for which row y + d of the second picture matches row y of the
// first best over a rectangle, both rows inside it: negative when the content moved up.
static int PrintShift(const char* a, const char* b, int left, int top, int right, int bottom)
{
    QImage first, second;
    if (!Load(first, a) || !Load(second, b))
        return 1;
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min({right, first.width(), second.width()});
    bottom = std::min({bottom, first.height(), second.height()});
    const int limit = std::min(200, (bottom - top) / 2);
    double best = 2;
    int bestShift = 0;
    for (int d = -limit; d <= limit; ++d) {
        long differ = 0, compared = 0;
        for (int y = std::max(top, top - d); y < std::min(bottom, bottom - d); ++y)
            for (int x = left; x < right; ++x) {
                ++compared;
                if (first.pixel(x, y) != second.pixel(x, y + d))
                    ++differ;
            }
        const double share = compared ? double(differ) / double(compared) : 2;
        if (share < best) {
            best = share;
            bestShift = d;
        }
    }
    std::printf("%d\n", bestShift);
    return 0;
}

// "left top right bottom" of the ink (right and bottom excluded), "0 0 0 0" for none.
static int PrintInkBox(const char* file, int left, int top, int right, int bottom)
{
    QImage image;
    if (!Load(image, file))
        return 1;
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
    PrintBox(left, top, right, bottom,
             [&](int x, int y) { return (image.pixel(x, y) & 0xFFFFFF) != background; });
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

// The box of the pixels of a rectangle that are clearly red.
static int PrintRedBox(const char* file, int left, int top, int right, int bottom)
{
    QImage image;
    if (!Load(image, file))
        return 1;
    PrintBox(std::max(left, 0), std::max(top, 0), std::min(right, image.width()),
             std::min(bottom, image.height()), [&](int x, int y) {
                 const QRgb p = image.pixel(x, y);
                 return qRed(p) >= 180 && qGreen(p) <= 90 && qBlue(p) <= 90;
             });
    return 0;
}

// The box of the pixels of a rectangle that have exactly one colour, given as RRGGBB.
static int PrintExactBox(const char* file, const char* colour, int left, int top, int right, int bottom)
{
    QImage image;
    if (!Load(image, file))
        return 1;
    const QRgb wanted = QRgb(std::strtoul(colour, nullptr, 16)) & 0xFFFFFF;
    PrintBox(std::max(left, 0), std::max(top, 0), std::min(right, image.width()),
             std::min(bottom, image.height()),
             [&](int x, int y) { return (image.pixel(x, y) & 0xFFFFFF) == wanted; });
    return 0;
}

int main(int argc, char** argv)
{
    if (argc == 8 && QByteArray(argv[1]) == "--exact")
        return PrintExactBox(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]),
                             std::atoi(argv[7]));
    if (argc == 7 && QByteArray(argv[1]) == "--red")
        return PrintRedBox(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                           std::atoi(argv[6]));
    if (argc == 7 && QByteArray(argv[1]) == "--dark")
        return CountDark(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                         std::atoi(argv[6]));
    if (argc == 7 && QByteArray(argv[1]) == "--digest")
        return PrintDigest(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                           std::atoi(argv[6]));
    if (argc == 7 && QByteArray(argv[1]) == "--ink")
        return PrintInkBox(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                           std::atoi(argv[6]));
    if (argc == 8 && QByteArray(argv[1]) == "--diff")
        return PrintDiffBox(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]),
                            std::atoi(argv[7]));
    if (argc == 8 && QByteArray(argv[1]) == "--shift")
        return PrintShift(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]),
                          std::atoi(argv[7]));
    if (argc == 7 && QByteArray(argv[1]) == "--white")
        return PrintWhiteBox(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                             std::atoi(argv[6]));
    if (argc != 2) {
        std::fprintf(stderr, "usage: corvalen_e2e_shot FILE.png\n"
                             "       corvalen_e2e_shot --dark FILE.png LEFT TOP WIDTH HEIGHT\n"
                             "       corvalen_e2e_shot --ink FILE.png LEFT TOP RIGHT BOTTOM\n"
                             "       corvalen_e2e_shot --digest FILE.png LEFT TOP WIDTH HEIGHT\n"
                             "       corvalen_e2e_shot --diff A.png B.png LEFT TOP RIGHT BOTTOM\n"
                             "       corvalen_e2e_shot --shift A.png B.png LEFT TOP RIGHT BOTTOM\n"
                             "       corvalen_e2e_shot --white FILE.png LEFT TOP RIGHT BOTTOM\n"
                             "       corvalen_e2e_shot --red FILE.png LEFT TOP RIGHT BOTTOM\n"
                             "       corvalen_e2e_shot --exact FILE.png RRGGBB LEFT TOP RIGHT BOTTOM\n");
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
