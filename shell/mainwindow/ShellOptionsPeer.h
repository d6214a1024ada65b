#pragma once

// What the shell keeps in the settings file besides the options: hot keys, the update host, the
// command bars of both toolbar styles and sounds, written at their places when the options are written.

#include "platform/settings/OptionsPeers.h"

namespace shell {

/// Reads and writes the update host and writes the hot keys in "General", and writes the sound
/// settings after the date and time formats.
class TShellOptionsPeer final : public platform::TOptionsPeer {
public:
    void OptionsLoaded(platform::TOptionsHolder&) override {}
    /// The list gallery as RTF, when the user changed it.
    void CollectOptions(platform::TOptionsHolder&) override;
    /// The carets take the caret options at once.
    void OptionsApplied(platform::TOptionsHolder&) override;
    void ReadSettings(platform::TSettingsStorage& store, platform::TSettingsPlace place) override;
    void WriteSettings(platform::TSettingsStorage& store, platform::TSettingsPlace place) override;
    void ExecuteCommand(int) override {}
    void ColorModeSelected(const platform::TColorMode&) override {}
    void DocumentPaletteSelected(const platform::TColorMode*) override {}
    /// The bars, the tab bar and the status bar take the new mode's colours at once.
    void ColorModeApplied() override;
    void HistoriesTrimmed(bool, int) override {}
    std::optional<uint32_t> LegacyInterfaceColor() override { return std::nullopt; }
};

/// Every document window draws its caret anew, from the caret options and whether typing overwrites.
void RefreshCarets();

/// The program's peer, installed in the platform layer's registry at start-up.
TShellOptionsPeer& ShellOptionsPeer();

} // namespace shell
