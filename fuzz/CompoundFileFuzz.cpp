// Opens any bytes as a compound file: every stream of the root storage is read whole,
// and the summary streams are read as property sets. Whatever the bytes, each step
// ends with its value or an error.

#include "host/storage/ByteSource.h"
#include "host/storage/CompoundFile.h"
#include "host/storage/PropertySet.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    host::TMemorySource source(data, size);
    auto file = host::TCompoundFile::Open(source);
    if (!file)
        return 0;
    for (const auto& entry : file.Value()->RootEntries()) {
        auto stream = file.Value()->OpenStream(entry.Name);
        if (!stream)
            continue;
        auto bytes = stream.Value().ReadAll(16u << 20);
        if (!bytes)
            continue;
        (void)host::ReadPropertySet(bytes.Value(), host::SummaryInformationId());
        (void)host::ReadPropertySet(bytes.Value(), host::DocumentSummaryInformationId());
    }
    return 0;
}
