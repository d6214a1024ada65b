// The text of a border's width.

#include "dialogs/format/BorderWidth.h"

#include "dialogs/DialogServices.h"
#include "host/base/ServiceRegistry.h"
#include "host/base/Utf.h"
#include "model/BorderSets.h"
#include "model/FormatDescription.h"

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

// Once the dialogs are installed, a border described in words gives its width as the borders dialog
// shows it.
TEST(BorderWidthTest, DescribedBordersGiveTheirWidthAsTheBordersDialogDoes)
{
    dialogs::InstallDefaultServices();
    struct TCase {
        int32_t Twips;
        std::string Width;
    };
    const TCase cases[] = {{30, "1 1/2 pt "}, {12, "0,6 pt "}, {0, "0 pt "}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Twips);
        const model::TBorder border{c.Twips, 1, 0, 0, {}};
        EXPECT_EQ(host::Utf16ToUtf8(model::DescribeBorder(border)).substr(0, c.Width.size()), c.Width);
    }
    host::ResetServiceRegistries();
}

} // namespace
