/*
 * Asks for the password of an encrypted document, in one dialog for opening and another for
 * saving. `AskPasswordForOpening` and `AskPasswordForSaving` each build a form and run it; its
 * `DlgButtonClick` refuses OK until the typed text passes the checks, and after that
 * `TakePassword` moves the text into a `TSecret` and empties the boxes. So `TakePassword` relies
 * on an accepted run and a form that still exists. The runs share two option bits in the settings
 * and one enciphered password kept in memory.
 */
#include "dialogs/tools/PasswordDialogs.h"

#include "dialogs/tools/HyphenationDialogs.h"
#include "platform/ui/ModalRun.h"
#include "files/EncryptedFormat.h"
#include "files/Encryption.h"
#include "host/base/TSecret.h"
#include "host/base/Utf.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TSpeedButton.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"

namespace dialogs {

using platform::TCheckBox;
using platform::TComponent;
using platform::TEdit;
using platform::TSpeedButton;

namespace {

// The password suggested for new encrypted documents, enciphered for memory; it lives as long as
// the run, never in the settings.
host::TSecret& SavingMemory()
{
    // Created on first use and never deleted, so no destructor runs at exit and late callers still
    // find it.
    static auto* memory = new host::TSecret;
    return *memory;
}

// The option bits: try the remembered password on every encrypted document; suggest the
// remembered one for new encrypted documents.
constexpr uint8_t TryOnEveryDocument = 1;
constexpr uint8_t SuggestForNewDocuments = 2;

bool OptionBit(uint8_t bit)
{
    return (platform::LoadSaveOptions().ReuseEncPass & bit) != 0;
}

void SetOptionBit(uint8_t bit, bool on)
{
    uint8_t& bits = platform::LoadSaveOptions().ReuseEncPass;
    // With both bits set, 3, turning off bit 2 gives 3 & ~2 = 1 and leaves the other option alone.
    // The casts are there because the operators work in `int`.
    bits = on ? uint8_t(bits | bit) : uint8_t(bits & ~bit);
}

// The text of a box, and the box emptied of it.
std::u16string Take(TEdit* edit)
{
    if (!edit)
        return {};
    std::u16string text = edit->GetWideCaption();
    edit->SetWideCaption(u"");
    return text;
}

void Wipe(std::u16string& text)
{
    // Overwritten before `clear`, which resets the length and need not touch the other characters
    // in the buffer. The size is in bytes: 8 characters are 16.
    host::WipeBytes(text.data(), text.size() * sizeof(char16_t));
    text.clear();
}

void ShowVerdict(const TPasswordVerdict& verdict)
{
    platform::ShowMessageBox(verdict.Message,
                             verdict.Warning ? platform::TMessageKind::Warning
                                             : platform::TMessageKind::Information,
                             platform::MessageButtons::Ok);
}

constexpr std::string_view EmptyValue = "Cette valeur ne peut pas être vide";

} // namespace

// Counts code points, not UTF-16 units: a letter, a surrogate pair and a letter are 4 units and
// count as 3. A surrogate without its partner counts as one.
size_t PasswordLength(std::u16string_view password)
{
    size_t count = 0;
    for (size_t i = 0; i < password.size(); ++i, ++count)
        if (host::IsHighSurrogate(password[i]) && i + 1 < password.size() &&
            host::IsLowSurrogate(password[i + 1]))
            ++i;
    return count;
}

TPasswordVerdict CheckOpeningPassword(std::u16string_view typed)
{
    // Emptiness is the one thing checked here; the minimum length applies to saving.
    if (typed.empty())
        return {false, std::string(EmptyValue)};
    return {true};
}

// The tests run in order and the first that fails gives the message, so a short first password is
// reported before a missing second one. The flags tell `DlgButtonClick` which boxes to empty and
// where the focus goes; an empty second box keeps the first password.
TPasswordVerdict CheckSavingPasswords(std::u16string_view first, std::u16string_view second)
{
    TPasswordVerdict verdict;
    if (first.empty()) {
        verdict.Message = EmptyValue;
        verdict.ClearSecond = true;
    } else if (PasswordLength(first) < MinSavingPasswordLength) {
        verdict.Message = platform::FormatMessageInt("Le mot de passe ne peut avoir moins de %d caractères.",
                                                     MinSavingPasswordLength);
        verdict.ClearFirst = verdict.ClearSecond = true;
    } else if (second.empty()) {
        verdict.Message = "S'il vous plaît, veuillez ressaisir le mot de passe.";
        verdict.FocusSecond = true;
    } else if (first != second) {
        verdict.Message = "Les mots de passe saisis doivent être identiques.";
        verdict.Warning = true;
        verdict.ClearFirst = verdict.ClearSecond = true;
    } else {
        verdict.Accepted = true;
    }
    return verdict;
}

// The option is kept in the settings but the password is not, so at the start of a run the option
// can be on with nothing to suggest.
bool SuggestsSavingPassword()
{
    return OptionBit(SuggestForNewDocuments) && !SavingMemory().Empty();
}

void ForgetSavingPassword()
{
    SavingMemory().Clear();
}

// The opening question.

TEncPswdForOpeningForm::TEncPswdForOpeningForm(TComponent* owner, bool rememberForAll) : TStdDlgForm(owner)
{
    RegisterToolLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    auto* edit = Find<TEdit>("Edt");
    if (auto* box = Find<TCheckBox>("MemChkBx"))
        box->SetChecked(rememberForAll);
    if (auto* button = Find<TSpeedButton>("ShowBtn"); button && edit)
        button->OnClick = [button, edit](TComponent*) {
            // The click flips the button's state by hand; a password character of 0 shows the
            // text.
            button->SetDown(!button->Down());
            edit->SetPasswordChar(button->Down() ? 0 : u'*');
        };
    SetActiveControl(edit);
}

TEncPswdForOpeningForm::~TEncPswdForOpeningForm()
{
    // Empties the box after a cancelled run too, when `TakePassword` has not done so.
    if (auto* edit = Find<TEdit>("Edt"))
        edit->SetWideCaption(u"");
}

void TEncPswdForOpeningForm::DlgButtonClick(TComponent* sender)
{
    TStdDlgForm::DlgButtonClick(sender);
    if (ModalResult() != platform::ModalResult::Ok)
        return;
    auto* edit = Find<TEdit>("Edt");
    std::u16string typed = edit ? edit->GetWideCaption() : std::u16string();
    const TPasswordVerdict verdict = CheckOpeningPassword(typed);
    // Wiped before the message box, which can stay open for long.
    Wipe(typed);
    if (verdict.Accepted)
        return;
    SetModalResult(platform::ModalResult::None);
    ShowVerdict(verdict);
    if (edit && edit->CanTakeFocus())
        edit->SetFocus();
}

void TEncPswdForOpeningForm::TakePassword(host::TSecret& password, bool& rememberForAll)
{
    std::u16string typed = Take(Find<TEdit>("Edt"));
    // The secret is stored as UTF-8, and both intermediate strings are overwritten once it has
    // been filled.
    std::string bytes = host::Utf16ToUtf8(typed);
    (void)password.Assign(bytes);
    host::WipeBytes(bytes.data(), bytes.size());
    Wipe(typed);
    auto* box = Find<TCheckBox>("MemChkBx");
    rememberForAll = box && box->Checked();
}

// The saving question.

TEncPswdForSavingForm::TEncPswdForSavingForm(TComponent* owner) : TStdDlgForm(owner)
{
    RegisterToolLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    auto* first = Find<TEdit>("Edt");
    auto* second = Find<TEdit>("Edt2");
    if (auto* box = Find<TCheckBox>("MemChkBx"))
        box->SetChecked(OptionBit(SuggestForNewDocuments));
    // The remembered password is deciphered just long enough to fill both boxes, so that an
    // untouched suggestion passes the equality check. `m_suggested` then marks the text as not
    // typed by the user.
    if (SuggestsSavingPassword() && first && second) {
        host::TSecret plain;
        files::GetEncryptionManager().DecipherFromMemory(SavingMemory(), plain);
        std::u16string text = host::Utf8ToUtf16(plain.View());
        plain.Clear();
        m_refreshing = true;
        first->SetWideCaption(text);
        second->SetWideCaption(text);
        m_refreshing = false;
        Wipe(text);
        m_suggested = true;
    }
    for (TEdit* edit : {first, second})
        if (edit)
            edit->OnChange = [this](TComponent* sender) {
                BoxChanged(sender);
            };
    if (auto* button = Find<TSpeedButton>("ShowBtn")) {
        // The characters cannot be shown while the suggestion stands; `BoxChanged` enables the
        // button when it is given up.
        button->SetEnabled(!m_suggested);
        button->OnClick = [this, button](TComponent*) {
            if (m_suggested)
                return;
            button->SetDown(!button->Down());
            ShowCharacters(button->Down());
        };
    }
    SetActiveControl(first);
}

TEncPswdForSavingForm::~TEncPswdForSavingForm()
{
    m_refreshing = true;
    for (const char* name : {"Edt", "Edt2"})
        if (auto* edit = Find<TEdit>(name))
            edit->SetWideCaption(u"");
}

void TEncPswdForSavingForm::ShowCharacters(bool shown)
{
    for (const char* name : {"Edt", "Edt2"})
        if (auto* edit = Find<TEdit>(name))
            edit->SetPasswordChar(shown ? 0 : u'*');
}

void TEncPswdForSavingForm::BoxChanged(TComponent* sender)
{
    if (m_refreshing || !m_suggested)
        return;
    // The suggestion is given up at the first change. A box whose whole text was typed over
    // keeps what was typed; a change inside the suggested password empties the box, so that
    // what is left of it cannot be shown. The other box always empties.
    m_suggested = false;
    m_refreshing = true;
    for (const char* name : {"Edt", "Edt2"}) {
        auto* edit = Find<TEdit>(name);
        if (!edit)
            continue;
        std::u16string text = edit->GetWideCaption();
        // Typing one letter over the selected text leaves a length of 1 and is kept; a Backspace
        // in an 8-character suggestion leaves 7, and the box is emptied.
        if (edit != sender || text.size() > 1)
            edit->SetWideCaption(u"");
        Wipe(text);
    }
    m_refreshing = false;
    if (auto* button = Find<TSpeedButton>("ShowBtn"))
        button->SetEnabled(true);
}

void TEncPswdForSavingForm::DlgButtonClick(TComponent* sender)
{
    TStdDlgForm::DlgButtonClick(sender);
    if (ModalResult() != platform::ModalResult::Ok)
        return;
    auto* first = Find<TEdit>("Edt");
    auto* second = Find<TEdit>("Edt2");
    std::u16string one = first ? first->GetWideCaption() : std::u16string();
    std::u16string two = second ? second->GetWideCaption() : std::u16string();
    const TPasswordVerdict verdict = CheckSavingPasswords(one, two);
    Wipe(one);
    Wipe(two);
    if (verdict.Accepted)
        return;
    SetModalResult(platform::ModalResult::None);
    ShowVerdict(verdict);
    // The form empties the boxes here, not the user, so `BoxChanged` must not take it for a change
    // to the suggestion.
    m_refreshing = true;
    if (verdict.ClearFirst && first)
        first->SetWideCaption(u"");
    if (verdict.ClearSecond && second)
        second->SetWideCaption(u"");
    m_refreshing = false;
    TEdit* focus = verdict.FocusSecond ? second : first;
    if (focus && focus->CanTakeFocus())
        focus->SetFocus();
}

void TEncPswdForSavingForm::TakePassword(host::TSecret& password)
{
    m_refreshing = true;
    std::u16string typed = Take(Find<TEdit>("Edt"));
    // The second text is read to empty its box and wipe it; `DlgButtonClick` has already found it
    // equal to the first.
    std::u16string again = Take(Find<TEdit>("Edt2"));
    m_refreshing = false;
    std::string bytes = host::Utf16ToUtf8(typed);
    (void)password.Assign(bytes);
    host::WipeBytes(bytes.data(), bytes.size());
    Wipe(typed);
    Wipe(again);
    auto* box = Find<TCheckBox>("MemChkBx");
    const bool suggest = box && box->Checked();
    // The tick is stored in the options; the password itself goes enciphered into the memory of
    // this run, or is erased from there when the box is unticked or missing.
    SetOptionBit(SuggestForNewDocuments, suggest);
    if (suggest)
        files::GetEncryptionManager().EncipherForMemory(password.View(), SavingMemory());
    else
        SavingMemory().Clear();
}

// On cancel it returns before anything is written, so `password`, `rememberForAll` and the option
// keep their values.
bool AskPasswordForOpening(host::TSecret& password, bool& rememberForAll)
{
    TEncPswdForOpeningForm form(nullptr, OptionBit(TryOnEveryDocument));
    if (!platform::RunModalAccepted(form))
        return false;
    form.TakePassword(password, rememberForAll);
    SetOptionBit(TryOnEveryDocument, rememberForAll);
    // Unticked, the password kept for every document is no longer tried; ticked, the loader
    // keeps the new one once it opened the document.
    if (!rememberForAll)
        files::ForgetRememberedPassword();
    return true;
}

bool AskPasswordForSaving(host::TSecret& password)
{
    TEncPswdForSavingForm form(nullptr);
    if (!platform::RunModalAccepted(form))
        return false;
    // Must come before the form goes: its destructor empties both boxes. This call also updates
    // the remembered password, which a cancelled run leaves as it was.
    form.TakePassword(password);
    return true;
}

} // namespace dialogs
