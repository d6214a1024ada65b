// Reads any bytes as the stored format palette. Whatever the bytes, the palette ends up with
// templates it can draw; a value that cannot be read is kept as it was; a palette that was read,
// changed and stored reads back with the same templates, and a value read back stores the same
// bytes again.

#include "fuzz/DocumentFuzzSupport.h"

#include "model/TStyle.h"
#include "panels/palette/PaletteTemplates.h"
#include "platform/system/MessageBoxes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void DrawAll(panels::palette::TPaletteTemplates& palette)
{
    for (int32_t i = 0; i < palette.Count(); ++i) {
        const panels::palette::TTemplateLook look = palette.Look(i);
        if (look.HalfPoints < 8 || look.HalfPoints > 28 || look.FontName.empty())
            std::abort();
        (void)palette.CheckName(palette.Name(i), i);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    corvalen_fuzz::InitDocumentFuzzing(platform::ModalResult::Cancel);
    using panels::palette::TPaletteTemplates;
    const std::string value(reinterpret_cast<const char*>(data), size);
    TPaletteTemplates palette;
    const bool unreadable = palette.LoadStored(value);
    DrawAll(palette);
    if (unreadable && palette.StoredValue() != value)
        std::abort();
    palette.Add(nullptr);
    const std::string stored = palette.StoredValue();
    TPaletteTemplates read;
    if (read.LoadStored(stored) || read.Count() != palette.Count())
        std::abort();
    for (int32_t i = 0; i < read.Count(); ++i)
        if (read.Name(i) != palette.Name(i) || read.Template(i).HotKey != palette.Template(i).HotKey)
            std::abort();
    DrawAll(read);
    // Once written and read, the value is settled: writing it again gives the same bytes (the first
    // write may still drop what the value held but no template uses, such as an unused font).
    const std::string settled = read.StoredValue();
    TPaletteTemplates again;
    if (again.LoadStored(settled) || again.StoredValue() != settled)
        std::abort();
    return 0;
}
