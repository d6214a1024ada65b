// Reads any bytes as an OpenDocument file, from memory and from a file, the way
// the loader meets it. A document that loads is saved as DOCX, and what that save
// wrote must load again.

#include "fuzz/PackageFuzzSupport.h"

#include "model/DocTypes.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    packages::fuzz::LoadSaveAndReload(data, size, true, model::DocFormat::Odt);
    return 0;
}
