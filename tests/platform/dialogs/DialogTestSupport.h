#pragma once

#include "platform/ui/SpellCheckPause.h"
#include "platform/ui/TApp.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <string>
#include <vector>

namespace platform {

/// Records what the dialogs ask of the shell.
class TRecordingShellHooks : public TShellHooks {
public:
    void PlaySoundEvent(int32_t event) override { Sounds.push_back(event); }
    void RequestUIUpdate() override { ++UIUpdates; }
    void ExecuteCommand(int32_t command) override { Commands.push_back(command); }
    void ShowHelpTopic(uint32_t topic) override { HelpTopics.push_back(topic); }
    model::TDoc* ActiveDocument() override { return nullptr; }
    std::vector<int32_t> Sounds;
    std::vector<int32_t> Commands;
    std::vector<uint32_t> HelpTopics;
    int UIUpdates = 0;
};

/// A spell checker that exists and records its pauses.
class TRecordingSpellPause : public TSpellCheckPause {
public:
    bool CheckerExists() override { return true; }
    void SetPaused(bool paused) override { Pauses.push_back(paused); }
    std::vector<bool> Pauses;
};

/// The framework started, the recording shell and checker installed, the options fresh.
class DialogTest : public uitest::UiTest {
protected:
    void SetUp() override;
    void TearDown() override;
    /// Runs `step` once at the next idle time of the modal loop (and wakes the loop).
    void AtIdle(std::function<void()> step);

    TRecordingShellHooks m_shell;
    TRecordingSpellPause m_pause;
};

} // namespace platform
