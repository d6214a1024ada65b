// The small table dialogs: the separator and size guessed for text made a table, the column limit of
// splitting, what each command keeps in the settings and runs as one step, and the refusals that keep a
// dialog open.

#include "../editing/EditingTestSupport.h"
#include "tests/support/DialogRuns.h"

#include "dialogs/format/TableDialogs.h"
#include "editing/Actions.h"
#include "editing/Undo.h"
#include "editing/tables/Tables.h"
#include "model/TCompoundFragment.h"
#include "platform/Services.h"
#include "platform/controls/ControlClasses.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TValEdit.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"
#include "platform/ui/TForm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dialogs {
namespace {

TEST(TableTextGuess, TheSeparatorAndTheColumnsOfTheSelectedParagraphs)
{
    // The guess and the column count are checked apart, because a user may type a separator that
    // the guess rejected.
    struct TCase {
        const char* Name;
        std::vector<std::u16string> Paragraphs;
        char16_t Guessed;
        char16_t Typed; // the separator asked for the column count
        int32_t Columns;
    };
    // A separator is guessed when the paragraphs hold it equally often: tabs occur 1, 0 and 1
    // times but commas once each, so the comma wins with 2 columns. The count follows the poorest
    // paragraph, so a semicolon missing in one leaves 1 column. Hyphen, en dash and \x0C all count
    // as a dash. Seventy commas would make 71 cells, which is cut to MaxRowCells. The literal
    // after \x0C is split because `f` is a hex digit and would be read as part of the escape.
    const TCase cases[] = {
        {"two tabs in each", {u"a\tb\tc", u"d\te\tf", u"g\th\ti"}, u'\t', u'\t', 3},
        {"tabs differ, commas agree", {u"a\tb,c", u"d,e", u"f,\tg"}, u',', u',', 2},
        {"dashes of three kinds",
         {u"a-b", u"c\u2013d",
          u"e\x0C"
          u"f"},
         u'-',
         u'-',
         2},
        {"a semicolon missing in one", {u"a;b", u"c;d", u"e"}, ParagraphSeparator, u';', 1},
        {"nothing common", {u"un", u"deux"}, ParagraphSeparator, ParagraphSeparator, 1},
        {"64 cells are capped", {std::u16string(70, u',')}, u',', u',', MaxRowCells},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(GuessTextSeparator(c.Paragraphs), c.Guessed);
        EXPECT_EQ(ColumnsForSeparator(c.Paragraphs, c.Typed), c.Columns);
    }
    // The division rounds up: seven paragraphs in three columns need a third, partly filled row,
    // while six fill two exactly.
    EXPECT_EQ(RowsForParagraphs(7, 3), 3);
    EXPECT_EQ(RowsForParagraphs(6, 3), 2);
}

TEST(TableSplitLimit, EveryRowStaysWithinSixtyThreeCells)
{
    // A pair gives a row's cells and how many of them are split; splitting into n columns adds n -
    // 1 per split cell. Here 63 + 1 x 1 = 64, and that one row is enough to refuse, although the
    // other would only reach 5.
    EXPECT_FALSE(SplitKeepsRowsWithinLimit({{4, 1}, {63, 1}}, 2)) << "64 cells";
    EXPECT_TRUE(SplitKeepsRowsWithinLimit({{4, 1}, {62, 1}}, 2)) << "63 cells";
    // 10 + 2 x 27 = 64, one over the limit.
    EXPECT_FALSE(SplitKeepsRowsWithinLimit({{10, 2}}, 28)) << "10 + 2 x 27";
    EXPECT_TRUE(SplitKeepsRowsWithinLimit({{63, 63}}, 1)) << "one column adds none";
}

/// Answers every question with `Answer`, recording the texts.
class TAnsweringBoxes final : public platform::TMessageBoxPresenter {
public:
    // The service keeps this object's address from construction to destruction, so it must not
    // move in between.
    TAnsweringBoxes() { platform::Services().Install(this); }
    ~TAnsweringBoxes() override { platform::Services().Uninstall(this); }
    // The kind and the offered buttons are ignored. `Answer` is read at the time of the call, so a
    // test can change it between two questions.
    platform::ModalResult ShowMessageBox(std::string_view text, platform::TMessageKind, uint16_t) override
    {
        Texts.emplace_back(text);
        return Answer;
    }
    std::vector<std::string> Texts;
    platform::ModalResult Answer = platform::ModalResult::Ok;
};

/// The default table file in memory.
class TFakeTableHost final : public TTableDialogHost {
public:
    bool IsDefaultTableFile(const model::TDoc&) override { return Editing; }
    bool DefaultTableFileExists() override { return Exists; }
    // Clearing `Exists` lets the form notice the removal when it asks again whether the file is
    // there.
    bool RemoveDefaultTableFile() override
    {
        Exists = false;
        return true;
    }
    void EditDefaultTableFile() override { ++EditRequests; }
    bool Editing = false, Exists = true;
    int EditRequests = 0;
};

class TableDialogsTest : public editing::TEditingFixture {
protected:
    TableDialogsTest()
    {
        // Comes before any form is built. Setting the screen text height to the layout's own keeps
        // the two equal whatever the machine.
        platform::InitControlFramework();
        platform::TForm::SetScreenTextHeight(platform::TForm::LayoutTextHeight);
        // The options are global and the tests write to them, so the destructor puts this copy
        // back.
        m_saved = platform::GeneralOptions();
    }
    ~TableDialogsTest() override
    {
        // The hook captures the fixture, so it has to go before the fixture does.
        dialogruns::AcceptRun<platform::TStdDlgForm>() = nullptr;
        platform::GeneralOptions() = m_saved;
    }
    /// The dialog runs `fill` and answers `ok`; the runs are counted.
    void Answer(bool ok, std::function<void(platform::TStdDlgForm&)> fill = {})
    {
        // `fill` is copied into the hook, which stays installed for later dialogs until another
        // Answer call or the destructor replaces it.
        dialogruns::AcceptRun<platform::TStdDlgForm>() = [this, ok, fill](platform::TStdDlgForm& form) {
            ++Runs;
            if (fill)
                fill(form);
            return ok;
        };
    }
    void TypeIn(platform::TForm& form, const char* name, std::u16string_view text)
    {
        auto* edit = dynamic_cast<platform::TEdit*>(form.FindComponent(name));
        // A fatal assertion leaves only this helper; the calling test goes on.
        ASSERT_NE(edit, nullptr) << name;
        edit->SetWideCaption(text);
    }
    /// A multiple selection of whole paragraph spans {first, last}.
    void SelectSpans(const std::vector<std::pair<int32_t, int32_t>>& spans)
    {
        // This is the document's own range list, not a copy. It is emptied, filled in order, and
        // only then are the caret and the change notice updated. `spans` must not be empty, since
        // range 0 is read for the caret.
        model::TCompoundFragment& selection = Doc->Select().Ranges();
        selection.SetCount(0);
        for (const auto& [first, last] : spans) {
            model::TDocRange range;
            model::MakeRange(first, 0, last, Doc->ParagraphLength(last), range);
            selection.InsertRangeAt(selection.GetCount(), range);
        }
        Doc->Select().Caret = selection.GetRange(0).Start;
        Doc->Select().SelectionChanged();
    }
    // Needs a document with a table: without one, the paragraph passed on is -1.
    int32_t TableRows() { return int32_t(editing::TableRowSpans(*Doc, FirstTableParagraph()).size()); }
    // The -1 result is how the tests check that no table was made or that none is left.
    int32_t FirstTableParagraph()
    {
        for (int32_t p = 0; p < Doc->ParagraphCount(); ++p)
            if (Doc->IsInTable(p))
                return p;
        return -1;
    }

    TAnsweringBoxes Boxes;
    TFakeTableHost Host;
    int Runs = 0;

private:
    platform::TGeneralOptions m_saved;
};

TEST_F(TableDialogsTest, ConvertingTextGuessesTheSeparatorAndFollowsTheChoices)
{
    SetText({u"a\tb\tc", u"d\te\tf", u"g\th\ti"});
    Select(0, 0, 2, 5);
    // The form has no owner, so the unique_ptr frees it.
    auto* form = new TInsTableForm(nullptr, SelectedParagraphTexts(*Doc), 5, 5, Host, false);
    std::unique_ptr<TInsTableForm> owned(form);
    ASSERT_TRUE(form->LayoutStatus.IsOk());
    EXPECT_TRUE(form->ConvertMode());
    EXPECT_EQ(form->GetWideCaption(), u"Convertir le texte en tableau");
    EXPECT_TRUE(form->Find<platform::TRadioButton>("TabRadio")->Checked());
    EXPECT_EQ(form->Columns(), 3);
    EXPECT_EQ(form->Rows(), 3);
    EXPECT_FALSE(form->Find<platform::TValEdit>("RowsEdit")->Enabled()) << "computed";
    EXPECT_FALSE(form->Find<platform::TEdit>("OtherEdit")->Enabled());

    // With paragraph marks as separator, a paragraph is one cell, giving 1 column and 3 rows.
    // Typing 2 columns then gives 3 / 2 rounded up, so 2 rows.
    form->Find<platform::TRadioButton>("ParagraphRadio")->SetChecked(true);
    EXPECT_EQ(form->Columns(), 1);
    EXPECT_EQ(form->Rows(), 3);
    TypeIn(*form, "ColumnsEdit", u"2");
    EXPECT_EQ(form->Rows(), 2) << "three paragraphs in two columns";

    form->Find<platform::TRadioButton>("OtherRadio")->SetChecked(true);
    EXPECT_TRUE(form->Find<platform::TEdit>("OtherEdit")->Enabled());
    // Other is chosen but no character is given, so Accept refuses and the form stays usable for
    // the steps below.
    TypeIn(*form, "OtherEdit", u"");
    EXPECT_FALSE(form->Accept());
    EXPECT_EQ(Boxes.Texts.back(), "Cette valeur ne peut pas être vide");
    TypeIn(*form, "OtherEdit", u"\t");
    // The change handler is called by hand after typing, so that separator and counts are worked
    // out from the new text.
    form->ControlChange(form->FindComponent("OtherEdit"));
    EXPECT_EQ(form->Separator(), ParagraphSeparator) << "a control character stands for paragraph marks";
    // The letter occurs 0, 1 and 0 times in the three paragraphs. The smallest count is 0, which
    // gives one column.
    TypeIn(*form, "OtherEdit", u"e");
    form->ControlChange(form->FindComponent("OtherEdit"));
    EXPECT_EQ(form->Separator(), u'e');
    EXPECT_EQ(form->Columns(), 1) << "no e in the first paragraph";
    EXPECT_TRUE(form->Accept());
}

TEST_F(TableDialogsTest, SemicolonsTypedAndParagraphMarksGiveTheSmallestCountAndTheRows)
{
    SetText({u"a;b", u"c;d", u"e", u"f", u"g", u"h", u"i"});
    // Only the first three paragraphs are selected, with 1, 1 and 0 semicolons: one column, hence
    // three rows.
    Select(0, 0, 2, 1);
    TInsTableForm semicolons(nullptr, SelectedParagraphTexts(*Doc), 5, 5, Host, false);
    semicolons.Find<platform::TRadioButton>("OtherRadio")->SetChecked(true);
    TypeIn(semicolons, "OtherEdit", u";");
    semicolons.ControlChange(semicolons.FindComponent("OtherEdit"));
    EXPECT_EQ(semicolons.Columns(), 1);
    EXPECT_EQ(semicolons.Rows(), 3);

    // Now all seven paragraphs are in play and share no separator, so paragraph marks are
    // preselected.
    Select(0, 0, 6, 1);
    TInsTableForm paragraphs(nullptr, SelectedParagraphTexts(*Doc), 5, 5, Host, false);
    EXPECT_TRUE(paragraphs.Find<platform::TRadioButton>("ParagraphRadio")->Checked());
    TypeIn(paragraphs, "ColumnsEdit", u"3");
    EXPECT_EQ(paragraphs.Rows(), 3) << "seven paragraphs by three";
}

TEST_F(TableDialogsTest, InsertingKeepsTheCountsAndMakesOneStepWhileCancelChangesNothing)
{
    SetText({u"avant"});
    SetCaret(0, 5);
    // These two settings supply the column and row counts the dialog proposes, as the checks on 4
    // and 2 in the accepted run show.
    platform::GeneralOptions().TblData[0] = 4;
    platform::GeneralOptions().InsTableRows = 2;
    // The cancelled run comes first, so the accepted one starts from a document and settings it
    // left alone.
    Answer(false);
    EXPECT_FALSE(ShowInsertTableDialog(*Doc, Host));
    EXPECT_EQ(FirstTableParagraph(), -1);

    Answer(true, [](platform::TStdDlgForm& form) {
        auto& dialog = dynamic_cast<TInsTableForm&>(form);
        EXPECT_FALSE(dialog.ConvertMode());
        EXPECT_EQ(dialog.GetWideCaption(), u"Insérer un tableau");
        EXPECT_FALSE(dialog.Find<platform::TControl>("SeparatorGroup")->Visible());
        EXPECT_EQ(dialog.Columns(), 4);
        EXPECT_EQ(dialog.Rows(), 2);
        // Only the columns are changed. The table still gets the 2 rows from the settings, and 3
        // becomes the stored column count.
        dialog.Find<platform::TEdit>("ColumnsEdit")->SetWideCaption(u"3");
    });
    // Taken after the setup and the cancelled run, so the difference comes from the insertion
    // alone.
    const int32_t undoBefore = editing::UndoListCount(*Doc);
    ASSERT_TRUE(ShowInsertTableDialog(*Doc, Host));
    EXPECT_EQ(TableRows(), 2);
    EXPECT_EQ(platform::GeneralOptions().TblData[0], 3);
    EXPECT_EQ(editing::UndoListCount(*Doc), undoBefore + 1);
    // A single undo has to remove the whole table, not just a part of the insertion.
    editing::UndoLast(*Doc);
    EXPECT_EQ(FirstTableParagraph(), -1);
}

TEST_F(TableDialogsTest, TheDefaultPropertiesMenuEditsOrRestoresTheDefaultFile)
{
    SetText({u"avant"});
    // The dialog is not accepted, so no insertion is reported, yet the host still receives the
    // edit request.
    Answer(false, [](platform::TStdDlgForm& form) { dynamic_cast<TInsTableForm&>(form).EditDefaults(); });
    EXPECT_FALSE(ShowInsertTableDialog(*Doc, Host));
    EXPECT_EQ(Host.EditRequests, 1);

    TInsTableForm form(nullptr, {}, 5, 5, Host, false);
    EXPECT_TRUE(form.RestoreEnabled());
    // Restoring asks first: No leaves the file in place, Yes removes it, after which there is
    // nothing left to restore.
    Boxes.Answer = platform::ModalResult::No;
    form.RestoreDefaults();
    EXPECT_TRUE(Host.Exists);
    Boxes.Answer = platform::ModalResult::Yes;
    form.RestoreDefaults();
    EXPECT_FALSE(Host.Exists);
    EXPECT_FALSE(form.RestoreEnabled());

    // Both the host and the last constructor argument say that the default file itself is open,
    // and the button is then disabled.
    Host.Editing = true;
    TInsTableForm onDefaultFile(nullptr, {}, 5, 5, Host, true);
    EXPECT_FALSE(onDefaultFile.Find<platform::TButton>("DefaultsButton")->Enabled());
}

TEST_F(TableDialogsTest, AMultipleSelectionIsRefusedBeforeTheDialog)
{
    SetText({u"un", u"deux", u"trois"});
    // Paragraph 1 is left out, so the two ranges do not touch.
    SelectSpans({{0, 0}, {2, 2}});
    // Would accept and count a dialog if one opened, which makes `Runs` staying at 0 meaningful.
    Answer(true);
    EXPECT_FALSE(ShowInsertTableDialog(*Doc, Host));
    EXPECT_EQ(Runs, 0);
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_NE(Boxes.Texts[0].find("fragments non contigus"), std::string::npos);

    // A bookmark inside the text to convert.
    Select(1, 0, 1, 2);
    // The bookmark lies in the middle paragraph, so the selection over all three covers it.
    editing::actions::InsertBookmark(*Doc, u"Marque");
    Select(0, 0, 2, 3);
    EXPECT_FALSE(ShowInsertTableDialog(*Doc, Host));
    EXPECT_EQ(Runs, 0);
    EXPECT_NE(Boxes.Texts.back().find("signets ou des champs de structure complexe"), std::string::npos);
    // The same document with only the last paragraph selected: a bookmark elsewhere does not
    // count.
    Select(2, 0, 2, 3);
    EXPECT_FALSE(SelectionHoldsComplexObjects(*Doc));
}

TEST_F(TableDialogsTest, SplittingIntoOneByOneChangesNothingAndProposesTwoColumnsNext)
{
    SetText({u"avant"});
    AddTable(*Doc, 1, 2);
    // The table was added straight to the document, so numbering and cached table data are
    // refreshed before anything looks up its rows. Paragraph 1 is then the first cell.
    Doc->RenumberParagraphs(0);
    Doc->ClearTableCaches();
    SetCaret(1, 0);
    // One by one leaves the cell as it is, so the command returns false even though the dialog was
    // accepted.
    Answer(true, [this](platform::TStdDlgForm& form) {
        TypeIn(form, "ColumnsEdit", u"1");
        TypeIn(form, "RowsEdit", u"1");
    });
    const int32_t paragraphs = Doc->ParagraphCount();
    EXPECT_FALSE(ShowSplitCellsDialog(*Doc));
    EXPECT_EQ(Doc->ParagraphCount(), paragraphs);
    // The stored column count is 2 rather than the 1 typed, while the row count is kept as typed.
    EXPECT_EQ(platform::GeneralOptions().TblData[1], 2);
    EXPECT_EQ(platform::GeneralOptions().TblData[2], 1);

    // Two columns bring 63 cells to 64, which is refused; 62 cells become 63, which is still
    // allowed.
    TSplitCellsForm full(nullptr, 2, 1, {{63, 1}});
    EXPECT_FALSE(full.Accept());
    EXPECT_NE(Boxes.Texts.back().find("nombre maximal de colonnes"), std::string::npos);
    TSplitCellsForm room(nullptr, 2, 1, {{62, 1}});
    EXPECT_TRUE(room.Accept());
}

TEST_F(TableDialogsTest, CellShiftsFollowAndSetTheirFlags)
{
    SetText({u"avant"});
    AddTable(*Doc, 2, 2);
    AddTextParagraph(*Doc, u"après");
    Doc->RenumberParagraphs(0);
    Doc->ClearTableCaches();
    SetCaret(1, 0);
    // A reference, so the later check sees what the dialog wrote.
    uint32_t& flags = platform::GeneralOptions().Flags;
    // Clears the bit so that the dialog starts on its first choice whatever the options held
    // before.
    flags &= ~uint32_t(0x4000);
    Answer(true, [](platform::TStdDlgForm& form) {
        auto& dialog = dynamic_cast<TShiftCellsForm&>(form);
        // The reported class name differs from the C++ type, so code that looks the form up by
        // name needs this string.
        EXPECT_STREQ(dialog.ClassName(), "TInsCellsForm");
        EXPECT_FALSE(dialog.Second()) << "shift right without the flag";
        dialog.Find<platform::TRadioButton>("SecondRadio")->SetChecked(true);
    });
    EXPECT_TRUE(ShowInsertCellsDialog(*Doc));
    EXPECT_NE(flags & 0x4000, 0u);
    // The cells under the caret move down by one, which takes the table from 2 rows to 3.
    EXPECT_EQ(TableRows(), 3) << "shifting down adds a row";

    // Whole rows selected: deleted at once, no dialog.
    const std::vector<editing::TRowSpan> rows = editing::TableRowSpans(*Doc, 1);
    // The spans were read after the insertion, since the earlier rows have changed. The selection
    // stops just before the row's marker paragraph and still counts as a whole row.
    SelectSpans({{rows[0].First, rows[0].Marker - 1}});
    // The insertion above already counted one run, and its hook is still installed.
    Runs = 0;
    ASSERT_EQ(editing::TableSelectionKind(*Doc), editing::TTableSelection::WholeRows);
    EXPECT_TRUE(ShowDeleteCellsDialog(*Doc));
    EXPECT_EQ(Runs, 0);
    EXPECT_EQ(TableRows(), 2);
}

TEST_F(TableDialogsTest, TableToTextShowsTheStoredSeparatorAndRefusesAnEmptyOther)
{
    struct TCase {
        int32_t Stored;
        const char* Checked;
    };
    // 44 is the comma and 9 the tab, while 2 stands for paragraph marks. The control code 1
    // matches no choice and falls back to the tab. Another printable character such as the
    // semicolon selects Other, the one case where the edit box is enabled.
    for (const TCase& c : {TCase{2, "ParagraphRadio"}, TCase{44, "CommaRadio"}, TCase{9, "TabRadio"},
                           TCase{1, "TabRadio"}, TCase{';', "OtherRadio"}}) {
        SCOPED_TRACE(c.Stored);
        TTableToTextForm form(nullptr, c.Stored);
        EXPECT_TRUE(form.Find<platform::TRadioButton>(c.Checked)->Checked());
        EXPECT_EQ(form.Find<platform::TEdit>("OtherEdit")->Enabled(), c.Stored == ';');
    }
    TTableToTextForm form(nullptr, ';');
    EXPECT_EQ(form.Separator(), u';');
    TypeIn(form, "OtherEdit", u"");
    EXPECT_FALSE(form.Accept());
    // A control character typed here is read as a tab, whereas the insert form takes it as
    // paragraph marks.
    TypeIn(form, "OtherEdit", u"\x01");
    EXPECT_EQ(form.Separator(), u'\t');

    SetText({u"avant"});
    AddTable(*Doc, 1, 2);
    Doc->RenumberParagraphs(0);
    Doc->ClearTableCaches();
    SetCaret(1, 0);
    // Preset to the comma so that the last check can tell an untouched setting from a rewritten
    // one.
    platform::GeneralOptions().TableToTextCellSep = 44;
    Answer(true, [this](platform::TStdDlgForm& dialog) {
        dialog.FindComponent("OtherRadio");
        dynamic_cast<platform::TRadioButton*>(dialog.FindComponent("OtherRadio"))->SetChecked(true);
        TypeIn(dialog, "OtherEdit", u"\u2192");
    });
    EXPECT_TRUE(ShowTableToTextDialog(*Doc));
    EXPECT_EQ(FirstTableParagraph(), -1);
    // The row becomes one paragraph, its cell texts 0.0 and 0.1 joined by the typed arrow.
    EXPECT_EQ(Text(1), u"0.0\u21920.1");
    // The conversion uses the arrow, but U+2192 does not fit in one byte, so the comma stays
    // stored for the next time.
    EXPECT_EQ(platform::GeneralOptions().TableToTextCellSep, 44) << "one byte holds no arrow";
}

} // namespace
} // namespace dialogs
