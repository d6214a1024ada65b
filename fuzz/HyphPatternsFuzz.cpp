// Reads any bytes as a system hyphen dictionary (converted) and as a pattern
// file, then hyphenates a few words: the trie and the scan must agree and no read
// may leave the bytes.

#include "language/data/LanguageFiles.h"
#include "language/hyphenation/HyphPatterns.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    host::TResult<std::string> converted = language::ConvertHyphenDictionary(bytes);
    for (std::string_view file : {bytes, converted ? std::string_view(converted.Value()) : bytes}) {
        const language::THyphPatternLines lines = language::ParseHyphPatterns(file, 1252);
        const language::THyphTrie trie(lines);
        std::vector<uint8_t> byTrie, byScan;
        std::vector<int32_t> breaks;
        for (std::u16string_view word :
             {u"", u"a", u"hyphenation", u"anticonstitutionnellement", u"a.b?c", u"été"}) {
            trie.Match(word, byTrie);
            language::ScanPatternValues(lines, word, byScan);
            if (byTrie != byScan)
                std::abort();
            language::BreaksFromValues(byTrie, int32_t(word.size()), lines.LeftHyphenMin,
                                       lines.RightHyphenMin, breaks);
        }
    }
    return 0;
}
