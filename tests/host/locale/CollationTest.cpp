#include "host/locale/Collation.h"

#include <gtest/gtest.h>

using host::CompareLocaleText;
using host::TCaseRule;

TEST(CollationTest, IgnoresCaseOnlyWhenAsked)
{
    EXPECT_EQ(CompareLocaleText(u"Titre 1", u"titre 1", TCaseRule::Ignore), 0);
    EXPECT_NE(CompareLocaleText(u"Arabe", u"arabe", TCaseRule::Significant), 0);
    EXPECT_TRUE(host::SameTextIgnoringCase(u"EN-TÊTE", u"en-tête"));
    EXPECT_FALSE(host::SameTextIgnoringCase(u"tete", u"tête")); // accents still count
}

TEST(CollationTest, SortsAsTheFrenchLocaleDoes)
{
    EXPECT_LT(CompareLocaleText(u"élan", u"fable", TCaseRule::Ignore), 0);
    EXPECT_LT(CompareLocaleText(u"cote", u"côte", TCaseRule::Ignore), 0);
    EXPECT_GT(CompareLocaleText(u"Zèbre", u"abri", TCaseRule::Significant), 0);
    // Punctuation takes part in the order instead of being skipped.
    EXPECT_NE(CompareLocaleText(u"a-b", u"ab", TCaseRule::Ignore), 0);
}
