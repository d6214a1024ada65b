/*
 * Checks conversion between UTF-8 and UTF-16 and the comparison that ignores ASCII case. Malformed
 * input does not make a conversion fail: the bad parts become U+FFFD and the text around them is
 * kept.
 */
#include "host/base/Utf.h"

#include <gtest/gtest.h>

using host::Utf16ToUtf8;
using host::Utf8ToUtf16;

TEST(UtfTest, RoundTripsEveryPlane)
{
    const std::u16string text = u"Été à Noël: œuvre, €, 😀, 中文";
    EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text);
    EXPECT_EQ(Utf16ToUtf8(u"é"), "\xC3\xA9");
    EXPECT_EQ(Utf16ToUtf8(u"😀"), "\xF0\x9F\x98\x80");
}

TEST(UtfTest, BadInputBecomesReplacementCharacters)
{
    struct TCase {
        const char* Name;
        std::string Input;
        std::u16string Expected;
    };
    // In these cases each bad byte becomes one U+FFFD of its own, so the three bytes of an encoded
    // surrogate give three. Decoding resumes at the next byte, which is how the z and the x
    // survive.
    const TCase cases[] = {
        {"lone continuation byte", "a\x80z", u"a\uFFFDz"},
        {"truncated at the end", "a\xC3", u"a\uFFFD"},
        {"overlong form", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"invalid lead byte", "\xFFx", u"\uFFFDx"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Utf8ToUtf16(c.Input), c.Expected);
    }
}

TEST(UtfTest, UnpairedSurrogatesBecomeReplacementCharacters)
{
    const std::u16string lone = {u'a', char16_t(0xD800), u'b', char16_t(0xDC00)};
    // EF BF BD is U+FFFD in UTF-8. The literal is split because b is a hex digit and would
    // otherwise be read as part of the escape before it.
    EXPECT_EQ(Utf16ToUtf8(lone), "a\xEF\xBF\xBD"
                                 "b\xEF\xBF\xBD");
}

TEST(UtfTest, AsciiCaseIsIgnoredOnlyForLetters)
{
    struct TCase {
        const char* Name;
        std::u16string_view Text;
        std::string_view Ascii;
        bool Equal;
    };
    // "@" is 0x40 and "`" is 0x60: they differ by the same bit as a letter's two cases, but
    // neither is a letter. U+00E9 and 0xC9 differ by that bit too and must stay unequal, as
    // folding stops at ASCII.
    const TCase cases[] = {
        {"same", u"PrintTo", "PrintTo", true},
        {"other case", u"pRINTtO", "PrintTo", true},
        {"other length", u"PrintTo", "Print", false},
        {"signs differing by the case bit", u"@", "`", false},
        {"a letter beyond ASCII", u"\u00C9t\u00E9", "\xC9T\xC9", false},
        {"empty", u"", "", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(host::EqualIgnoringAsciiCase(c.Text, c.Ascii), c.Equal);
        EXPECT_EQ(host::EqualIgnoringAsciiCase(c.Text, Utf8ToUtf16(c.Ascii)), c.Equal) << "both UTF-16";
    }
}
