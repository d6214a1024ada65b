/*
 * Joins, sorts and moves paragraphs of a small fixture document and compares the result with the
 * expected text, where "|" stands between paragraphs. A test gives the action either an explicit
 * range or the current selection, then reads the text, the undo state, the selection or the
 * messages the fixture recorded. Paragraphs and tables appended by hand are followed by
 * RenumberParagraphs before their indexes are used.
 */
#include "editing/Actions.h"
#include "editing/Paragraphs.h"

#include "EditingTestSupport.h"
#include "editing/EditActions.h"
#include "editing/tables/Tables.h"
#include "editing/Undo.h"
#include "model/ContentStream.h"
#include "model/TPar.h"

#include <string>

namespace editing {
namespace {

using namespace model;

using TParagraphsTest = TEditingFixture;

TEST_F(TParagraphsTest, JoiningKeepsBlankParagraphsAsSeparators)
{
    SetText({u"un", u"deux", u"  ", u"trois", u"quatre"});
    // Both ends of the range count. The blank paragraph splits it into two runs, so five
    // paragraphs become three: "un" with "deux", the blank, and "trois" with "quatre".
    actions::JoinParagraphs(*Doc, {0, 4});
    ASSERT_EQ(Doc->StoryParagraphCount(TStory::Main), 3);
    EXPECT_EQ(Text(1), u"  ");
    EXPECT_NE(Text(0).find(u"un"), std::u16string::npos);
    EXPECT_NE(Text(0).find(u"deux"), std::u16string::npos);
    EXPECT_NE(Text(2).find(u"quatre"), std::u16string::npos);
    UndoLast(*Doc);
    EXPECT_EQ(Text(), u"un|deux|  |trois|quatre");
}

TEST_F(TParagraphsTest, JoiningMoreThanFiftyBoundariesShowsProgress)
{
    // 60 paragraphs have 59 boundaries and report progress; 50 have 49 and stay silent. The record
    // is emptied in each round, or the second would still hold the first one's message.
    for (int count : {60, 50}) {
        SCOPED_TRACE(count);
        MainWindow.Progress.clear();
        std::vector<std::u16string> paragraphs;
        for (int i = 0; i < count; ++i)
            paragraphs.push_back(u"p" + std::u16string(1, char16_t(u'a' + i % 26)));
        SetText(paragraphs);
        actions::JoinParagraphs(*Doc, {0, count - 1});
        EXPECT_EQ(Doc->StoryParagraphCount(TStory::Main), 1);
        if (count == 60) {
            ASSERT_EQ(MainWindow.Progress.size(), 1u);
            EXPECT_EQ(MainWindow.Progress[0], u"Veuillez patienter pendant la réunion des paragraphes ...");
        } else
            EXPECT_TRUE(MainWindow.Progress.empty());
    }
}

TEST_F(TParagraphsTest, SortingKeepsTextAndCellsApart)
{
    SetText({u"zèbre", u"abeille"});
    AddTable(*Doc, 1, 2, 2);
    AddTextParagraph(*Doc, u"yak");
    AddTextParagraph(*Doc, u"chat");
    Doc->RenumberParagraphs(0);
    Doc->ClearTableCaches();
    // Cells of two paragraphs each: "0.0" twice, then "0.1" twice; make them unsorted.
    TPar& second = *Doc->Paragraph(3);
    // Indexes here: 0 and 1 are text, 2 and 3 the first cell, 4 and 5 the second, 6 the row mark,
    // 7 and 8 text.
    ASSERT_TRUE(second.InsertText(0, u"b").Ok());
    TPar& first = *Doc->Paragraph(2);
    ASSERT_TRUE(first.InsertText(0, u"c").Ok());
    const int32_t last = Doc->StoryParagraphCount(TStory::Main) - 1;
    EXPECT_TRUE(actions::SortParagraphs(*Doc, {0, last}));
    // Text before the table, the cell and text after it are sorted as separate runs: "zèbre" stays
    // ahead of the table although "chat" sorts lower.
    EXPECT_EQ(Text(), u"abeille|zèbre|b0.0|c0.0|0.1|0.1||chat|yak");
    EXPECT_TRUE(Doc->IsRowEndMarker(6)) << "the row mark never moves";
    EXPECT_EQ(Doc->Paragraph(3)->GetEndChar(), char16_t(PlainChar::CellEnd)) << "the cell keeps its end";
}

TEST_F(TParagraphsTest, SortingTheSelectionOffersToSelectItsDuplicates)
{
    SetText({u"poire", u"pomme", u"poire", u"abricot", u"fin"});
    // Offset 7 is the end of "abricot", so the sort takes paragraphs 0 to 3 and leaves "fin"
    // alone.
    Select(0, 0, 3, 7);
    Messages.Answer = model::ModalResult::Yes;
    EXPECT_TRUE(actions::SortParagraphs(*Doc));
    EXPECT_EQ(Text(), u"abricot|poire|poire|pomme|fin");
    ASSERT_EQ(Messages.Shown.size(), 1u);
    ASSERT_EQ(Doc->Select().Ranges().GetCount(), 1);
    EXPECT_EQ(Doc->Select().Ranges().GetRange(0).Start.Paragraph, 2) << "the second \"poire\" is selected";
    EXPECT_EQ(Doc->Select().Caret.Paragraph, 2);
}

TEST_F(TParagraphsTest, AParagraphMovedDownPassesAWholeRow)
{
    SetText({u"mobile"});
    AddTable(*Doc, 2, 2);
    AddTextParagraph(*Doc, u"fin");
    Doc->RenumberParagraphs(0);
    Doc->ClearTableCaches();
    SetCaret(0, 2);
    int32_t down = 1;
    actions::MoveParagraphs(*Doc, down);
    // The paragraph jumps two cells and their row mark, from index 0 to 3; the second move takes
    // it past the next three, to 6.
    EXPECT_EQ(Text(3), u"mobile") << "after the first row's mark";
    EXPECT_TRUE(Doc->IsRowEndMarker(2));
    EXPECT_EQ(Doc->Select().Caret.Paragraph, 3);
    EXPECT_EQ(Doc->Select().Caret.Offset, 2);
    actions::MoveParagraphs(*Doc, down);
    EXPECT_EQ(Text(6), u"mobile");
    EXPECT_TRUE(Doc->IsRowEndMarker(5));
    UndoLast(*Doc);
    UndoLast(*Doc);
    EXPECT_EQ(Text(0), u"mobile");
}

TEST_F(TParagraphsTest, MovingIsRefusedAtTheStoryStartAndInNotes)
{
    SetText({u"un", u"deux"});
    SetCaret(0, 0);
    int32_t up = -1;
    const int32_t undo = Doc->UndoIndex;
    actions::MoveParagraphs(*Doc, up);
    EXPECT_EQ(Doc->UndoIndex, undo);
    EXPECT_EQ(Text(), u"un|deux");
    TPar& note = AddTextParagraph(*Doc, u"note", TStory::Footnotes);
    Doc->RenumberParagraphs(0);
    SetCaret(note.GetIndex(), 0);
    actions::MoveParagraphs(*Doc, up);
    // The list was not emptied after the first move, so a count of one also shows that the refusal
    // at the story start gave no message.
    ASSERT_EQ(Messages.Shown.size(), 1u);
    EXPECT_EQ(Messages.Shown[0],
              u"Désolé, mais cette action n'est pas possible dans des notes de bas de page ou de fin.");
}

TEST_F(TParagraphsTest, SeveralRangesInATableAreRefusedWithTheTableMessage)
{
    SetText({u"avant"});
    AddTable(*Doc, 2, 2);
    AddTextParagraph(*Doc, u"fin");
    Doc->RenumberParagraphs(0);
    Doc->ClearTableCaches();
    TCompoundFragment& selection = Doc->Select().Ranges();
    // Paragraphs 1 and 4 are the first cells of the two rows, since each row takes two cells and a
    // mark.
    selection.SetSingleRange(1, 0, 1, 1);
    TDocRange second;
    MakeRange(4, 0, 4, 1, second);
    selection.InsertRangeAt(1, second);
    Doc->Select().Caret = selection.GetRange(0).Start;
    Doc->Select().SelectionChanged();
    int32_t down = 1;
    actions::MoveParagraphs(*Doc, down);
    ASSERT_EQ(Messages.Shown.size(), 1u);
    EXPECT_EQ(Messages.Shown[0], NotInTablesMessage);
}

} // namespace
} // namespace editing
