#include "language/spell/WordCompletion.h"

#include "host/base/TByteCursor.h"
#include "host/base/Utf.h"
#include "host/base/Zlib.h"
#include "host/locale/CaseMap.h"
#include "host/shell/AtomicFile.h"
#include "host/shell/Files.h"
#include "model/Words.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace language {

namespace {

constexpr uint32_t CacheMagic = 0xBFE54B04;
constexpr size_t CacheHeaderBytes = 20;
/// The most the lists of one language may take once inflated.
constexpr uint64_t CacheBudget = 64u << 20;
constexpr size_t MaxPrefixLength = 63;

std::u16string Folded(std::u16string_view text)
{
    std::u16string out(text);
    for (char16_t& c : out)
        c = host::ToLowerChar(c);
    return out;
}

bool EntryBefore(const TCountedText& entry, std::u16string_view text)
{
    const std::u16string a = Folded(entry.Text), b = Folded(text);
    return a != b ? a < b : entry.Text < text;
}

void SortAndMerge(std::vector<TCountedText>& list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const TCountedText& a, const TCountedText& b) { return EntryBefore(a, b.Text); });
    std::vector<TCountedText> merged;
    for (TCountedText& entry : list) {
        if (!merged.empty() && merged.back().Text == entry.Text)
            merged.back().Count += entry.Count;
        else
            merged.push_back(std::move(entry));
    }
    list = std::move(merged);
}

void Count(std::vector<TCountedText>& list, std::u16string_view text)
{
    if (text.empty())
        return;
    auto it = std::lower_bound(list.begin(), list.end(), text, EntryBefore);
    if (it != list.end() && it->Text == text) {
        if (it->Count < INT32_MAX)
            ++it->Count;
        return;
    }
    list.insert(it, TCountedText{std::u16string(text), 1});
}

int32_t CountOf(const std::vector<TCountedText>& list, std::u16string_view text)
{
    auto it = std::lower_bound(list.begin(), list.end(), text, EntryBefore);
    return it != list.end() && it->Text == text ? it->Count : 0;
}

bool IsWordChar(char16_t c)
{
    return !model::IsWordDelimiter(c);
}

bool IsAllCapitals(std::u16string_view text)
{
    bool capital = false;
    for (char16_t c : text) {
        if (host::ToUpperChar(c) != c)
            return false;
        capital = capital || host::ToLowerChar(c) != c;
    }
    return capital;
}

/// The delimiters and the word before them at the end of `text`; `text` loses them.
std::u16string TakeWordBefore(std::u16string_view& text)
{
    size_t end = text.size();
    while (end > 0 && !IsWordChar(text[end - 1]))
        --end;
    while (end > 0 && IsWordChar(text[end - 1]))
        --end;
    std::u16string taken(text.substr(end));
    text = text.substr(0, end);
    return taken;
}

/// The entries that start with the text, written as the text is (capitals, initial capital).
std::vector<TCompletionCandidate> PrefixCandidates(const TCompletionLists& lists, std::u16string_view text)
{
    std::vector<TCompletionCandidate> out;
    if (text.size() <= 2)
        return out;
    const std::u16string folded = Folded(text);
    const auto& words = lists.Words();
    auto it =
        std::lower_bound(words.begin(), words.end(), folded,
                         [](const TCountedText& e, const std::u16string& f) { return Folded(e.Text) < f; });
    const bool capitals = IsAllCapitals(text);
    const bool initial = host::ToLowerChar(text[0]) != text[0];
    for (; it != words.end() && Folded(it->Text).starts_with(folded); ++it) {
        std::u16string shown = it->Text;
        if (!shown.starts_with(text)) {
            if (capitals)
                for (char16_t& c : shown)
                    c = host::ToUpperChar(c);
            else if (initial && Folded(shown) == shown)
                shown[0] = host::ToUpperChar(shown[0]);
        }
        if (std::none_of(out.begin(), out.end(),
                         [&](const TCompletionCandidate& c) { return c.Text == shown; }))
            out.push_back({shown, 0, it->Count});
    }
    return out;
}

/// The text the candidates complete: the longest typed phrase that has candidates; its start in
/// `before` and the candidates.
size_t SearchPrefix(const TCompletionLists& lists, std::u16string_view before,
                    std::vector<TCompletionCandidate>& found)
{
    found.clear();
    if (before.empty() || !IsWordChar(before.back()))
        return before.size();
    size_t start = before.size() > MaxPrefixLength ? before.size() - MaxPrefixLength : 0;
    if (start > 0 && IsWordChar(before[start - 1]))
        while (start < before.size() && IsWordChar(before[start]))
            ++start;
    while (start < before.size() && !IsWordChar(before[start]))
        ++start;
    while (start < before.size()) {
        found = PrefixCandidates(lists, before.substr(start));
        if (!found.empty())
            return start;
        while (start < before.size() && IsWordChar(before[start]))
            ++start;
        while (start < before.size() && !IsWordChar(before[start]))
            ++start;
    }
    return before.size();
}

std::string JoinLines(const std::vector<TCountedText>& list)
{
    std::string text;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0)
            text += "\r\n";
        text += host::Utf16ToUtf8(list[i].Text);
    }
    text.push_back('\0');
    return text;
}

void AppendU32(std::string& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(char((value >> shift) & 0xFF));
}

host::TResult<std::vector<TCountedText>> ParseList(std::string_view text, std::string_view counts,
                                                   const char* what)
{
    if (text.empty() || text.back() != '\0' || text.find('\0') != text.size() - 1)
        return host::TError{std::string(what) + " text does not end with its one zero byte"};
    text.remove_suffix(1);
    const size_t expected = counts.size() / 4;
    std::vector<TCountedText> list;
    if (!text.empty()) {
        size_t start = 0;
        for (;;) {
            const size_t end = text.find("\r\n", start);
            const std::string_view line =
                text.substr(start, end == std::string_view::npos ? end : end - start);
            if (line.empty() || list.size() >= expected)
                return host::TError{std::string(what) + " lines do not match their count of " +
                                    std::to_string(expected)};
            list.push_back({host::Utf8ToUtf16(line), 0});
            if (end == std::string_view::npos)
                break;
            start = end + 2;
        }
    }
    if (list.size() != expected)
        return host::TError{std::string(what) + " hold " + std::to_string(list.size()) + " lines for " +
                            std::to_string(expected) + " counts"};
    host::TByteCursor cursor(reinterpret_cast<const uint8_t*>(counts.data()), counts.size());
    for (TCountedText& entry : list) {
        entry.Count = cursor.ReadI32();
        if (entry.Count < 0)
            return host::TError{std::string(what) + " count below zero"};
    }
    return list;
}

} // namespace

void TCompletionLists::CountWord(std::u16string_view word)
{
    Count(m_words, word);
}

void TCompletionLists::CountPhrase(std::u16string_view phrase)
{
    Count(m_phrases, phrase);
}

int32_t TCompletionLists::WordCount(std::u16string_view word) const
{
    return CountOf(m_words, word);
}

int32_t TCompletionLists::PhraseCount(std::u16string_view phrase) const
{
    return CountOf(m_phrases, phrase);
}

void TCompletionLists::Assign(std::vector<TCountedText> words, std::vector<TCountedText> phrases)
{
    m_words = std::move(words);
    m_phrases = std::move(phrases);
    SortAndMerge(m_words);
    SortAndMerge(m_phrases);
}

void TCompletionLists::Clear()
{
    m_words.clear();
    m_phrases.clear();
}

void CollectTypedPhrases(TCompletionLists& lists, std::u16string_view before, std::u16string_view word)
{
    if (word.size() <= 2)
        return;
    std::u16string text(word);
    for (int i = 0; i < 2; ++i) {
        text = TakeWordBefore(before) + text;
        lists.CountPhrase(text);
        if (before.size() < 2)
            break;
    }
}

std::vector<TCompletionCandidate> FindCompletions(const TCompletionLists& lists, std::u16string_view before,
                                                  std::u16string_view evidence,
                                                  const TCompletionOptions& options)
{
    std::vector<TCompletionCandidate> candidates;
    const size_t start = SearchPrefix(lists, before, candidates);
    if (candidates.empty())
        return candidates;
    const std::u16string_view typed = before.substr(start);
    if (start > 0 && before[start - 1] == u'.')
        return {};
    // Scores: the phrases the typed context makes with each candidate, else the use counts.
    std::u16string_view rest = before.substr(0, start);
    const std::u16string context1 = TakeWordBefore(rest);
    const std::u16string context2 = TakeWordBefore(rest) + context1;
    bool phraseScored = false;
    for (TCompletionCandidate& candidate : candidates) {
        if (context1.empty())
            break;
        candidate.Score = 60 * lists.PhraseCount(context2 + candidate.Text);
        if (context2.size() > context1.size())
            candidate.Score += 20 * lists.PhraseCount(context1 + candidate.Text);
        phraseScored = phraseScored || candidate.Score > 0;
    }
    if (!phraseScored)
        for (TCompletionCandidate& candidate : candidates)
            candidate.Score = candidate.Uses + 1;
    // The words around the caret that are candidates count for them.
    for (size_t i = 0; i < evidence.size();) {
        while (i < evidence.size() && !IsWordChar(evidence[i]))
            ++i;
        const size_t wordStart = i;
        while (i < evidence.size() && IsWordChar(evidence[i]))
            ++i;
        const std::u16string_view word = evidence.substr(wordStart, i - wordStart);
        for (TCompletionCandidate& candidate : candidates)
            if (!word.empty() && candidate.Text == word)
                candidate.Score += 3;
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](const TCompletionCandidate& a, const TCompletionCandidate& b) {
                         if (a.Score != b.Score)
                             return a.Score > b.Score;
                         if (a.Uses != b.Uses)
                             return a.Uses > b.Uses;
                         return a.Text.size() < b.Text.size();
                     });
    // A candidate that adds too little goes, with the weaker ones right after it.
    const size_t shortest = typed.size() + size_t(std::clamp(options.AddedLength, 1, 20));
    for (size_t i = candidates.size(); i-- > 0;) {
        if (i >= candidates.size() || candidates[i].Text.size() >= shortest)
            continue;
        const int32_t half = candidates[i].Score / 2;
        size_t end = i + 1;
        while (end < candidates.size() && candidates[end].Score < half)
            ++end;
        candidates.erase(candidates.begin() + std::ptrdiff_t(i), candidates.begin() + std::ptrdiff_t(end));
    }
    const size_t most = (options.Language & 0x3FF) == 12 ? 10 : 6;
    if (candidates.size() > most)
        candidates.resize(most);
    return candidates;
}

size_t CompletionPrefixStart(const TCompletionLists& lists, std::u16string_view before)
{
    std::vector<TCompletionCandidate> found;
    return SearchPrefix(lists, before, found);
}

std::string WriteCompletionCache(const TCompletionLists& lists)
{
    const std::string words = JoinLines(lists.Words());
    const std::string phrases = JoinLines(lists.Phrases());
    std::string body = words;
    for (const TCountedText& entry : lists.Words())
        AppendU32(body, uint32_t(entry.Count));
    body += phrases;
    for (const TCountedText& entry : lists.Phrases())
        AppendU32(body, uint32_t(entry.Count));
    std::string out;
    AppendU32(out, CacheMagic);
    AppendU32(out, uint32_t(words.size()));
    AppendU32(out, uint32_t(lists.Words().size() * 4));
    AppendU32(out, uint32_t(phrases.size()));
    AppendU32(out, uint32_t(lists.Phrases().size() * 4));
    out += host::DeflateZlib(body, 6);
    return out;
}

host::TStatus ReadCompletionCache(std::string_view bytes, TCompletionLists& lists)
{
    lists.Clear();
    if (bytes.size() <= CacheHeaderBytes)
        return host::TError{"completion cache of " + std::to_string(bytes.size()) + " bytes has no lists"};
    host::TByteCursor header(reinterpret_cast<const uint8_t*>(bytes.data()), CacheHeaderBytes);
    if (header.ReadU32() != CacheMagic)
        return host::TError{"completion cache has another magic"};
    const uint64_t wordsText = header.ReadU32(), wordCounts = header.ReadU32();
    const uint64_t phrasesText = header.ReadU32(), phraseCounts = header.ReadU32();
    if (wordCounts % 4 != 0 || phraseCounts % 4 != 0)
        return host::TError{"completion cache counts are not whole 4-byte numbers"};
    const uint64_t total = wordsText + wordCounts + phrasesText + phraseCounts;
    if (total > CacheBudget)
        return host::TError{"completion cache of " + std::to_string(total) + " bytes is past its budget"};
    host::TResult<std::string> inflated = host::InflateZlib(bytes.substr(CacheHeaderBytes), size_t(total));
    if (!inflated)
        return host::TError{"completion cache: " + inflated.Error().Message};
    const std::string_view body = inflated.Value();
    if (body.size() != total)
        return host::TError{"completion cache holds " + std::to_string(body.size()) + " bytes for " +
                            std::to_string(total)};
    size_t at = 0;
    auto take = [&](uint64_t size) {
        const std::string_view part = body.substr(at, size_t(size));
        at += size_t(size);
        return part;
    };
    const std::string_view text1 = take(wordsText), counts1 = take(wordCounts);
    const std::string_view text2 = take(phrasesText), counts2 = take(phraseCounts);
    host::TResult<std::vector<TCountedText>> words = ParseList(text1, counts1, "completion words");
    if (!words)
        return words.Error();
    host::TResult<std::vector<TCountedText>> phrases = ParseList(text2, counts2, "completion phrases");
    if (!phrases)
        return phrases.Error();
    lists.Assign(words.TakeValue(), phrases.TakeValue());
    return host::TStatus::Ok();
}

host::TStatus SaveCompletionCache(const std::string& path, const TCompletionLists& lists)
{
    if (lists.Words().empty() || lists.Phrases().empty())
        return host::TStatus::Ok();
    const std::string bytes = WriteCompletionCache(lists);
    // Typed words may come from private documents: a new cache is made owner-only before the
    // replacement takes its mode.
    if (const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        fd >= 0)
        ::close(fd);
    host::TAtomicFileWriter writer;
    if (host::TStatus status = writer.Begin(path); !status)
        return status;
    if (host::TStatus status = writer.Write(bytes.data(), bytes.size()); !status)
        return status;
    if (host::TStatus status = writer.Commit(); !status)
        return status;
    if (::chmod(path.c_str(), S_IRUSR | S_IWUSR) != 0)
        return host::TError{"cannot make " + path + " private"};
    return host::TStatus::Ok();
}

host::TStatus LoadCompletionCache(const std::string& path, TCompletionLists& lists)
{
    lists.Clear();
    const std::optional<std::vector<uint8_t>> bytes = host::ReadFileBytes(path);
    if (!bytes)
        return host::TError{"cannot read " + path};
    return ReadCompletionCache(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                               lists);
}

} // namespace language
