// The date and time dialog: the rows of a language (the system's formats only for the user's own
// language), the default marks and buttons, a user format and its removal, the case conversion,
// the working copy handed over only on OK; the format editor's preview, legend and empty format.

#include "dialogs/format/DateTimeChoice.h"
#include "tests/support/DialogRuns.h"
#include "dialogs/format/DateTimeForm.h"
#include "host/locale/Language.h"
#include "model/FieldInstructions.h"
#include "platform/controls/ControlClasses.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TListBox.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/ui/TForm.h"
#include "tests/platform/ui/UiTestSupport.h"

#include "DialogsTestSupport.h"

#include <gtest/gtest.h>

namespace dialogs {
namespace {

// Checks the date and time dialog from the inside out: the choice object alone, then the form
// around it, then the editor of a single format. A choice starts from the program's settings,
// works on its own copy through the selected row, and changes the program only in Accept. The form
// tests install a function in AcceptRun that receives the form and acts as the user; its result
// decides between OK and Cancel. A French user locale and a fixed moment make the expected texts
// the same on every run.
constexpr model::TLanguageId French = model::LanguageIdOf(0x040C);
constexpr model::TLanguageId English = model::LanguageIdOf(0x0409);

// The 5th of March 2024, 14:07:09. Day and month differ and both are below 13, so a format that
// swaps them shows a wrong but plausible date.
const host::TLocalTime Moment{2024, 3, 5, 14, 7, 9, 0, 2};

class DateTimeDialogTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        uitest::UiTest::SetUp();
        host::SetUserLocale("fr-FR");
    }
    void TearDown() override
    {
        host::SetUserLocale("");
        // These functions are shared by the whole process and may capture the test object, so they
        // are cleared here, even when an assertion ended the test early.
        dialogruns::AcceptRun<dialogs::TDateTimeForm>() = nullptr;
        dialogruns::AcceptRun<dialogs::TEditDateFmtForm>() = nullptr;
        uitest::UiTest::TearDown();
    }
    // Slots name a format for good, whereas row indexes shift with the language: slot 2 is row 2
    // in French but row 0 in English. Gives -1 when the language does not offer the slot.
    int32_t RowOfSlot(const TDateTimeChoice& choice, int slot)
    {
        const std::vector<TDateTimeRow> rows = choice.Rows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].Slot == slot)
                return int32_t(i);
        return -1;
    }
};

TEST_F(DateTimeDialogTest, TheSystemFormatsAreOfferedOnlyForTheUsersOwnLanguage)
{
    platform::TDateTimeFormatInfo program;
    TDateTimeChoice choice(program, French, Moment);
    std::vector<TDateTimeRow> rows = choice.Rows();
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0].Slot, 0);
    EXPECT_TRUE(rows[0].SystemFormat && rows[1].SystemFormat);
    EXPECT_TRUE(rows[0].DefaultDate) << "French dates default to the short system format";
    EXPECT_EQ(DateTimeRowHint(rows[0], 0), u"Format de date par défaut pour la langue sélectionnée");
    EXPECT_EQ(DateTimeRowHint(rows[1], 1), u"\"Format de date long\" des paramètres régionaux du système");
    EXPECT_EQ(DateTimeRowHint(rows[2], 1), u"");
    EXPECT_EQ(rows[4].Text, u"05/03/2024") << "dd/MM/yyyy";
    EXPECT_FALSE(choice.CanEdit()) << "the system's formats are not edited";

    // Switching to a language other than the user's removes slots 0 and 1, the system's formats,
    // so the rows must be fetched again.
    choice.SetLanguage(English);
    rows = choice.Rows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].Slot, 2);
    for (const TDateTimeRow& row : rows)
        EXPECT_FALSE(row.SystemFormat);
    EXPECT_TRUE(rows[0].DefaultDate) << "the default date moves to slot 2";
}

TEST_F(DateTimeDialogTest, DefaultsUserFormatsAndRestoringChangeOnlyTheWorkingCopyUntilOk)
{
    platform::TDateTimeFormatInfo program;
    TDateTimeChoice choice(program, French, Moment);
    // A time row: only "Heure par défaut", and not on the default time itself.
    choice.Select(RowOfSlot(choice, 29));
    EXPECT_FALSE(choice.CanSetDefaultDate());
    EXPECT_TRUE(choice.CanSetDefaultTime());
    // Setting the default switches its own button off, since the row is now the default, and makes
    // restoring possible.
    choice.SetDefaultTime();
    EXPECT_FALSE(choice.CanSetDefaultTime());
    EXPECT_TRUE(choice.CanRestore());

    choice.Select(RowOfSlot(choice, 4));
    EXPECT_TRUE(choice.CanEdit());
    // The new picture is stored for the selected slot; slot 6 is read afterwards to show that its
    // neighbours keep theirs.
    choice.SetSelectedFormat(u"d MMMM");
    EXPECT_EQ(choice.Rows()[size_t(RowOfSlot(choice, 4))].Text, u"5 mars");
    const TDateTimeRow other = choice.Rows()[size_t(RowOfSlot(choice, 6))];
    EXPECT_EQ(other.Format, u"dd.MM.yyyy") << "one slot only";

    choice.SetCase(1);
    // Converting a text that is already converted changes nothing, so equality here proves that
    // every row was converted.
    for (const TDateTimeRow& row : choice.Rows())
        EXPECT_EQ(row.Text, model::ApplyCaseFormat(row.Text, 1));
    EXPECT_EQ(choice.Rows()[size_t(RowOfSlot(choice, 4))].Text, u"5 MARS");

    EXPECT_TRUE(program.Entries().empty()) << "nothing reaches the program before OK";
    // Copies the whole working state at once: the picture of slot 4, the default time 29, the last
    // selected slot and the case, which lands in Flags[0].
    choice.Accept(program);
    platform::TLangDateTimeFormatInfo& accepted = program.GetLangInfo(French);
    EXPECT_EQ(accepted.Overrides()[4], u"d MMMM");
    EXPECT_EQ(accepted.DefTimeFmt(), 29);
    EXPECT_EQ(accepted.DefDateTimeFmt(), 4) << "the row chosen last";
    EXPECT_EQ(program.Flags[0], 1);

    // A choice made from the accepted settings opens on the slot chosen last, which shows that
    // Accept stored enough to start from again.
    TDateTimeChoice again(program, French, Moment);
    EXPECT_EQ(again.SelectedSlot(), 4);
    // Restoring removes the user's picture as well as the chosen defaults, so slot 4 shows its
    // built-in format again.
    again.Restore();
    EXPECT_FALSE(again.CanRestore());
    EXPECT_EQ(again.Rows()[size_t(RowOfSlot(again, 4))].Format, u"dd/MM/yyyy");

    // A long picture stops at 100 characters.
    again.SetSelectedFormat(std::u16string(150, u'd'));
    EXPECT_EQ(again.SelectedFormat().size(), MaxDateFormatLength);
}

TEST_F(DateTimeDialogTest, TheFormButtonsFollowTheSelectedRowAndOkHandsTheChoiceOver)
{
    platform::TDateTimeFormatInfo& program = platform::GetOptionsHolder().DateTimeFormats;
    // The form works on the program's shared settings, so they are copied first and put back on
    // the last line. The lambda, called at once, lets the copy be const although Assign fills it.
    const platform::TDateTimeFormatInfo saved = [&] {
        platform::TDateTimeFormatInfo copy;
        copy.Assign(program);
        return copy;
    }();
    program.Clear();
    program.Flags = {};
    dialogruns::AcceptRun<dialogs::TDateTimeForm>() = [this](TDateTimeForm& form) {
        EXPECT_TRUE(form.LayoutStatus.IsOk());
        auto* list = form.Find<platform::TListBox>("FmtLstBx");
        list->SetItemIndex(0);
        // The selection is made in code, so the form is told of it by hand; the button states
        // checked next depend on that call.
        form.ControlChange(list);
        // Row 0 is a system format and already the default date, so it can be neither edited nor
        // made the default.
        EXPECT_FALSE(form.Find<platform::TButton>("EditBtn")->Enabled());
        EXPECT_FALSE(form.Find<platform::TButton>("DefDateFmtBtn")->Enabled());
        // Slot 5 is a date the user may edit: editing and the default date become available, the
        // default time does not. Restoring stays off until a default is changed, because the
        // settings were cleared above.
        list->SetItemIndex(RowOfSlot(form.Choice(), 5));
        form.ControlChange(list);
        EXPECT_TRUE(form.Find<platform::TButton>("EditBtn")->Enabled());
        EXPECT_TRUE(form.Find<platform::TButton>("DefDateFmtBtn")->Enabled());
        EXPECT_FALSE(form.Find<platform::TButton>("DefTimeFmtBtn")->Enabled());
        EXPECT_FALSE(form.Find<platform::TButton>("RestoreBtn")->Enabled());
        form.ControlChange(form.Find<platform::TButton>("DefDateFmtBtn"));
        EXPECT_TRUE(form.Find<platform::TButton>("RestoreBtn")->Enabled());
        auto* autoUpdate = form.Find<platform::TCheckBox>("AutoUpdateChkBx");
        autoUpdate->SetChecked(true);
        form.ControlChange(autoUpdate);
        return true;
    };
    // Passed in as zero and without a document, so the dialog itself has to supply the language.
    model::TLanguageId language{};
    ASSERT_TRUE(ShowDateTimeDialog(language, nullptr));
    EXPECT_EQ(language, French) << "the user's language without a document";
    EXPECT_EQ(program.GetLangInfo(French).DefDateFmt(), 5);
    EXPECT_EQ(program.Flags[1], 1);

    dialogruns::AcceptRun<dialogs::TDateTimeForm>() = [](TDateTimeForm& form) {
        // Changes the case in the working copy only; returning false cancels, and Flags[0] must
        // still be 0 afterwards.
        form.Choice().SetCase(2);
        return false;
    };
    EXPECT_FALSE(ShowDateTimeDialog(language, nullptr));
    EXPECT_EQ(program.Flags[0], 0) << "Cancel keeps the settings";
    program.Assign(saved);
}

TEST_F(DateTimeDialogTest, TheFormatEditorPreviewsRefusesEmptyAndShowsTheLegendOfItsKind)
{
    // Installs itself to answer message boxes while it lives, so the refusal below is recorded and
    // answered OK without waiting for a user.
    dialogstest::TRecordedBoxes boxes;
    std::u16string format = u"dd/MM";
    dialogruns::AcceptRun<dialogs::TEditDateFmtForm>() = [](TEditDateFmtForm& form) {
        EXPECT_TRUE(form.LayoutStatus.IsOk());
        EXPECT_FALSE(form.Preview().empty());
        form.SetFormat(u"");
        EXPECT_EQ(form.Preview(), u"");
        // OK on an empty format shows one box and leaves the editor open. The valid format set
        // after it is the one handed back, so the caller's text ends as yyyy and never as empty.
        form.DlgButtonClick(form.Buttons().ButtonCtl(platform::TDlgButtonKind::Ok));
        EXPECT_NE(form.ModalResult(), platform::ModalResult::Ok) << "an empty format keeps the editor open";
        form.SetFormat(u"yyyy");
        return true;
    };
    ASSERT_TRUE(ShowEditDateFormatDialog(format, false, French));
    EXPECT_EQ(format, u"yyyy");
    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_EQ(boxes.Texts[0], "Cette valeur ne peut pas être vide");

    const std::u16string date = DateFormatLegend(false);
    const std::u16string time = DateFormatLegend(true);
    // Searching backwards from position 0 can match only at the start, so this checks what the
    // legend begins with.
    EXPECT_EQ(date.rfind(u"d\tJour du mois", 0), 0u);
    EXPECT_EQ(time.rfind(u"h\tHeure", 0), 0u);
    EXPECT_NE(date.find(u"yyyy\tAnnée avec 4 chiffres"), std::u16string::npos);
    EXPECT_EQ(time.find(u"yyyy"), std::u16string::npos);
    EXPECT_EQ(date.find(u"e.g."), std::u16string::npos);
    EXPECT_NE(date.find(u"\r\n\r\nNotez que"), std::u16string::npos);
}

} // namespace
} // namespace dialogs
