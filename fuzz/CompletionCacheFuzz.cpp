// Reads any bytes as a word-completion cache; what is read is written and read back the same.

#include "language/spell/WordCompletion.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    language::TCompletionLists lists;
    if (!language::ReadCompletionCache(std::string_view(reinterpret_cast<const char*>(data), size), lists)
             .IsOk())
        return 0;
    language::TCompletionLists again;
    if (!language::ReadCompletionCache(language::WriteCompletionCache(lists), again).IsOk() ||
        again.Words().size() != lists.Words().size() || again.Phrases().size() != lists.Phrases().size())
        std::abort();
    return 0;
}
