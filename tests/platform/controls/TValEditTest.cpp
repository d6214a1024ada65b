/*
 * Checks a number box that keeps a 32-bit integer and shows it as decimal text, by default in
 * hundredths, so that 150 reads 1,5. Parsing takes text to a value and formatting takes a value to
 * text; the tests cover both directions with their limits, the warnings on validation, the
 * undefined state and the change events. The later ones use TUpDownEdit, which has a spin beside
 * it and steps its value by keys and arrows.
 */
#include "host/base/Utf.h"
#include "host/window/Input.h"
#include "platform/controls/TTrackBar.h"
#include "platform/controls/TValEdit.h"
#include "tests/platform/PlatformTestSupport.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <climits>

using namespace host;

namespace uitest {
namespace {

class TValEditTest : public UiTest {
protected:
    /// Without a window, so that every text change is handled at once.
    TValEdit* NewEdit() { return new TValEdit(m_owner.get()); }
};

} // namespace

TEST_F(TValEditTest, ReadsTypedNumbersWithTwoDecimals)
{
    struct TCase {
        const char16_t* Text;
        bool Valid;
        int32_t Value;
    };
    // Digits past the second decimal are cut, not rounded: 1,256 gives 125. Comma and point both
    // separate, but a second separator spoils the text, and so does a unit other than the tail
    // that was set. The largest text is 21474836,47, which is INT32_MAX hundredths; -21474836,48
    // would be INT32_MIN and is refused.
    const TCase cases[] = {
        {u"1,5", true, 150},         {u",5", true, 50},          {u"-,5", true, -50},
        {u"1,256", true, 125},       {u"2", true, 200},          {u"0.25", true, 25},
        {u"1,5 cm", true, 150},      {u"abc", false, 0},         {u"", false, 0},
        {u"1,5x", false, 0},         {u"99999999999", false, 0}, {u"21474836,47", true, INT32_MAX},
        {u"-21474836,48", false, 0}, {u"1,25,3", false, 0},      {u"1,257 km", false, 0},
    };
    TValEdit* edit = NewEdit();
    edit->SetTailString(u" cm");
    for (const TCase& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.Text));
        int32_t value = 0;
        EXPECT_EQ(edit->ParseText(c.Text, value), c.Valid);
        // The table makes no promise about the output of a refused text, so only the return value
        // counts there.
        if (c.Valid) {
            EXPECT_EQ(value, c.Value);
        }
    }
}

TEST_F(TValEditTest, ShowsValuesWithoutTrailingZeros)
{
    struct TCase {
        int32_t Value;
        int32_t Digits;
        const char16_t* Text;
    };
    // Zeros at the end are dropped, and the separator with them when no decimals remain: 100 shows
    // as 1. Zeros after the separator are filled in, so 5 becomes 0,05. INT32_MIN is listed
    // because its magnitude does not fit an int32_t, so negating it in 32 bits would overflow.
    const TCase cases[] = {
        {125, 2, u"1,25"},
        {100, 2, u"1"},
        {5, 2, u"0,05"},
        {-250, 2, u"-2,5"},
        {0, 2, u"0"},
        {42, 0, u"42"},
        {INT32_MIN, 2, u"-21474836,48"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Value);
        EXPECT_EQ(FormatFixedPointValue(c.Value, c.Digits, u','), c.Text);
    }
}

TEST_F(TValEditTest, ListNumberStylesReadLettersRomanAndSymbols)
{
    struct TCase {
        int32_t Style;
        const char16_t* Text;
        bool Valid;
        int32_t Value;
    };
    // Letters count by repeating one letter: AA follows Z and is 27, ZZ is 26 + 26 = 52, and a
    // mixed AB is refused. Symbols work alike with a cycle of four, in which § is 4 and †† is 4 +
    // 2 = 6. Roman numerals are read in either case whatever the style, but a stray letter after
    // them refuses the whole text.
    const TCase cases[] = {
        {ValStyle::UpperLetters, u"ZZ", true, 52}, {ValStyle::LowerLetters, u"aa", true, 27},
        {ValStyle::UpperLetters, u"AB", false, 0}, {ValStyle::Symbols, u"††", true, 6},
        {ValStyle::Symbols, u"§", true, 4},        {ValStyle::Symbols, u"*†", false, 0},
        {ValStyle::UpperRoman, u"xiv", true, 14},  {ValStyle::LowerRoman, u"MCM", true, 1900},
        {ValStyle::UpperRoman, u"XIVA", false, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.Text));
        int32_t value = 0;
        EXPECT_EQ(ParseStyledNumber(c.Text, c.Style, value), c.Valid);
        if (c.Valid) {
            EXPECT_EQ(value, c.Value);
        }
    }
}

TEST_F(TValEditTest, TypingUpdatesTheValueAndInvalidTextKeepsTheOldOne)
{
    TValEdit* edit = NewEdit();
    int changes = 0;
    edit->OnValChange = [&](TComponent*) {
        ++changes;
    };
    edit->SetValue(50);
    EXPECT_EQ(edit->GetWideCaption(), u"0,5");
    EXPECT_EQ(changes, 2) << "the new text is read as a typed one, then the value tells of its change";

    edit->SetWideCaption(u"0,75");
    EXPECT_EQ(edit->Value(), 75);
    // Text that cannot be read leaves the value alone without a message; Validate is what reports
    // it.
    edit->SetWideCaption(u"douze");
    EXPECT_EQ(edit->Value(), 75);
    // This has to exist before Validate runs, as it collects the text of the warning.
    TRecordingMessageBoxes boxes;
    EXPECT_FALSE(edit->Validate());
    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_EQ(boxes.Texts[0], "Le nombre spécifié n'est pas valide.");
    EXPECT_EQ(edit->Value(), 75);
    edit->SetValue(500);
    EXPECT_EQ(edit->Value(), 75) << "out of the range: ignored";
}

TEST_F(TValEditTest, TheRangeWarningShowsTheBoundsAsTheBoxWritesThem)
{
    TValEdit* edit = NewEdit();
    edit->SetTailString(u" cm");
    // The text reads as 200 hundredths, above the default maximum of 100.
    edit->SetWideCaption(u"2 cm");
    TRecordingMessageBoxes boxes;
    EXPECT_FALSE(edit->Validate());
    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_EQ(boxes.Texts[0], "Le nombre doit être compris entre 0 cm et 1 cm.");
    edit->RangeCheck = false;
    EXPECT_TRUE(edit->Validate());
}

TEST_F(TValEditTest, AnUndefinedBoxIsEmptySilentAndAccepted)
{
    TValEdit* edit = NewEdit();
    // The value is set before the handler is attached, so that its change events are not counted.
    edit->SetValue(30);
    int changes = 0;
    edit->OnValChange = [&](TComponent*) {
        ++changes;
    };
    edit->SetUndefined(true);
    EXPECT_EQ(edit->GetWideCaption(), u"");
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(edit->ValidateAllowUndefined());
    EXPECT_EQ(edit->Value(), 30) << "the stored value stays";
    int32_t kept = -1;
    // While the box is undefined the caller's variable is left as it was. The -1 lies outside the
    // default range, so it cannot be mistaken for a stored value.
    edit->GetValueIfValid(kept);
    EXPECT_EQ(kept, -1);

    edit->SetUndefined(false);
    EXPECT_EQ(edit->GetWideCaption(), u"0,3");
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(edit->Undefined());
}

TEST_F(TValEditTest, DecimalsStayWithinWhatA32BitValueCarries)
{
    TValEdit* edit = NewEdit();
    // Nine is the largest count whose scale fits: 10^9 is below INT32_MAX, about 2.1 billion,
    // while 10^10 is above it.
    edit->SetSepDigits(40);
    EXPECT_EQ(edit->SepDigits(), 9);
    edit->SetSepDigits(-3);
    EXPECT_EQ(edit->SepDigits(), 0);
}

TEST_F(TValEditTest, StepsGoToTheNextMultipleAndClamp)
{
    auto* edit = new TUpDownEdit(m_owner.get());
    edit->SetSepDigits(0);
    struct TCase {
        const char* Name;
        int32_t Min, Max, Start, Step, Result;
    };
    // The results fit adding the step first, then cutting toward zero to a multiple of it, then
    // clamping. 17 + 10 = 27 gives 20, but 17 - 10 = 7 gives 0 and does not stop at 10; -17 - 10 =
    // -27 gives -20. The sums near the ends of the range exceed 32 bits, and the lower one stops
    // at INT32_MIN + 1.
    const TCase cases[] = {
        {"17 up", 0, 100, 17, 10, 20},
        {"20 down", 0, 100, 20, -10, 10},
        {"17 down", 0, 100, 17, -10, 0},
        {"clamped to the maximum", 0, 100, 95, 10, 100},
        {"clamped to the minimum", 0, 100, 5, -10, 0},
        {"negative values down", -100, 100, -17, -10, -20},
        {"near the top of the range", INT32_MIN, INT32_MAX, INT32_MAX - 3, 10, INT32_MAX},
        {"near the bottom of the range", INT32_MIN, INT32_MAX, INT32_MIN + 3, -10, INT32_MIN + 1},
        {"a zero step", 0, 100, 17, 0, 17},
    };
    int steps = 0;
    edit->OnStep = [&](TComponent*) {
        ++steps;
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The bounds go first because SetValue ignores a value outside them: -17 would be lost
        // under the earlier minimum of 0.
        edit->SetMin(c.Min);
        edit->SetMax(c.Max);
        edit->SetValue(c.Start);
        edit->Step(c.Step);
        EXPECT_EQ(edit->Value(), c.Result);
    }
    // Nine cases but eight events, as the zero step raises none.
    EXPECT_EQ(steps, 8);

    edit->SetMin(0);
    edit->SetMax(100);
    edit->SetValue(17);
    edit->Increment = 10;
    uint16_t key = vk::Up;
    // The key is passed by reference and comes back as 0 once the box has used it.
    edit->KeyDown(key, 0);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(edit->Value(), 20);
    edit->SetWideCaption(u"+20");
    key = vk::Down;
    edit->KeyDown(key, 0);
    EXPECT_EQ(edit->GetWideCaption(), u"+10") << "a leading plus stays";

    edit->Increment = 0;
    edit->Spin()->ArrowClick(platform::TUpDownArrow::Up);
    EXPECT_EQ(edit->Value(), 10) << "no step without an increment";
}

TEST_F(TValEditTest, TheSpinSitsRightOfTheEditAndFollowsIt)
{
    auto* edit = new TUpDownEdit(m_owner.get());
    edit->SetBounds(10, 20, 70, 22);
    edit->PlaceSpin();
    ASSERT_NE(edit->Spin(), nullptr);
    // The spin leaves a gap of one pixel: 10 + 70 + 1.
    EXPECT_EQ(edit->Spin()->Left(), 81);
    EXPECT_EQ(edit->Spin()->Top(), 20);
    EXPECT_EQ(edit->Spin()->Height(), edit->Height());
    edit->SetEnabled(false);
    EXPECT_FALSE(edit->Spin()->Enabled());
    edit->SetSepDigits(0);
    edit->SetValue(5);
    edit->Increment = 1;
    edit->SetEnabled(true);
    edit->Spin()->ArrowClick(platform::TUpDownArrow::Up);
    EXPECT_EQ(edit->Value(), 6);
}

} // namespace uitest
