/*
 * Exercises the calculator on two levels. The plain tests pass text straight to the parser, the
 * operator scanners and the formatter, while the fixture tests run CalculateExpression on a
 * document that has a selection or a caret. Calc joins evaluation and formatting, so a table row
 * expects either a written result or an error with its place. The fake clipboard and sounds
 * register with the editing services when built and record what they receive, which lets a test
 * show that a failed calculation copied nothing.
 */
#include "EditingTestSupport.h"

#include "editing/Calculator.h"
#include "editing/Undo.h"
#include "model/TCompoundFragment.h"
#include "editing/SoundIds.h"

#include <cmath>
#include <string>

using namespace editing;
using namespace model;

namespace {

/// The result or the error message of one text, with the French separator.
struct TCalcOutcome {
    bool Ok = false;
    std::u16string Text;
    int32_t ErrorOffset = 0;
    int32_t ErrorLength = 0;
};

// Evaluation fills the context as well as the value. The formatter takes its two-decimal flag and
// currency marks from there, so formatting has to come after evaluation. On failure the context
// supplies the message and the place, and the value is not used.
TCalcOutcome Calc(std::string_view text)
{
    TCalcContext context;
    context.Quiet = true;
    long double value = 0;
    TCalcOutcome out;
    out.Ok = EvaluateCalcText(text, ',', context, value);
    out.Text = out.Ok ? FormatCalcResult(value, context.TwoDecimals, context.CurrencyMarks, u',')
                      : context.ErrorMessage;
    out.ErrorOffset = context.ErrorOffset;
    out.ErrorLength = context.ErrorLength;
    return out;
}

class TFakeClipboard : public TClipboardFacts {
public:
    TFakeClipboard() { editing::Services().Install(this); }
    // The fakes are members of the fixture class, so they unregister before the base fixture is
    // torn down.
    ~TFakeClipboard() override { editing::Services().Uninstall(this); }
    std::vector<std::u16string> Texts;
    model::TLanguageId ClipboardLocale() override { return {}; }
    bool SetTextNotWholeWords(std::u16string_view text) override
    {
        Texts.emplace_back(text);
        return true;
    }
};

class TFakeSounds : public TSoundEvents {
public:
    TFakeSounds() { editing::Services().Install(this); }
    ~TFakeSounds() override { editing::Services().Uninstall(this); }
    std::vector<int32_t> Played;
    void PlaySoundEvent(int32_t event) override { Played.push_back(event); }
};

class TCalculatorTest : public TEditingFixture {
protected:
    TFakeClipboard Clipboard;
    TFakeSounds Sounds;
};

} // namespace

TEST(TCalculator, EvaluatesAndWritesResults)
{
    // The rows fix several reading rules. A percentage after plus or minus is taken of the left
    // side (200 - 10% is 200 - 20 = 180), but after a product sign it is a plain fraction (2 * 10%
    // is 0.2). A leading slash divides 1, so /4 gives 0,25. An operand written with two decimals
    // gives a result with two: 12.50 + 3 is 15,50, while 1.5 + 1 is 2,5.
    struct TCase {
        const char* Text;
        // Results use a comma, although the texts may write either a comma or a point.
        const char16_t* Result;
    } cases[] = {
        {"2(3+4)", u"14"},
        {"(1+2)(3+4)", u"21"},
        {"5 dollars", u"$5"},
        {"1e3 + 1", u"1001"},
        {"1,5 + 2.25", u"3,75"},
        {"12.50 + 3", u"15,50"},
        {"1.25 + 1.25", u"2,50"},
        {"1.5 + 1", u"2,5"},
        {"10 $ + 5", u"$15"},
        {"5 euros", u"5 \u20AC"},
        {"3 usd", u"USD3"},
        {"4 eur", u"4 EUR"},
        {"- 5 + 3", u"-2"},
        {"100 + 5%", u"105"},
        {"200 - 10%", u"180"},
        {"/4", u"0,25"},
        {"6 : 4", u"1,5"},
        {"3 \xB7 2", u"6"},
        {"2 * 10%", u"0,2"},
        {"1e10", u"1,000000E+010"},
        {"9999999999", u"9999999999"},
        {"1e-3 * 2e+3", u"2"},
        {"$", u"$0"},
        {"3 \xA3", u"\u00A33"},
        {"1 - 1", u"0"},
    };
    for (const TCase& c : cases) {
        const TCalcOutcome out = Calc(c.Text);
        EXPECT_TRUE(out.Ok) << c.Text;
        EXPECT_EQ(out.Text, c.Result) << c.Text;
    }
}

TEST(TCalculator, NamesTheFaultAndItsPlace)
{
    // Offsets count from the start of the text. Length 0 marks a point: in "5 - -3" the operand is
    // missing at offset 4, right after "5 - ". A positive length marks the faulty piece: "1e4000 *
    // 1e4000" has two readable factors, but the whole product of 15 characters overflows.
    struct TCase {
        const char* Text;
        const char16_t* Message;
        int32_t Offset;
        int32_t Length;
    } cases[] = {
        {"2x", u"\"x\" n'est pas un nombre valide", 1, 1},
        {"5 - -3", u"expression manquante", 4, 0},
        {"3 / 0", u"division par zéro", 5, 0},
        {"/0 + 1", u"division par zéro", 2, 0},
        {"(2 + 3", u"parenthèse fermante \")\" manquante", 6, 0},
        {"2)", u"\"2)\" n'est pas un nombre valide", 0, 2},
        {"()", u"expression manquante", 1, 0},
        {"1,2,3", u"\"1,2,3\" n'est pas un nombre valide", 0, 5},
        {"1e4000 * 1e4000", u"dépassement de capacité", 0, 15},
        {"1e5000", u"\"1e5000\" n'est pas un nombre valide", 0, 6},
        {"5 ?", u"\"5 ?\" n'est pas un nombre valide", 0, 3},
    };
    for (const TCase& c : cases) {
        const TCalcOutcome out = Calc(c.Text);
        EXPECT_FALSE(out.Ok) << c.Text;
        EXPECT_EQ(out.Text, c.Message) << c.Text;
        EXPECT_EQ(out.ErrorOffset, c.Offset) << c.Text;
        EXPECT_EQ(out.ErrorLength, c.Length) << c.Text;
    }
}

TEST(TCalculator, NumbersBeyondTheExtendedRangeAreNotNumbers)
{
    // The first value needs a long double with a wider exponent than a 64-bit double, which ends
    // near 1.8e308. The last one, -0.5, is exact in binary, so it can be compared for equality.
    long double value = 0;
    EXPECT_TRUE(ParseCalcNumber("1e4000", '.', value));
    EXPECT_TRUE(std::isfinite(value));
    EXPECT_FALSE(ParseCalcNumber("1e5000", '.', value));
    EXPECT_FALSE(ParseCalcNumber("1.2.3", '.', value));
    EXPECT_FALSE(ParseCalcNumber("e5", '.', value));
    EXPECT_FALSE(ParseCalcNumber("1e", '.', value));
    EXPECT_TRUE(ParseCalcNumber(" -,5 ", ',', value));
    EXPECT_EQ(value, -0.5L);
}

TEST(TCalculator, DeepNestingOverflowsInsteadOfRecursing)
{
    // Fifty levels must work and two thousand must fail with the overflow message, so the nesting
    // limit has to lie between the two.
    std::string deep(2000, '(');
    deep += '1';
    deep += std::string(2000, ')');
    EXPECT_EQ(Calc(deep).Text, u"dépassement de capacité");

    std::string shallow(50, '(');
    shallow += '7';
    shallow += std::string(50, ')');
    EXPECT_EQ(Calc(shallow).Text, u"7");
}

TEST(TCalculator, ScansStopAtTheFirstOperatorOutsideParentheses)
{
    // The variable is not reset between calls, so a scan must set it rather than start from it: it
    // holds 6 when the four characters of "2e-3" are scanned.
    int32_t position = 0;
    EXPECT_EQ(ScanAdditiveOperator("-(1+2)-3", position), '-');
    EXPECT_EQ(position, 6);
    // The minus belongs to the exponent, so no operator is found and the position is the end of
    // the text.
    EXPECT_EQ(ScanAdditiveOperator("2e-3", position), ' ');
    EXPECT_EQ(position, 4);
    // A blank result with a position before the end marks an implied product: the unit starts at 2
    // here, the second parenthesis at 3 below.
    EXPECT_EQ(ScanMultiplicativeOperator("2 dollars", position), ' ');
    EXPECT_EQ(position, 2);
    EXPECT_EQ(ScanMultiplicativeOperator("(2)(3)", position), ' ');
    EXPECT_EQ(position, 3);
    EXPECT_EQ(ScanMultiplicativeOperator("/ 4 * 2", position), '/');
    EXPECT_EQ(position, 4);
}

TEST(TCalculator, SumsAtTheLimitOfFixedNotation)
{
    EXPECT_EQ(FormatCalcResult(1e10L, false, {}, u','), u"1,000000E+010");
    EXPECT_EQ(FormatCalcResult(9999999999.5L, false, {}, u','), u"9999999999,5");
    // A tiny negative value rounds to zero and must not keep its minus sign.
    EXPECT_EQ(FormatCalcResult(-2.5e-20L, false, {}, u','), u"0");
    EXPECT_EQ(FormatCalcResult(14, true, {}, u','), u"14,00");
    EXPECT_EQ(FormatCalcResult(5, false, {3, 1}, u','), u"$5");
}

TEST_F(TCalculatorTest, AddsTheSelectedParagraphsAndPutsTheSumOnTheClipboard)
{
    SetText({u"2", u"3"});
    // The paragraph break between the two numbers acts as an addition: 2 and 3 give 5.
    Select(0, 0, 1, 1);
    CalculateExpression(*Doc);
    ASSERT_EQ(Clipboard.Texts.size(), 1u);
    EXPECT_EQ(Clipboard.Texts[0], u"5");
    EXPECT_EQ(Sounds.Played, std::vector<int32_t>{Id(TSoundId::Calculate)});
    EXPECT_EQ(Text(), u"2|3");
}

TEST_F(TCalculatorTest, ReplacesTheSelectionInOneUndoStepWhenTheOptionsSaySo)
{
    SetText({u"total 12.50 + 3 fin"});
    Options.CalculatorReplaces = true;
    Select(0, 6, 0, 15);
    CalculateExpression(*Doc);
    EXPECT_EQ(Text(), u"total 15,50 fin");
    EXPECT_TRUE(Clipboard.Texts.empty());
    // Removing the old text and inserting the result must form one step, or a single undo would
    // not bring the expression back.
    UndoLast(*Doc);
    EXPECT_EQ(Text(), u"total 12.50 + 3 fin");
}

TEST_F(TCalculatorTest, ADivisionByZeroLeavesTheCaretAfterTheZero)
{
    SetText({u"x 3 / 0 y"});
    Select(0, 2, 0, 7);
    CalculateExpression(*Doc);
    ASSERT_EQ(Messages.Errors.size(), 1u);
    EXPECT_EQ(Messages.Errors[0], u"Erreur lors du calcul : division par zéro.");
    // The error place is relative to the selection: start 2 plus error offset 5 gives 7.
    EXPECT_EQ(Doc->Select().Caret.Offset, 7);
    EXPECT_FALSE(Doc->Select().HasSelection());
    EXPECT_TRUE(Clipboard.Texts.empty());
    EXPECT_TRUE(Sounds.Played.empty());
}

TEST_F(TCalculatorTest, AnInfiniteSumSelectsItsPieceAndGivesNoResult)
{
    // Both numbers fit the extended range, which ends near 1.19e4932, but their sum of 1.8e4932
    // does not. The error selects the second addend, in paragraph 1.
    SetText({u"9e4931", u"9e4931"});
    Select(0, 0, 1, 6);
    CalculateExpression(*Doc);
    ASSERT_EQ(Messages.Errors.size(), 1u);
    EXPECT_EQ(Messages.Errors[0], u"Erreur lors du calcul : dépassement de capacité.");
    EXPECT_TRUE(Clipboard.Texts.empty());
    const TDocRange selected = Doc->Select().Ranges().GetRange(0);
    EXPECT_EQ(selected.Start.Paragraph, 1);
    EXPECT_EQ(selected.Start.Offset, 0);
    EXPECT_EQ(selected.End.Offset, 6);
}

TEST_F(TCalculatorTest, CharactersOutsideTheCodePageAreNoNumbers)
{
    // The ideograph becomes a question mark before parsing, which is why the message quotes "3 ?".
    SetText({u"3 \u4E00"});
    Select(0, 0, 0, 3);
    CalculateExpression(*Doc);
    ASSERT_EQ(Messages.Errors.size(), 1u);
    EXPECT_EQ(Messages.Errors[0], u"Erreur lors du calcul : \"3 ?\" n'est pas un nombre valide.");
}

TEST_F(TCalculatorTest, DetectionSelectsTheLongestCalculableTextAroundTheCaret)
{
    SetText({u"Total: 12 + 30 euros."});
    // The caret stands before the plus sign. The detected range runs from 7 to 20, taking in the
    // currency word but not the label or the final full stop. Nothing is calculated in this run.
    SetCaret(0, 10);
    Messages.Answer = model::ModalResult::Yes;
    CalculateExpression(*Doc);
    ASSERT_TRUE(Doc->Select().HasSelection());
    const TDocRange selected = Doc->Select().Ranges().GetRange(0);
    EXPECT_EQ(selected.Start.Offset, 7);
    EXPECT_EQ(selected.End.Offset, 20);
    EXPECT_TRUE(Clipboard.Texts.empty());

    SetText({u"rien ici"});
    SetCaret(0, 2);
    // The Yes answer is still in force, so this run shows a second message after the question.
    Messages.Shown.clear();
    CalculateExpression(*Doc);
    ASSERT_EQ(Messages.Shown.size(), 2u);
    EXPECT_NE(Messages.Shown[1].find(u"n'a trouvé aucune expression calculable"), std::u16string::npos);
    EXPECT_FALSE(Doc->Select().HasSelection());
}
