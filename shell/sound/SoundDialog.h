#pragma once

// The dialog "Effets sonores": the sound scheme, each event's own wave file and whether it sounds.
// It changes the live sound settings, so that listening and the scheme follow each change at once,
// and puts them back when it is cancelled.

#include "platform/dialogs/DialogForms.h"
#include "shell/sound/SoundManager.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace shell {

class TSoundSettingsForm : public platform::TFormEx {
public:
    TSoundSettingsForm(platform::TComponent* owner, TSoundManager& manager);
    const char* ClassName() const override { return "TSoundSettingsForm"; }
    host::TStatus LayoutStatus = host::TStatus::Ok();

    /// Picks a file: a sound scheme (`scheme`) or a wave file, starting from `path`; false when
    /// the user gave none. The open dialog by default.
    std::function<bool(bool scheme, std::u16string& path)> ChooseFile;
    /// Shows a warning ("Impossible de lire ce son.").
    std::function<void(const std::string& text)> Warn;

    /// The settings as they were when the dialog opened.
    const TSoundSettings& Original() const { return m_original; }
    /// The events listed, in id order.
    const std::vector<int32_t>& Events() const { return m_events; }
    int32_t SelectedEvent() const;
    void SelectEvent(int32_t index);
    /// What the selected event's controls show.
    std::u16string SchemeText() const;
    std::u16string CustomSoundText() const;
    bool CanPlay() const;
    bool IsEnabledChecked() const;
    /// The picture of an event in the list: -1 none, else the state (0 to 4; glyph state + 5).
    int32_t EventState(int32_t id) const;

    void Browse();
    void RemoveScheme();
    void BrowseCustomSound();
    void ClearCustomSound();
    void Play();
    void ToggleEnabled();
    void EnableAll();
    void DisableAll();

    /// Cancel: the settings as they were, and their scheme.
    void Restore();

private:
    template <typename T> T* Find(const char* name) const;
    void ShowScheme();
    void Changed();
    void UpdateControls();
    void DrawEvent(int32_t index, const host::TRect& rect);

    TSoundManager& m_manager;
    TSoundSettings m_original;
    std::vector<int32_t> m_events;
    bool m_filling = false;
};

/// Runs the dialog on the program's sound manager (`run` stands in for the modal loop in tests);
/// true on OK.
bool ShowSoundSettingsDialog(const std::function<platform::ModalResult(TSoundSettingsForm&)>& run = {});

} // namespace shell
