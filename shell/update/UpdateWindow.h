#pragma once

// The window "Mise à jour de Corvalen": it asks before contacting the update host, then lists
// what the newer versions bring and opens the download page in the browser. Nothing is
// downloaded, installed or run by the program itself: the package manager installs.

#include "host/base/TResult.h"
#include "platform/dialogs/DialogForms.h"
#include "shell/update/UpdateCheck.h"

#include <functional>
#include <string>

namespace shell {

class TCheckUpdateForm : public platform::TFormEx {
public:
    explicit TCheckUpdateForm(platform::TComponent* owner, std::string site);
    const char* ClassName() const override { return "TCheckUpdateForm"; }
    host::TStatus LayoutStatus = host::TStatus::Ok();

    /// Fetches the description (over https from the update host by default).
    std::function<host::TResult<TUpdateNews>()> Fetch;
    /// Opens an address in the browser.
    std::function<void(const std::string& url)> OpenLink;

    /// "Continuer >": contacts the host; the window then shows the newer versions, or it closes
    /// after saying that this version is the latest or that the host could not be reached.
    void Continue();
    /// "Plus de détails...": the page that describes the changes.
    void MoreDetails();
    /// "Mettre à jour >": the download page in the browser; the window closes.
    void StartUpdate();
    /// The monthly reminder box.
    bool RemindMonthly() const;
    void SetRemindMonthly(bool value);
    /// What the window shows: "check" before contacting, "news" once newer versions are listed.
    std::string Step() const { return m_step; }
    /// The details listed, and the address "Plus de détails..." opens (empty: the button is hidden).
    std::u16string DetailsText() const;
    const TUpdateNews& News() const { return m_news; }

private:
    template <typename T> T* Find(const char* name) const;
    void Show(const char* name, bool visible);

    std::string m_site;
    std::string m_step = "check";
    TUpdateNews m_news;
};

} // namespace shell
