/*
 * Checks the collector that saves successive clipboard contents as files and later pastes them
 * together. Each test fills the fake clipboard through MapClipboardItems, calls Collect, and then
 * inspects the clip files or pastes the clips into a document. The fake loader records the formats
 * it is asked for, which shows the order of the pastes. Clip files live as long as their
 * collector, so its scope matters in these tests.
 */
#include "StructureTestSupport.h"

#include "editing/paste/ClipCollector.h"
#include "editing/Undo.h"
#include "host/base/Utf.h"
#include "host/clipboard/Clipboard.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace editing {
namespace {

// Writes the low byte first whatever the machine's own byte order: U+00E9 becomes E9 00.
std::string Utf16Le(std::u16string_view text)
{
    std::string out;
    for (char16_t c : text) {
        out.push_back(char(c & 0xFF));
        out.push_back(char(c >> 8));
    }
    return out;
}

// Reads in binary mode so that line ends stay as stored. A file that cannot be opened gives an
// empty string, not an error.
std::string FileBytes(const std::u16string& path)
{
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class TClipCollectorTest : public TStructureFixture {
protected:
    // The process id and the test name keep parallel runs apart, and the removal clears leftovers
    // from an earlier process with the same id. The fixture does not create the folder, so the
    // collector has to.
    TClipCollectorTest()
        : Folder(std::filesystem::path(::testing::TempDir()) /
                 ("corvalen-clips-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        std::filesystem::remove_all(Folder);
    }
    ~TClipCollectorTest() override { std::filesystem::remove_all(Folder); }

    std::filesystem::path Folder;
};

TEST_F(TClipCollectorTest, KeepsTheFormatAPasteWouldTake)
{
    struct TCase {
        const char* Name;
        std::vector<host::TClipboardItem> Items;
        int32_t Format; // None: nothing kept
        std::string Bytes;
    };
    const TCase cases[] = {
        {"rich text before the text beside it",
         {{"text/plain;charset=utf-8", "riche"}, {"text/rtf", "{\\rtf1 riche}"}},
         ClipFormat::RichText,
         "{\\rtf1 riche}"},
        {"text as UTF-16",
         {{"text/plain;charset=utf-8", "\xC3\xA9t\xC3\xA9"}},
         ClipFormat::UnicodeText,
         Utf16Le(u"\u00E9t\u00E9")},
        {"a picture", {{"image/png", "\x89PNG data"}}, ClipFormat::Bitmap, "\x89PNG data"},
        {"a web link as its address",
         {{"text/uri-list", "https://exemple.org/page\r\n"}},
         ClipFormat::UnicodeText,
         Utf16Le(u"https://exemple.org/page")},
        {"files alone", {{"text/uri-list", "file:///home/a.odt\r\n"}}, ClipFormat::None, ""},
        {"empty text", {{"text/plain;charset=utf-8", ""}}, ClipFormat::None, ""},
        {"nothing", {}, ClipFormat::None, ""},
    };
    // One collector serves the whole table, so the count grows from row to row and a new clip's
    // index is the count taken before Collect.
    TClipCollector collector(Folder.u16string());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Clipboard.Items = MapClipboardItems(c.Items);
        const size_t before = collector.Count();
        EXPECT_EQ(collector.Collect(Clipboard), c.Format != ClipFormat::None);
        // Collect must close the clipboard whether or not it kept something.
        EXPECT_FALSE(Clipboard.Opened);
        if (c.Format == ClipFormat::None) {
            EXPECT_EQ(collector.Count(), before);
            continue;
        }
        ASSERT_EQ(collector.Count(), before + 1);
        const TCollectedClip& clip = collector.Clip(before);
        EXPECT_EQ(clip.Format, c.Format);
        EXPECT_EQ(FileBytes(clip.File), c.Bytes);
        const auto perms = std::filesystem::status(std::filesystem::path(clip.File)).permissions();
        // A clip file may hold private text, so group and others must have no permission on it.
        EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
                  std::filesystem::perms::none);
    }
}

TEST_F(TClipCollectorTest, PastesItsClipsAsOneOperationWhateverTheClipboardHolds)
{
    TClipCollector collector(Folder.u16string());
    Clipboard.Items = MapClipboardItems({{"text/rtf", "un\ndeux"}});
    ASSERT_TRUE(collector.Collect(Clipboard));
    Clipboard.Items = MapClipboardItems({{"text/plain;charset=utf-8", "trois"}});
    ASSERT_TRUE(collector.Collect(Clipboard));
    Clipboard.Items = MapClipboardItems({{"text/html", "<b>html</b>"}});
    ASSERT_TRUE(collector.Collect(Clipboard));
    // An HTML clip is stored with the clipboard header in front of the markup. Searching backwards
    // from position 0 is a test for the prefix.
    EXPECT_EQ(FileBytes(collector.Clip(2).File).rfind("Version:0.9\r\n", 0), 0u);

    // The clipboard now holds a fourth text, which must not appear in the result.
    Clipboard.Items = MapClipboardItems({{"text/plain;charset=utf-8", "presse-papiers"}});
    SetText({u"avant après"});
    SetCaret(0, 6);
    Loader.Formats.clear();
    // Clips are pasted in the order named, here "trois" before "un" and "deux". Index 7 does not
    // exist among the three clips and is skipped without making the call fail.
    ASSERT_TRUE(collector.PasteInto(*Doc, {1, 0, 7}));
    EXPECT_EQ(Text(), u"avant troisun|deuxaprès");
    EXPECT_EQ(Loader.Formats, (std::vector<DocFormat>{DocFormat::PlainText, DocFormat::Rtf}));
    // The clip being pasted and the batch flag are temporary state. If they stayed set, a later
    // ordinary paste would start in the wrong state.
    EXPECT_EQ(Clipboard.PastingClip(), nullptr);
    EXPECT_FALSE(Doc->GetStateFlag(TStateFlag::BatchPaste));

    UndoLast(*Doc);
    EXPECT_EQ(Text(), u"avant après");

    // Every clip, in order, when none is named.
    Loader.Formats.clear();
    ASSERT_TRUE(collector.PasteInto(*Doc));
    ASSERT_EQ(Loader.Formats.size(), 3u);
    EXPECT_EQ(Loader.Formats[2], DocFormat::Html);
}

TEST_F(TClipCollectorTest, RemovedAndUnreadableClipsAreNotPasted)
{
    std::u16string kept;
    {
        TClipCollector collector(Folder.u16string());
        Clipboard.Items = MapClipboardItems({{"text/plain;charset=utf-8", "a"}});
        ASSERT_TRUE(collector.Collect(Clipboard));
        // Collecting the same content again makes a second clip; duplicates are not merged.
        ASSERT_TRUE(collector.Collect(Clipboard));
        const std::u16string removed = collector.Clip(0).File;
        collector.Remove(0);
        // An index past the end is ignored. Removing clip 0 moved the other clip down to index 0.
        collector.Remove(5);
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(removed)));
        ASSERT_EQ(collector.Count(), 1u);
        kept = collector.Clip(0).File;

        // The file vanishes behind the collector's back. The paste must then report failure
        // without touching the text or the undo history, yet the clip keeps its place, so the next
        // one gets index 1.
        std::filesystem::remove(std::filesystem::path(kept));
        SetText({u"texte"});
        const int32_t undoIndex = Doc->UndoIndex;
        EXPECT_FALSE(collector.PasteInto(*Doc));
        EXPECT_EQ(Text(), u"texte");
        EXPECT_EQ(Doc->UndoIndex, undoIndex);
        ASSERT_TRUE(collector.Collect(Clipboard));
        kept = collector.Clip(1).File;
    }
    // The collector's files go with it.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(kept)));
}

} // namespace
} // namespace editing
