/*
 * Runs the modal dialog for a document's hyphenation settings. ShowHyphOptionsDialog fills the
 * controls through Init, runs the form, and reads them back through Collect only when it ends with
 * Ok or Yes. The custom words button is different: it changes the language's own exception data at
 * once, so a copy taken before the run is put back on any other result. Controls are looked up by
 * name, and a control that isn't found is skipped.
 */
#include "dialogs/tools/HyphOptionsDialog.h"

#include "dialogs/tools/HyphenationDialogs.h"
#include "platform/ui/ModalRun.h"

#include "host/base/Utf.h"
#include "language/hyphenation/HyphManager.h"
#include "model/DocTypes.h"
#include "model/Languages.h"
#include "model/Units.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TValEdit.h"
#include "platform/system/MessageBoxes.h"

namespace dialogs {

using namespace platform;

static constexpr std::u16string_view NoLimit = u"Pas de limite";

// Gives null when the component found is of another type, so callers test the result before use.
template <typename T> static T* Find(const TForm& form, const char* name)
{
    return dynamic_cast<T*>(form.FindComponent(name));
}

THyphOptForm::THyphOptForm(TComponent* owner) : TStdDlgForm(owner)
{
    RegisterToolLayouts();
    // Comes before the handlers are set, because the lookups below need the components that the
    // layout brings.
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    SetHelpContext(37510);
    if (auto* button = Find<TButton>(*this, "CustBtn"))
        button->OnClick = [this](TComponent*) {
            CustBtnClick();
        };
    // "&Manuelle..." goes through the button row's handler, as its buttons do.
    if (auto* button = Find<TButton>(*this, "ManBtn"))
        button->OnClick = [this](TComponent* sender) {
            DlgButtonClick(sender);
        };
    if (auto* limit = Find<TUpDownEdit>(*this, "HyphLimitEdt")) {
        // Only these exact words are read as 0, which lets a field showing text instead of a
        // number pass as a value.
        limit->OnParse = [](std::u16string_view text, int32_t& value) {
            if (text != NoLimit)
                return false;
            value = 0;
            return true;
        };
        // Stepping down to 0 would leave a bare digit; the words replace it, as Init does for a
        // stored 0.
        limit->OnStep = [limit](TComponent*) {
            if (limit->Value() == 0)
                limit->SetWideCaption(NoLimit);
        };
    }
}

THyphOptForm::~THyphOptForm() = default;

void THyphOptForm::Init(const model::THyphenationSettings& options, model::TLanguageId language)
{
    m_language = language;
    SetCaption("Coupe de mots : " + host::Utf16ToUtf8(model::LanguageName(language)));
    if (auto* box = Find<TCheckBox>(*this, "AutoBx"))
        box->SetChecked(options.Automatic);
    if (auto* box = Find<TCheckBox>(*this, "CapsBx"))
        box->SetChecked(options.Capitals);
    if (auto* zone = Find<TUpDownEdit>(*this, "HyphZoneEdt")) {
        zone->SetUnitTail();
        // The limits are written in twips, 1440 to the inch: 144 is a tenth of an inch and 31680
        // is 22 inches.
        zone->SetMin(model::TwipsToUnits(144));
        zone->SetMax(model::TwipsToUnits(31680));
        zone->SetTwips(options.ZoneTwips);
    }
    if (auto* limit = Find<TUpDownEdit>(*this, "HyphLimitEdt")) {
        limit->SetSepDigits(0);
        limit->Increment = 1;
        limit->SetMin(0);
        limit->SetMax(32767);
        if (options.ConsecutiveLimit != 0)
            limit->SetValue(options.ConsecutiveLimit);
        else
            limit->SetWideCaption(NoLimit);
    }
}

// An option whose control is missing keeps the value the caller passed in.
void THyphOptForm::Collect(model::THyphenationSettings& options) const
{
    if (auto* box = Find<TCheckBox>(*this, "AutoBx"))
        options.Automatic = box->Checked();
    if (auto* box = Find<TCheckBox>(*this, "CapsBx"))
        options.Capitals = box->Checked();
    if (auto* zone = Find<TUpDownEdit>(*this, "HyphZoneEdt"))
        options.ZoneTwips = zone->GetTwips();
    if (auto* limit = Find<TUpDownEdit>(*this, "HyphLimitEdt"))
        options.ConsecutiveLimit = limit->Value();
}

// The manual button skips the base handler, while other buttons go through it first and continue
// only if it set Ok. Both paths then need valid fields.
void THyphOptForm::DlgButtonClick(TComponent* sender)
{
    auto* manual = Find<TButton>(*this, "ManBtn");
    const bool isManual = sender && sender == manual;
    if (!isManual) {
        TStdDlgForm::DlgButtonClick(sender);
        if (ModalResult() != platform::ModalResult::Ok)
            return;
    }
    auto* zone = Find<TUpDownEdit>(*this, "HyphZoneEdt");
    auto* limit = Find<TUpDownEdit>(*this, "HyphLimitEdt");
    if ((zone && !zone->Validate()) || (limit && !limit->Validate())) {
        // Takes back the Ok that the base handler has just set, so the dialog stays open on the
        // wrong field.
        SetModalResult(platform::ModalResult::None);
        return;
    }
    if (!isManual)
        return;
    auto* automatic = Find<TCheckBox>(*this, "AutoBx");
    if (automatic && automatic->Checked()) {
        if (AskConfirmation(
                "La coupe de mots manuelle ne peut pas être lancée en même temps que la coupe de mots "
                "automatique. La coupe de mots automatique sera désactivée pour ce document si vous "
                "choisissez de lancer la coupe de mots manuelle.\r\rCliquez \"Oui\" si vous voulez "
                "toujours lancer la coupe de mots manuelle.\r\rCliquez \"Non\" si vous voulez retourner "
                "à la boîte de dialogue de coupe de mots.",
                TMessageKind::Confirmation, 22) != platform::ModalResult::Yes)
            return;
        // Collect reads this box after the run, so the caller gets Automatic as false along with
        // the Manual result.
        automatic->SetChecked(false);
    }
    // Yes, as opposed to Ok, is what ShowHyphOptionsDialog turns into Manual.
    SetModalResult(platform::ModalResult::Yes);
}

void THyphOptForm::CustBtnClick()
{
    (void)ShowHyphExceptionsDialog(language::GetHyphManager().GetLangData(m_language), u"");
}

THyphOptionsResult ShowHyphOptionsDialog(model::THyphenationSettings& options, model::TLanguageId language)
{
    THyphOptForm form(nullptr);
    form.Init(options, language);
    language::TLangHyphData& data = language::GetHyphManager().GetLangData(language);
    // A copy by value, so edits made from the dialog don't reach it.
    const std::vector<std::u16string> savedForms = data.ExceptionForms();
    const platform::ModalResult result = platform::RunModal(form);
    if (result == platform::ModalResult::Ok || result == platform::ModalResult::Yes) {
        form.Collect(options);
        return result == platform::ModalResult::Ok ? THyphOptionsResult::Accepted
                                                   : THyphOptionsResult::Manual;
    }
    data.SetExceptionForms(savedForms);
    return THyphOptionsResult::Cancelled;
}

} // namespace dialogs
