// Reads any bytes as a document file, the way a package reaches the loader: from
// memory and from a file. A document that loads is saved as DOCX, and what that
// save wrote must load again.

#include "fuzz/PackageFuzzSupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    packages::fuzz::LoadSaveAndReload(data, size, true);
    return 0;
}
