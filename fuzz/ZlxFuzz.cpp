// Reads any bytes as a compressed lexicon and, when they are one, looks words up in it; the same
// bytes are read as a personal dictionary too (the first byte chooses its code page).

#include "language/spell/SpellLexicon.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using language::TSpellcheckLexicon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto read = TSpellcheckLexicon::ReadCompressed(bytes);
    if (read) {
        const TSpellcheckLexicon& lexicon = *read.Value();
        for (uint32_t i = 0; i < lexicon.WordCount() && i < 64; ++i)
            (void)lexicon.FindAll(lexicon.CompressedWord(i));
        for (std::u16string_view word : {u"a", u"Paris", u"été", u"Łódź", u"1a"})
            (void)lexicon.FindAll(word);
    }
    if (size > 0) {
        const uint16_t codePage = data[0] & 1 ? 1250 : 1252;
        auto list = TSpellcheckLexicon::ReadWordList(bytes.substr(1), codePage, data[0] & 2 ? 1045 : 1036);
        (void)list->WordListFileText();
        (void)list->Contains(u"chat");
    }
    return 0;
}
