// The notes dialog: the settings of the chosen kind, the restart list of footnotes only, the start
// shown in its format, insertion refused outside the main text, settings and insertion in one undo
// step; and the conversion choices a document's notes allow.

#include "../editing/EditingTestSupport.h"
#include "tests/support/DialogRuns.h"

#include "dialogs/format/InsertDialogs.h"
#include "dialogs/format/NoteDialogs.h"
#include "editing/Actions.h"
#include "editing/Undo.h"
#include "editing/sections/Notes.h"
#include "model/TDoc.h"
#include "model/TSection.h"
#include "platform/controls/ControlClasses.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TValEdit.h"
#include "platform/ui/TForm.h"

#include <gtest/gtest.h>

namespace dialogs {
namespace {

// The dialogs are driven by handlers that work on the real form, and the outcome is read from the
// document's first section and its undo list.
class TNoteDialogsTest : public editing::TEditingFixture {
protected:
    TNoteDialogsTest()
    {
        platform::InitControlFramework();
        // The text height is fixed before a form is created, so the layout does not depend on the
        // screen the test runs on.
        platform::TForm::SetScreenTextHeight(platform::TForm::LayoutTextHeight);
    }
    ~TNoteDialogsTest() override
    {
        // The handlers are not members of the fixture, so they are taken away here; otherwise one
        // would still be in place for the next test, even after a failed ASSERT.
        dialogruns::AcceptRun<dialogs::TFootnoteFrm>() = nullptr;
        dialogruns::AcceptRun<dialogs::TConvertNotesForm>() = nullptr;
    }
    // Calls the form's click handler directly with the named button as sender.
    static void Press(TFootnoteFrm& form, const char* name) { form.BtnClick(form.FindComponent(name)); }
    // Story 1 holds the footnotes and story 2 the endnotes.
    int32_t NotesOf(int32_t story) { return int32_t(NoteReferences(*Doc, story).size()); }
};

TEST_F(TNoteDialogsTest, TheChosenKindsSettingsShowAndOptionsApplyAsOneStep)
{
    SetText({u"un deux"});
    // Writing the text may leave undo steps of its own. Clearing them makes the later count of 1
    // mean the dialog's step alone.
    editing::ClearUndoHistory(*Doc);
    dialogruns::AcceptRun<dialogs::TFootnoteFrm>() = [](TFootnoteFrm& form) {
        EXPECT_TRUE(form.LayoutStatus.IsOk()) << form.LayoutStatus.Error().Message;
        EXPECT_FALSE(form.Find<platform::TButton>("InsertBtn")->Visible()) << "options only";
        auto* restart = form.Find<platform::TComboBox>("NumberingCmbBx");
        EXPECT_EQ(restart->Items().Count(), 3) << "footnotes may restart on each page";
        auto* endnotes = form.Find<platform::TRadioButton>("EndRadBtn");
        endnotes->SetChecked(true);
        // The test calls the form's change handler itself after setting a control, so that the
        // dependent controls are refreshed before they are checked.
        form.ControlChange(endnotes);
        // Endnotes lose the choice of restarting on each page, so three entries become two.
        EXPECT_EQ(restart->Items().Count(), 2);
        EXPECT_FALSE(form.Find<platform::TComboBox>("FootLocatCmbBx")->Enabled());

        // Lower roman from 4 shows "iv".
        auto* format = form.Find<platform::TComboBox>("NumFmtCmbBx");
        EXPECT_EQ(format->Items().GetW(2), u"i, ii, iii, iv, v, vi, vii, ...");
        format->SetItemIndex(2);
        form.ControlChange(format);
        auto* start = form.Find<platform::TUpDownEdit>("StartAtUpDnEdt");
        start->SetValue(4);
        // The value stays the number 4; only the text shown follows the chosen format.
        EXPECT_EQ(start->GetWideCaption(), u"iv");
        Press(form, "ApplyBtn");
        return true;
    };
    ASSERT_TRUE(ShowNoteOptionsDialog(*Doc));
    EXPECT_EQ(Doc->Sections().At(0)->Endnotes.NumberFormat, 2);
    EXPECT_EQ(Doc->Sections().At(0)->Endnotes.Start, 4);
    // Format and start value were both changed, yet they count as one step, so a single undo
    // brings back both.
    EXPECT_EQ(editing::UndoListCount(*Doc), 1);
    editing::UndoLast(*Doc);
    EXPECT_EQ(Doc->Sections().At(0)->Endnotes.Start, 1);

    // Cancel changes nothing.
    dialogruns::AcceptRun<dialogs::TFootnoteFrm>() = [](TFootnoteFrm& form) {
        form.Find<platform::TUpDownEdit>("StartAtUpDnEdt")->SetValue(9);
        Press(form, "CancelBtn");
        return true;
    };
    // The handler returned true here as well, so it is the button pressed that decides the result.
    EXPECT_FALSE(ShowNoteOptionsDialog(*Doc));
    EXPECT_EQ(Doc->Sections().At(0)->Footnotes.Start, 1);
}

TEST_F(TNoteDialogsTest, InsertingWithNewSettingsIsUndoneInOneStep)
{
    SetText({u"un deux"});
    SetCaret(0, 2);
    editing::ClearUndoHistory(*Doc);
    dialogruns::AcceptRun<dialogs::TFootnoteFrm>() = [](TFootnoteFrm& form) {
        EXPECT_TRUE(form.Find<platform::TButton>("InsertBtn")->Enabled());
        EXPECT_FALSE(form.Find<platform::TButton>("ConvertBtn")->Enabled()) << "no notes yet";
        // The kind last chosen comes back; footnotes here.
        auto* footnotes = form.Find<platform::TRadioButton>("FootRadBtn");
        // The kind is chosen explicitly because the form remembers the last one, and an earlier
        // test may have left it on endnotes.
        footnotes->SetChecked(true);
        form.ControlChange(footnotes);
        form.Find<platform::TUpDownEdit>("StartAtUpDnEdt")->SetValue(5);
        Press(form, "InsertBtn");
        // Pressing the button only records the wish and the settings in the form; the note itself
        // is checked once the dialog call has returned.
        EXPECT_EQ(form.Result(), TNotesResult::Insert);
        EXPECT_EQ(form.Footnotes().Start, 5);
        return true;
    };
    ASSERT_TRUE(ShowInsertNoteDialog(*Doc));
    EXPECT_EQ(NotesOf(1), 1);
    EXPECT_EQ(Doc->Sections().At(0)->Footnotes.Start, 5);

    // The caret is in the note now: no note goes into a note, but the options still apply.
    ASSERT_NE(Doc->StoryOfParagraph(Doc->Select().CurrentParagraphIndex()), model::TStory::Main);
    dialogruns::AcceptRun<dialogs::TFootnoteFrm>() = [](TFootnoteFrm& form) {
        EXPECT_FALSE(form.Find<platform::TButton>("InsertBtn")->Enabled());
        EXPECT_FALSE(form.Find<platform::TControl>("CustomEdt")->Enabled());
        // There is a note to convert now, so the button that was disabled in the first dialog is
        // available.
        EXPECT_TRUE(form.Find<platform::TButton>("ConvertBtn")->Enabled());
        form.Find<platform::TUpDownEdit>("StartAtUpDnEdt")->SetValue(7);
        Press(form, "ApplyBtn");
        return true;
    };
    ASSERT_TRUE(ShowInsertNoteDialog(*Doc));
    EXPECT_EQ(NotesOf(1), 1);
    EXPECT_EQ(Doc->Sections().At(0)->Footnotes.Start, 7);
    // The start value goes 1, 5, 7. This undo takes back only the options of the second dialog, 7
    // to 5, and leaves the note in place.
    editing::UndoLast(*Doc);
    EXPECT_EQ(Doc->Sections().At(0)->Footnotes.Start, 5);

    // The second undo takes back the insertion together with its settings, so the note goes and
    // the start returns from 5 to 1.
    editing::UndoLast(*Doc);
    EXPECT_EQ(NotesOf(1), 0);
    EXPECT_EQ(Doc->Sections().At(0)->Footnotes.Start, 1) << "the settings go with the note";
}

TEST_F(TNoteDialogsTest, ConversionsOfferWhatTheDocumentHolds)
{
    SetText({u"un deux"});
    SetCaret(0, 2);
    editing::TInsertNote_Options options;
    options.Story = 2;
    // The endnote is inserted by the action itself, without the dialog, so the document holds one
    // endnote and no footnotes.
    editing::actions::InsertNote(*Doc, options);
    ASSERT_EQ(NotesOf(2), 1);
    dialogruns::AcceptRun<dialogs::TConvertNotesForm>() = [](TConvertNotesForm& form) {
        EXPECT_TRUE(form.LayoutStatus.IsOk());
        // Turning footnotes into endnotes and swapping both need a footnote, so only the way to
        // footnotes is left, and it is already chosen.
        EXPECT_FALSE(form.Find<platform::TRadioButton>("ToEndBtn")->Enabled());
        EXPECT_FALSE(form.Find<platform::TRadioButton>("SwapBtn")->Enabled());
        EXPECT_TRUE(form.Find<platform::TRadioButton>("ToFootBtn")->Checked());
        EXPECT_EQ(form.Conversion(), TNoteConversion::EndnotesToFootnotes);
        return true;
    };
    ASSERT_TRUE(ShowConvertNotesDialog(*Doc));
    // The single note has changed its story: none is left among the endnotes and one stands among
    // the footnotes.
    EXPECT_EQ(NotesOf(2), 0);
    EXPECT_EQ(NotesOf(1), 1);
}

} // namespace
} // namespace dialogs
