// Reads any bytes as a TrueType or OpenType file: the table directory, every table reader, the
// coverage query, the pairs of the kern table and the metrics of a face at one size.

#include "host/fonts/FontFile.h"
#include "host/fonts/RealFont.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    (void)host::ReadFontFileFaces(data, size);
    // A collection may name many faces; a few show every path of the directory reader.
    const uint32_t faces = std::min<uint32_t>(host::TFontFile::FaceCount(data, size), 4);
    for (uint32_t face = 0; face < std::max<uint32_t>(faces, 1); ++face) {
        auto parsed = host::TFontFile::Parse(std::vector<uint8_t>(data, data + size), face);
        if (!parsed)
            continue;
        const std::shared_ptr<const host::TFontFile> file = parsed.TakeValue();
        bool found = false;
        (void)host::CmapCoverage(*file, found);
        std::vector<host::TKerningPair> pairs = host::KernTablePairs(*file);
        host::SortKerningPairs(pairs);
        host::TLogFont logFont;
        logFont.Height = -16;
        logFont.Width = 7;
        host::TRealFontSource source(file, logFont, u"Fuzz");
        for (char32_t ch : {U' ', U'A', U'\u00E9', U'\uF041', U'\U0001F600'})
            (void)source.Advance(ch);
    }
    return 0;
}
