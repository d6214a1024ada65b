/*
 * Checks conversion between UTF-16 and code pages, for single characters and for whole strings. A
 * character that the code page cannot hold becomes a question mark, and string encoding can also
 * report the loss through a flag.
 */
#include "host/locale/CodePage.h"

#include <gtest/gtest.h>

using host::CharToCodePageByte;

TEST(CodePageTest, SingleBytesAreStrict)
{
    struct TCase {
        const char* Name;
        char16_t Char;
        uint16_t CodePage;
        uint8_t Expected;
    };
    // In 932 a kanji takes two bytes, so the single-byte function refuses it, while EncodeCodePage
    // below can write it.
    const TCase cases[] = {
        {"e acute in 1252", u'é', 1252, 0xE9},     {"euro in 1252", u'€', 1252, 0x80},
        {"oe ligature in 1252", u'œ', 1252, 0x9C}, {"cyrillic in 1252 has no byte", u'Ж', 1252, '?'},
        {"cyrillic in 1251", u'Ж', 1251, 0xC6},    {"no best fit for a-macron", u'ā', 1252, '?'},
        {"ascii in 932", u'A', 932, 'A'},          {"kanji is not one byte", u'中', 932, '?'},
        {"l-stroke in 1250", u'ł', 1250, 0xB3},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(CharToCodePageByte(c.Char, c.CodePage), c.Expected);
    }
}

TEST(CodePageTest, EncodesAndDecodesStrings)
{
    // Starts as true so that the first check proves the flag is cleared on success, not merely
    // left alone.
    bool lossy = true;
    EXPECT_EQ(host::EncodeCodePage(u"Noël €", 1252, &lossy), "No\xEBl \x80");
    EXPECT_FALSE(lossy);
    EXPECT_EQ(host::EncodeCodePage(u"aЖb", 1252, &lossy), "a?b");
    EXPECT_TRUE(lossy);
    EXPECT_EQ(host::EncodeCodePage(u"日本", 932), "\x93\xFA\x96\x7B");
    EXPECT_EQ(host::DecodeCodePage("No\xEBl \x80", 1252), u"Noël €");
    EXPECT_EQ(host::DecodeCodePage("\x93\xFA\x96\x7B", 932), u"日本");
    EXPECT_EQ(host::DecodeCodePage("a\x81z", 1252), u"a\u0081z"); // as the system converter does
    EXPECT_EQ(host::DecodeCodePage("\x93", 932), u"\uFFFD");      // cut lead byte
    EXPECT_EQ(host::DecodeCodePage("\x8E", 10000), u"é");         // Mac Roman
}
