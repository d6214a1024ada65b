/*
 * Lets the user pick the kind of page numbers and whether they continue or restart at a number.
 * The form edits its own copy of the record: the radio buttons and the number box write the start
 * into it at once, and UpdateControls then shows it again in both. The kind stays in the combo
 * until Settings() reads it. m_updating is raised while the code itself changes controls, so that
 * the handlers do not take those changes for the user's. The caller's record is written only after
 * OK.
 */
#include "dialogs/format/PageNumberFormat.h"

#include "dialogs/format/FontFormatForm.h"
#include "platform/ui/ModalRun.h"
#include "model/FieldInstructions.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TValEdit.h"

#include <memory>

namespace dialogs {

using namespace platform;

/// The number kinds: arabic, lower and upper letters, lower and upper roman.
constexpr uint8_t PageNumberKinds = 5;
constexpr int32_t MaxPageNumberStart = 32766;

std::u16string PageNumberKindSample(uint8_t kind)
{
    std::u16string text;
    for (int32_t n = 1; n <= 7; ++n)
        text += model::NumberToTextByKind(n, kind) + u", ";
    return text + u"...";
}

TPgnFmtForm::TPgnFmtForm(TComponent* owner, const editing::TPageNumberSettings& settings)
    : TStdDlgForm(owner), m_settings(settings)
{
    RegisterFormatLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    // A format beyond the five kinds has no item in the combo, so it falls back to 0, arabic.
    if (m_settings.Format >= PageNumberKinds)
        m_settings.Format = 0;
    if (auto* combo = Find<TComboBox>("CmbBx")) {
        for (uint8_t kind = 0; kind < PageNumberKinds; ++kind)
            combo->Items().AddW(PageNumberKindSample(kind));
    }
    if (auto* box = Find<TUpDownEdit>("InitNumUpDnEdt")) {
        box->SetSepDigits(0);
        box->SetMin(0);
        box->SetMax(MaxPageNumberStart);
        box->Increment = 1;
        m_updating = true;
        box->SetValue(1);
        m_updating = false;
        box->OnValChange = [this](TComponent* sender) {
            EdtValChanged(sender);
        };
    }
    for (const char* name : {"ContBtn", "RestartBtn"})
        if (auto* radio = Find<TRadioButton>(name))
            radio->OnClick = [this](TComponent* sender) {
                BtnsClick(sender);
            };
    UpdateControls();
    // The combo has no change handler: m_settings.Format keeps the opening value and Settings()
    // reads the index instead.
    if (auto* combo = Find<TComboBox>("CmbBx"))
        combo->SetItemIndex(m_settings.Format);
}

void TPgnFmtForm::UpdateControls()
{
    m_updating = true;
    // Negative means continue, so 0 is a real first number: -1 checks ContBtn and empties the box,
    // 0 checks RestartBtn and shows 0.
    const bool continues = m_settings.Start < 0;
    if (auto* radio = Find<TRadioButton>("ContBtn"))
        radio->SetChecked(continues);
    if (auto* radio = Find<TRadioButton>("RestartBtn"))
        radio->SetChecked(!continues);
    if (auto* box = Find<TUpDownEdit>("InitNumUpDnEdt")) {
        if (continues)
            box->SetUndefined(true);
        else
            box->SetValue(m_settings.Start);
    }
    m_updating = false;
}

void TPgnFmtForm::BtnsClick(TComponent* sender)
{
    // The flag is also up while EdtValChanged moves the focus; a click raised by that would put
    // the start back to 1 and lose the number typed.
    if (m_updating)
        return;
    if (sender == Find<TRadioButton>("ContBtn"))
        m_settings.Start = -1;
    else {
        m_settings.Start = 1;
        if (auto* box = Find<TUpDownEdit>("InitNumUpDnEdt"); box && box->CanTakeFocus())
            box->SetFocus();
    }
    UpdateControls();
}

void TPgnFmtForm::EdtValChanged(TComponent*)
{
    if (m_updating)
        return;
    auto* box = Find<TUpDownEdit>("InitNumUpDnEdt");
    // An emptied box gives no number, so the start keeps its last value.
    if (!box || box->Undefined())
        return;
    auto* continueButton = Find<TRadioButton>("ContBtn");
    // The focus must not stay on ContBtn, which UpdateControls is about to uncheck.
    if (continueButton && continueButton->Focused())
        if (auto* restart = Find<TRadioButton>("RestartBtn"); restart && restart->CanTakeFocus()) {
            m_updating = true;
            restart->SetFocus();
            m_updating = false;
        }
    m_settings.Start = box->Value();
    UpdateControls();
}

editing::TPageNumberSettings TPgnFmtForm::Settings() const
{
    editing::TPageNumberSettings settings = m_settings;
    // With no item selected the index is negative, and the format of the record is kept.
    if (auto* combo = Find<TComboBox>("CmbBx"); combo && combo->ItemIndex() >= 0)
        settings.Format = uint8_t(combo->ItemIndex());
    return settings;
}

void TPgnFmtForm::DlgButtonClick(TComponent* sender)
{
    auto* button = dynamic_cast<TDlgButton*>(sender);
    if (button && button->ButtonKind() == TDlgButtonKind::Cancel)
        return;
    SetModalResult(ModalResult::Ok);
}

bool ShowPageNumberFormatDialog(editing::TPageNumberSettings& settings)
{
    auto form = std::make_unique<TPgnFmtForm>(nullptr, settings);
    const bool accepted = platform::RunModalAccepted(*form);
    if (!accepted)
        return false;
    const editing::TPageNumberSettings chosen = form->Settings();
    // True tells the caller that OK was chosen, even when both values are the same as before.
    if (chosen.Format != settings.Format || chosen.Start != settings.Start) {
        settings.Format = chosen.Format;
        settings.Start = chosen.Start;
    }
    return true;
}

} // namespace dialogs
