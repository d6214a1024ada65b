// The dialog "Police" from its stored layout, headless: its controls write the record, bad numbers
// keep the dialog open, OK and Cancel hand back what they should, and lengths typed in any unit.

#include "dialogs/format/FontFormatForm.h"
#include "tests/support/DialogRuns.h"
#include "dialogs/format/FormatDialogHost.h"
#include "dialogs/format/UnitText.h"
#include "tests/dialogs/DialogsTestSupport.h"

#include "model/Units.h"
#include "platform/Services.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TListBox.h"
#include "platform/controls/TValEdit.h"
#include "platform/dialogs/Menus.h"
#include "platform/dialogs/ColorPalForms.h"
#include "platform/system/MessageBoxes.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace dialogs;
using namespace platform;
using namespace model::CharAttr;
using dialogstest::Concrete;
using dialogstest::TFakeAsker;
using dialogstest::TRecordedBoxes;
using model::Unset;

// Serves as the dialog's surroundings in memory: one copied format for "Copier" and "Coller", and
// a list of the questions put to the user about the template.
class TFakeHost final : public TFormatDialogHost {
public:
    bool HasCopiedCharFormat() const override { return Filled; }
    model::TCharFormat CopiedCharFormat() const override { return Copied; }
    void CopyCharFormat(const model::TCharFormat& format) override
    {
        Copied = format;
        Filled = true;
    }
    // Notes the question and answers no. The function that would change the template is never
    // called, so no document is needed.
    bool ApplyToTemplate(std::string_view message, const std::function<void(model::TDoc&)>&) override
    {
        Asked.emplace_back(message);
        return false;
    }
    model::TCharFormat Copied{};
    // Tells "nothing copied yet" from a copied format; the record alone could not show the
    // difference.
    bool Filled = false;
    std::vector<std::string> Asked;
};

class FontFormatFormTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        uitest::UiTest::SetUp();
        // The asker is a member of this fixture and is registered by its address, so TearDown has
        // to unregister it before the fixture goes away.
        SetFontNameAsker(&Asker);
    }
    void TearDown() override
    {
        // The functions stored in this shared hook capture locals of the tests by reference, so
        // none may stay behind for the next test.
        dialogruns::AcceptRun<dialogs::TFontFormatForm>() = nullptr;
        SetFontNameAsker(nullptr);
        uitest::UiTest::TearDown();
    }
    // Makes a new form under the fixture's owner and points m_form at it. A test may call this
    // several times: earlier forms remain usable through the reference returned, but Item, Type
    // and Choose then act on the newest one.
    TFontFormatForm& Form(const model::TCharFormat& format = Concrete(), uint32_t flags = 0)
    {
        m_form = new TFontFormatForm(m_owner.get(), format, flags, Asker, Host);
        EXPECT_TRUE(m_form->LayoutStatus.IsOk());
        return *m_form;
    }
    template <typename T> T& Item(const char* name)
    {
        auto* control = m_form->Find<T>(name);
        EXPECT_NE(control, nullptr) << name;
        return *control;
    }
    void Type(const char* box, std::u16string_view text) { Item<TEdit>(box).SetWideCaption(text); }
    // Setting the index is followed by a direct call of the change handler, so the dialog reacts
    // as it does when the user picks an entry.
    void Choose(const char* combo, int32_t index)
    {
        TComboBox& box = Item<TComboBox>(combo);
        box.SetItemIndex(index);
        if (box.OnChange)
            box.OnChange(&box);
    }

    TFakeAsker Asker;
    TFakeHost Host;
    TRecordedBoxes Boxes;
    TFontFormatForm* m_form = nullptr;
};

// One form is driven through many steps, and the steps build on each other: values set earlier,
// such as the size, are still in the record when later boxes are ticked.
TEST_F(FontFormatFormTest, TheControlsWriteTheRecordAndShowItsRules)
{
    TFontFormatForm& form = Form();
    EXPECT_EQ(Item<TEdit>("FontEdit").GetWideCaption(), u"Arial");
    EXPECT_EQ(Item<TValEdit>("SizeEdit").GetWideCaption(), u"12");
    EXPECT_EQ(Item<TListBox>("FontList").ItemIndex(), 0);

    Item<TCheckBox>("BoldCheck").SetChecked(true);
    EXPECT_EQ(form.Editor().Format()[Bold], 1);
    Item<TCheckBox>("StrikeCheck").SetChecked(true);
    // Strike and double strike exclude each other, and the screen must follow the record: the box
    // ticked first loses its tick.
    Item<TCheckBox>("DoubleStrikeCheck").SetChecked(true);
    EXPECT_FALSE(Item<TCheckBox>("StrikeCheck").Checked()) << "double strike unchecks strike on the screen";

    // Emboss brings white text with it. Shadow excludes emboss, and the colour then returns to
    // automatic instead of staying white.
    Item<TCheckBox>("EmbossCheck").SetChecked(true);
    EXPECT_EQ(form.ColorCombo(Color)->Palette().Color, uint32_t(WhiteColor));
    Item<TCheckBox>("ShadowCheck").SetChecked(true);
    EXPECT_FALSE(Item<TCheckBox>("EmbossCheck").Checked());
    EXPECT_EQ(form.ColorCombo(Color)->Palette().Color, uint32_t(model::AutoColor));

    Type("SizeEdit", u"10,5");
    // Sizes are kept in half-points, so 10,5 becomes 21.
    EXPECT_EQ(form.Editor().Format()[Size], 21);
    EXPECT_EQ(Item<TValEdit>("SizeEdit").GetWideCaption(), u"10,5") << "the box typed into keeps its text";

    // Choosing an entry fills in a first value of 1 pt; spacing is kept in twentieths of a point,
    // hence 20.
    Choose("SpacingCombo", 1);
    EXPECT_EQ(form.Editor().Format()[Spacing], 20);
    EXPECT_EQ(Item<TValEdit>("SpacingEdit").GetWideCaption(), u"1 pt");
    Choose("PositionCombo", 2);
    // The raise is kept in whole points, unlike size and spacing. Entry 2 lowers the text, so its
    // first value is negative.
    EXPECT_EQ(form.Editor().Format()[Raise], -3);
    EXPECT_EQ(Item<TValEdit>("PositionEdit").GetWideCaption(), u"-3 pt");

    Type("SizeEdit", u"12");
    Item<TCheckBox>("KerningCheck").SetChecked(true);
    // Ticking the box fills in a threshold equal to the size just typed, 12 points, which is 24 in
    // half-points.
    EXPECT_EQ(form.Editor().Format()[KerningThreshold], 24);
    EXPECT_EQ(Item<TValEdit>("KerningEdit").GetWideCaption(), u"12");

    // The position in the list is not the stored value: entry 2 stores underline 1. With an
    // underline set, its colour can be chosen.
    Choose("UnderlineCombo", 2);
    EXPECT_EQ(form.Editor().Format()[Underline], 1);
    EXPECT_TRUE(form.ColorCombo(UnderlineColor)->Enabled());

    Item<TListBox>("FontList").SetItemIndex(1);
    Item<TListBox>("FontList").OnClick(&Item<TListBox>("FontList"));
    EXPECT_EQ(Item<TEdit>("FontEdit").GetWideCaption(), u"Liberation Serif");
    // The record holds a font number, so the name has to be looked up through the asker.
    EXPECT_EQ(Asker.NameOfFont(form.Editor().Format()[Font]), u"Liberation Serif");
}

// Text that cannot be used leaves the attribute at its last valid value. Accept then refuses and
// shows one message, which tells a number out of range from text that is no number at all.
TEST_F(FontFormatFormTest, BadNumbersKeepTheDialogOpenWithTheBoxsMessageAndTheLastValidValue)
{
    struct TCase {
        const char* Box;
        std::u16string Text;
        int Attribute;
        // The value still in the record afterwards, in its own unit: 24 for a size of 12 points,
        // 100 for the scale in percent.
        int32_t Kept;
        std::string Message;
    };
    // The range cases lie just past the upper limit: 1000,1 for a limit of 1000, 601 for 600%,
    // 1001 for 1000 pt. A known number with an unknown unit, as in "12 km", counts as invalid text
    // and not as 12.
    const TCase cases[] = {
        {"SizeEdit", u"1000,1", Size, 24, "Le nombre doit être compris entre 1 et 1000."},
        {"SizeEdit", u"abc", Size, 24, "Le nombre spécifié n'est pas valide."},
        {"SizeEdit", u"1,2,3", Size, 24, "Le nombre spécifié n'est pas valide."},
        {"SizeEdit", u"12 km", Size, 24, "Le nombre spécifié n'est pas valide."},
        {"ScaleEdit", u"601", Scale, 100, "Le nombre doit être compris entre 1% et 600%."},
        {"PositionEdit", u"1001", Raise, 0, "Le nombre doit être compris entre -1000 pt et 1000 pt."},
    };
    for (const TCase& c : cases) {
        // The texts are plain ASCII, so narrowing them character by character loses nothing.
        SCOPED_TRACE(c.Box + std::string(" ") + std::string(c.Text.begin(), c.Text.end()));
        // The recorded messages belong to the fixture and would otherwise add up from one case to
        // the next.
        Boxes.Texts.clear();
        TFontFormatForm& form = Form();
        Type(c.Box, c.Text);
        EXPECT_EQ(form.Editor().Format()[c.Attribute], c.Kept);
        EXPECT_FALSE(form.Accept());
        // Counted before the copy and default commands run, so the single message belongs to
        // typing and accepting.
        ASSERT_EQ(Boxes.Texts.size(), 1u);
        EXPECT_EQ(Boxes.Texts[0], c.Message);
        form.CopyFormat();
        EXPECT_FALSE(Host.Filled) << "\"Copier\" copies nothing while a number is wrong";
        form.ApplyAsDefault();
        EXPECT_TRUE(Host.Asked.empty()) << "nor does \"Par défaut...\" ask";
    }
}

TEST_F(FontFormatFormTest, NumberBoxesReadLengthsInAnyUnit)
{
    TFontFormatForm& form = Form();
    // One inch is 72 points, or 144 half-points.
    Type("SizeEdit", u"1 po");
    EXPECT_EQ(form.Editor().Format()[Size], 144) << "an inch is 72 points";
    // Six picas are also 72 points, but spacing counts twentieths: 72 times 20 is 1440.
    Type("SpacingEdit", u"6 pi");
    EXPECT_EQ(form.Editor().Format()[Spacing], 1440);
    Type("SizeEdit", u"72 pt");
    EXPECT_EQ(form.Editor().Format()[Size], 144);
    EXPECT_TRUE(form.Accept());

    struct TCase {
        const char* Name;
        std::u16string Text;
        int Unit;
        // The number of decimals carried in the integer result. One inch in points with one
        // decimal is 72,0 and reads as 720; 72 pt in centimetres with two decimals is 2,54 and
        // reads as 254.
        int32_t Digits;
        // False also covers a plain number without a unit. That is no error: the function leaves
        // such text to the box's own reading.
        bool Read;
        int32_t Value;
    };
    const TCase cases[] = {
        {"inches in a point box", u"1 po", model::MeasureUnit::Point, 1, true, 720},
        {"points in a centimetre box", u"72 pt", model::MeasureUnit::Centimetre, 2, true, 254},
        {"picas in a point box", u"6 pi", model::MeasureUnit::Point, 2, true, 7200},
        {"millimetres in a centimetre box", u"25 mm", model::MeasureUnit::Centimetre, 2, true, 250},
        {"a point before the decimals", u"2.5 cm", model::MeasureUnit::Centimetre, 2, true, 250},
        {"no space before the unit", u"2,5cm", model::MeasureUnit::Centimetre, 2, true, 250},
        {"letter case ignored", u"1 PO", model::MeasureUnit::Point, 0, true, 72},
        {"no unit: the box's own reading", u"12", model::MeasureUnit::Point, 1, false, 0},
        {"a word that is no unit", u"12 km", model::MeasureUnit::Point, 1, false, 0},
        {"two separators", u"1,2,3 cm", model::MeasureUnit::Centimetre, 2, false, 0},
        {"no number", u"cm", model::MeasureUnit::Centimetre, 2, false, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        int32_t value = 0;
        EXPECT_EQ(ReadLengthWithUnit(c.Text, c.Unit, c.Digits, value), c.Read);
        // The value is compared on success alone; the test sets no rule for what it holds after a
        // failed reading.
        if (c.Read) {
            EXPECT_EQ(value, c.Value);
        }
    }
}

TEST_F(FontFormatFormTest, OkHandsBackTheRecordWithoutLanguageAndCancelLeavesItAlone)
{
    struct TCase {
        const char* Name;
        bool Accept;
        bool Bold;
    };
    const TCase cases[] = {
        {"OK unchanged", true, false}, {"OK with bold", true, true}, {"Cancel", false, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        dialogruns::AcceptRun<dialogs::TFontFormatForm>() = [&](TFontFormatForm& form) {
            if (c.Bold)
                form.Find<TCheckBox>("BoldCheck")->SetChecked(true);
            // In the Cancel case Accept is not called at all, so the bold tick set just before
            // must be lost with the form.
            return c.Accept && form.Accept();
        };
        model::TCharFormat format = Concrete();
        EXPECT_EQ(ShowFontFormatDialog(format, 0, 9000, Host), c.Accept);
        model::TCharFormat expected = Concrete();
        if (c.Accept) {
            // After OK the language is no longer set, even when the user changed nothing, so
            // applying the result leaves the text's language out of it. After Cancel the caller's
            // record equals the one passed in, language included.
            expected[Language] = Unset;
            expected[Bold] = c.Bold ? 1 : 0;
        }
        EXPECT_TRUE(model::SameCharFormat(format, expected));
    }
}

// Runs the same typing with both answers. Refusing makes Accept return false, so the dialog stays
// open and the record keeps Arial; agreeing turns the typed name into a font and lets OK through.
TEST_F(FontFormatFormTest, AnUnknownFontIsAskedAboutAndKeptOnlyOnOui)
{
    for (const bool answer : {false, true}) {
        SCOPED_TRACE(answer);
        Asker.Answer = answer;
        // The asker is shared by both rounds, so its list is emptied to count one question per
        // round.
        Asker.Questions.clear();
        TFontFormatForm& form = Form();
        Type("FontEdit", u"Police Inconnue");
        // Font number 1 is still Arial here, although the box already shows another name.
        EXPECT_EQ(form.Editor().Format()[Font], 1) << "a typed name becomes a font only on OK";
        EXPECT_EQ(form.Accept(), answer);
        EXPECT_EQ(Asker.Questions.size(), 1u);
        EXPECT_EQ(Asker.NameOfFont(form.Editor().Format()[Font]), answer ? u"Police Inconnue" : u"Arial");
    }
}

TEST_F(FontFormatFormTest, TheFlagsChooseThreeStateBoxesAndTheHighlightEntries)
{
    struct TCase {
        uint32_t Flags;
        bool Grayed;
        bool HighlightEnabled;
        bool AnyHighlight;
    };
    // The flags add up. Bit 1 allows the third state of the boxes; 5 is 1 + 4, and the 4 disables
    // the highlight list; 9 is 1 + 8, and the 8 adds the entry for any highlight.
    const TCase cases[] = {
        {0, false, true, false}, {1, true, true, false}, {5, true, false, false}, {9, true, true, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Flags);
        TFontFormatForm& form = Form(Concrete(), c.Flags);
        EXPECT_EQ(Item<TCheckBox>("BoldCheck").AllowGrayed(), c.Grayed);
        EXPECT_EQ(Item<TCheckBox>("KerningCheck").AllowGrayed(), c.Grayed);
        EXPECT_EQ(form.ColorCombo(Highlight)->Enabled(), c.HighlightEnabled);
        const TColorPalSpecial& any = form.ColorCombo(Highlight)->Palette().Specials[1];
        // Shown, caption and colour are joined in one value, because the entry counts as present
        // only if all three are right.
        EXPECT_EQ(any.Shown && any.Caption == "Tout(e)" && any.Colour == uint32_t(AnyHighlightColor),
                  c.AnyHighlight);
    }
}

TEST_F(FontFormatFormTest, APartialFormatStaysPartialAndEmptyBoxesMeanNotSet)
{
    model::TCharFormat partial;
    // Every attribute starts as not set and bold alone gets a value, so italic shows gray and the
    // size and font boxes open empty.
    model::ClearCharFormat(partial);
    partial[Bold] = 1;
    TFontFormatForm& form = Form(partial, FontDialogFlag::MayStayUnset);
    EXPECT_EQ(Item<TCheckBox>("ItalicCheck").State(), cbGrayed);
    EXPECT_EQ(Item<TValEdit>("SizeEdit").GetWideCaption(), u"");
    EXPECT_EQ(Item<TEdit>("FontEdit").GetWideCaption(), u"");
    Type("SizeEdit", u"14");
    // An emptied box is different from a wrong number: the size returns to not set instead of
    // keeping the 14 typed before.
    Type("SizeEdit", u"");
    EXPECT_EQ(form.Editor().Format()[Size], Unset);
    EXPECT_TRUE(form.Accept()) << "empty boxes are accepted";
    model::TCharFormat expected = partial;
    // The result equals the record the form was opened with, so showing it and emptying a box have
    // not filled in any default.
    EXPECT_TRUE(model::SameCharFormat(form.Editor().Result(), expected));
}

TEST_F(FontFormatFormTest, ValeurNonDefinieMakesTheControlsAttributeNotSetWhereValuesMayStaySo)
{
    struct TCase {
        const char* Control;
        int Attribute;
    };
    const TCase cases[] = {{"FontList", Font},           {"SizeEdit", Size},
                           {"ColorCombo", Color},        {"SpacingEdit", Spacing},
                           {"PositionCombo", Raise},     {"KerningEdit", KerningThreshold},
                           {"UnderlineCombo", Underline}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Control);
        // These three start from values other than zero, so the change to not set can be seen for
        // them as well.
        model::TCharFormat format = Concrete();
        format[Spacing] = 20;
        format[Raise] = 3;
        format[KerningThreshold] = 24;
        // Both forms exist at once. The menu check for the plain one comes before the second is
        // made, because Item looks in the newest form.
        TFontFormatForm& plain = Form(format, 0);
        EXPECT_EQ(Item<TControl>(c.Control).PopupMenu(), nullptr) << "a concrete format has no such menu";
        TFontFormatForm& form = Form(format, FontDialogFlag::MayStayUnset);
        ASSERT_NE(Item<TControl>(c.Control).PopupMenu(), nullptr);
        // The control passed in decides which attribute is cleared, whether it is an edit box, a
        // list or a combo: "PositionCombo" leads to the raise, "FontList" to the font.
        form.MakeUnsetFrom(&Item<TControl>(c.Control));
        EXPECT_EQ(form.Editor().Format()[c.Attribute], Unset);
        // The first form still has its value, so clearing acts on one form's record and not on
        // anything the two share.
        EXPECT_EQ(plain.Editor().Format()[c.Attribute], format[c.Attribute]);
        if (c.Attribute == Size) {
            EXPECT_EQ(Item<TEdit>("SizeEdit").GetWideCaption(), u"") << "the box shows it empty";
        }
    }
}

TEST_F(FontFormatFormTest, CopyAndPasteGoThroughTheSharedClipboard)
{
    TFontFormatForm& form = Form();
    // Nothing has been copied yet, so there is nothing to paste.
    EXPECT_FALSE(Item<TButton>("PasteBtn").Enabled());
    Item<TCheckBox>("ItalicCheck").SetChecked(true);
    form.CopyFormat();
    ASSERT_TRUE(Host.Filled);
    EXPECT_EQ(Host.Copied[Italic], 1);
    // Copying drops the language just as OK does, so a paste elsewhere cannot bring it along.
    EXPECT_EQ(Host.Copied[Language], Unset);
    // The button follows at once in the open form, without reopening the dialog.
    EXPECT_TRUE(Item<TButton>("PasteBtn").Enabled());

    // Unticked first, so that the tick seen after pasting can have come from the copied format
    // alone.
    Item<TCheckBox>("ItalicCheck").SetChecked(false);
    form.PasteFormat();
    EXPECT_TRUE(Item<TCheckBox>("ItalicCheck").Checked());
    form.ApplyAsDefault();
    // One question reaches the host, and its text is the whole check: the fake host answers no, so
    // nothing is applied.
    ASSERT_EQ(Host.Asked.size(), 1u);
    EXPECT_EQ(Host.Asked[0],
              "Voulez-vous que le format actuel de la police de caractères devienne celui de la police "
              "par défaut ?");
}

TEST_F(FontFormatFormTest, TheDialogReopensOnThePageLastAcceptedAndForgetsThePreviewText)
{
    std::vector<int32_t> opened;
    // Notes the page the dialog opens on, then moves to page 1 and closes with OK or Cancel.
    // Whether page 1 is remembered can be read from the next run's first page.
    auto run = [&](bool accept) {
        dialogruns::AcceptRun<dialogs::TFontFormatForm>() = [&](TFontFormatForm& form) {
            opened.push_back(form.PageIndex());
            form.SetPageIndex(1);
            return accept;
        };
        model::TCharFormat format = Concrete();
        ShowFontFormatDialog(format, 0, 9000, Host);
    };
    // The text is shared state set by the caller before opening. It must be gone after the run
    // even though that run is cancelled, or the next dialog would show it.
    FontDialogPreviewText() = u"  1  ";
    run(false);
    EXPECT_TRUE(FontDialogPreviewText().empty()) << "the caller's text serves one run";
    run(true);
    run(false);
    // Cancelled on page 1, so the second run opens on 0 again; that one is accepted, so the third
    // opens on 1.
    EXPECT_EQ(opened, (std::vector<int32_t>{0, 0, 1}));
    // The remembered page outlives the form, so a last accepted run on page 0 puts it back for
    // whatever opens the dialog next.
    dialogruns::AcceptRun<dialogs::TFontFormatForm>() = [](TFontFormatForm& form) {
        form.SetPageIndex(0);
        return true;
    };
    model::TCharFormat format = Concrete();
    ShowFontFormatDialog(format, 0, 9000, Host);
}

// Adds the sources one by one to show their order: the caller's text wins over the selection, the
// selection over the font name, and a fixed word is left when all are empty.
TEST_F(FontFormatFormTest, ThePreviewShowsTheCallersTextTheSelectionOrTheFontName)
{
    TFontFormatForm& form = Form();
    EXPECT_EQ(form.PreviewSample(), u"Arial");
    FontDialogSelectionText() = u" monde ";
    // Blanks around the selected text are dropped.
    EXPECT_EQ(form.PreviewSample(), u"monde");
    FontDialogPreviewText() = u"1.";
    // The selection is still set at this point, so the caller's text really takes precedence over
    // it.
    EXPECT_EQ(form.PreviewSample(), u"1.");
    // Both texts are shared and not part of the form. They are emptied for the last step and so
    // that later tests do not see them.
    FontDialogPreviewText().clear();
    FontDialogSelectionText().clear();
    Type("FontEdit", u"");
    EXPECT_EQ(form.PreviewSample(), u"Aperçu");
}

} // namespace
