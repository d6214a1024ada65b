/*
 * Runs a modal box that asks for one line of text and hands it back on OK. EditString builds the
 * form, which cuts the starting text to the limit, and the caller's check runs when a button other
 * than Cancel is clicked. The caller's string is written only after the dialog was accepted.
 */
#include "dialogs/format/StringEdit.h"

#include "dialogs/format/FontFormatForm.h"
#include "platform/ui/ModalRun.h"
#include "platform/controls/TEdit.h"

#include <memory>

namespace dialogs {

using namespace platform;

TStrEditForm::TStrEditForm(TComponent* owner, std::u16string_view text, std::u16string_view caption,
                           int32_t maxLength, TStringCheck check)
    : TStdDlgForm(owner), m_check(std::move(check))
{
    RegisterFormatLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    SetWideCaption(caption);
    if (auto* edit = dynamic_cast<TEdit*>(FindComponent("TextEdit"))) {
        // A limit of 0 or less sets none. Otherwise the count is in UTF-16 units: with a limit of
        // 5, "abcdefg" opens as "abcde".
        if (maxLength > 0)
            edit->SetMaxLength(maxLength);
        // A text longer than the limit is cut: the box could not hold it.
        edit->SetWideCaption(
            maxLength > 0 && text.size() > size_t(maxLength) ? text.substr(0, size_t(maxLength)) : text);
    }
}

std::u16string TStrEditForm::Text() const
{
    auto* edit = dynamic_cast<TEdit*>(FindComponent("TextEdit"));
    return edit ? edit->GetWideCaption() : std::u16string();
}

bool TStrEditForm::Accept()
{
    // An empty check accepts whatever is in the box, the empty text included.
    if (!m_check || m_check(Text()))
        return true;
    if (auto* edit = dynamic_cast<TEdit*>(FindComponent("TextEdit")); edit && edit->CanTakeFocus())
        edit->SetFocus();
    return false;
}

void TStrEditForm::DlgButtonClick(TComponent* sender)
{
    auto* button = dynamic_cast<TDlgButton*>(sender);
    if (button && button->ButtonKind() == TDlgButtonKind::Cancel)
        return;
    // None leaves the dialog running after a refusal, so the user can correct the text.
    SetModalResult(Accept() ? ModalResult::Ok : ModalResult::None);
}

bool EditString(std::u16string& text, std::u16string_view caption, int32_t maxLength,
                const TStringCheck& check)
{
    auto form = std::make_unique<TStrEditForm>(nullptr, text, caption, maxLength, check);
    const bool accepted = platform::RunModalAccepted(*form);
    if (accepted)
        text = form->Text();
    return accepted;
}

} // namespace dialogs
