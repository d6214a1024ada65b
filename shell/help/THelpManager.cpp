// Help by help id: the index gives the page, the help window shows it from the installed pages;
// without them the page on the help host opens in the browser, at most once in 3 seconds.

#include "shell/help/THelpManager.h"

#include "editing/SoundIds.h"
#include "host/base/Utf.h"
#include "graphics/Resources.h"

#include <filesystem>

namespace shell {

// Leads a help id or a page name to the installed help or, failing that, to the online page.
// ShowTopic and ShowContents both go through ShowPage, which chooses between the viewer and
// ShowOnline. The callbacks are optional and tested before use.
THelpViewer::~THelpViewer() = default;

namespace {
constexpr int32_t HelpSound = editing::Id(editing::TSoundId::ShowHelp);
constexpr uint32_t OnlineInterval = 3000;
} // namespace

THelpManager::THelpManager(std::span<const uint8_t> index) : m_index(index) {}

std::string THelpManager::PageOf(uint32_t helpId) const
{
    // The lookup takes a signed id, so a larger value would turn negative; it is answered as an id
    // without a page.
    if (helpId > uint32_t(INT32_MAX))
        return {};
    return std::string(graphics::LookupIdText(m_index, int32_t(helpId)));
}

bool THelpManager::IsAvailable() const
{
    std::error_code error;
    return !m_folder.empty() &&
           std::filesystem::is_regular_file(
               std::filesystem::path(host::Utf16ToUtf8(m_folder)) / std::string(HelpContentsPage), error);
}

void THelpManager::ShowPage(const std::string& page)
{
    const size_t hash = page.find('#');
    // "a.htm#b" gives the file "a.htm" and the anchor "b"; without a hash the whole name is the
    // file.
    const std::string file = page.substr(0, hash);
    const std::string anchor = hash == std::string::npos ? std::string() : page.substr(hash + 1);
    std::error_code error;
    const bool present =
        std::filesystem::is_regular_file(std::filesystem::path(host::Utf16ToUtf8(m_folder)) / file, error);
    if (!m_viewer || !IsAvailable() || !present) {
        ShowOnline(page);
        return;
    }
    m_viewer->Show(m_folder, file, anchor, !m_viewer->IsOpen());
    if (PlaySound)
        PlaySound(HelpSound);
}

void THelpManager::ShowContents()
{
    ShowPage(std::string(HelpContentsPage));
}

void THelpManager::ShowTopic(uint32_t helpId)
{
    const std::string page = PageOf(helpId);
    if (!page.empty())
        ShowPage(page);
}

void THelpManager::ShowOnline(std::string_view page)
{
    if (m_host.empty()) {
        if (ShowMessage)
            ShowMessage("L'aide de Corvalen n'est pas installée.");
        return;
    }
    const uint32_t now = Ticks ? Ticks() : 0;
    // With the last opening at 1000, a request at 3500 is dropped and one at 4000 goes through.
    // The flag lets the first request pass whatever the clock says.
    if (m_onlineShown && now - m_lastOnline < OnlineInterval)
        return;
    if (OpenLink)
        OpenLink(host::Utf8ToUtf16("https://" + m_host + "/fr/help/" + std::string(page)));
    if (PlaySound)
        PlaySound(HelpSound);
    // Dropped requests do not reach this, so they never prolong the wait.
    m_lastOnline = now;
    m_onlineShown = true;
}

} // namespace shell
