#pragma once

// The dialogs "Raccourcis clavier" (a shortcut for a symbol or a format palette entry) and
// "Choisissez un raccourci" (the free shortcuts) on their stored layouts.

#include "dialogs/format/HotKeyEntry.h"
#include "host/base/TResult.h"
#include "platform/dialogs/DialogForms.h"

#include <functional>

namespace dialogs {

class TStyleAsker;
class TStyleHotKeyHolders;

/// The shortcut dialog; owned by ShowHotKeyDialog.
class THotKeyForm : public platform::TStdDlgForm {
public:
    THotKeyForm(platform::TComponent* owner, uint32_t code, std::u16string target, bool chordsAllowed,
                TStyleHotKeyHolders* holders, TStyleAsker& asker);
    const char* ClassName() const override { return "THotKeyForm"; }

    host::TStatus LayoutStatus = host::TStatus::Ok();
    THotKeyEntry& Entry() { return m_entry; }
    /// "...": the free-key chooser; its key goes into the capture box.
    void ChooseFreeKey();
    /// "Supprimer": no shortcut.
    void ClearKey();
    bool Accept();
    void DlgButtonClick(platform::TComponent* sender) override;

    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    void ShowKey();
    THotKeyEntry m_entry;
    TStyleHotKeyHolders* m_holders;
    TStyleAsker& m_asker;
};

/// The free-key chooser; owned by ShowFreeHotKeyChooser.
class TChooseHotKeyFrm : public platform::TStdDlgForm {
public:
    TChooseHotKeyFrm(platform::TComponent* owner, bool chordsAllowed, TStyleHotKeyHolders* holders);
    const char* ClassName() const override { return "TChooseHotKeyFrm"; }

    host::TStatus LayoutStatus = host::TStatus::Ok();
    const std::vector<uint32_t>& Keys() const { return m_keys; }
    /// The selected key; 0 when the list is empty.
    uint32_t Selected();

    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    std::vector<uint32_t> m_keys;
};

/// The shortcut dialog on `code` for the target named `target`; true on OK, with `code` the key
/// chosen (0: none). A key taken from another holder is taken at once.
bool ShowHotKeyDialog(uint32_t& code, std::u16string_view target, bool chordsAllowed,
                      TStyleHotKeyHolders* holders);
/// The free-key chooser; true on OK with `code` the key chosen.
bool ShowFreeHotKeyChooser(uint32_t& code, bool chordsAllowed, TStyleHotKeyHolders* holders);

} // namespace dialogs
