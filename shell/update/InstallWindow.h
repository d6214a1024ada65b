#pragma once

// The window "Installer sur lecteur amovible" / "Installer sur PC": an introduction, the choice of
// the mounted volume and folder, then the copy on a thread of its own with its progress. The copy
// thread asks its questions through the shared status record, which the window's timer answers.

#include "host/shell/Drives.h"
#include "platform/dialogs/DialogForms.h"
#include "platform/system/MessageBoxes.h"
#include "shell/update/PortableCopy.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace shell {

class TInstallToForm : public platform::TFormEx {
public:
    TInstallToForm(platform::TComponent* owner, TCopyDirection direction);
    ~TInstallToForm() override;
    const char* ClassName() const override { return "TInstallToForm"; }
    host::TStatus LayoutStatus = host::TStatus::Ok();

    /// The mounted volumes (the system's unless a test gives its own).
    std::function<std::vector<host::TVolume>()> VolumeSource;
    /// The folders of the copy for a destination (the program's own by default).
    std::function<TPortableCopyFolders(const std::filesystem::path& destination)> Folders;
    /// Shows a question or a message of the copy; answers a modal result.
    std::function<platform::ModalResult(const std::string& text, platform::TMessageKind kind,
                                        uint16_t buttons)>
        Ask;
    /// After the copy: the settings, the desktop entry and the closing message.
    std::function<void(const TPortableCopyFolders& folders)> Finish;

    /// "intro", "destination", "copying" or "done".
    const std::string& Step() const { return m_step; }
    /// "Suite >": the destination step; the volumes of the other kind than the one the program
    /// runs from are listed.
    void Next();
    /// The volumes listed (mount points), and the one chosen.
    std::vector<std::u16string> ListedVolumes() const;
    void SelectVolume(std::u16string_view root);
    /// The folder typed; normalised as "Installer" takes it.
    void SetDestinationText(std::u16string_view text);
    std::u16string DestinationText() const;
    /// The typed folder made absolute on the chosen volume; a volume's root gets "Corvalen".
    std::u16string NormalisedDestination() const;
    bool CanInstall() const;
    /// "Installer": makes the folder and starts the copy thread.
    void Install();
    /// The timer's work while copying: progress, the thread's questions, the end.
    void Poll();
    /// The volume watch: the list follows volumes plugged in and out.
    void WatchVolumes();
    TInstallThreadStatus& Status() { return m_status; }

private:
    template <typename T> T* Find(const char* name) const;
    void ShowStep();
    void RefreshDestination();
    void CloseQueryHandler(bool& canClose);
    void Dispatch(platform::TMessage& message) override;
    void StopThread();

    TCopyDirection m_direction;
    std::string m_step = "intro";
    std::vector<std::u16string> m_volumes;
    TInstallThreadStatus m_status;
    std::vector<TCopyEntry> m_list;
    TPortableCopyFolders m_folders;
    std::thread m_thread;
    bool m_agreedToStop = false;
};

/// Runs the window for the direction the program's mode gives (`run` stands in for its modal
/// loop in tests); true when the copy was made.
bool RunInstallTo(const std::function<platform::ModalResult(TInstallToForm&)>& run = {});

} // namespace shell
