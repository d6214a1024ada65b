/*
 * Checks how recorded operations form undo steps, and how the history index, the saved mark and
 * the modified flag move with them. Doc->UndoIndex points at the last operation still applied and
 * is -1 when none is, while UndoListCount also counts the undone operations kept for redo. A step
 * can span several operations, so the tests check both numbers. Most tests type or run an action,
 * then walk back and forth with UndoLast and RedoNext. The callbacks take their input from
 * globals, which a test must set before it runs the action.
 */
#include "EditingTestSupport.h"

#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "host/base/ServiceRegistry.h"
#include "editing/fields/FieldRegistry.h"
#include "model/ModelHelpers.h"
#include "model/TField.h"
#include "editing/EditingState.h"
#include "editing/Insertion.h"
#include "editing/SubOperations.h"
#include "editing/Undo.h"
#include "model/TSection.h"
#include "model/Services.h"
#include "layout/ViewGeometry.h"
#include "layout/Services.h"
#include "layout/Pagination.h"
#include "editing/Typing.h"
#include "editing/LayoutView.h"
#include "model/TCompoundFragment.h"
#include "model/TPar.h"

using namespace editing;
using namespace model;

namespace {

using TUndoTest = TEditingFixture;

/// Records one TNullOperation per call, as many as asked.
int32_t g_subOperations = 0;
// Takes its count from g_subOperations, which must be set first. The test calls it inside an open
// TEditActionScope, so the recorded operations belong to one action.
void RecordNullOperations(TDoc& doc)
{
    for (int32_t i = 0; i < g_subOperations; ++i)
        RecordSubOperation(std::make_unique<TNullOperation>(doc, 0));
}

} // namespace

TEST_F(TUndoTest, TypedWordsUndoAndRedoAsWholeWords)
{
    Type(u"ab cd");
    EXPECT_EQ(Text(), u"ab cd");
    // Typing records one operation per character. Words are grouped when undoing or redoing, not
    // when recording.
    ASSERT_EQ(UndoListCount(*Doc), 5);
    UndoLast(*Doc);
    // Undo takes "cd" together with the space before it, while redo below brings back "ab" with
    // the space after it. The stops therefore differ: "ab" on the way back, "ab " on the way
    // forward.
    EXPECT_EQ(Text(), u"ab");
    UndoLast(*Doc);
    EXPECT_EQ(Text(), u"");
    EXPECT_EQ(Doc->UndoIndex, -1);
    RedoNext(*Doc);
    EXPECT_EQ(Text(), u"ab ");
    RedoNext(*Doc);
    EXPECT_EQ(Text(), u"ab cd");
    EXPECT_EQ(Doc->Select().Caret.Offset, 5);
    // Lists the host services that were called without being installed. One entry is enough to
    // fail the test.
    for (const std::string& call : host::UninstalledCalls())
        ADD_FAILURE() << call;
}

TEST_F(TUndoTest, TypingOverASelectionIsAStepOfItsOwn)
{
    SetText({u"xyz"});
    SetCaret(0, 0);
    Type(u"ab cd");
    Select(0, 5, 0, 8);
    // The "q" replaces "xyz" and the "r" follows it. Both undo together, but the grouping must not
    // reach back into "cd", although no space separates the two words.
    Type(u"qr");
    EXPECT_EQ(Text(), u"ab cdqr");
    UndoLast(*Doc);
    EXPECT_EQ(Text(), u"ab cdxyz") << "the replacement alone, the word before it kept";
    UndoLast(*Doc);
    EXPECT_EQ(Text(), u"abxyz");
    RedoNext(*Doc);
    EXPECT_EQ(Text(), u"ab cdxyz");
    RedoNext(*Doc);
    EXPECT_EQ(Text(), u"ab cdqr");
}

TEST_F(TUndoTest, WithoutTheOptionEveryCharacterIsAStep)
{
    Options.WholeWords = false;
    Type(u"ab cd");
    int steps = 0;
    // The loop ends when UndoIndex reaches -1, so the number of turns is the number of steps.
    while (Doc->UndoIndex >= 0) {
        UndoLast(*Doc);
        ++steps;
    }
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(Text(), u"");
}

TEST_F(TUndoTest, KeyDeletionsGroupApartFromTyping)
{
    SetText({u"abcdef"});
    SetCaret(0, 6);
    Backspace();
    Backspace();
    Backspace();
    EXPECT_EQ(Text(), u"abc");
    UndoLast(*Doc);
    EXPECT_EQ(Text(), u"abcdef") << "three Backspaces undo in one step";

    // The undo brought back three characters, so the caret is put at the end again before the
    // mixed case.
    SetCaret(0, 6);
    Backspace();
    Type(u"x");
    EXPECT_EQ(Text(), u"abcdex");
    UndoLast(*Doc);
    EXPECT_EQ(Text(), u"abcde");
    UndoLast(*Doc);
    EXPECT_EQ(Text(), u"abcdef") << "a key deletion then typing are two steps";
}

TEST_F(TUndoTest, CommitAfterUndoFreesTheRedoTailAndItsSavedMark)
{
    Type(u"a");
    Type(u" ");
    Type(u"b");
    // The three operations have indexes 0 to 2, so mark 2 says that the document was saved after
    // "b".
    Doc->SavedUndoIndex = 2;
    Doc->SetModified(false);
    // With whole words on, the undo would also take the space and leave the index at 0 instead of
    // 1.
    Options.WholeWords = false;
    UndoLast(*Doc);
    EXPECT_TRUE(Doc->IsModified());
    Type(u"c");
    // Typing "c" first drops the undone "b" and then takes its index 2, so the count stays 3. Mark
    // 2 pointed at the dropped operation and must be cleared, or the new text would pass for the
    // saved one.
    EXPECT_EQ(UndoListCount(*Doc), 3);
    EXPECT_EQ(Doc->SavedUndoIndex, NoMark);
    EXPECT_TRUE(Doc->IsModified());

    // Undoing back to the saved mark clears the modified flag; redoing past it sets it.
    Doc->SavedUndoIndex = 1;
    UndoLast(*Doc);
    EXPECT_FALSE(Doc->IsModified());
    RedoNext(*Doc);
    EXPECT_TRUE(Doc->IsModified());
}

TEST_F(TUndoTest, ChainedOperationsUndoAndRedoAsOne)
{
    Options.WholeWords = false;
    Type(u"x");
    actions::TypeText(*Doc, u"a");
    for (std::u16string_view next : {u"b", u"c"}) {
        // Ties what is typed in this scope to the operation before it: "b" to "a", then "c" to
        // "b". The earlier "x" is not chained, so one undo stops there.
        TChainedAction chained(*Doc, TOperationKind::Typing);
        actions::TypeText(*Doc, next);
    }
    EXPECT_EQ(Text(), u"xabc");
    UndoLast(*Doc);
    EXPECT_EQ(Text(), u"x");
    RedoNext(*Doc);
    EXPECT_EQ(Text(), u"xabc");
}

TEST_F(TUndoTest, ProgressFromFiftySubOperations)
{
    // 49 and 50 stand on the two sides of the limit from which undo and redo show a progress
    // message.
    for (int32_t count : {49, 50}) {
        SCOPED_TRACE(count);
        MainWindow.Progress.clear();
        g_subOperations = count;
        {
            // The inner block closes the action before UndoLast runs, so that the undo finds it
            // finished in the history.
            TEditActionScope action(*Doc, TEditAction::AutocorrectAt);
            RecordNullOperations(*Doc);
        }
        UndoLast(*Doc);
        EXPECT_EQ(MainWindow.Progress.size(), count >= 50 ? 1u : 0u);
        RedoNext(*Doc);
        EXPECT_EQ(MainWindow.Progress.size(), count >= 50 ? 2u : 0u);
    }
    // The list is cleared at the start of each turn, so what is left comes from the turn with 50:
    // the undo message, then the redo message.
    ASSERT_FALSE(MainWindow.Progress.empty());
    EXPECT_EQ(MainWindow.Progress[0], u"Annulation de la correction automatique ...");
    EXPECT_EQ(MainWindow.Progress[1], u"Rétablissement de la correction automatique ...");
}

TEST_F(TUndoTest, AnActionThatRecordsNothingLeavesTheHistory)
{
    Type(u"a");
    // Clears the mark left by typing, so that a wrongly reported change would show below.
    Doc->SetModified(false);
    const int32_t id = LastOperationId(*Doc);
    // Nothing to shrink: nothing is recorded, nothing repainted.
    actions::ShrinkOnePage(*Doc);
    EXPECT_EQ(LastOperationId(*Doc), id);
    EXPECT_EQ(UndoListCount(*Doc), 1);
    EXPECT_FALSE(Doc->IsModified());
    EXPECT_FALSE(Doc->GetStateFlag(TStateFlag::LastActionRecorded));
    // The after-effect of code 5 reports that nothing shrank.
    ASSERT_EQ(Messages.Shown.size(), 1u);
    EXPECT_EQ(Messages.Shown[0], u"Impossible de réduire le nombre de pages.");
}

TEST_F(TUndoTest, WithoutAWindowNothingIsRecorded)
{
    TDoc windowless;
    actions::TypeText(windowless, u"a");
    // The length counts the paragraph end, so 2 means that "a" was inserted even though no
    // operation was kept.
    EXPECT_EQ(windowless.Paragraph(0)->Length(), 2);
    EXPECT_EQ(UndoListCount(windowless), 0);
}

TEST_F(TUndoTest, InsertedCharacterAndItsFormatUndoInOneStep)
{
    SetText({u"ab"});
    SetCaret(0, 1);
    Doc->Select().CurrentCharFormat[CharAttr::Bold] = 1;
    actions::InsertCharacter(*Doc, u'Z');
    EXPECT_EQ(Text(), u"aZb");
    TCharFormat format;
    Doc->Paragraph(0)->CharFormatAt(1, format);
    EXPECT_EQ(format[CharAttr::Bold], 1);
    // One operation inserts the character and a second gives it its format. The second is flagged
    // as chained, which makes a single undo remove both.
    ASSERT_EQ(UndoListCount(*Doc), 2);
    EXPECT_EQ(OperationAt(*Doc, 1)->Kind, TOperationKind::InsertCharacter);
    EXPECT_TRUE(OperationAt(*Doc, 1)->Flags & OperationFlag::Chained);
    EXPECT_EQ(Options.Bits & 0x80, 0x80u) << "the option is restored";
    UndoLast(*Doc);
    EXPECT_EQ(Text(), u"ab");
    EXPECT_EQ(Doc->UndoIndex, -1);
}

TEST_F(TUndoTest, ClearingTheHistoryShiftsTheMarks)
{
    Options.WholeWords = false;
    Type(u"abcd");
    UndoLast(*Doc);
    // After one undo, operations 0 to 2 are applied and 3 waits for redo. The two marks are put on
    // either side of that border.
    Doc->SavedUndoIndex = 3;
    Doc->BackupUndoIndex = 1;
    // Removes the three applied operations and keeps the redo tail, so index 3 becomes 0. The
    // saved mark moves along, from 3 to 0. The backup mark 1 pointed at a removed operation and
    // becomes NoMark.
    ClearUndoHistory(*Doc);
    EXPECT_EQ(Doc->UndoIndex, -1);
    EXPECT_EQ(UndoListCount(*Doc), 1);
    EXPECT_EQ(Doc->SavedUndoIndex, 0);
    EXPECT_EQ(Doc->BackupUndoIndex, NoMark);
    RedoNext(*Doc);
    EXPECT_EQ(Text(), u"abcd");
}

TEST_F(TUndoTest, PostActionsPaginateFromThePageBeforeTheChange)
{
    // Pages of ten one-line paragraphs, each page taller than the window, laid out by layout.
    layout::InstallDefaultServices();
    model::Services().Install(&Fitting);
    // "texte" and its paragraph end take 6 of the 10 positions, so each paragraph fills one line
    // of height 1000.
    Fitting.PositionsPerLine = 10;
    Fitting.NextHeight = 1000;
    std::vector<std::u16string> paragraphs(30, u"texte");
    SetText(paragraphs);
    TPageParams& page = Doc->Sections().At(0)->PageParams;
    page.TopMargin = page.BottomMargin = 1000;
    // Two margins of 1000 plus ten lines of 1000. With pages counted from 0, paragraphs 20 to 29
    // fall on page 2.
    page.PaperHeight = 2 * 1000 + 10 * 1000;
    // The view must take in the new page size before pagination uses it.
    Doc->View().UpdatePageGeometry();
    layout::PaginateAll(*Doc);
    ASSERT_EQ(PageOfParagraph(*Doc, 25), 2);
    ASSERT_EQ(layout::LastVisiblePage(*Doc), 0);
    SetCaret(25, 2);
    {
        TEditActionScope action(*Doc, TEditAction::InsertRunAtCaret);
        // Splits "texte" at offset 2 into "te" and "xte". The page range is read while the scope
        // is open, because closing it runs the post-actions and lays the pages out again.
        InsertRunAtCaret(*Doc, u"\r", 0);
        // Paragraph 25 lies on page 2: pagination starts a page earlier and runs 5 pages past the visible
        // ones.
        EXPECT_EQ(Doc->CurrentPostActions().FirstPage, 1);
        EXPECT_EQ(LastPageToPaginate(*Doc, Doc->CurrentPostActions().FirstPage), 6);
    }
    EXPECT_EQ(Text(25), u"te");
    EXPECT_EQ(Text(26), u"xte");
    EXPECT_EQ(PageOfParagraph(*Doc, 26), 2) << "laid out again by the post-actions";
}

namespace {
// Counts the calls of the build callback. The test resets it before the action.
int g_builds = 0;
// Points at a layout that is local to the test, so it must be set before a build runs and is not
// valid after the test ends.
TFakeFieldLayout* g_layout = nullptr;
/// An index build that moves its entries to another page each time.
void ShiftingIndexBuild(TDoc& doc, std::u16string_view)
{
    ++g_builds;
    // Switching between 1 and 2 paragraphs per page moves the entry after each build, so the index
    // never settles and just the limit on builds can end the loop.
    g_layout->ParagraphsPerPage = g_layout->ParagraphsPerPage == 1 ? 2 : 1;
    RecordSubOperation(std::make_unique<TNullOperation>(doc, 0));
}
} // namespace

TEST_F(TUndoTest, AnIndexIsBuiltAtMostThreeTimes)
{
    SetText({u"a", u"b", u"c", u"d"});
    TField* entry = NewFieldOfCode(*Doc, FieldCode::IndexEntry);
    {
        auto operation = BeginOperation(*Doc, TOperationKind::Index);
        TDocPosition at;
        MakePosition(3, 0, at);
        InsertFieldCodes(*Doc, *entry, at, at);
        // The operation is taken off as the recording target before it is committed, and the
        // commit then takes ownership of it.
        PopOperation(*Doc);
        CommitOperation(*Doc, std::move(operation));
    }
    g_builds = 0;
    TFakeFieldLayout layout;
    g_layout = &layout;
    layout.ParagraphsPerPage = 1;
    RunIndexAction(*Doc, u"INDEX", ShiftingIndexBuild);
    EXPECT_EQ(g_builds, 3);
    // One operation for the entry field plus one from each of the three builds. Undoing the action
    // goes back to index 0, where the entry is still in place.
    EXPECT_EQ(UndoListCount(*Doc), 4);
    UndoLast(*Doc);
    EXPECT_EQ(Doc->UndoIndex, 0) << "all builds undo in one step";
}
