/*
 * Checks the results of a find panel in two stages. SearchPanelSlice searches a document bit by
 * bit and adds occurrences to a TPanelResults, which remembers where to go on; FindResultsText
 * then turns the results of one or more documents into marked-up text with links. The search tests
 * run on real document text, while the text tests use ready-made results from Found. In the
 * expected markup a link opens with code 2, its number and a colon. An occurrence's number is 1000
 * plus the document's number, and its replace link's is 10000 plus it.
 */
#include "../editing/EditingTestSupport.h"

#include "panels/search/FindPanelResults.h"
#include "panels/search/FindPanelText.h"
#include "editing/search/SearchPattern.h"
#include "platform/controls/THyperBox.h"

#include <string>
#include <vector>

using namespace panels::search;
using namespace editing::search;

namespace {

// Base for the tests that need a real document to search; those that only format results use plain
// TEST.
class TFindPanelResultsTest : public editing::TEditingFixture {
protected:
    std::unique_ptr<TPatternMatcher> Matcher(std::u16string_view text)
    {
        TFindPattern pattern;
        std::u16string detail;
        EXPECT_TRUE(CompileFindText(text, TPatternOptions{}, pattern, detail));
        return std::make_unique<TPatternMatcher>(pattern);
    }
};

/// Results of `count` one-character occurrences in paragraph 0, each with a snippet naming it.
TPanelResults Found(int32_t count)
{
    TPanelResults results;
    results.Restart();
    results.Next = {-1, 0};
    // Occurrences, Wholes and Snippets run in parallel, one entry each per occurrence. Snippets
    // end in a letter that names the index: 0 is "occa", 4 is "occe", and the letters start again
    // after 26.
    for (int32_t i = 0; i < count; ++i) {
        results.Occurrences.push_back({{0, i}, {0, i + 1}});
        results.Wholes.push_back(results.Occurrences.back());
        results.Snippets.push_back(u"occ" + std::u16string(1, char16_t(u'a' + i % 26)));
    }
    return results;
}

size_t CountOf(const std::u16string& text, std::u16string_view what)
{
    size_t n = 0;
    // The search goes on one character after each hit, not after its end, so overlapping hits
    // would count too.
    for (size_t at = text.find(what); at != std::u16string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

TEST_F(TFindPanelResultsTest, SlicesGoOnWhereTheLastStoppedWithoutRepeatingAnOccurrence)
{
    SetText({u"un chat, deux chats", u"le chat noir", u"pas ici", u"Chat"});
    const auto matcher = Matcher(u"chat");
    TPanelResults results;
    int slices = 0;
    // Each slice takes two occurrences, then says stop.
    while (!results.Done()) {
        int taken = 0;
        ++slices;
        // The callback runs as occurrences are taken and returns false to stop. The first makes
        // `taken` 1 and lets the search go on; the second makes it 2 and ends the slice.
        SearchPanelSlice(*Doc, *matcher, false, results, [&] { return ++taken < 2; });
        // Ends the test if a slice makes no progress, since the loop would otherwise never finish.
        ASSERT_LT(slices, 10);
    }
    EXPECT_EQ(slices, 3) << "two slices stop after two occurrences each, the third finds the end";
    // Ends are exclusive: in "un chat, deux chats" the first "chat" covers offsets 3 to 6 and ends
    // at 7. "Chat" in paragraph 3 is found as well, so the default options ignore case.
    const std::vector<TSearchSpan> expected = {
        {{0, 3}, {0, 7}}, {{0, 14}, {0, 18}}, {{1, 3}, {1, 7}}, {{3, 0}, {3, 4}}};
    EXPECT_EQ(results.Occurrences, expected);
    ASSERT_EQ(results.Snippets.size(), 4u);
    EXPECT_NE(results.Snippets[2].find(u"chat"), std::u16string::npos);

    // A new search starts over and overwrites the stale snippets.
    results.Drop();
    const auto exact = Matcher(u"noir");
    // A callback that never says stop lets one call reach the end of the text, and the call then
    // returns true.
    EXPECT_TRUE(SearchPanelSlice(*Doc, *exact, true, results, [] { return true; }));
    ASSERT_EQ(results.Occurrences.size(), 1u);
    EXPECT_NE(results.Snippets[0].find(u"noir"), std::u16string::npos);
}

TEST(FindPanelResultsText, ThreeDocumentsShowAGroupForEachOneWithOccurrences)
{
    const TPanelResults two = Found(2), none = Found(0), five = Found(5);
    // The entries point to the results instead of holding them, so the results must outlive this
    // vector. The second field is the document's number, used in its links.
    std::vector<TPanelDocument> documents = {
        {&two, 0, u"a.rtf"}, {&none, 1, u"b.rtf"}, {&five, 2, u"c\x01.rtf"}};
    EXPECT_EQ(TotalResults(documents), 7);
    TResultsTextStyle style;
    style.MultiDocument = true;
    bool someListed = false;
    const std::u16string text = FindResultsText(documents, style, someListed);
    EXPECT_TRUE(someListed);
    // Two groups with two links each make 4. The literals are split after the escape because the
    // digits that follow would otherwise be read as part of it.
    EXPECT_EQ(CountOf(text, u"\x02"
                            u"50:"),
              4u)
        << "a fold box and a name per group";
    EXPECT_EQ(CountOf(text, u"\x02"
                            u"50:1\x03"),
              0u)
        << "no group without occurrences";
    EXPECT_NE(text.find(u"(2)"), std::u16string::npos);
    EXPECT_NE(text.find(u"(5)"), std::u16string::npos);
    EXPECT_NE(text.find(u"c .rtf"), std::u16string::npos) << "a code in a file name is made harmless";
    EXPECT_EQ(CountOf(text, u"\x02"
                            u"1000:"),
              2u);
    EXPECT_EQ(CountOf(text, u"\x02"
                            u"1002:"),
              5u);
    // The link carries the zero-based index, so the fifth occurrence has 4.
    EXPECT_NE(text.find(platform::FormatLink2(1002, 4, u"occe")), std::u16string::npos)
        << "the fifth occurrence's link carries its index";
    // Without the colon this also matches numbers such as 10000 and 10002. Finding just the two
    // occurrence links of document 0 therefore rules out replace links for documents 0 and 2.
    EXPECT_EQ(CountOf(text, u"\x02"
                            u"1000"),
              2u)
        << "no replace links unless asked";

    // A folded group keeps its name and hides its occurrences.
    TPanelResults folded = Found(5);
    folded.Folded = true;
    // Only the pointer changes, so the same group is formatted again in its folded state.
    documents[2].Results = &folded;
    const std::u16string foldedText = FindResultsText(documents, style, someListed);
    EXPECT_EQ(CountOf(foldedText, u"\x02"
                                  u"1002:"),
              0u);
    EXPECT_NE(foldedText.find(u"(5)"), std::u16string::npos);
}

TEST(FindPanelResultsText, OneDocumentListsItsOccurrencesWithTheirReplaceLinks)
{
    const TPanelResults three = Found(3);
    TResultsTextStyle style;
    style.ReplaceLinks = true;
    bool someListed = false;
    const std::u16string text = FindResultsText({{&three, 4, u"a.rtf"}}, style, someListed);
    // With a single document there is nothing to fold or name, so the list starts without a group
    // line.
    EXPECT_EQ(CountOf(text, u"\x02"
                            u"50:"),
              0u)
        << "no group in one document";
    EXPECT_EQ(CountOf(text, u"\x02"
                            u"1004:"),
              3u);
    EXPECT_EQ(CountOf(text, u"\x02"
                            u"10004:"),
              3u);
    // The visible numbering starts at 1, unlike the index in the links, and is followed by a
    // no-break space.
    EXPECT_NE(text.find(u"1.\u00A0"), std::u16string::npos);
    EXPECT_NE(text.find(u"3.\u00A0"), std::u16string::npos);
}

TEST(FindPanelResultsText, TooManyOccurrencesAreNotListed)
{
    const TPanelResults many = Found(40000);
    // Starts as true, so the check below passes only if the function writes false itself.
    bool someListed = true;
    const std::u16string text = FindResultsText({{&many, 0, u"a.rtf"}}, TResultsTextStyle{}, someListed);
    EXPECT_FALSE(someListed);
    EXPECT_NE(text.find(TooManyResultsText), std::u16string::npos);
    EXPECT_EQ(CountOf(text, u"\x02"
                            u"1000:"),
              0u);
    // The total does not depend on the listing: all 40000 occurrences are still counted.
    EXPECT_EQ(TotalResults({{&many, 0, u"a.rtf"}}), 40000);
}

TEST_F(TFindPanelResultsTest, TextUnderCollapsedHeadingsIsLeftOutAndThePartsKept)
{
    SetText({u"Titre chat", u"un chat caché", u"En tête chat", u"un chat", u"Suite chat", u"chat bis"});
    constexpr int8_t BodyText = 9;
    // Even paragraphs are headings, odd ones body text. Collapsing 0 and 4 hides paragraphs 1 and
    // 5, while 3 stays visible under the open heading 2.
    for (int32_t p = 0; p < 6; ++p)
        Doc->Paragraph(p)->Format().OutlineLevel = p % 2 == 0 ? int8_t(0) : BodyText;
    Doc->Paragraph(0)->Format().Collapsed = 1;
    Doc->Paragraph(4)->Format().Collapsed = 1;
    // The collapsed flags were written straight into the formats, so hidden paragraphs are worked
    // out again only once this is set.
    Doc->SetStateFlag(model::TStateFlag::CollapsedHeadingsStale, true);
    ASSERT_TRUE(Doc->IsParagraphHidden(1));
    ASSERT_TRUE(Doc->IsParagraphHidden(5));

    struct TCase {
        std::u16string_view Find;
        std::vector<TSearchSpan> Expected;
    };
    // The collapsed headings themselves are still searched. For "chat^pun", the end of paragraph 0
    // and the start of hidden paragraph 1 would fit too, but only the match from 2 to 3 counts.
    const TCase cases[] = {
        {u"chat", {{{0, 6}, {0, 10}}, {{2, 8}, {2, 12}}, {{3, 3}, {3, 7}}, {{4, 6}, {4, 10}}}},
        // Reaching into a hidden paragraph is not an occurrence.
        {u"chat^pun", {{{2, 8}, {3, 2}}}},
        {u"caché", {}},
    };
    for (const TCase& c : cases) {
        const auto matcher = Matcher(c.Find);
        TPanelResults results;
        EXPECT_TRUE(SearchPanelSlice(*Doc, *matcher, false, results, [] { return true; }));
        EXPECT_EQ(results.Occurrences, c.Expected) << std::string(c.Find.begin(), c.Find.end());
        // A part includes its paragraph's break: "un chat caché" has 13 characters and ends at 14,
        // "chat bis" has 8 and ends at 9. The parts are reported whatever was searched for.
        EXPECT_EQ(results.CollapsedParts, (std::vector<TSearchSpan>{{{1, 0}, {1, 14}}, {{5, 0}, {5, 9}}}));
    }

    // Expanded, the text is searched again and nothing is left out.
    Doc->Paragraph(0)->Format().Collapsed = 0;
    Doc->Paragraph(4)->Format().Collapsed = 0;
    Doc->SetStateFlag(model::TStateFlag::CollapsedHeadingsStale, true);
    const auto matcher = Matcher(u"caché");
    TPanelResults results;
    SearchPanelSlice(*Doc, *matcher, false, results, [] { return true; });
    EXPECT_EQ(results.Occurrences.size(), 1u);
    EXPECT_TRUE(results.CollapsedParts.empty());
}

TEST(FindPanelResultsText, LeftOutCollapsedPartsAreOfferedEvenWithNothingFound)
{
    TPanelResults none = Found(0), two = Found(2);
    // The first part spans two paragraphs but counts as one, which is why the note says (2).
    none.CollapsedParts = {{{3, 0}, {4, 2}}, {{8, 0}, {8, 5}}};
    two.CollapsedParts = {{{1, 0}, {1, 3}}};
    bool someListed = true;
    const std::u16string alone = FindResultsText({{&none, 4, u"a.rtf"}}, TResultsTextStyle{}, someListed);
    EXPECT_FALSE(someListed) << "no occurrence to select";
    EXPECT_NE(
        alone.find(platform::FormatLink2(FindLink::SelectCollapsed, 4, u"parties de document réduites (2)")),
        std::u16string::npos);
    EXPECT_NE(alone.find(platform::FormatLink2(FindLink::ExpandCollapsed, 4,
                                               u"Développer les parties de document réduites")),
              std::u16string::npos);

    // In groups, the note stands under its document's name and folds with it.
    TResultsTextStyle style;
    style.MultiDocument = true;
    std::vector<TPanelDocument> documents = {{&none, 0, u"a.rtf"}, {&two, 1, u"b.rtf"}};
    const std::u16string grouped = FindResultsText(documents, style, someListed);
    EXPECT_TRUE(someListed);
    const size_t secondGroup = grouped.find(u"b.rtf");
    ASSERT_NE(secondGroup, std::u16string::npos);
    // Here the collapsed note's links carry the document's number after the colon. Document 0's
    // note must come before the second group's name, and document 1's between that name and its
    // first occurrence.
    EXPECT_LT(grouped.find(u"12000:0"), secondGroup);
    EXPECT_GT(grouped.find(u"12000:1"), secondGroup);
    EXPECT_LT(grouped.find(u"12000:1"), grouped.find(u"1001:0"));
    // The documents point to `two`, so folding it here takes effect without building the vector
    // again.
    two.Folded = true;
    EXPECT_EQ(FindResultsText(documents, style, someListed).find(u"12000:1"), std::u16string::npos);
}
