/*
 * Holds the words that spell checkers look up and converts them between file form and memory. A
 * compressed lexicon is inflated and decoded word by word into one long UTF-16 buffer with an
 * array of start offsets, then searched by bisection within the range of a word's first letter. A
 * plain list is a sorted vector that can be edited and written back as text. Both searches rely on
 * the words being sorted by the same case-blind comparison that they use themselves. The writer at
 * the end produces the bytes that ReadCompressed decodes.
 */
#include "language/spell/SpellLexicon.h"

#include "host/base/Utf.h"
#include "host/base/Zlib.h"
#include "host/locale/CaseMap.h"
#include "host/locale/CodePage.h"
#include "host/locale/Collation.h"
#include "host/locale/Language.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace language {

namespace {

constexpr uint32_t ZlxMagic = 0xBFE54C02;
constexpr size_t ZlxHeaderSize = 24;
constexpr uint32_t MaxZlxSize = 64u << 20;
// Ends each word of the inflated body, so an encoded word must not contain this byte.
constexpr uint8_t WordEnd = 0x7F;
// From the second word on, a leading byte up to this value is the number of bytes shared with the
// word before, and a higher byte is already the word's first character. Latin letters start at 65,
// so a word that begins with one and shares nothing needs no count byte.
constexpr uint8_t MaxSharedPrefix = 63;

/// The byte with the other case of its letter in a code page: upper case when upper-casing
/// changes it, else lower case; bytes without a one-byte other case stay as they are.
struct TCaseTable {
    std::array<uint8_t, 256> Inverted{};
    std::array<uint8_t, 256> Upper{};
    std::array<uint8_t, 256> Lower{};
    explicit TCaseTable(uint16_t codePage)
    {
        for (int b = 0; b < 256; ++b) {
            const std::string byte(1, char(b));
            const std::u16string text = host::DecodeCodePage(byte, codePage);
            Inverted[size_t(b)] = Upper[size_t(b)] = Lower[size_t(b)] = uint8_t(b);
            // A byte that does not decode on its own to one UTF-16 unit has no case here and maps
            // to itself in all three tables.
            if (text.size() != 1)
                continue;
            // Gives -1 for a character that has no single byte in the page, in which case the
            // tables keep the byte's own value.
            auto toByte = [&](char16_t c) -> int {
                bool lossy = false;
                const std::string out = host::EncodeCodePage(std::u16string(1, c), codePage, &lossy);
                return lossy || out.size() != 1 ? -1 : uint8_t(out[0]);
            };
            const int upper = toByte(host::ToUpperChar(text[0]));
            const int lower = toByte(host::ToLowerChar(text[0]));
            if (upper >= 0)
                Upper[size_t(b)] = uint8_t(upper);
            if (lower >= 0)
                Lower[size_t(b)] = uint8_t(lower);
            if (host::ToUpperChar(text[0]) != text[0])
                Inverted[size_t(b)] = Upper[size_t(b)];
            else
                Inverted[size_t(b)] = Lower[size_t(b)];
        }
    }
};

uint32_t ReadLe32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void AppendLe32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

// Falls back to 1252 when the language has no ANSI code page. The reader and the writer both come
// through here, so they agree on the page of a language.
uint16_t CodePageOf(model::TLanguageId language)
{
    const uint16_t codePage = host::AnsiCodePageOf(uint16_t(model::Raw(language)));
    return codePage ? codePage : 1252;
}

// Sorting, insertion and look-up all go through this comparison. A search that used another
// language or case rule than the sort would miss words that are present.
int CompareIgnoringCase(std::u16string_view a, std::u16string_view b, model::TLanguageId language)
{
    return host::CompareLanguageText(a, b, uint16_t(model::Raw(language)), host::TCaseRule::Ignore);
}

} // namespace

// Checks the header, rebuilds each word from its predecessor and finally joins the index ranges of
// upper and lower case. An error on the way drops the half-built lexicon, so the caller gets a
// complete one or none.
host::TResult<std::unique_ptr<TSpellcheckLexicon>> TSpellcheckLexicon::ReadCompressed(std::string_view bytes)
{
    try {
        if (bytes.size() < ZlxHeaderSize)
            return host::TError{"lexicon header of " + std::to_string(bytes.size()) + " bytes is truncated"};
        const auto* header = reinterpret_cast<const uint8_t*>(bytes.data());
        if (ReadLe32(header) != ZlxMagic)
            return host::TError{"lexicon magic does not match"};
        const uint32_t wordCount = ReadLe32(header + 4);
        const uint32_t bodyLength = ReadLe32(header + 8);
        const uint32_t dataLength = ReadLe32(header + 12);
        const uint32_t collation = ReadLe32(header + 16);
        const bool replacements = header[20] != 0;
        // Both sizes come from the file, so they are bounded before the body is inflated.
        if (bodyLength > MaxZlxSize || dataLength > MaxZlxSize)
            return host::TError{"lexicon sizes past 64 MiB"};
        // In the data length a word takes at least one byte and a terminator, so a count above
        // that length cannot be true.
        if (wordCount > dataLength)
            return host::TError{"lexicon counts more words than its data can hold"};
        host::TResult<std::string> inflated = host::InflateZlib(bytes.substr(ZlxHeaderSize), bodyLength);
        if (!inflated)
            return host::TError{"lexicon body: " + inflated.Error().Message};
        const std::string& body = inflated.Value();

        auto lexicon = std::unique_ptr<TSpellcheckLexicon>(new TSpellcheckLexicon());
        lexicon->m_kind = TLexiconKind::Compressed;
        lexicon->m_collation = collation;
        lexicon->m_language = model::LanguageIdOf(uint16_t(collation));
        lexicon->m_codePage = CodePageOf(model::LanguageIdOf(collation));
        lexicon->m_hasReplacements = replacements;
        lexicon->m_firstIndex.fill(-1);
        lexicon->m_lastIndex.fill(-1);
        const TCaseTable cases(lexicon->m_codePage);

        std::string previous;
        std::string word;
        size_t decoded = 0;
        size_t pos = 0;
        uint32_t index = 0;
        while (pos < body.size()) {
            if (index >= wordCount)
                return host::TError{"lexicon body holds more than its " + std::to_string(wordCount) +
                                    " words"};
            size_t shared = 0;
            // The first word has no predecessor and therefore no count byte. Without the index
            // test a first word "1st" would have its '1' (0x31) read as a count of 49.
            if (index > 0 && uint8_t(body[pos]) <= MaxSharedPrefix) {
                shared = uint8_t(body[pos]);
                ++pos;
                if (shared > previous.size())
                    return host::TError{"lexicon word " + std::to_string(index) +
                                        " shares more than its predecessor"};
            }
            const size_t end = body.find(char(WordEnd), pos);
            if (end == std::string::npos)
                return host::TError{"lexicon body ends inside word " + std::to_string(index)};
            if (end == pos)
                return host::TError{"lexicon word " + std::to_string(index) + " is empty"};
            // After "car", the bytes 2, 't', 0x7F give the first two bytes "ca" plus "t", so
            // "cat".
            word.assign(previous, 0, shared);
            word.append(body, pos, end - pos);
            pos = end + 1;
            // A NUL at the end means that only the case of the first letter changes. After
            // "paris", the bytes 5, 0, 0x7F rebuild "paris" plus NUL; the NUL is dropped and 'p'
            // becomes 'P'.
            if (word.back() == '\0') {
                word.pop_back();
                if (word.empty())
                    return host::TError{"lexicon word " + std::to_string(index) + " is empty"};
                word[0] = char(cases.Inverted[uint8_t(word[0])]);
            }
            // Counted in code-page bytes with one terminator per word, as the writer sums it.
            // Testing inside the loop stops a small body from growing without limit through its
            // shared prefixes.
            decoded += word.size() + 1;
            if (decoded > dataLength)
                return host::TError{"lexicon words pass their data length of " + std::to_string(dataLength)};
            const uint8_t first = uint8_t(word[0]);
            if (lexicon->m_firstIndex[first] < 0)
                lexicon->m_firstIndex[first] = int32_t(index);
            lexicon->m_lastIndex[first] = int32_t(index);
            // Starts count UTF-16 units of m_data, not bytes, and must be noted before the word is
            // appended.
            lexicon->m_starts.push_back(uint32_t(lexicon->m_data.size()));
            std::u16string text = host::DecodeCodePage(word, lexicon->m_codePage);
            // A tab separates a misspelling from its corrections. With NULs instead, "teh", tab,
            // "the" becomes two strings of one entry, which CompressedWord and MatchAt can tell
            // apart.
            if (replacements)
                std::replace(text.begin(), text.end(), u'\t', u'\0');
            lexicon->m_data += text;
            lexicon->m_data.push_back(u'\0');
            // Taken after the case flip, because the next word's count refers to the restored
            // word.
            previous = word;
            ++index;
        }
        if (index == 0)
            return host::TError{"lexicon body holds no word"};
        // One start more than there are words: each word ends where the next begins, and the last
        // one needs an end too.
        lexicon->m_starts.push_back(uint32_t(lexicon->m_data.size()));

        // Both cases of a letter name one range that covers the words starting with either.
        for (int b = 32; b < 256; ++b) {
            const uint8_t upper = cases.Upper[size_t(b)];
            const uint8_t lower = cases.Lower[size_t(b)];
            if (upper == lower)
                continue;
            auto& first = lexicon->m_firstIndex;
            auto& last = lexicon->m_lastIndex;
            // With 'P' at 5 to 9 and 'p' at 4 to 20, both letters end up with 4 to 20. A letter
            // present in one case only lends its range to the other, and one present in neither
            // stays at -1.
            if (first[upper] < 0) {
                first[upper] = first[lower];
                last[upper] = last[lower];
            } else if (first[lower] >= 0) {
                first[upper] = std::min(first[upper], first[lower]);
                last[upper] = std::max(last[upper], last[lower]);
            }
            first[lower] = first[upper];
            last[lower] = last[upper];
        }
        return lexicon;
    } catch (const std::bad_alloc&) {
        return host::TError{"lexicon too large for memory"};
    }
}

std::unique_ptr<TSpellcheckLexicon>
TSpellcheckLexicon::ReadWordList(std::string_view bytes, uint16_t codePage, model::TLanguageId language)
{
    auto lexicon = MakeWordList(language);
    std::u16string text;
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        text = host::Utf8ToUtf16(bytes.substr(3));
    else
        text = host::DecodeCodePage(bytes, codePage ? codePage : 1252);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of(u"\r\n", pos);
        if (end == std::u16string::npos)
            end = text.size();
        std::u16string line = text.substr(pos, end - pos);
        if (line.empty() || line[0] == u'#' || line[0] == u';')
            lexicon->m_modified = true; // the list is written back without it
        else
            lexicon->m_words.push_back(std::move(line));
        pos = end;
        // CR LF ends one line. Taken as two ends, it would yield an empty line after each word and
        // mark the list modified.
        if (pos < text.size() && text[pos] == u'\r')
            ++pos;
        if (pos < text.size() && text[pos] == u'\n')
            ++pos;
    }
    // The order in the file is not relied on. Sorting alone does not mark the list modified.
    lexicon->SortWords();
    return lexicon;
}

std::unique_ptr<TSpellcheckLexicon> TSpellcheckLexicon::MakeWordList(model::TLanguageId language)
{
    auto lexicon = std::unique_ptr<TSpellcheckLexicon>(new TSpellcheckLexicon());
    lexicon->m_kind = TLexiconKind::WordList;
    lexicon->m_language = language;
    lexicon->m_codePage = CodePageOf(language);
    return lexicon;
}

std::unique_ptr<TSpellcheckLexicon> TSpellcheckLexicon::MakeEnginePlaceholder()
{
    auto lexicon = std::unique_ptr<TSpellcheckLexicon>(new TSpellcheckLexicon());
    lexicon->m_kind = TLexiconKind::Engine;
    return lexicon;
}

// The sort is stable, so entries that differ only in case keep the order they had.
void TSpellcheckLexicon::SortWords()
{
    const model::TLanguageId language = m_language;
    std::stable_sort(m_words.begin(), m_words.end(),
                     [language](const std::u16string& a, const std::u16string& b) {
                         return CompareIgnoringCase(a, b, language) < 0;
                     });
}

// The word goes in after the entries that equal it with case ignored. Whether it is already there
// is not looked at, so adding it twice stores it twice.
void TSpellcheckLexicon::AddWord(std::u16string_view word)
{
    const model::TLanguageId language = m_language;
    auto at = std::upper_bound(m_words.begin(), m_words.end(), word,
                               [language](std::u16string_view w, const std::u16string& entry) {
                                   return CompareIgnoringCase(w, entry, language) < 0;
                               });
    m_words.insert(at, std::u16string(word));
    m_modified = true;
}

void TSpellcheckLexicon::ReplaceWords(std::vector<std::u16string> words)
{
    m_words = std::move(words);
    SortWords();
    m_modified = true;
}

// Compares exactly, unlike the look-ups: removing "paris" leaves "Paris" in place. Only the first
// equal entry goes, and a word that is not found leaves the list unmodified.
bool TSpellcheckLexicon::RemoveWord(std::u16string_view word)
{
    auto at = std::find(m_words.begin(), m_words.end(), word);
    if (at == m_words.end())
        return false;
    m_words.erase(at);
    m_modified = true;
    return true;
}

std::string TSpellcheckLexicon::WordListFileText() const
{
    std::string out;
    bool wide = false;
    for (size_t i = 0; i < m_words.size(); ++i) {
        if (i > 0)
            out += "\r\n";
        out += host::Utf16ToUtf8(m_words[i]);
    }
    // The byte-order mark is what makes ReadWordList decode the file as UTF-8. Without it, bytes
    // above 127 would be read through a code page.
    for (char c : out)
        wide |= uint8_t(c) > 127;
    return wide ? "\xEF\xBB\xBF" + out : out;
}

std::vector<TLexiconMatch> TSpellcheckLexicon::FindAll(std::u16string_view word) const
{
    std::vector<TLexiconMatch> out;
    if (word.empty())
        return out;
    if (m_kind == TLexiconKind::Compressed)
        return FindCompressed(word);
    // An engine placeholder holds no words, so a look-up here finds nothing in it.
    if (m_kind != TLexiconKind::WordList)
        return out;
    const model::TLanguageId language = m_language;
    auto first = std::lower_bound(m_words.begin(), m_words.end(), word,
                                  [language](const std::u16string& entry, std::u16string_view w) {
                                      return CompareIgnoringCase(entry, w, language) < 0;
                                  });
    for (auto it = first; it != m_words.end() && CompareIgnoringCase(*it, word, language) == 0; ++it)
        out.push_back({*it, {}});
    return out;
}

bool TSpellcheckLexicon::Contains(std::u16string_view word) const
{
    return !FindAll(word).empty();
}

// An index past the last word gives an empty view. Otherwise the view points into m_data, ends at
// the first NUL and so leaves out the corrections.
std::u16string_view TSpellcheckLexicon::CompressedWord(uint32_t index) const
{
    if (index + 1 >= m_starts.size())
        return {};
    const char16_t* start = m_data.data() + m_starts[index];
    return std::u16string_view(start, std::char_traits<char16_t>::length(start));
}

// Needs a valid index, since the next word's start is read as well. For "teh", NUL, "the", NUL
// stored at 0, the entry has 3 units, reading goes on at 4 and stops at 8, which yields the one
// correction "the".
TLexiconMatch TSpellcheckLexicon::MatchAt(uint32_t index) const
{
    TLexiconMatch match;
    match.Entry = std::u16string(CompressedWord(index));
    size_t pos = m_starts[index] + match.Entry.size() + 1;
    const size_t end = m_starts[index + 1];
    while (pos < end) {
        const char16_t* start = m_data.data() + pos;
        std::u16string replacement(start, std::char_traits<char16_t>::length(start));
        pos += replacement.size() + 1;
        match.Replacements.push_back(std::move(replacement));
    }
    return match;
}

// Bisection inside the range of the word's first letter, as the words are sorted by the
// collation's case-blind order; the equal neighbours (paris, Paris) are gathered around the hit.
std::vector<TLexiconMatch> TSpellcheckLexicon::FindCompressed(std::u16string_view word) const
{
    std::vector<TLexiconMatch> out;
    bool lossy = false;
    // The ranges are keyed by code-page byte, so a first character that the page cannot hold as
    // one byte starts no word here.
    const std::string first = host::EncodeCodePage(word.substr(0, 1), m_codePage, &lossy);
    if (lossy || first.size() != 1)
        return out;
    const int32_t lo0 = m_firstIndex[uint8_t(first[0])];
    const int32_t hi0 = m_lastIndex[uint8_t(first[0])];
    if (lo0 < 0 || hi0 < lo0)
        return out;
    int32_t lo = lo0;
    int32_t hi = hi0;
    int32_t hit = -1;
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        const int c =
            CompareIgnoringCase(CompressedWord(uint32_t(mid)), word, model::LanguageIdOf(m_collation));
        if (c == 0) {
            hit = mid;
            break;
        }
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    if (hit < 0)
        return out;
    // Bisection may land on any of several equal entries. Stepping back to the first one, but not
    // below the range's start, returns them in stored order.
    int32_t from = hit;
    while (from > lo0 && CompareIgnoringCase(CompressedWord(uint32_t(from - 1)), word,
                                             model::LanguageIdOf(m_collation)) == 0)
        --from;
    for (int32_t i = from; i <= hi0 && CompareIgnoringCase(CompressedWord(uint32_t(i)), word,
                                                           model::LanguageIdOf(m_collation)) == 0;
         ++i)
        out.push_back(MatchAt(uint32_t(i)));
    return out;
}

std::string MakeLexiconFromLists(const std::vector<std::string>& lists, model::TLanguageId language,
                                 size_t* dropped)
{
    const uint16_t codePage = CodePageOf(language);
    std::vector<std::u16string> words;
    size_t lost = 0;
    for (const std::string& text : lists) {
        size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            std::string_view line(text.data() + start, end - start);
            start = end + 1;
            // Takes off the CR of a CR LF line and trailing blanks. Blanks at the start stay part
            // of the word.
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
                line.remove_suffix(1);
            if (line.empty() || line[0] == '#')
                continue;
            std::u16string word = host::Utf8ToUtf16(line);
            // Encoding is tried here because a word with replaced characters would be stored as a
            // different word.
            bool lossy = false;
            (void)host::EncodeCodePage(word, codePage, &lossy);
            if (lossy) {
                ++lost;
                continue;
            }
            words.push_back(std::move(word));
        }
    }
    if (dropped)
        *dropped = lost;
    return WriteCompressedLexicon(std::move(words), model::Raw(language), false);
}

std::string WriteCompressedLexicon(std::vector<std::u16string> words, uint32_t collation, bool replacements)
{
    // Sorted by the part before the tab, which is what a look-up compares. ReadCompressed does not
    // sort again, so its bisection depends on this order.
    std::stable_sort(words.begin(), words.end(),
                     [collation](const std::u16string& a, const std::u16string& b) {
                         const std::u16string_view wa = std::u16string_view(a).substr(0, a.find(u'\t'));
                         const std::u16string_view wb = std::u16string_view(b).substr(0, b.find(u'\t'));
                         return CompareIgnoringCase(wa, wb, model::LanguageIdOf(collation)) < 0;
                     });
    const uint16_t codePage = CodePageOf(model::LanguageIdOf(collation));
    const TCaseTable cases(codePage);
    std::string body;
    std::string previous;
    uint32_t count = 0;
    uint32_t dataLength = 0;
    for (const std::u16string& text : words) {
        const std::string word = host::EncodeCodePage(text, codePage);
        // Compared after encoding, as that is the form stored. An empty word must be left out
        // because the reader rejects it.
        if (word.empty() || word == previous)
            continue;
        if (count == 0) {
            body += word;
        } else if (word.size() == previous.size() && word.size() <= MaxSharedPrefix &&
                   word.substr(1) == previous.substr(1) &&
                   uint8_t(word[0]) == cases.Inverted[uint8_t(previous[0])]) {
            // Only the case of the first letter differs: the whole predecessor and the inversion mark.
            body.push_back(char(previous.size()));
            body.push_back('\0');
        } else {
            size_t shared = 0;
            while (shared < MaxSharedPrefix && shared < word.size() && shared < previous.size() &&
                   word[shared] == previous[shared])
                ++shared;
            // At least one character has to follow the count, since the reader rejects a word
            // without one.
            if (shared == word.size())
                --shared;
            // A word that shares nothing but starts with a byte up to 63, such as '7' (55), needs
            // an explicit 0 in front, or that character would be read as a count.
            if (shared > 0 || uint8_t(word[0]) <= MaxSharedPrefix)
                body.push_back(char(shared));
            body.append(word, shared, std::string::npos);
        }
        body.push_back(char(WordEnd));
        previous = word;
        ++count;
        dataLength += uint32_t(word.size() + 1);
    }
    std::string out;
    AppendLe32(out, ZlxMagic);
    AppendLe32(out, count);
    AppendLe32(out, uint32_t(body.size()));
    AppendLe32(out, dataLength);
    AppendLe32(out, collation);
    // Five 32-bit fields, this flag and three zero bytes make up the 24 bytes of ZlxHeaderSize.
    out.push_back(replacements ? 1 : 0);
    out.append(3, '\0');
    out += host::DeflateZlib(body);
    return out;
}

} // namespace language
