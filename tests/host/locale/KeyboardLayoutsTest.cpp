/*
 * Checks the translation of a typed character from one keyboard layout to another, layout
 * activation, and the naming of layouts and languages. Tests built on the fixture work with two
 * pinned layouts, addressed by their index in the installed list, so they do not depend on the
 * machine's own keyboards.
 */
#include "host/locale/KeyboardLayouts.h"
#include "host/locale/Language.h"

#include <gtest/gtest.h>

using namespace host;

namespace {

class TKeyboardLayoutsTest : public ::testing::Test {
protected:
    // The order matters: us becomes index 0 and fr index 1, the indexes used in the tests. The
    // destructor replaces the list so that it does not reach later tests.
    TKeyboardLayoutsTest() { PinKeyboardLayouts("us,fr"); }
    ~TKeyboardLayoutsTest() override { PinKeyboardLayouts(""); }
};

} // namespace

TEST_F(TKeyboardLayoutsTest, TheSameKeyAndShiftStateTypeInTheTargetLayout)
{
    const std::vector<TKeyboardLayout> layouts = InstalledKeyboardLayouts();
    ASSERT_EQ(layouts.size(), 2u);
    EXPECT_EQ(layouts[0].LanguageId, 0x0409);
    EXPECT_EQ(layouts[1].LanguageId, 0x040C);
    struct TCase {
        char16_t From;
        char16_t To;
    } cases[] = {{u'q', u'a'}, {u'Q', u'A'}, {u'1', u'&'}, {u'!', u'1'}, {u'm', u','}, {u'-', u')'}};
    // Finds the key and shift state that type From in layout 0, then what they type in layout 1:
    // shift with the 1 key gives ! in the first and 1 in the second.
    for (const TCase& c : cases)
        EXPECT_EQ(TranslateKeyboardChar(c.From, 0, 1), c.To) << char(c.From);
    EXPECT_EQ(TranslateKeyboardChar(u'a', 1, 0), u'q');
    // No key types it in the source layout, or the index is no layout's.
    EXPECT_EQ(TranslateKeyboardChar(u'\u00E9', 0, 1), u'\u00E9');
    EXPECT_EQ(TranslateKeyboardChar(u'q', 0, 5), u'q');
}

TEST_F(TKeyboardLayoutsTest, AnActivatedPinnedLayoutBecomesTheActiveOne)
{
    EXPECT_EQ(ActiveKeyboardLayout(), 0);
    EXPECT_TRUE(ActivateKeyboardLayout(1));
    EXPECT_EQ(ActiveKeyboardLayout(), 1);
    // Two layouts are pinned, so index 2 is the first one out of range.
    EXPECT_FALSE(ActivateKeyboardLayout(2));
}

TEST(TKeyboardLayoutLanguage, NamesOfCountriesAndOfLanguages)
{
    EXPECT_EQ(LanguageOfKeyboardLayout("us"), 0x0409);
    EXPECT_EQ(LanguageOfKeyboardLayout("be"), 0x080C);
    EXPECT_EQ(LanguageOfKeyboardLayout("de"), 0x0407);
    EXPECT_EQ(LanguageOfKeyboardLayout("zz-unknown"), 0x0409);
}

TEST(TLanguageDisplayName, FrenchNamesWithACapital)
{
    EXPECT_EQ(LanguageDisplayName(0x040C), u"Français (France)");
    EXPECT_EQ(LanguageDisplayName(0x0407), u"Allemand (Allemagne)");
    EXPECT_EQ(LanguageDisplayName(9999), u"");
}
