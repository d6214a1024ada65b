#pragma once

// The dialog "Modifier la taille de la police": a percentage by which the selected text's sizes grow
// or shrink.

#include "host/base/TResult.h"
#include "platform/dialogs/DialogForms.h"

#include <functional>

namespace model {
class TDoc;
}

namespace dialogs {

/// The font scale dialog; owned by ShowFontScaleDialog.
class TScaleFontForm : public platform::TStdDlgForm {
public:
    TScaleFontForm(platform::TComponent* owner, int32_t percent);
    const char* ClassName() const override { return "TScaleFontForm"; }

    host::TStatus LayoutStatus = host::TStatus::Ok();
    /// OK's check of the percentage, 1 to 1000.
    bool Accept();
    int32_t Percent() const;
    void DlgButtonClick(platform::TComponent* sender) override;

    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }
};

/// Asks a percentage, starting at the one last accepted; true only on OK with a value other than 100.
bool ShowFontScaleDialog(int32_t& percent);
/// The selection's font sizes scaled by the percentage asked.
bool ShowScaleFontDialog(model::TDoc& doc);

} // namespace dialogs
