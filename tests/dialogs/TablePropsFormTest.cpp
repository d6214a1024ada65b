// The table properties form on a document's table: the row buttons and their wrap, the presets a
// single cell shows, held-back widths, what OK applies as one step, and the default table file written
// beside the old one.

#include "../editing/EditingTestSupport.h"
#include "tests/support/DialogRuns.h"

#include "dialogs/format/TableBorderPreview.h"
#include "dialogs/format/TablePropsForm.h"
#include "editing/Undo.h"
#include "editing/tables/Tables.h"
#include "host/base/Utf.h"
#include "model/TCompoundFragment.h"
#include "platform/Services.h"
#include "platform/controls/ControlClasses.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TValEdit.h"
#include "platform/system/MessageBoxes.h"
#include "platform/ui/TForm.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace dialogs {
namespace {

// Answers every message box with Yes and keeps its text, so a refused OK can be checked without a
// window. It is the installed presenter from its constructor to its destructor, and the fixture
// holds it as a member, so each test gets an empty list of texts.
class TYesBoxes final : public platform::TMessageBoxPresenter {
public:
    TYesBoxes() { platform::Services().Install(this); }
    ~TYesBoxes() override { platform::Services().Uninstall(this); }
    platform::ModalResult ShowMessageBox(std::string_view text, platform::TMessageKind, uint16_t) override
    {
        Texts.emplace_back(text);
        return platform::ModalResult::Yes;
    }
    std::vector<std::string> Texts;
};

// Each test puts a function into the AcceptRun slot of the form's class and then shows the dialog.
// The slot outlives the test, so the destructor empties it: the stored functions capture locals
// and the fixture itself, which would dangle in the next test.
class TablePropsFormTest : public editing::TEditingFixture {
protected:
    TablePropsFormTest()
    {
        platform::InitControlFramework();
        platform::TForm::SetScreenTextHeight(platform::TForm::LayoutTextHeight);
    }
    ~TablePropsFormTest() override { dialogruns::AcceptRun<dialogs::TTablePropsForm>() = nullptr; }
    // Paragraph 0 is the text before the table, so the table starts at paragraph 1, which both
    // Rows() and the callers' SetCaret(1, 0) count on. The paragraphs are added straight to the
    // document, hence the renumbering and the cleared caches before anything looks up rows.
    void Table(int rows, int columns)
    {
        SetText({u"avant"});
        AddTable(*Doc, rows, columns);
        AddTextParagraph(*Doc, u"après");
        Doc->RenumberParagraphs(0);
        Doc->ClearTableCaches();
    }
    // Looks the rows up at each call, so a check made after the dialog or after an undo reads the
    // document as it is then.
    std::vector<editing::TRowSpan> Rows() { return editing::TableRowSpans(*Doc, 1); }
    TYesBoxes Boxes;
};

TEST_F(TablePropsFormTest, RowButtonsWrapAndMoveTheSelectionAndASingleRowDisablesThem)
{
    Table(1, 1);
    SetCaret(1, 0);
    // The function receives the built form, and its result stands for the button that closes the
    // dialog: false is Cancel and becomes the result of ShowTablePropertiesDialog.
    dialogruns::AcceptRun<dialogs::TTablePropsForm>() = [](TTablePropsForm& form) {
        EXPECT_TRUE(form.LayoutStatus.IsOk());
        EXPECT_FALSE(form.Find<platform::TControl>("PrevRowButton")->Enabled());
        EXPECT_FALSE(form.Find<platform::TControl>("NextRowButton")->Enabled());
        EXPECT_FALSE(form.Find<platform::TControl>("InsideBox")->Visible()) << "one cell: no inside lines";
        EXPECT_FALSE(form.Find<platform::TControl>("OutsideBox")->Visible());
        EXPECT_TRUE(form.Find<platform::TControl>("AllBox")->Visible());
        return false;
    };
    EXPECT_FALSE(ShowTablePropertiesDialog(*Doc));

    Table(3, 2);
    const std::vector<editing::TRowSpan> rows = Rows();
    // The caret starts in the last of three rows, so one step forward has to wrap round to row 1.
    SetCaret(rows[2].First, 0);
    dialogruns::AcceptRun<dialogs::TTablePropsForm>() = [this, rows](TTablePropsForm& form) {
        EXPECT_EQ(form.Find<platform::TLabel>("RowLabel")->GetWideCaption(), u"Ligne 3");
        form.ControlChange(form.FindComponent("NextRowButton"));
        EXPECT_EQ(form.Find<platform::TLabel>("RowLabel")->GetWideCaption(), u"Ligne 1");
        // The selection moves in the document itself while the dialog is still open, even though
        // this run ends with Cancel.
        EXPECT_EQ(Doc->Select().Ranges().GetRange(0).Start.Paragraph, rows[0].First)
            << "the first row is selected";
        return false;
    };
    ShowTablePropertiesDialog(*Doc);
}

TEST_F(TablePropsFormTest, OkAppliesEveryChangeAsOneStepAndCancelNothing)
{
    Table(2, 2);
    SetCaret(Rows()[0].First, 0);
    // Both runs share these edits, so the cancelled and the accepted one differ only in what their
    // function returns.
    const auto change = [](TTablePropsForm& form) {
        form.Find<platform::TRadioButton>("AlignCentreRadio")->SetChecked(true);
        // A width typed waits: it is applied only when another control changes or OK comes.
        auto* width = form.Find<platform::TValEdit>("CellWidthEdit");
        width->SetTwips(1500);
        const int32_t typed = width->GetTwips(); // 1500 through the unit's rounding
        // The editor still holds the old edge of 1000 here. ApplyPreset is the other change that
        // flushes the waiting width, which is why the same cell reads `typed` right after it.
        EXPECT_EQ(form.Editor().Rows()[0].Cells[0].Right, 1000);
        form.ApplyPreset(TBorderPreset::All);
        EXPECT_EQ(form.Editor().Rows()[0].Cells[0].Right, typed);
        // Accept succeeds in the cancelled run too: it checks and completes the editor's own
        // copies of the rows, and the document is written only when the function returns true.
        EXPECT_TRUE(form.Accept());
    };
    dialogruns::AcceptRun<dialogs::TTablePropsForm>() = [&](TTablePropsForm& form) {
        change(form);
        return false;
    };
    EXPECT_FALSE(ShowTablePropertiesDialog(*Doc));
    EXPECT_EQ(Rows()[0].Row->Record.Alignment, model::TRowAlign::Left) << "Cancel changes nothing";

    dialogruns::AcceptRun<dialogs::TTablePropsForm>() = [&](TTablePropsForm& form) {
        change(form);
        return true;
    };
    // Alignment, width and borders all change below, so a count that grows by exactly one shows
    // that they were grouped.
    const int32_t undo = editing::UndoListCount(*Doc);
    ASSERT_TRUE(ShowTablePropertiesDialog(*Doc));
    EXPECT_EQ(editing::UndoListCount(*Doc), undo + 1);
    const model::TTableRowRecord& first = Rows()[0].Row->Record;
    EXPECT_EQ(first.Alignment, model::TRowAlign::Center);
    // The width box shows its value in a display unit, so 1500 twips may come back slightly off;
    // the tolerance of 3 covers that rounding.
    EXPECT_NEAR(first.Cells[0].Right, 1500, 3);
    // Cell edges are absolute positions. Widening the first cell from 1000 to about 1500 moves the
    // second edge from 2000 to about 2500, so the second cell keeps its width of 1000.
    EXPECT_EQ(first.Cells[1].Right, first.Cells[0].Right + 1000) << "the row grows";
    EXPECT_EQ(first.Cells[0].Borders[0].Style, 1);
    EXPECT_EQ(Rows()[1].Row->Record.Cells[0].Right, 1000) << "the other row keeps its cell";
    editing::UndoLast(*Doc);
    // The rows are looked up again instead of read through `first`, so the check does not depend
    // on the undo keeping the same row objects.
    EXPECT_EQ(Rows()[0].Row->Record.Alignment, model::TRowAlign::Left);
    EXPECT_EQ(Rows()[0].Row->Record.Cells[0].Right, 1000);
}

TEST_F(TablePropsFormTest, AnInvalidChangedEditKeepsTheDialogOpen)
{
    Table(1, 2);
    SetCaret(1, 0);
    dialogruns::AcceptRun<dialogs::TTablePropsForm>() = [](TTablePropsForm& form) {
        // This text is no measure, so Accept refuses it and reports it in a box; the fixture's
        // presenter answers that box and the last check finds its text.
        form.Find<platform::TValEdit>("DefLeftEdit")->SetWideCaption(u"zèbre");
        EXPECT_FALSE(form.Accept());
        form.Find<platform::TValEdit>("DefLeftEdit")->SetWideCaption(u"");
        EXPECT_TRUE(form.Accept()) << "an empty box is allowed";
        return false;
    };
    ShowTablePropertiesDialog(*Doc);
    EXPECT_FALSE(Boxes.Texts.empty());
}

TEST_F(TablePropsFormTest, TheDefaultFileIsWrittenBesideTheOldOneAndAFailureKeepsIt)
{
    // The process id keeps test programs running side by side out of each other's folder, and the
    // remove_all that follows clears what an earlier run with the same id may have left.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("corvalen-tables-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "Tableau par défaut.rtf";
    const std::u16string path = host::Utf8ToUtf16(file.string());
    {
        // The unnamed stream is closed at the end of the statement, so the old content is on disk
        // before the function under test runs.
        std::ofstream(file) << "ancien";
    }
    // Two rows of three cells with right edges at 1500, 3000 and 4500; the last edge is the
    // \cellx4500 looked for in the written file.
    std::vector<model::TTableRowRecord> rows(2, editing::DefaultTableRow(3));
    for (model::TTableRowRecord& row : rows)
        for (int32_t c = 0; c < 3; ++c)
            row.Cells[size_t(c)].Right = 1500 * (c + 1);

    // The temporary file cannot be made: the old file stays.
    std::filesystem::create_directories(folder / "Tableau par défaut.rtf.tmp");
    EXPECT_FALSE(WriteDefaultTableFile(rows, path));
    std::string content;
    std::getline(std::ifstream(file), content);
    EXPECT_EQ(content, "ancien");
    std::filesystem::remove_all(folder / "Tableau par défaut.rtf.tmp");

    ASSERT_TRUE(WriteDefaultTableFile(rows, path));
    std::ifstream in(file);
    const std::string rtf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(rtf.find("\\cellx4500"), std::string::npos);
    // After a success the temporary name is gone, so only the finished file remains under the real
    // name.
    EXPECT_FALSE(std::filesystem::exists(folder / "Tableau par défaut.rtf.tmp"));
    std::filesystem::remove_all(folder);
}

TEST(TableBorderPreview, BandsHintsPicturesAndTheTableText)
{
    // The arguments are a point, the columns and rows, and the picture's size. The outline lies 25
    // pixels inside the picture: left at x = 25, bottom at y = 190 - 25 = 165, and the middle line
    // of two columns at x = 230 / 2 = 115.
    EXPECT_EQ(BorderElementAt(25, 100, 2, 2, 230, 190), BorderElement::Left);
    EXPECT_EQ(BorderElementAt(115, 100, 2, 2, 230, 190), BorderElement::InsideVertical);
    EXPECT_EQ(BorderElementAt(115, 100, 1, 1, 230, 190), -1) << "no inside line in one cell";
    EXPECT_EQ(BorderElementAt(100, 165, 1, 1, 230, 190), BorderElement::Bottom);
    TBorderState mixed;
    mixed.Present = mixed.Mixed = true;
    EXPECT_EQ(BorderElementHint(mixed), u"Mélange de différentes bordures");
    EXPECT_EQ(BorderElementHint({}), u"Sans bordure");
    // Widths are in twentieths of a point, so 30 gives 1 ½ pt.
    TBorderState line{true, false, SingleBorder(30, int32_t(0xFF000000))};
    EXPECT_EQ(BorderElementHint(line), u"Largeur : 1 ½ pt\rCouleur : Automatique");
    // The picture depends on the preset and on the shape of the selection: one cell uses the first
    // two numbers, and two columns by one row start at the third.
    EXPECT_EQ(BorderPresetPictureId(TBorderPreset::None, 1, 1), 1000000001);
    EXPECT_EQ(BorderPresetPictureId(TBorderPreset::All, 1, 1), 1000000002);
    EXPECT_EQ(BorderPresetPictureId(TBorderPreset::None, 2, 1), 1000000003);
    EXPECT_EQ(BorderPresetPictureId(TBorderPreset::All, 2, 2), 1000000014);

    TBorderStates states{};
    states[BorderElement::Left] = {true, false, SingleBorder(20, 0x0000FF)};
    states[BorderElement::InsideVertical] = mixed;
    // The inside vertical line comes out as the right border of the left cell. At 96 dots per inch
    // a pixel is 15 twips, so the 140 pixels between the margins give 2100, and RTF marks an exact
    // row height with a minus sign.
    const std::string rtf = BorderPreviewRtf(states, 2, 1, 230, 190, 96);
    EXPECT_NE(rtf.find("\\clbrdrl\\brdrs\\brdrw20\\brdrcf1"), std::string::npos);
    EXPECT_NE(rtf.find("\\clbrdrr\\brdrdot"), std::string::npos) << "a mixed line is dotted grey";
    EXPECT_NE(rtf.find("\\trrh-2100"), std::string::npos) << "(190 - 50) pixels exactly";
}

} // namespace
} // namespace dialogs
