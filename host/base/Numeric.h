#pragma once

#include <cstdint>

namespace host {

/// a * b / c with a 64-bit product, the quotient rounded half away from zero.
/// Returns -1 when c is 0 or when the quotient does not fit in 32 bits.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

/// Rounds to the nearest integer, halves to the even neighbour (0.5 -> 0, 1.5 -> 2, -0.5 -> 0).
int64_t Round(double value);

/// Integer division rounding half away from zero; the divisor must not be 0.
int64_t DivRound(int64_t numerator, int64_t divisor);

/// Integer division rounding halves to the even quotient; the divisor must not be 0.
int64_t DivRoundHalfEven(int64_t numerator, int64_t divisor);

/// A 64-bit value held to the 32-bit range.
inline int32_t Saturate(int64_t value)
{
    return value > INT32_MAX ? INT32_MAX : (value < INT32_MIN ? INT32_MIN : int32_t(value));
}
/// a + b, held to the 32-bit range.
inline int32_t SaturatingAdd(int32_t a, int32_t b)
{
    return Saturate(int64_t(a) + b);
}

/// The value of a hexadecimal digit (either case), -1 for any other character.
inline int HexDigitValue(char32_t c)
{
    if (c >= '0' && c <= '9')
        return int(c - '0');
    if (c >= 'a' && c <= 'f')
        return int(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return int(c - 'A' + 10);
    return -1;
}

} // namespace host
