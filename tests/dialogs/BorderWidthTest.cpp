// The text of a border's width.

#include "dialogs/format/BorderWidth.h"

#include "host/base/Utf.h"

#include <gtest/gtest.h>

namespace {

TEST(BorderWidthTest, WholePointsAndQuartersOrTheDecimalNumber)
{
    struct TCase {
        int32_t Twips;
        std::u16string Text;
    };
    const TCase cases[] = {
        {5, u"1/4"}, {10, u"1/2"}, {15, u"3/4"}, {20, u"1"},    {30, u"1 1/2"}, {45, u"2 1/4"},
        {60, u"3"},  {0, u""},     {12, u"0,6"}, {27, u"1,35"}, {-5, u""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Twips);
        EXPECT_EQ(dialogs::FormatBorderWidth(c.Twips), c.Text);
    }
}

} // namespace
