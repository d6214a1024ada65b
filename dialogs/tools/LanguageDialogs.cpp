#include "dialogs/tools/LanguageDialogs.h"

#include "dialogs/tools/HyphenationDialogs.h"

#include "graphics/LanguageItem.h"
#include "model/Languages.h"
#include "platform/controls/TListBox.h"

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
        list->OnDrawItem = [this](TComponent*, int32_t index, const host::TRect& rect, TOwnerDrawState) {
            DrawItem(index, rect);
        };
        // A double click accepts, as OK does.
        list->OnDblClick = [this](TComponent*) {
            DlgButtonClick(this);
            if (ModalResult() == platform::ModalResult::None)
                SetModalResult(platform::ModalResult::Ok);
        };
    }
}

TChooseLangForm::~TChooseLangForm() = default;

void TChooseLangForm::Init(uint32_t language, uint32_t flags)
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
    const uint32_t id = m_listed[size_t(index)].second;
    graphics::DrawLanguageItem(id, list->Canvas(), m_recentCount > 0 && size_t(index) + 1 == m_recentCount,
                               rect, HasDictionary && HasDictionary(id));
}

void TChooseLangForm::DlgButtonClick(TComponent* sender)
{
    TStdDlgForm::DlgButtonClick(sender);
    TListBox* list = LanguageList(*this);
    const int32_t index = list ? list->ItemIndex() : -1;
    m_chosen = index >= 0 && size_t(index) < m_listed.size() ? m_listed[size_t(index)].second : 0x80000000u;
    if (ModalResult() == platform::ModalResult::Ok && m_chosen != 0x80000000u)
        model::GetLangManager().AddToHistory(m_chosen);
}

std::function<bool(TChooseLangForm& form)>& ChooseLanguageDialogRunner()
{
    static std::function<bool(TChooseLangForm&)> runner = [](TChooseLangForm& form) {
        return form.ShowModal() == platform::ModalResult::Ok;
    };
    return runner;
}

bool ShowChooseLanguageDialog(uint32_t& language, uint32_t flags, const std::string& caption,
                              uint32_t helpTopic)
{
    TChooseLangForm form(nullptr);
    form.SetHelpContext(helpTopic);
    form.Init(language, flags);
    form.SetCaption(caption);
    if (!ChooseLanguageDialogRunner()(form) || form.Chosen() == 0x80000000u)
        return false;
    if (form.Chosen() == language && !(flags & chooselang::AlwaysAccept))
        return false;
    language = form.Chosen();
    return true;
}

} // namespace dialogs
