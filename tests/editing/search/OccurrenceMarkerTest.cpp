/*
 * Checks how a marker finds the places where the selected word occurs. Each test sets the document
 * text, selects part of it and calls Track, which refuses a selection that cannot be marked. Scan
 * then collects the occurrences, in one call or in several, and SelectOccurrences turns them into
 * the document's selection once the scan is done.
 */
#include "../EditingTestSupport.h"

#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "editing/search/OccurrenceMarker.h"

#include <string>
#include <vector>

using namespace editing::search;

namespace {

class TOccurrenceMarkerTest : public editing::TEditingFixture {
protected:
    /// Tracks the selection and scans it all; the occurrences' starts as "paragraph:offset".
    std::vector<std::string> MarkAll(bool matchCase = false)
    {
        std::vector<std::string> starts;
        // A refused selection gives "none", so it cannot be mistaken for a scan that found
        // nothing, which gives an empty list.
        if (!Marker.Track(*Doc, matchCase))
            return {"none"};
        // Answering true lets the scan reach its end in this one call.
        Marker.Scan(*Doc, [] { return true; });
        EXPECT_TRUE(Marker.Finished());
        for (const TSearchSpan& o : Marker.Occurrences())
            starts.push_back(std::to_string(o.Start.Paragraph) + ":" + std::to_string(o.Start.Offset));
        return starts;
    }

    TOccurrenceMarker Marker;
};

} // namespace

TEST_F(TOccurrenceMarkerTest, TheSelectedWordIsFoundStandingAlone)
{
    struct TCase {
        const char* Name;
        std::u16string Text;
        // End is exclusive: 3 to 5 in "un an, anneau et an." selects "an".
        int32_t Start, End;
        bool MatchCase;
        std::vector<std::string> Expected;
    };
    const TCase cases[] = {
        {"a two-letter word, not the start of a longer one",
         u"un an, anneau et an.",
         3,
         5,
         false,
         {"0:3", "0:17"}},
        {"a leading hyphen is found after a letter too", u"a-b et x-b", 1, 3, false, {"0:1", "0:8"}},
        {"capitals too without match case", u"Chat et CHAT et chat", 0, 4, false, {"0:0", "0:8", "0:16"}},
        {"only the same letters with match case", u"Chat et CHAT et chat", 0, 4, true, {"0:0"}},
        {"an apostrophe ends the word before it", u"l'an et an", 2, 4, false, {"0:2", "0:8"}},
        {"part of a word marks nothing", u"chat et chat", 1, 3, false, {"none"}},
        {"no letter or digit marks nothing", u"a -- b -- c", 2, 4, false, {"none"}},
    };
    // The cases share one Marker, so each Track has to drop the occurrences of the case before.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetText({c.Text});
        Select(0, c.Start, 0, c.End);
        EXPECT_EQ(MarkAll(c.MatchCase), c.Expected);
    }
}

TEST_F(TOccurrenceMarkerTest, ASelectionOfMoreThan1024PositionsMarksNothing)
{
    // The x and 1023 spaces make 1024 positions. One more takes in the y, which a space follows,
    // so only the length can cause the refusal.
    const std::u16string text = u"x" + std::u16string(1023, u' ') + u"y z x";
    SetText({text});
    Select(0, 0, 0, 1024);
    EXPECT_TRUE(Marker.Track(*Doc, false));
    Select(0, 0, 0, 1025);
    EXPECT_FALSE(Marker.Track(*Doc, false));
}

TEST_F(TOccurrenceMarkerTest, ScanningGoesInSlicesAndEnterSelectsEveryOccurrence)
{
    SetText({u"le chat", u"rien", u"un chat noir"});
    Select(0, 3, 0, 7);
    ASSERT_TRUE(Marker.Track(*Doc, false));
    EXPECT_FALSE(Marker.SelectOccurrences(*Doc)) << "not before the scan is done";
    int slices = 0;
    // Answering false ends a call early: three calls return false and the fourth returns true.
    while (!Marker.Scan(*Doc, [] { return false; }))
        ++slices;
    EXPECT_EQ(slices, 3);
    ASSERT_EQ(Marker.Occurrences().size(), 2u);
    ASSERT_TRUE(Marker.SelectOccurrences(*Doc));
    const model::TCompoundFragment& selection = Doc->Select().Ranges();
    ASSERT_EQ(selection.GetCount(), 2);
    // The second range is the chat of the third paragraph, as "rien" adds none.
    EXPECT_EQ(selection.GetRange(1).Start.Paragraph, 2);
    EXPECT_EQ(selection.GetRange(1).Start.Offset, 3);
    EXPECT_FALSE(Marker.Scanning());
    EXPECT_TRUE(Marker.Occurrences().empty()) << "selecting them ends the marking";
}
