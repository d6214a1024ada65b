/*
 * Rounds integer quotients and doubles to whole numbers. The two divisions work on unsigned
 * magnitudes, round there and put the sign back last; MulDiv passes its 64-bit product through
 * DivRound.
 */
#include "host/base/Numeric.h"

#include <cmath>
#include <limits>

namespace host {

int64_t DivRound(int64_t numerator, int64_t divisor)
{
    const bool negative = (numerator < 0) != (divisor < 0);
    // Subtracting from unsigned zero gives the right magnitude even for INT64_MIN, whose signed
    // negation would overflow.
    const uint64_t n = numerator < 0 ? uint64_t(0) - uint64_t(numerator) : uint64_t(numerator);
    const uint64_t d = divisor < 0 ? uint64_t(0) - uint64_t(divisor) : uint64_t(divisor);
    uint64_t q = n / d;
    if ((n % d) * 2 >= d)
        ++q;
    return negative ? -int64_t(q) : int64_t(q);
}

int64_t DivRoundHalfEven(int64_t numerator, int64_t divisor)
{
    const bool negative = (numerator < 0) != (divisor < 0);
    const uint64_t n = numerator < 0 ? uint64_t(0) - uint64_t(numerator) : uint64_t(numerator);
    const uint64_t d = divisor < 0 ? uint64_t(0) - uint64_t(divisor) : uint64_t(divisor);
    uint64_t q = n / d;
    const uint64_t r = n % d;
    // 5 / 2 leaves r = 1 = d - r with q = 2 even, so the result is 2; 7 / 2 has q = 3 odd, so it
    // becomes 4.
    if (r > d - r || (r == d - r && (q & 1)))
        ++q;
    return negative ? -int64_t(q) : int64_t(q);
}

int32_t MulDiv(int32_t a, int32_t b, int32_t c)
{
    if (c == 0)
        return -1;
    const int64_t result = DivRound(int64_t(a) * int64_t(b), c);
    if (result > std::numeric_limits<int32_t>::max() || result < std::numeric_limits<int32_t>::min())
        return -1;
    return int32_t(result);
}

int64_t Round(double value)
{
    const double lower = std::floor(value);
    const double diff = value - lower;
    if (diff < 0.5)
        return int64_t(lower);
    if (diff > 0.5)
        return int64_t(lower) + 1;
    // Exactly halfway: -0.5 has the floor -1, which is odd, so the result is 0.
    const int64_t even = int64_t(lower);
    return (even % 2 == 0) ? even : even + 1;
}

} // namespace host
