/*
 * Keeps counted lists of words and phrases, proposes endings for the text before the caret, and
 * saves the lists in a compressed cache. Both lists stay sorted by lower-case text and then by
 * exact text, since counting and searching use binary search. FindCompletions first finds a typed
 * start that has entries in the word list, then drops or rewords candidates, scores them with the
 * phrase list, groups related forms and trims the result. CollectTypedPhrases cuts the text before
 * a word the same way as the scoring, so the phrases it counts can be found again. The cache is
 * read back through Assign, which restores the order.
 */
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
#include <iterator>

namespace language {

namespace {

// The first number of the cache; ReadCompletionCache refuses a file that starts with another one.
constexpr uint32_t CacheMagic = 0xBFE54B04;
// Five 32-bit numbers: the magic, then the byte sizes of the word text, word counts, phrase text
// and phrase counts. WriteCompletionCache and ReadCompletionCache must agree on this order.
constexpr size_t CacheHeaderBytes = 20;
/// The most the lists of one language may take once inflated.
constexpr uint64_t CacheBudget = 64u << 20;
// How many characters before the caret SearchPrefixOnce looks at, which bounds the number of
// searches made for one caret position.
constexpr size_t MaxPrefixLength = 63;

// Lowers one character at a time, so the result is as long as the input and positions in one are
// valid in the other.
std::u16string Folded(std::u16string_view text)
{
    std::u16string out(text);
    for (char16_t& c : out)
        c = host::ToLowerChar(c);
    return out;
}

// The order of both lists: lower-case text first, exact text to break ties. "Chat" and "chat" thus
// stand next to each other with "Chat" first, yet remain two entries. Changing this order breaks
// every binary search here, including the one in PrefixCandidates that relies on the lower-case
// key alone.
bool EntryBefore(const TCountedText& entry, std::u16string_view text)
{
    const std::u16string a = Folded(entry.Text), b = Folded(text);
    return a != b ? a < b : entry.Text < text;
}

// Brings a list in any order into the state the searches need. Sorting puts equal texts side by
// side, so comparing with the last merged entry is enough to find duplicates: "chat" 2 and "chat"
// 3 become one "chat" 5. Texts that differ only in case are not merged.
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

// Adds one use of the exact text, or inserts it with a count of 1 at its sorted place, so the list
// needs no sort afterwards.
void Count(std::vector<TCountedText>& list, std::u16string_view text)
{
    // The cache has no way to hold an empty text: ParseList refuses an empty line.
    if (text.empty())
        return;
    auto it = std::lower_bound(list.begin(), list.end(), text, EntryBefore);
    if (it != list.end() && it->Text == text) {
        // The count stops at the largest 32-bit value instead of overflowing.
        if (it->Count < INT32_MAX)
            ++it->Count;
        return;
    }
    list.insert(it, TCountedText{std::u16string(text), 1});
}

// Gives 0 for a text that is not listed. Case matters: the count of "Chat" says nothing about
// "chat".
int32_t CountOf(const std::vector<TCountedText>& list, std::u16string_view text)
{
    auto it = std::lower_bound(list.begin(), list.end(), text, EntryBefore);
    return it != list.end() && it->Text == text ? it->Count : 0;
}

// The answer follows the apostrophe setting kept in the model, so the same text can split
// differently while a TApostrophesEndWords lives.
bool IsWordChar(char16_t c)
{
    return !model::IsWordDelimiter(c);
}

/// The gap between two words of a determiner: spaces only.
bool IsSpaceBetween(char16_t c)
{
    return c == u' ' || c == 0x00A0;
}

// Characters without case are allowed but do not suffice: "A4" counts as capitals, "42" and the
// empty text do not.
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

// DeterminerNumber compares lower-case words joined by single spaces, so entries must be written
// that way. The search is linear, so their order is free.
constexpr std::u16string_view FrenchSingular[] = {
    u"au",         u"aucun",     u"aucune",    u"autre",     u"beau",        u"bel",       u"belle",
    u"bon",        u"bonne",     u"bref",      u"brève",     u"ce",          u"centième",  u"certain",
    u"certaine",   u"cette",     u"chaque",    u"cinquième", u"court",       u"courte",    u"de la",
    u"dernier",    u"dernière",  u"deuxième",  u"dixième",   u"douzième",    u"du",        u"énième",
    u"gentil",     u"gentille",  u"grand",     u"grande",    u"haut",        u"haute",     u"huitième",
    u"jeune",      u"joli",      u"jolie",     u"laquelle",  u"l",           u"lequel",    u"leur",
    u"long",       u"longue",    u"ma",        u"maint",     u"mainte",      u"mauvaise",  u"méchant",
    u"méchante",   u"meilleur",  u"meilleure", u"même",      u"millième",    u"mon",       u"neuvième",
    u"notre",      u"nouveau",   u"nouvel",    u"nouvelle",  u"nul",         u"nulle",     u"onzième",
    u"petit",      u"petite",    u"premier",   u"première",  u"quatorzième", u"quatrième", u"quel",
    u"quelconque", u"quelle",    u"quinzième", u"sa",        u"seizième",    u"septième",  u"seul",
    u"seule",      u"sixième",   u"son",       u"ta",        u"tel",         u"telle",     u"ton",
    u"treizième",  u"troisième", u"un",        u"une",       u"unique",      u"vieil",     u"vieille",
    u"vingtième",  u"votre",     u"vrai",      u"vraie"};
// "un" is in the singular list too; DeterminerNumber lets the singular win, so on its own it asks
// for a singular noun.
constexpr std::u16string_view FrenchPlural[] = {u"autres",
                                                u"aux",
                                                u"billion de",
                                                u"billions de",
                                                u"centaine de",
                                                u"centaines de",
                                                u"cents",
                                                u"cent-un",
                                                u"cent-une",
                                                u"mille",
                                                u"ces",
                                                u"cinq",
                                                u"cinquantaine de",
                                                u"cinquantaines de",
                                                u"cinquante",
                                                u"des",
                                                u"ès",
                                                u"deux",
                                                u"dix",
                                                u"dix-huit",
                                                u"dix-neuf",
                                                u"dix-sept",
                                                u"dizaines de",
                                                u"douzaine de",
                                                u"douzaines de",
                                                u"douze",
                                                u"huit",
                                                u"les",
                                                u"leurs",
                                                u"maintes",
                                                u"maints",
                                                u"mêmes",
                                                u"mes",
                                                u"milles",
                                                u"milliard de",
                                                u"milliards de",
                                                u"millier de",
                                                u"milliers de",
                                                u"million de",
                                                u"millions de",
                                                u"neuf",
                                                u"nos",
                                                u"onze",
                                                u"plusieurs",
                                                u"quarantaine de",
                                                u"quarantaines de",
                                                u"quarante",
                                                u"quatorze",
                                                u"quatre",
                                                u"quelles",
                                                u"quelques",
                                                u"quels",
                                                u"quinze",
                                                u"seize",
                                                u"sept",
                                                u"ses",
                                                u"six",
                                                u"soixantaine de",
                                                u"soixantaines de",
                                                u"soixante",
                                                u"cent",
                                                u"telles",
                                                u"tels",
                                                u"tes",
                                                u"tous",
                                                u"toutes",
                                                u"un",
                                                u"treize",
                                                u"trentaine de",
                                                u"trentaines de",
                                                u"trillion de",
                                                u"trillions de",
                                                u"dizaine de",
                                                u"trois",
                                                u"vingt",
                                                u"vingt-et-un",
                                                u"vingt-et-une",
                                                u"trente",
                                                u"vos"};
// Entries of several words, such as "there is", match only when all their words stand directly
// before the noun with spaces between them.
constexpr std::u16string_view EnglishSingular[] = {
    u"a",       u"an",     u"eighth", u"every", u"everybody", u"everyone", u"fifth",
    u"first",   u"fourth", u"little", u"much",  u"ninth",     u"one",      u"second",
    u"seventh", u"sixth",  u"tenth",  u"that",  u"there is",  u"third",    u"this"};
constexpr std::u16string_view EnglishPlural[] = {
    u"eight", u"few", u"fewer",     u"five",  u"four",  u"many",  u"nine",   u"one of the", u"seven",
    u"six",   u"ten", u"there are", u"these", u"those", u"three", u"twenty", u"two"};

template <size_t N> bool Listed(const std::u16string_view (&list)[N], std::u16string_view word)
{
    return std::find(std::begin(list), std::end(list), word) != std::end(list);
}

/// The delimiters and the word before them at the end of `text`; `text` loses them.
std::u16string TakeWordBefore(std::u16string_view& text)
{
    // Walks back over the delimiters first and then over the word: "le petit " gives "petit " and
    // leaves "le ". The delimiters stay in the result as typed, so it can be put straight in front
    // of the next word. Text made of delimiters alone is taken whole.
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
    // One or two characters would match too much of the list, so the search starts at three.
    std::vector<TCompletionCandidate> out;
    if (text.size() <= 2)
        return out;
    const std::u16string folded = Folded(text);
    const auto& words = lists.Words();
    // Comparing the lower-case text alone is valid because it is the first sort key. The matching
    // entries form one run from here, which the loop below follows until an entry no longer starts
    // with the typed text.
    auto it =
        std::lower_bound(words.begin(), words.end(), folded,
                         [](const TCountedText& e, const std::u16string& f) { return Folded(e.Text) < f; });
    const bool capitals = IsAllCapitals(text);
    const bool initial = host::ToLowerChar(text[0]) != text[0];
    for (; it != words.end() && Folded(it->Text).starts_with(folded); ++it) {
        std::u16string shown = it->Text;
        // An entry that already starts exactly as typed keeps its own spelling. Otherwise "ORD"
        // turns "ordinateur" into "ORDINATEUR" and "Ord" turns it into "Ordinateur". An entry with
        // capitals of its own is not touched by the initial-capital rule.
        if (!shown.starts_with(text)) {
            if (capitals)
                for (char16_t& c : shown)
                    c = host::ToUpperChar(c);
            else if (initial && Folded(shown) == shown)
                shown[0] = host::ToUpperChar(shown[0]);
        }
        // Recasing can make two entries equal: for "Cha", both "Chat" and "chat" are shown as
        // "Chat". The first in list order stays, with its own count.
        if (std::none_of(out.begin(), out.end(),
                         [&](const TCompletionCandidate& c) { return c.Text == shown; }))
            out.push_back({shown, 0, it->Count});
    }
    return out;
}

/// The text the candidates complete: the longest typed phrase that has candidates; its start in
/// `before` and the candidates.
size_t SearchPrefixOnce(const TCompletionLists& lists, std::u16string_view before,
                        std::vector<TCompletionCandidate>& found)
{
    found.clear();
    // With a delimiter right before the caret no word is being typed. Returning the full length
    // means there is no start, here and at the end of the search.
    if (before.empty() || !IsWordChar(before.back()))
        return before.size();
    // When the limit falls inside a word, the rest of that word is skipped so that the search
    // begins at a whole word. A single word longer than the limit therefore finds nothing.
    size_t start = before.size() > MaxPrefixLength ? before.size() - MaxPrefixLength : 0;
    if (start > 0 && IsWordChar(before[start - 1]))
        while (start < before.size() && IsWordChar(before[start]))
            ++start;
    while (start < before.size() && !IsWordChar(before[start]))
        ++start;
    // Goes from the leftmost word start to the right, so the longest phrase wins. For "une pomme
    // de" it tries "une pomme de", then "pomme de", then "de", which is too short to give
    // candidates.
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

/// The apostrophes end words for as long as it lives.
class TApostrophesEndWords {
public:
    // The setting lives in the model, outside this object, so its old value is read before it is
    // changed.
    TApostrophesEndWords() : m_was(model::IsWordDelimiter(u'\'')) { model::SetApostrophesAsDelimiters(true); }
    // Restores the setting on every way out of the scope; otherwise later word splitting would
    // keep ending words at apostrophes.
    ~TApostrophesEndWords() { model::SetApostrophesAsDelimiters(m_was); }
    // A copy would put the setting back a second time, when its own life ends.
    TApostrophesEndWords(const TApostrophesEndWords&) = delete;
    TApostrophesEndWords& operator=(const TApostrophesEndWords&) = delete;

private:
    bool m_was;
};

/// The longest typed phrase with candidates; in French and Italian, when none has any, the search
/// is made again with the apostrophes ending words ("l'ordi": "ordi").
size_t SearchPrefix(const TCompletionLists& lists, std::u16string_view before,
                    std::vector<TCompletionCandidate>& found, model::TLanguageId language)
{
    const size_t start = SearchPrefixOnce(lists, before, found);
    const uint32_t primary = model::PrimaryLanguage(language);
    // 12 is French and 16 Italian. Other languages, and a first search that found something, keep
    // the first result.
    if (!found.empty() || (primary != 12 && primary != 16))
        return start;
    // Must live through the second search and no longer: the caller splits the text before the
    // prefix under the former setting.
    TApostrophesEndWords apostrophes;
    return SearchPrefixOnce(lists, before, found);
}

/// Whether the text before a prefix leaves it at a sentence's start.
bool StartsSentence(std::u16string_view before)
{
    // Skips delimiters back to a word character or a sentence mark. "Oui! " stops at the "!" and
    // starts a sentence, "Oui, " stops at the "i" and does not. Text with nothing but other
    // delimiters counts as a start.
    size_t end = before.size();
    while (end > 0 && !IsWordChar(before[end - 1]) && before[end - 1] != u'.' && before[end - 1] != u'!' &&
           before[end - 1] != u'?')
        --end;
    return end == 0 || before[end - 1] == u'.' || before[end - 1] == u'!' || before[end - 1] == u'?';
}

// A capital is a character whose lower-case form differs, so digits and signs do not count.
bool HasCapital(std::u16string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return host::ToLowerChar(c) != c; });
}

std::u16string LowerText(std::u16string_view text)
{
    std::u16string out(text);
    for (char16_t& c : out)
        c = host::ToLowerChar(c);
    return out;
}

// Lines are parted by "\r\n" with one zero byte at the very end; an empty list is that zero byte
// alone. ParseList depends on this shape, so an entry must hold neither a line break nor a zero.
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

// Writes the lowest byte first whatever the machine's own order: 0x01020304 becomes 04 03 02 01.
void AppendU32(std::string& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(char((value >> shift) & 0xFF));
}

// Rebuilds a list from the text made by JoinLines and its 4-byte counts, which pair up by
// position. The caller has checked that the counts divide by four. Any mismatch is an error, since
// one line too many or too few would give the counts to the wrong words.
host::TResult<std::vector<TCountedText>> ParseList(std::string_view text, std::string_view counts,
                                                   const char* what)
{
    // The first zero must also be the last byte, so a zero in the middle is refused as well.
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
            // Checked before the entry is added, so the list never grows past the number of
            // counts. It also refuses a "\r\n" after the last entry, as that leaves an empty last
            // line.
            if (line.empty() || list.size() >= expected)
                return host::TError{std::string(what) + " lines do not match their count of " +
                                    std::to_string(expected)};
            list.push_back({host::Utf8ToUtf16(line), 0});
            if (end == std::string_view::npos)
                break;
            start = end + 2;
        }
    }
    // Catches too few lines, including an empty text that comes with counts.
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

// Takes lists in any order and with duplicates. Everything that replaces a whole list must come
// through here, because the lookups rely on the order it sets up.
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

std::vector<std::u16string> CompletionWordTexts(const TCompletionLists& lists)
{
    std::vector<std::u16string> texts;
    texts.reserve(lists.Words().size());
    for (const TCountedText& word : lists.Words())
        texts.push_back(word.Text);
    return texts;
}

// Makes the given texts the whole word list: known texts keep their count, new ones get 1, and
// words that are not given are dropped. The phrases stay as they were. The counts are looked up
// while the old list is still in place, so Assign has to come last.
void ReplaceCompletionWords(TCompletionLists& lists, const std::vector<std::u16string>& texts)
{
    std::vector<TCountedText> words;
    words.reserve(texts.size());
    for (const std::u16string& text : texts)
        if (!text.empty())
            words.push_back({text, std::max(1, lists.WordCount(text))});
    lists.Assign(std::move(words), lists.Phrases());
}

// Counts the word together with the one word and then the two words before it. With "le petit "
// before "chat" it counts "petit chat" and "le petit chat". Words of one or two characters are
// left out.
void CollectTypedPhrases(TCompletionLists& lists, std::u16string_view before, std::u16string_view word)
{
    if (word.size() <= 2)
        return;
    std::u16string text(word);
    for (int i = 0; i < 2; ++i) {
        // Each round takes one more word off the local view of the text, so the phrase grows to
        // the left with the delimiters exactly as typed.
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
    // Candidates come from the word list alone, which may also hold entries with spaces. The
    // phrase list only judges them later on.
    const size_t start = SearchPrefix(lists, before, candidates, options.Language);
    if (candidates.empty())
        return candidates;
    const std::u16string_view typed = before.substr(start);
    // Text that directly follows a full stop, without a space, gets no completion.
    if (start > 0 && before[start - 1] == u'.')
        return {};
    const bool sentenceStart = StartsSentence(before.substr(0, start));
    // A phrase the user typed more often after this text than the candidate phrase beats it; a name
    // typed in mid-sentence keeps its candidate.
    const std::u16string lowerTyped = LowerText(typed);
    // Going backwards, an erase only moves candidates that have already been checked.
    for (size_t i = candidates.size(); i-- > 0;) {
        const TCompletionCandidate& candidate = candidates[i];
        if (candidate.Text.find(u' ') == std::u16string::npos || candidate.Text.size() <= typed.size())
            continue;
        if (!sentenceStart && HasCapital(candidate.Text) && LowerText(candidate.Text).starts_with(lowerTyped))
            continue;
        const std::u16string lowerCandidate = LowerText(candidate.Text);
        // For "pomme d", a candidate "pomme de terre" used 3 times falls to a typed "pomme d'api"
        // counted 5 times. A phrase that merely continues the candidate, such as "pomme de terre
        // cuite", does not beat it.
        const bool beaten =
            std::any_of(lists.Phrases().begin(), lists.Phrases().end(), [&](const TCountedText& p) {
                const std::u16string lowerPhrase = LowerText(p.Text);
                return lowerPhrase.starts_with(lowerTyped) && !lowerPhrase.starts_with(lowerCandidate) &&
                       p.Count > candidate.Uses;
            });
        if (beaten)
            candidates.erase(candidates.begin() + std::ptrdiff_t(i));
    }
    if (candidates.empty())
        return candidates;
    // The noun takes the number its determiner asks for, when that form is a word.
    if (options.IsCorrect) {
        // 1 asks for a singular, 2 for a plural, and 0 leaves the candidates as they are.
        const int32_t number = DeterminerNumber(options.Language, before.substr(0, start));
        const bool english = model::PrimaryLanguage(options.Language) == 9;
        const auto present = [&](const std::u16string& text) {
            return std::any_of(candidates.begin(), candidates.end(),
                               [&](const TCompletionCandidate& c) { return c.Text == text; });
        };
        // Fixed before the loop, so plurals added at the end are not visited themselves.
        const size_t count = candidates.size();
        for (size_t i = count; i-- > 0;) {
            const std::u16string& text = candidates[i].Text;
            // A final "s" stands for the plural. Only a form the checker accepts is used: if it
            // refuses "bra", then "bras" stays after a singular determiner.
            const bool endsWithS = !text.empty() && (text.back() == u's' || text.back() == u'S');
            std::u16string other;
            if (number == 2 && !endsWithS)
                other = text + (IsAllCapitals(text) ? u"S" : u"s");
            else if (number == 1 && endsWithS && text.size() > 1)
                other = text.substr(0, text.size() - 1);
            if (other.empty() || !options.IsCorrect(other))
                continue;
            // An English plural is offered beside the singular. In the other cases the asked form
            // replaces the candidate, or the candidate goes when that form is already there. Such
            // an erase leaves the other form behind, so the list cannot become empty here.
            if (number == 2 && english) {
                if (!present(other))
                    candidates.push_back({other, 0, candidates[i].Uses});
            } else if (present(other)) {
                candidates.erase(candidates.begin() + std::ptrdiff_t(i));
            } else {
                candidates[i].Text = other;
            }
        }
    }
    // Scores: the phrases the typed context makes with each candidate, else the use counts.
    std::u16string_view rest = before.substr(0, start);
    // Cut the same way as in CollectTypedPhrases, because PhraseCount needs the exact text. For
    // "le petit ch" this gives "petit ", and the next line gives "le petit ".
    const std::u16string context1 = TakeWordBefore(rest);
    const std::u16string context2 = TakeWordBefore(rest) + context1;
    bool phraseScored = false;
    for (TCompletionCandidate& candidate : candidates) {
        if (context1.empty())
            break;
        // With "le petit chat" counted 2 times and "petit chat" 3 times, "chat" gets 60 * 2 + 20 *
        // 3 = 180. When only one word stands before the prefix both contexts are equal, and the
        // second part is left out so that the phrase is not counted twice.
        candidate.Score = 60 * lists.PhraseCount(context2 + candidate.Text);
        if (context2.size() > context1.size())
            candidate.Score += 20 * lists.PhraseCount(context1 + candidate.Text);
        phraseScored = phraseScored || candidate.Score > 0;
    }
    // If no candidate makes a known phrase, the use counts decide. As soon as one does, the
    // candidates without a phrase stay at 0.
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
        // Each occurrence adds 3, with case compared exactly. Only candidates of a single word can
        // match, as the text is cut at delimiters.
        for (TCompletionCandidate& candidate : candidates)
            if (!word.empty() && candidate.Text == word)
                candidate.Score += 3;
    }
    // Equal candidates keep the order they had, so the result does not change from one call to the
    // next.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](const TCompletionCandidate& a, const TCompletionCandidate& b) {
                         if (a.Score != b.Score)
                             return a.Score > b.Score;
                         if (a.Uses != b.Uses)
                             return a.Uses > b.Uses;
                         return a.Text.size() < b.Text.size();
                     });
    // Forms of one word come together, the best first ("chat", "chats").
    if (options.RelatedForms && candidates.size() > 2) {
        std::vector<std::vector<std::u16string>> forms;
        for (const TCompletionCandidate& candidate : candidates) {
            std::vector<std::u16string> related = options.RelatedForms(candidate.Text);
            // set_intersection needs both ranges sorted.
            std::sort(related.begin(), related.end());
            forms.push_back(std::move(related));
        }
        const auto sameGroup = [&](size_t a, size_t b) {
            // When CaseForm is given, words with different kinds of capitals are kept apart even
            // if they share a form.
            if (options.CaseForm && CapitalizationKind(options.CaseForm(candidates[a].Text)) !=
                                        CapitalizationKind(options.CaseForm(candidates[b].Text)))
                return false;
            std::vector<std::u16string> shared;
            std::set_intersection(forms[a].begin(), forms[a].end(), forms[b].begin(), forms[b].end(),
                                  std::back_inserter(shared));
            return !shared.empty();
        };
        // Pulls each later relative up to the end of the leader's group: "chat", "chien", "chats"
        // becomes "chat", "chats", "chien". Each member then leads in turn and gathers its own
        // relatives. From here on the scores need not fall from one place to the next.
        for (size_t b = 0; b < candidates.size(); ++b) {
            size_t groupEnd = b + 1;
            while (groupEnd < candidates.size() && sameGroup(b, groupEnd))
                ++groupEnd;
            // The candidate at groupEnd has just failed the test, so the search starts one after
            // it.
            for (size_t i = groupEnd + 1; i < candidates.size(); ++i) {
                if (!sameGroup(b, i))
                    continue;
                std::rotate(candidates.begin() + std::ptrdiff_t(groupEnd),
                            candidates.begin() + std::ptrdiff_t(i),
                            candidates.begin() + std::ptrdiff_t(i + 1));
                // The forms are found by position, so they must move in step with the candidates.
                std::rotate(forms.begin() + std::ptrdiff_t(groupEnd), forms.begin() + std::ptrdiff_t(i),
                            forms.begin() + std::ptrdiff_t(i + 1));
                ++groupEnd;
            }
        }
    }
    // A candidate that adds too little goes, with the weaker ones right after it.
    const size_t shortest = typed.size() + size_t(std::clamp(options.AddedLength, 1, 20));
    for (size_t i = candidates.size(); i-- > 0;) {
        if (i >= candidates.size() || candidates[i].Text.size() >= shortest)
            continue;
        // With "cha" typed and 2 characters to add, "chat" at score 40 goes. A following "chats"
        // at 12 goes too, being under 20, while a next one at 25 stays and ends the run.
        const int32_t half = candidates[i].Score / 2;
        size_t end = i + 1;
        while (end < candidates.size() && candidates[end].Score < half)
            ++end;
        candidates.erase(candidates.begin() + std::ptrdiff_t(i), candidates.begin() + std::ptrdiff_t(end));
    }
    // A phrase led by a candidate ranked before it adds nothing to that candidate: it goes at a
    // sentence's start, or when that candidate is in lower case and the phrase is no capitalised
    // form of the typed text.
    for (size_t i = candidates.size(); i-- > 1;) {
        const std::u16string& phrase = candidates[i].Text;
        const size_t space = phrase.find(u' ');
        if (space == std::u16string::npos)
            continue;
        // For "pomme de terre" the lead is "pomme". It is compared in lower case, so "Pomme"
        // ranked higher counts as well.
        const std::u16string lead = LowerText(phrase.substr(0, space));
        for (size_t j = 0; j < i; ++j) {
            if (LowerText(candidates[j].Text) != lead)
                continue;
            const bool capitalisedMatch = HasCapital(phrase) && LowerText(phrase).starts_with(lowerTyped);
            if (sentenceStart || (!HasCapital(candidates[j].Text) && !capitalisedMatch)) {
                candidates.erase(candidates.begin() + std::ptrdiff_t(i));
                break;
            }
        }
    }
    // French gets up to ten candidates, other languages six. The cut comes last, so candidates
    // removed above do not use up places.
    const size_t most = model::PrimaryLanguage(options.Language) == 12 ? 10 : 6;
    if (candidates.size() > most)
        candidates.resize(most);
    return candidates;
}

// Tests the kinds from the strictest down, so a lone "A" is all capitals. For the initial capital
// one fitting part is enough: "l'Europe" and "Jean-PAUL" both qualify, while "eBook" is mixed.
TCapitalization CapitalizationKind(std::u16string_view text)
{
    if (!HasCapital(text))
        return TCapitalization::Lower;
    if (IsAllCapitals(text))
        return TCapitalization::AllCapitals;
    size_t start = 0;
    // Parts end at a space, an apostrophe of either shape or a hyphen. A part of one letter is
    // passed over, so the first "A" of "A-b" decides nothing.
    while (start <= text.size()) {
        size_t end = text.find_first_of(u" '-\u2019", start);
        if (end == std::u16string_view::npos)
            end = text.size();
        const std::u16string_view part = text.substr(start, end - start);
        if (part.size() > 1 && host::ToLowerChar(part[0]) != part[0] && !HasCapital(part.substr(1)))
            return TCapitalization::InitialCapital;
        start = end + 1;
    }
    return TCapitalization::Mixed;
}

// Gives 1 for singular, 2 for plural and 0 when nothing is known, which includes languages other
// than French (12) and English (9). The text must end right before the noun, with its delimiters.
int32_t DeterminerNumber(model::TLanguageId language, std::u16string_view wordsBefore)
{
    const uint32_t primary = model::PrimaryLanguage(language);
    if (primary != 12 && primary != 9)
        return 0;
    // The word before the noun, and the two and three words before it ("milliers de", "one of
    // the"), in lower case with single spaces.
    std::vector<std::u16string> words;
    std::u16string_view rest = wordsBefore;
    for (int i = 0; i < 3; ++i) {
        // Before the noun any delimiters ("l'"), between the determiner's words spaces.
        size_t end = rest.size();
        while (end > 0 && (i == 0 ? !IsWordChar(rest[end - 1]) : IsSpaceBetween(rest[end - 1])))
            --end;
        // Without a delimiter the text runs straight into the noun, so no determiner can be read
        // from it. Empty text ends here too.
        if (end == rest.size() && i == 0)
            return 0;
        size_t start = end;
        while (start > 0 && IsWordChar(rest[start - 1]))
            --start;
        if (start == end)
            break;
        words.insert(words.begin(), Folded(rest.substr(start, end - start)));
        rest = rest.substr(0, start);
        // Anything but a space before this word, such as a comma, ends the determiner.
        if (!rest.empty() && !IsSpaceBetween(rest.back()))
            break;
    }
    bool singular = false, plural = false;
    std::u16string joined;
    // Tries the last word, then the last two, then the last three. "un millier de " tests "de",
    // "millier de" and "un millier de"; the second is listed, so the result is plural. The "un" is
    // never tested alone.
    for (size_t n = 1; n <= words.size(); ++n) {
        joined = words[words.size() - n] + (joined.empty() ? u"" : u" " + joined);
        singular =
            singular || (primary == 12 ? Listed(FrenchSingular, joined) : Listed(EnglishSingular, joined));
        plural = plural || (primary == 12 ? Listed(FrenchPlural, joined) : Listed(EnglishPlural, joined));
    }
    // The singular wins when both lists match, as with "un".
    return singular ? 1 : plural ? 2 : 0;
}

// Runs the same search as FindCompletions, so both agree on where the prefix starts. It gives the
// length of the text when nothing matches. FindCompletions may still end with no candidates, as
// its later steps can remove them.
size_t CompletionPrefixStart(const TCompletionLists& lists, std::u16string_view before,
                             model::TLanguageId language)
{
    std::vector<TCompletionCandidate> found;
    return SearchPrefix(lists, before, found, language);
}

// The header stays uncompressed so that a reader knows the sizes before inflating. With the single
// word "chat" and no phrases the sizes are 5, 4, 1 and 0, the zero bytes included, and the body
// takes 10 bytes.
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
    // Cleared first, so any failure leaves empty lists and not the former ones.
    lists.Clear();
    if (bytes.size() <= CacheHeaderBytes)
        return host::TError{"completion cache of " + std::to_string(bytes.size()) + " bytes has no lists"};
    host::TByteCursor header(reinterpret_cast<const uint8_t*>(bytes.data()), CacheHeaderBytes);
    if (header.ReadU32() != CacheMagic)
        return host::TError{"completion cache has another magic"};
    // The sizes are read in the order in which they were written. They are widened to 64 bits, so
    // adding all four cannot overflow.
    const uint64_t wordsText = header.ReadU32(), wordCounts = header.ReadU32();
    const uint64_t phrasesText = header.ReadU32(), phraseCounts = header.ReadU32();
    if (wordCounts % 4 != 0 || phraseCounts % 4 != 0)
        return host::TError{"completion cache counts are not whole 4-byte numbers"};
    const uint64_t total = wordsText + wordCounts + phrasesText + phraseCounts;
    // Checked before inflating, so a damaged header cannot ask for a huge buffer.
    if (total > CacheBudget)
        return host::TError{"completion cache of " + std::to_string(total) + " bytes is past its budget"};
    host::TResult<std::string> inflated = host::InflateZlib(bytes.substr(CacheHeaderBytes), size_t(total));
    if (!inflated)
        return host::TError{"completion cache: " + inflated.Error().Message};
    const std::string_view body = inflated.Value();
    // The pieces below are cut by the header's sizes, so the body has to be exactly that long.
    if (body.size() != total)
        return host::TError{"completion cache holds " + std::to_string(body.size()) + " bytes for " +
                            std::to_string(total)};
    size_t at = 0;
    // Cuts the next piece and moves on, so the calls must follow the order of the body. The pieces
    // only point into the inflated bytes, which have to outlive the parsing.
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
    // Reached only when both lists have parsed, so the words are never filled in without their
    // phrases.
    lists.Assign(words.TakeValue(), phrases.TakeValue());
    return host::TStatus::Ok();
}

host::TStatus SaveCompletionCache(const std::string& path, const TCompletionLists& lists)
{
    // With either list empty nothing is written: a cache already on disk stays as it is, and the
    // result is still Ok.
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
    // Covers a cache that already existed with wider rights. When this fails the new contents are
    // already in place, though the result is an error.
    if (::chmod(path.c_str(), S_IRUSR | S_IWUSR) != 0)
        return host::TError{"cannot make " + path + " private"};
    return host::TStatus::Ok();
}

host::TStatus LoadCompletionCache(const std::string& path, TCompletionLists& lists)
{
    // A file that cannot be read must leave the lists empty too, and ReadCompletionCache is not
    // reached in that case.
    lists.Clear();
    const std::optional<std::vector<uint8_t>> bytes = host::ReadFileBytes(path);
    if (!bytes)
        return host::TError{"cannot read " + path};
    return ReadCompletionCache(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                               lists);
}

} // namespace language
