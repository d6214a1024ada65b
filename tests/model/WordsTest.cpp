#include "model/CharSets.h"
#include "model/Words.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace model;

TEST(WordsTest, DelimitersByDefault)
{
    struct TCase {
        char16_t Char;
        bool Delimiter;
    };
    const TCase cases[] = {
        {u'a', false}, {u'é', false},     {u'7', false}, {u'ж', false}, {u' ', true},      {u',', true},
        {u'«', true},  {u'\u00A0', true}, {15, false},   {u'²', true},  {u'\u2026', true}, {u'-', true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Char));
        EXPECT_EQ(IsWordDelimiter(c.Char), c.Delimiter);
    }
}

TEST(WordsTest, ApostrophesAndPathModeSwitch)
{
    SetApostrophesAsDelimiters(true);
    EXPECT_TRUE(IsWordDelimiter(u'\''));
    EXPECT_TRUE(IsWordDelimiter(u'\u2019'));
    SetApostrophesAsDelimiters(false);
    EXPECT_FALSE(IsWordDelimiter(u'\''));
    EXPECT_FALSE(IsWordDelimiter(u'`'));

    SetPathMode(true);
    EXPECT_FALSE(IsWordDelimiter(u'.'));
    EXPECT_FALSE(IsWordDelimiter(u'-'));
    EXPECT_TRUE(IsWordDelimiter(u'/'));
    EXPECT_TRUE(IsWordDelimiter(u' '));
    SetPathMode(false);
    EXPECT_TRUE(IsWordDelimiter(u'.'));
}

TEST(WordsTest, CharacterSets)
{
    EXPECT_TRUE(SpaceChars().Contains(0x202F));
    EXPECT_FALSE(SpaceChars().Contains(u'\t'));
    EXPECT_TRUE(SpaceOrTabChars().Contains(u'\t'));
    EXPECT_FALSE(PunctuationChars().Contains(u'\''));
    EXPECT_TRUE(PunctuationChars().Contains(0x3000));
    EXPECT_TRUE(QuoteChars().Contains(u'»'));
    EXPECT_TRUE(UrlChars().Contains(u'~'));
    EXPECT_FALSE(UrlChars().Contains(u' '));
}

TEST(WordsTest, ASetHoldsExactlyItsMembersOnBothSidesOfTheLatinRange)
{
    // Members at the edges of each 64-character block of the first 256 and beyond them.
    const TCharSetW set({0, 63, 64, 127, 128, 191, 192, 255, 256, 0x2000, 0xFFFF});
    for (uint32_t c = 0; c <= 0xFFFF; ++c) {
        const bool member = std::binary_search(set.Members().begin(), set.Members().end(), char16_t(c));
        ASSERT_EQ(set.Contains(char16_t(c)), member) << c;
    }
    EXPECT_EQ(set.Size(), 11u);
    EXPECT_FALSE(TCharSetW().Contains(0));
    for (const TCharSetW* known : {&SpaceChars(), &QuoteChars(), &UrlChars(), &PunctuationChars()})
        for (const char16_t c : known->Members())
            EXPECT_TRUE(known->Contains(c)) << int(c);
}
