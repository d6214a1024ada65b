// Reads any bytes as front-coded lists and as the word-group cache, inflated or as it is stored
// before deflating; also classes the bytes as text of the code-page groups.

#include "platform/system/CharacterGroups.h"
#include "platform/system/FileUtils.h"
#include "platform/system/FrontCoding.h"

#include "host/base/Zlib.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    (void)ParseWordGroupCache(bytes);
    (void)ReadWordGroupCache(bytes);

    std::vector<std::string> lines;
    for (std::string_view line : SplitTextLines(bytes))
        lines.emplace_back(line);
    std::vector<std::string> commaLists = lines;
    ExpandFrontCodedLines(lines);
    ExpandFrontCodedCommaLists(commaLists);

    std::vector<std::u16string> wideLines;
    std::u16string previous;
    for (size_t i = 0; i + 1 < size; i += 2) {
        const char16_t c = char16_t(data[i] | (data[i + 1] << 8));
        if (c == u'\n') {
            // Front coding of a line against the one before comes back as the line.
            if (!previous.empty() && (previous[0] < 14 || previous[0] > 31)) {
                const std::u16string& before = wideLines.empty() ? std::u16string() : wideLines.back();
                if (ExpandFrontCodedField(FrontCode(before, previous), before) != previous)
                    std::abort();
            }
            wideLines.push_back(previous);
            previous.clear();
        } else {
            previous.push_back(c);
        }
        (void)CharacterGroup(c);
    }
    ExpandFrontCodedLines(wideLines);

    // The resource path: front-coded comma lists, deflated.
    const std::string resource = host::DeflateZlib(bytes);
    (void)LoadWordGroups([&resource] { return std::optional<std::string>(resource); }, u"");

    std::vector<uint8_t> ansi(size);
    MacRomanToAnsi(data, ansi.data(), size);
    return 0;
}
