// Builds a compressed lexicon (".zlx") from plain word lists, one word a line (UTF-8):
//     corvalen_make_zlx <language id> <output.zlx> <list>...
// Lines that are empty or start with '#' are left out, and so are words the language's code page
// cannot hold. The lexicon is written through a temporary file.

#include "language/spell/SpellLexicon.h"

#include "platform/system/FileUtils.h"

#include "host/base/Utf.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <language id> <output.zlx> <list>...\n", argv[0]);
        return 2;
    }
    const model::TLanguageId language = model::LanguageIdOf(uint32_t(std::strtoul(argv[1], nullptr, 10)));
    std::vector<std::string> lists;
    for (int i = 3; i < argc; ++i) {
        std::optional<std::string> text = platform::ReadWholeFile(host::Utf8ToUtf16(argv[i]));
        if (!text) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        lists.push_back(std::move(*text));
    }
    size_t dropped = 0;
    const std::string lexicon = language::MakeLexiconFromLists(lists, language, &dropped);
    if (!platform::WriteFileAtomically(host::Utf8ToUtf16(argv[2]), lexicon)) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    if (dropped > 0)
        std::fprintf(stderr, "%zu words the code page cannot hold were left out\n", dropped);
    return 0;
}
