// The paragraph dialog: its rules on the record (the hanging indent, automatic spacing, line spacing
// in lines or points), and the form from its stored layout with its checks.

#include "dialogs/format/FormatDialogHost.h"
#include "tests/support/DialogRuns.h"
#include "dialogs/format/ParFormat.h"
#include "dialogs/format/ParFormatForm.h"
#include "dialogs/format/TabStopsForm.h"
#include "tests/dialogs/DialogsTestSupport.h"

#include "layout/ParFormatClipboard.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TValEdit.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace {

using namespace dialogs;
using namespace platform;
using namespace model::ParAttr;
using model::Unset;

// Every slot starts from the defaults, which the expected values below rely on: both indents 0,
// widow control 0, and a line spacing that becomes 240 twips once "Exactement" or "Au moins" is
// chosen.
model::TParFormat Body()
{
    model::TParFormat format;
    model::DefaultParFormat(format);
    return format;
}

// Indents are in twips, and the first line is stored relative to the left indent. It therefore
// starts at 1440 - 360 = 1080, and that is the left indent the editor shows, not the stored 1440.
model::TParFormat Hanging()
{
    model::TParFormat format = Body();
    model::SetParAttr(format, LeftIndent, 1440);
    model::SetParAttr(format, FirstIndent, -360);
    return format;
}

// Each case builds a new editor on its own start record, runs one action and reads the slots back,
// so no case depends on the one before it.
TEST(ParFormatEditorTest, EachChangeWritesItsSlotsAndKeepsTheShownLeftIndent)
{
    struct TCase {
        const char* Name;
        model::TParFormat Start;
        std::function<void(TParFormatEditor&)> Act;
        // Slot to stored value after the action. Slots left out are not compared, so a case lists
        // each one its action is meant to touch.
        std::map<int, int32_t> Expected;
    };
    // The shown left indent is the stored one plus a negative first indent, and changes of first
    // line keep it fixed. Typing 2000 under a first line hanging by 360 stores 2360; choosing 500
    // negative on a shown 1080 stores 1580. A distance of -1 stands for the empty box and gives
    // 720. Spacing arrives in hundredths of a point, so 600 becomes 120 twips, while negative
    // input gives the automatic mark -20, whatever its size. "Exactement" is stored as a negative
    // spacing, and a multiple counts 240 for each line.
    const TCase cases[] = {
        {"a hanging indent shows the first line's place",
         Hanging(),
         [](TParFormatEditor&) {},
         {{LeftIndent, 1440}, {FirstIndent, -360}}},
        {"left typed under a hanging first line",
         Hanging(),
         [](TParFormatEditor& e) { e.SetLeftShown(2000); },
         {{LeftIndent, 2360}, {FirstIndent, -360}}},
        {"Positif with De empty",
         Body(),
         [](TParFormatEditor& e) { e.ChooseFirstLine(TFirstLineKind::Positive, -1); },
         {{FirstIndent, 720}, {LeftIndent, 0}}},
        {"Négatif with De empty keeps the shown left",
         Body(),
         [](TParFormatEditor& e) { e.ChooseFirstLine(TFirstLineKind::Negative, -1); },
         {{FirstIndent, -720}, {LeftIndent, 720}}},
        {"Positif after a hanging indent",
         Hanging(),
         [](TParFormatEditor& e) { e.ChooseFirstLine(TFirstLineKind::Positive, 360); },
         {{FirstIndent, 360}, {LeftIndent, 1080}}},
        {"( Aucun )",
         Hanging(),
         [](TParFormatEditor& e) { e.ChooseFirstLine(TFirstLineKind::Zero, 360); },
         {{FirstIndent, 0}, {LeftIndent, 1080}}},
        {"De typed with Négatif",
         Hanging(),
         [](TParFormatEditor& e) { e.SetFirstLineBy(500, TFirstLineKind::Negative); },
         {{FirstIndent, -500}, {LeftIndent, 1580}}},
        {"auto spacing",
         Body(),
         [](TParFormatEditor& e) { e.SetSpaceHundredths(SpaceBefore, -100); },
         {{SpaceBefore, -20}}},
        {"a small negative spacing is automatic",
         Body(),
         [](TParFormatEditor& e) { e.SetSpaceHundredths(SpaceAfter, -20); },
         {{SpaceAfter, -20}}},
        {"6 pt after",
         Body(),
         [](TParFormatEditor& e) { e.SetSpaceHundredths(SpaceAfter, 600); },
         {{SpaceAfter, 120}}},
        {"Exactement",
         Body(),
         [](TParFormatEditor& e) { e.ChooseLineSpacing(TLineSpacingKind::Exactly); },
         {{LineSpacing, -240}, {LineSpacingMultiple, 0}}},
        {"Au moins",
         Body(),
         [](TParFormatEditor& e) { e.ChooseLineSpacing(TLineSpacingKind::AtLeast); },
         {{LineSpacing, 240}, {LineSpacingMultiple, 0}}},
        {"Multiple typed 2",
         Body(),
         [](TParFormatEditor& e) { e.SetLineSpacingValue(200, TLineSpacingKind::Multiple); },
         {{LineSpacing, 480}, {LineSpacingMultiple, 1}}},
        {"Exactement typed 18 pt",
         Body(),
         [](TParFormatEditor& e) { e.SetLineSpacingValue(1800, TLineSpacingKind::Exactly); },
         {{LineSpacing, -360}, {LineSpacingMultiple, 0}}},
        {"line spacing list made not set takes the value with it",
         Body(),
         [](TParFormatEditor& e) { e.MakeUnset(LineSpacingMultiple); },
         {{LineSpacing, Unset}, {LineSpacingMultiple, Unset}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TParFormatEditor editor(c.Start, 0);
        c.Act(editor);
        // Only the listed slots are read back; the slot number in the message tells which half of
        // a pair went wrong.
        for (const auto& [slot, value] : c.Expected)
            EXPECT_EQ(editor.Get(slot), value) << "slot " << slot;
    }
    // Reading is checked apart from writing: 1440 - 360 gives the shown 1080, and the sign of the
    // first indent gives the kind.
    TParFormatEditor hanging(Hanging(), 0);
    EXPECT_EQ(hanging.LeftShown(), 1080);
    EXPECT_EQ(hanging.FirstLineKind(), TFirstLineKind::Negative);
}

TEST(ParFormatEditorTest, AnIndentTheRecordCannotKeepIsRefusedInsteadOfWrapping)
{
    // The shown left indent starts at 0. Hanging the first line by 31680 keeps it there by storing
    // 31680 on the left and -31680 on the first line, both still inside the 16-bit range.
    TParFormatEditor editor(Body(), 0);
    // 31680 shown under a first line hanging by 31680 would store 63360 in a 16-bit slot.
    ASSERT_TRUE(editor.SetFirstLineBy(31680, TFirstLineKind::Negative));
    EXPECT_FALSE(editor.SetLeftShown(31680));
    EXPECT_EQ(editor.LeftShown(), 0) << "the record keeps its last good indents";
    // A shown indent of 0 needs 0 + 31680 in the slot, which fits, so the earlier refusal does not
    // block later good values.
    EXPECT_TRUE(editor.SetLeftShown(0));
    EXPECT_EQ(editor.Get(LeftIndent), 31680);
    // The limit itself was accepted above; one twip more is refused, so 31680 is an inclusive
    // bound.
    EXPECT_FALSE(editor.ChooseFirstLine(TFirstLineKind::Negative, 31680 + 1));
}

// The same stored pair can be shown in two ways, so the kind currently selected is passed in as
// well. 480 in lines reads as "double" unless "Multiple" is already selected, in which case it
// stays there with the value 200.
TEST(ParFormatEditorTest, LineSpacingShowsInTheListAndTheEditAsTheUserKnowsIt)
{
    struct TCase {
        const char* Name;
        // With Multiple at 1, Spacing counts 240 for a line; with 0 it is in twips, negative for
        // an exact height and positive for a minimum.
        int32_t Spacing, Multiple;
        TLineSpacingKind Current;
        TLineSpacingKind Shown;
        // In hundredths of a line or of a point: 300 / 240 gives 125, and 240 twips are 12 pt, so
        // 1200. Unset is expected for the kinds that need no number beside them.
        int32_t Value;
    };
    const TCase cases[] = {
        {"single", 240, 1, TLineSpacingKind::None, TLineSpacingKind::Single, Unset},
        {"one and a half", 360, 1, TLineSpacingKind::None, TLineSpacingKind::OneAndHalf, Unset},
        {"double", 480, 1, TLineSpacingKind::Single, TLineSpacingKind::Double, Unset},
        {"1,25 lines", 300, 1, TLineSpacingKind::None, TLineSpacingKind::Multiple, 125},
        {"Multiple chosen stays with 2 lines", 480, 1, TLineSpacingKind::Multiple, TLineSpacingKind::Multiple,
         200},
        {"exactly 12 pt", -240, 0, TLineSpacingKind::None, TLineSpacingKind::Exactly, 1200},
        {"at least 12 pt", 240, 0, TLineSpacingKind::None, TLineSpacingKind::AtLeast, 1200},
        {"not set", Unset, 1, TLineSpacingKind::None, TLineSpacingKind::None, Unset},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        model::TParFormat format = Body();
        model::SetParAttr(format, LineSpacing, c.Spacing);
        model::SetParAttr(format, LineSpacingMultiple, c.Multiple);
        TParFormatEditor editor(format, 0);
        // Starts at 0 so that a case expecting Unset passes only when the call really writes its
        // output.
        int32_t value = 0;
        EXPECT_EQ(editor.LineSpacingShown(c.Current, value), c.Shown);
        EXPECT_EQ(value, c.Value);
    }
}

// The two records differ in all four slots that must survive, so a paste that copied any of them
// would be noticed. The alignment is the counterpart: it must change, which proves that the paste
// happened at all.
TEST(ParFormatEditorTest, PastingKeepsTheStyleTheOutlineLevelAndTheList)
{
    model::TParFormat own = Body();
    model::SetParAttr(own, Style, 3);
    model::SetParAttr(own, OutlineLevel, 1);
    model::SetParAttr(own, ListLevel, 2);
    model::SetParAttr(own, InTable, 1);
    model::TParFormat clipboard = Body();
    model::SetParAttr(clipboard, Alignment, 1);
    model::SetParAttr(clipboard, Style, 7);
    model::SetParAttr(clipboard, OutlineLevel, 4);
    model::SetParAttr(clipboard, ListLevel, 5);
    model::SetParAttr(clipboard, InTable, 0);
    TParFormatEditor editor(own, 0);
    editor.Paste(clipboard);
    EXPECT_EQ(editor.Get(Alignment), 1);
    // These are the values set on the paragraph itself, not 7, 4, 5 and 0 from the clipboard.
    for (const auto& [slot, kept] :
         std::map<int, int32_t>{{Style, 3}, {OutlineLevel, 1}, {ListLevel, 2}, {InTable, 1}})
        EXPECT_EQ(editor.Get(slot), kept) << "slot " << slot;
}

// A host that has no copied character format and refuses each template change. It lets the tests
// see whether the form got as far as asking.
class TNoTemplateHost final : public TFormatDialogHost {
public:
    bool HasCopiedCharFormat() const override { return false; }
    model::TCharFormat CopiedCharFormat() const override { return {}; }
    void CopyCharFormat(const model::TCharFormat&) override {}
    // The edit callback is never run, so no document is needed; only the question is recorded.
    bool ApplyToTemplate(std::string_view message, const std::function<void(model::TDoc&)>&) override
    {
        Asked.emplace_back(message);
        return false;
    }
    std::vector<std::string> Asked;
};

// Holds the form under test and the helpers that reach its controls by name. The helpers work on
// the form made last, so Form() has to be called before any of them.
class ParFormatFormTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        uitest::UiTest::SetUp();
        // The paragraph clipboard outlives a single form, so it is emptied before and after each
        // test; otherwise a copy made in one test would be visible in the next.
        layout::ParFormatClipboard().Filled = false;
    }
    void TearDown() override
    {
        // The hook stands in for the user in a modal run. It can capture locals of the test by
        // reference, so it must not stay set after the test ends.
        dialogruns::AcceptRun<dialogs::TParFormatForm>() = nullptr;
        layout::ParFormatClipboard().Filled = false;
        uitest::UiTest::TearDown();
    }
    // A second call leaves the earlier form with the owner and points the helpers at the new one.
    TParFormatForm& Form(const model::TParFormat& format = Body(), uint32_t flags = 0)
    {
        m_form = new TParFormatForm(m_owner.get(), format, flags, Host);
        EXPECT_TRUE(m_form->LayoutStatus.IsOk());
        return *m_form;
    }
    template <typename T> T& Item(const char* name)
    {
        auto* control = m_form->Find<T>(name);
        EXPECT_NE(control, nullptr) << name;
        return *control;
    }
    // Setting the caption is enough to reach the record: the tests read the editor straight
    // afterwards without calling a handler.
    void Type(const char* box, std::u16string_view text) { Item<TValEdit>(box).SetWideCaption(text); }
    void Choose(const char* combo, int32_t index)
    {
        TComboBox& box = Item<TComboBox>(combo);
        box.SetItemIndex(index);
        // The change handler is called by hand here, which is how the selection gets from the list
        // to the form.
        box.OnChange(&box);
    }

    TNoTemplateHost Host;
    dialogstest::TRecordedBoxes Boxes;
    TParFormatForm* m_form = nullptr;
};

// One form is taken through all its controls in turn, so later expectations build on the values
// left by earlier steps.
TEST_F(ParFormatFormTest, TheControlsShowAndWriteTheRecord)
{
    TParFormatForm& form = Form(Hanging());
    // Shown in hundredths of a centimetre: within a few twips.
    EXPECT_NEAR(Item<TValEdit>("LeftEdit").GetTwips(), 1080, 3);
    EXPECT_EQ(Item<TComboBox>("FirstCombo").ItemIndex(), int32_t(TFirstLineKind::Negative));
    EXPECT_NEAR(Item<TValEdit>("FirstEdit").GetTwips(), 360, 3);

    // 2,54 cm is one inch, or 1440 twips. It is the shown indent, so the hanging 360 is added back
    // before storing, giving 1800.
    Type("LeftEdit", u"2,54 cm");
    EXPECT_EQ(form.Editor().Get(LeftIndent), 1440 + 360);
    Type("FirstEdit", u"0");
    EXPECT_EQ(Item<TComboBox>("FirstCombo").ItemIndex(), int32_t(TFirstLineKind::Zero))
        << "0 selects ( Aucun )";

    Type("BeforeEdit", u"auto");
    EXPECT_EQ(form.Editor().Get(SpaceBefore), -20);
    Type("AfterEdit", u"6");
    EXPECT_EQ(form.Editor().Get(SpaceAfter), 120);
    // Typing only changes the record; the refresh writes the boxes again from it, which turns the
    // typed "auto" into the form's own spelling.
    form.Refresh();
    EXPECT_EQ(Item<TValEdit>("BeforeEdit").GetWideCaption(), u"Auto");

    // The default spacing of 240 is kept as a height: stored as -240, shown as 240 / 20 = 12 pt.
    Choose("LineCombo", int32_t(TLineSpacingKind::Exactly));
    EXPECT_EQ(form.Editor().Get(LineSpacing), -240);
    EXPECT_EQ(Item<TValEdit>("LineEdit").GetWideCaption(), u"12 pt");
    // Two lines are also what "double" means, but the list must not jump there while the user is
    // typing a multiple.
    Choose("LineCombo", int32_t(TLineSpacingKind::Multiple));
    Type("LineEdit", u"2");
    EXPECT_EQ(form.Editor().Get(LineSpacing), 480);
    EXPECT_EQ(Item<TComboBox>("LineCombo").ItemIndex(), int32_t(TLineSpacingKind::Multiple));

    Choose("AlignCombo", 1);
    EXPECT_EQ(form.Editor().Get(Alignment), 1);
    // The list has one entry ahead of the levels, so the stored level is the index less one.
    Choose("OutlineCombo", 2);
    EXPECT_EQ(form.Editor().Get(OutlineLevel), 1) << "the second level";
    Item<TCheckBox>("KeepNextCheck").SetChecked(true);
    EXPECT_EQ(form.Editor().Get(KeepWithNext), 1);
    EXPECT_TRUE(form.Accept());
}

TEST_F(ParFormatFormTest, AnIndentPastTheRangeKeepsTheDialogOpenWithTheRangeMessage)
{
    TParFormatForm& form = Form();
    Choose("FirstCombo", int32_t(TFirstLineKind::Negative));
    // 55,88 cm is 22 inches, and 22 × 1440 = 31680, the largest indent allowed.
    Type("FirstEdit", u"55,88");
    ASSERT_EQ(form.Editor().Get(FirstIndent), -31680);
    // The sum would be 31680 + 31680 = 63360. Cut to 16 bits that becomes -2176, the value the
    // next check rules out.
    Type("LeftEdit", u"55,88");
    EXPECT_NE(form.Editor().Get(LeftIndent), int32_t(int16_t(63360))) << "no wrapped indent";
    EXPECT_FALSE(form.Accept());
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_EQ(Boxes.Texts[0], "Le nombre doit être compris entre -55,88 cm et 55,88 cm.");
    // With 0 shown, the stored left indent is 31680 again, so the same form can now be accepted.
    Type("LeftEdit", u"0");
    EXPECT_TRUE(form.Accept());
}

// Accepting, copying and setting the default each run the number check first. The one bad entry
// therefore gives three identical messages, with nothing copied and the host not asked.
TEST_F(ParFormatFormTest, OkCopyAndDefaultRefuseABadNumber)
{
    TParFormatForm& form = Form();
    Type("AfterEdit", u"abc");
    EXPECT_FALSE(form.Accept());
    form.CopyFormat();
    EXPECT_FALSE(layout::ParFormatClipboard().Filled);
    form.ApplyAsDefault();
    EXPECT_TRUE(Host.Asked.empty());
    EXPECT_EQ(Boxes.Texts, (std::vector<std::string>(3, "Le nombre spécifié n'est pas valide.")));
    // Once the number is valid, the same calls go through: the copy fills the clipboard and
    // enables pasting, and the host gets exactly one question.
    Type("AfterEdit", u"3");
    form.CopyFormat();
    EXPECT_TRUE(layout::ParFormatClipboard().Filled);
    EXPECT_TRUE(Item<TButton>("PasteBtn").Enabled());
    form.ApplyAsDefault();
    EXPECT_EQ(Host.Asked.size(), 1u);
}

TEST_F(ParFormatFormTest, OkHandsBackTheRecordAndCancelLeavesItAlone)
{
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        // The box is ticked in both passes, so on cancel the form holds a change that must not
        // reach the caller's record. Only the accepted pass calls Accept().
        dialogruns::AcceptRun<dialogs::TParFormatForm>() = [&](TParFormatForm& form) {
            form.Find<TCheckBox>("WidowCheck")->SetChecked(true);
            return accept && form.Accept();
        };
        model::TParFormat format = Body();
        EXPECT_EQ(ShowParagraphFormatDialog(format, 0, 10000, Host), accept);
        EXPECT_EQ(model::GetParAttr(format, WidowControl), accept ? 1 : 0);
    }
}

TEST_F(ParFormatFormTest, TabulationsEditsTheFormatsOwnStopsWithoutTheDefaultSpacing)
{
    TParFormatForm& form = Form();
    // Set inside the hook and checked after it, so the test also fails if the tabs dialog never
    // opened.
    bool hidden = false;
    // Answers the position question that adding a stop asks, in place of a user typing 2000 twips.
    TabStopPositionAsker() = [](int32_t& twips) {
        twips = 2000;
        return true;
    };
    dialogruns::AcceptRun<dialogs::TEditTabsForm>() = [&hidden](TEditTabsForm& tabs) {
        hidden = !tabs.Find<TValEdit>("DefaultEdit")->Visible();
        tabs.Editor().Add();
        return tabs.Accept();
    };
    form.EditTabs();
    // The fixture clears only the hook of the paragraph form, so these two are cleared here,
    // before the captured local goes out of scope.
    dialogruns::AcceptRun<dialogs::TEditTabsForm>() = nullptr;
    TabStopPositionAsker() = nullptr;
    EXPECT_TRUE(hidden);
    // The record holds only a key to the tab table; the stops themselves are looked up through the
    // manager.
    const model::TTabTable& table = model::TabManager().Table(form.Editor().Get(TabTable));
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(model::TabStopPosition(table[0]), 2000);
}

TEST_F(ParFormatFormTest, APartialFormatKeepsItsUnsetSlotsAndTheOutlineCanBeFixed)
{
    // All slots are unset first and the outline level is then set to 0, leaving one known value to
    // tell apart from the unset ones.
    model::TParFormat partial;
    model::ClearParFormat(partial);
    model::SetParAttr(partial, OutlineLevel, 0);
    TParFormatForm& form = Form(partial, ParDialogFlag::MayStayUnset | ParDialogFlag::OutlineFixed);
    // An unset slot shows as a greyed check or an empty box, so it can be told from a stored 0.
    EXPECT_EQ(Item<TCheckBox>("WidowCheck").State(), cbGrayed);
    EXPECT_EQ(Item<TValEdit>("LeftEdit").GetWideCaption(), u"");
    EXPECT_FALSE(Item<TComboBox>("OutlineCombo").Enabled());
    EXPECT_EQ(Item<TComboBox>("OutlineCombo").ItemIndex(), 1) << "still showing the level";
    EXPECT_TRUE(form.Accept());
    // Accepting must not turn the empty controls into zeros; the record comes back equal to the
    // one given.
    EXPECT_TRUE(model::SameParFormat(form.Editor().Format(), partial));

    // "Valeur non définie" on the line-spacing list takes the spacing with it; on "De :" a hanging
    // indent comes back to its shown place first.
    TParFormatForm& hanging = Form(Hanging(), ParDialogFlag::MayStayUnset);
    hanging.MakeUnsetFrom(&Item<TComboBox>("LineCombo"));
    EXPECT_TRUE(model::IsParAttrUnset(hanging.Editor().Format(), LineSpacing));
    EXPECT_TRUE(model::IsParAttrUnset(hanging.Editor().Format(), LineSpacingMultiple));
    // While the first line hangs, 1440 is stored and 1080 shown. Without the hanging part, 1080
    // has to be stored for the shown place to stay the same.
    hanging.MakeUnsetFrom(&Item<TValEdit>("FirstEdit"));
    EXPECT_TRUE(model::IsParAttrUnset(hanging.Editor().Format(), FirstIndent));
    EXPECT_EQ(hanging.Editor().Get(LeftIndent), 1080);
    EXPECT_EQ(Item<TComboBox>("LineCombo").ItemIndex(), -1);
}

} // namespace
