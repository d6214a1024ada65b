#include "shell/bars/TToolbarManager.h"

#include "platform/settings/OptionRecords.h"
#include "shell/bars/TCommandBarBand.h"

namespace shell {

namespace {
/// The contextual bars: shown by the main window while their condition holds, not by the settings.
constexpr uint32_t ContextualBars = ((1u << 30) - 1) & ~((1u << 10) - 1);
} // namespace

TToolbarManager::TToolbarManager(const TBarScreen& screen)
    : m_banded(TToolbarStyle::Banded, screen), m_classic(TToolbarStyle::Classic, screen)
{
}

TToolbarSettings& TToolbarManager::ActiveSettings(uint8_t styleOption)
{
    return Settings(styleOption == 1 ? TToolbarStyle::Classic : TToolbarStyle::Banded);
}

TToolbarSettings& TToolbarManager::ActiveSettings()
{
    return ActiveSettings(platform::ViewOptions().Toolbars[1]);
}

void TToolbarManager::ReadSettings(platform::TSettingsStorage& store)
{
    m_banded.SetDefaults();
    m_banded.Load(store, BandedSettingsName);
    m_classic.SetDefaults();
    m_classic.Load(store, ClassicSettingsName);
}

void TToolbarManager::WriteSettings(platform::TSettingsStorage& store) const
{
    m_banded.Save(store, BandedSettingsName);
    m_classic.Save(store, ClassicSettingsName);
}

TToolbarManager& GetToolbarManager()
{
    static TToolbarManager manager;
    return manager;
}

uint32_t BandVisibleMask(const TToolbarSettings& settings, uint32_t shown)
{
    if (settings.Style == TToolbarStyle::Classic)
        return (1u << ClassicBarIndex) | (shown & ContextualBars);
    return TCommandBarBand::DefaultVisibleMask(settings) | (shown & ContextualBars);
}

void RefillBand(TCommandBarBand& band)
{
    const TToolbarSettings& settings = GetToolbarManager().Settings(band.FilledStyle());
    const uint32_t visible = BandVisibleMask(settings, band.VisibleMask());
    if (band.AtSide())
        band.FillSide(settings, visible);
    else
        band.Fill(settings, visible, band.Width());
}

} // namespace shell
