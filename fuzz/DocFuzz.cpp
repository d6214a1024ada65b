// Reads any bytes as a Word binary document from memory; a document read is saved as
// DOC into memory and read back. Whatever the bytes, the load ends with a document or
// a refusal, and every document can be written and freed.

#include "fuzz/WordBinaryFuzzSupport.h"

#include "files/Save.h"

#include "host/base/TMemory.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = fuzzing::InstallWordBinaryLoading();
    (void)ready;
    model::TDoc* doc = fuzzing::LoadFromMemory(data, size, model::DocFormat::Doc);
    if (!doc)
        return 0;
    files::TDocSavingOptions options;
    files::InitFileSavingOptions(*doc, options);
    host::TMemory memory;
    options.Target = files::TSaveTarget::Memory;
    options.Memory = &memory;
    options.Flags = files::SavingFlag::Copy;
    options.Format = model::DocFormat::Doc;
    if (files::SaveDocument(*doc, options))
        if (model::TDoc* again = fuzzing::LoadFromMemory(memory.Data(), memory.Size(), model::DocFormat::Doc))
            model::DestroyDocument(again);
    model::DestroyDocument(doc);
    return 0;
}
