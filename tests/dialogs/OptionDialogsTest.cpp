// The small option dialogs without their forms: font sizes, optional messages, plain-text saving, the
// caret and the default zoom.

#include "dialogs/tools/OptionDialogs.h"
#include "tests/support/DialogRuns.h"

#include "host/base/Utf.h"

#include "dialogs/tools/OptionsShell.h"

#include "model/DocTypes.h"
#include "platform/Services.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TCheckListBox.h"
#include "platform/controls/TColorPal.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TListBox.h"
#include "platform/controls/TValEdit.h"
#include "platform/dialogs/ColorPalForms.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dialogs;

namespace {

// Takes the place of the program's message boxes for as long as it lives. Texts are collected
// instead of shown, so a test does not wait for a user and can check what was said.
class TInfoBoxes final : public platform::TMessageBoxPresenter {
public:
    TInfoBoxes() { platform::Services().Install(this); }
    ~TInfoBoxes() override { platform::Services().Uninstall(this); }
    // The kind and the buttons are ignored and the answer is Ok whatever was asked.
    platform::ModalResult ShowMessageBox(std::string_view text, platform::TMessageKind, uint16_t) override
    {
        Texts.emplace_back(text);
        return platform::ModalResult::Ok;
    }
    std::vector<std::string> Texts;
};

} // namespace

// Sizes are rounded to the half point and kept sorted; a listed size is only selected; the upper limit
// is the one the settings keep at the next start.
TEST(OptionDialogsTest, FontSizes)
{
    // The editor begins with the default sizes themselves, so there is nothing to reset until a
    // size is added.
    TFontSizesEditor editor(platform::DefaultFontSizes());
    EXPECT_FALSE(editor.CanReset());
    struct TCase {
        const char* Name;
        // The input is in tenths of a point and the stored sizes are in half points: 12 points are
        // 120 here and 24 in the list.
        int32_t Tenths;
        bool Added;
        int32_t HalfPoints;
        std::string Text;
    };
    // 103 tenths are 20.6 half points, rounded to 21, while 102 are 20.4, rounded to 20. 19 tenths
    // would round to the permitted 4 but are refused, so the limit applies to the size before
    // rounding. 10005 lies just above the upper limit.
    const TCase cases[] = {
        {"10,3 rounds to 10,5", 103, true, 21, "10,5"}, {"10,2 rounds to 10", 102, true, 20, "10"},
        {"a listed size", 120, true, 24, "12"},         {"the smallest", 20, true, 4, "2"},
        {"below the smallest", 19, false, 0, ""},       {"1000 points", 10000, true, 2000, "1000"},
        {"1000,5 points", 10005, false, 0, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Taken before the call, because a refused size must leave the list at the same length.
        const size_t count = editor.Sizes().size();
        EXPECT_EQ(editor.Add(c.Tenths), c.Added);
        if (!c.Added) {
            EXPECT_EQ(editor.Sizes().size(), count);
            continue;
        }
        // True from Add covers a new size and one already listed. Either way the selection must
        // end on it.
        EXPECT_EQ(editor.Sizes()[size_t(editor.Selected())], c.HalfPoints);
        EXPECT_EQ(TFontSizesEditor::SizeText(c.HalfPoints), c.Text);
        EXPECT_TRUE(std::is_sorted(editor.Sizes().begin(), editor.Sizes().end()));
    }
    // 10 and 12 were among the 16 defaults and were only selected, so five accepted calls add
    // three sizes.
    EXPECT_EQ(editor.Sizes().size(), 16u + 3u) << "10,5, 2 and 1000 were new";
    EXPECT_TRUE(editor.CanReset());
    editor.Reset();
    EXPECT_FALSE(editor.CanReset());
    EXPECT_EQ(editor.Selected(), 0);

    // The last size stays, with a word.
    TInfoBoxes boxes;
    TFontSizesEditor one({24});
    // The message goes to the presenter installed just above; without it a real box would be asked
    // for.
    EXPECT_FALSE(one.Remove());
    EXPECT_EQ(one.Sizes(), std::vector<int32_t>{24});
    EXPECT_EQ(boxes.Texts,
              (std::vector<std::string>{"Les tailles de police doivent inclure au moins un élément."}));
    TFontSizesEditor two({20, 24, 28});
    // Index 2 is the last of three. After the removal two sizes are left, and index 1 is the last
    // of them.
    two.Select(2);
    EXPECT_TRUE(two.Remove());
    EXPECT_EQ(two.Selected(), 1) << "the last is selected when the removed one was last";
}

// The optional messages: the list's order, the texts with their markers, the answers offered and what
// unchecking stores.
TEST(OptionDialogsTest, OptionalMessages)
{
    // The order lists message numbers, so a position in the list is not the number under which an
    // answer is stored. The 45 entries are the 46 numbers without 8.
    const std::vector<int>& order = TOptionalMessagesEditor::Order();
    EXPECT_EQ(order.size(), 45u);
    EXPECT_EQ(std::count(order.begin(), order.end(), 8), 0) << "entry 8 is empty";
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    // unique moves repeats to the back and returns the new end. Getting the old end back means
    // that no number occurs twice, which needs the sort above to bring equal numbers together.
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());

    EXPECT_EQ(
        TOptionalMessagesEditor::ItemText(4),
        "Corvalen a trouvé des copies de secours de documents (#). Voulez-vous récupérer ces documents ?");
    // A list item has one line, so the message's line breaks are taken out there; the hint keeps
    // them.
    EXPECT_EQ(TOptionalMessagesEditor::ItemText(1).find('\r'), std::string::npos);
    EXPECT_NE(TOptionalMessagesEditor::HintText(1).find('\r'), std::string::npos);
    EXPECT_NE(TOptionalMessagesEditor::ItemText(1).find("\"###\""), std::string::npos);

    // The numbers are those of buttons, which ButtonCaption turns into text, and not positions
    // within the message's own set. This is why a message with OK alone gives 2 and not 0.
    EXPECT_EQ(TOptionalMessagesEditor::AnswerButtons(3), (std::vector<int>{0, 1})) << "Annuler left out";
    EXPECT_EQ(TOptionalMessagesEditor::AnswerButtons(21), (std::vector<int>{2})) << "OK only";
    EXPECT_EQ(TOptionalMessagesEditor::ButtonCaption(2), "OK");

    // One byte per message number. 0 means that the message is still shown, which is the checked
    // state.
    std::array<uint8_t, 46> answers{};
    // The high bit says that the message is no longer shown and the low bits hold the button
    // answered for it: 0x81 is 0x80 plus button 1.
    answers[10] = 0x81; // kept "Non"
    TOptionalMessagesEditor editor(answers);
    EXPECT_TRUE(editor.Checked(0));
    EXPECT_FALSE(editor.Checked(10));
    EXPECT_EQ(editor.Answer(10), 1);
    struct TCase {
        const char* Name;
        int Message;
        uint8_t Stored;
    };
    // Unchecking stores the first answer offered. With Non and Ignorer that is button 1, so 0x80 +
    // 1 = 0x81.
    const TCase cases[] = {
        {"Oui and Non: Oui", 0, 0x80},
        {"Non and Ignorer: the first of them", 5, 0x81},
        {"OK only", 21, 0x82},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        editor.SetChecked(c.Message, false);
        EXPECT_EQ(editor.Answers()[size_t(c.Message)], c.Stored);
        // Checking again clears the whole byte, so the answer is forgotten along with the mark.
        editor.SetChecked(c.Message, true);
        EXPECT_EQ(editor.Answers()[size_t(c.Message)], 0);
    }
    // Only the answer changes, from 0x81 to 0x80. The message stays unchecked.
    editor.SetAnswer(10, 0);
    EXPECT_EQ(editor.Answers()[10], 0x80);
}

// Plain-text saving, the caret and the default zoom.
TEST(OptionDialogsTest, PlainTextCaretAndZoom)
{
    // An encoding of -1 means that none is fixed. The list still needs a row to show, and that is
    // row 1.
    TPlainTextSettings conversion{-1, 2};
    EXPECT_FALSE(conversion.Fixed());
    EXPECT_EQ(conversion.ListIndex(), 1);
    EXPECT_EQ(PlainTextEncodingNames().size(), 12u);
    EXPECT_EQ(LineEndNames().size(), 4u);

    platform::TEditOptions options;
    TCaretOptionsEditor caret(options);
    caret.SetInsertColor(0xFFFFFF);
    caret.SetOvertypeColor(0x0000FF);
    // Neither 25 nor the 0 given as indicator size below comes back in CaretFlags: both lie
    // outside what is allowed and are brought within the limits.
    caret.SetInsertWidth(25);
    caret.SetIndicatorSize(0);
    caret.SetIndicatorShown(true);
    caret.CopyTo(options);
    EXPECT_EQ(options.CaretCol, 0) << "white is the inverting caret";
    EXPECT_EQ(options.CaretOvrCol, 255);
    EXPECT_EQ(options.CaretFlags, (std::array<uint8_t, 4>{1, 20, 5, 1}));

    // 0 stands for no default zoom, so the editor starts switched off and a choice made in this
    // state is ignored.
    TDefaultZoomEditor zoom(0);
    EXPECT_FALSE(zoom.Enabled());
    zoom.Choose(200);
    EXPECT_EQ(zoom.Zoom(), 0) << "nothing while unchecked";
    zoom.SetEnabled(true);
    // Switching on starts at 100; the 200 chosen while it was off was not kept for later.
    EXPECT_EQ(zoom.Zoom(), 100);
    zoom.Choose(-4);
    EXPECT_FALSE(zoom.ShowsPercent()) << "two pages shows an empty edit";
    // 9 is too small to be a percentage, so the two-page choice, stored as -4, stays. 75 is
    // accepted and replaces it.
    zoom.SetPercent(9);
    EXPECT_EQ(zoom.Zoom(), -4);
    zoom.SetPercent(75);
    EXPECT_EQ(zoom.Zoom(), 75);
    zoom.SetEnabled(false);
    EXPECT_EQ(zoom.Zoom(), 0);
}

namespace {

// Finds a control by its name in the layout and checks its type. An ASSERT cannot be used in a
// function that returns a value, so a failure is recorded with the name and the null is still
// returned.
template <typename T> T* Control(platform::TForm& form, const char* name)
{
    T* control = dynamic_cast<T*>(form.FindComponent(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

class OptionDialogFormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::InitControlFramework();
        platform::TForm::SetScreenTextHeight(platform::TForm::LayoutTextHeight);
    }
    void TearDown() override
    {
        // The tests replace this runner with one that plays the user, often capturing their local
        // variables. It is exchanged here so that no such function outlives its test.
        dialogruns::AcceptRun<platform::TForm>() = [](platform::TForm& form) {
            return form.ShowModal() == platform::ModalResult::Ok;
        };
    }
    // As a member it is installed before SetUp runs, so each form test has its messages collected
    // from the start.
    TInfoBoxes m_boxes;
};

} // namespace

// Font sizes typed in the edit: added in their place with the decimal comma; past 1000 points the edit
// refuses and the list stays; Annuler leaves the sizes alone.
TEST_F(OptionDialogFormsTest, FontSizesForm)
{
    std::vector<int32_t> sizes = platform::DefaultFontSizes();
    std::vector<std::string> shown;
    // The runner is called with the form ready and stands for its whole modal run. Its result is
    // the button pressed: true for OK, false for Annuler.
    dialogruns::AcceptRun<platform::TForm>() = [&](platform::TForm& form) {
        auto* edit = Control<platform::TUpDownEdit>(form, "SizeEdt");
        auto* add = Control<platform::TButton>(form, "AddBtn");
        auto* list = Control<platform::TListBox>(form, "SizesLst");
        EXPECT_FALSE(Control<platform::TControl>(form, "ResetBtn")->Enabled());
        // The decimal comma is part of what is tested: "10,3" has to be read as 103 tenths and
        // shown as "10,5".
        edit->SetWideCaption(u"10,3");
        add->Click();
        shown.push_back(host::Utf16ToUtf8(list->Items().GetW(list->ItemIndex())));
        edit->SetWideCaption(u"1000,5");
        add->Click();
        // 16 defaults and one new size. The refused 1000,5 must not have added an eighteenth.
        EXPECT_EQ(list->Items().Count(), 17);
        EXPECT_TRUE(Control<platform::TControl>(form, "ResetBtn")->Enabled());
        return true;
    };
    EXPECT_TRUE(ShowFontSizesDialog(sizes));
    EXPECT_EQ(shown, std::vector<std::string>{"10,5"});
    EXPECT_EQ(sizes.size(), 17u);
    // 21 half points are the 10,5 just added. binary_search finds it reliably only in a sorted
    // list, so the size must have gone to its place and not to the end.
    EXPECT_TRUE(std::binary_search(sizes.begin(), sizes.end(), 21));
    EXPECT_EQ(m_boxes.Texts.size(), 1u) << "the edit's own range message";

    dialogruns::AcceptRun<platform::TForm>() = [](platform::TForm& form) {
        // Resets the form's own copy to 16 sizes. The caller's 17 must survive, as the run ends
        // with Annuler.
        Control<platform::TButton>(form, "ResetBtn")->Click();
        return false;
    };
    EXPECT_FALSE(ShowFontSizesDialog(sizes));
    EXPECT_EQ(sizes.size(), 17u);
}

// Plain-text files: OK with the conversion window keeps the line end; the fixed choice stores both.
TEST_F(OptionDialogFormsTest, PlainTextForm)
{
    int32_t encoding = -1;
    uint8_t lineEnd = 2;
    dialogruns::AcceptRun<platform::TForm>() = [](platform::TForm& form) {
        // The encoding list shows a row but cannot be used as long as the encoding is left to the
        // conversion window.
        EXPECT_FALSE(Control<platform::TControl>(form, "EncLst")->Enabled());
        EXPECT_EQ(Control<platform::TListBox>(form, "EncLst")->ItemIndex(), 1);
        return true;
    };
    EXPECT_TRUE(ShowPlainTextSettings(encoding, lineEnd));
    EXPECT_EQ(encoding, -1);
    // The line end comes back as it was given, even though no encoding is fixed.
    EXPECT_EQ(lineEnd, 2);
    dialogruns::AcceptRun<platform::TForm>() = [](platform::TForm& form) {
        auto* fixed = Control<platform::TRadioButton>(form, "FixedRb");
        fixed->SetChecked(true);
        fixed->Click();
        EXPECT_TRUE(Control<platform::TControl>(form, "EncLst")->Enabled());
        // The positions chosen here are the stored values themselves, 6 for the encoding and 1 for
        // the line end.
        Control<platform::TListBox>(form, "EncLst")->SetItemIndex(6);
        Control<platform::TComboBox>(form, "LineEndCmb")->SetItemIndex(1);
        return true;
    };
    EXPECT_TRUE(ShowPlainTextSettings(encoding, lineEnd));
    EXPECT_EQ(encoding, 6);
    EXPECT_EQ(lineEnd, 1);
}

// The default zoom: "Deux pages" empties the percentage; unchecked means 0.
TEST_F(OptionDialogFormsTest, DefaultZoomForm)
{
    int32_t zoom = 0;
    dialogruns::AcceptRun<platform::TForm>() = [](platform::TForm& form) {
        // A zoom of 0 opens the form with its box unchecked, and the choices below it stay
        // disabled until the box is checked.
        EXPECT_FALSE(Control<platform::TControl>(form, "TwoPagesRb")->Enabled());
        auto* box = Control<platform::TCheckBox>(form, "ZoomBx");
        box->SetChecked(true);
        EXPECT_EQ(Control<platform::TUpDownEdit>(form, "PercentEdt")->Value(), 100);
        Control<platform::TControl>(form, "TwoPagesRb")->Click();
        // Two pages has no percentage, so the edit becomes undefined and does not keep the 100 it
        // has just shown.
        EXPECT_TRUE(Control<platform::TUpDownEdit>(form, "PercentEdt")->Undefined());
        EXPECT_TRUE(Control<platform::TRadioButton>(form, "TwoPagesRb")->Checked());
        return true;
    };
    EXPECT_TRUE(ShowDefaultZoomDialog(zoom));
    EXPECT_EQ(zoom, -4);
}

// Optional messages: unchecking shows the answer box with the confirmation's own buttons.
TEST_F(OptionDialogFormsTest, OptionalMessagesForm)
{
    std::array<uint8_t, 46> answers{};
    dialogruns::AcceptRun<platform::TForm>() = [](platform::TForm& form) {
        auto* list = Control<platform::TCheckListBox>(form, "MsgLst");
        auto* combo = Control<platform::TComboBox>(form, "AnswerCmb");
        EXPECT_FALSE(combo->Visible());
        const auto& order = TOptionalMessagesEditor::Order();
        // Message 21 is found by its position in the display order, because the list control
        // counts rows and not message numbers.
        const int okOnly = int(std::find(order.begin(), order.end(), 21) - order.begin());
        list->SetItemIndex(okOnly);
        // Every message starts checked, so one toggle unchecks this one and makes the answer box
        // appear.
        list->Toggle(okOnly);
        EXPECT_TRUE(combo->Visible());
        EXPECT_EQ(combo->Items().Count(), 1);
        return true;
    };
    EXPECT_TRUE(ShowOptionalMessages(answers));
    // The result is stored under the message number 21, not under the row: 0x80 plus button 2, OK.
    EXPECT_EQ(answers[21], 0x82);
}

// The caret: white chosen for the insertion caret is stored as 0.
TEST_F(OptionDialogFormsTest, CaretForm)
{
    platform::TEditOptions options;
    // Starts from another color than white, so the 0 at the end can only come from the choice made
    // in the form.
    options.CaretCol = 0x123456;
    dialogruns::AcceptRun<platform::TForm>() = [](platform::TForm& form) {
        auto* combo = Control<platform::TColorPalComboBox>(form, "InsColorCmb");
        combo->Palette().Color = 0xFFFFFF;
        // Setting the palette's color in code is not a user's choice, so the change handler is
        // called by hand to pass the color on.
        combo->OnChange(combo);
        return true;
    };
    EXPECT_TRUE(ShowCaretOptions(options));
    EXPECT_EQ(options.CaretCol, 0);
}

// The formats a template is kept for: the saveable ones in the order of their codes, one per stored
// template, each under its own name; a code that is not listed shows as the first.
TEST(TemplateFormatsTest, EachStoredTemplateHasItsSaveableFormatAndName)
{
    struct TRow {
        model::DocFormat Format;
        const char* Name;
    };
    const TRow rows[] = {
        {model::DocFormat::Rtf, "Document RTF"},
        {model::DocFormat::Doc, "Document MS Word DOC"},
        {model::DocFormat::Docx, "Document MS Word DOCX"},
        {model::DocFormat::EncryptedRtf, "Document COD crypté"},
        {model::DocFormat::PlainText, "Texte pur"},
    };
    ASSERT_EQ(TemplateFormats().size(), std::size(rows));
    // Formats and stored templates share their indexes, so both lists must have the same length; a
    // format added to one needs a slot in the other.
    ASSERT_EQ(TemplateFormats().size(), platform::TDefDocTemplates().Templates.size());
    for (size_t slot = 0; slot < std::size(rows); ++slot) {
        SCOPED_TRACE(rows[slot].Name);
        EXPECT_EQ(TemplateFormats()[slot], uint8_t(rows[slot].Format));
        EXPECT_EQ(TemplateFormatName(uint8_t(rows[slot].Format)), rows[slot].Name);
    }
    // These two formats have codes but are not among the listed ones, so the name falls back to
    // that of the first row.
    for (model::DocFormat unlisted : {model::DocFormat::Odt, model::DocFormat::Write}) {
        SCOPED_TRACE(int(unlisted));
        EXPECT_EQ(TemplateFormatName(uint8_t(unlisted)), "Document RTF");
    }
}

// Formats and templates: the default format follows the box; Annuler gives nothing back.
TEST_F(OptionDialogFormsTest, FormatsAndTemplatesForm)
{
    platform::TDefDocTemplates templates;
    dialogruns::AcceptRun<platform::TForm>() = [](platform::TForm& form) {
        auto* combo = Control<platform::TComboBox>(form, "DefaultCmb");
        EXPECT_EQ(combo->ItemIndex(), 0);
        combo->SetItemIndex(4);
        // The handler is called as the combo would call it after a user's choice, so the form has
        // really taken the new format when Annuler drops it.
        combo->OnChange(combo);
        return false;
    };
    EXPECT_FALSE(ShowFormatsAndTemplates(templates, NullOptionsShell()));
    EXPECT_EQ(templates.DefDocFmt, platform::TDefDocTemplates().DefDocFmt);
    dialogruns::AcceptRun<platform::TForm>() = [](platform::TForm& form) {
        auto* combo = Control<platform::TComboBox>(form, "DefaultCmb");
        combo->SetItemIndex(4);
        combo->OnChange(combo);
        // The template box follows the default format: its name changes as soon as the handler has
        // run, before the form is accepted.
        EXPECT_EQ(host::Utf16ToUtf8(Control<platform::TEdit>(form, "TemplateEdt")->GetWideCaption()),
                  "Normal.rtf");
        return true;
    };
    EXPECT_TRUE(ShowFormatsAndTemplates(templates, NullOptionsShell()));
    // What is stored is the format's code from the list and not the row 4 itself; by the table
    // above, that row is plain text.
    EXPECT_EQ(templates.DefDocFmt, TemplateFormats()[4]);
}
