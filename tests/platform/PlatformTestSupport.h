#pragma once

#include "platform/system/MessageBoxes.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// A fresh folder for one test under the test home, removed with the object.
class TScratchFolder {
public:
    TScratchFolder();
    ~TScratchFolder();
    /// The folder with a trailing '/'.
    const std::u16string& Path() const { return m_path; }
    std::string NativePath() const;
    /// Path() + name.
    std::u16string operator/(std::u16string_view name) const { return m_path + std::u16string(name); }
    /// Writes a file (parents made) and returns its path.
    std::u16string Write(std::u16string_view name, std::string_view bytes) const;

private:
    std::u16string m_path;
};

/// Records the message boxes shown and answers with a scripted result.
class TRecordingMessageBoxes : public TMessageBoxPresenter {
public:
    TRecordingMessageBoxes();
    ~TRecordingMessageBoxes() override;
    ModalResult ShowMessageBox(std::string_view text, TMessageKind kind, uint16_t buttons) override;

    std::vector<std::string> Texts;
    ModalResult Answer = ModalResult::Ok;
};

/// Puts every program-wide state of the platform layer back to its start
/// (options, colour modes, folders, system data, command line, versions, a
/// 1024 × 768 screen).
void ResetPlatformState();

/// The whole content of a file, empty when it cannot be read.
std::string ReadFileBytes(std::u16string_view path);

} // namespace platform
