#pragma once

// The program's help: pages by help id from the help index, shown in the help window of the
// program; without the installed pages, the page on the configured help host, else a message.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace shell {

/// Where help shows (the help window; tests give their own).
class THelpViewer {
public:
    virtual ~THelpViewer();
    /// Whether the help window is open now.
    virtual bool IsOpen() const = 0;
    /// Shows the contents and the page file (with its anchor, empty for none) of a help folder;
    /// `place` gives a new window the stored placement, an open one stays where the user has it.
    virtual void Show(const std::u16string& folder, const std::string& page, const std::string& anchor,
                      bool place) = 0;
};

class THelpManager {
public:
    /// On the help index (id table of page names, "page.htm" or "page.htm#anchor").
    explicit THelpManager(std::span<const uint8_t> index);

    /// The page name of a help id; empty when the index has none.
    std::string PageOf(uint32_t helpId) const;
    /// The folder of the pages: the user folder's "Corvalen.chm/", else the program folder's.
    const std::u16string& HelpFolder() const { return m_folder; }
    void SetHelpFolder(std::u16string folder) { m_folder = std::move(folder); }
    /// Whether the pages are installed (the folder holds the contents page).
    bool IsAvailable() const;

    /// The contents (command "Aide"), and the page of a help id; the help window is reused.
    void ShowContents();
    void ShowTopic(uint32_t helpId);
    /// The page on the help host over https; a request within 3 s of the last does nothing.
    void ShowOnline(std::string_view page);

    /// The help host ("aide.example.org"); empty: no online help.
    void SetOnlineHost(std::string host) { m_host = std::move(host); }
    void SetViewer(THelpViewer* viewer) { m_viewer = viewer; }
    /// The link opener, the message box, the sound and the clock (tests replace them).
    std::function<void(const std::u16string&)> OpenLink;
    std::function<void(const std::string&)> ShowMessage;
    std::function<void(int32_t)> PlaySound;
    std::function<uint32_t()> Ticks;

private:
    void ShowPage(const std::string& page);

    std::span<const uint8_t> m_index;
    std::u16string m_folder;
    std::string m_host;
    THelpViewer* m_viewer = nullptr;
    uint32_t m_lastOnline = 0;
    bool m_onlineShown = false;
};

/// The contents page of the help folder.
constexpr std::string_view HelpContentsPage = "index.htm";

/// The program's help manager.
THelpManager& GetHelpManager();

} // namespace shell
