// Reads any bytes as a Windows metafile (with or without its placeable header), converts it into
// an enhanced metafile, plays that onto a small picture and writes it back as a Windows metafile;
// a bad metafile must be refused or drawn as far as it goes, never a crash.

#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "host/metafile/EnhMetafile.h"
#include "host/metafile/WmfConverter.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    host::TWmfPlacing placing;
    placing.SizeMM = {1693, 1270}; // 64 x 48 pixels
    if (std::optional<host::TWmfPlaceableHeader> header = host::ReadWmfPlaceableHeader(data, size)) {
        placing.Box = header->Box;
        data += host::WmfPlaceableHeaderSize;
        size -= host::WmfPlaceableHeaderSize;
    }
    host::TResult<std::unique_ptr<host::TEnhMetafile>> metafile = host::ConvertWmfToEmf(data, size, placing);
    if (!metafile)
        return 0;
    host::TDibSection surface(64, 48);
    host::TDeviceContext dc(&surface);
    host::PlayEnhMetafile(dc, *metafile.Value(), {0, 0, 63, 47});
    const std::vector<uint8_t> written = host::ConvertEmfToWmf(*metafile.Value(), {64, 48});
    (void)written;
    return 0;
}
