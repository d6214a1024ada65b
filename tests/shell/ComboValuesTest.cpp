/*
 * Pins down how text typed into the zoom and font size boxes becomes a number or a French warning.
 * Both tests run a table through a reader and compare Valid, Value and Warning, a rejected text
 * having Value 0.
 */
#include "shell/bars/ComboValues.h"

#include <gtest/gtest.h>

namespace {

using namespace shell;

const char* const NotValid = "Le nombre spécifié n'est pas valide.";

TEST(ComboValuesTest, TypedZoomsAreWholePercentagesFromTenToFiveHundred)
{
    struct TCase {
        const char* Text;
        int32_t Value; ///< 0: a warning
        const char* Warning;
    };
    // Zero counts as not valid, whereas 5 and 501 get the range message. 99999999999 does not fit
    // in 32 bits and must still end in the range case.
    const TCase cases[] = {
        {"150 %", 150, ""},
        {" 10%", 10, ""},
        {"500", 500, ""},
        {"5", 0, "Le nombre doit être compris entre 10 et 500."},
        {"501", 0, "Le nombre doit être compris entre 10 et 500."},
        {"99999999999", 0, "Le nombre doit être compris entre 10 et 500."},
        {"abc", 0, NotValid},
        {"0", 0, NotValid},
        {"", 0, NotValid},
        {"1,5", 0, NotValid},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        const TComboValue value = ReadTypedZoom(c.Text);
        EXPECT_EQ(value.Valid, c.Value != 0);
        EXPECT_EQ(value.Value, c.Value);
        EXPECT_EQ(value.Warning, c.Warning);
    }
}

TEST(ComboValuesTest, TypedSizesAreReadWithOneDecimalIntoHalfPoints)
{
    struct TCase {
        const char* Text;
        int32_t HalfPoints; ///< 0: a warning
        const char* Warning;
    };
    const char* const range = "Le nombre doit être compris entre 1 et 1000.";
    // Half points hold 10,5 exactly as 21; the second decimal of 10,54 has no effect. 0,4 is out
    // of range, but a plain 0 is not valid.
    const TCase cases[] = {
        {"10,5", 21, ""},     {"10.5", 21, ""},   {"12", 24, ""},         {" 11 ", 22, ""},
        {"10,54", 21, ""},    {"10,", 20, ""},    {"1000", 2000, ""},     {"0,4", 0, range},
        {"1000,5", 0, range}, {"0", 0, NotValid}, {"douze", 0, NotValid}, {"1;5", 0, NotValid},
        {"", 0, NotValid},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        const TComboValue value = ReadTypedFontSize(c.Text, ',');
        EXPECT_EQ(value.Valid, c.HalfPoints != 0);
        EXPECT_EQ(value.Value, c.HalfPoints);
        EXPECT_EQ(value.Warning, c.Warning);
    }
}

} // namespace
