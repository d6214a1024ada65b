/*
 * Builds a document's heading list from paragraph outline levels and checks what can be done with
 * it: finding the current heading, collapsing, selecting, and moving, deleting or re-levelling
 * headings. A test writes paragraphs with Outline, which marks the list stale, then reads it
 * through List, which brings it up to date first. Selection and collapsed state live on that list,
 * so they are set after Outline and before the operation under test. Headings are numbered by
 * their place in Items, while a drop position is a row among the listed headings. The filter is
 * the deepest zero-based level listed; 8 lets all nine through.
 */
#include "panels/lists/DocMapItems.h"

#include "../editing/EditingTestSupport.h"
#include "editing/Actions.h"
#include "editing/EditingState.h"
#include "editing/Undo.h"
#include "editing/sections/Notes.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace panels::lists {
namespace {

using model::TStory;

// One past the deepest heading level: headings use 0 to 8, and a paragraph at 9 gets no entry in
// the list.
constexpr int8_t Body = 9;

class TDocMapItemsTest : public editing::TEditingFixture {
protected:
    /// The main text: one paragraph a pair, its outline level (Body for body text) and text.
    void Outline(const std::vector<std::pair<int8_t, std::u16string>>& paragraphs)
    {
        std::vector<std::u16string> texts;
        for (const auto& [level, text] : paragraphs)
            texts.push_back(text);
        // The paragraphs have to exist before the loop below can reach them by index to set their
        // levels.
        SetText(texts);
        for (size_t i = 0; i < paragraphs.size(); ++i)
            Doc->Paragraph(int32_t(i))->Format().OutlineLevel = paragraphs[i].first;
        // The levels are written straight into the paragraph formats, so the flag is raised by
        // hand to make the next UpdateHeadingList look at them again.
        Doc->SetStateFlag(model::TStateFlag::DocumentMapStale, true);
    }

    // Updating before reading is harmless when the headings are unchanged: the same list object
    // stays, with its selection and collapsed state. After a heading changes, the list is
    // replaced, so fetch the reference again rather than keep an old one.
    TDocMapItems& List()
    {
        UpdateHeadingList(*Doc);
        return HeadingListOf(*Doc);
    }

    /// The listed headings' texts, joined by "|".
    std::u16string Listed(int32_t filter)
    {
        std::u16string text;
        TDocMapItems& list = List();
        // ListedRows yields indexes into Items, not consecutive row numbers. With only heading 2
        // of six hidden it gives 0, 1, 3, 4, 5.
        for (int32_t row : list.ListedRows(filter))
            text += (text.empty() ? u"" : u"|") + list.Items[size_t(row)].Text;
        return text;
    }

    // Takes heading indexes, not paragraph numbers: in ThreeChapters, heading 2 is "Trois", which
    // is paragraph 4. The old selection is cleared first, so an empty vector leaves nothing
    // selected.
    void SelectHeadings(const std::vector<int32_t>& headings)
    {
        TDocMapItems& list = List();
        list.ClearSelection();
        for (int32_t heading : headings)
            list.SetSelected(heading, true);
    }

    // The list is kept per document outside the fixture. This destructor runs before the base
    // fixture's, so the document can still be named when its list is dropped.
    ~TDocMapItemsTest() override { ForgetHeadingList(*Doc); }
};

/// Three chapters with a line of text each.
const std::vector<std::pair<int8_t, std::u16string>> ThreeChapters = {
    {0, u"Un"},    {Body, u"texte un"},    {0, u"Deux"}, {Body, u"texte deux"},
    {0, u"Trois"}, {Body, u"texte trois"},
};

TEST_F(TDocMapItemsTest, ListsHeadingsWithSafeTexts)
{
    // The literal is split before "b" because a hex escape takes in every hex digit after it, and
    // "b" is one.
    Outline({{Body, u"intro"},
             {0, u"  Titre  "},
             {1, u""},
             {2, u"a\x01"
                 u"b"},
             {Body, u"fin"}});
    TDocMapItems& list = List();
    ASSERT_EQ(list.Items.size(), 3u);
    EXPECT_EQ(list.Items[0].Text, u"Titre") << "trimmed";
    // Paragraph counts body text too: "intro" is paragraph 0, so the first heading is at 1.
    EXPECT_EQ(list.Items[0].Paragraph, 1);
    // An empty heading still gets an entry, shown by a placeholder, so it can be seen and clicked.
    EXPECT_EQ(list.Items[1].Text, UntitledHeading);
    for (char16_t c : list.Items[2].Text)
        EXPECT_GE(c, u' ') << "control codes never reach the map";
    EXPECT_EQ(list.Items[2].Level, 2);
}

TEST_F(TDocMapItemsTest, CurrentHeadingIsTheLastListedOneAtOrBeforeTheCaret)
{
    // Headings 0, 1 and 2 sit at paragraphs 1, 3 and 5. FindHeadingAt takes a paragraph and a
    // filter and returns a heading index.
    Outline({{Body, u"intro"}, {0, u"A"}, {Body, u"a"}, {2, u"A.1.1"}, {Body, u"b"}, {0, u"B"}});
    struct TCase {
        const char* Name;
        int32_t Paragraph, Filter, Heading;
    };
    // From paragraph 4 the nearest heading above is A.1.1 at level 2. Filter 8 accepts it and
    // gives heading 1; filter 1 passes over it and goes on up to A, heading 0.
    const TCase cases[] = {
        {"before every heading: the first", 0, 8, 0},
        {"on a heading", 1, 8, 0},
        {"in body text under a deep heading", 4, 8, 1},
        {"the deep heading is filtered out", 4, 1, 0},
        {"the last heading", 5, 8, 2},
    };
    TDocMapItems& list = List();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(list.FindHeadingAt(c.Paragraph, c.Filter), c.Heading);
    }
    // Ahead of all headings the lookup falls back to heading 0, and only if it is listed.
    // "profond" is at level 2, past filter 1, and the lookup does not go on to "A", so the result
    // is -1.
    Outline({{Body, u"intro"}, {2, u"profond"}, {0, u"A"}});
    EXPECT_EQ(List().FindHeadingAt(0, 1), -1) << "the first heading is beyond the filter";
}

TEST_F(TDocMapItemsTest, InANoteTheHeadingBeforeItsReferenceIsCurrent)
{
    Outline({{0, u"A"}, {Body, u"a"}, {0, u"B"}, {Body, u"b"}});
    SetCaret(1, 1);
    EXPECT_EQ(MapParagraphOfCaret(*Doc), 1);
    // Story 1 is the footnote choice here. Inserting also moves the caret into the new note, which
    // the assertion after it checks before the mapping is tested.
    editing::TInsertNote_Options options;
    options.Story = 1;
    editing::actions::InsertNote(*Doc, options);
    ASSERT_EQ(Doc->StoryOfParagraph(Doc->Select().Caret.Paragraph), model::TStory::Footnotes);
    EXPECT_EQ(MapParagraphOfCaret(*Doc), 1) << "the paragraph of the note's mark";
    // Paragraph 1 lies between A at paragraph 0 and B at paragraph 2, so A is the heading
    // expected.
    EXPECT_EQ(List().FindHeadingAt(MapParagraphOfCaret(*Doc), 8), 0) << "not the last heading";
}

TEST_F(TDocMapItemsTest, WhileAHeaderIsEditedTheHeadingBeforeTheTopOfItsPageIsCurrent)
{
    Outline({{0, u"A"}, {Body, u"a"}, {0, u"B"}, {Body, u"b"}, {0, u"C"}});
    editing::TFakeFieldLayout pages;
    // Pairs of paragraph and zero-based page: the first three paragraphs are on page 0 and the
    // last two on page 1.
    pages.PageOfParagraph = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}};
    // The caret is put on C on purpose. Were it used while the header is edited, the mapping would
    // give 4 instead of 3.
    SetCaret(4, 0);
    editing::TEditingState& state = editing::State(*Doc);
    model::TField header(Doc);
    state.EditedContainer = &header;
    state.EditedPage = 1;
    EXPECT_EQ(MapParagraphOfCaret(*Doc), 3) << "the first paragraph of text on page 2";
    // B, at paragraph 2, is on the previous page but is still the last heading at or before
    // paragraph 3.
    EXPECT_EQ(List().FindHeadingAt(MapParagraphOfCaret(*Doc), 8), 1);
    // No paragraph is mapped to page 7, so there is no top of page to find and the paragraph of
    // SavedCaret decides.
    state.EditedPage = 7;
    state.SavedCaret = {1, 0};
    EXPECT_EQ(MapParagraphOfCaret(*Doc), 1) << "a page not laid out: where the caret was in the text";
    // The header is a local object while the editing state belongs to the document, so the pointer
    // is cleared before the header is destroyed.
    state.EditedContainer = nullptr;
}

TEST_F(TDocMapItemsTest, CollapsingHidesTheBranchAndMovesTheCurrentHeadingUp)
{
    Outline({{0, u"A"}, {1, u"A.1"}, {2, u"A.1.1"}, {1, u"A.2"}, {0, u"B"}, {1, u"B.1"}});
    EXPECT_EQ(Listed(8), u"A|A.1|A.1.1|A.2|B|B.1");
    EXPECT_EQ(Listed(0), u"A|B");
    // Listed calls List again below, yet this reference and its collapsed headings stay good,
    // because no heading changes in between.
    TDocMapItems& list = List();
    EXPECT_TRUE(list.HasListedChild(0, 8));
    EXPECT_FALSE(list.HasListedChild(0, 0)) << "its children are filtered out";
    EXPECT_FALSE(list.HasListedChild(3, 8));
    // The branch of a heading runs until the next one at its own level or higher. A.1 at level 1
    // hides only A.1.1, since A.2 is at level 1 again.
    list.SetCollapsed(1, true);
    EXPECT_EQ(Listed(8), u"A|A.1|A.2|B|B.1");
    EXPECT_EQ(list.ShownHeading(2), 1);
    // A.1 is still collapsed inside A. ShownHeading therefore has two collapsed ancestors to
    // choose from for heading 2 and must give A, the only one still visible.
    list.SetCollapsed(0, true);
    EXPECT_EQ(Listed(8), u"A|B|B.1");
    EXPECT_EQ(list.ShownHeading(2), 0) << "the outermost collapsed ancestor";
    EXPECT_EQ(list.ShownHeading(5), 5);
}

TEST_F(TDocMapItemsTest, ClicksSelectAsTheKeysSay)
{
    Outline({{0, u"A"}, {0, u"B"}, {0, u"C"}, {0, u"D"}});
    TDocMapItems& list = List();
    const std::vector<int32_t> rows = list.ListedRows(8);
    // Draws the selection as one character a heading, so ".x.x" means headings 1 and 3.
    auto selected = [&list] {
        std::string marks;
        for (size_t i = 0; i < list.Items.size(); ++i)
            marks += list.IsSelected(int32_t(i)) ? 'x' : '.';
        return marks;
    };
    // Current is the fixed end of a range click: from heading 1 to a click on 3, headings 1, 2 and
    // 3 are selected.
    list.Current = 1;
    list.ApplyClick(3, TClickKind::Range, rows);
    EXPECT_EQ(selected(), ".xxx");
    list.ApplyClick(2, TClickKind::Toggle, rows);
    EXPECT_EQ(selected(), ".x.x");
    // A plain click only clears the selection. The clicked heading is selected later, when
    // FollowCurrent finds nothing selected and takes Current.
    list.ApplyClick(0, TClickKind::Plain, rows);
    EXPECT_EQ(selected(), "....");
    list.Current = -1;
    list.ApplyClick(2, TClickKind::Range, rows);
    EXPECT_EQ(selected(), "..x.") << "without a current heading the row alone";

    list.ClearSelection();
    list.Current = 1;
    // The argument tells a move of the caret (true) from a click (false). An empty selection takes
    // the current heading either way.
    list.FollowCurrent(false);
    EXPECT_EQ(selected(), ".x..");
    list.Current = 3;
    list.FollowCurrent(false);
    EXPECT_EQ(selected(), ".x..") << "a click keeps the selection";
    list.FollowCurrent(true);
    EXPECT_EQ(selected(), "...x") << "a single selection follows the caret";
    // Headings 0 and 3 are now both selected, so the caret moving to heading 2 must not throw away
    // a choice built by hand.
    list.SetSelected(0, true);
    list.Current = 2;
    list.FollowCurrent(true);
    EXPECT_EQ(selected(), "x..x") << "several selected headings stay";
}

TEST_F(TDocMapItemsTest, AffectedHeadingsIncludeCollapsedBranches)
{
    // A.1.1.1 skips a level, yet it belongs to the branch of A: what counts is being deeper than
    // A, not being exactly one level below its parent.
    Outline({{0, u"A"}, {1, u"A.1"}, {3, u"A.1.1.1"}, {0, u"B"}, {1, u"B.1"}});
    TDocMapItems& list = List();
    list.SetSelected(0, true);
    list.SetSelected(4, true);
    EXPECT_EQ(list.AffectedHeadings(), (std::vector<int32_t>{0, 4}));
    // A collapsed heading stands for everything hidden under it, so 1 and 2 join 0. B is left out,
    // because only its child, heading 4, is selected.
    list.SetCollapsed(0, true);
    EXPECT_EQ(list.AffectedHeadings(), (std::vector<int32_t>{0, 1, 2, 4}));
}

TEST_F(TDocMapItemsTest, OutlineTextIndentsByTabsWithoutFinalBreak)
{
    Outline({{0, u"Un"}, {Body, u"texte"}, {1, u"Deux"}, {2, u"Trois"}});
    // Each heading is indented by as many tabs as its zero-based level, and breaks stand only
    // between lines. A document without headings gives the NoHeadings text instead of an empty
    // string.
    EXPECT_EQ(List().OutlineText(8), u"Un\r\n\tDeux\r\n\t\tTrois");
    EXPECT_EQ(List().OutlineText(1), u"Un\r\n\tDeux");
    Outline({{Body, u"rien"}});
    EXPECT_EQ(List().OutlineText(8), NoHeadings);
}

TEST_F(TDocMapItemsTest, AnEqualRebuildKeepsTheListAndItsScroll)
{
    Outline(ThreeChapters);
    TDocMapItems* first = &List();
    // These values differ from those of a fresh list, so finding them later shows that they were
    // kept or copied.
    first->TopRow = 2;
    first->HorizontalScroll = 7;
    // Typing in body text marks the list stale; the rebuild finds the same headings.
    Doc->SetStateFlag(model::TStateFlag::DocumentMapStale, true);
    // False means that the headings came out equal. Comparing the address then shows that the list
    // was kept, not rebuilt with the same contents.
    EXPECT_FALSE(UpdateHeadingList(*Doc));
    EXPECT_EQ(&HeadingListOf(*Doc), first);
    // A renamed heading replaces the list; the scroll positions carry over.
    Doc->Paragraph(2)->AppendText(u"!");
    Doc->SetStateFlag(model::TStateFlag::DocumentMapStale, true);
    // From here the list is fetched again instead of read through `first`, which points to the
    // replaced list.
    EXPECT_TRUE(UpdateHeadingList(*Doc));
    EXPECT_EQ(HeadingListOf(*Doc).TopRow, 2);
    EXPECT_EQ(HeadingListOf(*Doc).HorizontalScroll, 7);
}

TEST_F(TDocMapItemsTest, MovingBlocksCarriesTheirTextInOneUndoStep)
{
    struct TCase {
        const char* Name;
        std::vector<int32_t> Selected;
        int32_t DropRow;
        const char16_t* After;
    };
    // DropRow is the listed row the blocks are put in front of, and 3, the number of rows, means
    // after the last. Moving "Un" to row 2 puts it before "Trois", giving Deux, Un, Trois.
    const TCase cases[] = {
        {"first below second", {0}, 2, u"Deux|texte deux|Un|texte un|Trois|texte trois"},
        {"last to the top", {2}, 0, u"Trois|texte trois|Un|texte un|Deux|texte deux"},
        {"first after the last", {0}, 3, u"Deux|texte deux|Trois|texte trois|Un|texte un"},
        // The second block starts on the drop row: it stays where it is, the first joins it.
        {"two blocks, one on the drop row", {0, 2}, 2, u"Deux|texte deux|Un|texte un|Trois|texte trois"},
        {"two blocks to the top keep their order",
         {1, 2},
         0,
         u"Deux|texte deux|Trois|texte trois|Un|texte un"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from fresh text and headings, and the undo index is read afterwards so
        // that this setup does not count.
        Outline(ThreeChapters);
        const std::u16string before = Text();
        SelectHeadings(c.Selected);
        TDocMapItems& list = List();
        const int32_t undo = Doc->UndoIndex;
        // The rows must come from the same filter as the last argument, since the filter decides
        // which paragraphs end a block.
        ASSERT_TRUE(MoveHeadingBlocks(*Doc, list, list.ListedRows(8), c.DropRow, 8));
        EXPECT_EQ(Text(), c.After);
        EXPECT_EQ(Doc->UndoIndex, undo + 1);
        EXPECT_EQ(Doc->Select().Caret.Offset, 0);
        EXPECT_FALSE(Doc->Select().HasSelection());
        editing::UndoLast(*Doc);
        EXPECT_EQ(Text(), before);
    }
}

TEST_F(TDocMapItemsTest, DroppingABlockOnItselfChangesNothing)
{
    // Row 0 is just before the block of "Un" and row 1 just after it. Both leave the text as it
    // is, so the move reports false.
    for (int32_t dropRow : {0, 1}) {
        SCOPED_TRACE(dropRow);
        Outline(ThreeChapters);
        SelectHeadings({0});
        TDocMapItems& list = List();
        const int32_t undo = Doc->UndoIndex;
        EXPECT_FALSE(MoveHeadingBlocks(*Doc, list, list.ListedRows(8), dropRow, 8));
        EXPECT_EQ(Doc->UndoIndex, undo) << "no undo step";
        EXPECT_EQ(Text(), u"Un|texte un|Deux|texte deux|Trois|texte trois");
    }
}

TEST_F(TDocMapItemsTest, AListedParagraphEndsABlockAndACollapsedHeadingTakesItsBranch)
{
    Outline({{0, u"A"}, {Body, u"a"}, {1, u"A.1"}, {Body, u"a1"}, {0, u"B"}});
    SelectHeadings({0});
    TDocMapItems& list = List();
    // Rows are A, A.1 and B, so 3 is the end. The block of A is paragraphs 0 and 1, because A.1 is
    // listed and begins its own block.
    ASSERT_TRUE(MoveHeadingBlocks(*Doc, list, list.ListedRows(8), 3, 8));
    EXPECT_EQ(Text(), u"A.1|a1|B|A|a") << "the sub-heading stays";

    Outline({{0, u"A"}, {Body, u"a"}, {1, u"A.1"}, {Body, u"a1"}, {0, u"B"}});
    SelectHeadings({0});
    List().SetCollapsed(0, true);
    TDocMapItems& collapsed = List();
    const std::vector<int32_t> rows = collapsed.ListedRows(8);
    // Only A and B are listed now, which makes 2 the end position. A.1 is hidden and no longer
    // ends the block, so paragraphs 0 to 3 move together.
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_TRUE(MoveHeadingBlocks(*Doc, collapsed, rows, 2, 8));
    EXPECT_EQ(Text(), u"B|A|a|A.1|a1");
}

TEST_F(TDocMapItemsTest, DeletingHeadingsKeepsOrTakesTheirTextInOneUndoStep)
{
    struct TCase {
        const char* Name;
        bool WithBody;
        const char16_t* After;
    };
    const TCase cases[] = {
        {"headings alone", false, u"texte un|Deux|texte deux|texte trois"},
        // The main text keeps an empty last paragraph in place of the one that went.
        {"headings and their text", true, u"Deux|texte deux|"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Outline(ThreeChapters);
        // Selects "Un" and "Trois", which are apart in the text, so a single undo step has to
        // cover two separate deletions.
        SelectHeadings({0, 2});
        const int32_t undo = Doc->UndoIndex;
        ASSERT_TRUE(DeleteHeadings(*Doc, List(), c.WithBody, 8));
        EXPECT_EQ(Text(), c.After);
        EXPECT_EQ(Doc->UndoIndex, undo + 1);
        editing::UndoLast(*Doc);
        EXPECT_EQ(Text(), u"Un|texte un|Deux|texte deux|Trois|texte trois");
    }
}

TEST_F(TDocMapItemsTest, TheHeadingsFragmentStopsAtTheNextListedParagraph)
{
    Outline({{0, u"A"}, {Body, u"a"}, {1, u"A.1"}, {Body, u"a1"}, {0, u"B"}});
    SelectHeadings({0});
    model::TFragmentPtr alone = HeadingsFragment(*Doc, List(), false, 8);
    ASSERT_EQ(alone->GetCount(), 1);
    EXPECT_EQ(alone->GetRange(0).End.Paragraph, 0);
    model::TFragmentPtr withBody = HeadingsFragment(*Doc, List(), true, 8);
    ASSERT_EQ(withBody->GetCount(), 1);
    EXPECT_EQ(withBody->GetRange(0).End.Paragraph, 1) << "the sub-heading is listed: it ends the text";
    // With level 2 filtered out, the sub-heading is body text of the chapter.
    model::TFragmentPtr filtered = HeadingsFragment(*Doc, List(), true, 0);
    // Filter 0 lists only A and B, so the text of A runs through paragraph 3, right before B at
    // paragraph 4.
    EXPECT_EQ(filtered->GetRange(0).End.Paragraph, 3);
}

TEST_F(TDocMapItemsTest, SidewaysStepsAreClampedToTheListedLevels)
{
    Outline({{0, u"A"}, {1, u"A.1"}, {2, u"A.1.1"}});
    struct TCase {
        const char* Name;
        std::vector<int32_t> Selected;
        int32_t Steps, Filter, Allowed;
    };
    // Negative steps go towards level 0, positive ones towards the filter. With filter 2, heading
    // 1 at level 1 has one step of room each way. Headings 1 and 2 can rise by one and two levels,
    // so together by one.
    const TCase cases[] = {
        {"level 2 under \"1 à 3\": one step left", {1}, -5, 2, -1},
        {"level 2 under \"1 à 3\": one step right", {1}, 5, 2, 1},
        {"within the room", {1}, 1, 8, 1},
        {"several headings: the tightest room", {0, 2}, 3, 2, 0},
        {"several headings up", {1, 2}, -3, 8, -1},
        {"nothing selected", {}, 2, 8, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SelectHeadings(c.Selected);
        EXPECT_EQ(ClampLevelSteps(List(), c.Steps, c.Filter), c.Allowed);
    }
}

TEST_F(TDocMapItemsTest, TenThousandHeadingsNineDeepWithOddNames)
{
    // Levels 1 to 9 over and over; names of 255 characters, right-to-left text and markup codes.
    std::vector<std::pair<int8_t, std::u16string>> paragraphs;
    for (int32_t i = 0; i < 10000; ++i) {
        std::u16string name = i % 3 == 0   ? std::u16string(255, u'a')
                              : i % 3 == 1 ? u"\u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627"
                                           : u"x\x02"
                                             u"1:2\x03y\x0E";
        // Level i % 9 makes every ninth heading a chapter with eight ever deeper headings below
        // it.
        paragraphs.push_back({int8_t(i % 9), name});
    }
    Outline(paragraphs);
    TDocMapItems& list = List();
    ASSERT_EQ(list.Items.size(), 10000u);
    for (const TDocMapItem& item : list.Items)
        for (char16_t c : item.Text)
            ASSERT_GE(c, u' ');
    EXPECT_EQ(list.ListedRows(8).size(), 10000u);
    // Level 0 occurs at 0, 9, and so on up to 9999, which is 9999 / 9 + 1 = 1112 headings; 10000 /
    // 9 + 1 gives the same.
    EXPECT_EQ(list.ListedRows(0).size(), 10000u / 9 + 1);
    EXPECT_EQ(list.FindHeadingAt(9999, 8), 9999);
    EXPECT_EQ(list.FindHeadingAt(9999, 0), 9999 / 9 * 9);
    list.SetCollapsed(0, true);
    // Headings 1 to 8 are hidden, and heading 9, at level 0 again, starts the next branch.
    EXPECT_EQ(list.ListedRows(8).size(), 10000u - 8) << "the first branch folds away";
    EXPECT_EQ(list.ShownHeading(5), 0);
    list.SetSelected(0, true);
    EXPECT_EQ(list.AffectedHeadings().size(), 9u);
    // Collapsed heading 0 brings its branch along. Heading 8 in it is already at level 8, the
    // filter's limit, so none of the three steps is left.
    EXPECT_EQ(ClampLevelSteps(list, 3, 8), 0) << "the deepest heading of the branch is at level 9";
}

TEST_F(TDocMapItemsTest, LevelStepsStayWithinTheListedLevels)
{
    struct TCase {
        const char* Name;
        int32_t Heading, Step, Filter;
        bool Done;
        int32_t Level;
    };
    const TCase cases[] = {
        {"level 2 up", 1, -1, 2, true, 0},
        {"level 2 down to the filter's deepest", 1, 1, 2, true, 2},
        {"level 1 cannot go up", 0, -1, 2, false, 0},
        {"the deepest listed level cannot go down", 2, 1, 2, false, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Outline({{0, u"A"}, {1, u"A.1"}, {2, u"A.1.1"}});
        SelectHeadings({c.Heading});
        const int32_t undo = Doc->UndoIndex;
        EXPECT_EQ(ShiftHeadingLevels(*Doc, List(), c.Step, c.Filter), c.Done);
        EXPECT_EQ(Doc->Paragraph(c.Heading)->Format().OutlineLevel, c.Level);
        // A refused shift must leave no empty undo step behind, so the index moves only when the
        // level did.
        EXPECT_EQ(Doc->UndoIndex, undo + (c.Done ? 1 : 0));
    }
    Outline({{0, u"A"}, {1, u"A.1"}});
    SelectHeadings({0, 1});
    ASSERT_TRUE(HeadingsToBodyText(*Doc, List()));
    EXPECT_EQ(Doc->Paragraph(0)->Format().OutlineLevel, Body);
    EXPECT_EQ(Doc->Paragraph(1)->Format().OutlineLevel, Body);
    editing::UndoLast(*Doc);
    EXPECT_EQ(Doc->Paragraph(1)->Format().OutlineLevel, 1) << "one undo step";
}

} // namespace
} // namespace panels::lists
