// french_rtf: writes the generated French document of the loading and saving benchmarks into a
// file, so that the render tool, its tests and other word processors can work on the same pages.
//
//   french_rtf FILE

#include "bench/files/FrenchRtf.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: french_rtf FILE\n");
        return 2;
    }
    const std::string rtf = files::GenerateFrenchRtf();
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(rtf.data(), 1, rtf.size(), out) == rtf.size();
    if (std::fclose(out) != 0 || !written) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
