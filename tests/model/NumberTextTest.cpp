/*
 * Checks conversions between numbers and text by comparing whole results for literal inputs.
 * Integers, decimals, letters, Roman numerals and hexadecimal go through plain function calls,
 * while the ordinal and cardinal functions also take a language id that MakeLanguageId builds from
 * a small number. Decimal texts follow the process-wide user locale, which the tests expect to be
 * French. The one test that switches it therefore puts it back, and the separator test at the end
 * depends on that.
 */
#include "model/NumberText.h"

#include "host/locale/Language.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace model;

TEST(NumberTextTest, LettersAndRomanNumerals)
{
    // Letters repeat instead of counting in base 26: the letter comes from (n - 1) % 26 and the
    // repeats from (n - 1) / 26 + 1. For 53 that is letter 0 three times, AAA, and zero gives an
    // empty text.
    EXPECT_EQ(AlphaListNumber(0), u"");
    EXPECT_EQ(AlphaListNumber(1), u"A");
    EXPECT_EQ(AlphaListNumber(27), u"AA");
    EXPECT_EQ(AlphaListNumber(52), u"ZZ");
    EXPECT_EQ(AlphaListNumber(53), u"AAA");
    EXPECT_EQ(IntToRoman(0), u"");
    EXPECT_EQ(IntToRoman(1994), u"MCMXCIV");
    EXPECT_EQ(IntToRoman(3888), u"MMMDCCCLXXXVIII");
    EXPECT_EQ(IntToRoman(444), u"CDXLIV");
    // Numbers read from documents can be huge: long repeats become digits.
    EXPECT_EQ(AlphaListNumber(26 * MaxRepeatedSymbols), std::u16string(size_t(MaxRepeatedSymbols), u'Z'));
    // The expected 1665 fixes the limit at 64, since 26 * 64 + 1 = 1665. One number lower still
    // gives 64 times Z, while this one would need a 65th letter and turns into digits.
    EXPECT_EQ(AlphaListNumber(26 * MaxRepeatedSymbols + 1), u"1665");
    EXPECT_EQ(AlphaListNumber(INT32_MAX), u"2147483647");
    // 64999 still fits the limit with 64 times M, which substr drops so that only the rest is
    // compared. 65000 would need one M more and becomes digits.
    EXPECT_EQ(IntToRoman(1000 * MaxRepeatedSymbols + 999).substr(MaxRepeatedSymbols), u"CMXCIX");
    EXPECT_EQ(IntToRoman(1000 * (MaxRepeatedSymbols + 1)), u"65000");
    EXPECT_EQ(IntToRoman(INT32_MAX), u"2147483647");
    EXPECT_EQ(RomanToInt(u"MCMXCIV", -1), 1994);
    // The second argument is the answer for text that is not accepted, and lower case is not.
    // Unusual spellings are still read: IIII adds up to 4, and IC is 100 - 1 = 99.
    EXPECT_EQ(RomanToInt(u"mcm", -1), -1);
    EXPECT_EQ(RomanToInt(u"IIII", -1), 4);
    EXPECT_EQ(RomanToInt(u"IC", -1), 99);
}

TEST(NumberTextTest, IntegersAndDecimalsWithTheUsersSeparator)
{
    EXPECT_EQ(IntegerText(0), u"0");
    EXPECT_EQ(IntegerText(-42), u"-42");
    // The lowest 64-bit value has no positive counterpart, so an implementation that simply
    // negates its input would overflow here.
    EXPECT_EQ(IntegerText(INT64_MIN), u"-9223372036854775808");
    EXPECT_EQ(DecimalText(10.5), u"10,5");
    EXPECT_EQ(DecimalText(12.0), u"12");
    EXPECT_EQ(DecimalText(250 / 240.0), u"1,04167"); // six significant digits
    EXPECT_EQ(DecimalText(-0.05), u"-0,05");
    // This value has ten significant digits, so six would round away its end; the second argument
    // raises the precision to 15.
    EXPECT_EQ(DecimalText(21474836.47, 15), u"21474836,47");
    // The locale outlives the test. EXPECT_EQ does not leave the function on a failure, so French
    // is restored below even if the check between fails.
    host::SetUserLocale("en-US");
    EXPECT_EQ(DecimalText(10.5), u"10.5");
    host::SetUserLocale("fr-FR");
}

TEST(NumberTextTest, HexadecimalTexts)
{
    EXPECT_EQ(HexToInt(u"1F"), 31);
    // A character that is no hexadecimal digit adds nothing to the value, so G1 reads as 1.
    EXPECT_EQ(HexToInt(u"G1"), 1);
    // The lowest int32_t is the answer for text with no usable value: nine digits, empty text, or
    // eight digits above 7FFFFFFF.
    EXPECT_EQ(HexToInt(u"123456789"), int32_t(0x80000000));
    EXPECT_EQ(HexToInt(u""), int32_t(0x80000000));
    EXPECT_EQ(HexToInt(u"FFFFFFFF"), int32_t(0x80000000));
    EXPECT_EQ(HexToInt(u"7fffffff"), 0x7FFFFFFF);
    // Four digits make one UTF-16 unit, low byte first: 4100 is the bytes 41 and 00, which give
    // 0x0041, the letter A. A group with other characters adds nothing to the result.
    EXPECT_EQ(HexToWideText(u"41004200"), u"AB");
    EXPECT_EQ(HexToWideText(u"e900zz00"), u"é");
}

TEST(NumberTextTest, OrdinalSuffixes)
{
    struct TCase {
        int32_t N;
        int Language;
        std::u16string Expected;
    };
    // The last digit alone does not decide the suffix. In language 9, 22 takes nd but 112 and 13
    // take th; in language 29, 2 takes :a but 11 takes :e.
    const TCase cases[] = {
        {112, 9, u"112th"}, {22, 9, u"22nd"}, {1, 12, u"1er"},    {2, 12, u"2e"},   {2, 29, u"2:a"},
        {11, 29, u"11:e"},  {14, 3, u"14èh"}, {3, 6, u"3dje"},    {2, 7, u"2."},    {5, 10, u"5º"},
        {8, 19, u"8e"},     {13, 9, u"13th"}, {101, 9, u"101st"}, {30, 6, u"30te"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.N);
        EXPECT_EQ(OrdinalSuffix(c.N, MakeLanguageId(c.Language)), c.Expected);
    }
}

TEST(NumberTextTest, CardinalWordsAreSpeltCorrectly)
{
    struct TCase {
        int64_t N;
        int Language;
        std::u16string Expected;
    };
    // The rows favour numbers where joining word parts goes wrong. Quatre-vingts and Deux cents
    // lose their s before a further number or mille, but 2000000 keeps the plural millions.
    // Veintiún shortens before mil, and a negative number gives an empty text.
    const TCase cases[] = {
        {0, 9, u"Zero"},
        {40, 9, u"Forty"},
        {21, 9, u"Twenty-one"},
        {340, 9, u"Three hundred forty"},
        {1000001, 9, u"One million one"},
        {-3, 9, u""},
        {17, 7, u"Siebzehn"},
        {21, 7, u"Einundzwanzig"},
        {77, 7, u"Siebenundsiebzig"},
        {100, 7, u"Hundert"},
        {200, 7, u"Zweihundert"},
        {1000, 7, u"Eintausend"},
        {2031, 7, u"Zweitausendeinunddreißig"},
        {100, 10, u"Cien"},
        {101, 10, u"Ciento uno"},
        {500, 10, u"Quinientos"},
        {700, 10, u"Setecientos"},
        {900, 10, u"Novecientos"},
        {21000, 10, u"Veintiún mil"},
        {31000, 10, u"Treinta y un mil"},
        {2024, 10, u"Dos mil veinticuatro"},
        {0, 12, u"Zéro"},
        {71, 12, u"Soixante et onze"},
        {72, 12, u"Soixante-douze"},
        {80, 12, u"Quatre-vingts"},
        {81, 12, u"Quatre-vingt-un"},
        {91, 12, u"Quatre-vingt-onze"},
        {200, 12, u"Deux cents"},
        {201, 12, u"Deux cent un"},
        {1000, 12, u"Mille"},
        {2000, 12, u"Deux mille"},
        {80000, 12, u"Quatre-vingt mille"},
        {200000, 12, u"Deux cent mille"},
        {2000000, 12, u"Deux millions"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.N << " in " << c.Language);
        EXPECT_EQ(CardinalWords(c.N, MakeLanguageId(c.Language)), c.Expected);
    }
}

TEST(NumberTextTest, OrdinalWords)
{
    struct TCase {
        int64_t N;
        int Language;
        std::u16string Expected;
    };
    // The ending goes on the last word only, and its form depends on what precedes it: 1 is
    // Premier but 21 ends in unième. A bare 1000000 drops its leading one, Millionième, while
    // 1000200 keeps Un million.
    const TCase cases[] = {
        {3, 9, u"Third"},
        {40, 9, u"Fortieth"},
        {21, 9, u"Twenty-first"},
        {100, 9, u"One hundredth"},
        {2, 7, u"Zweite"},
        {7, 7, u"Siebte"},
        {0, 7, u"Nullte"},
        {21, 7, u"Einundzwanzigste"},
        {1000, 7, u"Eintausendste"},
        {1, 12, u"Premier"},
        {4, 12, u"Quatrième"},
        {5, 12, u"Cinquième"},
        {9, 12, u"Neuvième"},
        {80, 12, u"Quatre-vingtième"},
        {200, 12, u"Deux centième"},
        {21, 12, u"Vingt et unième"},
        {1000, 12, u"Millième"},
        {1000000, 12, u"Millionième"},
        {2000000, 12, u"Deux millionième"},
        {1000200, 12, u"Un million deux centième"},
        {1000000, 7, u"Millionste"},
        {2000000, 7, u"Zweimillionste"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.N << " in " << c.Language);
        EXPECT_EQ(OrdinalWords(c.N, MakeLanguageId(c.Language)), c.Expected);
    }
}

TEST(NumberTextTest, SmallConversions)
{
    // Digits are grouped in threes from the right and the sign is not counted, so -1000 is split
    // after the 1 and 999 stays whole.
    EXPECT_EQ(FormatThousands(1234567), u"1 234 567");
    EXPECT_EQ(FormatThousands(-1000), u"-1 000");
    EXPECT_EQ(FormatThousands(999), u"999");
    // A pair of bars stands for one line break of two characters, in both directions.
    EXPECT_EQ(BarsToLineBreaks("a||b"), "a\r\nb");
    EXPECT_EQ(LineBreaksToBarsW(u"a\r\nb\r\n"), u"a||b||");

    // Base64Decode replaces its argument with the result, so the text is set again before each
    // call.
    std::string text = "QUJD";
    Base64Decode(text);
    EXPECT_EQ(text, "ABC");
    text = "QUI=";
    Base64Decode(text);
    EXPECT_EQ(text, "AB");
    text = "QQ==";
    Base64Decode(text);
    EXPECT_EQ(text, "A");
    // Five characters, data after the padding and a character outside the alphabet each empty the
    // text; the part that could be decoded is not kept.
    for (const char* bad : {"QUJDR", "QQ==QUJD", "QU*D"}) {
        text = bad;
        Base64Decode(text);
        EXPECT_EQ(text, "") << bad;
    }

    std::u16string number = u"3.5 et 4,25";
    // Only 3.5 changes, because 4,25 already has the comma of the French locale.
    NormalizeDecimalSeparator(number);
    EXPECT_EQ(number, u"3,5 et 4,25");
}
