/*
 * Checks how the ends of a selection are ordered, limited and moved, how its ranges merge or
 * become table cells, and what can be asked of them afterwards. The fixture fills a document with
 * five short paragraphs, 0 to 4. Positions go in through SetSelection or straight into the range
 * list, and Range reads the result back as text. The paragraph end counts as one character, so
 * "un" has length 3.
 */
#include "DocTestSupport.h"
#include "ModelTestSupport.h"

#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TPar.h"

#include <gtest/gtest.h>

using namespace model;

namespace {

class TDocSelectionTest : public ::testing::Test {
protected:
    TDocSelectionTest()
    {
        TPar& first = *Doc.Paragraph(0);
        (void)first.DeleteContent(0, first.Content().Size());
        TParBuilder(first).Text(u"zéro").End();
        for (const char16_t* text : {u"un", u"deux", u"trois", u"quatre"})
            AddTextParagraph(Doc, text);
    }
    std::string Range(int32_t i = 0)
    {
        const TDocRange& r = Doc.Select().Ranges().GetRange(i);
        return std::to_string(r.Start.Paragraph) + "." + std::to_string(r.Start.Offset) + "-" +
               std::to_string(r.End.Paragraph) + "." + std::to_string(r.End.Offset);
    }
    // Declared before Doc, so it is built first and destroyed last.
    TFakeView View;
    TDoc Doc;
};

} // namespace

TEST_F(TDocSelectionTest, EndsAreOrderedAndMovedOffParagraphEdges)
{
    struct TCase {
        const char* Name;
        int32_t Sp, So, Ep, Eo;
        const char* Expected;
    };
    // "trois" is 6 long with its paragraph end, so offset 10 becomes 6. An end at 4.0 covers
    // nothing of paragraph 4 and becomes 3.6; a start at 2.5, the end of "deux", becomes 3.0.
    const TCase cases[] = {
        {"ends exchanged, offsets limited", 3, 10, 1, 0, "1.0-3.6"},
        {"an end at offset 0 goes back", 1, 0, 4, 0, "1.0-3.6"},
        {"a start at a paragraph end goes on", 2, 5, 3, 5, "3.0-3.5"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Doc.Select().SetSelection(c.Sp, c.So, c.Ep, c.Eo, 0);
        EXPECT_EQ(Range(), c.Expected);
    }
}

TEST_F(TDocSelectionTest, RangesMeetingAtAParagraphBoundaryMerge)
{
    TCompoundFragment& selection = Doc.Select().Ranges();
    selection.SetSingleRange(1, 0, 1, 3);
    TDocRange second;
    MakeRange(2, 0, 2, 4, second);
    selection.InsertRangeAt(1, second);
    // 1.3 and 2.0 are the same place in the text, so the two ranges touch and become one.
    Doc.NormaliseFragment(selection);
    ASSERT_EQ(selection.GetCount(), 1);
    EXPECT_EQ(Range(), "1.0-2.4");
}

TEST_F(TDocSelectionTest, ACellToCellSelectionBecomesABlockOfCells)
{
    AddTable(Doc, 3, 3);
    // Paragraph 5 starts the table: rows of three cells and a marker.
    Doc.Select().SetSelection(5, 1, 10, 2, 0);
    TCompoundFragment& selection = Doc.Select().Ranges();
    // The corners lie in row 0, column 0 and row 1, column 1, so columns 0 and 1 of both rows are
    // taken. Cell 7 and the marker 8 stay out although they lie between the two ends.
    ASSERT_EQ(selection.GetCount(), 4);
    EXPECT_EQ(Range(0), "5.0-5.4");
    EXPECT_EQ(Range(1), "6.0-6.4");
    EXPECT_EQ(Range(2), "9.0-9.4");
    EXPECT_EQ(Range(3), "10.0-10.4");
    EXPECT_TRUE(Doc.IsCellSelection(selection));
}

TEST_F(TDocSelectionTest, QueriesOfTheSelection)
{
    AddTextParagraph(Doc, u"note", TStory::Footnotes);
    Doc.Select().SetSelection(1, 0, 1, 2, 0);
    EXPECT_EQ(Doc.Select().SelectionStory(), 0);
    TDocRange note;
    MakeRange(5, 0, 5, 2, note);
    Doc.Select().Ranges().InsertRangeAt(1, note);
    // The ranges now lie in two stories, which 255 reports in place of a story number.
    EXPECT_EQ(Doc.Select().SelectionStory(), 255);

    TCompoundFragment inside;
    inside.SetSingleRange(2, 1, 2, 3);
    EXPECT_FALSE(Doc.IsWholeWordsFragment(inside));
    inside.SetSingleRange(2, 0, 2, 4);
    EXPECT_TRUE(Doc.IsWholeWordsFragment(inside));
}

TEST_F(TDocSelectionTest, CommonFormatsMarkWhatChangesMixed)
{
    TPar& par = *Doc.Paragraph(1);
    (void)par.DeleteContent(0, par.Content().Size());
    TParBuilder(par).Text(u"ab").Attr(2, 1).Text(u"cd").End();
    TDocRange range;
    MakeRange(1, 0, 1, 4, range);
    TCharFormat format;
    Doc.CommonCharacterFormat(nullptr, &range, format);
    // "ab" has no bold and "cd" has it, so the value over all four characters is Unset. Over "cd"
    // alone it is 1.
    EXPECT_EQ(format[CharAttr::Bold], Unset);
    MakeRange(1, 2, 1, 4, range);
    Doc.CommonCharacterFormat(nullptr, &range, format);
    EXPECT_EQ(format[CharAttr::Bold], 1);
}
