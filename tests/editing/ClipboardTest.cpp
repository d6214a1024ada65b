/*
 * Checks how clipboard contents offered under MIME types are turned into the formats that paste
 * understands, and how a set of formats is then classified. The mapping tests compare both the
 * order of the formats and the converted bytes. The classification test skips the mapping and puts
 * format numbers straight into the fake clipboard.
 */
#include "StructureTestSupport.h"

#include "editing/StructureServices.h"
#include "host/clipboard/Clipboard.h"

using namespace editing;

namespace {

TEST(TClipboardMappingTest, MapsMimeTypesToPasteFormats)
{
    // The bitmap entry starts with 14 filler bytes, the size of a BMP file header, which a DIB
    // does not have. The last type has no matching format and must be dropped, while the others
    // keep their order.
    const std::vector<host::TClipboardItem> items = {
        {"text/html", "<b>gras</b>"},
        {"text/plain;charset=utf-8", "é"},
        {"text/rtf", "{\\rtf1 x}"},
        {"image/png", "PNG"},
        {"image/bmp", std::string(14, 'H') + "DIB"},
        {"application/x-corvalen-column-block", ""},
        {"application/x-other", "ignored"},
    };
    const auto formats = MapClipboardItems(items);
    std::vector<int32_t> order;
    for (const auto& entry : formats)
        order.push_back(entry.first);
    EXPECT_EQ(order, (std::vector<int32_t>{ClipFormat::Html, ClipFormat::UnicodeText, ClipFormat::RichText,
                                           ClipFormat::Bitmap, ClipFormat::Dib, ClipFormat::ColumnBlock}));
    // Text as UTF-16, the DIB without the file header, HTML with the offsets its reader expects.
    EXPECT_EQ(formats[1].second, std::string("\xE9\x00", 2));
    EXPECT_EQ(formats[4].second, "DIB");
    const std::string& html = formats[0].second;
    ASSERT_EQ(html.rfind("Version:0.9\r\nStartHTML:", 0), 0u);
    // The label "StartHTML:" is 10 characters long and is followed by a number of 10 digits, a
    // byte offset from the start of the payload. Cutting there must leave exactly the original
    // markup.
    const size_t start = std::stoul(html.substr(html.find("StartHTML:") + 10, 10));
    EXPECT_EQ(html.substr(start), "<b>gras</b>");
}

TEST(TClipboardMappingTest, FilesAndWebLinks)
{
    struct TCase {
        const char* Name;
        std::string Mime;
        std::string Data;
        int32_t Format;
        std::string Payload;
    };
    // File addresses lose their scheme and percent codes, so a%20b.rtf becomes "a b.rtf", with one
    // path on each line. In a URI list a line starting with # is a comment and does not count as
    // an address. The Mozilla entry is UTF-16 with a byte order mark; its zero bytes make the
    // explicit length of 22 necessary.
    const TCase cases[] = {
        {"file addresses become paths", "text/uri-list", "file:///home/a%20b.rtf\r\nfile:///tmp/c.png\r\n",
         ClipFormat::Files, "/home/a b.rtf\n/tmp/c.png\n"},
        {"one web address is a dragged link", "text/uri-list", "# comment\r\nhttps://exemple.fr/\r\n",
         ClipFormat::FileGroupDescriptor, std::string(1, '\1')},
        {"a mozilla link keeps its address, not its title", "text/x-moz-url",
         std::string("\xFF\xFEh\0t\0t\0p\0:\0/\0/\0a\0\n\0T\0", 22), ClipFormat::FileGroupDescriptor,
         std::string(1, '\1')},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto formats = MapClipboardItems({{c.Mime, c.Data}});
        ASSERT_FALSE(formats.empty());
        // Web links yield a second entry too, so the table compares the first one and the shortcut
        // contents are checked separately below.
        EXPECT_EQ(formats[0].first, c.Format);
        EXPECT_EQ(formats[0].second, c.Payload);
    }
    const auto link = MapClipboardItems({{"text/uri-list", "https://exemple.fr/\r\n"}});
    ASSERT_EQ(link.size(), 2u);
    EXPECT_EQ(link[1].second, "[InternetShortcut]\r\nURL=https://exemple.fr/\r\n");
}

TEST(TClipboardClassifyTest, ClassifiesAndPicksTheBestFormat)
{
    TFakeClipboard clipboard;
    struct TCase {
        const char* Name;
        std::vector<int32_t> Formats;
        TClipboardClass Class;
        int32_t Best;
    };
    // Rich text wins even when plain text comes first, and a bitmap wins over an earlier DIB.
    // Between pictures and files, however, the one listed first decides. An empty clipboard still
    // returns a format, so the class has to be checked before the best format is used.
    const TCase cases[] = {
        {"nothing", {}, TClipboardClass::Nothing, ClipFormat::MetafilePict},
        {"text", {ClipFormat::UnicodeText}, TClipboardClass::Text, ClipFormat::UnicodeText},
        {"rich text wins over text",
         {ClipFormat::UnicodeText, ClipFormat::RichText},
         TClipboardClass::RichText,
         ClipFormat::RichText},
        {"HTML", {ClipFormat::Html, ClipFormat::UnicodeText}, TClipboardClass::Html, ClipFormat::Html},
        {"a picture first", {ClipFormat::Dib, ClipFormat::Files}, TClipboardClass::Picture, ClipFormat::Dib},
        {"a bitmap is preferred",
         {ClipFormat::Dib, ClipFormat::Bitmap},
         TClipboardClass::Picture,
         ClipFormat::Bitmap},
        {"files first", {ClipFormat::Files, ClipFormat::Bitmap}, TClipboardClass::Files, ClipFormat::Files},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        clipboard.Items.clear();
        // The payload is the same for every format, so the outcome rests on the formats and their
        // order.
        for (int32_t format : c.Formats)
            clipboard.Items.emplace_back(format, "x");
        EXPECT_EQ(ClassifyClipboard(clipboard), c.Class);
        EXPECT_EQ(BestClipboardFormat(clipboard), c.Best);
    }
}

} // namespace
