#include "language/hyphenation/HyphPatterns.h"

#include "host/base/Utf.h"
#include "host/locale/CodePage.h"

#include <algorithm>

namespace language {

static std::vector<std::u16string> SplitLines(std::u16string_view text)
{
    std::vector<std::u16string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

/// The number after a keyword and one separator: leading and trailing blanks
/// allowed, anything else gives the default 2.
static int32_t KeywordNumber(std::u16string_view rest)
{
    while (!rest.empty() && (rest.front() == u' ' || rest.front() == u'\t'))
        rest.remove_prefix(1);
    while (!rest.empty() && (rest.back() == u' ' || rest.back() == u'\t'))
        rest.remove_suffix(1);
    if (rest.empty() || rest.size() > 9)
        return 2;
    int32_t value = 0;
    for (char16_t c : rest) {
        if (c < u'0' || c > u'9')
            return 2;
        value = value * 10 + (c - u'0');
    }
    return value;
}

static bool StartsWith(std::u16string_view line, std::u16string_view word)
{
    return line.substr(0, word.size()) == word;
}

THyphPatternLines ParseHyphPatterns(std::string_view bytes, uint16_t codePage)
{
    THyphPatternLines result;
    std::u16string text;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        text = host::Utf8ToUtf16(bytes.substr(3));
    else
        text = host::DecodeCodePage(bytes, codePage);
    result.Patterns = SplitLines(text);

    // From the last line to the first, so that the first line of a keyword wins.
    static constexpr std::u16string_view Right = u"RIGHTHYPHENMIN", Left = u"LEFTHYPHENMIN";
    for (size_t i = result.Patterns.size(); i-- > 0;) {
        std::u16string& line = result.Patterns[i];
        if (StartsWith(line, Right)) {
            result.RightHyphenMin =
                KeywordNumber(std::u16string_view(line).substr(std::min(line.size(), Right.size() + 1)));
            line.clear();
        } else if (StartsWith(line, Left)) {
            result.LeftHyphenMin =
                KeywordNumber(std::u16string_view(line).substr(std::min(line.size(), Left.size() + 1)));
            line.clear();
        }
    }
    result.PatternLetters.reserve(result.Patterns.size());
    for (std::u16string& line : result.Patterns) {
        if (!line.empty() && (line.front() == u'#' || line.front() == u'%'))
            line.clear();
        const size_t slash = line.find(u'/');
        if (slash != std::u16string::npos)
            line.resize(slash);
        std::u16string letters;
        for (char16_t c : line)
            if (c < u'0' || c > u'9')
                letters.push_back(c);
        result.PatternLetters.push_back(std::move(letters));
    }
    return result;
}

/// Raises `values` from the pattern's digits, the pattern matched at `start`.
static void ApplyPattern(std::u16string_view pattern, size_t start, std::vector<uint8_t>& values)
{
    size_t passed = 0;
    for (char16_t c : pattern) {
        if (c >= u'0' && c <= u'9') {
            const size_t slot = start + passed;
            if (slot < values.size())
                values[slot] = std::max<uint8_t>(values[slot], uint8_t(c - u'0'));
        } else {
            ++passed;
        }
    }
}

static bool MatchesAt(std::u16string_view letters, std::u16string_view padded, size_t start, size_t compared)
{
    for (size_t k = 0; k < compared; ++k)
        if (letters[k] != u'?' && letters[k] != padded[start + k])
            return false;
    return true;
}

void ScanPatternValues(const THyphPatternLines& lines, std::u16string_view lowerWord,
                       std::vector<uint8_t>& values)
{
    const std::u16string padded = u"." + std::u16string(lowerWord) + u".";
    const size_t length = padded.size();
    values.assign(length + 1, 0);
    for (size_t i = 0; i < lines.PatternLetters.size() && i < lines.Patterns.size(); ++i) {
        const std::u16string& letters = lines.PatternLetters[i];
        const size_t m = letters.size();
        if (m == 0 || m > length)
            continue;
        if (letters.front() == u'.') {
            if (MatchesAt(letters, padded, 0, m))
                ApplyPattern(lines.Patterns[i], 0, values);
        } else if (letters.back() == u'.') {
            // Only patterns that begin with '.' start at the word's start: a '?' never stands for it.
            if (length - m >= 1 && MatchesAt(letters, padded, length - m, m - 1))
                ApplyPattern(lines.Patterns[i], length - m, values);
        } else {
            for (size_t start = length - m; start >= 1; --start)
                if (MatchesAt(letters, padded, start, m))
                    ApplyPattern(lines.Patterns[i], start, values);
        }
    }
}

void BreaksFromValues(const std::vector<uint8_t>& values, int32_t length, int32_t leftMin, int32_t rightMin,
                      std::vector<int32_t>& breaks)
{
    breaks.clear();
    if (int64_t(length) < int64_t(leftMin) + int64_t(rightMin))
        return;
    for (int32_t offset = std::max(leftMin, 1); offset <= length - rightMin && offset < length; ++offset) {
        const size_t slot = size_t(offset) + 1;
        if (slot < values.size() && (values[slot] & 1))
            breaks.push_back(offset);
    }
}

namespace {

struct TNode {
    std::vector<std::pair<char16_t, uint32_t>> Children; // sorted by character
    uint32_t AnyChild = 0;                               // the child of '?', 0 without one
    uint32_t ValuesOffset = 0;
    uint16_t ValueCount = 0; // 0: no pattern ends here
    bool EndAnchored = false;
};

} // namespace

struct THyphTrie::TImpl {
    std::vector<TNode> Nodes{1};
    std::vector<uint8_t> Values;
    bool Empty = true;
    /// Some pattern holds '?', which matches any character: walks may then branch.
    bool HasAny = false;

    uint32_t Child(uint32_t node, char16_t c) const
    {
        const auto& children = Nodes[node].Children;
        const auto it =
            std::lower_bound(children.begin(), children.end(), c,
                             [](const std::pair<char16_t, uint32_t>& e, char16_t k) { return e.first < k; });
        return it != children.end() && it->first == c ? it->second : 0;
    }
    uint32_t AddChild(uint32_t node, char16_t c)
    {
        if (const uint32_t found = Child(node, c))
            return found;
        const uint32_t index = uint32_t(Nodes.size());
        Nodes.emplace_back();
        auto& children = Nodes[node].Children;
        const auto it =
            std::lower_bound(children.begin(), children.end(), c,
                             [](const std::pair<char16_t, uint32_t>& e, char16_t k) { return e.first < k; });
        children.insert(it, {c, index});
        return index;
    }
};

THyphTrie::THyphTrie(const THyphPatternLines& lines) : m_impl(std::make_unique<TImpl>())
{
    TImpl& t = *m_impl;
    std::vector<uint8_t> digits;
    for (size_t i = 0; i < lines.PatternLetters.size() && i < lines.Patterns.size(); ++i) {
        const std::u16string& letters = lines.PatternLetters[i];
        const size_t m = letters.size();
        if (m == 0 || m >= 0xFFFF)
            continue;
        uint32_t node = 0;
        for (char16_t c : letters)
            node = t.AddChild(node, c);
        digits.assign(m + 1, 0);
        ApplyPattern(lines.Patterns[i], 0, digits);
        TNode& end = t.Nodes[node];
        if (end.ValueCount == 0) {
            end.ValuesOffset = uint32_t(t.Values.size());
            end.ValueCount = uint16_t(m + 1);
            end.EndAnchored = letters.front() != u'.' && letters.back() == u'.';
            t.Values.insert(t.Values.end(), digits.begin(), digits.end());
        } else {
            // Two lines with the same letters: the higher value of each gap wins, as
            // when both are applied.
            for (size_t k = 0; k <= m; ++k)
                t.Values[end.ValuesOffset + k] = std::max(t.Values[end.ValuesOffset + k], digits[k]);
        }
        t.Empty = false;
    }
    for (TNode& node : t.Nodes) {
        node.AnyChild = t.Child(uint32_t(&node - t.Nodes.data()), u'?');
        t.HasAny = t.HasAny || node.AnyChild != 0;
    }
}

THyphTrie::~THyphTrie() = default;

bool THyphTrie::IsEmpty() const
{
    return m_impl->Empty;
}

void THyphTrie::Match(std::u16string_view lowerWord, std::vector<uint8_t>& values) const
{
    const TImpl& t = *m_impl;
    const size_t length = lowerWord.size() + 2;
    // The padded word ".word." without making it.
    const auto padded = [&lowerWord, length](size_t i) {
        return i == 0 || i + 1 == length ? u'.' : lowerWord[i - 1];
    };
    values.assign(length + 1, 0);
    if (t.Empty)
        return;
    auto apply = [&](const TNode& node, size_t start, size_t depth) {
        if (node.ValueCount == 0 || (node.EndAnchored && start + depth != length))
            return;
        for (size_t k = 0; k < node.ValueCount; ++k) {
            uint8_t& slot = values[start + k];
            slot = std::max(slot, t.Values[node.ValuesOffset + k]);
        }
    };
    if (!t.HasAny) {
        // Without '?' each start has one walk down the trie.
        for (size_t start = 0; start < length; ++start) {
            const char16_t first = padded(start);
            if (start > 0 && first == u'.')
                continue;
            uint32_t nodeIndex = t.Child(0, first);
            for (size_t depth = 1; nodeIndex != 0; ++depth) {
                const TNode& node = t.Nodes[nodeIndex];
                apply(node, start, depth);
                if (start + depth >= length)
                    break;
                nodeIndex = t.Child(nodeIndex, padded(start + depth));
            }
        }
        return;
    }
    // A '?' of a pattern matches any character, so a walk may branch: a small stack
    // of (node, depth) pairs.
    std::vector<std::pair<uint32_t, size_t>> stack;
    for (size_t start = 0; start < length; ++start) {
        stack.clear();
        // Patterns that begin with '.' are tried at the word's start only, the
        // others everywhere else.
        if (start == 0) {
            if (const uint32_t first = t.Child(0, u'.'))
                stack.emplace_back(first, 1);
        } else {
            if (padded(start) != u'.' && padded(start) != u'?')
                if (const uint32_t first = t.Child(0, padded(start)))
                    stack.emplace_back(first, 1);
            if (const uint32_t any = t.Nodes[0].AnyChild)
                stack.emplace_back(any, 1);
        }
        while (!stack.empty()) {
            const auto [nodeIndex, depth] = stack.back();
            stack.pop_back();
            const TNode& node = t.Nodes[nodeIndex];
            apply(node, start, depth);
            if (start + depth >= length)
                continue;
            const char16_t c = padded(start + depth);
            if (c != u'?')
                if (const uint32_t next = t.Child(nodeIndex, c))
                    stack.emplace_back(next, depth + 1);
            if (const uint32_t any = node.AnyChild)
                stack.emplace_back(any, depth + 1);
        }
    }
}

} // namespace language
