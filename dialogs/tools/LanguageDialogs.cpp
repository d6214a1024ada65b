/*
 * Two dialogs that let the user pick a language. Each form's Init fills a control from the
 * language manager and keeps the same rows in m_listed, so the selected item's index leads back to
 * a language id; the two must stay in the same order. Init has to run before the form is shown.
 * When OK is pressed, the button handler puts the choice among the recent languages. The two Show
 * functions at the end build a form, run it modally and pass the choice on only when it was
 * accepted.
 */
#include "dialogs/tools/LanguageDialogs.h"

#include "dialogs/tools/HyphenationDialogs.h"
#include "platform/ui/ModalRun.h"

#include "graphics/LanguageItem.h"
#include "language/spell/Spelling.h"
#include "model/Languages.h"
#include "editing/Actions.h"
#include "model/TDoc.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TListBox.h"

#include "host/locale/Language.h"

namespace dialogs {

using namespace platform;

static TListBox* LanguageList(const TForm& form)
{
    return dynamic_cast<TListBox*>(form.FindComponent("LangLstBx"));
}

TChooseLangForm::TChooseLangForm(TComponent* owner) : TStdDlgForm(owner)
{
    RegisterToolLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    if (TListBox* list = LanguageList(*this)) {
        list->SetStyle(lbOwnerDrawFixed);
        // The rows are drawn from m_listed rather than from the item's text, so DrawItem needs the
        // index alone.
        list->OnDrawItem = [this](TComponent*, int32_t index, const host::TRect& rect, TOwnerDrawState) {
            DrawItem(index, rect);
        };
        // A double click accepts, as OK does.
        list->OnDblClick = [this](TComponent*) {
            // The button handler runs first so that the selection is stored in m_chosen before the
            // dialog closes; the result is forced to OK only if the handler left none.
            DlgButtonClick(this);
            if (ModalResult() == platform::ModalResult::None)
                SetModalResult(platform::ModalResult::Ok);
        };
    }
}

TChooseLangForm::~TChooseLangForm() = default;

void TChooseLangForm::Init(model::TLanguageId language, uint32_t flags)
{
    const model::TLangManager& manager = model::GetLangManager();
    m_listed.clear();
    manager.FillLanguageList(m_listed, (flags & chooselang::OfferNone) != 0, language);
    m_recentCount = manager.History().size();
    TListBox* list = LanguageList(*this);
    if (!list)
        return;
    list->Items().Clear();
    int32_t selected = -1;
    for (size_t i = 0; i < m_listed.size(); ++i) {
        list->Items().AddW(m_listed[i].first);
        // A language can stand both among the recent ones and in the full list; the test on
        // `selected` keeps the first row. Without a match -1 stays, which selects nothing.
        if (selected < 0 && m_listed[i].second == language)
            selected = int32_t(i);
    }
    list->SetItemIndex(selected);
}

void TChooseLangForm::DrawItem(int32_t index, const host::TRect& rect)
{
    TListBox* list = LanguageList(*this);
    if (!list || index < 0 || size_t(index) >= m_listed.size())
        return;
    const model::TLanguageId id = m_listed[size_t(index)].second;
    // The third argument is true for the last recent row only: with 3 recent languages that is
    // index 2. An empty HasDictionary counts as no dictionary.
    graphics::DrawLanguageItem(id, list->Canvas(), m_recentCount > 0 && size_t(index) + 1 == m_recentCount,
                               rect, HasDictionary && HasDictionary(id));
}

void TChooseLangForm::DlgButtonClick(TComponent* sender)
{
    TStdDlgForm::DlgButtonClick(sender);
    TListBox* list = LanguageList(*this);
    const int32_t index = list ? list->ItemIndex() : -1;
    // Recorded whichever button was pressed, so a caller must look at the modal result before
    // using Chosen().
    m_chosen =
        index >= 0 && size_t(index) < m_listed.size() ? m_listed[size_t(index)].second : model::UnsetLanguage;
    if (ModalResult() == platform::ModalResult::Ok && m_chosen != model::UnsetLanguage)
        model::GetLangManager().AddToHistory(m_chosen);
}

TDefLangForm::TDefLangForm(TComponent* owner) : TStdDlgForm(owner)
{
    RegisterToolLayouts();
    LayoutStatus = LoadStoredLayout();
    SetHelpContext(16100);
    Buttons().RebuildButtons();
    if (auto* box = Find<TCheckBox>("ChkBx"))
        box->OnClick = [this](TComponent*) {
            SyncEnabled();
        };
    if (auto* button = Find<TButton>("DefBtn"))
        button->OnClick = [this](TComponent*) {
            // Called at once with the current value, none included when the box is off, whichever
            // button closes the dialog later.
            if (ApplyToTemplate)
                ApplyToTemplate(Chosen());
        };
}

TDefLangForm::~TDefLangForm() = default;

void TDefLangForm::Init(model::TLanguageId language)
{
    m_listed.clear();
    // A document without a default still gets a useful selection: the user's own language is
    // preselected while the box stays off.
    const model::TLanguageId shown =
        language != model::TLanguageId{} ? language : model::LanguageIdOf(host::UserDefaultLanguageId());
    model::GetLangManager().FillLanguageList(m_listed, true, shown);
    if (auto* combo = Find<TComboBox>("CmbBx")) {
        combo->Items().Clear();
        int32_t selected = -1;
        for (size_t i = 0; i < m_listed.size(); ++i) {
            combo->Items().AddW(m_listed[i].first);
            if (selected < 0 && m_listed[i].second == shown)
                selected = int32_t(i);
        }
        combo->SetItemIndex(selected);
    }
    if (auto* box = Find<TCheckBox>("ChkBx"))
        box->SetChecked(language != model::TLanguageId{});
    // Called directly, so the list's state is right even if setting the box raised no click.
    SyncEnabled();
}

void TDefLangForm::SyncEnabled()
{
    auto* box = Find<TCheckBox>("ChkBx");
    if (auto* combo = Find<TComboBox>("CmbBx"))
        combo->SetEnabled(box && box->Checked());
}

// Reads the controls each time instead of a stored value, so the form must still exist when it is
// called.
model::TLanguageId TDefLangForm::Chosen() const
{
    auto* box = Find<TCheckBox>("ChkBx");
    auto* combo = Find<TComboBox>("CmbBx");
    if (!box || !box->Checked() || !combo)
        return model::TLanguageId{};
    const int32_t index = combo->ItemIndex();
    return index >= 0 && size_t(index) < m_listed.size() ? m_listed[size_t(index)].second
                                                         : model::TLanguageId{};
}

void TDefLangForm::DlgButtonClick(TComponent* sender)
{
    TStdDlgForm::DlgButtonClick(sender);
    const model::TLanguageId chosen = Chosen();
    if (ModalResult() == platform::ModalResult::Ok && chosen != model::TLanguageId{})
        model::GetLangManager().AddToHistory(chosen);
}

bool ShowDefaultLanguageDialog(model::TDoc& doc,
                               const std::function<void(model::TLanguageId language)>& applyToTemplate)
{
    TDefLangForm form(nullptr);
    form.Init(doc.DefaultLanguage);
    form.ApplyToTemplate = applyToTemplate;
    if (!platform::RunModalAccepted(form))
        return false;
    // With the box off Chosen() is the empty id, which is passed on as well and so replaces an
    // earlier default.
    editing::actions::SetDefaultLanguage(doc, form.Chosen());
    return true;
}

bool ShowChooseLanguageDialog(model::TLanguageId& language, uint32_t flags, const std::string& caption,
                              uint32_t helpTopic)
{
    TChooseLangForm form(nullptr);
    form.SetHelpContext(helpTopic);
    form.HasDictionary = language::HasDictionaryFor;
    form.Init(language, flags);
    form.SetCaption(caption);
    // OK with nothing selected counts as a refusal, and `language` keeps its value.
    if (!platform::RunModalAccepted(form) || form.Chosen() == model::UnsetLanguage)
        return false;
    // Choosing the same language again reports no change unless AlwaysAccept is given; the button
    // handler has by then already put it among the recent ones.
    if (form.Chosen() == language && !(flags & chooselang::AlwaysAccept))
        return false;
    language = form.Chosen();
    return true;
}

} // namespace dialogs
