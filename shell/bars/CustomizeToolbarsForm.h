#pragma once

// The form of "Personnaliser les barres d'outils": not modal, on top, over the customisation
// controller; one at a time. Its list of available commands is where new buttons are dragged from.

#include "platform/dialogs/DialogForms.h"

#include <memory>
#include <vector>

namespace shell {

class TAvailableCommandDrag;
class TToolbarCustomisation;

class TCustomizeToolbarsForm : public platform::TFormEx {
public:
    /// Opens the customisation (the copies, the flag) for the time the form lives.
    explicit TCustomizeToolbarsForm(platform::TComponent* owner);
    ~TCustomizeToolbarsForm() override;
    const char* ClassName() const override { return "TCustomizeToolbarsForm"; }
    host::TStatus LayoutStatus = host::TStatus::Ok();

    TToolbarCustomisation& Controller() { return *m_controller; }
    /// Shows the controller's state.
    void ShowState();
    /// OK (only with a valid row count) or Annuler; the form then goes.
    bool Finish(bool keep);

private:
    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }
    void ShowMoreOptions();

    std::unique_ptr<TToolbarCustomisation> m_controller;
    /// The commands "Commandes disponibles :" shows, in its order, and the one being dragged from it.
    std::vector<int32_t> m_available;
    std::unique_ptr<TAvailableCommandDrag> m_drag;
    platform::TWindowState m_mainState = platform::TWindowState::wsNormal;
    bool m_filling = false;
};

/// Commands CustomizeToolbars and CustomizeToolbarsFromDocBar: the one customisation window, made
/// when there is none.
TCustomizeToolbarsForm& ShowCustomizeToolbars();
/// The idle work of the main window: a bar clicked there is selected in the open window, and a
/// bar's frame resized there is stored and shown.
void CustomizeToolbarsIdle();
/// The open customisation window; nullptr when none.
TCustomizeToolbarsForm* CustomizeToolbarsForm();

} // namespace shell
