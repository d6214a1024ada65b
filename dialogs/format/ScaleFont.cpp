/*
 * Asks for a percentage and scales the font sizes of the selection by it. ShowScaleFontDialog
 * calls ShowFontScaleDialog, which runs the form and, on OK, stores the percentage in the general
 * options, where the next run finds its starting value. The document is stepped only after the
 * form is gone.
 */
#include "dialogs/format/ScaleFont.h"

#include "dialogs/format/FontFormatForm.h"
#include "platform/ui/ModalRun.h"
#include "editing/Actions.h"
#include "editing/Formatting.h"
#include "model/TCharFormat.h"
#include "platform/controls/TValEdit.h"
#include "platform/settings/OptionRecords.h"

#include <memory>

namespace dialogs {

using namespace platform;

TScaleFontForm::TScaleFontForm(TComponent* owner, int32_t percent) : TStdDlgForm(owner)
{
    RegisterFormatLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    SetHelpContext(17000);
    if (auto* box = dynamic_cast<TUpDownEdit*>(FindComponent("ScaleEdit"))) {
        box->SetSepDigits(0);
        box->SetMin(1);
        box->SetMax(1000);
        box->SetTailString(u" %");
        box->Increment = 10;
        // A stored percentage outside 1 to 1000 is replaced by 200, so the box opens on a value
        // its own limits allow.
        box->SetValue(percent >= 1 && percent <= 1000 ? percent : 200);
    }
}

int32_t TScaleFontForm::Percent() const
{
    auto* box = dynamic_cast<TValEdit*>(FindComponent("ScaleEdit"));
    return box ? box->Value() : 100;
}

bool TScaleFontForm::Accept()
{
    auto* box = dynamic_cast<TValEdit*>(FindComponent("ScaleEdit"));
    return box && box->Validate();
}

void TScaleFontForm::DlgButtonClick(TComponent* sender)
{
    auto* button = dynamic_cast<TDlgButton*>(sender);
    // Cancel skips the check, so a bad number in the box can't keep the user from leaving.
    if (button && button->ButtonKind() == TDlgButtonKind::Cancel)
        return;
    SetModalResult(Accept() ? ModalResult::Ok : ModalResult::None);
}

bool ShowFontScaleDialog(int32_t& percent)
{
    auto form = std::make_unique<TScaleFontForm>(nullptr, GeneralOptions().FntScale);
    const bool accepted = platform::RunModalAccepted(*form);
    if (!accepted)
        return false;
    percent = form->Percent();
    GeneralOptions().FntScale = percent;
    // 100 leaves sizes as they are: it is remembered for the next run but answered with false, and
    // ShowScaleFontDialog then leaves the document alone.
    return percent != 100;
}

bool ShowScaleFontDialog(model::TDoc& doc)
{
    int32_t percent = 100;
    if (!ShowFontScaleDialog(percent))
        return false;
    // A step of 2000 plus a percentage scales the sizes by it.
    editing::actions::StepCharAttribute(doc, {}, {model::CharAttr::Size, 2000 + percent});
    return true;
}

} // namespace dialogs
