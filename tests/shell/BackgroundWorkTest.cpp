// The main window's background work on a clock of the test's own: pages built ahead in slices,
// the screen-font cache trimmed, words and characters counted again in idle slices.

#include "shell/statusbar/BackgroundCounts.h"
#include "shell/mainwindow/BackgroundPagination.h"
#include "app/ShellServices.h"
#include "shell/ShellState.h"
#include "app/Startup.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/statusbar/TStatusBar.h"
#include "panels/search/WordOccurrences.h"
#include "platform/dialogs/Menus.h"

#include "docwindow/Services.h"
#include "docwindow/TDocForm.h"
#include "host/window/Window.h"
#include "platform/settings/OptionRecords.h"
#include "editing/Actions.h"
#include "editing/Statistics.h"
#include "host/base/Utf.h"
#include "host/window/MessageQueue.h"
#include "host/window/Messages.h"
#include "layout/FontManager.h"
#include "layout/Pagination.h"
#include "model/TCharFormat.h"
#include "model/DocSettings.h"
#include "editing/Undo.h"
#include "model/DocServices.h"
#include "model/NumberText.h"
#include "model/Services.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TDocPosition.h"
#include "model/TPar.h"
#include "platform/Services.h"
#include "platform/system/CommandLine.h"
#include "platform/ui/TApp.h"

#include "tests/shell/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using model::TStateFlag;

/// The test's clock: it stands still unless told to move on each reading.
struct TFakeClock {
    static inline int64_t Now = 100000;
    static inline int64_t Step = 0;
    static int64_t Read()
    {
        // The reading is taken before the step: with Now at 100000 and Step at 10, two readings
        // give 100000 and 100010.
        const int64_t now = Now;
        Now += Step;
        return now;
    }
};

// Googletest builds a new fixture object for each test, so each gets its own main window,
// dispatcher and folder. The tests call TimerTick, OnIdle or CountSlice themselves instead of
// waiting for real timers, which keeps the amount of work per call predictable.
class BackgroundWorkTest : public ::testing::Test {
protected:
    BackgroundWorkTest()
    {
        platform::SetCommandLineArguments({});
        app::InstallServices();
        app::InstallShellServices();
        platform::InitControlFramework();
        docwindow::InstallDefaultServices();
        m_main = new shell::TMainForm(nullptr);
        platform::App().SetMainForm(m_main);
        m_main->Show();
        shell::CreateDocDispatcher();
        // The test's name and the process id keep runs that go on at the same time out of each
        // other's files.
        m_folder = fs::temp_directory_path() /
                   ("corvalen-background-" +
                    std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                    std::to_string(::getpid()));
        fs::create_directories(m_folder);
        // The clock is static and keeps the last test's values, so it is set back before it
        // becomes the tick source. The stamp after that puts the last command at 100000 on this
        // clock, the point from which quiet time is measured.
        TFakeClock::Now = 100000;
        TFakeClock::Step = 0;
        shell::SetShellTickSource(&TFakeClock::Read);
        shell::StampCommandTime();
    }
    ~BackgroundWorkTest() override
    {
        // The source is taken away before the stamp, so that no time from the fake clock remains
        // as the last command time for whatever runs next.
        shell::SetShellTickSource(nullptr);
        shell::StampCommandTime();
        shell::PutAwayMainForm(m_main);
        docwindow::UninstallDefaultServices();
        fs::remove_all(m_folder);
    }
    /// Opens an RTF document made of the given body.
    model::TDoc& Open(const std::string& name, const std::string& body)
    {
        const fs::path path = m_folder / name;
        // The stream is a temporary: it is destroyed, and the file flushed and closed, at the end
        // of this statement, before OpenPath reads it.
        std::ofstream(path) << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs24 " << body
                            << "}";
        // An EXPECT, since googletest's ASSERT macros return without a value and can't be used in
        // a function that returns one.
        EXPECT_TRUE(Dispatcher().OpenPath(host::Utf8ToUtf16(path.string())));
        return *Dispatcher().ActiveDoc();
    }
    /// `count` paragraphs of prose of several lines, each a little different.
    static std::string Prose(int count)
    {
        std::string body;
        for (int i = 0; i < count; ++i)
            body += "Le paragraphe " + std::to_string(i) +
                    " raconte qu'au bord de l'eau, l'\\'e9t\\'e9 dernier, vingt-trois promeneurs "
                    "ont vu passer\\tun h\\'e9ron ; il pr\\'eat\\'e9 attention \\'e0 tout : "
                    "les 12 barques, les cygnes et le vent d'ouest qui soufflait fort ce jour-l\\'e0.\\par ";
        return body;
    }
    // Sent, not posted: start-up is over by the time this returns. Until then the main window's
    // timer messages do no background work.
    void EndStartup() { host::SendMessage(m_main->Handle(), shell::WM_ENDOFSTARTUP, 0, 0); }
    /// The user did something just now.
    static void UserActs() { shell::StampCommandTime(); }
    // Counts the pages built so far, so it grows while the background works and is the total only
    // once FullyPaginated is set.
    static int32_t Pages(model::TDoc& doc) { return model::Services().View().LaidOutPageCount(doc); }
    shell::TDocDispatcher& Dispatcher() { return *shell::GetDocDispatcher(); }

    shell::TMainForm* m_main = nullptr;
    fs::path m_folder;
    // Member initialisers run before the constructor's body, so this exists before the main window
    // is made and outlives the destructor's body.
    shell::TBoxLog Boxes{platform::ModalResult::No};
};

// ---------------------------------------------------------------------------------------------
// Pagination

TEST_F(BackgroundWorkTest, PagesAreBuiltAheadInSlicesOnceTheUserIsQuietAndTheStatusBarFollows)
{
    layout::TFontManager fonts;
    model::TDoc& doc = Open("long.rtf", Prose(1500));
    EndStartup();
    ASSERT_FALSE(doc.GetStateFlag(TStateFlag::FullyPaginated)) << "opening lays out the first pages only";
    const int32_t opened = Pages(doc);

    UserActs();
    // One millisecond short of the quiet time. Step is still 0, so the tick reads exactly this
    // moment however often it asks.
    TFakeClock::Now += shell::PaginationQuietMs - 1;
    m_main->TimerTick(shell::MainTimer::Document);
    EXPECT_EQ(Pages(doc), opened) << "nothing while the user was busy in the last 300 ms";

    // Each reading of the clock moves it 10 ms on: a slice ends after five steps of six pages.
    TFakeClock::Now += 1;
    TFakeClock::Step = 10;
    // The clock now stands exactly at the quiet time, which must already be enough. The upper
    // bound below is 5 * 6 = 30 pages more than opening had laid out.
    m_main->TimerTick(shell::MainTimer::Document);
    const int32_t afterOne = Pages(doc);
    EXPECT_GT(afterOne, opened);
    EXPECT_LE(afterOne, opened + 5 * 6) << "a slice stops once its 50 ms are used";
    shell::UpdateUINow();
    // A result of 0 from find means the field starts with this text. The blank after the number
    // matters: without it, a count of 12 would also match "Page 1/120".
    EXPECT_EQ(m_main->StatusBar()->FieldText(0).find("Page 1/" + std::to_string(afterOne) + " "), 0u)
        << m_main->StatusBar()->FieldText(0);

    // Starts at 1 for the slice above. The limit of 200 makes a pagination that never ends fail
    // the test instead of hanging it.
    int ticks = 1;
    while (!doc.GetStateFlag(TStateFlag::FullyPaginated) && ticks < 200) {
        m_main->TimerTick(shell::MainTimer::Document);
        ++ticks;
    }
    ASSERT_TRUE(doc.GetStateFlag(TStateFlag::FullyPaginated));
    EXPECT_GT(ticks, 2) << "a long document takes several slices";
    const int32_t sliced = Pages(doc);
    shell::UpdateUINow();
    EXPECT_EQ(m_main->StatusBar()->FieldText(0).find("Page 1/" + std::to_string(sliced) + " "), 0u);

    // The same pages as one pagination from the start.
    layout::Paginate(doc, 0, INT32_MAX);
    // The sliced result must not depend on where the slices happened to end, so the count is
    // compared with that of a single run over the whole document.
    EXPECT_EQ(Pages(doc), sliced);
    const int32_t done = Pages(doc);
    m_main->TimerTick(shell::MainTimer::Document);
    EXPECT_EQ(Pages(doc), done) << "a paginated document is left alone";
    Dispatcher().CloseDocument(&doc, true);
}

// The document is the same in each case; what changes is the message waiting in the queue or the
// print flag when the tick comes. The clock stands still throughout, so time can't end a slice and
// a short one must be due to the case itself.
TEST_F(BackgroundWorkTest, ASliceYieldsToWaitingInputAndLeavesABusyOrPrintedDocumentAlone)
{
    layout::TFontManager fonts;
    model::TDoc& doc = Open("attente.rtf", Prose(400));
    EndStartup();
    TFakeClock::Now += shell::PaginationQuietMs;
    const int32_t opened = Pages(doc);
    ASSERT_FALSE(doc.GetStateFlag(TStateFlag::FullyPaginated));

    struct TCase {
        const char* Name;
        uint32_t Message; // queued before the tick, 0 none
        bool Printed;
        int32_t MostPagesAdded;
    };
    const TCase cases[] = {
        {"a key waits: one step", host::WM_KEYDOWN, false, 6},
        {"a click waits: one step", host::WM_LBUTTONDOWN, false, 6},
        {"the mouse only moves: the whole slice", host::WM_MOUSEMOVE, false, INT32_MAX},
        {"being printed: nothing", 0, true, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case needs pages still to build, and the mouse case leaves the document fully
        // paginated. The range asked for is empty, its last page coming before its first. The
        // count is read only afterwards, so the difference measures the tick alone.
        layout::Paginate(doc, opened, opened - 1);
        const int32_t before = Pages(doc);
        // Posted, so that it is still waiting in the queue while TimerTick runs; a sent message
        // would be handled at once and the slice would see no input.
        if (c.Message)
            host::PostMessage(m_main->Handle(), c.Message, 0, 0);
        doc.SetStateFlag(TStateFlag::BeingPrinted, c.Printed);
        m_main->TimerTick(shell::MainTimer::Document);
        // Cleared straight after the tick, so that neither the next case nor the closing finds a
        // document that still counts as being printed.
        doc.SetStateFlag(TStateFlag::BeingPrinted, false);
        host::TMsg msg;
        // Removing is all the loop does. A key or click left in the queue would cut the next
        // case's slice short as well.
        while (host::PeekMessage(msg, host::NullHwnd, 0, 0, host::PM_REMOVE | host::PM_NOYIELD)) {
        }
        // INT32_MAX marks the case without a bound. A count would prove little there, so the test
        // asks for the stronger result, a document paginated to its end in one tick.
        if (c.MostPagesAdded == INT32_MAX) {
            EXPECT_TRUE(doc.GetStateFlag(TStateFlag::FullyPaginated)) << "a still clock never ends a slice";
        } else {
            EXPECT_LE(Pages(doc) - before, c.MostPagesAdded);
        }
    }
    Dispatcher().CloseDocument(&doc, true);
}

// The limit holds back only the background work: the document stays unfinished and marked, and an
// explicit pagination can still complete it.
TEST_F(BackgroundWorkTest, TheBackgroundStopsAtAThousandPagesAndTheCountShowsAPlus)
{
    layout::TFontManager fonts;
    // 1010 forced page breaks and the text after the last one make 1011 pages, a total that
    // doesn't depend on fonts or line breaks.
    std::string body;
    for (int i = 0; i < 1010; ++i)
        body += "Page " + std::to_string(i + 1) + "\\page ";
    model::TDoc& doc = Open("mille.rtf", body + "Fin\\par ");
    EndStartup();
    TFakeClock::Now += shell::PaginationQuietMs;
    // The clock stands still: only the limit ends the slice.
    m_main->TimerTick(shell::MainTimer::Document);
    ASSERT_TRUE(doc.GetStateFlag(TStateFlag::PaginationAtLimit));
    EXPECT_FALSE(doc.GetStateFlag(TStateFlag::FullyPaginated));
    const int32_t atLimit = Pages(doc);
    // The slice builds several pages per step, so it may stop a little past the limit, but it must
    // stop before the last of the 1011 pages.
    EXPECT_GE(atLimit, shell::BackgroundPageLimit);
    EXPECT_LT(atLimit, 1011);
    shell::UpdateUINow();
    // The plus stands between number and blank: if the slice stopped at 1002 pages, the field
    // would start with "Page 1/1002+ ".
    EXPECT_EQ(m_main->StatusBar()->FieldText(0).find("Page 1/" + std::to_string(atLimit) + "+ "), 0u)
        << m_main->StatusBar()->FieldText(0);
    // The user is still quiet and pages are still missing, so only the limit mark can keep this
    // tick from building more.
    m_main->TimerTick(shell::MainTimer::Document);
    EXPECT_EQ(Pages(doc), atLimit) << "the background builds no further";

    // Whatever paginates it to the end lifts the mark.
    layout::PaginateAll(doc);
    shell::UpdateUINow();
    // The blank directly after 1011 shows that the plus is gone.
    EXPECT_EQ(m_main->StatusBar()->FieldText(0).find("Page 1/1011 "), 0u)
        << m_main->StatusBar()->FieldText(0);
    Dispatcher().CloseDocument(&doc, true);
}

// ---------------------------------------------------------------------------------------------
// Font cache

TEST_F(BackgroundWorkTest, TheFontCacheTimerKeepsTheHundredAndTwentyEightMostUsedFontsOnceStartUpIsOver)
{
    // One font over the limit, exactly at it, and well over it. The middle case shows that a full
    // cache loses nothing.
    for (const auto& [made, kept] : {std::pair{129u, 128u}, std::pair{128u, 128u}, std::pair{140u, 128u}}) {
        SCOPED_TRACE(made);
        // A new manager per case, so the count starts afresh. It is never handed to the main
        // window, yet the timer trims it: the code finds the current manager by itself.
        layout::TFontManager fonts;
        model::TCharFormat format{};
        format[model::CharAttr::Font] = int32_t(uint32_t(fonts.FindFont(u"Liberation Sans", 0)->Handle));
        format[model::CharAttr::Size] = 24;
        format[model::CharAttr::Scale] = 100;
        // Each height from -1 down to -made asks for a different font, so the cache grows by one
        // per turn. The assertion below makes sure that no two of them were shared.
        for (int32_t h = 1; h <= int32_t(made); ++h)
            fonts.SelectSharedFont(format, -h, false, nullptr);
        ASSERT_EQ(fonts.SharedFontCount(), made);
        // True in the first case only, because the main window lives through the whole loop. That
        // case sends the timer message once before start-up ends and once after.
        if (!m_main->StartupFinished()) {
            // The message is sent by hand with the timer's id, so the test waits for no real
            // timer.
            host::SendMessage(m_main->Handle(), host::WM_TIMER, shell::MainTimer::FontCache, 0);
            EXPECT_EQ(fonts.SharedFontCount(), made) << "the timers wait for the end of start-up";
            EndStartup();
        }
        host::SendMessage(m_main->Handle(), host::WM_TIMER, shell::MainTimer::FontCache, 0);
        EXPECT_EQ(fonts.SharedFontCount(), kept);
    }
}

// ---------------------------------------------------------------------------------------------
// Counting

/// The counts of the document or its selection counted in one go, as the statistics do it.
shell::TTextCounts OneShotCounts(model::TDoc& doc)
{
    // The flag is forced on for the calculation and then put back, so that comparing the counts
    // leaves the document's setting as it was.
    const bool quick = doc.GetStateFlag(TStateFlag::QuickWordCount);
    doc.SetStateFlag(TStateFlag::QuickWordCount, true);
    editing::TDocStatistics statistics;
    editing::ComputeStatistics(doc, false, statistics);
    doc.SetStateFlag(TStateFlag::QuickWordCount, quick);
    // The order follows the fields of TTextCounts: characters without spaces, characters with
    // spaces, words.
    return {statistics.CharactersWithoutSpaces, statistics.CharactersWithSpaces, statistics.Words};
}

void ExpectSameCounts(const shell::TTextCounts& a, const shell::TTextCounts& b)
{
    // Compared field by field, so that a failure names the count that differs.
    EXPECT_EQ(a.CharactersWithoutSpaces, b.CharactersWithoutSpaces);
    EXPECT_EQ(a.CharactersWithSpaces, b.CharactersWithSpaces);
    EXPECT_EQ(a.Words, b.Words);
}

void TypeAt(model::TDoc& doc, int32_t paragraph, int32_t offset, std::u16string_view text)
{
    // The selection is dropped first, so that the text is inserted at the caret and replaces
    // nothing.
    doc.Select().Ranges().Reset();
    model::MakePosition(paragraph, offset, doc.Select().Caret);
    editing::actions::TypeText(doc, text);
}

// The one-shot statistics serve as the reference: however a count was cut up or interrupted, it
// must end with the same numbers.
TEST_F(BackgroundWorkTest, ASlicedCountEqualsTheWholeCountAndTypingBetweenSlicesStartsItAgain)
{
    model::TDoc& doc = Open("compte.rtf", Prose(300) + "Fin{\\footnote\\pard Une note de cinq mots.}\\par ");
    // Drops whatever was counted while the document was opened, so that the loop below measures a
    // complete pass.
    shell::ForgetCounts(&doc);
    // Each reading moves the clock 1 ms on: a slice of 10 ms counts a few paragraphs.
    TFakeClock::Step = 1;
    int slices = 0;
    // CountSlice returns true once nothing is left to count, so slices holds the number of calls
    // that ended unfinished. The bound of 1000 keeps a count that never ends from hanging the
    // test.
    while (!shell::CountSlice(doc, shell::CountSliceMs) && slices < 1000)
        ++slices;
    EXPECT_GT(slices, 10);
    ASSERT_TRUE(shell::CountsUpToDate(doc));
    ExpectSameCounts(shell::DocumentCounts(doc), OneShotCounts(doc));
    // Nothing is selected, so the counts shown are those of the document.
    ExpectSameCounts(shell::ShownCounts(doc), OneShotCounts(doc));
    const int64_t words = shell::DocumentCounts(doc).Words;

    // Typing between slices: once in a paragraph the new pass has counted, once in one it has not.
    TypeAt(doc, 0, 0, u"Premier ");
    EXPECT_FALSE(shell::CountsUpToDate(doc));
    // Five slices take the new pass beyond paragraph 1 but leave it well short of paragraph 290.
    // If one of them finished the count, the typing below would no longer fall between slices,
    // hence the ASSERT.
    for (int i = 0; i < 5; ++i)
        ASSERT_FALSE(shell::CountSlice(doc, shell::CountSliceMs));
    TypeAt(doc, 290, 0, u"deux mots ");
    TypeAt(doc, 1, 0, u"et trois autres ");
    // slices carries on from the first pass, so 5000 bounds both passes together.
    while (!shell::CountSlice(doc, shell::CountSliceMs) && slices < 5000)
        ++slices;
    ExpectSameCounts(shell::DocumentCounts(doc), OneShotCounts(doc));
    // "Premier " adds one word, "deux mots " two and "et trois autres " three: 1 + 2 + 3 = 6.
    EXPECT_EQ(shell::DocumentCounts(doc).Words, words + 6);

    // Paragraphs joined and split, then undone: the counts follow each change.
    TypeAt(doc, 10, 0, u"\r");
    // A budget of -1 means no time limit: the count finishes in one call although each reading
    // still moves the clock on.
    EXPECT_TRUE(shell::CountSlice(doc, -1));
    ExpectSameCounts(shell::DocumentCounts(doc), OneShotCounts(doc));
    editing::UndoLast(doc);
    EXPECT_TRUE(shell::CountSlice(doc, -1));
    ExpectSameCounts(shell::DocumentCounts(doc), OneShotCounts(doc));
    // Splitting the paragraph and undoing it changes no word, so the total is again the one from
    // before.
    EXPECT_EQ(shell::DocumentCounts(doc).Words, words + 6);
    Dispatcher().CloseDocument(&doc, true);
}

// Two sets of counts are kept apart here: ShownCounts follows the selection, while DocumentCounts
// must stay at the whole document's values in each case.
TEST_F(BackgroundWorkTest, TheShownCountsAreTheSelectionsWhileTheDocumentsStayForTheGoal)
{
    model::TDoc& doc = Open("selection.rtf", Prose(20));
    ASSERT_TRUE(shell::CountSlice(doc, -1));
    const shell::TTextCounts whole = shell::DocumentCounts(doc);
    struct TCase {
        const char* Name;
        std::vector<model::TDocRange> Ranges;
    };
    // Takes the start as paragraph and offset, then the end in the same form.
    auto range = [](int32_t p1, int32_t o1, int32_t p2, int32_t o2) {
        model::TDocRange r;
        model::MakeRange(p1, o1, p2, o2, r);
        return r;
    };
    // The offset at the end of paragraph 3, for the case that selects it whole without reaching
    // into paragraph 4.
    const int32_t length = doc.Paragraph(3)->Length();
    // The ends are where a count can go wrong. A range from (3, 0) to (6, 0) covers paragraphs 3,
    // 4 and 5 and no character of 6, and the last case mixes partial paragraphs with whole ones.
    const TCase cases[] = {
        {"inside one paragraph", {range(2, 3, 2, 40)}},
        {"from the middle of one to the middle of another", {range(2, 17, 5, 9)}},
        {"whole paragraphs, ending at the next one's start", {range(3, 0, 6, 0)}},
        {"one paragraph whole, with its end", {range(3, 0, 3, length)}},
        {"several ranges", {range(1, 4, 1, 30), range(4, 0, 7, 12), range(9, 10, 12, 0)}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const model::TDocRange& first = c.Ranges.front();
        // Replaces the selection of the case before. Further ranges are then appended at the end,
        // which keeps them in document order.
        doc.Select().Ranges().SetSingleRange(first.Start.Paragraph, first.Start.Offset, first.End.Paragraph,
                                             first.End.Offset);
        for (size_t i = 1; i < c.Ranges.size(); ++i)
            doc.Select().Ranges().InsertRangeAt(doc.Select().Ranges().GetCount(), c.Ranges[i]);
        // The text hasn't changed since the last count; the new selection alone makes the counts
        // out of date.
        EXPECT_FALSE(shell::CountsUpToDate(doc)) << "another selection is counted again";
        EXPECT_TRUE(shell::CountSlice(doc, -1));
        ExpectSameCounts(shell::ShownCounts(doc), OneShotCounts(doc));
        ExpectSameCounts(shell::DocumentCounts(doc), whole);
    }
    doc.Select().Ranges().Reset();
    Dispatcher().CloseDocument(&doc, true);
}

// Here the counting is driven through OnIdle, which decides for itself whether a slice is due, and
// the result is read from the status bar.
TEST_F(BackgroundWorkTest, TheIdleWorkCountsAfterTypingInSlicesFiftyMillisecondsApartAndTheGoalIsReached)
{
    model::TDoc& doc = Open("objectif.rtf", Prose(120));
    EndStartup();
    ASSERT_TRUE(shell::CountSlice(doc, -1));
    const int64_t words = shell::DocumentCounts(doc).Words;
    // A goal of five words more than there are.
    doc.Settings.WritingTarget.Value = 5;
    doc.Settings.WritingTarget.Kind = 2;
    // Progress is measured from this number of words, so the goal starts at 0 of 5 although the
    // document already holds many.
    doc.Settings.WritingTarget.CountedFrom = int32_t(words);
    shell::TStatusBar& bar = *m_main->StatusBar();
    shell::UpdateUINow();
    const std::string before = bar.FieldText(9);
    ASSERT_EQ(before, "Mots : " + host::Utf16ToUtf8(model::FormatThousands(words)));
    EXPECT_EQ(bar.FieldText(13), "   0 mots sur 5   ");

    TypeAt(doc, 0, 0, u"Un deux trois quatre cinq ");
    shell::UpdateUINow();
    EXPECT_EQ(bar.FieldText(9), before) << "the count waits for idle time";
    // A slice counts ten paragraphs of the 120 on a clock that moves 1 ms a reading.
    TFakeClock::Step = 1;
    // Only the readings move the clock during these calls, so the gap after the first slice
    // doesn't pass and the other calls count nothing.
    for (int i = 0; i < 10; ++i)
        m_main->OnIdle();
    EXPECT_FALSE(shell::CountsUpToDate(doc)) << "one slice, then none until 50 ms have passed";
    int passes = 0;
    // Moving the clock by the gap before each call lets each one run a slice. At ten paragraphs a
    // slice, 120 need 12, and one was done above, which leaves 11; the check for at least 10
    // allows a little room.
    while (!shell::CountsUpToDate(doc) && passes < 100) {
        TFakeClock::Now += shell::CountSliceGapMs;
        m_main->OnIdle();
        ++passes;
    }
    ASSERT_TRUE(shell::CountsUpToDate(doc));
    EXPECT_GE(passes, 10);
    m_main->OnIdle();
    shell::UpdateUINow();
    EXPECT_EQ(bar.FieldText(9), "Mots : " + host::Utf16ToUtf8(model::FormatThousands(words + 5)));
    // Five words were typed, so the progress is words + 5 - words = 5, exactly the goal.
    EXPECT_EQ(bar.FieldText(13), "   5 mots sur 5   ") << "reached";
    Dispatcher().CloseDocument(&doc, true);
}

// ---------------------------------------------------------------------------------------------
// Two documents side by side

TEST_F(BackgroundWorkTest, BothDocumentsComparedSideBySideArePaginatedAndNoOther)
{
    layout::TFontManager fonts;
    model::TDoc& first = Open("gauche.rtf", Prose(400));
    model::TDoc& second = Open("droite.rtf", Prose(400));
    model::TDoc& third = Open("autre.rtf", Prose(400));
    EndStartup();
    Dispatcher().SideBySide(&first, &second);
    ASSERT_TRUE(Dispatcher().IsSideBySide());
    EXPECT_EQ(Dispatcher().ActiveDoc(), &first) << "the first of the pair is active";
    // The active document comes first in the list, and the background work takes them in that
    // order.
    EXPECT_EQ(Dispatcher().DocumentsInView(), (std::vector<model::TDoc*>{&first, &second}));
    ASSERT_FALSE(second.GetStateFlag(TStateFlag::FullyPaginated));
    TFakeClock::Now += shell::PaginationQuietMs;

    // A still clock: one tick paginates the active one, then its partner, each to its end.
    m_main->TimerTick(shell::MainTimer::Document);
    EXPECT_TRUE(first.GetStateFlag(TStateFlag::FullyPaginated));
    EXPECT_TRUE(second.GetStateFlag(TStateFlag::FullyPaginated)) << "the partner is not the active document";
    EXPECT_FALSE(third.GetStateFlag(TStateFlag::FullyPaginated)) << "a third document waits its turn";

    // The partner active: the pair stays the pair.
    Dispatcher().Activate(second);
    // The same two documents in the other order, since the list begins with whichever is active.
    EXPECT_EQ(Dispatcher().DocumentsInView(), (std::vector<model::TDoc*>{&second, &first}));

    // Once the comparison ends only the active document is looked after.
    Dispatcher().SideBySide(nullptr, nullptr);
    EXPECT_FALSE(Dispatcher().IsSideBySide());
    EXPECT_EQ(Dispatcher().SideBySideFirst(), nullptr);
    EXPECT_EQ(Dispatcher().DocumentsInView(), (std::vector<model::TDoc*>{Dispatcher().ActiveDoc()}));
    model::TDoc& fourth = Open("quatre.rtf", Prose(400));
    // Opening made the fourth document active, so the third has to be activated again to be the
    // one the tick looks after.
    Dispatcher().Activate(third);
    TFakeClock::Now += shell::PaginationQuietMs;
    m_main->TimerTick(shell::MainTimer::Document);
    EXPECT_TRUE(third.GetStateFlag(TStateFlag::FullyPaginated));
    EXPECT_FALSE(fourth.GetStateFlag(TStateFlag::FullyPaginated));

    // The active document of a pair closes: the comparison ends and its partner becomes active.
    Dispatcher().SideBySide(&third, &fourth);
    Dispatcher().CloseDocument(&third, true);
    EXPECT_FALSE(Dispatcher().IsSideBySide());
    EXPECT_EQ(Dispatcher().ActiveDoc(), &fourth);
    // The third is left out because it was closed above.
    for (model::TDoc* doc : {&first, &second, &fourth})
        Dispatcher().CloseDocument(doc, true);
}

// Follows the words field through the whole course of a comparison: the sum over the pair, the sum
// after typing in the partner, a selection's own count, and the active document alone once the
// pair is dissolved.
TEST_F(BackgroundWorkTest, TheStatusBarCountsThePairSideBySideAndTheIdleWorkCountsThePartner)
{
    model::TDoc& first = Open("un.rtf", Prose(30));
    model::TDoc& second = Open("deux.rtf", Prose(50) + "Encore trois mots\\par ");
    EndStartup();
    ASSERT_TRUE(shell::CountSlice(first, -1));
    ASSERT_TRUE(shell::CountSlice(second, -1));
    const int64_t firstWords = shell::DocumentCounts(first).Words;
    const int64_t secondWords = shell::DocumentCounts(second).Words;
    // With equal counts, a field that showed the wrong document would go unnoticed.
    ASSERT_NE(firstWords, secondWords);
    shell::TStatusBar& bar = *m_main->StatusBar();
    // The words show: the idle work counts for them.
    const uint32_t shown = bar.ShownFields();
    // Bit 9 stands for field 9, the one read below. The earlier mask is kept and put back at the
    // end.
    bar.SetShownFields(shown | (1u << 9));
    auto words = [](int64_t n) {
        return "Mots : " + host::Utf16ToUtf8(model::FormatThousands(n));
    };

    Dispatcher().SideBySide(&first, &second);
    shell::UpdateUINow();
    EXPECT_EQ(bar.FieldText(9), words(firstWords + secondWords)) << "the sums over the pair";

    // Typing in the partner: the idle work counts it although it is not the active document.
    TypeAt(second, 0, 0, u"Un deux trois quatre ");
    ASSERT_FALSE(shell::CountsUpToDate(second));
    TFakeClock::Step = 1;
    int passes = 0;
    while (!shell::CountsUpToDate(second) && passes < 200) {
        // Passes the gap between slices, so that each idle call may count again.
        TFakeClock::Now += shell::CountSliceGapMs;
        m_main->OnIdle();
        ++passes;
    }
    ASSERT_TRUE(shell::CountsUpToDate(second));
    TFakeClock::Step = 0;
    shell::UpdateUINow();
    // The four words typed into the partner must show up in the sum of the pair.
    EXPECT_EQ(bar.FieldText(9), words(firstWords + secondWords + 4));

    struct TCase {
        const char* Name;
        bool Select;
        bool SideBySide;
        int64_t Shown;
    };
    // The case that ends the comparison must come last, because nothing in the loop starts it
    // again.
    const TCase cases[] = {
        {"a selection shows its own counts", true, true, 3},
        {"without one, the pair", false, true, firstWords + secondWords + 4},
        {"the comparison over, the active document", false, false, firstWords},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (!c.SideBySide)
            Dispatcher().SideBySide(nullptr, nullptr);
        Dispatcher().Activate(first);
        if (c.Select)
            first.Select().Ranges().SetSingleRange(0, 0, 0, 16); // "Le paragraphe 0 "
        else
            first.Select().Ranges().Reset();
        // A changed selection makes the counts out of date, so they are completed in one call
        // before the bar is read.
        ASSERT_TRUE(shell::CountSlice(first, -1));
        shell::UpdateUINow();
        EXPECT_EQ(bar.FieldText(9), words(c.Shown));
    }
    bar.SetShownFields(shown);
    Dispatcher().CloseDocument(&first, true);
    Dispatcher().CloseDocument(&second, true);
}

// Each case sets up both windows, compares them, ends the comparison and checks what each got
// back. The second window starts with a place, state and view unlike the first's, so that a mix-up
// between the two shows.
TEST_F(BackgroundWorkTest, TheComparisonSharesTheDocumentAreaAndGivesEachWindowItsPlaceBack)
{
    model::TDoc& first = Open("a.rtf", Prose(3));
    model::TDoc& second = Open("b.rtf", Prose(3));
    docwindow::TDocForm* a = docwindow::DocFormOf(first);
    docwindow::TDocForm* b = docwindow::DocFormOf(second);
    ASSERT_TRUE(a && b);
    // These options are shared by the whole program, so they are saved here and put back after the
    // loop.
    const uint32_t flags = platform::GeneralOptions().Flags;
    struct TCase {
        const char* Name;
        bool OneAboveTheOther;
        bool CloseOne; // ends it by closing the second document
    };
    const TCase cases[] = {
        {"beside each other", false, false},
        {"one above the other", true, false},
        {"closing one of the pair ends it", false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The first maximised and active, the second in a place of its own, in another view.
        b->SetWindowState(platform::wsNormal);
        b->SetBounds(30, 40, 250, 180);
        Dispatcher().Activate(first);
        // Comes after the second window has its place, so that the first is both active and
        // maximised when the comparison starts.
        a->SetWindowState(platform::wsMaximized);
        first.View().SetZoom(150);
        second.View().SetViewMode(model::TViewMode::Draft);
        // Sets or clears just this one flag and leaves the other options alone.
        platform::GeneralOptions().Flags =
            c.OneAboveTheOther ? (flags | platform::GeneralFlags::SideBySideOneAboveTheOther)
                               : (flags & ~platform::GeneralFlags::SideBySideOneAboveTheOther);
        host::TRect area{};
        ASSERT_TRUE(host::GetClientRect(m_main->ClientWindow(), area));
        const int32_t w = area.Width() - 4, h = area.Height() - 4;
        ASSERT_GT(w, 100);
        ASSERT_GT(h, 100);

        Dispatcher().SideBySide(&first, &second);
        EXPECT_EQ(a->WindowState(), platform::wsNormal);
        EXPECT_EQ(b->WindowState(), platform::wsNormal);
        if (c.OneAboveTheOther) {
            // h / 2 * 2 drops an odd last pixel, so both windows get the same height: with h at
            // 601 they cover 0 to 300 and 300 to 600. The widths in the other branch work the same
            // way.
            EXPECT_EQ(a->BoundsRect(), (host::TRect{0, 0, w, h / 2}));
            EXPECT_EQ(b->BoundsRect(), (host::TRect{0, h / 2, w, h / 2 * 2}));
        } else {
            EXPECT_EQ(a->BoundsRect(), (host::TRect{0, 0, w / 2, h}));
            EXPECT_EQ(b->BoundsRect(), (host::TRect{w / 2, 0, w / 2 * 2, h}));
        }
        EXPECT_EQ(second.View().GetViewMode(), first.View().GetViewMode())
            << "the second takes the first's view";
        EXPECT_EQ(Dispatcher().ActiveDoc(), &first);
        EXPECT_TRUE(Dispatcher().State() & shell::DispatcherState::SideBySide);

        if (c.CloseOne)
            Dispatcher().CloseDocument(&second, true);
        else
            Dispatcher().SideBySide(nullptr, nullptr);
        EXPECT_FALSE(Dispatcher().State() & shell::DispatcherState::SideBySide);
        EXPECT_FALSE(Dispatcher().IsSideBySide());
        EXPECT_EQ(Dispatcher().ActiveDoc(), &first) << "the document that was active";
        EXPECT_EQ(a->WindowState(), platform::wsMaximized) << "back as it was";
        EXPECT_EQ(first.View().Zoom(), 150);
        if (c.CloseOne) {
            EXPECT_EQ(Dispatcher().DocumentsInView(), (std::vector<model::TDoc*>{&first}));
            // The second document is closed, so its window b can't be checked any more. For the
            // same reason this case has to be the last in the table.
            break;
        }
        EXPECT_EQ(b->WindowState(), platform::wsMaximized) << "maximised like the first";
        // The window comes back maximised, but its earlier place must have been kept beneath that.
        // Bounds of 30, 40, 250 by 180 give a right edge of 30 + 250 = 280 and a bottom edge of 40
        // + 180 = 220.
        b->SetWindowState(platform::wsNormal);
        EXPECT_EQ(b->BoundsRect(), (host::TRect{30, 40, 280, 220})) << "its own place";
    }
    platform::GeneralOptions().Flags = flags;
    // Only the first is left to close, since the last case closed the second.
    Dispatcher().CloseDocument(&first, true);
}

// "chat" occurs twice in the first paragraph and once in the second, so the expected count of 3
// includes the selected word itself.
TEST_F(BackgroundWorkTest, TheIdleWorkMarksTheSelectedWordAndTheStatusBarCountsAndSelectsItsOccurrences)
{
    model::TDoc& doc = Open("chats.rtf", "un chat et un chat\\par le chat dort\\par ");
    EndStartup();
    uint64_t now = 1000;
    // The marking has a clock of its own, separate from TFakeClock. The lambda refers to a local
    // variable, so it must be taken out again before the test returns.
    panels::SetWordOccurrenceClock([&now] { return now; });
    // In "un chat", offsets 3 to 7 cover the four letters of "chat".
    doc.Select().SetSelection(0, 3, 0, 7, 0);
    // The selection was set by code, so its move is reported by hand.
    model::Services().ControlBoard().UserSelectionMoved(doc);
    // Five idle calls 150 ms apart take this clock from 1000 to 1750, time enough for the marking
    // to start and the search to finish.
    for (int i = 0; i < 5; ++i) {
        now += 150;
        m_main->OnIdle();
    }
    shell::UpdateUINow();
    shell::TStatusBar& bar = *m_main->StatusBar();
    EXPECT_EQ(bar.MessageFlag(), shell::OccurrenceMessage);
    EXPECT_EQ(bar.MessageText(), "Occurrences du texte sélectionné : 3");
    platform::TMenuItem& root = *bar.OccurrenceMenu()->Items();
    ASSERT_GE(root.GetCount(), 3);
    EXPECT_EQ(root.GetItem(0)->Caption(), "Sélectionner les occurrences");
    // Runs the item's action directly, without opening the menu.
    root.GetItem(0)->Click();
    // One range for each occurrence, the word selected at the start among them.
    EXPECT_EQ(doc.Select().Ranges().GetCount(), 3);
    shell::UpdateUINow();
    EXPECT_EQ(bar.MessageFlag(), shell::TStatusMessage::None)
        << "selecting them ends the marking and its count";
    panels::SetWordOccurrenceClock(nullptr);
    Dispatcher().CloseDocument(&doc, true);
}

} // namespace
