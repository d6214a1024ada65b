/*
 * Runs the update window through two steps, from asking permission to listing what is new.
 * Continue calls Fetch, which blocks until the description is there, and either closes the window
 * with a message or stores the news and swaps the controls. StartUpdate then opens a page and
 * closes the window. Fetch and OpenLink are replaceable members, set in the constructor, so a
 * caller changes them before the window runs. RunUpdateCheck owns the form and carries its result
 * back into the settings.
 */
#include "shell/update/UpdateWindow.h"

#include "shell/ShellLayouts.h"
#include "host/base/Utf.h"
#include "graphics/Bitmap.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TLabel.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/Links.h"
#include "platform/system/MessageBoxes.h"
#include "platform/system/SystemHelpers.h"
#include "shell/sound/SoundManager.h"
#include "shell/update/WindowPictures.h"

namespace shell {

using namespace platform;

// Null when the layout has no component of that name or it has another type; callers test the
// result, so a layout may lack a control.
template <typename T> T* TCheckUpdateForm::Find(const char* name) const
{
    return dynamic_cast<T*>(FindComponent(name));
}

TCheckUpdateForm::TCheckUpdateForm(TComponent* owner, std::string site)
    : TFormEx(owner), m_site(std::move(site))
{
    RegisterShellLayouts();
    // The layout creates the controls, so it must be read before the lookups, the click bindings
    // and the reminder box below.
    LayoutStatus = LoadStoredLayout();
    if (auto* logo = Find<TImage>("LogoImg")) {
        logo->Picture().SetGraphic(WindowPicture("CHK4UPDATES"));
        logo->PictureChanged();
    }
    Fetch = [this] {
        return FetchUpdateNews(m_site, OwnPackedVersion);
    };
    OpenLink = [](const std::string& url) {
        OpenLinkTarget(host::Utf8ToUtf16(url));
    };
    BindClicks(*this, {{"ContinueBtn",
                        [this] {
                            Continue();
                        }},
                       {"MoreBtn",
                        [this] {
                            MoreDetails();
                        }},
                       {"UpdtBtn", [this] {
                            StartUpdate();
                        }}});
    SetRemindMonthly(MonthlyUpdateReminder());
}

// Without the box the answer is false, and RunUpdateCheck stores that answer as the monthly
// setting.
bool TCheckUpdateForm::RemindMonthly() const
{
    auto* box = Find<TCheckBox>("AutoBx");
    return box && box->Checked();
}

void TCheckUpdateForm::SetRemindMonthly(bool value)
{
    if (auto* box = Find<TCheckBox>("AutoBx"))
        box->SetChecked(value);
}

void TCheckUpdateForm::Show(const char* name, bool visible)
{
    if (auto* control = dynamic_cast<TControl*>(FindComponent(name)))
        control->SetVisible(visible);
}

std::u16string TCheckUpdateForm::DetailsText() const
{
    auto* memo = Find<TMemo>("DetailsMemo");
    return memo ? memo->GetWideCaption() : std::u16string();
}

void TCheckUpdateForm::Continue()
{
    // Only the first step may contact the host; once news is listed, a further call does nothing.
    if (m_step != "check")
        return;
    if (auto* button = Find<TButton>("CloseBtn"))
        button->SetCaption("Annuler");
    if (auto* button = Find<TButton>("ContinueBtn"))
        button->SetEnabled(false);
    if (auto* label = Find<TLabel>("Lbl1")) {
        label->SetCaption("Appel du site " + m_site + ". Veuillez patienter...");
        // Fetch holds up this thread until it returns, so the waiting text has to be painted now.
        label->Update();
    }
    const host::TResult<TUpdateNews> fetched = Fetch();
    // Both early exits leave the step at "check", so StartUpdate cannot open a page after them.
    if (!fetched.IsOk()) {
        ShowMessageBoxFmt("Impossible de se connecter au site %s.", m_site, TMessageKind::Error,
                          MessageButtons::Ok);
        SetModalResult(ModalResult::Cancel);
        return;
    }
    m_news = fetched.Value();
    if (!m_news.Newer) {
        ShowMessageBox("Vous utilisez la version la plus récente de Corvalen.\r\rN'hésitez pas à vérifier de "
                       "nouveau à une date ultérieure.",
                       TMessageKind::Information, MessageButtons::Ok);
        SetModalResult(ModalResult::Cancel);
        return;
    }
    // From here on StartUpdate is allowed and Continue is not.
    m_step = "news";
    for (const char* name : {"Lbl1", "AutoBx", "ContinueBtn"})
        Show(name, false);
    if (auto* label = Find<TLabel>("Lbl2"))
        label->SetCaption("La version " + m_news.LatestVersion +
                          " de Corvalen est disponible. Comparée à la version dont vous disposez "
                          "actuellement, cette toute dernière version de Corvalen comprend les changements "
                          "suivants :");
    if (auto* memo = Find<TMemo>("DetailsMemo"))
        memo->SetCaption(m_news.Details);
    for (const char* name : {"Lbl2", "DetailsMemo", "Lbl3", "UpdtBtn"})
        Show(name, true);
    Show("MoreBtn", !m_news.MoreDetailsUrl.empty());
    if (auto* button = Find<TButton>("ContinueBtn"))
        button->SetDefault(false);
    if (auto* button = Find<TButton>("UpdtBtn")) {
        button->SetDefault(true);
        // Matches the choice in StartUpdate, which falls back on the details page: the button is
        // off only when both addresses are empty.
        button->SetEnabled(!m_news.DownloadUrl.empty() || !m_news.MoreDetailsUrl.empty());
        // The focus is set only on a button that has a window and is showing, as Continue can also
        // be called on a form that is not displayed.
        if (button->HasWindow() && button->Showing())
            button->SetFocus();
    }
    PlaySoundEvent(TSoundId::InformationMessage);
}

void TCheckUpdateForm::MoreDetails()
{
    if (!m_news.MoreDetailsUrl.empty())
        OpenLink(m_news.MoreDetailsUrl);
}

void TCheckUpdateForm::StartUpdate()
{
    const std::string& page = !m_news.DownloadUrl.empty() ? m_news.DownloadUrl : m_news.MoreDetailsUrl;
    if (m_step != "news" || page.empty())
        return;
    OpenLink(page);
    SetModalResult(ModalResult::Ok);
}

// With an invalid or empty host it returns before changing any setting. Otherwise the reminder and
// the date are stored whatever the outcome, so a cancelled or failed check also counts and the
// next reminder comes 30 days later at the earliest.
void RunUpdateCheck(const std::string& extraCaFile,
                    const std::function<platform::ModalResult(TCheckUpdateForm&)>& run)
{
    const std::string site = UpdateHost();
    if (!IsValidUpdateHost(site))
        return;
    {
        TCheckUpdateForm form(nullptr, site);
        // Replaces the constructor's Fetch, which passes no extra certificates; site and file are
        // captured by value.
        if (!extraCaFile.empty())
            form.Fetch = [site, extraCaFile] {
                return FetchUpdateNews(site, OwnPackedVersion, extraCaFile);
            };
        if (run)
            run(form);
        else
            form.ShowModal();
        // Read while the form still exists; it is destroyed at the end of this block.
        MonthlyUpdateReminder() = form.RemindMonthly();
    }
    GeneralOptions().LastChkForUpd = TodayDayNumber();
}

} // namespace shell
