/*
 * Lets number boxes accept lengths typed in another unit than their own. The parse hook splits off
 * the unit word, reads the number in hundredths of that unit, converts it to twips and then to the
 * box's unit, and scales it to the box's decimals. A text that fails at some step returns false
 * and leaves the value untouched.
 */
#include "dialogs/format/UnitText.h"

#include "host/locale/Language.h"
#include "model/Units.h"
#include "platform/controls/TValEdit.h"

#include <climits>
#include <string>

namespace dialogs {

namespace {

struct TUnitWord {
    std::u16string_view Word;
    int Unit;
};

constexpr TUnitWord UnitWords[] = {
    {u"cm", model::MeasureUnit::Centimetre}, {u"mm", model::MeasureUnit::Millimetre},
    {u"po", model::MeasureUnit::Inch},       {u"in", model::MeasureUnit::Inch},
    {u"\"", model::MeasureUnit::Inch},       {u"pt", model::MeasureUnit::Point},
    {u"pi", model::MeasureUnit::Pica},
};

} // namespace

static char16_t LowerAscii(char16_t ch)
{
    return ch >= u'A' && ch <= u'Z' ? char16_t(ch + 32) : ch;
}

bool ReadLengthWithUnit(std::u16string_view text, int boxUnit, int32_t sepDigits, int32_t& value)
{
    while (!text.empty() && text.back() == u' ')
        text.remove_suffix(1);
    size_t end = text.size();
    // Scans back to the last digit or space: "2,5 cm" and "2,5cm" both give "cm", while a bare
    // "25" gives no word and is refused.
    while (end > 0 && !(text[end - 1] >= u'0' && text[end - 1] <= u'9') && text[end - 1] != u' ')
        --end;
    std::u16string word;
    for (char16_t ch : text.substr(end))
        word += LowerAscii(ch);
    if (word.empty())
        return false;
    int unit = -1;
    for (const TUnitWord& known : UnitWords)
        if (known.Word == word)
            unit = known.Unit;
    if (unit < 0)
        return false;
    std::u16string_view number = text.substr(0, end);
    while (!number.empty() && number.back() == u' ')
        number.remove_suffix(1);
    int32_t hundredths = 0;
    if (!platform::ParseFixedPointValue(number, 2, host::DecimalSeparator(), hundredths))
        return false;
    const int64_t twips = model::UnitsOfToTwips(unit, hundredths);
    // Checked in 64 bits, before the narrowing cast below could wrap.
    if (twips > INT32_MAX || twips < INT32_MIN)
        return false;
    // The result is in hundredths of the box's unit: with one decimal kept, 1235 becomes (1235 +
    // 5) / 10 = 124, and -1235 becomes -124.
    int64_t own = model::TwipsToUnitsOf(boxUnit, int32_t(twips));
    // The box keeps fewer decimals than hundredths: round half away from zero.
    for (int32_t digits = sepDigits; digits < 2; ++digits)
        own = (own + (own < 0 ? -5 : 5)) / 10;
    for (int32_t digits = sepDigits; digits > 2; --digits)
        own *= 10;
    if (own > INT32_MAX || own <= INT32_MIN)
        return false;
    value = int32_t(own);
    return true;
}

void AcceptOtherUnits(platform::TValEdit& box, int boxUnit)
{
    // SepDigits is read at each parse, so later changes count; the unit is fixed here.
    box.OnParse = [&box, boxUnit](std::u16string_view text, int32_t& value) {
        return ReadLengthWithUnit(text, boxUnit, box.SepDigits(), value);
    };
}

bool ValidateNumberBoxes(platform::TComponent& form)
{
    for (size_t i = 0; i < form.ComponentCount(); ++i)
        if (auto* box = dynamic_cast<platform::TValEdit*>(form.Component(i));
            box && !box->ValidateAllowUndefined())
            return false;
    return true;
}

} // namespace dialogs
