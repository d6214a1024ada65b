// Reads any bytes as a personal dictionary (".tlx"; the first byte chooses the code page and the
// language): what is read is written back and read again to the same words, each one found.

#include "language/spell/SpellLexicon.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using language::TSpellcheckLexicon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const uint16_t codePage = data[0] & 1 ? 1250 : 1252;
    const model::TLanguageId language = model::LanguageIdOf(data[0] & 2 ? 1045 : 1036);
    const auto list = TSpellcheckLexicon::ReadWordList(bytes, codePage, language);
    const std::string written = list->WordListFileText();
    const auto again = TSpellcheckLexicon::ReadWordList(written, codePage, language);
    if (again->Words() != list->Words())
        std::abort();
    for (const std::u16string& word : list->Words())
        if (!again->Contains(word))
            std::abort();
    (void)list->Contains(u"chat");
    return 0;
}
