// french_rtf: writes the generated French document of the loading and saving benchmarks into a
// file, so that the render tool and other word processors can be timed on the same pages.
//
//   french_rtf FILE

#include "bench/files/FrenchRtf.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: french_rtf FILE\n");
        return 2;
    }
    const std::string rtf = files::GenerateFrenchRtf();
    std::ofstream out(argv[1], std::ios::binary);
    out.write(rtf.data(), std::streamsize(rtf.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "french_rtf: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
