// Reads any bytes as the stored value of the saved searches. Whatever the bytes, the read ends
// with the searches it could read; storing those and reading the stored value again gives the
// same searches, wholly read, and stores the same value.

#include "fuzz/DocumentFuzzSupport.h"

#include "panels/search/SavedSearches.h"
#include "platform/system/MessageBoxes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    corvalen_fuzz::InitDocumentFuzzing(platform::ModalResult::Cancel);
    using namespace panels::search;
    const TSavedSearchesRead first =
        ReadSavedSearches(std::string(reinterpret_cast<const char*>(data), size));
    const std::string stored = WriteSavedSearches(first.Searches);
    if (stored.find_first_of("\r\n") != std::string::npos)
        std::abort();
    const TSavedSearchesRead second = ReadSavedSearches(stored);
    if (!second.Whole || second.Searches != first.Searches || WriteSavedSearches(second.Searches) != stored)
        std::abort();
    return 0;
}
