#pragma once

// The hyphenation options of a document ("Coupe de mots : %s").

#include "model/LanguageId.h"
#include "platform/dialogs/DialogForms.h"

#include <cstdint>
#include <functional>

namespace model {
struct THyphenationSettings;
}

namespace dialogs {

class THyphOptForm : public platform::TStdDlgForm {
public:
    explicit THyphOptForm(platform::TComponent* owner);
    ~THyphOptForm() override;
    const char* ClassName() const override { return "THyphOptForm"; }
    host::TStatus LayoutStatus = host::TStatus::Ok();

    void Init(const model::THyphenationSettings& options, model::TLanguageId language);
    /// The values the controls hold.
    void Collect(model::THyphenationSettings& options) const;
    void DlgButtonClick(platform::TComponent* sender) override;
    void CustBtnClick();

private:
    model::TLanguageId m_language{};
};

/// The result of the options dialog.
enum class THyphOptionsResult { Accepted = 0, Cancelled = 1, Manual = 2 };

/// Runs the dialog for a document's options and language; on Accepted and Manual
/// `options` holds the dialog's values. Cancelling also undoes the changes made
/// to the language's hyphenated words from it.
THyphOptionsResult ShowHyphOptionsDialog(model::THyphenationSettings& options, model::TLanguageId language);

} // namespace dialogs
