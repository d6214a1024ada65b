/*
 * Checks which paragraphs a document hides under collapsed headings and in merged table cells. A
 * test builds paragraphs with Levels or AddTable, marks a heading with Collapse, and then asks the
 * document for ranges, single paragraphs or the nearest visible position. The helpers write
 * straight into formats and indexes, so they also refresh the indexes, table caches and stale flag
 * that the document's answers rest on.
 */
#include "model/TDoc.h"

#include "model/TPar.h"
#include "model/TTableRow.h"
#include "tests/model/DocTestSupport.h"
#include "tests/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

using namespace model;

namespace {

/// Main-text paragraphs of given outline levels (9 body text) in a document with a window.
struct TCollapsedTest : ::testing::Test {
    TFakeOptions Options;
    TFakeWindowFactory Windows;
    TFakeDocEditing Editing;
    // Declared after the fakes, so it is made after them and destroyed before them.
    std::unique_ptr<TDoc> Doc = std::make_unique<TDoc>(TDocKind::WithWindow);

    void Levels(std::initializer_list<int> levels)
    {
        // The paragraph a new document starts with is removed, so the indexes in the tests match
        // the places in the list of levels.
        Doc->RemoveParagraph(0);
        for (int level : levels) {
            TPar& par = AddTextParagraph(*Doc, u"texte");
            par.Format().OutlineLevel = int8_t(level);
        }
        Renumber();
    }
    // Must run again after paragraphs or tables are added outside Levels, so that stored indexes
    // match the order in the document.
    void Renumber()
    {
        for (int32_t i = 0; i < Doc->ParagraphCount(); ++i)
            Doc->Paragraph(i)->SetIndex(i);
        Doc->ClearTableCaches();
    }
    // The format is changed behind the document's back, so the stale flag has to be raised by hand
    // for the ranges to be worked out anew.
    void Collapse(int32_t paragraph)
    {
        Doc->Paragraph(paragraph)->Format().Collapsed = 1;
        Doc->SetStateFlag(TStateFlag::CollapsedHeadingsStale, true);
    }
    // Gives the first and last hidden paragraph, both included. A first of -1 means the paragraph
    // lies in no range; starting from 0 shows that the -1 comes from the call.
    std::pair<int32_t, int32_t> RangeOf(int32_t paragraph)
    {
        int32_t first = 0;
        int32_t last = 0;
        Doc->CollapsedRangeOf(paragraph, first, last);
        return {first, last};
    }
};

TEST_F(TCollapsedTest, AHeadingHidesWhatLiesUnderItUpToItsOwnLevel)
{
    Levels({0, 9, 1, 9, 0, 9});
    Collapse(0);
    EXPECT_EQ(Doc->CollapsedRanges(), 1);
    // Paragraph 2 is a heading too, but of the deeper level 1, so it is hidden along with the body
    // text. Paragraph 4, again level 0, ends the range.
    EXPECT_EQ(RangeOf(3), (std::pair<int32_t, int32_t>{1, 3}));
    EXPECT_EQ(RangeOf(4).first, -1) << "the next heading of the same level shows";
    EXPECT_EQ(Doc->VisibleParagraphAtOrBefore(2), 0);
    EXPECT_EQ(Doc->VisibleParagraphAtOrBefore(5), 5);
    EXPECT_TRUE(Doc->IsParagraphHidden(1));
    EXPECT_FALSE(Doc->IsParagraphHidden(0));
    EXPECT_NE(std::find(Editing.Log.begin(), Editing.Log.end(), "hidden ranges"), Editing.Log.end());

    // Offset 3 in hidden paragraph 2 moves to the end of heading 0, not to offset 3 in it.
    TDocPosition inside;
    MakePosition(2, 3, inside);
    TDocPosition visible;
    Doc->VisiblePositionAtOrBefore(inside, visible);
    EXPECT_EQ(visible.Paragraph, 0);
    EXPECT_EQ(visible.Offset, Doc->ParagraphLength(0));
}

TEST_F(TCollapsedTest, AHeadingWithNothingUnderItHidesNothing)
{
    Levels({1, 1, 9});
    Collapse(0);
    EXPECT_EQ(Doc->CollapsedRanges(), 0);
}

TEST_F(TCollapsedTest, ATableUnderACollapsedHeadingIsHiddenWhole)
{
    Levels({0});
    AddTable(*Doc, 2, 2);
    // This closing heading of level 0 bounds the range, so the last hidden paragraph is the one
    // before it, at the count minus 2.
    AddTextParagraph(*Doc, u"après").Format().OutlineLevel = 0;
    Renumber();
    EXPECT_TRUE(Doc->IsCollapsibleHeading(0)) << "a heading followed by a table";
    Collapse(0);
    ASSERT_EQ(Doc->CollapsedRanges(), 1);
    const int32_t last = Doc->ParagraphCount() - 2;
    EXPECT_EQ(RangeOf(1), (std::pair<int32_t, int32_t>{1, last}));
}

TEST_F(TCollapsedTest, TheOptionDisablesCollapsingButRangesStayHidden)
{
    Levels({0, 9, 0});
    EXPECT_TRUE(Doc->IsCollapsibleHeading(0));
    EXPECT_FALSE(Doc->IsCollapsibleHeading(1));
    Collapse(0);
    // The ranges went stale just before, so they are worked out with the option already at 2, and
    // paragraph 1 is still hidden.
    Options.Collapse = 2;
    EXPECT_FALSE(Doc->IsCollapsibleHeading(0));
    EXPECT_TRUE(Doc->IsParagraphHidden(1));
}

TEST_F(TCollapsedTest, ADocumentWithoutWindowHidesNothing)
{
    // The new document is built before the old one is destroyed, so both exist for a moment.
    // Levels then fills the new one.
    Doc = std::make_unique<TDoc>(TDocKind::WithoutWindow);
    Levels({0, 9});
    Collapse(0);
    EXPECT_EQ(RangeOf(1).first, -1);
    EXPECT_FALSE(Doc->IsParagraphHidden(1));
}

TEST_F(TCollapsedTest, CellsCoveredByAMergeAreHidden)
{
    Doc->RemoveParagraph(0);
    std::vector<TTableRow*> rows = AddTable(*Doc, 2, 1);
    Renumber();
    // The first cell is marked as both merged and start of the merge, which keeps it visible. The
    // cell below has Merged alone and so continues it.
    rows[0]->Record.Cells[0].Merged = rows[0]->Record.Cells[0].MergeStart = 1;
    rows[1]->Record.Cells[0].Merged = 1;
    EXPECT_FALSE(Doc->IsParagraphHidden(0));
    EXPECT_TRUE(Doc->IsParagraphHidden(2)) << "the second row's cell continues the merge";
}

} // namespace
