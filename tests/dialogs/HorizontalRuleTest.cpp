// The horizontal rule dialog: the default rule read from the settings (and nothing else), widths in
// percent and as lengths, the settings string, the option to skip the dialog, and the insertion that
// gives the rule a paragraph of its own.

#include "../editing/EditingTestSupport.h"
#include "tests/support/DialogRuns.h"

#include "dialogs/format/HorizontalRule.h"
#include "editing/Undo.h"
#include "files/Loader.h"
#include "tests/files/FilesTestSupport.h"
#include "model/Services.h"
#include "host/base/TMemory.h"
#include "host/base/Utf.h"
#include "model/ContentStream.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TShape.h"
#include "platform/Services.h"
#include "platform/controls/ControlClasses.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TValEdit.h"
#include "platform/settings/OptionFlags.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"
#include "platform/system/ModelPlatform.h"
#include "platform/ui/TForm.h"

#include <gtest/gtest.h>

namespace dialogs {
namespace {

/// The rule's groups are read by the document reader.
class HorizontalRuleProps : public files::TFilesTest {
protected:
    // The services have to be in place before a test calls DefaultRuleProps, which needs the
    // reader to make sense of the settings string.
    void SetUp() override
    {
        TFilesTest::SetUp();
        files::InstallDefaultServices();
    }
};

TEST_F(HorizontalRuleProps, TheDefaultRuleAndWidthsInPercentAndInTwips)
{
    const platform::TGeneralOptions defaults;
    // 9071 is the text width in twips, about 16 cm. It is what percentages are converted against.
    THRuleEditor fresh(DefaultRuleProps(defaults.HRProps), 9071);
    EXPECT_TRUE(fresh.Percent());
    // In percent mode the width is in tenths of a percent; in length mode the same call gives
    // twips.
    EXPECT_EQ(fresh.Width(), 1000) << "100 %";
    EXPECT_EQ(fresh.Height(), 30) << "1.50 pt";
    EXPECT_EQ(fresh.Alignment(), 1);
    EXPECT_EQ(fresh.Props().GetProp(RuleProp::HorizRule), 1);

    // Half the text width. As a length it is 9071 * 500 / 1000 = 4535.5, rounded to 4536; the way
    // back gives 500.06, rounded to 500. So switching the unit to and fro doesn't let the value
    // drift.
    fresh.SetWidth(500);
    fresh.SetPercent(false);
    EXPECT_EQ(fresh.Width(), 4536) << "9071 / 2, rounded to the nearest";
    fresh.SetPercent(true);
    EXPECT_EQ(fresh.Width(), 500);

    model::TShapeProps wide;
    // Only a length is set and no percentage, which is what makes the editor start in length mode.
    wide.SetProp(RuleProp::Width, 20000);
    THRuleEditor length(wide, 9071);
    EXPECT_FALSE(length.Percent());
    EXPECT_EQ(length.Width(), 9071) << "no wider than the text";
    // Converting to percent would divide by the text width, here 0, so that case needs its own
    // answer.
    THRuleEditor noText(wide, 0);
    noText.SetPercent(true);
    EXPECT_EQ(noText.Width(), 1000) << "no text width: no division, the whole width";
}

TEST_F(HorizontalRuleProps, ADamagedSettingBringsOnlyTheRulesNumbers)
{
    // The third brace after 255 closes a group that was never opened, and the object group is
    // never closed. Put into a larger rich text unchanged, the string would end the surrounding
    // group early and bring a field and an object with it.
    const std::string damaged = "{\\sp{\\sn fillColor}{\\sv 255}}}{\\field{\\*\\fldinst FILENAME}{\\fldrslt "
                                "x}}{\\object\\objemb{\\sp{\\sn "
                                "alignHR}{\\sv 2}}";
    const model::TShapeProps props = DefaultRuleProps(damaged);
    // The rich text is written from the properties that were read and not from the string, so
    // anything unwanted that got through the reading would turn up here.
    const std::string rtf = RuleRichText(props, false, false);
    EXPECT_EQ(rtf.find("field"), std::string::npos) << rtf;
    EXPECT_EQ(rtf.find("object"), std::string::npos) << rtf;
    // The 13 characters end in a backslash and a carriage return, which rich text reads as a
    // paragraph mark: with both flags set, a paragraph break stands ahead of the rule.
    EXPECT_EQ(RuleRichText(props, true, true).substr(0, 13), "{\\rtf1\\ansi\\\r");

    // Only the three properties set here may appear in the string. It is then read back, because
    // the form stores this text in the settings and later dialogs start from it.
    model::TShapeProps rule;
    rule.SetProp(RuleProp::FillColor, 255);
    rule.SetProp(RuleProp::Percent, 500);
    rule.SetProp(RuleProp::Height, 40);
    const std::string setting = RuleSettingString(rule);
    EXPECT_EQ(setting,
              "{\\sp{\\sn fillColor}{\\sv 255}}{\\sp{\\sn pctHR}{\\sv 500}}{\\sp{\\sn dxHeightHR}{\\sv 40}}");
    const model::TShapeProps back = DefaultRuleProps(setting);
    EXPECT_EQ(back.GetProp(RuleProp::Percent), 500);
    EXPECT_EQ(back.GetProp(RuleProp::Height), 40);
    EXPECT_EQ(back.GetProp(RuleProp::FillColor), 255);
}

// Answers yes to every message box and keeps its text, so no test waits for a user. It is the
// installed presenter for as long as it lives; the destructor takes it out because the services
// would otherwise keep using a destroyed object.
class TYesNoBoxes final : public platform::TMessageBoxPresenter {
public:
    TYesNoBoxes() { platform::Services().Install(this); }
    ~TYesNoBoxes() override { platform::Services().Uninstall(this); }
    platform::ModalResult ShowMessageBox(std::string_view text, platform::TMessageKind, uint16_t) override
    {
        Texts.emplace_back(text);
        return platform::ModalResult::Yes;
    }
    std::vector<std::string> Texts;
};

class HorizontalRuleTest : public editing::TEditingFixture {
protected:
    HorizontalRuleTest()
    {
        // Framework and text height are set before any form is created, so that the layout doesn't
        // depend on the screen the tests run on.
        platform::InitControlFramework();
        platform::TForm::SetScreenTextHeight(platform::TForm::LayoutTextHeight);
        // The options are global and the tests write to both the flags and the default rule, so a
        // copy is kept for the destructor to put back.
        m_saved = platform::GeneralOptions();
        model::Services().Install(&files::FileServices());
        // A rule's picture is kept in a temporary file.
        model::Services().Install(&platform::ModelPlatformServices());
    }
    // Undoes the constructor. The accept function is cleared too, because the tests' lambdas
    // capture the fixture or a local counter, and both are gone by the time another test opens the
    // form.
    ~HorizontalRuleTest() override
    {
        model::Services().Uninstall(&platform::ModelPlatformServices());
        model::Services().Uninstall(&files::FileServices());
        dialogruns::AcceptRun<dialogs::THRForm>() = nullptr;
        platform::GeneralOptions() = m_saved;
    }
    TYesNoBoxes Boxes;

private:
    platform::TGeneralOptions m_saved;
};

TEST_F(HorizontalRuleTest, TheFormSwitchesUnitsStoresTheDefaultAndTheOption)
{
    model::TShapeProps props = DefaultRuleProps(platform::GeneralOptions().HRProps);
    // Stands in for the user while the form is open; returning true closes it as with OK.
    dialogruns::AcceptRun<dialogs::THRForm>() = [this](THRForm& form) {
        EXPECT_TRUE(form.LayoutStatus.IsOk());
        auto* mode = form.Find<platform::TComboBox>("WCmbBx");
        EXPECT_EQ(mode->ItemIndex(), 0);
        // Mode 0 is percent, so this is 50 %, half of 9071.
        form.Find<platform::TValEdit>("WEdt")->SetWideCaption(u"50");
        // The form converts the width when told of the change, so the index has to be set before
        // ControlChange is called.
        mode->SetItemIndex(1);
        form.ControlChange(mode);
        // The box shows the length rounded to its display unit, so reading it back can be a few
        // twips off.
        EXPECT_NEAR(form.Find<platform::TValEdit>("WEdt")->GetTwips(), 4536, 3)
            << "through the unit's rounding";
        form.Find<platform::TValEdit>("HEdt")->SetWideCaption(u"3");
        // The option takes effect as soon as the box is checked, not at OK, and a message tells
        // the user about it.
        form.Find<platform::TCheckBox>("OmitBox")->SetChecked(true);
        EXPECT_NE(platform::GeneralOptions().FlagsDOff & platform::FlagsDOff::RulesWithoutDialog, 0u);
        EXPECT_NE(Boxes.Texts.back().find("n'affichera plus"), std::string::npos);
        form.SaveAsDefault();
        // A height of 0 must be refused and leave the form open. The 3 is put back afterwards, or
        // the final OK would fail in the same way.
        form.Find<platform::TValEdit>("HEdt")->SetWideCaption(u"0");
        EXPECT_FALSE(form.Accept()) << "0.10 pt at least";
        form.Find<platform::TValEdit>("HEdt")->SetWideCaption(u"3");
        return true;
    };
    ASSERT_TRUE(ShowHorizontalRuleDialog(props, 9071));
    // Exactly 4536 and not just near it: a width the user didn't retype is taken from the
    // converted value and not from the rounded text in the box.
    EXPECT_EQ(props.GetProp(RuleProp::Width), 4536) << "the length switched to, not retyped";
    EXPECT_EQ(props.GetProp(RuleProp::Percent), 0);
    // The 3 points typed, at 20 twips a point.
    EXPECT_EQ(props.GetProp(RuleProp::Height), 60);
    // The default was saved after the change of unit, so it holds the length and not the 50 %.
    EXPECT_NE(platform::GeneralOptions().HRProps.find("{\\sp{\\sn dxWidthHR}{\\sv 4536}}"),
              std::string::npos);
}

TEST_F(HorizontalRuleTest, WithTheOptionOnARuleGoesInWithoutTheDialogInAParagraphOfItsOwn)
{
    SetText({u"avantaprès"});
    // Between the two words, so the insertion has to split the paragraph.
    SetCaret(0, 5);
    platform::GeneralOptions().FlagsDOff |= platform::FlagsDOff::RulesWithoutDialog;
    // Counts openings of the form; it must stay at 0, since the option is set.
    int runs = 0;
    dialogruns::AcceptRun<dialogs::THRForm>() = [&runs](THRForm&) {
        ++runs;
        return true;
    };
    const int32_t undo = editing::UndoListCount(*Doc);
    EXPECT_TRUE(ShowInsertHorizontalRuleDialog(*Doc));
    EXPECT_EQ(runs, 0);
    // Splitting the paragraph and inserting the rule must form a single step, so that the one undo
    // below joins the text again.
    EXPECT_EQ(editing::UndoListCount(*Doc), undo + 1);
    EXPECT_EQ(Text(0), u"avant");
    EXPECT_EQ(Text(Doc->ParagraphCount() - 1), u"après");
    EXPECT_GE(Doc->ParagraphCount(), 3) << "the rule's paragraph between them";
    editing::UndoLast(*Doc);
    EXPECT_EQ(Text(), u"avantaprès");
}

// The rule goes in wherever the caret stands, in a paragraph of its own, as one step named after it.
TEST_F(HorizontalRuleTest, ARuleGoesInAtAParagraphsStartEndOrInAnEmptyOne)
{
    struct TCase {
        const char* Name;
        std::vector<std::u16string> Paragraphs;
        // Where the caret stands before the insertion. The rows cover the places where there is no
        // text on one or both sides to split.
        int32_t Paragraph, Offset;
    };
    const TCase cases[] = {
        {"an empty paragraph", {u"avant", u"", u"après"}, 1, 0},
        {"the only, empty paragraph", {u""}, 0, 0},
        {"a paragraph's start", {u"avant", u"après"}, 1, 0},
        {"a paragraph's end", {u"avant", u"après"}, 0, 5},
    };
    platform::GeneralOptions().FlagsDOff |= platform::FlagsDOff::RulesWithoutDialog;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetText(c.Paragraphs);
        // The text in 11 points.
        host::TMemory eleven;
        // Sizes are in half points, so 22 is 11 points.
        model::AppendRunCode(eleven, uint8_t(model::CharAttr::Size), 22);
        // The code goes to the start of every paragraph, empty ones included, so that there is a
        // size to inherit wherever the caret stands.
        for (int32_t p = 0; p < Doc->ParagraphCount(); ++p)
            ASSERT_TRUE(Doc->Paragraph(p)->InsertContent(0, eleven.Data(), eleven.Size()).IsOk());
        SetCaret(c.Paragraph, c.Offset);
        // The bar after each paragraph makes the breaks part of the comparison: "avant||après|"
        // differs from "avant|après|", so an empty paragraph left over after the undo is noticed.
        std::u16string before;
        for (int32_t p = 0; p < Doc->ParagraphCount(); ++p)
            before += Text(p) + u"|";
        model::TCharFormat around;
        Doc->CharFormatInParagraph(c.Paragraph, c.Offset, around);
        // Makes sure that the size took hold; without it, the comparison after the insertion could
        // pass on two equal defaults.
        ASSERT_EQ(around[model::CharAttr::Size], 22);
        const int32_t undo = Doc->UndoIndex;
        EXPECT_TRUE(ShowInsertHorizontalRuleDialog(*Doc));
        // Stops here if there is no new step, because the next line reads the operation at that
        // index.
        ASSERT_EQ(Doc->UndoIndex, undo + 1) << "one step";
        EXPECT_EQ(editing::OperationAt(*Doc, Doc->UndoIndex)->Kind, model::TOperationKind::HorizontalLine);
        // Shapes marked as removed stay in the list, and this counts only the live ones.
        int32_t rules = 0;
        for (const auto& shape : Doc->Shapes().All())
            rules += shape->IsHorizontalRule() && !(shape->Flags & model::ShapeFlag::Removed) ? 1 : 0;
        EXPECT_EQ(rules, 1);
        // Text typed after the rule is in the face and size of the text around it.
        for (int32_t p = 0; p < Doc->ParagraphCount(); ++p)
            if (Doc->Paragraph(p)->HasFlag(model::ParFlag::HorizontalRule)) {
                // Read at the last position of the rule's paragraph, behind the rule, which is
                // where further typing would take its format from.
                model::TCharFormat after;
                Doc->CharFormatInParagraph(p, Doc->ParagraphLength(p) - 1, after);
                EXPECT_EQ(after[model::CharAttr::Size], around[model::CharAttr::Size]);
                EXPECT_EQ(after[model::CharAttr::Font], around[model::CharAttr::Font]);
            }
        // The texts around it are whole.
        for (const std::u16string& text : c.Paragraphs)
            if (!text.empty()) {
                // The insertion shifts paragraph numbers differently in each row, so the text is
                // looked for in any paragraph.
                bool found = false;
                for (int32_t p = 0; p < Doc->ParagraphCount(); ++p)
                    found = found || Text(p) == text;
                EXPECT_TRUE(found) << host::Utf16ToUtf8(text);
            }
        editing::UndoLast(*Doc);
        // Built just like the first snapshot, so one undo has to restore both the texts and their
        // breaks.
        std::u16string after;
        for (int32_t p = 0; p < Doc->ParagraphCount(); ++p)
            after += Text(p) + u"|";
        EXPECT_EQ(after, before);
    }
}

} // namespace
} // namespace dialogs
