#pragma once

// "Raccourcis clavier" and "Raccourcis clavier attribués": thin forms over the hot-key controller.

#include "platform/dialogs/DialogForms.h"
#include "shell/hotkeys/HotKeysController.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace shell {

class THotKeyManager;

class THotKeysFrm : public platform::TStdDlgForm {
public:
    THotKeysFrm(platform::TComponent* owner, THotKeysController& controller);
    const char* ClassName() const override { return "THotKeysFrm"; }
    host::TStatus LayoutStatus = host::TStatus::Ok();

    THotKeysController& Controller() { return m_controller; }
    /// Shows the controller's lists and states.
    void ShowState();
    /// OK asks first when a typed key is left unassigned.
    void DlgButtonClick(platform::TComponent* sender) override;

private:
    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }
    void Act(void (THotKeysController::*action)());
    void FillList(const char* name, const std::vector<std::u16string>& lines, int32_t selected);
    void DrawItem(int32_t index, const host::TRect& rect, uint32_t state);

    THotKeysController& m_controller;
    bool m_filling = false;
};

/// "Raccourcis clavier attribués": the lines in two columns, the user's own in bold.
class TAssignedHotKeysForm : public platform::TFormEx {
public:
    TAssignedHotKeysForm(platform::TComponent* owner, std::vector<TAssignedHotKey> lines);
    const char* ClassName() const override { return "TAssignedHotKeysForm"; }
    host::TStatus LayoutStatus = host::TStatus::Ok();
    const std::vector<TAssignedHotKey>& Lines() const { return m_lines; }
    /// "&Copier dans le presse-papiers".
    void CopyToClipboard();

private:
    void DrawLine(int32_t index, const host::TRect& rect, uint32_t state);
    std::vector<TAssignedHotKey> m_lines;
};

/// Runs "Raccourcis clavier" on the program's hot-key manager. OK keeps the changes, rebinds the main
/// menu so that its key texts follow and asks for a refresh; any other end puts back the user's keys
/// and the four value lists as they were.
bool ShowHotKeysDialog();
/// Shows "Raccourcis clavier attribués" modally.
void ShowAssignedHotKeys(THotKeyManager& manager);

} // namespace shell
