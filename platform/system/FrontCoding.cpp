/*
 * Packs and unpacks sorted word lists in which a word can begin with a count of characters shared
 * with its predecessor, and builds a table from words to groups out of such a list. LoadWordGroups
 * ties the parts together: it tries the compressed cache file, else inflates the resource, expands
 * and splits its lines, sorts the words and writes a new cache. BuildWordGroupCache and ParseCache
 * have to agree on the binary layout, and the sorting has to come before the cache is built,
 * because ParseCache rejects words out of order.
 */
#include "platform/system/FrontCoding.h"

#include "platform/system/FileUtils.h"

#include "host/base/TByteCursor.h"
#include "host/base/Zlib.h"

#include <algorithm>
#include <new>

namespace platform {

// The words of a comma-separated line.
static std::vector<std::string> SplitAtCommas(std::string_view line)
{
    // The result has at least one word: an empty line gives one empty word, and "a,,b" gives "a",
    // "" and "b".
    std::vector<std::string> words;
    size_t start = 0;
    for (;;) {
        const size_t comma = line.find(',', start);
        words.emplace_back(
            line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos)
            return words;
        start = comma + 1;
    }
}

template <typename TString> static TString Expand(const TString& field, const TString& previous)
{
    // A first character from 14 to 31 is a count; anything else is plain text. Tab, CR and LF lie
    // below that range, so they stay free to separate fields and lines.
    if (field.empty() || field[0] < 14 || field[0] > 31)
        return field;
    // The count is the code less 13, so 1 to 18 characters. After "walked", code 17 followed by
    // "ing" takes four characters and gives "walking". The limit guards against a count longer
    // than the previous word.
    const size_t take = std::min<size_t>(size_t(field[0]) - 13, previous.size());
    return previous.substr(0, take) + field.substr(1);
}

template <typename TString> static void ExpandLines(std::vector<TString>& lines)
{
    using TChar = typename TString::value_type;
    if (lines.empty())
        return;
    // Cuts at the first tab only; further tabs stay in the second part. The result tells a line
    // without a tab from one whose second part is empty.
    auto split = [](const TString& line, TString& a, TString& b) {
        const size_t tab = line.find(TChar('\t'));
        if (tab == TString::npos) {
            a = line;
            b.clear();
            return false;
        }
        a = line.substr(0, tab);
        b = line.substr(tab + 1);
        return true;
    };
    TString previousA, previousB;
    // The first line has no predecessor and is taken as it stands.
    split(lines[0], previousA, previousB);
    for (size_t i = 1; i < lines.size(); ++i) {
        TString a, b;
        const bool hasTab = split(lines[i], a, b);
        a = Expand(a, previousA);
        if (hasTab) {
            b = Expand(b, previousB);
            lines[i] = a + TChar('\t') + b;
        } else {
            lines[i] = a;
        }
        // The expanded text is kept, because the next count refers to it and not to the coded
        // form. Each column follows its own predecessor; a line without a tab leaves previousB
        // empty for the next line.
        previousA = a;
        previousB = b;
    }
}

void ExpandFrontCodedLines(std::vector<std::string>& lines)
{
    ExpandLines(lines);
}

void ExpandFrontCodedLines(std::vector<std::u16string>& lines)
{
    ExpandLines(lines);
}

void ExpandFrontCodedCommaLists(std::vector<std::string>& lines)
{
    // Declared outside the loop, so the first word of a line can build on the last word of the
    // line before. Lines therefore have to be expanded together and in order.
    std::string previous;
    for (std::string& line : lines) {
        std::string out;
        for (const std::string& coded : SplitAtCommas(line)) {
            previous = Expand(coded, previous);
            out += previous + ",";
        }
        // Drops the comma after the last word. There is one to drop, since SplitAtCommas returns
        // at least one word.
        out.pop_back();
        line = std::move(out);
    }
}

std::u16string ExpandFrontCodedField(std::u16string_view field, std::u16string_view previous)
{
    return Expand(std::u16string(field), std::u16string(previous));
}

std::u16string FrontCode(std::u16string_view previous, std::u16string_view text)
{
    size_t common = 0;
    // 18 is the longest prefix a code can express: 18 + 13 = 31.
    const size_t limit = std::min<size_t>({previous.size(), text.size(), 18});
    while (common < limit && previous[common] == text[common])
        ++common;
    // With one shared character the code would take the place of just that character and save
    // nothing.
    if (common < 2)
        return std::u16string(text);
    // The inverse of Expand: "walking" after "walked" shares four characters and becomes code 17
    // followed by "ing".
    return char16_t(common + 13) + std::u16string(text.substr(common));
}

std::string BuildWordGroupCache(const TWordGroups& groups)
{
    std::string out;
    // Writes the lowest byte first, whatever the byte order of the machine.
    auto u32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(char((v >> (8 * i)) & 0xFF));
    };
    // The layout starts with a zero, which ParseCache requires, then holds the counted groups and
    // the counted words.
    u32(0);
    u32(uint32_t(groups.Groups.size()));
    for (const std::string& group : groups.Groups) {
        // The length field has two bytes. An empty result means that the list does not fit; a real
        // layout is not empty, as it has at least its three four-byte numbers.
        if (group.size() > 0xFFFF)
            return {};
        out.push_back(char(group.size() & 0xFF));
        out.push_back(char(group.size() >> 8));
        out += group;
    }
    u32(uint32_t(groups.Words.size()));
    for (const auto& [word, group] : groups.Words) {
        // The length field of a word has one byte.
        if (word.size() > 255)
            return {};
        out.push_back(char(word.size()));
        out += word;
        u32(group);
    }
    return out;
}

// Word lists are large but bounded: a resource or cache that inflates beyond this is damaged, and
// so is a cache whose counts ask for more memory than this.
static constexpr size_t WordGroupBudget = 256u * 1024 * 1024;

static bool FitsMemoryBudget(uint64_t groupCount, uint64_t wordCount)
{
    // Counts the string and pair objects that reserve would allocate. The 64-bit parameters keep
    // the products of two 32-bit counts from overflowing.
    return groupCount * sizeof(std::string) + wordCount * sizeof(std::pair<std::string, uint32_t>) <=
           WordGroupBudget;
}

static std::optional<TWordGroups> ParseCache(std::string_view bytes)
{
    host::TByteCursor cursor(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    TWordGroups groups;
    // Everything read from here on is treated as possibly damaged: each count is tested before
    // memory is reserved for it.
    if (cursor.ReadU32() != 0)
        return std::nullopt;
    const uint32_t groupCount = cursor.ReadU32();
    // Each group takes at least two bytes of the file and a string in memory.
    if (!cursor.Has(uint64_t(groupCount) * 2) || !FitsMemoryBudget(groupCount, 0))
        return std::nullopt;
    groups.Groups.reserve(groupCount);
    for (uint32_t i = 0; i < groupCount; ++i) {
        const uint16_t length = cursor.ReadU16();
        std::string line(length, '\0');
        if (!cursor.ReadBytes(line.data(), length))
            return std::nullopt;
        groups.Groups.push_back(std::move(line));
    }
    const uint32_t wordCount = cursor.ReadU32();
    // Each word takes at least five bytes of the file, and a string and its group in memory.
    if (!cursor.Has(uint64_t(wordCount) * 5) || !FitsMemoryBudget(groupCount, wordCount))
        return std::nullopt;
    groups.Words.reserve(wordCount);
    for (uint32_t i = 0; i < wordCount; ++i) {
        const uint8_t length = cursor.ReadU8();
        std::string word(length, '\0');
        if (!cursor.ReadBytes(word.data(), length))
            return std::nullopt;
        const uint32_t group = cursor.ReadU32();
        // A group number has to be a valid index into Groups. Equal neighbours are accepted,
        // because a word can belong to several groups; a smaller one means that the list is not
        // sorted.
        if (cursor.Failed() || group >= groupCount ||
            (!groups.Words.empty() && word < groups.Words.back().first))
            return std::nullopt;
        groups.Words.emplace_back(std::move(word), group);
    }
    // Bytes left over count as damage too.
    if (cursor.Failed() || !cursor.AtEnd())
        return std::nullopt;
    return groups;
}

std::optional<TWordGroups> ParseWordGroupCache(std::string_view bytes)
{
    try {
        return ParseCache(bytes);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::optional<TWordGroups> ReadWordGroupCache(std::string_view compressed)
{
    try {
        host::TResult<std::string> inflated = host::InflateZlib(compressed, WordGroupBudget);
        // Four bytes or fewer cannot hold more than the leading zero.
        if (!inflated || inflated.Value().size() <= 4)
            return std::nullopt;
        return ParseCache(inflated.Value());
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

TWordGroups LoadWordGroups(const std::function<std::optional<std::string>()>& deflatedResource,
                           std::u16string_view cacheFile)
{
    TWordGroups groups;
    if (!cacheFile.empty()) {
        if (std::optional<std::string> compressed = ReadWholeFile(cacheFile)) {
            // A usable cache ends the work here, without asking for the resource. A missing or
            // damaged one falls through to the rebuild.
            if (std::optional<TWordGroups> cached = ReadWordGroupCache(*compressed))
                return std::move(*cached);
        }
    }
    std::optional<std::string> resource = deflatedResource ? deflatedResource() : std::nullopt;
    if (resource) {
        host::TResult<std::string> text = host::InflateZlib(*resource, WordGroupBudget);
        if (text) {
            for (std::string_view line : SplitTextLines(text.Value()))
                groups.Groups.emplace_back(line);
            ExpandFrontCodedCommaLists(groups.Groups);
            // The group number is the index of the line, so empty lines must stay in Groups. Empty
            // words are left out of the lookup list.
            for (uint32_t i = 0; i < groups.Groups.size(); ++i)
                for (std::string& word : SplitAtCommas(groups.Groups[i]))
                    if (!word.empty())
                        groups.Words.emplace_back(std::move(word), i);
            // Stable, so a word found in several groups keeps them in ascending order.
            std::stable_sort(groups.Words.begin(), groups.Words.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
        }
    }
    // An empty result, as after a missing resource, is not cached, so the next start tries again.
    // The status of the write is dropped because a failure only costs another rebuild.
    if (!cacheFile.empty() && !groups.Words.empty()) {
        const std::string layout = BuildWordGroupCache(groups);
        // A list that the cache cannot hold is rebuilt on every start instead.
        if (!layout.empty())
            (void)WriteFileAtomically(cacheFile, host::DeflateZlib(layout));
    }
    return groups;
}

} // namespace platform
