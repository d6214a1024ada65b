/*
 * Tests what the shell puts on the clipboard, what it keeps of it and what a paste takes back. The
 * first tests call free functions on documents loaded from RTF held in memory, with no window. The
 * history tests drive a manager of their own over a temporary folder, always asking whether
 * content is new before adding it. The collector tests need the main window, the dispatcher and
 * the shared manager, which their fixture builds in order and takes down again. Options are
 * process-wide records, so both fixtures reset them at the end.
 */
#include "shell/clipboard/ClipBanks.h"
#include "shell/clipboard/ClipboardManager.h"
#include "shell/commands/Commands.h"
#include "tests/shell/ShellTestSupport.h"
#include "app/ShellServices.h"
#include "shell/commands/CommandMenus.h"
#include "app/Startup.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/tabbar/TDocBar.h"
#include "shell/mainwindow/TMainForm.h"

#include "editing/StructureServices.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TDocPosition.h"
#include "host/base/Utf.h"
#include "docwindow/Services.h"
#include "docwindow/TDocForm.h"
#include "editing/Undo.h"
#include "editing/sections/Sections.h"
#include "host/clipboard/Clipboard.h"
#include "packages/html/HtmlWriter.h"
#include "host/window/MessageQueue.h"
#include "host/window/Paint.h"
#include "host/gdi/TDibSection.h"
#include "platform/settings/OptionFlags.h"
#include "platform/dialogs/Menus.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/CommandLine.h"
#include "platform/ui/TApp.h"
#include "platform/CommandIds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

using platform::TCommandId;

namespace fs = std::filesystem;
using editing::ClipFormat::Bitmap;
using editing::ClipFormat::Files;
using editing::ClipFormat::Html;
using editing::ClipFormat::RichText;
using editing::ClipFormat::UnicodeText;
using Items = std::vector<host::TClipboardItem>;

// Each case offers its types in an order that does not match their rank, or offers one type alone,
// so the result must come from the kind of content and not from what was listed first.
TEST(ClipboardManagerTest, WhatAPasteTakesFromTheOfferedTypes)
{
    struct TCase {
        const char* Name;
        Items Offered;
        editing::TClipboardClass Kind;
        int32_t Format;
    };
    const TCase cases[] = {
        {"RTF and HTML: RTF",
         {{"text/html", "<p>a</p>"}, {"text/rtf", "{\\rtf1 a}"}},
         editing::TClipboardClass::RichText,
         RichText},
        {"HTML and PNG: HTML",
         {{"image/png", "PNG"}, {"text/html", "<p>a</p>"}},
         editing::TClipboardClass::Html,
         Html},
        {"text before a picture: the picture",
         {{"text/plain;charset=utf-8", "a"}, {"image/png", "PNG"}},
         editing::TClipboardClass::Picture,
         Bitmap},
        {"files before text: the files",
         {{"text/uri-list", "file:///tmp/a.rtf\r\n"}, {"text/plain;charset=utf-8", "/tmp/a.rtf"}},
         editing::TClipboardClass::Files,
         Files},
        {"text alone", {{"text/plain;charset=utf-8", "a"}}, editing::TClipboardClass::Text, UnicodeText},
        {"nothing usable",
         {{"application/x-other", "a"}},
         editing::TClipboardClass::Nothing,
         editing::ClipFormat::MetafilePict},
    };
    // The same snapshot answers both questions: the class decides what sort of paste it is, the
    // format which data is read. With nothing usable the class is Nothing, yet the format still
    // has a value, MetafilePict, so the format alone does not tell that a paste is possible.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const editing::TClipboardSnapshot snapshot(c.Offered);
        EXPECT_EQ(editing::ClassifyClipboard(snapshot), c.Kind);
        EXPECT_EQ(editing::BestClipboardFormat(snapshot), c.Format);
    }
}

TEST(ClipboardManagerTest, ACopyOffersHtmlRtfAndTextOfTheSelectionAsTheOptionsAllow)
{
    // The services come first, since the loader is reached through model::Services().
    app::InstallServices();
    // A document made without a window goes back through DestroyDocument, so that is the deleter;
    // it also runs when a failed ASSERT leaves the test early.
    std::unique_ptr<model::TDoc, void (*)(model::TDoc*)> doc(model::CreateDocWithoutWindow(),
                                                             &model::DestroyDocument);
    const std::string rtf = "{\\rtf1\\ansi\\ansicpg1252 Bonjour \\'e9t\\'e9\\par Suite\\par}";
    model::TDocOpeningOptions options;
    model::InitMemoryOpeningOptions(options, rtf.data(), rtf.size());
    ASSERT_TRUE(model::Services().Files().LoadDocument(*doc, options));
    EXPECT_TRUE(shell::SelectionClipboardItems(*doc, 0).empty()) << "nothing selected, nothing offered";

    // Positions are a paragraph and an offset in it, start before end: 0 to 7 in paragraph 0
    // covers the seven letters of "Bonjour".
    doc->Select().SetSelection(0, 0, 0, 7, 0);
    const Items all = shell::SelectionClipboardItems(*doc, 0);
    std::vector<std::string> types;
    for (const host::TClipboardItem& item : all)
        types.push_back(item.MimeType);
    // The order is part of the check, and the indexes below rely on it: 0 is HTML, 1 and 2 are RTF
    // under its two names, 3 is text.
    EXPECT_EQ(types, (std::vector<std::string>{"text/html", "text/rtf", "application/rtf",
                                               "text/plain;charset=utf-8"}));
    // An ASSERT, because the lines below index up to all[3] and a failed EXPECT above would let
    // them run past the end.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[3].Data, "Bonjour") << "the closing paragraph mark stays behind";
    EXPECT_NE(all[1].Data.find("Bonjour"), std::string::npos);
    EXPECT_EQ(all[1].Data, all[2].Data);
    EXPECT_EQ(all[0].Data.find("Version:0.9"), std::string::npos) << "no clipboard header on Linux";
    EXPECT_NE(all[0].Data.find("Bonjour"), std::string::npos);

    // "Bonjour " takes offsets 0 to 7, so offset 8 is the first letter of "été"; the end is after
    // the five letters of "Suite" in paragraph 1. The paragraph mark between them is inside the
    // selection and becomes a single line feed in the text.
    doc->Select().SetSelection(0, 8, 1, 5, 0);
    // One bit, NoRtf, takes away both RTF names; with NoHtml as well, the four items shrink to the
    // text.
    const Items textOnly = shell::SelectionClipboardItems(*doc, platform::ClipFormatBit::NoRtf |
                                                                    platform::ClipFormatBit::NoHtml);
    ASSERT_EQ(textOnly.size(), 1u);
    EXPECT_EQ(textOnly[0].Data, "été\nSuite");

    // A picture alone goes as a PNG instead of text.
    const std::string picture =
        "{\\rtf1\\ansi{\\pict\\pngblip\\picw8\\pich8\\picwgoal120\\pichgoal120 "
        "89504e470d0a1a0a0000000d49484452000000080000000808020000004b6d29dc0000001249444154789c63f8cfc0801561"
        "171db4120028ff3fc16eecdf610000000049454e44ae426082}\\par}";
    model::TDocOpeningOptions pictureOptions;
    model::InitMemoryOpeningOptions(pictureOptions, picture.data(), picture.size());
    std::unique_ptr<model::TDoc, void (*)(model::TDoc*)> pictureDoc(model::CreateDocWithoutWindow(),
                                                                    &model::DestroyDocument);
    ASSERT_TRUE(model::Services().Files().LoadDocument(*pictureDoc, pictureOptions));
    // The picture counts as one character of its paragraph, so 0 to 1 selects it and nothing else.
    pictureDoc->Select().SetSelection(0, 0, 0, 1, 0);
    const Items png = shell::SelectionClipboardItems(*pictureDoc, 0);
    std::vector<std::string> pngTypes;
    for (const host::TClipboardItem& item : png)
        pngTypes.push_back(item.MimeType);
    EXPECT_EQ(pngTypes, (std::vector<std::string>{"text/html", "text/rtf", "application/rtf", "image/png"}));
    // The PNG signature is eight bytes with no zero among them, so it can be compared with a plain
    // string literal. It shows that the item holds the binary file and not the hexadecimal digits
    // of the RTF.
    EXPECT_EQ(png.back().Data.substr(0, 8), "\x89PNG\r\n\x1a\n");
}

// A drag announces its types first and has the data written when a target asks for one, so the
// list and the writer must agree on the selection and on the options they are given.
TEST(ClipboardManagerTest, ADragOutListsTheCopyFormatsAndWritesOneOnRequest)
{
    app::InstallServices();
    std::unique_ptr<model::TDoc, void (*)(model::TDoc*)> doc(model::CreateDocWithoutWindow(),
                                                             &model::DestroyDocument);
    const std::string rtf = "{\\rtf1\\ansi Bonjour {\\b gras}\\par}";
    model::TDocOpeningOptions options;
    model::InitMemoryOpeningOptions(options, rtf.data(), rtf.size());
    ASSERT_TRUE(model::Services().Files().LoadDocument(*doc, options));
    EXPECT_TRUE(shell::SelectionDragTypes(*doc, 0).empty()) << "nothing selected, nothing offered";
    std::string out;
    EXPECT_FALSE(shell::RenderSelectionAs(*doc, "text/html", 0, out));

    // "Bonjour gras" is twelve characters: the braces and the bold switch of the RTF take no
    // offset.
    doc->Select().SetSelection(0, 0, 0, 12, 0);
    EXPECT_EQ(
        shell::SelectionDragTypes(*doc, 0),
        (std::vector<std::string>{"text/html", "text/rtf", "application/rtf", "text/plain;charset=utf-8"}));
    EXPECT_EQ(shell::SelectionDragTypes(*doc, platform::ClipFormatBit::NoHtml),
              (std::vector<std::string>{"text/rtf", "application/rtf", "text/plain;charset=utf-8"}));
    ASSERT_TRUE(shell::RenderSelectionAs(*doc, "text/html", 0, out));
    EXPECT_NE(out.find("gras"), std::string::npos);
    // Bold may be written as a tag or as a style, and either will do.
    EXPECT_TRUE(out.find("<b>") != std::string::npos || out.find("bold") != std::string::npos) << out;
    ASSERT_TRUE(shell::RenderSelectionAs(*doc, "application/rtf", 0, out));
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the data begins with the RTF opening.
    EXPECT_EQ(out.rfind("{\\rtf", 0), 0u);
    ASSERT_TRUE(shell::RenderSelectionAs(*doc, "text/plain;charset=utf-8", 0, out));
    EXPECT_EQ(out, "Bonjour gras");
    // A type it does not offer, or one the options leave out, gives nothing.
    EXPECT_FALSE(shell::RenderSelectionAs(*doc, "image/png", 0, out));
    EXPECT_FALSE(shell::RenderSelectionAs(*doc, "text/x-moz-url", 0, out));
    EXPECT_FALSE(shell::RenderSelectionAs(*doc, "text/html", platform::ClipFormatBit::NoHtml, out));
    // The string still held "Bonjour gras" from the last success, so finding it empty shows that a
    // refused request does not leave old data behind.
    EXPECT_TRUE(out.empty());
}

// The counter belongs to the caller and is carried from call to call. Captions made from text
// leave it alone, which is why the first numbered caption here is 1 after two text ones.
TEST(ClipboardManagerTest, HistoryCaptionsTakeTheFirstLineOrNumberPictures)
{
    int32_t counter = 0;
    EXPECT_EQ(shell::HistoryCaption(u"  Hello world\r\nsecond line", false, counter), u"\"Hello world\"");
    // Of the 200 letters 75 are kept, then three dots are added inside the quotes.
    const std::u16string long200(200, u'x');
    EXPECT_EQ(shell::HistoryCaption(long200, false, counter), u"\"" + std::u16string(75, u'x') + u"...\"");
    EXPECT_EQ(shell::HistoryCaption(u"", true, counter), u"Insert 1 (image)");
    // Spaces and tabs alone count as no text, so this entry takes a number like the empty one
    // before it.
    EXPECT_EQ(shell::HistoryCaption(u" \t ", true, counter), u"Insert 2 (image)");
    // Without a picture the entry is still numbered, from the same counter, but loses the
    // "(image)" part.
    EXPECT_EQ(shell::HistoryCaption(u"", false, counter), u"Insert 3");
}

// Offsets in the header count bytes from the start of the header itself, so each one is 105 more
// than the place in the bare HTML.
TEST(ClipboardManagerTest, TheHtmlHeaderCountsFromItsOwn105Bytes)
{
    // The fragment starts after 300 spaces, the 20 characters of the start comment and a line end
    // of 2: 322 in the HTML, 427 with the header. The whole HTML is 352 bytes, so the result has
    // 457.
    const std::string html =
        std::string(300, ' ') + "<!--StartFragment-->\r\n<b>x</b>\r\n<!--EndFragment-->\r\n";
    const std::string clip = packages::ClipboardHtmlWithHeader(html);
    ASSERT_EQ(clip.size(), 105 + html.size());
    EXPECT_NE(clip.find("StartHTML:0000000105\r\n"), std::string::npos);
    // Offsets are ten digits wide; the total has three digits, hence the seven zeros before it.
    // The fixed width is what lets the header's length stay 105 whatever the numbers are.
    EXPECT_NE(clip.find("EndHTML:" + std::string(7, '0') + std::to_string(105 + html.size())),
              std::string::npos);
    EXPECT_NE(clip.find("StartFragment:0000000427\r\n"), std::string::npos);
    // "EndFragment:" is 12 characters long and the ten digits follow it. The colon keeps the
    // search from stopping at the comment of the same name in the HTML.
    const size_t endFragment = std::stoul(clip.substr(clip.find("EndFragment:") + 12, 10));
    // The end offset is 435, eight bytes after the start: the line ends around the fragment lie
    // outside it on both sides.
    EXPECT_EQ(clip.substr(427, endFragment - 427), "<b>x</b>");
}

// A manager over a temporary folder, with the history switched on and limited to three entries, so
// that a fourth copy is enough to reach the limit.
class ClipboardHistoryTest : public ::testing::Test {
protected:
    ClipboardHistoryTest() : m_folder(fs::temp_directory_path() / "history"), Manager(m_folder.u16string())
    {
        platform::EditOptions().Flags |= platform::EditFlags::ClipboardHistory;
        platform::GeneralOptions().Histories = 3;
    }
    ~ClipboardHistoryTest() override
    {
        // The option records outlive the test, so flags or a limit changed here would otherwise
        // reach the tests that follow.
        platform::ResetOptionRecords();
        fs::remove_all(m_folder);
    }
    static Items Text(const std::string& text) { return {{"text/plain;charset=utf-8", text}}; }
    // Follows the order the manager expects: CheckContent compares the content and remembers it,
    // and what it turns down is not added.
    void Copy(const Items& items)
    {
        if (Manager.CheckContent(items))
            Manager.AddHistoryItem(items);
    }
    // The folder may not exist yet, and a directory iterator would throw on it, so a missing
    // folder counts as no files.
    size_t FilesKept() const
    {
        return fs::exists(m_folder) ? size_t(std::distance(fs::directory_iterator(m_folder), {})) : 0;
    }

    // Declared before Manager because members are initialised in the order of declaration and the
    // manager is built from this path.
    fs::path m_folder;
    shell::TClipboardManager Manager;
};

TEST_F(ClipboardHistoryTest, TheSameContentTwiceIsNoChange)
{
    // Each call compares with the content of the call before and then takes its place, so asking
    // is not free of effect: the second "un" is refused because the first was seen.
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
    // Entry 0 is the newest, so with three entries index 2 is the oldest, "un". Its path is taken
    // now because after the next copy the same index means "deux".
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
    // This extra type marks the content as coming from a password manager; the text itself looks
    // like any other.
    secret.push_back({"x-kde-passwordManagerHint", "secret"});
    Copy(secret);
    EXPECT_EQ(Manager.HistoryCount(), 1u);
    EXPECT_EQ(FilesKept(), 1u);
    // Seven letters at two bytes each make 14, so the file has neither a byte order mark nor a
    // terminator.
    for (const auto& entry : fs::directory_iterator(m_folder))
        EXPECT_EQ(fs::file_size(entry.path()), 14u) << "\"visible\" in UTF-16, not the secret";
    // Two equal copies in a row would give false; with a secret between them the second counts as
    // new again.
    EXPECT_TRUE(Manager.CheckContent(Text("visible"))) << "the secret is no content to compare with either";
}

TEST_F(ClipboardHistoryTest, TheHistoryIsEmptyWhileItsOptionIsOff)
{
    platform::EditOptions().Flags &= ~platform::EditFlags::ClipboardHistory;
    Copy(Text("un"));
    EXPECT_EQ(Manager.HistoryCount(), 0u);
    platform::EditOptions().Flags |= platform::EditFlags::ClipboardHistory;
    // The flag is back on, so now it is the limit of zero that keeps the entry out. The text
    // differs from the first one, so a comparison with earlier content cannot be the cause.
    platform::GeneralOptions().Histories = 0;
    Copy(Text("deux"));
    EXPECT_EQ(Manager.HistoryCount(), 0u);
}

} // namespace

namespace {

/// A clip collector kept in a file of a temporary folder, with the main window, the dispatcher and
/// a document to copy from.
class ClipCollectorTest : public ::testing::Test {
protected:
    // The process id in the folder's name keeps test processes running at the same time from using
    // one another's collector file.
    ClipCollectorTest() : m_folder(fs::temp_directory_path() / ("collector-" + std::to_string(::getpid())))
    {
        platform::SetCommandLineArguments({});
        app::InstallServices();
        app::InstallShellServices();
        platform::InitControlFramework();
        platform::TForm::SetScreenTextHeight(platform::TForm::LayoutTextHeight);
        docwindow::InstallDefaultServices();
        m_main = new shell::TMainForm(nullptr);
        platform::App().SetMainForm(m_main);
        m_main->SetBounds(0, 0, 800, 600);
        m_main->Show();
        shell::CreateDocDispatcher();
        shell::CreateClipboardManager();
        fs::create_directories(m_folder);
        // Set before a test first asks for the collector, which is made on that first use and
        // loaded from this path if the file exists.
        Manager().SetClippyBankPath((m_folder / "Darir-azave.rtf").u16string());
        const std::string rtf = "{\\rtf1\\ansi Bonjour\\par Suite\\par}";
        model::TDocOpeningOptions options;
        model::InitMemoryOpeningOptions(options, rtf.data(), rtf.size());
        Source = model::CreateDocWithoutWindow();
        // An EXPECT, since the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(model::Services().Files().LoadDocument(*Source, options));
    }
    // Takes things down in nearly the reverse order of their making. The folder goes last, after
    // the manager whose collector file lies in it.
    ~ClipCollectorTest() override
    {
        model::DestroyDocument(Source);
        shell::FreeClipboardManager();
        shell::PutAwayMainForm(m_main);
        platform::ResetOptionRecords();
        fs::remove_all(m_folder);
    }
    static shell::TClipboardManager& Manager() { return *shell::GetClipboardManager(); }
    // Reads the main text and nothing else, so text typed into a header would not be found here.
    // The header test relies on this.
    static std::u16string MainText(model::TDoc& doc)
    {
        model::TDocRange main;
        doc.MainTextRange(main);
        return doc.GetMultiParagraphText(main, 0);
    }
    // Appends the start of one of the source's paragraphs: (0, 7) is "Bonjour" and (1, 5) is
    // "Suite". The ASSERT leaves this helper only, so the calling test goes on after a failure.
    void Append(int32_t paragraph, int32_t end)
    {
        Source->Select().SetSelection(paragraph, 0, paragraph, end, 0);
        ASSERT_TRUE(Manager().GetClippyBank().AppendSelection(*Source));
    }

    fs::path m_folder;
    shell::TMainForm* m_main = nullptr;
    shell::TBoxLog Boxes{platform::ModalResult::Yes};
    model::TDoc* Source = nullptr;
};

TEST_F(ClipCollectorTest, FirstUseWithoutItsFileGivesAnEmptyCollector)
{
    // Has to be asked before GetClippyBank, which makes the collector when there is none.
    EXPECT_FALSE(Manager().HasClippyBank()) << "made on first use only";
    shell::TClippyBank& collector = Manager().GetClippyBank();
    EXPECT_TRUE(collector.IsEmpty());
    EXPECT_FALSE(collector.HasContent());
    EXPECT_EQ(collector.Doc().FileName, u"Darir-azave");
    EXPECT_TRUE(collector.Doc().GetStateFlag(model::TStateFlag::ClipCollectorDocument));
    EXPECT_FALSE(collector.Clear()) << "emptying an empty collector does nothing";
}

TEST_F(ClipCollectorTest, ClipsGoAtTheEndEachInItsParagraphAndUndoWithTheirMark)
{
    Append(0, 7);
    shell::TClippyBank& collector = Manager().GetClippyBank();
    EXPECT_EQ(MainText(collector.Doc()).substr(0, 7), u"Bonjour");
    // The first clip fills the empty paragraph the collector starts with; from the second on, a
    // paragraph mark goes in before the clip.
    EXPECT_EQ(collector.Doc().StoryParagraphCount(model::TStory::Main), 1) << "no mark before the first clip";
    Append(1, 5);
    ASSERT_EQ(collector.Doc().StoryParagraphCount(model::TStory::Main), 2);
    EXPECT_NE(MainText(collector.Doc()).find(u"Suite"), std::u16string::npos);
    // A single undo must take back both the text and the mark before it, or an empty paragraph
    // would stay behind.
    editing::UndoLast(collector.Doc());
    EXPECT_EQ(collector.Doc().StoryParagraphCount(model::TStory::Main), 1) << "the clip and its mark went";
    EXPECT_EQ(MainText(collector.Doc()).find(u"Suite"), std::u16string::npos);
}

TEST_F(ClipCollectorTest, ItsContentPastesIntoADocumentAndEmptyingTwiceDoesNothingTheSecondTime)
{
    Append(0, 7);
    std::unique_ptr<model::TDoc, void (*)(model::TDoc*)> target(model::CreateDocWithoutWindow(),
                                                                &model::DestroyDocument);
    const std::string rtf = "{\\rtf1\\ansi Fin\\par}";
    model::TDocOpeningOptions options;
    model::InitMemoryOpeningOptions(options, rtf.data(), rtf.size());
    ASSERT_TRUE(model::Services().Files().LoadDocument(*target, options));
    // Start and end are equal, so this is a bare insertion point before "Fin" and the paste
    // replaces nothing.
    target->Select().SetSelection(0, 0, 0, 0, 0);
    ASSERT_TRUE(Manager().GetClippyBank().PasteInto(*target));
    // The clip's whole words take a space before the word they meet.
    EXPECT_EQ(MainText(*target).substr(0, 11), u"Bonjour Fin");

    // Clear returns whether there was something to remove: true here, false once the collector is
    // empty.
    EXPECT_TRUE(Manager().GetClippyBank().Clear());
    EXPECT_TRUE(Manager().GetClippyBank().IsEmpty());
    EXPECT_FALSE(Manager().GetClippyBank().Clear());
}

TEST_F(ClipCollectorTest, ItIsKeptInItsFileBetweenRuns)
{
    Append(0, 7);
    // Shutdown is what writes the collector to its file, so the file can be read from here on.
    Manager().Shutdown();
    const fs::path file = m_folder / "Darir-azave.rtf";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_NE(shell::ReadFileText(file).find("Bonjour"), std::string::npos);

    // A second manager stands for the next run: it has its own history folder but is given the
    // same collector file.
    shell::TClipboardManager next((m_folder / "history2").u16string());
    next.SetClippyBankPath(file.u16string());
    EXPECT_TRUE(next.GetClippyBank().HasContent());
    EXPECT_EQ(MainText(next.GetClippyBank().Doc()).substr(0, 7), u"Bonjour");
    EXPECT_EQ(next.GetClippyBank().Doc().FileName, u"Darir-azave") << "named as ever, not after its file";
    // Loading the file must not mark the collector as changed, nor leave it looking as if it had
    // something to save.
    EXPECT_FALSE(next.GetClippyBank().Doc().IsModified());
}

TEST_F(ClipCollectorTest, WhileItTakesEverythingCopiedNewContentIsFedButNeverASecret)
{
    platform::EditOptions().Flags |= platform::EditFlags::ClipboardHistory;
    platform::GeneralOptions().Histories = 3;
    // The history is on with room for three entries, so its count of zero below is due to this
    // switch alone.
    Manager().SetCollectsEverything(true);
    const Items copied = {{"text/plain;charset=utf-8", "copié"}};
    host::WriteSystemClipboard(copied);
    ASSERT_TRUE(Manager().CheckContent(copied));
    Manager().TakeNewContent(copied);
    EXPECT_NE(MainText(Manager().GetClippyBank().Doc()).find(u"copié"), std::u16string::npos);
    EXPECT_EQ(Manager().HistoryCount(), 0u) << "the history takes nothing while the collector takes all";

    Items secret = {{"text/plain;charset=utf-8", "motdepasse"}, {"x-kde-passwordManagerHint", "secret"}};
    host::WriteSystemClipboard(secret);
    EXPECT_FALSE(Manager().CheckContent(secret));
    // Asked directly, without the check before it: the feed refuses a secret by itself and does
    // not depend on the caller having heeded CheckContent.
    EXPECT_FALSE(Manager().FeedClipCollector(secret));
    EXPECT_EQ(MainText(Manager().GetClippyBank().Doc()).find(u"motdepasse"), std::u16string::npos);
    // Writes the file, so that the secret can be looked for on disk as well as in the open
    // collector.
    Manager().Shutdown();
    EXPECT_EQ(shell::ReadFileText(m_folder / "Darir-azave.rtf").find("motdepasse"), std::string::npos);
}

TEST_F(ClipCollectorTest, TheCommandsCopyIntoShowHideAndEmptyTheCollector)
{
    Source->Select().SetSelection(0, 0, 0, 7, 0);
    shell::ExecuteCommand(TCommandId::CollectorCopy, Source);
    // Asked first, because GetClippyBank on the next line would make a collector even if the
    // command had not.
    ASSERT_TRUE(Manager().HasClippyBank());
    // This reference is used after the window has been closed again, which works because hiding
    // keeps the collector's document alive.
    model::TDoc& collector = Manager().GetClippyBank().Doc();
    EXPECT_NE(MainText(collector).find(u"Bonjour"), std::u16string::npos);

    shell::ExecuteCommand(TCommandId::ToggleClipCollector);
    EXPECT_TRUE(shell::GetDocDispatcher()->IsOpen(collector)) << "shown in a window";
    ASSERT_NE(docwindow::DocFormOf(collector), nullptr);
    EXPECT_TRUE(docwindow::DocFormOf(collector)->Visible());
    shell::ExecuteCommand(TCommandId::ToggleClipCollector);
    EXPECT_FALSE(shell::GetDocDispatcher()->IsOpen(collector));
    EXPECT_TRUE(Manager().HasClippyBank()) << "closing its window only hides it";
    EXPECT_FALSE(docwindow::DocFormOf(collector)->Visible());

    EXPECT_FALSE(Manager().CollectsEverything());
    shell::ExecuteCommand(TCommandId::CollectorStoresEverything);
    EXPECT_TRUE(Manager().CollectsEverything());

    shell::ExecuteCommand(TCommandId::CollectorClear);
    EXPECT_TRUE(Manager().GetClippyBank().IsEmpty());
}

TEST_F(ClipCollectorTest, ACollectorShownAtExitIsShownAgainAtTheNextStart)
{
    const fs::path file = m_folder / "lettre.rtf";
    std::ofstream(file) << "{\\rtf1\\ansi Lettre\\par}";
    platform::TLoadSaveOptions& loadSave = platform::LoadSaveOptions();
    loadSave.Flags |= platform::LoadSaveFlags::ReopenDocuments;
    // The list of paths to reopen is written with a semicolon before the path.
    loadSave.DocsToReload = u";" + host::Utf8ToUtf16(file.string());
    loadSave.ReloadDocToActivate = host::Utf8ToUtf16(file.string());
    // With no blank document made at the start, the one that ends up active can be only the
    // reopened letter or the collector.
    platform::GeneralOptions().Flags &= ~platform::GeneralFlags::StartWithNewDocument;
    struct TCase {
        const char* Name;
        bool ShownAtExit;
    };
    for (const TCase c : {TCase{"hidden", false}, TCase{"shown", true}}) {
        SCOPED_TRACE(c.Name);
        // Walks a copy of the list, because closing a document changes the list of open ones. Each
        // round thus starts with nothing open.
        for (model::TDoc* doc : std::vector<model::TDoc*>(shell::GetDocDispatcher()->OpenDocuments()))
            shell::GetDocDispatcher()->CloseDocument(doc, true);
        // Sets or clears this one flag and leaves the other view options as they were.
        platform::ViewOptions().Flags =
            c.ShownAtExit ? platform::ViewOptions().Flags | platform::ViewFlags::CollectorShown
                          : platform::ViewOptions().Flags & ~platform::ViewFlags::CollectorShown;
        // Given no recovery copies and no files to open, this call goes on to reopen what the last
        // session left, which is the step under test.
        shell::GetDocDispatcher()->OfferRecoveryCopies({}, platform::TStartupOpenMode::NoFiles);
        // HasClippyBank comes first so that the question does not itself make a collector in the
        // hidden case.
        const bool shown =
            Manager().HasClippyBank() && shell::GetDocDispatcher()->IsOpen(Manager().GetClippyBank().Doc());
        EXPECT_EQ(shown, c.ShownAtExit);
        ASSERT_NE(shell::GetActiveDoc(), nullptr);
        EXPECT_EQ(shell::GetActiveDoc()->FileName, host::Utf8ToUtf16(file.string()))
            << "the reopened document stays the active one";
    }
}

TEST_F(ClipCollectorTest, TheCollectorsTabShowsItsOwnPictureWhichChangesWhileItCollectsEverything)
{
    const fs::path file = m_folder / "lettre.rtf";
    std::ofstream(file) << "{\\rtf1\\ansi Lettre\\par}";
    ASSERT_TRUE(shell::GetDocDispatcher()->OpenPath(host::Utf8ToUtf16(file.string())));
    shell::ExecuteCommand(TCommandId::ToggleClipCollector);
    shell::UpdateUINow();
    shell::TDocBar& bar = *m_main->DocBar();
    ASSERT_TRUE(bar.Visible());
    // Tabs stand in the order of opening: the letter is 0 and the collector 1.
    ASSERT_EQ(bar.Layout().Tabs.size(), 2u);
    // The picture sits at the start of each tab: its square is compared, tab by tab.
    const auto iconOf = [&](size_t tab) {
        // Painted anew before each grab, so that the pixels show the present state and not an
        // earlier one.
        bar.Repaint();
        const auto shown = host::GrabWindow(bar.Handle());
        const host::TRect rect = bar.Layout().Tabs[tab];
        std::vector<uint32_t> pixels;
        // The square is at most 22 pixels a side and never taller than the tab, so no pixel is
        // read from below it.
        const int32_t side = std::min(rect.Height(), 22);
        for (int32_t y = rect.Top; y < rect.Top + side; ++y)
            for (int32_t x = rect.Left; x < rect.Left + side; ++x)
                pixels.push_back(shown->Row(y)[x] & 0xFFFFFF);
        return pixels;
    };
    const auto document = iconOf(0), collector = iconOf(1);
    EXPECT_NE(document, collector) << "not the file icon of a document";
    Manager().SetCollectsEverything(true);
    // The constant holds the picture taken before the switch, while iconOf takes a new one, so
    // this compares before with after.
    EXPECT_NE(iconOf(1), collector) << "another picture while it collects everything";
    EXPECT_EQ(iconOf(0), document);
    Manager().SetCollectsEverything(false);
    EXPECT_EQ(iconOf(1), collector);
}

TEST_F(ClipCollectorTest, ThePasteButtonsMenuListsTheHistoryNewestFirstAndCanEmptyIt)
{
    platform::EditOptions().Flags |= platform::EditFlags::ClipboardHistory;
    platform::GeneralOptions().Histories = 3;
    platform::TPopupMenu empty(nullptr);
    shell::AppendClipboardHistory(*empty.Items());
    EXPECT_EQ(empty.Items()->GetCount(), 0) << "nothing while the history is empty";
    for (const char* text : {"un", "deux"}) {
        const Items copied = {{"text/plain;charset=utf-8", text}};
        if (Manager().CheckContent(copied))
            Manager().AddHistoryItem(copied);
    }
    platform::TPopupMenu menu(nullptr);
    shell::AppendClipboardHistory(*menu.Items());
    // Two of the five items are the entries, at 1 and 2, and the last one empties the history. An
    // empty history added none of the five, so the surrounding items come only with entries.
    ASSERT_EQ(menu.Items()->GetCount(), 5);
    EXPECT_EQ(menu.Items()->GetItem(1)->CaptionW(), u"\"deux\"");
    EXPECT_EQ(menu.Items()->GetItem(2)->CaptionW(), u"\"un\"");
    EXPECT_EQ(menu.Items()->GetItem(4)->CaptionW(), u"&Supprimer toutes les entrées");
    shell::ExecuteCommand(TCommandId::ClearClipboardHistory);
    EXPECT_EQ(Manager().HistoryCount(), 0u);
}

} // namespace

TEST_F(ClipCollectorTest, AFedClipKeepsItsFormatsUnlessTheCollectorKeepsPlainTextAndUndoesAtOnce)
{
    const std::string rtf = "{\\rtf1\\ansi {\\b Gras}\\par}";
    const Items copied = {{"text/rtf", rtf}, {"text/plain;charset=utf-8", "Gras"}};
    for (const bool plain : {false, true}) {
        SCOPED_TRACE(plain);
        // Each round starts with a collector of its own. References into the old one end here, so
        // the document is fetched again after the append.
        Manager().DropCollector();
        // Puts "Bonjour" in paragraph 0, so that the fed clip has to open paragraph 1.
        Append(0, 7);
        model::TDoc& doc = Manager().GetClippyBank().Doc();
        if (plain)
            platform::EditOptions().Flags |= platform::EditFlags::CollectorPlainText;
        else
            platform::EditOptions().Flags &= ~platform::EditFlags::CollectorPlainText;
        host::WriteSystemClipboard(copied);
        ASSERT_TRUE(Manager().FeedClipCollector(copied));
        const std::u16string text = MainText(doc);
        const size_t at = text.find(u"Gras");
        ASSERT_NE(at, std::u16string::npos);
        model::TDocPosition position;
        // Paragraph 1, offset 1 is inside the fed "Gras", past its first letter, and so away from
        // the paragraph's edge.
        model::MakePosition(1, 1, position);
        model::TCharFormat format{};
        doc.CharFormatAtPosition(position, format);
        // Both sides are truth values: bold must be on when plain is false and off when plain is
        // true, though the same RTF was offered each time.
        EXPECT_EQ(format[model::CharAttr::Bold] == 1, !plain) << "bold stays only in the ordinary paste";
        editing::UndoLast(doc);
        EXPECT_EQ(MainText(doc).find(u"Gras"), std::u16string::npos);
        EXPECT_EQ(doc.StoryParagraphCount(model::TStory::Main), 1)
            << "the clip, its formats and its mark went";
    }
    platform::EditOptions().Flags &= ~platform::EditFlags::CollectorPlainText;
}

TEST_F(ClipCollectorTest, AFeedLeavesTheCollectorsHeaderForItsText)
{
    Append(0, 7);
    model::TDoc& doc = Manager().GetClippyBank().Doc();
    editing::SwitchHeaderFooterMode(doc, nullptr, 0);
    // Without this the later check that header editing has ended could pass without the feed
    // having done anything.
    ASSERT_TRUE(editing::IsEditingHeaderFooter(doc));
    const Items copied = {{"text/plain;charset=utf-8", "Dehors"}};
    host::WriteSystemClipboard(copied);
    ASSERT_TRUE(Manager().FeedClipCollector(copied));
    EXPECT_FALSE(editing::IsEditingHeaderFooter(doc));
    EXPECT_NE(MainText(doc).find(u"Dehors"), std::u16string::npos) << "into the text, not the header";
}

namespace {

TEST_F(ClipCollectorTest, AClipboardChangeReachesTheListenerUntilItIsCleared)
{
    int32_t heard = 0;
    // The listener holds a reference to a local variable, while the manager outlives the test
    // body, so it must be cleared before the test returns.
    Manager().SetChangeListener([&heard] { ++heard; });
    host::WriteSystemClipboard({{"text/plain;charset=utf-8", "un"}});
    // The change is announced through the message queue, so it must be emptied before the count is
    // read.
    platform::App().ProcessMessages();
    // At least one, since a single write may be announced more than once.
    EXPECT_GE(heard, 1);
    Manager().SetChangeListener(nullptr);
    const int32_t before = heard;
    host::WriteSystemClipboard({{"text/plain;charset=utf-8", "deux"}});
    platform::App().ProcessMessages();
    EXPECT_EQ(heard, before);
    // The pending mark is kept apart from the listener, so clearing the listener does not lose the
    // change.
    EXPECT_TRUE(Manager().ChangePending()) << "the history still hears of it";
}

} // namespace
