/*
 * Turns typed text into a zoom in percent or a font size in half points, using integers only. Each
 * reader returns either a valid value or a French warning: one for text that is no number, the
 * other naming the limits. Nothing is kept between calls.
 */
#include "shell/bars/ComboValues.h"

#include <algorithm>
#include <cstdint>

namespace shell {

static constexpr std::string_view InvalidNumber = "Le nombre spécifié n'est pas valide.";

static TComboValue OutOfRange(std::string_view low, std::string_view high)
{
    TComboValue value;
    value.Warning =
        "Le nombre doit être compris entre " + std::string(low) + " et " + std::string(high) + ".";
    return value;
}

static TComboValue Invalid()
{
    TComboValue value;
    value.Warning = std::string(InvalidNumber);
    return value;
}

static bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

TComboValue ReadTypedZoom(std::string_view text)
{
    int64_t number = 0;
    bool digits = false;
    for (const char c : text) {
        if (c == ' ' || c == '%')
            continue;
        if (!IsDigit(c))
            return Invalid();
        digits = true;
        // The cap keeps a long row of digits from overflowing; the number still ends up above 500
        // and gets the warning about the limits.
        number = std::min<int64_t>(number * 10 + (c - '0'), INT32_MAX);
    }
    if (!digits || number == 0)
        return Invalid();
    if (number < 10 || number > 500)
        return OutOfRange("10", "500");
    return {true, int32_t(number), {}};
}

TComboValue ReadTypedFontSize(std::string_view text, char decimalSeparator)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // The size is gathered in tenths of a point: "10,5" gives 10, then 100, then 105, and (105 +
    // 2) / 5 is 21 half points.
    int64_t tenths = 0;
    size_t pos = 0;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos)
        tenths = std::min<int64_t>(tenths * 10 + (text[pos] - '0'), INT32_MAX);
    tenths *= 10;
    if (pos < text.size()) {
        const char separator = text[pos];
        if (separator != decimalSeparator && separator != ',' && separator != '.')
            return Invalid();
        ++pos;
        size_t decimals = 0;
        // Only the first decimal counts, but the others must still be digits: "10,59" reads as
        // 10.5, "10,5x" is invalid.
        for (; pos < text.size() && IsDigit(text[pos]); ++pos, ++decimals)
            if (decimals == 0)
                tenths += text[pos] - '0';
        if (pos < text.size())
            return Invalid();
    }
    if (tenths == 0)
        return Invalid();
    // Half points are fifths of tenths, rounded.
    const int64_t halfPoints = (tenths + 2) / 5;
    if (halfPoints < 2 || halfPoints > 2000)
        return OutOfRange("1", "1000");
    return {true, int32_t(halfPoints), {}};
}

} // namespace shell
