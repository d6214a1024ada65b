// Reads any bytes as a Windows Write document from memory. Whatever the bytes, the
// load ends with a document or a refusal, and the document can be freed.

#include "fuzz/WordBinaryFuzzSupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = fuzzing::InstallWordBinaryLoading();
    (void)ready;
    if (model::TDoc* doc = fuzzing::LoadFromMemory(data, size, model::DocFormat::Write))
        model::DestroyDocument(doc);
    return 0;
}
