#pragma once

// The dialog "Format de numérotation des pages": the kind of numbers of a section and whether its
// numbering continues from the previous section or restarts at a number.

#include "editing/Envelopes.h"
#include "host/base/TResult.h"
#include "platform/dialogs/DialogForms.h"

#include <functional>
#include <string>

namespace model {
class TDoc;
}

namespace dialogs {

/// The item of a number kind: 1 to 7 in that kind, each followed by ", ", then "...".
std::u16string PageNumberKindSample(uint8_t kind);

/// The page-number format dialog on a copy of the record; owned by ShowPageNumberFormatDialog.
class TPgnFmtForm : public platform::TStdDlgForm {
public:
    TPgnFmtForm(platform::TComponent* owner, const editing::TPageNumberSettings& settings);
    const char* ClassName() const override { return "TPgnFmtForm"; }

    host::TStatus LayoutStatus = host::TStatus::Ok();
    /// The choice as the controls show it: the kind, and -1 to continue or the first number.
    editing::TPageNumberSettings Settings() const;
    /// The radio buttons: continuing empties the number box; restarting starts at 1.
    void BtnsClick(platform::TComponent* sender);
    /// A number typed or stepped restarts the numbering at it.
    void EdtValChanged(platform::TComponent* sender);
    void DlgButtonClick(platform::TComponent* sender) override;

    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    void UpdateControls();
    editing::TPageNumberSettings m_settings;
    bool m_updating = false;
};

/// Asks the format of `settings`; true on OK, the record then holding the choice (unchanged when
/// nothing was changed).
bool ShowPageNumberFormatDialog(editing::TPageNumberSettings& settings);

} // namespace dialogs
