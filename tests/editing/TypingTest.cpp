/*
 * Drives editing commands on a small document and compares the result as one string, with
 * paragraphs joined by "|". The tests follow one path: SetText builds the paragraphs, a caret or
 * selection is placed, a command runs, and text, paragraph count or recorded operations are
 * checked. Several then undo to show that the command is reversible as a whole. Positions are
 * pairs of paragraph and offset, and an offset equal to the text length stands just before the
 * paragraph end.
 */
#include "StructureTestSupport.h"

#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/Typing.h"
#include "model/TAutoList.h"
#include "editing/Undo.h"
#include "model/ContentStream.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TTableRow.h"

using namespace editing;
using namespace model;

namespace {

using TTypingTest = TEditingFixture;
/// Moves go through the transfer writer and the paste engine, which reads the
/// written text back through the loader.
using TTypingMoveTest = TStructureFixture;

} // namespace

TEST_F(TTypingTest, OvertypeReplacesTheNextCharacterButNeverAParagraphEnd)
{
    SetText({u"abc", u"def"});
    WindowFacts.Overtype = true;
    SetCaret(0, 1);
    Type(u"X");
    EXPECT_EQ(Text(), u"aXc|def");
    // The text is now "aXc", so offset 3 is before the paragraph end. Overtype has no character to
    // take there and inserts, which keeps "def" a paragraph of its own.
    SetCaret(0, 3);
    Type(u"Y");
    EXPECT_EQ(Text(), u"aXcY|def");
    EXPECT_EQ(Doc->ParagraphCount(), 2);
    UndoLast(*Doc);
    UndoLast(*Doc);
    EXPECT_EQ(Text(), u"abc|def");
}

TEST_F(TTypingTest, TypingOverAWholeCellKeepsItsEnd)
{
    SetText({u"avant"});
    AddTable(*Doc, 1, 2);
    // Paragraph 1 is cell 0.0 ("0.0" and the cell end), 2 is cell 0.1, 3 the marker.
    Doc->Select().Ranges().SetSingleRange(1, 0, 1, 4);
    // The range covers the three characters of "0.0" plus the cell end at offset 3, hence the end
    // offset 4. Typing must drop the text yet spare that end, or the row would lose a cell.
    Doc->Select().Caret = At(1, 4);
    Type(u"Z");
    EXPECT_EQ(Text(1), u"Z");
    EXPECT_EQ(Doc->Paragraph(1)->GetEndChar(), PlainChar::CellEnd);
    EXPECT_EQ(Doc->ParagraphCount(), 4);
}

TEST_F(TTypingTest, EnterOnAnEmptyListItemEndsTheList)
{
    SetText({u"point", u""});
    TAutoList* list = Doc->NewList();
    // Just the empty paragraph joins the list. An item with text would be split by Enter instead
    // of ending the list.
    Doc->Paragraph(1)->Format().List = uint32_t(list->Handle());
    SetCaret(1, 0);
    Type(u"\r");
    // The empty item and the paragraph Enter made after it leave the list.
    ASSERT_EQ(Doc->ParagraphCount(), 3);
    EXPECT_EQ(ListOf(Doc->Paragraph(1)->Format()), TListHandle::None);
    EXPECT_EQ(ListOf(Doc->Paragraph(2)->Format()), TListHandle::None);
}

TEST_F(TTypingTest, AFastNavigationMarkReplacesItsSlot)
{
    SetText({u"un deux"});
    int32_t slot = 3;
    SetCaret(0, 1);
    actions::SetFastNavigationMark(*Doc, slot);
    ASSERT_EQ(FastNavigation.Slots[3].size(), 1u);
    const uint32_t first = FastNavigation.Slots[3][0];
    SetCaret(0, 4);
    actions::SetFastNavigationMark(*Doc, slot);
    // Setting slot 3 again leaves one entry, and the changed handle shows that a new field took
    // the place of the first.
    ASSERT_EQ(FastNavigation.Slots[3].size(), 1u);
    EXPECT_NE(FastNavigation.Slots[3][0], first);
    // The marks are hidden bookmarks: they are not listed.
    EXPECT_TRUE(GetBookmarkList(*Doc).empty());
    TField* mark = TField::FromHandle(TFieldHandle(FastNavigation.Slots[3][0]));
    ASSERT_NE(mark, nullptr);
    // The number in the bookmark text is one below the slot: slot 3 gives "__fastnav2".
    EXPECT_EQ(mark->Text, u"__fastnav2");
}

TEST_F(TTypingMoveTest, MovingTextGoesThroughTheWriterAndThePaste)
{
    SetText({u"un deux trois"});
    TDocPosition start = At(0, 0);
    TDocPosition end = At(0, 3);
    TDocPosition target = At(0, 8);
    uint32_t flags = MoveFlag::Move;
    // The range is "un " and offset 8 is the "t" of "trois", counted before the removal. The
    // result is "deux un trois", and one undo takes back both the removal and the paste.
    actions::MoveOrCopy(*Doc, TDocRange{start, end}, target, flags);
    EXPECT_EQ(Writer.Writes, 1);
    // The paste read the written text as rich text.
    EXPECT_EQ(Loader.Formats, std::vector<DocFormat>{DocFormat::Rtf});
    EXPECT_EQ(Text(), u"deux un trois");
    EXPECT_FALSE(IsWritingForTransfer());
    UndoLast(*Doc);
    EXPECT_EQ(Text(), u"un deux trois");
}

TEST_F(TTypingTest, MovingTextIntoItselfChangesNothing)
{
    SetText({u"un deux trois"});
    TDocPosition start = At(0, 0);
    TDocPosition end = At(0, 7);
    TDocPosition target = At(0, 4);
    uint32_t flags = MoveFlag::Move;
    const int32_t id = LastOperationId(*Doc);
    // Offset 4 lies inside the moved range 0 to 7, so the move is dropped before anything is
    // written or recorded.
    actions::MoveOrCopy(*Doc, TDocRange{start, end}, target, flags);
    EXPECT_EQ(Text(), u"un deux trois");
    EXPECT_EQ(LastOperationId(*Doc), id);
    EXPECT_EQ(Writer.Writes, 0);
}

TEST_F(TTypingTest, OvertypeOverAMultipleSelectionMarksEveryRange)
{
    SetText({u"un deux trois"});
    Doc->Select().SetSelection(0, 0, 0, 2, 0);
    // Keeps "un" selected, so that the next SetSelection adds "trois" to it rather than replacing
    // it.
    Doc->Select().KeepSelectionForMultiSelect();
    Doc->Select().SetSelection(0, 8, 0, 13, 4);
    SetKindOverride(*Doc, TOperationKind::Typing);
    actions::BeginMultiSelectionOvertype(*Doc);
    EXPECT_EQ(Text(), u" deux ");
    std::vector<TField*> marks;
    for (TField* field : FieldList(*Doc))
        if (field->Kind == ObjectKind::Bookmark && field->Text[0] == u'\u0001')
            marks.push_back(field);
    EXPECT_EQ(marks.size(), 2u);
    // Set by hand, because the check below needs the flag on before the undo that clears it.
    Doc->SetStateFlag(TStateFlag::TypingOverMultipleSelection, true);
    UndoLast(*Doc);
    EXPECT_EQ(Text(), u"un deux trois");
    EXPECT_FALSE(Doc->GetStateFlag(TStateFlag::TypingOverMultipleSelection)) << "undo ends the mode";
}

TEST_F(TTypingTest, ReplacingParagraphsByLinesKeepsTheirFormatsWhenAsked)
{
    SetText({u"un", u"deux", u"trois", u"fin"});
    Doc->Paragraph(0)->Format().Alignment = ParAlign::Right;
    Doc->Paragraph(1)->Format().Alignment = ParAlign::Center;
    Doc->Paragraph(2)->Format().Alignment = ParAlign::Justify;
    TDocPosition start = At(0, 0);
    TDocPosition end = At(2, 5);
    uint32_t flags = 0;
    std::u16string text = u"A\rB\rC";
    // The flag must be on during the replacement: three lines meet three paragraphs, and line n
    // takes the alignment paragraph n had. The range stops before the end of "trois", so "fin" is
    // untouched.
    Doc->PushFlag(TStateFlag::KeepReplacedFormats);
    actions::ReplaceText(*Doc, TDocRange{start, end}, text, flags);
    Doc->PopFlag();
    EXPECT_EQ(Text(), u"A|B|C|fin");
    EXPECT_EQ(Doc->Paragraph(0)->Format().Alignment, ParAlign::Right);
    EXPECT_EQ(Doc->Paragraph(1)->Format().Alignment, ParAlign::Center);
    EXPECT_EQ(Doc->Paragraph(2)->Format().Alignment, ParAlign::Justify);
}
