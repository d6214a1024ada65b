/*
 * Checks how hyphenation patterns become break positions. ParseHyphPatterns turns the file's bytes
 * into pattern lines and two minima, THyphTrie::Match gives a value for each gap of a lower-case
 * word, and BreaksFromValues keeps the odd gaps that the minima allow. ScanPatternValues computes
 * the same values straight from the lines and serves as the reference for the trie, on small
 * made-up files and on an installed French dictionary.
 */
#include "language/hyphenation/HyphPatterns.h"

#include "language/data/LanguageFiles.h"
#include "host/base/Utf.h"
#include "host/locale/CaseMap.h"
#include "platform/system/FileUtils.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace language;

namespace {

using TBreaks = std::vector<int32_t>;

/// The breaks of a word under a pattern file, by the trie; the scan must agree.
TBreaks Breaks(const std::string& file, const std::u16string& word)
{
    const THyphPatternLines lines = ParseHyphPatterns(file, 1252);
    const THyphTrie trie(lines);
    std::u16string lower;
    // Match and the scan get lower-case letters, so the case with capitals depends on this step.
    for (char16_t c : word)
        lower.push_back(host::ToLowerChar(c));
    std::vector<uint8_t> byTrie, byScan;
    trie.Match(lower, byTrie);
    ScanPatternValues(lines, lower, byScan);
    // Compares the raw gap values, so a difference shows even where the minima or an even value
    // would hide it from the breaks.
    EXPECT_EQ(byTrie, byScan) << host::Utf16ToUtf8(word);
    TBreaks breaks;
    BreaksFromValues(byTrie, int32_t(lower.size()), lines.LeftHyphenMin, lines.RightHyphenMin, breaks);
    return breaks;
}

} // namespace

TEST(HyphPatternsTest, PatternsGiveTheirOddGaps)
{
    struct TCase {
        const char* Name;
        std::string File;
        std::u16string Word;
        TBreaks Expected;
    };
    // A gap takes the highest value any pattern gives it, and an odd one allows a break: hy3ph
    // puts 3 after "hy", and y4p raises that gap to 4, which forbids it. Both minima are 2 unless
    // a line changes them, so a break at g in a word of n letters needs g >= 2 and n - g >= 2. For
    // "aab" no g fits; for "abab" only 2 does. With x1, y1 and z1, "axbycz" gets odd gaps at 2, 4
    // and 6, and 6 falls away as the word's end.
    const TCase cases[] = {
        {"one pattern", "hy3ph\n", u"hyphenation", {2}},
        {"a higher even value wins", "hy3ph\ny4p\n", u"hyphenation", {}},
        {"order of the lines does not matter", "y4p\nhy3ph\n", u"hyphenation", {}},
        {"three letters are under both minima", "1a1b1\n", u"aab", {}},
        {"four letters break after the second only", "1a1\n1b1\n", u"abab", {2}},
        {"word start only", ".ab1c\n", u"abcabc", {2}},
        {"word start, not inside", ".ab1c\n", u"xxabcx", {}},
        {"word end only", "RIGHTHYPHENMIN 1\nb1c.\n", u"xxabc", {4}},
        {"word end, not inside", "RIGHTHYPHENMIN 1\nb1c.\n", u"abcxx", {}},
        {"any character", "a1?c\n", u"xxabcxx", {3}},
        {"any character, another letter", "a1?c\n", u"xxaxcxx", {3}},
        {"any character at the word's end", "LEFTHYPHENMIN 1\nRIGHTHYPHENMIN 1\n1?.\n", u"ab", {1}},
        {"any character never stands for the word's start", "1?.\n", u"", {}},
        {"capitals take the lower-case patterns", "hy3ph\n", u"HYPHENATION", {2}},
        {"text after a slash is cut", "ab1c/x9y\n", u"zzabcz", {4}},
        {"comment lines are no patterns", "%ab1c\n#ab1c\n", u"zzabcz", {}},
        {"first minimum line wins", "LEFTHYPHENMIN 3\n1b\nLEFTHYPHENMIN 1\n", u"abab", {}},
        {"a minimum of one", "LEFTHYPHENMIN 1\nRIGHTHYPHENMIN 1\n1b\n", u"abab", {1, 3}},
        {"a bad minimum gives two", "LEFTHYPHENMIN x\nRIGHTHYPHENMIN 1\n1b\n", u"abab", {3}},
        {"keyword line is not a pattern", "LEFTHYPHENMIN 1a1\n", u"xxaxx", {}},
        {"digit after the final dot is ignored", "RIGHTHYPHENMIN 1\nc.9\nb1c\n", u"xxbc", {3}},
        {"a digit-only line is no pattern", "5\n\n", u"abcd", {}},
        {"a pattern longer than the word", "1abcdefgh\n", u"abc", {}},
        {"CR LF and lone CR end lines", "x1\r\ny1\rz1", u"axbycz", {2, 4}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Breaks(c.File, c.Word), c.Expected);
    }
}

TEST(HyphPatternsTest, ByteOrderMarkSelectsUtf8ElseTheCodePage)
{
    // "é1t" in UTF-8 after a mark, and in code page 1252 without one.
    EXPECT_EQ(Breaks("\xEF\xBB\xBF\xC3\xA9\x31t\n", u"xxétxx"), TBreaks{3});
    EXPECT_EQ(Breaks("\xE9\x31t\n", u"xxétxx"), TBreaks{3});
    const THyphPatternLines lines = ParseHyphPatterns("\xEF\xBB\xBFLEFTHYPHENMIN 4\n", 1252);
    // The mark must be taken off before the line is compared with the keyword, or the minimum
    // would stay 2.
    EXPECT_EQ(lines.LeftHyphenMin, 4);
    ASSERT_EQ(lines.Patterns.size(), 1u);
    // Patterns may hold empty entries, so its size is not the number of usable patterns.
    EXPECT_EQ(lines.Patterns[0], u"");
}

TEST(HyphPatternsTest, TrieAgreesWithTheScanOnTheFrenchPatterns)
{
    const std::optional<std::string> dic = platform::ReadWholeFile(u"/usr/share/hyphen/hyph_fr_FR.dic");
    const std::optional<std::string> words = platform::ReadWholeFile(u"/usr/share/mythes/th_fr_FR_v2.dat");
    if (!dic || !words)
        GTEST_SKIP() << "hyphen-fr or mythes-fr is not installed";
    // The converted text starts with a UTF-8 mark, so the code page passed to the parser below
    // does not come into play.
    host::TResult<std::string> converted = ConvertHyphenDictionary(*dic);
    ASSERT_TRUE(converted) << converted.Error().Message;
    const THyphPatternLines lines = ParseHyphPatterns(converted.Value(), 1252);
    const THyphTrie trie(lines);
    // Every tenth head word of the French thesaurus.
    size_t compared = 0, index = 0;
    std::vector<uint8_t> byTrie, byScan;
    for (std::string_view line : platform::SplitTextLines(*words)) {
        const size_t bar = line.find('|');
        // The order of the conditions matters: index advances only on head word lines, because
        // lines without a bar and meaning lines starting with "(" stop the test earlier. Head
        // words 0, 10, 20 and so on are compared.
        if (bar == std::string_view::npos || line.substr(0, 1) == "(" || index++ % 10 != 0)
            continue;
        std::u16string word = host::Utf8ToUtf16(line.substr(0, bar));
        for (char16_t& c : word)
            c = host::ToLowerChar(c);
        trie.Match(word, byTrie);
        ScanPatternValues(lines, word, byScan);
        ASSERT_EQ(byTrie, byScan) << line.substr(0, bar);
        ++compared;
    }
    // Guards against a loop that passes because it skipped nearly every line.
    EXPECT_GT(compared, 1000u);
    // And the French patterns do what a French reader expects.
    TBreaks breaks;
    trie.Match(u"anticonstitutionnellement", byTrie);
    // 25 is the number of letters in the word; the right minimum is measured from it.
    BreaksFromValues(byTrie, 25, lines.LeftHyphenMin, lines.RightHyphenMin, breaks);
    EXPECT_EQ(breaks, (TBreaks{2, 4, 8, 10, 12, 16, 19, 21})); // an-ti-cons-ti-tu-tion-nel-le-ment
}
