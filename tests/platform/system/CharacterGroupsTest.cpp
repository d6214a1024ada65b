/*
 * Pins three conversion tables by sample values: characters to code page groups, Mac Roman bytes
 * to Windows bytes, and language tags to numeric identifiers and back. The tests share no state.
 */
#include "platform/system/CharacterGroups.h"

#include "host/locale/Language.h"

#include <gtest/gtest.h>
using namespace platform;

TEST(CharacterGroupsTest, CharactersBelongToTheirCodePage)
{
    struct TCase {
        char16_t Unit;
        TCharacterGroup Group;
    };
    // A character found in several code pages still gets one group, as 8364, the euro sign,
    // answers Western. 1037 is a Cyrillic letter, yet it has no place in the Windows Cyrillic page
    // and so gets None.
    const TCase cases[] = {
        {233, TCharacterGroup::Western},  {337, TCharacterGroup::CentralEuropean},
        {287, TCharacterGroup::Turkish},  {1046, TCharacterGroup::Cyrillic},
        {8364, TCharacterGroup::Western}, {256, TCharacterGroup::Baltic},
        {945, TCharacterGroup::Greek},    {1488, TCharacterGroup::Hebrew},
        {1575, TCharacterGroup::Arabic},  {0x4E00, TCharacterGroup::None},
        {1037, TCharacterGroup::None},    {65, TCharacterGroup::Western},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Unit));
        EXPECT_EQ(CharacterGroup(c.Unit), c.Group);
    }
}

TEST(CharacterGroupsTest, MacRomanBytesBecomeWindowsBytes)
{
    const uint8_t source[] = {'A', 0x80, 0x8E, 0xA5, 0xD8, 0xFF};
    uint8_t out[sizeof(source)];
    // The conversion cannot be undone: 0xD8 and 0xFF both end as 0xFF.
    MacRomanToAnsi(source, out, sizeof(source));
    EXPECT_EQ(out[0], 'A');
    EXPECT_EQ(out[1], 0xC4); // Ä
    EXPECT_EQ(out[2], 0xE9); // é
    EXPECT_EQ(out[3], 0xA5);
    EXPECT_EQ(out[4], 0xFF); // ÿ
    EXPECT_EQ(out[5], 0xFF);
}

TEST(CharacterGroupsTest, LanguageTagsAndIdentifiers)
{
    struct TCase {
        const char* Tag;
        uint16_t Id;
    };
    // An unknown region falls back to the language for fr-XX but not for kok-XX, which must not be
    // read as ko either. Plain decimal digits are taken as the identifier, so 1036 is 0x040C, but
    // 99999 does not fit in 16 bits and gives 0.
    const TCase cases[] = {
        {"fr-FR", 0x040C}, {"fr-XX", 0x040C},    {"1036", 1036},    {"ko-KR", 0x0412}, {"kok-IN", 0x0457},
        {"kok-XX", 0},     {"es-ES-ts", 0x040A}, {"ca-AD", 0x0403}, {"f-FR", 0},       {"fr", 0},
        {"", 0},           {"12x", 0},           {"fr-fr", 0x040C}, {"zz-ZZ", 0},      {"az-AZ-Cyrl", 0x082C},
        {"99999", 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Tag);
        EXPECT_EQ(host::LanguageTagToId(c.Tag), c.Id);
    }
    EXPECT_EQ(host::LanguageIdToTag(0x040C), "fr-FR");
    // Without a tag the identifier is written in decimal: 0x0417 is 1047.
    EXPECT_EQ(host::LanguageIdToTag(0x0417), "1047") << "no document tag";
    EXPECT_EQ(host::LanguageIdToTag(0x7777), "30583");
}
