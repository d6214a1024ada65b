#pragma once

// What the platform layer asks of the layers above it.

#include "host/base/ServiceRegistry.h"

#include <vector>

namespace platform {

class TFolderPicker;
class TInterfaceColourHost;
class TLinkHost;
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
    /// Follows links: the desktop's opener and the shell's open documents and clipboard.
    TLinkHost& LinkHost() const { return m_linkHost.Get(); }
    /// Applies the current interface colour to the whole interface (the tool dialogs).
    TInterfaceColourHost& InterfaceColourHost() const { return m_interfaceColourHost.Get(); }
    /// The layers that keep state in the options, in installation order; every
    /// peer hears every call, and with none nothing is told.
    const std::vector<TOptionsPeer*>& OptionsPeers() const { return m_peers; }

    void Install(TMessageBoxPresenter* service) { m_messageBoxes.Install(service); }
    void Install(TFolderPicker* service) { m_folderPicker.Install(service); }
    void Install(TShellHooks* service) { m_shellHooks.Install(service); }
    void Install(TSpellCheckPause* service) { m_spellCheckPause.Install(service); }
    void Install(TLinkHost* service) { m_linkHost.Install(service); }
    void Install(TInterfaceColourHost* service) { m_interfaceColourHost.Install(service); }
    /// Adds a peer (installing one twice adds it once).
    void Install(TOptionsPeer* peer);
    void Uninstall(const TMessageBoxPresenter* service) { m_messageBoxes.Uninstall(service); }
    void Uninstall(const TFolderPicker* service) { m_folderPicker.Uninstall(service); }
    void Uninstall(const TShellHooks* service) { m_shellHooks.Uninstall(service); }
    void Uninstall(const TSpellCheckPause* service) { m_spellCheckPause.Uninstall(service); }
    void Uninstall(const TLinkHost* service) { m_linkHost.Uninstall(service); }
    void Uninstall(const TInterfaceColourHost* service) { m_interfaceColourHost.Uninstall(service); }
    /// Removes a peer; one that is not installed changes nothing.
    void Uninstall(const TOptionsPeer* peer);

    void Reset() override;

private:
    host::TServiceSlot<TMessageBoxPresenter> m_messageBoxes;
    host::TServiceSlot<TFolderPicker> m_folderPicker;
    host::TServiceSlot<TShellHooks> m_shellHooks;
    host::TServiceSlot<TSpellCheckPause> m_spellCheckPause;
    host::TServiceSlot<TLinkHost> m_linkHost;
    host::TServiceSlot<TInterfaceColourHost> m_interfaceColourHost;
    std::vector<TOptionsPeer*> m_peers;
};

/// Applies the interface colour of the current colour mode everywhere: colour-mode colours, command bars,
/// control boards, document windows, the main window and its menu bar.
class TInterfaceColourHost {
public:
    virtual ~TInterfaceColourHost();
    virtual void ApplyInterfaceColour() = 0;
};

/// The platform layer's registry of the program.
TPlatformRegistry& Services();

/// Installs into the model's registry what the platform layer provides it: its
/// services (questions, folders, the user folder, command-line switches) and
/// the option values it reads.
void InstallDefaultServices();

} // namespace platform
