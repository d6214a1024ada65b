// What the program keeps of documents from one run to the next: their writing time and typed count,
// and the places of their windows.

#include "docwindow/Services.h"
#include "docwindow/TDocForm.h"
#include "host/base/Utf.h"
#include "layout/FontManager.h"
#include "layout/Pagination.h"
#include "model/TDoc.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/system/AppFolders.h"
#include "platform/system/SystemHelpers.h"
#include "shell/documents/DocProject.h"
#include "shell/documents/TDocDispatcher.h"
#include "tests/shell/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the document dispatcher through opening, closing and start-up, then checks what is left in
// the process-wide option records and in the font manager. A test usually writes a file with
// MakeFile, gets its document from Open, changes or paginates it, and closes it through the
// dispatcher before looking at the stored result. The placement tests for FindStoredPlacement and
// KeepInside call those functions directly, with no document. Because the options outlive a test,
// the fixture clears the writing data at both ends and resets the load and save options when it
// goes. ReopenedPlacementsTest adds a main window, so that reopened documents have windows to
// measure.
class KeptAcrossRunsTest : public ::testing::Test {
protected:
    KeptAcrossRunsTest()
    {
        app::InstallServices();
        app::InstallShellServices();
        shell::CreateDocDispatcher();
        m_folder = shell::MakeTestFolder("kept");
        platform::GetOptionsHolder().WritingData.Clear();
    }
    ~KeptAcrossRunsTest() override
    {
        shell::FreeDocDispatcher();
        // Cleared after the dispatcher is freed, so that an entry stored during its teardown would
        // not reach the next test either.
        platform::GetOptionsHolder().WritingData.Clear();
        platform::LoadSaveOptions() = platform::TLoadSaveOptions{};
        fs::remove_all(m_folder);
    }
    std::u16string MakeFile(const std::string& name)
    {
        shell::WriteFileText(m_folder / name, "{\\rtf1\\ansi Bonjour\\par}");
        return host::Utf8ToUtf16((m_folder / name).string());
    }
    // Takes the last open document as the one just opened, so the path must open successfully. The
    // check is an EXPECT because a gtest ASSERT cannot be used in a function that returns a value.
    model::TDoc& Open(const std::u16string& path)
    {
        EXPECT_TRUE(Dispatcher().OpenPath(path));
        return *Dispatcher().OpenDocuments().back();
    }
    shell::TDocDispatcher& Dispatcher() { return *shell::GetDocDispatcher(); }

    fs::path m_folder;
    // As a member it exists before the constructor body creates the dispatcher and is destroyed
    // only after the destructor body has freed it.
    shell::TBoxLog Boxes;
};

TEST_F(KeptAcrossRunsTest, WritingTimeAndTypedCountComeBackWhenTheDocumentOpensAgain)
{
    const std::u16string path = MakeFile("lettre.rtf");
    model::TDoc& doc = Open(path);
    EXPECT_EQ(doc.TypingTimeMs, 0.0) << "nothing stored yet";
    // The odd 900 ms tell truncation from rounding: 125,900 ms must be stored as 125 seconds, not
    // 126, and come back as 125,000 ms.
    doc.TypingTimeMs = 125'900;
    doc.TypedCharacters = 42;
    Dispatcher().CloseDocument(&doc, true);

    const auto* entry = platform::GetOptionsHolder().WritingData.Find(path);
    ASSERT_NE(entry, nullptr);
    int32_t words[3];
    // The record is three 32-bit words, 12 bytes in all. Checking the size first keeps the copy
    // below from reading past the end of the data.
    ASSERT_EQ(entry->Data.size(), sizeof words);
    std::memcpy(words, entry->Data.data(), sizeof words);
    EXPECT_EQ(words[0], 125) << "whole seconds";
    EXPECT_EQ(words[1], 42);
    EXPECT_EQ(words[2], platform::TodayDayNumber()) << "dated today, so that it is not dropped as old";

    model::TDoc& again = Open(path);
    EXPECT_EQ(again.TypingTimeMs, 125'000.0);
    EXPECT_EQ(again.TypedCharacters, 42);

    // A document never saved, or one where nothing was written, leaves the stored data alone.
    again.TypingTimeMs = 0;
    again.TypedCharacters = 0;
    Dispatcher().CloseDocument(&again, true);
    ASSERT_NE(platform::GetOptionsHolder().WritingData.Find(path), nullptr);
    model::TDoc* fresh = Dispatcher().CreatePlainNewDocument();
    ASSERT_NE(fresh, nullptr);
    // Copied before the close, because the document must not be read afterwards.
    const std::u16string untitled = fresh->FileName;
    fresh->TypingTimeMs = 60'000;
    fresh->TypedCharacters = 10;
    Dispatcher().CloseDocument(fresh, true);
    EXPECT_EQ(platform::GetOptionsHolder().WritingData.Find(untitled), nullptr);
    // The single entry is the one for the saved file. Counting also catches data stored for the
    // new document under a key other than its name.
    EXPECT_EQ(platform::GetOptionsHolder().WritingData.Entries().size(), 1u);
}

TEST_F(KeptAcrossRunsTest, AStoredPlacementIsReadOnlyWhenItsFourNumbersAreSound)
{
    // A record is path, left, top, width and height, each followed by two bars. Sound records
    // stand before and after damaged ones, so a bad record must not hide those behind it.
    const std::string list = "/d/a.rtf||10||20||300||200||/d/b.rtf||5||x6||300||200||/d/c.rtf||1||2||0||200||"
                             "/d/long name.rtf||-40||7||640||480||/d/e.rtf||1||2||";
    struct TCase {
        const char16_t* Path;
        std::optional<host::TRect> Expected;
    };
    // The stored width and height become right and bottom edges: 10 + 300 = 310 and 20 + 200 =
    // 220. A negative left is valid, giving -40 + 640 = 600.
    const TCase cases[] = {
        {u"/d/a.rtf", host::TRect{10, 20, 310, 220}},
        {u"/d/b.rtf", std::nullopt}, // a damaged number
        {u"/d/c.rtf", std::nullopt}, // no width
        {u"/d/long name.rtf", host::TRect{-40, 7, 600, 487}},
        {u"/d/e.rtf", std::nullopt}, // cut short
        {u"/d/a.rt", std::nullopt},  // only a start of a stored path
        {u"/d/absent.rtf", std::nullopt},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(host::Utf16ToUtf8(c.Path));
        const std::optional<host::TRect> found = shell::FindStoredPlacement(list, c.Path);
        // Stops the test on a mismatch, so that Expected is known to hold a value whenever found
        // does.
        ASSERT_EQ(found.has_value(), c.Expected.has_value());
        if (found) {
            EXPECT_EQ(found->Left, c.Expected->Left);
            EXPECT_EQ(found->Top, c.Expected->Top);
            EXPECT_EQ(found->Right, c.Expected->Right);
            EXPECT_EQ(found->Bottom, c.Expected->Bottom);
        }
    }
}

TEST_F(KeptAcrossRunsTest, APlacementOutsideTheDocumentAreaIsBroughtBackInside)
{
    const host::TRect area{0, 0, 800, 600};
    struct TCase {
        const char* Name;
        host::TRect Stored;
        host::TRect Expected;
    };
    // A window that fits keeps its size and only moves: one 300 wide, stored at 1500, lands at 800
    // - 300 = 500. One of 2000 by 1200 is cut down to the area itself.
    const TCase cases[] = {
        {"inside", {10, 20, 310, 220}, {10, 20, 310, 220}},
        {"off to the right", {1500, 20, 1800, 220}, {500, 20, 800, 220}},
        {"above and left", {-300, -50, -100, 150}, {0, 0, 200, 200}},
        {"larger than the area", {100, 100, 2100, 1300}, {0, 0, 800, 600}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const host::TRect kept = shell::KeepInside(c.Stored, area);
        EXPECT_EQ(kept.Left, c.Expected.Left);
        EXPECT_EQ(kept.Top, c.Expected.Top);
        EXPECT_EQ(kept.Right, c.Expected.Right);
        EXPECT_EQ(kept.Bottom, c.Expected.Bottom);
    }
}

TEST_F(KeptAcrossRunsTest, TheSixDialogFoldersEndInASlashAndMissingOnesGetTheirDefaults)
{
    const std::u16string existing = host::Utf8ToUtf16((m_folder / "Lettres").string());
    fs::create_directories(m_folder / "Lettres");
    // Four of the six places are given: an existing folder without its slash, one never created,
    // an empty one, and the existing folder with its slash. The last two places are left out
    // altogether.
    platform::LoadSaveOptions().Paths = {existing, host::Utf8ToUtf16((m_folder / "parti").string()), u"",
                                         existing + u"/"};
    const uint32_t general = platform::GeneralOptions().Flags;
    platform::GeneralOptions().Flags &= ~platform::GeneralFlags::StartWithNewDocument;
    Dispatcher().OfferRecoveryCopies({}, platform::TStartupOpenMode::NoFiles);
    // Put back at once, because the fixture does not restore the general options.
    platform::GeneralOptions().Flags = general;
    // Defaults go by position, so the missing second folder gets number 1. The fourth must keep
    // its one slash without gaining another.
    const std::vector<std::u16string> expected = {
        existing + u"/", platform::DefaultFolderFor(1), platform::DefaultFolderFor(2),
        existing + u"/", platform::DefaultFolderFor(4), platform::DefaultFolderFor(5),
    };
    EXPECT_EQ(platform::LoadSaveOptions().Paths, expected);
}

TEST_F(KeptAcrossRunsTest, TheScreenFontsAreLetGoWhenTheLastDocumentCloses)
{
    const auto fonts = std::make_unique<layout::TFontManager>();
    model::TDoc& first = Open(MakeFile("un.rtf"));
    model::TDoc& second = Open(MakeFile("deux.rtf"));
    layout::PaginateAll(first);
    layout::PaginateAll(second);
    // Without fonts in use here, the final check for zero would pass without proving anything.
    ASSERT_GT(fonts->SharedFontCount(), 0u);
    Dispatcher().CloseDocument(&first, true);
    EXPECT_GT(fonts->SharedFontCount(), 0u) << "a document is still open";
    Dispatcher().CloseDocument(&second, true);
    EXPECT_EQ(fonts->SharedFontCount(), 0u);
}

/// Documents in windows of a main window.
class ReopenedPlacementsTest : public KeptAcrossRunsTest {
protected:
    ReopenedPlacementsTest()
    {
        // The base constructor has already made a dispatcher. It is dropped before the main window
        // is set up, and the tests use the one present after that.
        shell::FreeDocDispatcher();
        m_main = shell::MakeMainForm();
        docwindow::InstallDefaultServices();
        // Placements are kept only while document windows do not open maximised.
        platform::LiveOptions().NewDocMaximize = false;
        // Large enough to hold both stored placements whole, so they should come back unchanged.
        m_main->SetBounds(0, 0, 1000, 800);
        m_main->Show();
    }
    ~ReopenedPlacementsTest() override
    {
        // Runs before the base destructor, so the main window is put away before the dispatcher is
        // freed.
        shell::PutAwayMainForm(m_main);
        platform::LiveOptions().NewDocMaximize = true;
    }

    shell::TMainForm* m_main = nullptr;
};

TEST_F(ReopenedPlacementsTest, ReopenedDocumentsTakeTheirStoredPlacements)
{
    const std::u16string first = MakeFile("un.rtf"), second = MakeFile("deux.rtf");
    platform::TLoadSaveOptions& options = platform::LoadSaveOptions();
    // Needs no undoing here, since the base destructor resets these options as a whole.
    options.Flags |= platform::LoadSaveFlags::ReopenDocuments;
    options.DocsToReload = u";" + first + u";" + second;
    // The placements are listed in the opposite order to the documents, so the test passes only if
    // they are matched by path and not by position.
    options.DocWndPlacement =
        host::Utf16ToUtf8(second) + "||30||40||350||250||" + host::Utf16ToUtf8(first) + "||5||6||320||240||";
    const uint32_t general = platform::GeneralOptions().Flags;
    platform::GeneralOptions().Flags &= ~platform::GeneralFlags::StartWithNewDocument;
    Dispatcher().OfferRecoveryCopies({}, platform::TStartupOpenMode::NoFiles);
    platform::GeneralOptions().Flags = general;
    // Guards the indexing by 0 and 1 below.
    ASSERT_EQ(Dispatcher().OpenDocuments().size(), 2u);
    struct TCase {
        size_t Index;
        int32_t Left, Top, Width, Height;
    };
    for (const TCase& c : {TCase{0, 5, 6, 320, 240}, TCase{1, 30, 40, 350, 250}}) {
        SCOPED_TRACE(c.Index);
        const docwindow::TDocForm* form = docwindow::DocFormOf(*Dispatcher().OpenDocuments()[c.Index]);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->Left(), c.Left);
        EXPECT_EQ(form->Top(), c.Top);
        EXPECT_EQ(form->Width(), c.Width);
        EXPECT_EQ(form->Height(), c.Height);
    }
}

} // namespace
