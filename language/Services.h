#pragma once

namespace platform {
class TSettingsStorage;
}

namespace language {

/// Installs what the language engines give the layers below them (the spelling checks, the
/// hyphenation, the language facts of the model); called once by the program at start-up.
void InstallDefaultServices();

/// The recently used languages kept in the settings (section "LangHistory": "Count", then "A",
/// "B"... most recent first); with nothing stored the history holds the user's language.
void ReadLanguageHistory(platform::TSettingsStorage& store);
void WriteLanguageHistory(platform::TSettingsStorage& store);

} // namespace language
