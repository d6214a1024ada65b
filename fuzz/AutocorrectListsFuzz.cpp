// Reads any bytes as the settings of autocorrection (after a fixed section header,
// in old and new settings forms), loads two languages from them, matches ordinals
// and writes the languages back.

#include "language/autocorrect/AutocorrectData.h"

#include "host/base/Utf.h"
#include "platform/settings/TIniFile.h"
#include "platform/settings/TSettingsStorage.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    for (int32_t version : {10201001, 10305000}) {
        platform::SetSettingsVersions(version);
        auto store = platform::TIniFile::FromText(
            "[Autocorrect\\22]\n" + input + "\n[Autocorrect\\12]\n" + input, true);
        for (int32_t lang : {22, 12}) {
            language::TAutocorrectLangOptions options(lang, *store);
            // Words to match: the input's lines, and the ordinal list's own entries.
            std::u16string words = host::Utf8ToUtf16(input.substr(0, 256));
            size_t start = 0;
            while (start < words.size()) {
                size_t end = words.find_first_of(u"\n=|", start);
                if (end == std::u16string::npos)
                    end = words.size();
                int32_t suffixStart = 0, suffixLength = 0;
                if (options.MatchOrdinal(words.substr(start, end - start), suffixStart, suffixLength) &&
                    (suffixStart < 0 || suffixStart + suffixLength > int32_t(end - start)))
                    __builtin_trap();
                start = end + 1;
            }
            (void)options.FindReplacement(words.substr(0, 8));
            (void)language::ApplyLigatures(options, words);
            platform::TSettingsStorage target; // the null store: writes are dropped
            options.Save(target);
        }
    }
    platform::SetSettingsVersions(0);
    return 0;
}
