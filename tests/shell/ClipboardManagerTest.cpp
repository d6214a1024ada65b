#include "shell/ClipboardManager.h"

#include "editing/StructureServices.h"
#include "host/base/Utf.h"
#include "host/clipboard/Clipboard.h"
#include "packages/html/HtmlWriter.h"
#include "platform/settings/OptionRecords.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using editing::ClipFormat::Bitmap;
using editing::ClipFormat::Files;
using editing::ClipFormat::Html;
using editing::ClipFormat::RichText;
using editing::ClipFormat::UnicodeText;
using Items = std::vector<host::TClipboardItem>;

TEST(ClipboardManagerTest, WhatAPasteTakesFromTheOfferedTypes)
{
    struct TCase {
        const char* Name;
        Items Offered;
        int Kind;
        int32_t Format;
    };
    const TCase cases[] = {
        {"RTF and HTML: RTF", {{"text/html", "<p>a</p>"}, {"text/rtf", "{\\rtf1 a}"}}, 2, RichText},
        {"HTML and PNG: HTML", {{"image/png", "PNG"}, {"text/html", "<p>a</p>"}}, 3, Html},
        {"text before a picture: the picture",
         {{"text/plain;charset=utf-8", "a"}, {"image/png", "PNG"}},
         4,
         Bitmap},
        {"files before text: the files",
         {{"text/uri-list", "file:///tmp/a.rtf\r\n"}, {"text/plain;charset=utf-8", "/tmp/a.rtf"}},
         5,
         Files},
        {"text alone", {{"text/plain;charset=utf-8", "a"}}, 1, UnicodeText},
        {"nothing usable", {{"application/x-other", "a"}}, 0, editing::ClipFormat::MetafilePict},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const editing::TClipboardSnapshot snapshot(c.Offered);
        EXPECT_EQ(editing::ClassifyClipboard(snapshot), c.Kind);
        EXPECT_EQ(editing::BestClipboardFormat(snapshot), c.Format);
    }
}

TEST(ClipboardManagerTest, HistoryCaptionsTakeTheFirstLineOrNumberPictures)
{
    int32_t counter = 0;
    EXPECT_EQ(shell::HistoryCaption(u"  Hello world\r\nsecond line", false, counter), u"\"Hello world\"");
    const std::u16string long200(200, u'x');
    EXPECT_EQ(shell::HistoryCaption(long200, false, counter), u"\"" + std::u16string(75, u'x') + u"...\"");
    EXPECT_EQ(shell::HistoryCaption(u"", true, counter), u"Insert 1 (image)");
    EXPECT_EQ(shell::HistoryCaption(u" \t ", true, counter), u"Insert 2 (image)");
    EXPECT_EQ(shell::HistoryCaption(u"", false, counter), u"Insert 3");
}

TEST(ClipboardManagerTest, TheHtmlHeaderCountsFromItsOwn105Bytes)
{
    const std::string html =
        std::string(300, ' ') + "<!--StartFragment-->\r\n<b>x</b>\r\n<!--EndFragment-->\r\n";
    const std::string clip = packages::ClipboardHtmlWithHeader(html);
    ASSERT_EQ(clip.size(), 105 + html.size());
    EXPECT_NE(clip.find("StartHTML:0000000105\r\n"), std::string::npos);
    EXPECT_NE(clip.find("EndHTML:" + std::string(7, '0') + std::to_string(105 + html.size())),
              std::string::npos);
    EXPECT_NE(clip.find("StartFragment:0000000427\r\n"), std::string::npos);
    const size_t endFragment = std::stoul(clip.substr(clip.find("EndFragment:") + 12, 10));
    EXPECT_EQ(clip.substr(427, endFragment - 427), "<b>x</b>");
}

class ClipboardHistoryTest : public ::testing::Test {
protected:
    ClipboardHistoryTest() : m_folder(fs::temp_directory_path() / "history"), Manager(m_folder.u16string())
    {
        platform::EditOptions().Flags |= platform::EditFlags::ClipboardHistory;
        platform::GeneralOptions().Histories = 3;
    }
    ~ClipboardHistoryTest() override
    {
        platform::ResetOptionRecords();
        fs::remove_all(m_folder);
    }
    static Items Text(const std::string& text) { return {{"text/plain;charset=utf-8", text}}; }
    void Copy(const Items& items)
    {
        if (Manager.CheckContent(items))
            Manager.AddHistoryItem(items);
    }
    size_t FilesKept() const
    {
        return fs::exists(m_folder) ? size_t(std::distance(fs::directory_iterator(m_folder), {})) : 0;
    }

    fs::path m_folder;
    shell::TClipboardManager Manager;
};

TEST_F(ClipboardHistoryTest, TheSameContentTwiceIsNoChange)
{
    EXPECT_TRUE(Manager.CheckContent(Text("un")));
    EXPECT_FALSE(Manager.CheckContent(Text("un")));
    EXPECT_TRUE(Manager.CheckContent(Text("deux")));
    const Items files = {{"text/uri-list", "file:///tmp/a.rtf\r\n"}};
    EXPECT_TRUE(Manager.CheckContent(files));
    EXPECT_TRUE(Manager.CheckContent(files)) << "dropping files always is a change";
}

TEST_F(ClipboardHistoryTest, AFourthEntryDropsTheOldestAndItsFile)
{
    for (const char* text : {"un", "deux", "trois"})
        Copy(Text(text));
    ASSERT_EQ(Manager.HistoryCount(), 3u);
    const std::u16string oldest = Manager.HistoryFileAt(2);
    EXPECT_TRUE(fs::exists(oldest));
    Copy(Text("quatre"));
    ASSERT_EQ(Manager.HistoryCount(), 3u);
    EXPECT_EQ(Manager.HistoryCaptionAt(0), u"\"quatre\"");
    EXPECT_EQ(Manager.HistoryCaptionAt(2), u"\"deux\"");
    EXPECT_FALSE(fs::exists(oldest));
    EXPECT_EQ(FilesKept(), 3u);
}

TEST_F(ClipboardHistoryTest, ASecretIsNeverKept)
{
    Copy(Text("visible"));
    Items secret = Text("motdepasse");
    secret.push_back({"x-kde-passwordManagerHint", "secret"});
    Copy(secret);
    EXPECT_EQ(Manager.HistoryCount(), 1u);
    EXPECT_EQ(FilesKept(), 1u);
    for (const auto& entry : fs::directory_iterator(m_folder))
        EXPECT_EQ(fs::file_size(entry.path()), 14u) << "\"visible\" in UTF-16, not the secret";
    EXPECT_TRUE(Manager.CheckContent(Text("visible"))) << "the secret is no content to compare with either";
}

TEST_F(ClipboardHistoryTest, TheHistoryIsEmptyWhileItsOptionIsOff)
{
    platform::EditOptions().Flags &= ~platform::EditFlags::ClipboardHistory;
    Copy(Text("un"));
    EXPECT_EQ(Manager.HistoryCount(), 0u);
    platform::EditOptions().Flags |= platform::EditFlags::ClipboardHistory;
    platform::GeneralOptions().Histories = 0;
    Copy(Text("deux"));
    EXPECT_EQ(Manager.HistoryCount(), 0u);
}

} // namespace
