/*
 * Gives callers one place to reach the format palette's tools, whether or not a palette has been
 * installed. FormatPalette reads a service slot that InstallFormatPalette fills; the slot is built
 * with a null palette to answer in the meantime. That one reports no entries and draws nothing,
 * and attempts to apply or add a format show a message.
 */
#include "shell/galleries/FormatPalette.h"

#include "host/base/ServiceRegistry.h"
#include "platform/system/MessageBoxes.h"
#include "shell/commands/TCommandManager.h"

namespace shell {

TFormatPaletteTools::~TFormatPaletteTools() = default;

namespace {

constexpr int32_t FormatPainter = Id(TCommandId::FormatPainter);

/// No entries; applying one says the palette is not available yet.
class TNullFormatPalette final : public TFormatPaletteTools {
public:
    int32_t EntryCount() override
    {
        host::ReportUninstalledCall("shell::TFormatPaletteTools::EntryCount");
        return 0;
    }
    host::TSize MeasureEntry(int32_t, graphics::TCanvas&) override { return {}; }
    void PaintEntry(int32_t, graphics::TCanvas&, const host::TRect&, bool, bool) override {}
    // With no entries there is no valid index, hence -1.
    int32_t PainterEntry() override { return -1; }
    void ApplyEntry(int32_t) override { Unavailable("shell::TFormatPaletteTools::ApplyEntry"); }
    void AddPickedFormat(const model::TCharFormat&) override
    {
        Unavailable("shell::TFormatPaletteTools::AddPickedFormat");
    }

private:
    // Logs the call, then tells the user, naming the feature by the hint of the format painter
    // command.
    static void Unavailable(const char* call)
    {
        host::ReportUninstalledCall(call);
        platform::ShowInformationFmtW(
            "La fonction \"%s\" n'est pas encore disponible dans cette version de Corvalen.",
            GetCommandManager().GetCommandHint(FormatPainter));
    }
};

/// Tests put every registry back between cases: the palette's slot goes with them.
class TPaletteRegistry final : public host::TServiceRegistry {
public:
    void Reset() override { Slot.Reset(); }
    // Declared before the slot, which is constructed with a reference to it.
    TNullFormatPalette Null;
    host::TServiceSlot<TFormatPaletteTools> Slot{*this, "shell::FormatPalette()", Null};
};
TPaletteRegistry g_registry;

} // namespace

TFormatPaletteTools& FormatPalette()
{
    return g_registry.Slot.Get();
}

void InstallFormatPalette(TFormatPaletteTools* palette)
{
    g_registry.Slot.Install(palette);
}

bool IsFormatPaletteInstalled()
{
    return g_registry.Slot.IsInstalled();
}

} // namespace shell
