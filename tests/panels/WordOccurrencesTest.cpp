/*
 * Tests the marking of the other occurrences of a selected word, which is found in slices during
 * idle time. TrackSelectedWord starts a scan from the selection, repeated ScanWordOccurrences
 * calls advance it, and the result is then painted or turned into a selection. The code under test
 * reads its time from a clock the fixture replaces, so waiting means adding to Now. The options
 * and the clock are program-wide and are restored after each test.
 */
#include "../editing/EditingTestSupport.h"

#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "panels/search/WordOccurrences.h"
#include "platform/settings/OptionRecords.h"

#include <functional>
#include <string>
#include <vector>

using namespace panels;

namespace {

// Bits of EditOptions().Flags. The first one switches the marking off when set, so clearing it
// enables the feature.
constexpr uint32_t MarkingOff = 1u << 16, MatchCase = 1u << 17;

/// A document marked through the idle steps, on a clock the test moves.
class TWordOccurrencesTest : public editing::TEditingFixture {
protected:
    // The base fixture is set up first. Both bits are then cleared, so a test begins with marking
    // on and case ignored, whatever the options held before.
    void SetUp() override
    {
        editing::TEditingFixture::SetUp();
        m_flags = platform::EditOptions().Flags;
        platform::EditOptions().Flags &= ~(MarkingOff | MatchCase);
        SetWordOccurrenceClock([this] { return Now; });
    }
    // The marking is forgotten while Doc still exists. The clock is removed because its lambda
    // holds this fixture's address, which is of no use once the test is over.
    void TearDown() override
    {
        ForgetWordOccurrences(*Doc);
        SetWordOccurrenceClock(nullptr);
        platform::EditOptions().Flags = m_flags;
        editing::TEditingFixture::TearDown();
    }

    /// Idle steps 150 ms apart until the scan ends (at most `steps`); the number taken.
    int ScanToEnd(int steps = 20)
    {
        for (int i = 1; i <= steps; ++i) {
            // 150 ms is more than the 100 ms a slice has to wait, so no step is wasted on the
            // delay.
            Now += 150;
            ScanWordOccurrences(*Doc);
            if (!WordOccurrenceStatus(*Doc).Scanning)
                return i;
        }
        return steps;
    }

    /// The painted ranges as "paragraph:start-end".
    std::vector<std::string> Painted()
    {
        std::vector<std::string> out;
        // A null result means there is nothing to paint and gives an empty list. The end paragraph
        // is left out of the text, as an occurrence lies within one paragraph.
        if (const model::TCompoundFragment* ranges = WordOccurrencesToPaint(*Doc))
            for (int32_t i = 0; i < ranges->GetCount(); ++i) {
                const model::TDocRange& r = ranges->GetRange(i);
                out.push_back(std::to_string(r.Start.Paragraph) + ":" + std::to_string(r.Start.Offset) + "-" +
                              std::to_string(r.End.Offset));
            }
        return out;
    }

    uint64_t Now = 1000;

private:
    uint32_t m_flags = 0;
};

} // namespace

TEST_F(TWordOccurrencesTest, TheIdleScanWaitsBetweenSlicesThenShowsTheOccurrences)
{
    SetText({u"le chat dort", u"un chat", u"chats et chat"});
    Select(0, 3, 0, 7);
    TrackSelectedWord(*Doc);
    EXPECT_TRUE(WordOccurrenceStatus(*Doc).Scanning);
    // Now hasn't moved since the word was tracked, so this call must do no work.
    ScanWordOccurrences(*Doc);
    EXPECT_TRUE(WordOccurrenceStatus(*Doc).Scanning) << "no slice within 100 ms of the selection";
    ScanToEnd();
    const TWordOccurrenceStatus status = WordOccurrenceStatus(*Doc);
    EXPECT_FALSE(status.Scanning);
    EXPECT_TRUE(status.Shown);
    EXPECT_EQ(status.Count, 3);
    // The selected word itself is counted. "chats" at the start of paragraph 2 is left out because
    // whole words are matched, and "chat" after "chats et " starts at 9.
    EXPECT_EQ(Painted(), (std::vector<std::string>{"0:3-7", "1:3-7", "2:9-13"}));
    EXPECT_EQ(WordOccurrenceMessage(status), u"Occurrences du texte sélectionné : 3");
}

TEST_F(TWordOccurrencesTest, ASlowScanAnimatesItsMessageAndGoesOnInSlices)
{
    std::vector<std::u16string> paragraphs(30, u"un chat");
    SetText(paragraphs);
    Select(0, 3, 0, 7);
    TrackSelectedWord(*Doc);
    // Each paragraph takes 40 ms of the clock: a slice scans three.
    SetWordOccurrenceClock([this] { return Now += 40; });
    // The loop advances the time itself instead of using ScanToEnd, as it needs the status between
    // slices. The limit of 40 ends the test even if the scan doesn't finish.
    int slices = 0;
    TWordOccurrenceStatus status;
    while (WordOccurrenceStatus(*Doc).Scanning && slices < 40) {
        Now += 150;
        ScanWordOccurrences(*Doc);
        ++slices;
        // Keeps the last status seen while the scan was running; once it ends, the steps and the
        // animated message can no longer be observed.
        if (WordOccurrenceStatus(*Doc).Scanning)
            status = WordOccurrenceStatus(*Doc);
    }
    // Thirty paragraphs at three a slice make about ten slices; the bound of eight leaves some
    // slack.
    EXPECT_GE(slices, 8);
    EXPECT_TRUE(status.Shown) << "the count shows once the animation made more than two steps";
    EXPECT_GT(status.Steps, 2);
    // rfind with position 0 tests for a prefix, so what follows the colon during the animation
    // isn't compared.
    EXPECT_EQ(WordOccurrenceMessage(status).rfind(u"Occurrences du texte sélectionné : ", 0), 0u);
    EXPECT_EQ(WordOccurrenceStatus(*Doc).Count, 30);
}

TEST_F(TWordOccurrencesTest, AChangedSelectionOrTextOrOptionEndsTheMarking)
{
    struct TCase {
        const char* Name;
        std::function<void()> Change;
    };
    const TCase cases[] = {
        {"another selection",
         [this] {
             Select(1, 0, 1, 2);
         }},
        {"the caret alone",
         [this] {
             SetCaret(0, 2);
         }},
        {"an edit elsewhere, the same range selected again",
         [this] {
             // The edit is in paragraph 1 and the selection ends up exactly as it was, so
             // comparing selections isn't enough: the change of text must end the marking.
             SetCaret(1, 0);
             Type(u"x");
             Select(0, 0, 0, 4);
         }},
        {"the option switched off",
         [] {
             platform::EditOptions().Flags |= MarkingOff;
         }},
        {"match case switched on",
         [] {
             platform::EditOptions().Flags |= MatchCase;
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The last two cases set these bits, so they are cleared before a pass sets up its own
        // marking.
        platform::EditOptions().Flags &= ~(MarkingOff | MatchCase);
        SetText({u"chat et chat", u"un chat"});
        Select(0, 0, 0, 4);
        TrackSelectedWord(*Doc);
        ScanToEnd();
        // Two occurrences in the first paragraph and one in the second. Without this check a case
        // could pass because nothing had been marked in the first place.
        ASSERT_EQ(Painted().size(), 3u);
        c.Change();
        EXPECT_TRUE(Painted().empty());
        EXPECT_FALSE(WordOccurrenceStatus(*Doc).Shown);
        EXPECT_FALSE(SelectWordOccurrences(*Doc));
    }
}

TEST_F(TWordOccurrencesTest, NothingIsMarkedWithTheOptionOffOrForALoneOccurrence)
{
    SetText({u"chat et chien"});
    Select(0, 0, 0, 4);
    TrackSelectedWord(*Doc);
    ScanToEnd();
    EXPECT_FALSE(WordOccurrenceStatus(*Doc).Shown) << "the selected word alone";
    EXPECT_TRUE(Painted().empty());

    // Two occurrences this time, so a missing mark is due to the option and not to a word that
    // stands alone.
    SetText({u"chat et chat"});
    platform::EditOptions().Flags |= MarkingOff;
    Select(0, 0, 0, 4);
    TrackSelectedWord(*Doc);
    EXPECT_FALSE(WordOccurrenceStatus(*Doc).Scanning);
    ScanToEnd();
    EXPECT_TRUE(Painted().empty());
}

TEST_F(TWordOccurrencesTest, MatchCaseLeavesOutTheWordInCapitals)
{
    SetText({u"Chat et CHAT et Chat"});
    for (const auto& [flags, count] : {std::pair{0u, 3}, std::pair{MatchCase, 2}}) {
        platform::EditOptions().Flags = (platform::EditOptions().Flags & ~MatchCase) | flags;
        Select(0, 0, 0, 4);
        // Tracking an unchanged selection keeps a finished marking, so it is cleared to make the
        // second pass scan afresh with its own flag.
        ClearWordOccurrences(*Doc);
        TrackSelectedWord(*Doc);
        ScanToEnd();
        EXPECT_EQ(WordOccurrenceStatus(*Doc).Count, count) << flags;
    }
}

TEST_F(TWordOccurrencesTest, SelectingTheOccurrencesMakesThemTheSelectionAndEndsTheMarking)
{
    SetText({u"le chat", u"rien", u"un chat noir"});
    Select(0, 3, 0, 7);
    TrackSelectedWord(*Doc);
    EXPECT_FALSE(SelectWordOccurrences(*Doc)) << "not before the scan is done";
    ScanToEnd();
    ASSERT_TRUE(SelectWordOccurrences(*Doc));
    // The occurrences become ordinary ranges of the selection: 0:3-7 and the one in paragraph 2.
    const model::TCompoundFragment& selection = Doc->Select().Ranges();
    ASSERT_EQ(selection.GetCount(), 2);
    EXPECT_EQ(selection.GetRange(0).Start.Offset, 3);
    EXPECT_EQ(selection.GetRange(1).Start.Paragraph, 2);
    EXPECT_TRUE(Painted().empty());
    TrackSelectedWord(*Doc);
    EXPECT_FALSE(WordOccurrenceStatus(*Doc).Scanning) << "a multiple selection is not tracked";
}

TEST_F(TWordOccurrencesTest, ReleasingAKeyOverTheSameSelectionKeepsTheFinishedMarking)
{
    SetText({u"chat et chat"});
    Select(0, 0, 0, 4);
    TrackSelectedWord(*Doc);
    ScanToEnd();
    ASSERT_EQ(Painted().size(), 2u);
    TrackSelectedWord(*Doc);
    // No idle step was taken since the second call, so a restarted scan would have nothing to
    // paint yet.
    EXPECT_EQ(Painted().size(), 2u);
}

TEST_F(TWordOccurrencesTest, CollapsedBodiesAreNotScannedAndTheSpotlightMarksNothing)
{
    SetText({u"Titre", u"un chat caché", u"Chat en tête", u"un chat"});
    constexpr int8_t BodyText = 9;
    // Even paragraphs become headings of level 0 and odd ones body text. Collapsing paragraph 0
    // then hides paragraph 1, and paragraph 2 ends the hidden part as a heading of the same level.
    for (int32_t p = 0; p < 4; ++p)
        Doc->Paragraph(p)->Format().OutlineLevel = p % 2 == 0 ? int8_t(0) : BodyText;
    Doc->Paragraph(0)->Format().Collapsed = 1;
    // The format was written directly, so the document has to be told that its knowledge of hidden
    // paragraphs is out of date.
    Doc->SetStateFlag(model::TStateFlag::CollapsedHeadingsStale, true);
    ASSERT_TRUE(Doc->IsParagraphHidden(1));
    Select(3, 3, 3, 7);
    TrackSelectedWord(*Doc);
    ScanToEnd();
    EXPECT_EQ(Painted(), (std::vector<std::string>{"2:0-4", "3:3-7"}));

    // The same word is selected again without the old marking, so the empty result below can be
    // put down to the spotlight.
    ClearWordOccurrences(*Doc);
    Select(3, 3, 3, 7);
    Doc->View().SetSpotlight(true);
    TrackSelectedWord(*Doc);
    EXPECT_FALSE(WordOccurrenceStatus(*Doc).Scanning);
    ScanToEnd();
    EXPECT_TRUE(Painted().empty());
    Doc->View().SetSpotlight(false);
}
