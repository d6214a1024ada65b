// Reads any bytes as a system thesaurus (converted) and as a ".thes" file, then
// looks words up and builds their definitions: a damaged file must be refused
// or read in part, never crash.

#include "language/data/LanguageFiles.h"
#include "language/thesaurus/Thesaurus.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    host::TResult<std::string> converted = language::ConvertThesaurusData(bytes);
    for (std::string_view file : {bytes, converted ? std::string_view(converted.Value()) : bytes}) {
        language::TThesData thesaurus;
        (void)thesaurus.Load(file);
        for (size_t i = 0; i < thesaurus.Count() && i < 8; ++i) {
            (void)language::ThesaurusDefinitions(thesaurus, thesaurus.HeadWord(i), i % 2 == 0);
            (void)thesaurus.Suggestions(thesaurus.HeadWord(i), 16);
        }
        (void)language::ThesaurusDefinitions(thesaurus, u"maison", false);
    }
    return 0;
}
