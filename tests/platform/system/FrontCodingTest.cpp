/*
 * Checks a compact text form in which a control character at the start of a field says how many
 * characters to take from the previous one, and the word groups stored in that form. The count is
 * the code less 13. LoadWordGroups inflates and expands a resource, then keeps the result in a
 * cache file that later calls read instead. The last tests damage or inflate that cache, since
 * whatever is read from it must be checked before use.
 */
#include "platform/system/FrontCoding.h"

#include "platform/system/FileUtils.h"
#include "tests/platform/PlatformTestSupport.h"

#include "host/base/Zlib.h"

#include <gtest/gtest.h>
using namespace platform;

TEST(FrontCodingTest, LinesTakeTheStartOfThePreviousLine)
{
    // Code 15 takes two characters of "abc" and gives "abd". Code 16 then takes three of that
    // expanded line, not of the coded one, and gives "abde", so lines must be expanded in order.
    std::vector<std::string> lines = {"abc", std::string(1, char(15)) + "d", std::string(1, char(16)) + "e"};
    ExpandFrontCodedLines(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"abc", "abd", "abde"}));

    // More than the previous line has: all of it.
    std::vector<std::string> greedy = {"ab", std::string(1, char(31)) + "c"};
    // Code 31 asks for 18 characters, but "ab" has only two.
    ExpandFrontCodedLines(greedy);
    EXPECT_EQ(greedy[1], "abc");
}

TEST(FrontCodingTest, TwoFieldsAreExpandedApart)
{
    // Each field looks back at the same field of the line before. Code 14 takes the one character
    // "x". Code 17 asks for four characters of a second field that is empty by then, so only "z"
    // remains.
    std::vector<std::u16string> lines = {u"x\talpha", std::u16string(1, char16_t(14)) + u"y",
                                         u"\t" + std::u16string(1, char16_t(17)) + u"z"};
    ExpandFrontCodedLines(lines);
    // The line without a tab left the previous second field empty.
    EXPECT_EQ(lines, (std::vector<std::u16string>{u"x\talpha", u"xy", u"\tz"}));
}

TEST(FrontCodingTest, CommaListsShareOnePreviousWord)
{
    // The previous word is the one before the comma and, at a line start, the last of the line
    // above. Code 17 takes "mais" and gives "maison"; code 15 takes "ma" from that and gives
    // "max".
    std::vector<std::string> lines = {"maison," + std::string(1, char(17)) + "on",
                                      std::string(1, char(15)) + "x,y"};
    ExpandFrontCodedCommaLists(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"maison,maison", "max,y"}));
}

TEST(FrontCodingTest, TheWriterCodesTwoToEighteenCharacters)
{
    EXPECT_EQ(FrontCode(u"abcdef", u"abcxyz"), std::u16string(1, char16_t(16)) + u"xyz");
    // A single shared character is written out, because the code would take the place it saves.
    EXPECT_EQ(FrontCode(u"abc", u"axe"), u"axe");
    // 25 characters are shared, but one code reaches no further than 18, which is 31 - 13. The
    // other seven are written out.
    EXPECT_EQ(FrontCode(std::u16string(30, u'a'), std::u16string(25, u'a')),
              std::u16string(1, char16_t(31)) + std::u16string(7, u'a'));
    EXPECT_EQ(ExpandFrontCodedField(FrontCode(u"/home/u/a.rtf", u"/home/u/b.rtf"), u"/home/u/a.rtf"),
              u"/home/u/b.rtf");
}

// Code 19 takes six characters from "maisons", the last word of the first line, so the second
// group begins with "maisonnette".
static std::string GroupResource()
{
    // Two groups, the second front-coded across the line end.
    return host::DeflateZlib("maison,maisons\n" + std::string(1, char(19)) + "nette,abri");
}

TEST(FrontCodingTest, WordGroupsAreBuiltAndCached)
{
    TScratchFolder folder;
    const std::u16string cache = folder / u"infl1.tmp";
    int asked = 0;
    auto resource = [&]() -> std::optional<std::string> {
        // Counts how often the resource is read, which tells an answer from the cache from a
        // rebuild.
        ++asked;
        return GroupResource();
    };
    const TWordGroups built = LoadWordGroups(resource, cache);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(built.Groups, (std::vector<std::string>{"maison,maisons", "maisonnette,abri"}));
    // Words are sorted by their bytes across all groups, each with the index of its group.
    // "maisonnette" comes before "maisons" because n sorts before s.
    EXPECT_EQ(built.Words, (std::vector<std::pair<std::string, uint32_t>>{
                               {"abri", 1}, {"maison", 0}, {"maisonnette", 1}, {"maisons", 0}}));

    const TWordGroups cached = LoadWordGroups(resource, cache);
    EXPECT_EQ(asked, 1) << "the cache answers";
    EXPECT_EQ(cached.Words, built.Words);
    EXPECT_EQ(cached.Groups, built.Groups);

    // A damaged tail: rebuilt from the resource and written again.
    std::string bytes = ReadFileBytes(cache);
    bytes.resize(bytes.size() - 3);
    folder.Write(u"infl1.tmp", bytes);
    EXPECT_EQ(LoadWordGroups(resource, cache).Words, built.Words);
    EXPECT_EQ(asked, 2);
    // A further call that leaves the count at 2 proves that the rebuilt cache was written and can
    // be read.
    LoadWordGroups(resource, cache);
    EXPECT_EQ(asked, 2);
}

TEST(FrontCodingTest, DamagedCachesAreRefused)
{
    TWordGroups groups;
    groups.Groups = {"a,b"};
    groups.Words = {{"a", 0}, {"b", 0}};
    const std::string good = BuildWordGroupCache(groups);
    ASSERT_TRUE(ParseWordGroupCache(good).has_value());
    EXPECT_FALSE(ParseWordGroupCache(good + "x").has_value()) << "bytes after the words";
    EXPECT_FALSE(ParseWordGroupCache(good.substr(0, good.size() - 1)).has_value());
    std::string badGroup = good;
    // A word's record ends with its group index in four bytes, lowest first, so the fourth byte
    // from the end is the low byte of the last one. Only index 0 exists here.
    badGroup[badGroup.size() - 4] = 5; // the last word's group beyond the count
    EXPECT_FALSE(ParseWordGroupCache(badGroup).has_value());
    std::string hugeCount = good;
    // The group count starts at offset 4. These two bytes raise it from 1 to 65535, far more
    // groups than the data holds.
    hugeCount[4] = char(0xFF);
    hugeCount[5] = char(0xFF);
    EXPECT_FALSE(ParseWordGroupCache(hugeCount).has_value());
}

TEST(FrontCodingTest, CachesThatWouldTakeTooMuchMemoryAreRefused)
{
    // Empty groups (two bytes each) or one-letter words (six bytes each) in numbers whose strings
    // alone pass the memory word groups may take; the file itself inflates to a few megabytes.
    auto u32 = [](uint32_t v) {
        return std::string(reinterpret_cast<const char*>(&v), 4);
    };
    struct TCase {
        const char* Name;
        uint32_t Groups;
        uint32_t Words;
    };
    const TCase cases[] = {
        {"nine million empty groups", 9000000, 0},
        {"seven million words", 1, 7000000},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The layout is a leading number, the group count, the groups with two length bytes each,
        // the word count, then for each word a length byte, its letters and its group index. Zero
        // bytes in pairs are therefore empty groups.
        std::string bytes = u32(0) + u32(c.Groups) + std::string(size_t(c.Groups) * 2, '\0') + u32(c.Words);
        for (uint32_t i = 0; i < c.Words; ++i)
            bytes += std::string("\1a", 2) + u32(0);
        // This reader takes the compressed file, whereas ParseWordGroupCache above takes bytes
        // already inflated.
        EXPECT_FALSE(ReadWordGroupCache(host::DeflateZlib(bytes)).has_value());
    }
}

TEST(FrontCodingTest, AWordTooLongForTheCacheLeavesNoCache)
{
    TScratchFolder folder;
    const std::u16string cache = folder / u"infl2.tmp";
    // A word's length is stored in one byte, which ends at 255, so 300 letters cannot be written.
    const std::string longWord(300, 'w');
    const TWordGroups groups = LoadWordGroups(
        [&]() -> std::optional<std::string> { return host::DeflateZlib("a," + longWord); }, cache);
    // The caller still gets both words: only the cache is given up, and no partial file remains.
    EXPECT_EQ(groups.Words.size(), 2u);
    EXPECT_FALSE(ReadWholeFile(cache).has_value());
}
