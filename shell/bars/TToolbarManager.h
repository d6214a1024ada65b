#pragma once

// The user's command-bar settings of both toolbar styles: the banded style's and the classic
// style's are kept apart, so that switching style brings back what the user made of that style.
// They are read with the options and written with them, and a change made on the bars refills the
// band that shows them.

#include "shell/bars/TToolbarSettings.h"

#include <string_view>

namespace platform {
class TSettingsStorage;
}

namespace shell {

class TCommandBarBand;

/// The names of the stored values of each style in the "General" section.
constexpr std::string_view BandedSettingsName = "Toolbars";
constexpr std::string_view ClassicSettingsName = "ToolbarsClassic";

class TToolbarManager {
public:
    explicit TToolbarManager(const TBarScreen& screen = {});

    TToolbarSettings& Settings(TToolbarStyle style)
    {
        return style == TToolbarStyle::Classic ? m_classic : m_banded;
    }
    /// The settings of the toolbar style option: 1 classic, any other value banded.
    TToolbarSettings& ActiveSettings(uint8_t styleOption);
    /// The settings of the style the view options choose.
    TToolbarSettings& ActiveSettings();

    /// Both styles from their stored values (defaults first, so that a missing value leaves them).
    void ReadSettings(platform::TSettingsStorage& store);
    /// Both styles, each only when the user changed it.
    void WriteSettings(platform::TSettingsStorage& store) const;

private:
    TToolbarSettings m_banded;
    TToolbarSettings m_classic;
};

/// The program's toolbar manager.
TToolbarManager& GetToolbarManager();

/// The bars shown in a style: the classic bar alone, or the banded style's bars not hidden (the
/// user's bars once they hold commands) with the contextual bars of `shown` kept.
uint32_t BandVisibleMask(const TToolbarSettings& settings, uint32_t shown);

/// Fills the band again from the settings of the style it shows, at its place (top or side), after
/// they changed.
void RefillBand(TCommandBarBand& band);

} // namespace shell
