#include "panels/FormatPalette.h"

#include "dialogs/NotYetAvailable.h"

namespace panels {

TFormatPalette::~TFormatPalette() = default;

namespace {

/// No entries; applying one or adding a picked format says the palette is not available yet.
class TFormatPaletteStandIn final : public TFormatPalette {
public:
    int32_t EntryCount() override { return 0; }
    host::TSize MeasureEntry(int32_t, graphics::TCanvas&) override { return {}; }
    void PaintEntry(int32_t, graphics::TCanvas&, const host::TRect&, bool, bool) override {}
    int32_t PainterEntry() override { return -1; }
    void ApplyEntry(int32_t) override
    {
        dialogs::NotYetAvailable("panels::TFormatPalette::ApplyEntry", Name);
    }
    void AddPickedFormat(const model::TCharFormat&) override
    {
        dialogs::NotYetAvailable("panels::TFormatPalette::AddPickedFormat", Name);
    }

private:
    /// The format painter's name: the palette is the painter's.
    static constexpr const char* Name = "Pinceau à formats";
};

} // namespace

TFormatPalette& FormatPalette()
{
    // Kept to the end of the program, so that nothing that runs at exit meets a destroyed one.
    static auto* palette = new TFormatPaletteStandIn;
    return *palette;
}

} // namespace panels
