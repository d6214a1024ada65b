// Reads any bytes as the "EbookMeta" block of a document: the fields it gives
// must come back from their own encoding, and every date check must end.

#include "packages/epub/EbookMeta.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view block(reinterpret_cast<const char*>(data), size);
    packages::TSaveDocAsEbookOptions options;
    packages::DecodeEbookMeta(block, options);
    packages::TSaveDocAsEbookOptions again;
    if (!packages::DecodeEbookMeta(packages::EncodeEbookMeta(options), again) ||
        again.Fields != options.Fields)
        std::abort();
    packages::IsValidPublicationDate(options[packages::TSaveDocAsEbookOptions::Date]);
    return 0;
}
