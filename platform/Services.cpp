// The platform layer's registry and the null object of every interface it holds.

#include "platform/Services.h"

#include "platform/settings/ModelOptions.h"
#include "platform/settings/OptionsPeers.h"
#include "platform/system/AppFolders.h"
#include "platform/system/Links.h"
#include "platform/system/MessageBoxes.h"
#include "platform/ui/TApp.h"
#include "platform/ui/SpellCheckPause.h"
#include "model/Services.h"
#include "platform/system/ModelPlatform.h"

#include <algorithm>
#include <cstdio>

namespace platform {

static void Missing(const char* call)
{
    host::ReportUninstalledCall(call);
}

namespace {

/// The text goes to the standard error stream and the answer is the most
/// cautious button of the set: Annuler, else Non, else OK.
class TNullMessageBoxes final : public TMessageBoxPresenter {
public:
    ModalResult ShowMessageBox(std::string_view text, TMessageKind, uint16_t buttons) override
    {
        Missing("platform::TMessageBoxPresenter::ShowMessageBox");
        std::fprintf(stderr, "corvalen: %.*s\n", int(text.size()), text.data());
        if (buttons & MessageButtons::Cancel)
            return ModalResult::Cancel;
        if (buttons & MessageButtons::No)
            return ModalResult::No;
        return ModalResult::Ok;
    }
};

/// No folder is picked.
class TNullFolderPicker final : public TFolderPicker {
public:
    bool PickFolder(std::u16string_view, std::u16string&) override
    {
        return Missing("platform::TFolderPicker::PickFolder"), false;
    }
};

/// Escape is not taken from the windows; the end of the session closes nothing; no hot key, chord,
/// sound, interface refresh or activity stamp answers; shortcuts are written plainly.
class TNullShellHooks final : public TShellHooks {
public:
    void RegisterEscapeKey() override { Missing("platform::TShellHooks::RegisterEscapeKey"); }
    void UnregisterEscapeKey() override { Missing("platform::TShellHooks::UnregisterEscapeKey"); }
    void EndSession() override { Missing("platform::TShellHooks::EndSession"); }
    bool KeyDownNotify(TMessage&) override { return Missing("platform::TShellHooks::KeyDownNotify"), false; }
    bool SysKeyDownNotify(TMessage&) override
    {
        return Missing("platform::TShellHooks::SysKeyDownNotify"), false;
    }
    bool SysCharNotify(TMessage&) override { return Missing("platform::TShellHooks::SysCharNotify"), false; }
    bool IsChordPrefix(uint32_t) override { return Missing("platform::TShellHooks::IsChordPrefix"), false; }
    std::string HotKeyToText(uint32_t code) override
    {
        Missing("platform::TShellHooks::HotKeyToText");
        return PlainHotKeyText(code);
    }
    void PlaySoundEvent(int32_t) override { Missing("platform::TShellHooks::PlaySoundEvent"); }
    void RequestUIUpdate() override { Missing("platform::TShellHooks::RequestUIUpdate"); }
    void StampActivityTime() override { Missing("platform::TShellHooks::StampActivityTime"); }
    void ExecuteCommand(int32_t) override { Missing("platform::TShellHooks::ExecuteCommand"); }
    void ShowHelpTopic(uint32_t) override { Missing("platform::TShellHooks::ShowHelpTopic"); }
    model::TDoc* ActiveDocument() override
    {
        return Missing("platform::TShellHooks::ActiveDocument"), nullptr;
    }
    void PlaceFloatingForm(TForm&, uint8_t) override { Missing("platform::TShellHooks::PlaceFloatingForm"); }
};

/// No spell checker exists, so there is nothing to pause.
class TNullSpellCheckPause final : public TSpellCheckPause {
public:
    bool CheckerExists() override { return false; }
    void SetPaused(bool) override { Missing("platform::TSpellCheckPause::SetPaused"); }
};

/// No address is opened, no document is known, nothing reaches the clipboard.
class TNullLinkHost final : public TLinkHost {
public:
    TLinkOpenResult OpenUrl(std::u16string_view) override
    {
        return Missing("platform::TLinkHost::OpenUrl"), TLinkOpenResult::Failed;
    }
    bool ActivateOpenDocument(std::u16string_view) override
    {
        return Missing("platform::TLinkHost::ActivateOpenDocument"), false;
    }
    bool OpenInProgram(std::u16string_view) override
    {
        return Missing("platform::TLinkHost::OpenInProgram"), false;
    }
    void PutTextOnClipboard(std::u16string_view) override
    {
        Missing("platform::TLinkHost::PutTextOnClipboard");
    }
};

/// The colour is not applied anywhere.
class TNullInterfaceColourHost final : public TInterfaceColourHost {
public:
    void ApplyInterfaceColour() override { Missing("platform::TInterfaceColourHost::ApplyInterfaceColour"); }
};

/// The null objects live as long as the program, so that nothing that runs at
/// exit meets a destroyed one.
struct TNulls {
    TNullMessageBoxes MessageBoxes;
    TNullFolderPicker FolderPicker;
    TNullShellHooks ShellHooks;
    TNullSpellCheckPause SpellCheckPause;
    TNullLinkHost LinkHost;
    TNullInterfaceColourHost InterfaceColourHost;
};

} // namespace

static TNulls& Nulls()
{
    static auto* nulls = new TNulls;
    return *nulls;
}

TPlatformRegistry::TPlatformRegistry()
    : m_messageBoxes(*this, "platform::Services().MessageBoxes()", Nulls().MessageBoxes),
      m_folderPicker(*this, "platform::Services().FolderPicker()", Nulls().FolderPicker),
      m_shellHooks(*this, "platform::Services().ShellHooks()", Nulls().ShellHooks),
      m_spellCheckPause(*this, "platform::Services().SpellCheckPause()", Nulls().SpellCheckPause),
      m_linkHost(*this, "platform::Services().LinkHost()", Nulls().LinkHost),
      m_interfaceColourHost(*this, "platform::Services().InterfaceColourHost()", Nulls().InterfaceColourHost)
{
}

TPlatformRegistry::~TPlatformRegistry() = default;

TInterfaceColourHost::~TInterfaceColourHost() = default;

void TPlatformRegistry::Install(TOptionsPeer* peer)
{
    if (peer && std::find(m_peers.begin(), m_peers.end(), peer) == m_peers.end())
        m_peers.push_back(peer);
}

void TPlatformRegistry::Uninstall(const TOptionsPeer* peer)
{
    std::erase(m_peers, peer);
}

void TPlatformRegistry::Reset()
{
    m_messageBoxes.Reset();
    m_folderPicker.Reset();
    m_shellHooks.Reset();
    m_spellCheckPause.Reset();
    m_linkHost.Reset();
    m_interfaceColourHost.Reset();
    m_peers.clear();
}

TPlatformRegistry& Services()
{
    static auto* registry = new TPlatformRegistry;
    return *registry;
}

void InstallDefaultServices()
{
    model::Services().Install(&ModelPlatformServices());
    model::Services().Install(&ModelOptions());
}

} // namespace platform
