/*
 * Checks text comparison under locale rules: the user's French order, and the order of a language
 * given by identifier. Results are read by sign, as less than, equal to or greater than zero. Sort
 * keys must agree with the direct comparison that ignores case.
 */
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

TEST(CollationTest, SortKeysAreEqualExactlyWhenTextsAreTheSameIgnoringCase)
{
    const std::u16string_view texts[] = {u"Titre 1", u"titre 1", u"TITRE 1", u"Titre 2", u"tête",
                                         u"tete",    u"Tête",    u"",        u"a-b",     u"ab"};
    // Compares every pair in both orders, and each text with itself, so a key that merges too much
    // or too little fails. The list holds near misses in accent, digit and hyphen.
    for (std::u16string_view a : texts)
        for (std::u16string_view b : texts)
            EXPECT_EQ(host::LocaleSortKeyIgnoringCase(a) == host::LocaleSortKeyIgnoringCase(b),
                      host::SameTextIgnoringCase(a, b))
                << std::string(a.begin(), a.end()) << " / " << std::string(b.begin(), b.end());
}

TEST(CollationTest, SortsAsTheFrenchLocaleDoes)
{
    // An accented letter sorts with its base letter: é comes before f, not after z.
    EXPECT_LT(CompareLocaleText(u"élan", u"fable", TCaseRule::Ignore), 0);
    // Ignoring case does not ignore accents, which decide when the letters are otherwise equal.
    EXPECT_LT(CompareLocaleText(u"cote", u"côte", TCaseRule::Ignore), 0);
    EXPECT_GT(CompareLocaleText(u"Zèbre", u"abri", TCaseRule::Significant), 0);
    // Punctuation takes part in the order instead of being skipped.
    EXPECT_NE(CompareLocaleText(u"a-b", u"ab", TCaseRule::Ignore), 0);
}

TEST(CollationTest, SortsInTheLanguageAskedNotTheUsers)
{
    // "ö" sorts after "z" in Swedish and beside "o" in German, whatever the user's locale.
    EXPECT_GT(host::CompareLanguageText(u"öl", u"zon", 0x041D, TCaseRule::Significant), 0);
    EXPECT_LT(host::CompareLanguageText(u"öl", u"zon", 0x0407, TCaseRule::Significant), 0);
    EXPECT_EQ(host::CompareLanguageText(u"Été", u"été", 0x040C, TCaseRule::Ignore), 0);
    // With case significant, the lowercase form comes first among otherwise equal texts.
    EXPECT_LT(host::CompareLanguageText(u"été", u"Été", 0x040C, TCaseRule::Significant), 0);
    // An id the language table does not know sorts by the root order.
    EXPECT_LT(host::CompareLanguageText(u"a", u"b", 0x7777, TCaseRule::Significant), 0);
}

TEST(CollationTest, UpperBaseLetters)
{
    // Accents and cedillas are dropped, but the ligature œ is only put in upper case, since its
    // result is one unit.
    const std::pair<char16_t, char16_t> cases[] = {
        {u'é', u'E'}, {u'É', u'E'}, {u'e', u'E'}, {u'ç', u'C'},
        {u'ñ', u'N'}, {u'Z', u'Z'}, {u'1', u'1'}, {u'œ', u'Œ'},
    };
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(host::UpperBaseLetter(given), expected) << int(given);
}
