// Reads any bytes as an enhanced metafile, reads its palette and plays it onto a small picture; a
// bad metafile must be refused or played as far as it goes, never a crash.

#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "host/metafile/EnhMetafile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    host::TResult<std::unique_ptr<host::TEnhMetafile>> metafile =
        host::TEnhMetafile::FromBytes(std::vector<uint8_t>(data, data + size));
    if (!metafile)
        return 0;
    (void)metafile.Value()->PaletteEntries();
    host::TDibSection surface(64, 48);
    host::TDeviceContext dc(&surface);
    host::PlayEnhMetafile(dc, *metafile.Value(), {0, 0, 63, 47});
    return 0;
}
