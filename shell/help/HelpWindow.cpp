// The help window of the program and the help manager it serves.

#include "shell/help/HelpWindow.h"

#include "host/base/Utf.h"
#include "platform/controls/TListBox.h"
#include "platform/controls/TRichViewer.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/system/AppFolders.h"
#include "platform/system/Links.h"
#include "platform/system/MessageBoxes.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"
#include "platform/Services.h"
#include "shell/galleries/ListTextPreview.h"
#include "shell/help/THelpManager.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace shell {

namespace helpdata {
// Shows the pages of a help folder in one reused window and builds the help manager that sends
// requests to it. Show creates the form when first needed, fills the contents list through
// ContentsLinks when the folder changes, and puts the page through HelpPageText into the viewer. A
// click in the contents calls Show again with the same folder. The window's placement is read from
// the general options when a caller asks for it and written back on closing.
std::span<const uint8_t> HelpIndex();
}

std::vector<std::pair<std::string, std::string>> ContentsLinks(std::string_view html)
{
    std::vector<std::pair<std::string, std::string>> links;
    size_t at = 0;
    while ((at = html.find("<a href=\"", at)) != std::string_view::npos) {
        // Skips the nine characters of the searched text, so that the position stands on the first
        // character of the address.
        at += 9;
        const size_t quote = html.find('"', at);
        // A missing quote, bracket or closing tag passes npos down to the last search, so one test
        // ends the scan and the links found so far are kept.
        const size_t close = quote == std::string_view::npos ? quote : html.find('>', quote);
        const size_t end = close == std::string_view::npos ? close : html.find("</a>", close);
        if (end == std::string_view::npos)
            break;
        std::string page(html.substr(at, quote - at));
        // Only names directly in the help folder are listed: "intro.htm" is kept, while
        // "sub/intro.htm" or an address with a scheme is passed over.
        if (page.find('/') == std::string::npos && page.find(':') == std::string::npos)
            links.emplace_back(std::move(page), std::string(html.substr(close + 1, end - close - 1)));
        at = end;
    }
    return links;
}

// Converts in a single pass over the bytes: tags become marks or vanish, entities are decoded and
// line breaks turn into spaces. Without an anchor the text starts at the body element, which keeps
// the page's head out of it.
std::u16string HelpPageText(std::string_view html, std::string_view anchor)
{
    if (!anchor.empty()) {
        const size_t at = html.find("id=\"" + std::string(anchor) + "\"");
        if (at != std::string_view::npos)
            html = html.substr(html.rfind('<', at));
    } else if (const size_t body = html.find("<body"); body != std::string_view::npos) {
        html = html.substr(body);
    }
    std::string text;
    size_t i = 0;
    while (i < html.size()) {
        if (html[i] == '<') {
            const size_t end = html.find('>', i);
            // A tag that is never closed ends the conversion; the text gathered before it is still
            // returned.
            if (end == std::string_view::npos)
                break;
            std::string tag(html.substr(i + 1, end - i - 1));
            // Cutting at the first space drops the attributes, so a paragraph or heading with a
            // class is recognised like a plain one, and "br /" becomes "br". A tag without a space
            // is kept whole, since the position is then npos.
            const size_t space = tag.find(' ');
            tag = tag.substr(0, space);
            // The same "^b" opens and closes bold: a heading "Start" becomes "^bStart^b^p^p", the
            // two breaks leaving an empty line after it.
            if (tag == "h1" || tag == "h2" || tag == "h3" || tag == "/h1" || tag == "/h2" || tag == "/h3")
                text += tag[0] == '/' ? "^b^p^p" : "^b";
            else if (tag == "b" || tag == "/b" || tag == "strong" || tag == "/strong")
                text += "^b";
            else if (tag == "i" || tag == "/i" || tag == "em" || tag == "/em")
                text += "^i";
            else if (tag == "/p" || tag == "br" || tag == "br/" || tag == "/li")
                text += "^p";
            else if (tag == "li")
                text += "• ";
            i = end + 1;
        } else if (html[i] == '&') {
            const size_t semi = html.find(';', i);
            // Without a semicolon the ampersand alone is taken, which matches no name and is
            // copied as it is. A name outside the table is also copied unchanged. The length taken
            // is at least 1, so the loop always moves on.
            const std::string_view entity = html.substr(i, semi == std::string_view::npos ? 1 : semi - i + 1);
            const std::pair<std::string_view, std::string_view> entities[] = {
                {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&nbsp;", "\u00A0"}};
            std::string_view decoded = entity;
            for (const auto& [name, value] : entities)
                if (entity == name)
                    decoded = value;
            text += decoded;
            i += entity.size();
        } else if (html[i] == '\n' || html[i] == '\r' || html[i] == '\t') {
            // A run of line breaks and tabs gives one space at most, and none at the very start:
            // "a", CR, LF, tab, "b" becomes "a b".
            if (!text.empty() && text.back() != ' ')
                text += ' ';
            ++i;
        } else {
            // A caret of the page is text, not markup.
            text += html[i] == '^' ? std::string("^^") : std::string(1, html[i]);
            ++i;
        }
    }
    // The conversion waits until the end because characters of several UTF-8 bytes were copied one
    // byte at a time and are complete only here.
    return host::Utf8ToUtf16(text);
}

namespace {

// Reads the bytes unchanged, without line end translation. A file that cannot be opened gives an
// empty string, so the caller gets an empty page or an empty contents list instead of an error.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The form and its controls are null until the first Show. Closing only hides the form, so the
// controls, the filled contents and the folder remain for the next request.
class THelpWindow final : public THelpViewer {
public:
    bool IsOpen() const override { return m_form && m_form->Visible(); }
    void Show(const std::u16string& folder, const std::string& page, const std::string& anchor,
              bool place) override
    {
        if (!platform::HasApp())
            return;
        if (!m_form)
            Create();
        const std::filesystem::path root(host::Utf16ToUtf8(folder));
        // The contents are read again only for another folder. The pages and the list's items are
        // cleared and filled together, because a row's index is also the index of its page.
        if (folder != m_folder) {
            m_folder = folder;
            m_pages.clear();
            m_contents->Items().Clear();
            for (const auto& [file, title] : ContentsLinks(ReadFile(root / std::string(HelpContentsPage)))) {
                m_pages.push_back(file);
                m_contents->Items().Add(title);
            }
        }
        m_page->SetText(HelpPageText(ReadFile(root / page), anchor));
        // The contents follow the page shown.
        for (size_t i = 0; i < m_pages.size(); ++i)
            if (m_pages[i] == page)
                m_contents->SetItemIndex(int32_t(i));
        // Callers ask for the saved placement when the window is being opened, not while the user
        // moves between pages, so a window already moved stays where it is. The options hold
        // edges, while SetBounds takes sizes: left 100 and right 700 give a width of 600.
        if (place) {
            const platform::TGeneralOptions& options = platform::GeneralOptions();
            const host::TRect& r = options.HelpWindow;
            m_form->SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
            m_form->SetWindowState(options.HelpWindowMaximized ? platform::wsMaximized : platform::wsNormal);
        }
        m_form->Show();
        m_form->BringToFront();
    }
    /// The placement the user gave the window, kept with the options.
    void SavePlacement()
    {
        // A hidden or never created window has no placement to save, and this test also protects
        // the uses of the form below.
        if (!IsOpen())
            return;
        platform::TGeneralOptions& options = platform::GeneralOptions();
        options.HelpWindowMaximized = m_form->WindowState() == platform::wsMaximized;
        // While maximized, the stored rectangle is left untouched, so the last normal size is not
        // replaced by that of the whole screen.
        if (!options.HelpWindowMaximized)
            options.HelpWindow = {m_form->Left(), m_form->Top(), m_form->Left() + m_form->Width(),
                                  m_form->Top() + m_form->Height()};
    }

private:
    void Create()
    {
        m_form = new platform::TForm(nullptr);
        m_form->SetBorderStyle(platform::bsSizeable);
        m_form->SetCaption("Aide de Corvalen");
        // The placement is saved while the form is still visible, as SavePlacement requires.
        // Hiding instead of freeing keeps the control pointers valid.
        m_form->OnClose = [this](platform::TComponent*, platform::TCloseAction& action) {
            SavePlacement();
            action = platform::caHide;
        };
        m_contents = new platform::TListBox(m_form);
        m_contents->SetParent(m_form);
        m_contents->SetWidth(220);
        m_contents->SetAlign(platform::alLeft);
        // Titles longer than the contents are wide show whole in a full preview.
        m_contentsPreview = std::make_unique<TListTextPreview>(*m_contents);
        // Show receives references to the stored folder and to an element of the page list. As the
        // folder is the same, Show neither assigns it nor clears the list, so both references last
        // through the call.
        m_contents->OnClick = [this](platform::TComponent*) {
            const int32_t index = m_contents->ItemIndex();
            if (index >= 0 && size_t(index) < m_pages.size())
                Show(m_folder, m_pages[size_t(index)], {}, false);
        };
        m_page = new platform::TRichViewer(m_form);
        m_page->SetParent(m_form);
        m_page->SetAlign(platform::alClient);
    }

    platform::TForm* m_form = nullptr;
    platform::TListBox* m_contents = nullptr;
    // Refers to the contents list and must not be used after that list is gone.
    std::unique_ptr<TListTextPreview> m_contentsPreview;
    platform::TRichViewer* m_page = nullptr;
    std::u16string m_folder;
    // File names of the contents, one for each row of the list and in the same order.
    std::vector<std::string> m_pages;
};

// A help folder among the user's files takes precedence over the one beside the program. The
// second is returned without a check, since the manager tests for the files before it shows them.
// The error code makes a failed lookup count as absent instead of throwing.
std::u16string FindHelpFolder()
{
    const std::u16string name = u"Corvalen.chm/";
    const std::u16string user = platform::GetAppFolder(platform::TAppFolder::User) + name;
    std::error_code error;
    if (std::filesystem::is_directory(std::filesystem::path(host::Utf16ToUtf8(user)), error))
        return user;
    return platform::ProgramLocation().Folder + name;
}

} // namespace

THelpViewer& ProgramHelpWindow()
{
    static THelpWindow window;
    return window;
}

// Built on the first call, which is also when the help folder is chosen; later calls return the
// same manager without searching again.
THelpManager& GetHelpManager()
{
    static THelpManager manager = [] {
        THelpManager made(helpdata::HelpIndex());
        made.SetHelpFolder(FindHelpFolder());
        made.SetViewer(&ProgramHelpWindow());
        made.OpenLink = [](const std::u16string& address) {
            platform::OpenLinkTarget(address);
        };
        made.ShowMessage = [](const std::string& text) {
            platform::AskConfirmation(text, platform::TMessageKind::Information, 0);
        };
        made.PlaySound = [](int32_t event) {
            if (platform::HasApp())
                platform::Services().ShellHooks().PlaySoundEvent(event);
        };
        // The steady clock does not jump when the system time is changed. The count is cut to 32
        // bits and wraps after about 49.7 days, which the manager's unsigned subtraction allows
        // for.
        made.Ticks = [] {
            using namespace std::chrono;
            return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
        };
        return made;
    }();
    return manager;
}

} // namespace shell
