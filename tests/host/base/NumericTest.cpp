/*
 * Pins down the rounding, the overflow behaviour and the error value of the host's arithmetic
 * helpers. Two rounding rules stand side by side: MulDiv and DivRound send halves away from zero,
 * while Round and DivRoundHalfEven send them to the even neighbour. Swapping one for the other
 * changes results just at exact halves, which is why the tables are full of them.
 */
#include "host/base/Numeric.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

using host::MulDiv;

TEST(NumericTest, MulDivRoundsHalvesAwayFromZero)
{
    struct TCase {
        const char* Name;
        int32_t A, B, C, Expected;
    };
    // 7 * 96 / 1440 is 0.47 and gives 0; 8 * 96 / 1440 is 0.53 and gives 1. A zero divisor and a
    // quotient outside 32 bits, such as 8000000000, both give -1. That is also the true rounded
    // answer for -4 / 3, so -1 alone does not prove a failure.
    const TCase cases[] = {
        {"exact", 10, 6, 3, 20},
        {"half up positive", 5, 1, 2, 3},
        {"half away negative numerator", -5, 1, 2, -3},
        {"half away negative divisor", 5, 1, -2, -3},
        {"below half", 4, 1, 3, 1},
        {"above half", 5, 1, 3, 2},
        {"negative below half", -4, 1, 3, -1},
        {"twips to pixels 720 rounds up", 720, 96, 1440, 48},
        {"7 twips at 96 dpi", 7, 96, 1440, 0},
        {"8 twips at 96 dpi", 8, 96, 1440, 1},
        {"zero divisor", 123, 456, 0, -1},
        {"large product stays exact", 2000000000, 2000000000, 2000000000, 2000000000},
        {"large negative product", -2000000000, 2000000000, 1000000000, -1},
        {"quotient past 32 bits", 2000000000, 4, 1, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(MulDiv(c.A, c.B, c.C), c.Expected);
    }
}

TEST(NumericTest, MulDivGivesLargeNegativeQuotients)
{
    // The product -6000000000 needs more than 32 bits although the quotient fits, so the
    // intermediate must be held wider.
    EXPECT_EQ(MulDiv(-2000000000, 3, 4), -1500000000);
    EXPECT_EQ(MulDiv(std::numeric_limits<int32_t>::min(), 1, 1), std::numeric_limits<int32_t>::min());
}

TEST(NumericTest, RoundTakesHalvesToEven)
{
    struct TCase {
        double Value;
        int64_t Expected;
    };
    const TCase cases[] = {{0.5, 0},   {1.5, 2},    {2.5, 2},    {-0.5, 0},  {-1.5, -2},
                           {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {-2.6, -3}, {7.0, 7}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Value);
        EXPECT_EQ(host::Round(c.Value), c.Expected);
    }
}

TEST(NumericTest, DivRoundHandlesSigns)
{
    EXPECT_EQ(host::DivRound(7, 2), 4);
    EXPECT_EQ(host::DivRound(-7, 2), -4);
    EXPECT_EQ(host::DivRound(7, -2), -4);
    EXPECT_EQ(host::DivRound(-7, -2), 4);
    EXPECT_EQ(host::DivRound(1, 3), 0);
}

TEST(NumericTest, DivRoundHalfEvenTakesTheEvenQuotientAtHalves)
{
    struct TCase {
        int64_t Numerator, Divisor, Expected;
    };
    // With INT64_MAX as numerator, a rounding that first added half the divisor would overflow.
    const TCase cases[] = {
        {5, 2, 2},
        {7, 2, 4},
        {-5, 2, -2},
        {-7, 2, -4},
        {5, -2, -2},
        {-5, -2, 2},
        {8, 3, 3},
        {7, 3, 2},
        {-8, 3, -3},
        {0, 7, 0},
        {10, 5, 2},
        {1, 4, 0},
        {3, 4, 1},
        {INT64_MAX, INT64_MAX, 1},
        {INT64_MAX, 2, INT64_MAX / 2 + 1}, // 2^62 - 0.5 goes to the even 2^62
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Numerator) + " / " + std::to_string(c.Divisor));
        EXPECT_EQ(host::DivRoundHalfEven(c.Numerator, c.Divisor), c.Expected);
    }
}
