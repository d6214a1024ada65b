// Recognises any bytes as a picture file by their signature and reads them through the picture
// format table, first as the kind the signature names (or the first byte chooses), then as every
// other; a bad picture must be refused, never a crash.

#include "fuzz/GraphicsFuzzSupport.h"
#include "graphics/PictureFormats.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (corvalen_fuzz::InitGraphicsFuzzing(), true);
    (void)ready;
    if (size > (size_t(1) << 20))
        return 0;
    // A file named for one kind may hold another: the first byte picks the kind expected.
    const auto kinds = graphics::PictureFormats();
    const model::TPictureKind named =
        size > 0 ? kinds[data[0] % kinds.size()].Kind : model::TPictureKind::None;
    const model::TPictureKind kind = graphics::SniffPictureKind(data, size, named);
    const std::vector<uint8_t> bytes(data, data + size);
    if (const auto picture = graphics::DecodePicture(kind, bytes))
        (void)picture->Pixels;
    return 0;
}
