// Reads any bytes as a compressed lexicon and, when they are one, looks words up in it (personal
// dictionaries have their own target).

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
    return 0;
}
