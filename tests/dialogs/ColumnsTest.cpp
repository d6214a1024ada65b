// The columns dialog: the presets, the count that starts again from equal columns or keeps the
// first ones, widths that set the spacing of equal columns, counts that differ among sections, and
// the format OK applies in one undo step in the page view.

#include "../editing/EditingTestSupport.h"
#include "tests/support/DialogRuns.h"

#include "dialogs/format/Columns.h"
#include "dialogs/format/FormatDialogs.h"
#include "editing/Undo.h"
#include "model/TDoc.h"
#include "model/TSection.h"
#include "model/Units.h"
#include "platform/controls/ControlClasses.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TScrollBar.h"
#include "platform/controls/TValEdit.h"
#include "platform/ui/TForm.h"

#include <gtest/gtest.h>

namespace dialogs {
namespace {

/// A4 with 1417-twip margins: 9071 twips of text.
model::TPageParams Page()
{
    model::TPageParams page;
    model::DefaultPageParams(page);
    return page;
}

model::TSectionFormat OneColumn()
{
    model::TSectionFormat format;
    model::DefaultSectionFormat(format);
    return format;
}

TEST(TColumnsEditorTest, PresetsCountsAndWidths)
{
    const int32_t text = 11905 - 2 * 1417;
    TColumnsEditor editor(OneColumn(), Page());
    ASSERT_EQ(editor.TextWidth(), text);
    EXPECT_TRUE(editor.MatchesPreset(0));

    // Two to four columns: all four equal; four to two keeps the first two.
    editor.SetCount(2);
    editor.SetEqual(0);
    editor.SetWidth(0, 3000);
    editor.SetCount(4);
    const model::TColumnGeometry equal = editor.Geometry(3);
    for (int32_t c = 0; c < 4; ++c)
        EXPECT_EQ(editor.Format().Columns[size_t(c)].Width, equal.Width) << c;
    editor.SetWidth(0, 1000);
    editor.SetWidth(1, 3000);
    editor.SetCount(2);
    EXPECT_EQ(editor.Format().Columns[0].Width, 1000);
    EXPECT_EQ(editor.Format().Columns[1].Width, 3000);
    // OK fits individual widths to the text width, keeping their proportions.
    const model::TSectionFormat result = editor.Result();
    EXPECT_EQ(result.Columns[0].Width + result.Columns[0].SpaceAfter + result.Columns[1].Width, text);
    EXPECT_NEAR(result.Columns[1].Width, 3 * result.Columns[0].Width, 1);

    // Typing 1 applies "&Une": equal, spacing 720, the separator line kept.
    editor.SetLineBetween(1);
    editor.SetCount(1);
    EXPECT_TRUE(editor.MatchesPreset(0));
    EXPECT_EQ(editor.Format().Spacing, 720);
    EXPECT_EQ(editor.Format().LineBetween, 1);

    // Equal columns: a width sets the spacing so that they fill the text; a wide one gives 0.
    editor.ApplyPreset(2);
    editor.SetWidth(0, 2500);
    EXPECT_EQ(editor.Format().Spacing, (text - 3 * 2500) / 2);
    editor.SetWidth(0, text / 3 + 10);
    EXPECT_EQ(editor.Format().Spacing, 0);

    // The unequal presets share the text less the gap by thirds.
    editor.ApplyPreset(3);
    EXPECT_EQ(editor.Format().Columns[0].Width, (text - 720) / 3);
    EXPECT_EQ(editor.Format().Columns[1].Width, (text - 720) * 2 / 3);
    EXPECT_TRUE(editor.MatchesPreset(3));
    EXPECT_FALSE(editor.MatchesPreset(4));
    EXPECT_EQ(int32_t(editor.Result().BreakKind), model::Unset) << "each section keeps its break kind";
}

class TColumnsFormTest : public editing::TEditingFixture {
protected:
    TColumnsFormTest()
    {
        platform::InitControlFramework();
        platform::TForm::SetScreenTextHeight(platform::TForm::LayoutTextHeight);
    }
    ~TColumnsFormTest() override { dialogruns::AcceptRun<dialogs::TColumnEditForm>() = nullptr; }
    static platform::TUpDownEdit* Box(TColumnEditForm& form, const char* name)
    {
        return form.Find<platform::TUpDownEdit>(name);
    }
};

TEST_F(TColumnsFormTest, RowsFollowTheCountAndOkAppliesOneUndoStepInThePageView)
{
    SetText({u"un", u"deux"});
    editing::ClearUndoHistory(*Doc);
    Doc->View().SetViewMode(model::TViewMode::Draft);
    dialogruns::AcceptRun<dialogs::TColumnEditForm>() = [](TColumnEditForm& form) {
        EXPECT_TRUE(form.LayoutStatus.IsOk()) << form.LayoutStatus.Error().Message;
        EXPECT_TRUE(form.Find<platform::TRadioButton>("Preset1Radio")->Checked());
        EXPECT_FALSE(form.Find<platform::TCheckBox>("EqualWidthChkBx")->Visible()) << "one column";
        EXPECT_FALSE(Box(form, "WidthEdt0")->Enabled());
        EXPECT_FALSE(Box(form, "SpacingEdt0")->Visible());

        Box(form, "ColCountEdt")->SetValue(5);
        EXPECT_EQ(form.Editor().Format().ColumnCount, 5);
        EXPECT_TRUE(form.Find<platform::TScrollBar>("ScrlBar")->Visible());
        EXPECT_FALSE(form.Find<platform::TScrollBar>("ScrlBar")->Enabled()) << "equal columns do not scroll";
        EXPECT_TRUE(Box(form, "WidthEdt0")->Enabled());
        EXPECT_FALSE(Box(form, "WidthEdt1")->Enabled());

        // Individual widths: the scroll bar pages through the rows.
        auto* equal = form.Find<platform::TCheckBox>("EqualWidthChkBx");
        equal->SetChecked(false);
        form.ControlChange(equal);
        auto* bar = form.Find<platform::TScrollBar>("ScrlBar");
        EXPECT_TRUE(bar->Enabled());
        bar->SetPosition(2);
        form.ControlChange(bar);
        EXPECT_EQ(form.FirstShown(), 2);
        EXPECT_EQ(form.Find<platform::TLabel>("ColLbl0")->Caption(), "3 :");
        EXPECT_FALSE(Box(form, "SpacingEdt2")->Visible()) << "the last column has no gap";

        // The "&Deux" preset.
        form.ControlChange(form.FindComponent("Preset2Bx"));
        EXPECT_EQ(form.Editor().Format().ColumnCount, 2);
        EXPECT_EQ(Box(form, "ColCountEdt")->Value(), 2);
        EXPECT_TRUE(form.Find<platform::TRadioButton>("Preset2Radio")->Checked());
        form.SetModalResult(platform::ModalResult::None);
        form.DlgButtonClick(form.Buttons().ButtonCtl(platform::TDlgButtonKind::Ok));
        return form.ModalResult() == platform::ModalResult::Ok;
    };
    ASSERT_TRUE(ShowColumnsDialog(*Doc));
    EXPECT_EQ(Doc->View().GetViewMode(), model::TViewMode::PageLayout);
    EXPECT_EQ(Doc->Sections().At(0)->Format.ColumnCount, 2);
    EXPECT_EQ(editing::UndoListCount(*Doc), 1);
    editing::UndoLast(*Doc);
    EXPECT_EQ(Doc->Sections().At(0)->Format.ColumnCount, 1);

    dialogruns::AcceptRun<dialogs::TColumnEditForm>() = [](TColumnEditForm& form) {
        Box(form, "ColCountEdt")->SetValue(3);
        return false;
    };
    EXPECT_FALSE(ShowColumnsDialog(*Doc));
    EXPECT_EQ(Doc->Sections().At(0)->Format.ColumnCount, 1);
}

TEST_F(TColumnsFormTest, CountsThatDifferShowAnEmptyBoxAndStayEachSectionsOwn)
{
    model::TSectionFormat mixed = OneColumn();
    mixed.ColumnCount = model::Unset;
    mixed.LineBetween = model::Unset;
    TColumnEditForm form(nullptr, nullptr, mixed, Page(), model::TApplyTo::ThisSection);
    EXPECT_TRUE(Box(form, "ColCountEdt")->Undefined());
    EXPECT_FALSE(Box(form, "WidthEdt0")->Visible());
    EXPECT_FALSE(form.Find<platform::TLabel>("ColWidthLbl")->Visible());
    EXPECT_EQ(form.Find<platform::TCheckBox>("LineBetweenChkBx")->State(), platform::cbGrayed);
    EXPECT_TRUE(form.OKClick());
    EXPECT_EQ(form.Editor().Result().ColumnCount, model::Unset);
    EXPECT_EQ(form.Scope(), model::TApplyTo::ThisSection);
}

} // namespace
} // namespace dialogs
