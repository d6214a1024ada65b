/*
 * Checks case mapping on single UTF-16 units, in both directions.
 */
#include "host/locale/CaseMap.h"

#include <gtest/gtest.h>

TEST(CaseMapTest, MapsOneUnitToOneUnit)
{
    struct TCase {
        char16_t Lower, Upper;
    };
    const TCase pairs[] = {{u'a', u'A'}, {u'é', u'É'}, {u'œ', u'Œ'},
                           {u'ж', u'Ж'}, {u'ÿ', u'Ÿ'}, {u'1', u'1'}};
    for (const TCase& c : pairs) {
        EXPECT_EQ(host::ToUpperChar(c.Lower), c.Upper);
        EXPECT_EQ(host::ToLowerChar(c.Upper), c.Lower);
    }
    EXPECT_EQ(host::ToUpperChar(u'ß'), u'ß'); // no full mapping to "SS"
    // Half of a surrogate pair is no character by itself, so it passes through unchanged.
    EXPECT_EQ(host::ToUpperChar(char16_t(0xD83D)), char16_t(0xD83D));
}
