// Help: every page of the help index is installed with its anchor, every command hint's topic has a
// page, and the requests reuse the window or fall back to the help host.

#include "host/base/Utf.h"
#include "graphics/Resources.h"
#include "shell/help/HelpWindow.h"
#include "shell/help/THelpManager.h"
#include "editing/SoundIds.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace shell::helpdata {
std::span<const uint8_t> HelpIndex();
}
namespace shell::commanddata {
std::span<const uint8_t> CommandExtHints();
}

namespace shell {
namespace {

std::filesystem::path PagesFolder()
{
    return std::filesystem::path(std::getenv("CORVALEN_SOURCE_DIR")) / "resources/help/pages";
}

// A file that cannot be opened gives an empty string and no error, which is how the page test
// below notices a missing page.
std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(HelpPages, EveryIndexPageExistsWithItsAnchorAndIsInTheContents)
{
    const auto rows = graphics::ListIdTable(helpdata::HelpIndex());
    EXPECT_EQ(rows.size(), 166u);
    const std::string contents = ReadText(PagesFolder() / "index.htm");
    for (const auto& [id, page] : rows) {
        // An index entry is a file name with an optional anchor after '#'. Without one, find gives
        // npos and substr(0, npos) keeps the whole name; with one,
        // "_loadsave_settings.htm#SuperCmpctSave" splits into the file and the id to look for.
        const size_t hash = page.find('#');
        const std::string file = page.substr(0, hash);
        const std::string html = ReadText(PagesFolder() / file);
        ASSERT_FALSE(html.empty()) << id << " " << file;
        EXPECT_NE(html.find("<html lang=\"fr\">"), std::string::npos) << file;
        if (hash != std::string::npos) {
            EXPECT_NE(html.find("id=\"" + page.substr(hash + 1) + "\""), std::string::npos) << page;
        }
        EXPECT_NE(contents.find("href=\"" + file + "\""), std::string::npos) << file;
    }
}

TEST(HelpPages, EveryHintsTopicHasAPage)
{
    THelpManager help(helpdata::HelpIndex());
    int topics = 0;
    for (const auto& [id, hint] : graphics::ListIdTable(commanddata::CommandExtHints())) {
        // The topic number follows the last '#', so an earlier '#' in the hint's own words does no
        // harm. Hints without a number part are passed over.
        const size_t hash = hint.rfind('#');
        if (hash == std::string::npos || hash + 1 == hint.size())
            continue;
        ++topics;
        EXPECT_FALSE(help.PageOf(uint32_t(std::stoul(hint.substr(hash + 1)))).empty()) << id;
    }
    // Without this the test would also pass if no hint had a topic at all.
    EXPECT_GT(topics, 0);
}

class TRecordingViewer final : public THelpViewer {
public:
    bool IsOpen() const override { return Open; }
    // Showing marks the viewer open, so the manager's next request finds an open window. The "
    // placed" suffix records whether the manager asked for the window to be positioned, which it
    // should do on the first showing alone.
    void Show(const std::u16string&, const std::string& page, const std::string& anchor, bool place) override
    {
        Shown.push_back(page + "#" + anchor + (place ? " placed" : ""));
        Open = true;
    }
    bool Open = false;
    std::vector<std::string> Shown;
};

class Help : public ::testing::Test {
protected:
    Help() : Manager(helpdata::HelpIndex())
    {
        Manager.SetViewer(&Viewer);
        Manager.OpenLink = [this](const std::u16string& address) {
            Links.push_back(host::Utf16ToUtf8(address));
        };
        Manager.ShowMessage = [this](const std::string& text) {
            Messages.push_back(text);
        };
        Manager.PlaySound = [this](int32_t event) {
            Sounds.push_back(event);
        };
        Manager.Ticks = [this] {
            return Now;
        };
    }
    THelpManager Manager;
    TRecordingViewer Viewer;
    std::vector<std::string> Links, Messages;
    std::vector<int32_t> Sounds;
    // A clock moved by hand, so the waiting time can be tested without waiting.
    uint32_t Now = 100000;
};

TEST_F(Help, TopicsOpenInTheHelpWindowWhichKeepsItsPlaceOnceOpen)
{
    Manager.SetHelpFolder(host::Utf8ToUtf16(PagesFolder().string()));
    ASSERT_TRUE(Manager.IsAvailable());
    Manager.ShowTopic(24800);
    Manager.ShowTopic(204000);
    Manager.ShowContents();
    Manager.ShowTopic(123);
    // Four requests leave three pages and three sounds: topic 123 has no page in the index and
    // must neither show, play nor open a link.
    EXPECT_EQ(Viewer.Shown, (std::vector<std::string>{"_loadsave_settings.htm#SuperCmpctSave placed",
                                                      "saving_documents.htm#", "index.htm#"}));
    EXPECT_EQ(Sounds, (std::vector<int32_t>(3, Id(editing::TSoundId::ShowHelp))));
    EXPECT_TRUE(Links.empty());
}

TEST_F(Help, WithoutThePagesTheHelpHostOpensOnceInThreeSecondsElseAMessage)
{
    Manager.SetHelpFolder(u"/nonexistent/Corvalen.chm/");
    Manager.ShowTopic(204000);
    EXPECT_EQ(Messages, std::vector<std::string>{"L'aide de Corvalen n'est pas installée."});
    Manager.SetOnlineHost("aide.example.org");
    Manager.ShowTopic(204000);
    Now += 1000;
    Manager.ShowTopic(209000);
    Now += 3500;
    Manager.ShowContents();
    // The clock reads 100000 at the first opening, 101000 at the refused one and 104500 at the
    // last. The refused request leaves no link behind, not even a delayed one, and the message
    // shown earlier belongs to the time before a host was set.
    EXPECT_EQ(Links, (std::vector<std::string>{"https://aide.example.org/fr/help/saving_documents.htm",
                                               "https://aide.example.org/fr/help/index.htm"}));
    EXPECT_TRUE(Viewer.Shown.empty());
}

TEST(HelpWindowText, PagesBecomeMarkedUpTextFromTheirAnchor)
{
    const std::string html = "<html><head><title>x</title></head><body><h1>Titre</h1><p>Un ^ &amp; deux</p>"
                             "<ul><li>a</li></ul><h2 id=\"Suite\">Suite</h2><p>fin</p></body></html>";
    // '^' starts a formatting mark in the result, so a literal one is doubled, while "&amp;" is
    // decoded to a plain '&'. The title in the head is left out.
    EXPECT_EQ(HelpPageText(html, ""), u"^bTitre^b^p^pUn ^^ & deux^p• a^p^bSuite^b^p^pfin^p");
    EXPECT_EQ(HelpPageText(html, "Suite"), u"^bSuite^b^p^pfin^p");
    // Only links to the help's own pages count; the absolute address is skipped.
    const auto links = ContentsLinks("<li><a href=\"a.htm\">Alpha</a></li><a href=\"https://x/y\">no</a>");
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0], (std::pair<std::string, std::string>{"a.htm", "Alpha"}));
}

} // namespace
} // namespace shell
