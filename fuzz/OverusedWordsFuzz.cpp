// Reads any bytes as the stored overused-word blob, both as they are and deflated,
// then builds the languages' indexes and writes the blob again.

#include "language/data/OverusedWords.h"

#include "host/base/Zlib.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string raw(reinterpret_cast<const char*>(data), size);
    for (const std::string& blob : {raw, host::DeflateZlib(raw, 1)}) {
        language::TOverusedWords words(std::vector<uint8_t>(blob.begin(), blob.end()), nullptr, u"");
        language::TOverusedLangData& english = words.GetLangData(9);
        std::vector<std::pair<std::string, int32_t>> related;
        for (const std::string& line : english.CustomInflected)
            language::TOverusedLangData::AddRelatedWords(line.substr(0, line.find(',')), 0, related,
                                                         english.CustomInflectedIndex,
                                                         english.CustomInflected);
        (void)words.StoredBlob();
    }
    return 0;
}
