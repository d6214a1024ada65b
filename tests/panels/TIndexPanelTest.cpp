// The index page: the rows' texts and details, the type-ahead, the row that stays current after a
// deletion, and the page's refresh, deletion in one step and modification through the dialog.

#include "panels/board/TIndexPanel.h"
#include "tests/support/DialogRuns.h"

#include "SectionTestSupport.h"
#include "dialogs/format/IndexEntryForm.h"
#include "editing/Actions.h"
#include "editing/Undo.h"
#include "editing/fields/FieldRegistry.h"
#include "model/FieldInstructions.h"
#include "model/TField.h"
#include "platform/controls/ControlClasses.h"
#include "platform/controls/TButton.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"

#include <gtest/gtest.h>

#include <memory>

namespace panels::board {
namespace {

TEST(IndexPanelRows, TheDisplayTextNamesTheDetails)
{
    struct TCase {
        const char16_t* Instruction;
        const char16_t* Text;
    };
    // The entry's own text comes first and the details follow a carriage return in one pair of
    // brackets, joined by commas; an entry without switches gets no second line. Bold and italic
    // merge into one detail, so \b \i reads "gras et italique".
    const TCase cases[] = {
        {u"XE \"ours\"", u"ours"},
        {u"XE \"ours\" \\f \"A\" \\b \\i", u"ours\r(id : A, gras et italique)"},
        {u"XE \"ours\" \\t \"Voir grizzly\"", u"ours\r(renvoi : \"Voir grizzly\")"},
        {u"XE \"ours\" \\r \"Part\" \\i", u"ours\r(série de pages - signet \"Part\", italique)"},
    };
    for (const TCase& c : cases) {
        // Fresh options for each case, so that no switch of the previous instruction carries over.
        model::TXEOptions options;
        model::ParseXeInstruction(c.Instruction, options);
        EXPECT_EQ(IndexEntryDisplayText(options), c.Text);
    }
}

TEST(IndexPanelRows, TypingLooksUpARowAndRestartsFromTheCharacterWhenNothingMatches)
{
    const std::vector<std::u16string> rows{u"Alpha", u"Mammouth", u"mars", u"zèbre"};
    TIndexTypeAhead typed;
    // Case is ignored: the small m finds "Mammouth" at row 1, before "mars".
    EXPECT_EQ(typed.Type(u'm', rows, 0), 1);
    EXPECT_EQ(typed.Type(u'a', rows, 1), 1) << "the current row already starts with \"ma\"";
    EXPECT_EQ(typed.Type(u'r', rows, 1), 2);
    EXPECT_EQ(typed.Text(), u"mar");
    EXPECT_EQ(typed.Type(u'z', rows, 2), 3) << "\"marz\" matches nothing: the search restarts from z";
    EXPECT_EQ(typed.Text(), u"z");
    // Both "zq" and the restarted "q" match nothing, which gives -1.
    EXPECT_EQ(typed.Type(u'q', rows, 3), -1);
}

TEST(IndexPanelRows, TheRowAfterADeletion)
{
    // The flags mark the rows that go, and the result is still in the old numbering. From row 1,
    // rows 1 and 2 go, so the next one left is 3, which will be row 1 once they are removed.
    EXPECT_EQ(RowAfterDeletion({false, true, true, false}, 1), 3);
    EXPECT_EQ(RowAfterDeletion({false, false, true, true}, 2), 1) << "the last rows go: the last one left";
    EXPECT_EQ(RowAfterDeletion({true, true}, 0), -1) << "every row goes: none";
}

class TIndexPanelTest : public editing::TEditingFixture {
protected:
    TIndexPanelTest()
    {
        platform::InitControlFramework();
        // The hint test addresses rows by fixed pixel positions, so the text height is set before
        // the panel is built.
        platform::TForm::SetScreenTextHeight(platform::TForm::LayoutTextHeight);
        Host.Doc = Doc;
        Panel = std::make_unique<TIndexPanel>(nullptr, Host);
    }
    // The dialog hook is shared state that would otherwise reach later tests.
    ~TIndexPanelTest() override { dialogruns::ModalRun<dialogs::TXEForm>() = nullptr; }
    void Mark(int32_t paragraph, std::u16string_view instruction)
    {
        // The entry goes in at the caret, so marking also moves the caret; tests that depend on
        // its place set it again afterwards.
        SetCaret(paragraph, 0);
        editing::actions::InsertIndexEntry(*Doc, instruction);
    }
    TRecordingBoardHost Host;
    std::unique_ptr<TIndexPanel> Panel;
};

TEST_F(TIndexPanelTest, DeletingTheSelectedRowsIsOneStepAndKeepsANeighbourCurrent)
{
    SetText({u"un", u"deux", u"trois"});
    Panel->Refresh(Doc);
    EXPECT_TRUE(Panel->Entries().empty());
    Mark(0, u"XE \"alpha\"");
    Mark(1, u"XE \"beta\"");
    Mark(2, u"XE \"gamma\"");
    SetCaret(2, 3);
    Panel->Refresh(Doc);
    ASSERT_EQ(Panel->Texts().size(), 3u);
    EXPECT_EQ(Panel->Texts()[0], u"alpha");
    EXPECT_EQ(Panel->Current(), 2) << "the last entry at or before the caret";

    Panel->Click(0, false);
    // The second argument adds to the selection; with false, as in the click before, the row is
    // selected afresh.
    Panel->Click(1, true);
    EXPECT_TRUE(Panel->IsSelected(0) && Panel->IsSelected(1));
    Panel->DeleteEntries();
    ASSERT_EQ(Panel->Texts().size(), 1u);
    EXPECT_EQ(Panel->Texts()[0], u"gamma");
    // Old row 2 is the first one left after the deleted rows, and it is now row 0.
    EXPECT_EQ(Panel->Current(), 0);
    editing::UndoLast(*Doc);
    Panel->Refresh(Doc);
    EXPECT_EQ(Panel->Texts().size(), 3u) << "one undo step brings both back";

    Panel->TypeCharacter(u'B');
    EXPECT_EQ(Panel->Current(), 1);
    Panel->Click(2, false);
    EXPECT_TRUE(Panel->TypeAhead().Text().empty()) << "a click ends the search";
}

TEST_F(TIndexPanelTest, ModifyingAnEntryGoesThroughTheDialogAndGoingToItMovesTheCaret)
{
    SetText({u"un", u"deux"});
    Mark(1, u"XE \"ours\"");
    Panel->Refresh(Doc);
    ASSERT_EQ(Panel->Current(), 0);
    // The function is run with the form in place of a user: it ticks the bold box and accepts,
    // which must come back as \b in the field's instruction.
    dialogruns::ModalRun<dialogs::TXEForm>() = [](dialogs::TXEForm& form) {
        EXPECT_FALSE(form.Find<platform::TButton>("MarkAllBtn")->Visible());
        form.Find<platform::TCheckBox>("BChkBx")->SetChecked(true);
        return platform::ModalResult::Ok;
    };
    Panel->EditEntry();
    Panel->Refresh(Doc);
    ASSERT_EQ(Panel->Texts().size(), 1u);
    EXPECT_EQ(Panel->Texts()[0], u"ours\r(gras)");
    EXPECT_EQ(Panel->Entries()[0]->Text, u"XE \"ours\" \\b");

    SetCaret(0, 0);
    // Focus requests are compared with a count taken here, so earlier ones don't matter.
    const int focused = Host.Focused;
    Panel->GoToEntry();
    EXPECT_EQ(Doc->Select().Caret.Paragraph, 1);
    EXPECT_EQ(Host.Focused, focused + 1);
}

TEST_F(TIndexPanelTest, OnlyARowWiderThanThePageShowsItsWholeTextInAHint)
{
    SetText({u"un", u"deux"});
    Mark(0, u"XE \"ours\"");
    Mark(1, u"XE \"une entrée d'index beaucoup trop longue pour la page\" \\f \"A\"");
    Panel->SetBounds(0, 0, 160, 200);
    Panel->Refresh(Doc);
    ASSERT_EQ(Panel->Texts().size(), 2u);
    // Rows start 3 pixels down and are 18 high. So y = 5 falls in row 0, y = 23 in row 1, and y =
    // 57 lies below row 1, which ends at 39.
    EXPECT_EQ(Panel->HintTextAt(3 + 2), u"") << "a row narrower than the page";
    // The hint is a single line: the carriage return before the details has become a space.
    EXPECT_EQ(Panel->HintTextAt(3 + 18 + 2),
              u"une entrée d'index beaucoup trop longue pour la page (id : A)");
    EXPECT_EQ(Panel->HintTextAt(3 + 3 * 18), u"") << "below the rows";
}

} // namespace
} // namespace panels::board
