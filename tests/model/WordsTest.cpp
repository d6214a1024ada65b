/*
 * Checks which characters end a word, what the character sets contain and how a word is found
 * around an offset in a text. Whether apostrophes end a word, and whether path mode is on, are
 * settings that last beyond the call, so a test sets them before it relies on them. The last test
 * compares a combined look-up of a word and its elided part with separate look-ups, at each offset
 * of its sample texts and under each mix of settings.
 */
#include "DocTestSupport.h"

#include "model/CharSets.h"
#include "model/Words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace model;

TEST(WordsTest, DelimitersByDefault)
{
    struct TCase {
        char16_t Char;
        bool Delimiter;
    };
    // Letters of any script and digits belong to words, while a superscript two does not.
    // Character 15, which the DOCX reader tests expect for a soft hyphen, must not split the word
    // it stands in.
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
    // The setting covers the backtick too, not just the straight and the curly apostrophe.
    SetApostrophesAsDelimiters(false);
    EXPECT_FALSE(IsWordDelimiter(u'\''));
    EXPECT_FALSE(IsWordDelimiter(u'`'));

    // In path mode a full stop and a hyphen join the word, as in file names, while the slash and
    // the space still end it.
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
    // The tab is kept out of the plain set of spaces and belongs to the wider one. Among the
    // punctuation, the apostrophe is absent but the ideographic space 0x3000 is present.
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
    // The counter is wider than char16_t, which would wrap from 0xFFFF to 0 and keep the loop
    // running for ever.
    for (uint32_t c = 0; c <= 0xFFFF; ++c) {
        // The binary search needs Members in ascending order, so this check relies on the set
        // keeping them sorted. It gives an answer independent of the way Contains stores the Latin
        // range.
        const bool member = std::binary_search(set.Members().begin(), set.Members().end(), char16_t(c));
        ASSERT_EQ(set.Contains(char16_t(c)), member) << c;
    }
    EXPECT_EQ(set.Size(), 11u);
    // Character 0 is a member like any other, so an empty set must not claim it.
    EXPECT_FALSE(TCharSetW().Contains(0));
    for (const TCharSetW* known : {&SpaceChars(), &QuoteChars(), &UrlChars(), &PunctuationChars()})
        for (const char16_t c : known->Members())
            EXPECT_TRUE(known->Contains(c)) << int(c);
}

// The word at each offset with the word elided to at its end, found together, is what the two
// look-ups find apart, the second with the apostrophes switched to delimiters.
TEST(WordsTest, TheWordAndItsElidedPartFoundTogetherMatchTheTwoLookUps)
{
    TFakeOptions options;
    TFakePlatform platform; // addresses hold "www." or "://"
    struct TCase {
        std::u16string Text;
        std::vector<int32_t> Symbols;
    };
    // The symbol offsets in the fourth text fall on awkward places: 3 inside the first word, 10
    // and 11 side by side in another, and 19 on the apostrophe itself. The texts end with
    // character 2, the code of a paragraph's end.
    const TCase cases[] = {
        {u"l'homme d’aujourd’hui et l'indépendance.\u0002", {}},
        {u"jusqu'au l' bout dell'arte, qu’’elle `x‘y\u0002", {}},
        {u"voir www.exemple.fr/page, l'adresse http://l'exemple.fr ou abc’www.exemple.fr\u0002", {}},
        {u"élève 42 symboles l'x\u0002", {3, 10, 11, 19}},
        {u"www.a'b’www.c\u0002", {}},
    };
    // Two settings with two values each over five texts make 20 passes, since addresses and
    // apostrophes both change where a word begins and ends.
    for (bool addresses : {false, true})
        for (bool apostrophes : {false, true})
            for (const TCase& c : cases) {
                options.AddressesAsWords = addresses;
                SetApostrophesAsDelimiters(apostrophes);
                const char16_t* text = c.Text.data();
                const int32_t length = int32_t(c.Text.size());
                for (int32_t offset = 0; offset < length; ++offset) {
                    SCOPED_TRACE(testing::Message() << "offset " << offset << " of case " << (&c - cases)
                                                    << (addresses ? ", addresses" : "")
                                                    << (apostrophes ? ", apostrophes delimit" : ""));
                    TTextSpan word, elided;
                    GetWordAndElidedWordAt(text, length, offset, c.Symbols, word, elided);
                    const TTextSpan plain = GetWordAt(text, length, offset, c.Symbols);
                    // The elided part is sought from the last character of the plain word, because
                    // it is the piece after the last apostrophe that counts.
                    const int32_t last = plain.Start + plain.Length - 1;
                    // The separate look-up needs apostrophes to delimit, whatever the pass is
                    // testing. The pass's own setting is put back right after it, or the calls
                    // below and the next offset would run under the wrong one.
                    SetApostrophesAsDelimiters(true);
                    const TTextSpan expected = GetWordAt(text, length, last, c.Symbols);
                    SetApostrophesAsDelimiters(apostrophes);
                    EXPECT_EQ(word.Start, plain.Start);
                    EXPECT_EQ(word.Length, plain.Length);
                    EXPECT_EQ(elided.Start, expected.Start);
                    EXPECT_EQ(elided.Length, expected.Length);
                    // Called alone and under the pass's own setting, this look-up must reach the
                    // same span without the caller touching the switch.
                    const TTextSpan alone = GetElidedWordAt(text, length, last, c.Symbols);
                    EXPECT_EQ(alone.Start, expected.Start);
                    EXPECT_EQ(alone.Length, expected.Length);
                }
            }
    SetApostrophesAsDelimiters(true);
}
