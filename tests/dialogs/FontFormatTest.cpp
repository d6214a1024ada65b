// The font dialog's rules on its record, without controls: what each change writes, how attributes
// exclude each other, the check of the typed font name, and what the dialog hands back.

#include "dialogs/format/FontFormat.h"
#include "tests/dialogs/DialogsTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace dialogs;
using namespace model::CharAttr;
using dialogstest::Concrete;
using dialogstest::TFakeAsker;
using model::Unset;

// Table-driven: a row sets up a starting record, performs one or two changes through the editor
// and compares the attributes it lists. An attribute that a row leaves out is not compared, so a
// row proves the rule in its name and nothing about the rest of the record.
TEST(FontFormatEditorTest, EachChangeWritesItsAttributeAndTheRulesThatGoWithIt)
{
    struct TCase {
        const char* Name;
        // Runs on the record before the editor is built, so what it sets counts as the state on
        // entry and not as a change.
        std::function<void(model::TCharFormat&)> Start;
        std::function<void(TFontFormatEditor&)> Act;
        // Attribute number to stored value, in the record's units and not in those of the edit
        // boxes.
        std::map<int, int32_t> Expected;
    };
    // For rows that need nothing beyond what Concrete() gives.
    auto none = [](model::TCharFormat&) {
    };
    // Stored units differ by attribute: size and kerning threshold are in half points, so 105
    // tenths of a point give 21; spacing is in twips, so 150 hundredths give 1.5 * 20 = 30. The
    // kerning rows expect the text's own size as threshold (24 is 12 pt) and 20, that is 10 pt,
    // when the size is unset.
    const TCase cases[] = {
        {"double strike clears strike",
         [](model::TCharFormat& f) { f[Strike] = 1; },
         [](TFontFormatEditor& e) { e.SetCheck(DoubleStrike, 1); },
         {{DoubleStrike, 1}, {Strike, 0}}},
        {"strike clears double strike",
         [](model::TCharFormat& f) { f[DoubleStrike] = 1; },
         [](TFontFormatEditor& e) { e.SetCheck(Strike, 1); },
         {{DoubleStrike, 0}, {Strike, 1}}},
        {"small caps clears caps",
         [](model::TCharFormat& f) { f[AllCaps] = 1; },
         [](TFontFormatEditor& e) { e.SetCheck(SmallCaps, 1); },
         {{SmallCaps, 1}, {AllCaps, 0}}},
        {"emboss on automatic text turns it white",
         none,
         [](TFontFormatEditor& e) { e.SetCheck(Emboss, 1); },
         {{Emboss, 1}, {Color, WhiteColor}}},
        {"emboss taken off turns white back to automatic",
         none,
         [](TFontFormatEditor& e) {
             // The first call has to turn the automatic colour white, or the second would have no
             // white to take back.
             e.SetCheck(Emboss, 1);
             e.SetCheck(Emboss, 0);
         },
         {{Emboss, 0}, {Color, model::AutoColor}}},
        {"engrave clears shadow, outline and emboss",
         [](model::TCharFormat& f) { f[Shadow] = f[Outline] = f[Emboss] = 1; },
         [](TFontFormatEditor& e) { e.SetCheck(Engrave, 1); },
         {{Engrave, 1}, {Emboss, 0}, {Shadow, 0}, {Outline, 0}}},
        {"shadow clears emboss and its white",
         none,
         [](TFontFormatEditor& e) {
             // Two rules act in one step here: shadow excludes emboss, and losing emboss must also
             // undo the white it brought. Otherwise the text would stay white with no relief to
             // make it visible.
             e.SetCheck(Emboss, 1);
             e.SetCheck(Shadow, 1);
         },
         {{Shadow, 1}, {Emboss, 0}, {Engrave, 0}, {Color, model::AutoColor}}},
        {"emboss leaves a real colour",
         [](model::TCharFormat& f) { f[Color] = 0x0000FF; },
         [](TFontFormatEditor& e) { e.SetCheck(Emboss, 1); },
         {{Color, 0x0000FF}}},
        {"superscript is 1, subscript 2, unchecking 0",
         none,
         [](TFontFormatEditor& e) {
             // Both boxes write the one attribute VerticalPosition, so the second call replaces 1
             // with 2 and the two can't be on together.
             e.SetCheck(TFontFormatEditor::Superscript, 1);
             e.SetCheck(TFontFormatEditor::Subscript, 1);
         },
         {{VerticalPosition, 2}}},
        {"unchecking subscript",
         [](model::TCharFormat& f) { f[VerticalPosition] = 2; },
         [](TFontFormatEditor& e) { e.SetCheck(TFontFormatEditor::Subscript, 0); },
         {{VerticalPosition, 0}}},
        {"expanded from 0 is 1 point",
         none,
         [](TFontFormatEditor& e) { e.ChooseSpacing(TSignChoice::Positive); },
         {{Spacing, 20}}},
        {"condensed after expanded is -1 point",
         none,
         [](TFontFormatEditor& e) {
             // Takes spacing from 0 to the default 20; the next call then only turns the sign and
             // gives -20. The row after this one shows the same with 30, an amount that is not the
             // default.
             e.ChooseSpacing(TSignChoice::Positive);
             e.ChooseSpacing(TSignChoice::Negative);
         },
         {{Spacing, -20}}},
        {"condensed keeps the amount",
         [](model::TCharFormat& f) { f[Spacing] = 30; },
         [](TFontFormatEditor& e) { e.ChooseSpacing(TSignChoice::Negative); },
         {{Spacing, -30}}},
        {"lowered from 0 is 3 points",
         none,
         [](TFontFormatEditor& e) { e.ChoosePosition(TSignChoice::Negative); },
         {{Raise, -3}}},
        {"normal position",
         [](model::TCharFormat& f) { f[Raise] = 5; },
         [](TFontFormatEditor& e) { e.ChoosePosition(TSignChoice::Normal); },
         {{Raise, 0}}},
        {"kerning at 12 pt", none, [](TFontFormatEditor& e) { e.SetKerning(1); }, {{KerningThreshold, 24}}},
        {"kerning without a size",
         [](model::TCharFormat& f) { f[Size] = Unset; },
         [](TFontFormatEditor& e) { e.SetKerning(1); },
         {{KerningThreshold, 20}}},
        {"size 10,5 is 21 half points",
         none,
         [](TFontFormatEditor& e) { e.SetSizeTenths(105); },
         {{Size, 21}}},
        {"spacing 1,5 pt is 30 twips",
         none,
         [](TFontFormatEditor& e) { e.SetSpacingHundredths(150); },
         {{Spacing, 30}}},
        {"kerning edit 10,5 is 21",
         none,
         [](TFontFormatEditor& e) { e.SetKerningTenths(105); },
         {{KerningThreshold, 21}}},
        {"a chosen font is its registered one",
         none,
         [](TFontFormatEditor& e) { e.ChooseFont(u"Liberation Serif"); },
         {{Font, 2}}},
    };
    // Asker, record and editor are made anew for each row, so no fonts, questions or attributes
    // carry over from one row to the next.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFakeAsker asker;
        model::TCharFormat start = Concrete();
        c.Start(start);
        // The flags are 0, so the rows run without MayStayUnset; the next test covers that mode.
        TFontFormatEditor editor(start, 0, asker);
        c.Act(editor);
        for (const auto& [attribute, value] : c.Expected)
            EXPECT_EQ(editor.Format()[attribute], value) << "attribute " << attribute;
    }
}

TEST(FontFormatEditorTest, WhereValuesMayStayUnsetTheCapsBoxesGrayAndClearTogether)
{
    // The record starts with its attributes unset, as for a selection or style that leaves them
    // open, and the flag lets them remain so until the end.
    TFakeAsker asker;
    model::TCharFormat start;
    model::ClearCharFormat(start);
    TFontFormatEditor editor(start, FontDialogFlag::MayStayUnset, asker);
    EXPECT_TRUE(editor.IsThreeState(Bold));
    // Checking one caps box writes a definite 0 to the other, which was Unset until now. The pair
    // moves together: 1 gives 0, Unset gives Unset, and 0 gives 0.
    editor.SetCheck(AllCaps, 1);
    EXPECT_EQ(editor.Format()[SmallCaps], 0);
    editor.SetCheck(AllCaps, Unset);
    EXPECT_EQ(editor.Format()[SmallCaps], Unset) << "graying one grays the other";
    // Both are Unset at this point, so the 0 found in AllCaps can only come from this call.
    editor.SetCheck(SmallCaps, 0);
    EXPECT_EQ(editor.Format()[AllCaps], 0) << "unchecking one unchecks the other";
    // Unset is a marker and not a number of tenths, so it must pass through without the conversion
    // to half points that turns 105 into 21.
    editor.SetSizeTenths(Unset);
    // An empty name is legal only because the font is unset; over a set font the same text is an
    // error, as the table of typed names further down shows.
    editor.TypeFontName(u"");
    EXPECT_EQ(editor.Format()[Font], Unset);
    EXPECT_TRUE(editor.CheckFontName()) << "no name where none is set passes";
    // Result() must hand the gaps back as gaps. Filling them with defaults would overwrite
    // formatting the user did not touch.
    const model::TCharFormat result = editor.Result();
    EXPECT_EQ(result[Size], Unset);
    EXPECT_EQ(result[Bold], Unset);
}

TEST(FontFormatEditorTest, BoxesHaveThreeStatesOnlyForWhatIsNotSetOnEntry)
{
    TFakeAsker asker;
    model::TCharFormat start = Concrete();
    // Unset before the editor is built, since the third state depends on the values on entry.
    // Italic is the single attribute changed, which leaves Bold as the counterexample.
    start[Italic] = Unset;
    TFontFormatEditor editor(start, 0, asker);
    EXPECT_FALSE(editor.IsThreeState(Bold));
    EXPECT_TRUE(editor.IsThreeState(Italic));
    // Superscript is no attribute of its own: its box stands for a value of VerticalPosition, so
    // its third state has to follow that attribute.
    EXPECT_FALSE(editor.IsThreeState(TFontFormatEditor::Superscript));
}

TEST(FontFormatEditorTest, TheRecordHandedBackNeverCarriesALanguage)
{
    TFakeAsker asker;
    TFontFormatEditor editor(Concrete(), 0, asker);
    EXPECT_EQ(editor.Result()[Language], Unset);
    // The expected record differs from the starting one in Language alone, so comparing whole
    // records also catches an attribute changed by accident.
    model::TCharFormat expected = Concrete();
    expected[Language] = Unset;
    EXPECT_TRUE(model::SameCharFormat(editor.Result(), expected)) << "nothing else changes";
}

TEST(FontFormatEditorTest, TheTypedFontNameIsCheckedBeforeItBecomesAFont)
{
    struct TCase {
        const char* Name;
        std::u16string Typed;
        // What the asker replies to a question. It has an effect only where Questions is 1; the
        // rows with errors set it to true to show that a yes can't rescue a forbidden name.
        bool Answer;
        bool Passes;
        size_t Questions, Errors;
        // Whether the name must end up registered as a font, which a refused name must not.
        bool Registers;
    };
    const TCase cases[] = {
        {"installed", u"Liberation Serif", false, true, 0, 0, true},
        {"unknown, answered Non", u"Police Inconnue", false, false, 1, 0, false},
        {"unknown, answered Oui", u"Police Inconnue", true, true, 1, 0, true},
        {"empty where a font is set", u"", false, false, 0, 1, false},
        {"a semicolon would end a font table entry", u"Arial;Evil", true, false, 0, 1, false},
        {"a control character", u"Ari\u0001al", true, false, 0, 1, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFakeAsker asker;
        asker.Answer = c.Answer;
        TFontFormatEditor editor(Concrete(), 0, asker);
        // Font 1 in the starting record is Arial. The checks below rely on it, since a refused
        // name must leave exactly this number in place.
        ASSERT_EQ(editor.TypedName(), u"Arial");
        // Typing only stores the text; CheckFontName then decides and, if the name passes, puts
        // the font's number in the record. The calls must come in this order.
        editor.TypeFontName(c.Typed);
        EXPECT_EQ(editor.CheckFontName(), c.Passes);
        EXPECT_EQ(asker.Questions.size(), c.Questions);
        EXPECT_EQ(asker.Errors.size(), c.Errors);
        // Only rows that expect a question may read Questions[0].
        if (c.Questions) {
            EXPECT_EQ(asker.Questions[0],
                      u"La police \"Police Inconnue\" est indisponible sur ce système. Voulez-vous "
                      u"utiliser cette police quand même ?");
        }
        if (c.Typed.empty()) {
            EXPECT_EQ(asker.Errors[0], u"Cette valeur ne peut pas être vide");
        }
        EXPECT_EQ(!asker.Registered.empty(), c.Registers && c.Typed != u"Arial");
        // A font is stored as a number, so the passing case translates it back to a name to
        // compare it with what was typed.
        if (c.Passes) {
            EXPECT_EQ(asker.NameOfFont(editor.Format()[Font]), c.Typed);
        } else {
            EXPECT_EQ(editor.Format()[Font], 1) << "the font stays";
        }
    }
}

TEST(FontFormatEditorTest, PastingTakesTheWholeRecordAndItsFontName)
{
    TFakeAsker asker;
    TFontFormatEditor editor(Concrete(), 0, asker);
    model::TCharFormat copied = Concrete();
    // The record carries only the font's number, so the name has to be known to the same asker for
    // Paste to find it again.
    copied[Font] = asker.FontOfName(u"Liberation Serif");
    copied[Bold] = 1;
    editor.Paste(copied);
    EXPECT_EQ(editor.TypedName(), u"Liberation Serif");
    EXPECT_EQ(editor.Format()[Bold], 1);
    // A pasted record without a font must empty the name box; keeping the former name would show a
    // font that the record doesn't have.
    copied[Font] = Unset;
    editor.Paste(copied);
    EXPECT_EQ(editor.TypedName(), u"");
}

} // namespace
