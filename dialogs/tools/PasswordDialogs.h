#pragma once

// The two password questions of encrypted documents: one when such a document
// is opened, one when it is saved (typed twice). Each can remember the password
// for the rest of the run, enciphered in memory only; nothing of it is ever
// written to the settings or to a file.

#include "platform/dialogs/DialogForms.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace host {
class TSecret;
}

namespace dialogs {

/// Passwords count characters (a character outside the basic plane is one).
constexpr size_t MaxPasswordLength = 64;
constexpr size_t MinSavingPasswordLength = 8;
size_t PasswordLength(std::u16string_view password);

/// What OK makes of the boxes: accepted, or the message, what to clear and where the focus goes.
struct TPasswordVerdict {
    bool Accepted = false;
    std::string Message;
    bool Warning = false; ///< a warning rather than an information
    bool ClearFirst = false;
    bool ClearSecond = false;
    bool FocusSecond = false;
};
TPasswordVerdict CheckOpeningPassword(std::u16string_view typed);
/// The checks in their order: first box empty, too short, second box empty, different.
TPasswordVerdict CheckSavingPasswords(std::u16string_view first, std::u16string_view second);

/// Whether the saving question proposes the password remembered for new encrypted documents: the
/// option asks for it and a password was remembered in this run.
bool SuggestsSavingPassword();
/// Forgets the password remembered for saving (the program's end does it too).
void ForgetSavingPassword();

/// "Mot de passe": the password of an encrypted document being opened. `rememberForAll` tells
/// whether the user wants it tried on every encrypted document of the run.
class TEncPswdForOpeningForm : public platform::TStdDlgForm {
public:
    TEncPswdForOpeningForm(platform::TComponent* owner, bool rememberForAll);
    ~TEncPswdForOpeningForm() override;
    const char* ClassName() const override { return "TEncPswdForOpeningForm"; }
    void DlgButtonClick(platform::TComponent* sender) override;
    /// The typed password into the secret (the box is emptied); the box's state.
    void TakePassword(host::TSecret& password, bool& rememberForAll);
    host::TStatus LayoutStatus = host::TStatus::Ok();
    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }
};

/// "Mot de passe du document": the password a document will need to be opened, typed twice.
/// While the boxes hold the remembered password unchanged the show button stays off; the first
/// change inside that password empties both boxes, so that it can never be revealed.
class TEncPswdForSavingForm : public platform::TStdDlgForm {
public:
    explicit TEncPswdForSavingForm(platform::TComponent* owner);
    ~TEncPswdForSavingForm() override;
    const char* ClassName() const override { return "TEncPswdForSavingForm"; }
    void DlgButtonClick(platform::TComponent* sender) override;
    void TakePassword(host::TSecret& password);
    bool HoldsSuggestion() const { return m_suggested; }
    host::TStatus LayoutStatus = host::TStatus::Ok();
    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    void BoxChanged(platform::TComponent* box);
    void ShowCharacters(bool shown);
    bool m_suggested = false;
    bool m_refreshing = false;
};

/// The questions as loading and saving ask them; false when cancelled.
bool AskPasswordForOpening(host::TSecret& password, bool& rememberForAll);
bool AskPasswordForSaving(host::TSecret& password);

} // namespace dialogs
