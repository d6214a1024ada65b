/*
 * Checks the language table and the lookups built on it: tags to identifiers and back, code pages,
 * and the user's locale with its decimal separator. The user locale is shared state that outlives
 * a call, so the test that changes it sets it back at the end.
 */
#include "host/locale/Language.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(LanguageTest, TestsRunInFrench)
{
    EXPECT_EQ(host::UserDefaultLanguageId(), 0x040C);
    EXPECT_EQ(host::UserLocaleTag(), "fr-FR");
    EXPECT_EQ(host::DecimalSeparator(), u',');
}

TEST(LanguageTest, TagsAndIdentifiersMapBothWays)
{
    struct TCase {
        const char* Tag;
        uint16_t Id;
    };
    // Case, an underscore, an encoding suffix and a modifier do not hinder the lookup. An unknown
    // region falls back to the language's default, so it-XX finds 0x0410.
    const TCase cases[] = {{"fr-FR", 0x040C}, {"fr_FR.UTF-8@euro", 0x040C},
                           {"fr", 0x040C},    {"fr-CA", 0x0C0C},
                           {"en-US", 0x0409}, {"EN-gb", 0x0809},
                           {"de-CH", 0x0807}, {"it-XX", 0x0410}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Tag);
        const host::TLanguageInfo* info = host::FindLanguageByTag(c.Tag);
        // Stops the test on a failed lookup, since the next line reads through the pointer.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->LanguageId, c.Id);
    }
    EXPECT_EQ(host::FindLanguageByTag("xx-YY"), nullptr);
    EXPECT_EQ(host::FindLanguageByTag(""), nullptr);
}

TEST(LanguageTest, CodePagesFollowTheScript)
{
    EXPECT_EQ(host::AnsiCodePageOf(0x040C), 1252);
    EXPECT_EQ(host::AnsiCodePageOf(0x0419), 1251);
    EXPECT_EQ(host::AnsiCodePageOf(0x0415), 1250);
    EXPECT_EQ(host::AnsiCodePageOf(0x0408), 1253);
    EXPECT_EQ(host::AnsiCodePageOf(0x0411), 932);
    EXPECT_EQ(host::AnsiCodePageOf(0x0439), 1252); // Hindi has no 8-bit code page
    EXPECT_EQ(host::AnsiCodePageOf(0x7FFF), 1252);
}

TEST(LanguageTest, PinnedLocaleWinsOverTheEnvironment)
{
    host::SetUserLocale("de-DE");
    EXPECT_EQ(host::UserDefaultLanguageId(), 0x0407);
    EXPECT_EQ(host::DecimalSeparator(), u',');
    host::SetUserLocale("en-US");
    EXPECT_EQ(host::DecimalSeparator(), u'.');
    host::SetUserLocale(""); // the environment of the tests says French
    EXPECT_EQ(host::UserDefaultLanguageId(), 0x040C);
    // Puts French back for the tests that run later in the same process and expect it.
    host::SetUserLocale("fr-FR");
}

TEST(LanguageTest, DocumentTagsAreUniqueAndBelongToOneIdentifier)
{
    size_t count = 0;
    const host::TLanguageInfo* table = host::LanguageTable(&count);
    std::set<std::string> tags;
    std::set<uint16_t> ids;
    size_t withTag = 0;
    for (size_t i = 0; i < count; ++i) {
        // insert reports false for a value already in the set, which exposes a duplicate
        // identifier.
        EXPECT_TRUE(ids.insert(table[i].LanguageId).second) << table[i].Tag;
        // Rows without a document tag still need a unique identifier, but take no part in the tag
        // checks.
        if (!table[i].DocumentTag)
            continue;
        ++withTag;
        EXPECT_TRUE(tags.insert(table[i].DocumentTag).second) << table[i].DocumentTag;
        // Both directions are checked, so a tag can lead neither to another row nor to a different
        // spelling.
        EXPECT_EQ(host::LanguageTagToId(table[i].DocumentTag), table[i].LanguageId);
        EXPECT_EQ(host::LanguageIdToTag(table[i].LanguageId), table[i].DocumentTag);
    }
    // An exact total, so adding or removing a document tag means changing this number too.
    EXPECT_EQ(withTag, 175u);
    // A primary language's first row is its default.
    EXPECT_EQ(host::FindLanguage(0x7C0C)->LanguageId, 0x040C);
}
