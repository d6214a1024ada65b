/*
 * Turns a border width in twips into the text in points that users read, and offers the same text
 * to the model through one static TFormatDialogs object.
 */
#include "dialogs/format/BorderWidth.h"

#include "host/base/Utf.h"
#include "host/locale/Language.h"
#include "model/DocServices.h"

#include <string>

namespace dialogs {

std::u16string FormatBorderWidth(int32_t twips)
{
    if (twips <= 0)
        return {};
    if (twips % 5 != 0) {
        // Points with the decimals they need: a twip is a twentieth of a point.
        const int32_t hundredths = twips * 5;
        std::u16string text = host::Utf8ToUtf16(std::to_string(hundredths / 100));
        int32_t decimals = hundredths % 100;
        if (decimals != 0) {
            // Adding 100 keeps a leading zero of the decimals: 1 twip is 5 hundredths, "105"
            // without its first digit is "05", and the text becomes 0, the separator and 05.
            std::u16string digits = host::Utf8ToUtf16(std::to_string(100 + decimals)).substr(1);
            while (!digits.empty() && digits.back() == u'0')
                digits.pop_back();
            text += host::DecimalSeparator() + digits;
        }
        return text;
    }
    std::u16string text;
    if (twips >= 20)
        text = host::Utf8ToUtf16(std::to_string(twips / 20));
    static constexpr const char16_t* Quarters[] = {u"", u"1/4", u"1/2", u"3/4"};
    // What is left below a whole point counts in steps of 5 twips: 35 gives 15 / 5 = 3 and so "1
    // 3/4", while 15 gives "3/4" with no 0 before it.
    if (const int32_t quarter = twips % 20 / 5; quarter != 0) {
        if (!text.empty())
            text += u' ';
        text += Quarters[quarter];
    }
    return text;
}

model::TFormatDialogs& BorderWidthTextService()
{
    class TBorderWidthText final : public model::TFormatDialogs {
    public:
        std::u16string BorderWidthToText(int32_t widthTwips) const override
        {
            return widthTwips > 0 ? FormatBorderWidth(widthTwips) : u"0";
        }
    };
    static TBorderWidthText service;
    return service;
}

} // namespace dialogs
