// Reads any bytes as the page of the clipboard's "HTML Format" block (behind the
// offset header a copy writes). A document that loads is saved as DOCX, and what
// that save wrote must load again.

#include "fuzz/PackageFuzzSupport.h"

#include "packages/html/HtmlWriter.h"

#include "model/DocTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string block =
        packages::ClipboardHtmlWithHeader(std::string_view(reinterpret_cast<const char*>(data), size));
    packages::fuzz::LoadSaveAndReload(reinterpret_cast<const uint8_t*>(block.data()), block.size(), false,
                                      model::DocFormat::Html);
    return 0;
}
