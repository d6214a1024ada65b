#pragma once

// The small dialog that asks for one line of text: a bookmark's name, a saved search's, an insert's.

#include "host/base/TResult.h"
#include "platform/dialogs/DialogForms.h"

#include <functional>
#include <string>
#include <string_view>

namespace dialogs {

/// Refuses a text by answering false; it says why itself.
using TStringCheck = std::function<bool(const std::u16string& text)>;

/// The one-line entry dialog; owned by whoever runs it (EditString).
class TStrEditForm : public platform::TStdDlgForm {
public:
    TStrEditForm(platform::TComponent* owner, std::u16string_view text, std::u16string_view caption,
                 int32_t maxLength, TStringCheck check);
    const char* ClassName() const override { return "TStrEditForm"; }

    host::TStatus LayoutStatus = host::TStatus::Ok();
    std::u16string Text() const;
    /// OK's check: the caller's, which keeps the dialog open with the focus in the box when it refuses.
    bool Accept();
    void DlgButtonClick(platform::TComponent* sender) override;

private:
    TStringCheck m_check;
};

/// Asks for one line of text under `caption`, at most `maxLength` characters (0: no limit). True on OK,
/// with `text` changed only then.
bool EditString(std::u16string& text, std::u16string_view caption, int32_t maxLength,
                const TStringCheck& check = {});

} // namespace dialogs
