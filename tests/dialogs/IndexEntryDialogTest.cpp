// The index entry dialog: the XE instruction it builds and reads back, the checks of the mark
// buttons in their order, and marking one entry or every occurrence, each one undo step.

#include "../editing/EditingTestSupport.h"
#include "tests/support/DialogRuns.h"

#include "dialogs/format/IndexEntryForm.h"
#include "editing/Actions.h"
#include "editing/Undo.h"
#include "editing/fields/FieldRegistry.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "platform/controls/ControlClasses.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TEdit.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"

#include "DialogsTestSupport.h"

#include <gtest/gtest.h>

namespace dialogs {
namespace {

// Just the switch of the chosen kind of reference is written: \t with the cross-reference or \r
// with the bookmark. The identifier and the bookmark lose their outer spaces, so " A " becomes
// "A".
TEST(IndexEntryChoice, BuildsAndReadsBackTheInstruction)
{
    TXEChoice choice;
    choice.Entry = u"entry";
    choice.Identifier = u" A ";
    choice.Reference = TXEReference::CrossReference;
    choice.CrossReference = u"Voir ours";
    choice.Bold = true;
    EXPECT_EQ(choice.BuildInstruction(), u"XE \"entry\" \\f \"A\" \\t \"Voir ours\" \\b");

    TXEChoice quoted;
    quoted.Entry = u"le \"grand\" ours\\brun";
    quoted.Reference = TXEReference::PageRange;
    quoted.Bookmark = u"Part\"ie";
    quoted.Italic = true;
    const std::u16string built = quoted.BuildInstruction();
    // Quotes and backslashes inside a text get a backslash in front, since a bare quote would end
    // the text early. The entry's ours\brun becomes ours\\brun, and reading the instruction back
    // must undo this exactly.
    EXPECT_EQ(built, u"XE \"le \\\"grand\\\" ours\\\\brun\" \\r \"Part\\\"ie\" \\i");
    const TXEChoice back = TXEChoice::FromInstruction(built);
    EXPECT_EQ(back.Entry, quoted.Entry);
    EXPECT_EQ(back.Reference, TXEReference::PageRange);
    EXPECT_EQ(back.Bookmark, quoted.Bookmark);
    EXPECT_TRUE(back.Italic);
    EXPECT_EQ(back.CrossReference, u"Voir ") << "the cross-reference box keeps its default";

    TXEChoice spaced;
    spaced.Entry = u"ours";
    spaced.Reference = TXEReference::PageRange;
    spaced.Bookmark = u"  B ";
    EXPECT_EQ(spaced.BuildInstruction(), u"XE \"ours\" \\r \"B\"");
}

// An empty message means the choice may be marked. A colon separates the levels of an entry and no
// level may be blank, so a leading, trailing or doubled colon is refused, and so is one with just
// spaces between. The other cases have a valid entry, apart from the blank one, and each breaks
// one later rule.
TEST(IndexEntryChoice, TheMarkButtonsCheckInOrder)
{
    struct TCase {
        const char* Name;
        const char16_t* Entry;
        TXEReference Reference;
        const char16_t* Text; // the cross-reference or the bookmark
        bool MarkAll;
        const char16_t* Message;
        bool Question;
    };
    const TCase cases[] = {
        {"sub-entry", u"mammifères:ours", TXEReference::CurrentPage, u"", false, u"", false},
        {"empty level", u"mammifères::ours", TXEReference::CurrentPage, u"", false,
         u"Le texte de l'entrée est invalide.", false},
        {"leading colon", u":ours", TXEReference::CurrentPage, u"", false,
         u"Le texte de l'entrée est invalide.", false},
        {"trailing colon", u"ours:", TXEReference::CurrentPage, u"", false,
         u"Le texte de l'entrée est invalide.", false},
        {"spaced empty level", u"a : : b", TXEReference::CurrentPage, u"", false,
         u"Le texte de l'entrée est invalide.", false},
        {"no entry", u"   ", TXEReference::CurrentPage, u"", false, u"Entrée absente.", false},
        {"mark all with a range", u"ours", TXEReference::PageRange, u"B", true,
         u"Cette commande n'est disponible que lorsque le type de référence est \"Page courante\".", false},
        {"no cross-reference", u"ours", TXEReference::CrossReference, u"", false,
         u"Référence croisée absente.", false},
        {"no bookmark", u"ours", TXEReference::PageRange, u"  ", false, u"Nom de signet absent.", false},
        {"known bookmark", u"ours", TXEReference::PageRange, u" B ", false, u"", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TXEChoice choice;
        choice.Entry = c.Entry;
        choice.Reference = c.Reference;
        // Text goes to the field that the case's reference uses; the other field keeps a neutral
        // value, so it cannot cause the refusal.
        choice.CrossReference = c.Reference == TXEReference::CrossReference ? c.Text : u"Voir ";
        choice.Bookmark = c.Reference == TXEReference::PageRange ? c.Text : u"";
        // The last argument lists the bookmarks that exist. " B " matches it once its spaces are
        // dropped.
        const TXERefusal refusal = CheckXEChoice(choice, c.MarkAll, {u"B"});
        EXPECT_EQ(refusal.Message, c.Message);
        EXPECT_EQ(refusal.Question, c.Question);
    }
    // A bookmark that is not in the list is no plain refusal: Question is set, so the user may
    // decide, and the message names the bookmark.
    TXEChoice unknown;
    unknown.Entry = u"ours";
    unknown.Reference = TXEReference::PageRange;
    unknown.Bookmark = u"Z";
    const TXERefusal question = CheckXEChoice(unknown, false, {u"B"});
    EXPECT_TRUE(question.Question);
    EXPECT_NE(question.Message.find(u"nommé \"Z\""), std::u16string::npos);
}

class IndexEntryDialogTest : public editing::TEditingFixture {
protected:
    IndexEntryDialogTest()
    {
        // The controls must be set up before a test builds a form. The screen text height is
        // static, so setting it here gives each test the same value whatever ran before.
        platform::InitControlFramework();
        platform::TForm::SetScreenTextHeight(platform::TForm::LayoutTextHeight);
    }
    // The callback slot outlives the test, so it is emptied to keep a later dialog from running
    // this test's callback.
    ~IndexEntryDialogTest() override { dialogruns::ModalRun<dialogs::TXEForm>() = nullptr; }
    // Counts in the document itself, so the tests check the fields really inserted and not what
    // the dialog reports.
    size_t Entries() { return editing::GetIndexEntryFields(*Doc).size(); }
};

// Three rounds on one document: mark one entry, mark all, cancel. Each marking round ends with a
// single undo that must bring the count back to 0, so the next one starts from a document without
// entries.
TEST_F(IndexEntryDialogTest, MarkingOneEntryOrEveryOccurrenceIsOneUndoStep)
{
    dialogstest::TRecordedBoxes boxes;
    SetText({u"un ours brun", u"l'ours", u"ours blanc"});
    // Characters 3 to 7 of "un ours brun" are "ours", which the dialog must offer as the entry.
    Select(0, 3, 0, 7);
    dialogruns::ModalRun<dialogs::TXEForm>() = [](TXEForm& form) {
        EXPECT_TRUE(form.LayoutStatus.IsOk());
        EXPECT_EQ(form.Choice().Entry, u"ours") << "the selection's text is offered";
        EXPECT_TRUE(form.Find<platform::TButton>("MarkAllBtn")->Visible());
        form.Find<platform::TEdit>("XEEdt")->SetWideCaption(u"mammifères::ours");
        // The sender tells the two buttons apart: anything but the mark-all button, here null,
        // marks one entry.
        form.MarkBtnClick(nullptr);
        EXPECT_NE(form.ModalResult(), platform::ModalResult::Ok) << "an invalid entry keeps the dialog open";
        form.Find<platform::TEdit>("XEEdt")->SetWideCaption(u"mammifères:ours");
        form.MarkBtnClick(nullptr);
        return form.ModalResult();
    };
    ASSERT_TRUE(ShowNewIndexEntryDialog(*Doc));
    // One box for two clicks: the invalid entry was reported and the valid one passed silently.
    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_EQ(boxes.Texts[0], "Le texte de l'entrée est invalide.");
    ASSERT_EQ(Entries(), 1u);
    EXPECT_EQ(editing::GetIndexEntryFields(*Doc).front()->Text, u"XE \"mammifères:ours\"");
    editing::UndoLast(*Doc);
    EXPECT_EQ(Entries(), 0u);

    // Cleared so that the count below covers the mark-all round alone.
    boxes.Texts.clear();
    // Nothing is selected now; position 1 lies inside "ours" in the third paragraph, and the
    // dialog takes the whole word.
    SetCaret(2, 1);
    dialogruns::ModalRun<dialogs::TXEForm>() = [](TXEForm& form) {
        EXPECT_EQ(form.Choice().Entry, u"ours") << "the word at the caret";
        form.MarkBtnClick(form.Find<platform::TButton>("MarkAllBtn"));
        return form.ModalResult();
    };
    ASSERT_TRUE(ShowNewIndexEntryDialog(*Doc));
    // One entry for each paragraph, including the "ours" that follows an apostrophe.
    EXPECT_EQ(Entries(), 3u);
    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_EQ(boxes.Texts[0], "Nouvelles entrées ajoutées : 3");
    editing::UndoLast(*Doc);
    EXPECT_EQ(Entries(), 0u);

    dialogruns::ModalRun<dialogs::TXEForm>() = [](TXEForm&) {
        return platform::ModalResult::Cancel;
    };
    EXPECT_FALSE(ShowNewIndexEntryDialog(*Doc));
    EXPECT_EQ(Entries(), 0u);
}

// In this mode the dialog works on the instruction passed in: it fills its boxes from the text
// and, on OK, writes the new text back to the same string. Ticking italic adds \i after the \b
// that was already there, while the cross-reference comes through unchanged.
TEST_F(IndexEntryDialogTest, ModifyingShowsOkWithoutMarkAll)
{
    SetText({u"ours"});
    std::u16string instruction = u"XE \"ours\" \\t \"Voir grizzly\" \\b";
    dialogruns::ModalRun<dialogs::TXEForm>() = [](TXEForm& form) {
        EXPECT_FALSE(form.Find<platform::TButton>("MarkAllBtn")->Visible());
        EXPECT_EQ(form.Choice().Reference, TXEReference::CrossReference);
        EXPECT_TRUE(form.Find<platform::TCheckBox>("BChkBx")->Checked());
        form.Find<platform::TCheckBox>("IChkBx")->SetChecked(true);
        return platform::ModalResult::Ok;
    };
    EXPECT_EQ(ShowIndexEntryDialog(Doc, instruction, TXEMode::Modify), platform::ModalResult::Ok);
    EXPECT_EQ(instruction, u"XE \"ours\" \\t \"Voir grizzly\" \\b \\i");
}

} // namespace
} // namespace dialogs
