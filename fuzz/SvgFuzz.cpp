// Runs any bytes through the SVG pre-pass and the size reading; neither may crash, and the pre-pass
// must leave no reference outside the document.

#include "host/svg/SvgDocument.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string safe = host::RemoveOutsideReferences(text);
    (void)host::SvgNaturalSize(safe);
    // What the pre-pass leaves is already safe: a second pass changes nothing.
    if (host::RemoveOutsideReferences(safe) != safe)
        __builtin_trap();
    return 0;
}
