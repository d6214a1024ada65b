/*
 * Parses UTF-8 thesaurus files into sorted head words and turns an entry into hyper-box markup
 * whose links lead to other entries. A path from GetThesaurusFileName goes to GetThesaurus, and
 * the cached data it returns goes to ThesaurusDefinitions. Load keeps the whole decoded text and
 * records an entry's meaning lines as an offset and a length into it, so the views MeaningLines
 * returns hold only until the data is destroyed or loaded again. Sorting and lookup share one
 * comparison, and an entry's place in the sorted list doubles as its link number.
 */
#include "language/thesaurus/Thesaurus.h"

#include "language/data/LanguageFiles.h"

#include "host/base/Utf.h"
#include "host/locale/CaseMap.h"
#include "host/locale/Collation.h"
#include "platform/controls/THyperBox.h"
#include "platform/system/AppFolders.h"
#include "platform/system/FileUtils.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>
#include <map>
#include <memory>

namespace language {

// Head words sort as the English (United States) string sort orders them.
static constexpr uint16_t HeadWordSortLanguage = 1033;
// A thesaurus larger than this is not read.
static constexpr uint64_t MaxThesaurusBytes = 256u << 20;

// Load sorts with this and Find bisects with it. The two must keep the same order, or lower_bound
// would miss entries that are present.
static int CompareHeadWords(std::u16string_view a, std::u16string_view b)
{
    return host::CompareLanguageText(a, b, HeadWordSortLanguage, host::TCaseRule::Ignore);
}

static bool IsBreak(char16_t c)
{
    return c == u'\r' || c == u'\n';
}

// Only U+0020 counts as a blank here; tabs and no-break spaces stay. The result is a view into the
// caller's text.
static std::u16string_view TrimBlanks(std::u16string_view text)
{
    while (!text.empty() && text.front() == u' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == u' ')
        text.remove_suffix(1);
    return text;
}

// Compares UTF-16 unit by unit, so texts of different lengths never match. Suggestions needs this
// for prefixes, which are cut by a number of characters rather than by collation.
static bool SameIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (host::ToLowerChar(a[i]) != host::ToLowerChar(b[i]))
            return false;
    return true;
}

// An entry is a head line "word|count" followed by that many meaning lines. In
// "big|2\n(adj)|large\n(adj)|great\n" the bar is at 3, the count is 2 and the block starts at 6;
// its last line ends at 29, so the entry is {"big", 6, 23} and the next one starts at 30.
bool TThesData::Load(std::string_view bytes)
{
    m_entries.clear();
    m_text.clear();
    // Without the byte-order mark nothing is parsed: the result is false and there are no entries.
    bool good = bytes.substr(0, 3) == "\xEF\xBB\xBF";
    if (good) {
        m_text = host::Utf8ToUtf16(bytes.substr(3));
        const size_t size = m_text.size();
        size_t pos = 0;
        while (pos < size) {
            size_t bar = pos;
            // Stopping at a line break keeps a head line without a bar from borrowing the bar of a
            // later line.
            while (bar < size && m_text[bar] != u'|' && !IsBreak(m_text[bar]))
                ++bar;
            if (bar == pos || bar >= size || m_text[bar] != u'|') {
                good = false;
                break;
            }
            // The count: the digits at the start of the rest of the line. No count
            // can exceed the characters left, which also bounds the walk below.
            size_t p = bar + 1;
            uint64_t count = 0;
            // Testing count against size before each digit keeps the product from overflowing.
            // With 50 characters of text, "99999" stops at 99, which the check below refuses.
            while (p < size && m_text[p] >= u'0' && m_text[p] <= u'9' && count <= size)
                count = count * 10 + uint64_t(m_text[p++] - u'0');
            while (p < size && !IsBreak(m_text[p]))
                ++p;
            // A run of breaks is passed over as one, so CR LF pairs and blank lines do not use up
            // the count.
            while (p < size && IsBreak(m_text[p]))
                ++p;
            // A head line with no digits after the bar gives a count of 0 and fails here. As p
            // never passes size, the subtraction cannot wrap.
            if (count == 0 || count > size - p + 1) {
                good = false;
                break;
            }
            const size_t start = p;
            size_t end = p;
            for (uint64_t line = 0; line < count; ++line) {
                if (p >= size) { // the count runs past the end of the file
                    good = false;
                    break;
                }
                while (p < size && !IsBreak(m_text[p]))
                    ++p;
                // Taken before the breaks are skipped, so the block keeps the breaks between its
                // lines but not those after the last one.
                end = p;
                while (p < size && IsBreak(m_text[p]))
                    ++p;
            }
            if (!good)
                break;
            // Reached only when all the counted lines were found, so an entry cut short is not
            // stored.
            m_entries.push_back({m_text.substr(pos, bar - pos), start, end - start});
            pos = p;
        }
    }
    // Sorted even after a fault, so that lookups by bisection find what was read.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const TEntry& a, const TEntry& b) { return CompareHeadWords(a.Word, b.Word) < 0; });
    return good;
}

// Among equal head words this gives the first one in file order, because Load sorts stably. The
// index holds until the next Load.
int32_t TThesData::Find(std::u16string_view word) const
{
    word = TrimBlanks(word);
    const auto it = std::lower_bound(
        m_entries.begin(), m_entries.end(), word,
        [](const TEntry& e, std::u16string_view w) { return CompareHeadWords(e.Word, w) < 0; });
    return it != m_entries.end() && CompareHeadWords(it->Word, word) == 0 ? int32_t(it - m_entries.begin())
                                                                          : -1;
}

// The index must be below Count(); it is not checked.
std::vector<std::u16string_view> TThesData::MeaningLines(size_t index) const
{
    std::vector<std::u16string_view> lines;
    const std::u16string_view block =
        std::u16string_view(m_text).substr(m_entries[index].Start, m_entries[index].Length);
    size_t start = 0;
    while (start < block.size()) {
        size_t end = start;
        while (end < block.size() && !IsBreak(block[end]))
            ++end;
        // The empty piece between CR and LF is dropped here, as are blank lines.
        if (end > start)
            lines.push_back(block.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Scans the whole list once per prefix length, and `taken` keeps a head word found by a longer
// prefix from being listed again. For "cats" the prefixes are "cats", "cat" and "ca", so "catsuit"
// comes before "cattle", and "cattle" before "cable".
std::vector<size_t> TThesData::Suggestions(std::u16string_view word, size_t limit) const
{
    word = TrimBlanks(word);
    std::vector<size_t> found;
    std::vector<bool> taken(m_entries.size(), false);
    // Keeping drop below the word's length avoids an empty prefix, which would match every head
    // word: "ox" tries only "ox" and "o".
    for (size_t drop = 0; drop <= 2 && drop < word.size() && found.size() < limit; ++drop) {
        const std::u16string_view prefix = word.substr(0, word.size() - drop);
        for (size_t i = 0; i < m_entries.size() && found.size() < limit; ++i) {
            const std::u16string& head = m_entries[i].Word;
            if (taken[i] || head.size() < prefix.size() ||
                !SameIgnoringCase(std::u16string_view(head).substr(0, prefix.size()), prefix) ||
                SameIgnoringCase(head, word))
                continue;
            taken[i] = true;
            found.push_back(i);
        }
    }
    return found;
}

std::u16string ThesaurusDefinitions(const TThesData& data, std::u16string_view word, bool withBackLink)
{
    using namespace platform;
    word = TrimBlanks(word);
    const int32_t index = data.Find(word);
    // The typed word is escaped so that its characters show as text instead of acting as markup.
    if (index < 0)
        return word.empty() ? u"Spécifiez le texte à rechercher."
                            : u"Pas de définition pour \"" + EscapeHyperText(word) + u"\".";
    std::u16string text(1, hyper::LineEnd);
    if (withBackLink)
        text += std::u16string(1, hyper::Bold) + FormatLink2(1, 0, u"<-- Retour") + hyper::Bold +
                hyper::LineEnd + hyper::LineEnd;
    const std::vector<std::u16string_view> lines = data.MeaningLines(size_t(index));
    for (size_t n = 0; n < lines.size(); ++n) {
        if (lines.size() > 1)
            text += std::u16string(1, hyper::Bold) + host::Utf8ToUtf16(std::to_string(n + 1)) + u". " +
                    hyper::Bold;
        std::u16string_view line = lines[n];
        const size_t bar = line.find(u'|');
        std::u16string_view partOfSpeech = line.substr(0, bar);
        // Keeps what runs from the first "(" to the next ")": "adj. (noun) x" becomes "(noun)". A
        // field without parentheses is kept whole.
        const size_t open = partOfSpeech.find(u'(');
        if (open != std::u16string_view::npos)
            partOfSpeech.remove_prefix(open);
        const size_t close = partOfSpeech.find(u')');
        if (close != std::u16string_view::npos)
            partOfSpeech = partOfSpeech.substr(0, close + 1);
        text += EscapeHyperText(partOfSpeech) + u" ";
        std::u16string_view rest =
            bar == std::u16string_view::npos ? std::u16string_view() : line.substr(bar + 1);
        bool first = true;
        while (!rest.empty()) {
            const size_t next = rest.find(u'|');
            const std::u16string_view field = rest.substr(0, next);
            rest = next == std::u16string_view::npos ? std::u16string_view() : rest.substr(next + 1);
            if (!first)
                text += u", ";
            first = false;
            // A parenthesised qualifier is shown as it is and ends the synonym
            // before it; each synonym keeps the blanks around it.
            size_t pos = 0;
            // For " large (generic term)" the first piece is " large ": the blank before the word
            // and the one after it are copied as they are and only "large" is linked. The
            // qualifier then follows as plain text.
            while (pos < field.size()) {
                if (field[pos] == u'(') {
                    size_t end = field.find(u')', pos);
                    // An unclosed parenthesis takes the rest of the field, so pos still moves
                    // forward and the loop ends.
                    end = end == std::u16string_view::npos ? field.size() : end + 1;
                    text += EscapeHyperText(field.substr(pos, end - pos));
                    pos = end;
                    continue;
                }
                size_t end = field.find(u'(', pos);
                if (end == std::u16string_view::npos)
                    end = field.size();
                const std::u16string_view piece = field.substr(pos, end - pos);
                const std::u16string_view synonym = TrimBlanks(piece);
                const int32_t target = synonym.empty() ? -1 : data.Find(synonym);
                // The link carries an index into this same data, so it must be followed with the
                // same TThesData. A synonym equal to the word being shown stays plain text.
                if (target >= 0 && CompareHeadWords(synonym, word) != 0) {
                    const size_t lead = piece.find(synonym);
                    text += std::u16string(piece.substr(0, lead)) +
                            FormatLink2(0, target, EscapeHyperText(synonym)) +
                            std::u16string(piece.substr(lead + synonym.size()));
                } else {
                    text += EscapeHyperText(piece);
                }
                pos = end;
            }
        }
        text += std::u16string(2, hyper::LineEnd);
    }
    return text;
}

// Compares only the primary language, so the regional variants of a language get the same answer.
bool IsThesaurusLanguage(model::TLanguageId language)
{
    static constexpr uint16_t Languages[] = {2,  5,  6,  19, 9,  12, 7,  8,  14, 60,
                                             16, 20, 21, 22, 25, 27, 36, 10, 29, 34};
    return std::find(std::begin(Languages), std::end(Languages), model::PrimaryLanguage(language)) !=
           std::end(Languages);
}

std::u16string GetThesaurusFileName(model::TLanguageId language)
{
    if (!IsThesaurusLanguage(language))
        return {};
    // The shift binds before the "|", so the stem is asked for sublanguage 1 of the primary
    // language: 12 becomes 12 | 1024 = 1036.
    const uint32_t primary = model::PrimaryLanguage(language);
    std::u16string stem;
    if (primary == 9)
        stem = u"Anglais (États-Unis)";
    else if (primary == 20)
        stem = u"Norwegian (Bokmal)";
    else
        stem = SeededLanguageStem(uint16_t(primary | 1 << 10));
    if (stem.empty())
        return {};
    SeedLanguageFilesOnce();
    return platform::GetAppFolder(platform::TAppFolder::UserSpelling) + stem + u".thes";
}

// Null results are not cached, so a file that could not be read is tried again on the next call.
// Entries are never removed, which keeps the returned pointers valid.
const TThesData* GetThesaurus(const std::u16string& fileName)
{
    static auto* cache = new std::map<std::u16string, std::unique_ptr<TThesData>>;
    const auto it = cache->find(fileName);
    if (it != cache->end())
        return it->second.get();
    // The size is checked before reading, so a file over the limit (268,435,456 bytes) is never
    // brought into memory. It is refused without a message.
    if (!platform::FileExists(fileName) || platform::GetFileSizeByName(fileName) > MaxThesaurusBytes)
        return nullptr;
    const std::optional<std::string> bytes = platform::ReadWholeFile(fileName);
    if (!bytes)
        return nullptr;
    auto data = std::make_unique<TThesData>();
    // Damaged data is cached all the same, with whatever entries were read; that is what keeps the
    // message from coming back on later calls.
    if (!data->Load(*bytes))
        platform::ShowErrorFmtW("Le fichier \"%s\" n'est pas un module additionnel valide.", fileName);
    return cache->emplace(fileName, std::move(data)).first->second.get();
}

} // namespace language
