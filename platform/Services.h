#pragma once

// What the platform layer asks of the layers above it.

#include "host/base/ServiceRegistry.h"

#include <vector>

namespace platform {

class TFolderPicker;
class TMessageBoxPresenter;
class TOptionsPeer;
class TShellHooks;
class TSpellCheckPause;

/// Everything the platform layer calls in the layers above it, one slot per
/// interface, and the options peers. The program installs the real ones at
/// start-up; tests install fakes. An interface nobody installed answers through
/// its null object, which does nothing, returns the documented default and
/// reports the call. Not owned.
class TPlatformRegistry final : public host::TServiceRegistry {
public:
    TPlatformRegistry();
    ~TPlatformRegistry();

    /// Shows message boxes (the dialog layer's message box form).
    TMessageBoxPresenter& MessageBoxes() const { return m_messageBoxes.Get(); }
    /// Lets the user pick a folder (the common dialogs).
    TFolderPicker& FolderPicker() const { return m_folderPicker.Get(); }
    /// What the window framework asks of the application shell.
    TShellHooks& ShellHooks() const { return m_shellHooks.Get(); }
    /// The spell checker's pause while a message box is up.
    TSpellCheckPause& SpellCheckPause() const { return m_spellCheckPause.Get(); }
    /// The layers that keep state in the options, in installation order; every
    /// peer hears every call, and with none nothing is told.
    const std::vector<TOptionsPeer*>& OptionsPeers() const { return m_peers; }

    void Install(TMessageBoxPresenter* service) { m_messageBoxes.Install(service); }
    void Install(TFolderPicker* service) { m_folderPicker.Install(service); }
    void Install(TShellHooks* service) { m_shellHooks.Install(service); }
    void Install(TSpellCheckPause* service) { m_spellCheckPause.Install(service); }
    /// Adds a peer (installing one twice adds it once).
    void Install(TOptionsPeer* peer);
    void Uninstall(const TMessageBoxPresenter* service) { m_messageBoxes.Uninstall(service); }
    void Uninstall(const TFolderPicker* service) { m_folderPicker.Uninstall(service); }
    void Uninstall(const TShellHooks* service) { m_shellHooks.Uninstall(service); }
    void Uninstall(const TSpellCheckPause* service) { m_spellCheckPause.Uninstall(service); }
    /// Removes a peer; one that is not installed changes nothing.
    void Uninstall(const TOptionsPeer* peer);

    void Reset() override;

private:
    host::TServiceSlot<TMessageBoxPresenter> m_messageBoxes;
    host::TServiceSlot<TFolderPicker> m_folderPicker;
    host::TServiceSlot<TShellHooks> m_shellHooks;
    host::TServiceSlot<TSpellCheckPause> m_spellCheckPause;
    std::vector<TOptionsPeer*> m_peers;
};

/// The platform layer's registry of the program.
TPlatformRegistry& Services();

} // namespace platform
