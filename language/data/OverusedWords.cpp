/*
 * Loads, searches and saves groups of related words per primary language. GetLangData is the way
 * in: its first call inflates the stored blob, and Add turns each record into a TOverusedLangData,
 * together with the built-in groups of that language. AddRelatedWords then finds a word's line
 * number in a sorted index and splits that line of the matching group list, which is how
 * RelatedWordForms gathers its answer. StoredBlob goes the other way and packs the languages that
 * differ from their defaults. The indexes must stay sorted by FoldCase, as the lookups are binary
 * searches.
 */
#include "language/data/OverusedWords.h"

#include "language/data/EnglishWordGroups.h"

#include "host/base/Utf.h"
#include "host/base/Zlib.h"
#include "host/locale/CaseMap.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/system/AppFolders.h"
#include "platform/system/FileUtils.h"
#include "platform/system/FrontCoding.h"

#include <algorithm>

namespace language {

// The inflated blob may not grow past this.
static constexpr size_t MaxBlobBytes = 64u << 20;
// Must stay in LessIgnoringCase order with CR LF between the pairs and none at the end: IsDefault
// compares it with the sorted UserPairs joined again, and another layout would make untouched
// English data look changed.
static constexpr std::string_view EnglishPairs = "a,a\r\na,an\r\nan,an\r\nas,as\r\nof,of\r\nthe,the\r\nto,to";

/// Case-insensitive order of 8-bit (UTF-8) words: simple lower-casing of each
/// UTF-16 unit, then the units.
static std::u16string FoldCase(std::string_view word)
{
    std::u16string folded = host::Utf8ToUtf16(word);
    for (char16_t& c : folded)
        c = host::ToLowerChar(c);
    return folded;
}

static bool LessIgnoringCase(std::string_view a, std::string_view b)
{
    return FoldCase(a) < FoldCase(b);
}

// Empty pieces are dropped, so "go,,went," gives "go" and "went". When no comma is left, end
// becomes the line's size and start moves past it, which ends the loop.
static std::vector<std::string> SplitWords(std::string_view line)
{
    std::vector<std::string> words;
    size_t start = 0;
    while (start <= line.size()) {
        size_t end = line.find(',', start);
        if (end == std::string_view::npos)
            end = line.size();
        if (end > start)
            words.emplace_back(line.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

static std::vector<std::string> SplitCrLf(std::string_view text)
{
    std::vector<std::string> lines;
    // Empty lines carry nothing: no group, pair or phrase is empty.
    for (std::string_view line : platform::SplitTextLines(text))
        if (!line.empty())
            lines.emplace_back(line);
    return lines;
}

static std::string JoinCrLf(const std::vector<std::string>& lines)
{
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i)
            text += "\r\n";
        text += lines[i];
    }
    return text;
}

static void SortIgnoringCase(std::vector<std::string>& list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const std::string& a, const std::string& b) { return LessIgnoringCase(a, b); });
}

// upper_bound places a word after entries with the same folded key, so the earlier group stays
// first and remains the one FindInIndex returns.
static void InsertSorted(TWordIndex& index, std::string word, uint32_t line)
{
    const std::u16string key = FoldCase(word);
    const auto it = std::upper_bound(index.begin(), index.end(), key,
                                     [](const std::u16string& k, const std::pair<std::string, uint32_t>& e) {
                                         return k < FoldCase(e.first);
                                     });
    index.insert(it, {std::move(word), line});
}

// lower_bound stops at the first entry not less than the key, which may be a different word, hence
// the second comparison. The pointer returned is into the index and is good only until the index
// next changes.
static const std::pair<std::string, uint32_t>* FindInIndex(const TWordIndex& index, std::string_view word)
{
    const std::u16string key = FoldCase(word);
    const auto it = std::lower_bound(index.begin(), index.end(), key,
                                     [](const std::pair<std::string, uint32_t>& e, const std::u16string& k) {
                                         return FoldCase(e.first) < k;
                                     });
    return it != index.end() && FoldCase(it->first) == key ? &*it : nullptr;
}

void TOverusedLangData::BuildIndexes()
{
    CustomInflectedIndex.clear();
    for (size_t line = 0; line < CustomInflected.size();) {
        const std::vector<std::string> words = SplitWords(CustomInflected[line]);
        const std::pair<std::string, uint32_t>* shared = nullptr;
        for (const std::string& word : words)
            if ((shared = FindInIndex(CustomInflectedIndex, word)))
                break;
        if (shared) {
            // Copied out because shared points into the index that InsertSorted is about to
            // change.
            const uint32_t group = shared->second;
            CustomInflected[group] += "," + CustomInflected[line];
            // Only lines before this one are indexed, so the erase shifts no number already in the
            // index. The next group moves into this position, which is why line isn't advanced
            // here.
            CustomInflected.erase(CustomInflected.begin() + std::ptrdiff_t(line));
            for (const std::string& word : words)
                InsertSorted(CustomInflectedIndex, word, group);
        } else {
            for (const std::string& word : words)
                InsertSorted(CustomInflectedIndex, word, uint32_t(line));
            ++line;
        }
    }
    // Homophone groups are not merged. A word on two lines gets two entries, and the stable sort
    // keeps the one of the earlier line first.
    CustomHomophoneIndex.clear();
    for (size_t line = 0; line < CustomHomophones.size(); ++line)
        for (std::string& word : SplitWords(CustomHomophones[line]))
            CustomHomophoneIndex.emplace_back(std::move(word), uint32_t(line));
    std::stable_sort(CustomHomophoneIndex.begin(), CustomHomophoneIndex.end(),
                     [](const auto& a, const auto& b) { return LessIgnoringCase(a.first, b.first); });
}

void TOverusedLangData::AddRelatedWords(std::string_view word, int32_t tag,
                                        std::vector<std::pair<std::string, int32_t>>& target,
                                        const TWordIndex& index, const std::vector<std::string>& groups)
{
    const std::pair<std::string, uint32_t>* found = FindInIndex(index, word);
    if (!found || found->second >= groups.size())
        return;
    for (std::string& related : SplitWords(groups[found->second]))
        target.emplace_back(std::move(related), tag);
}

// When the default English pairs have been removed, UserPairs is empty and differs from the
// default text, so the removal is stored and not undone at the next load.
bool TOverusedLangData::IsDefault() const
{
    return CustomInflected.empty() && CustomHomophones.empty() && UserPhrases.empty() &&
           JoinCrLf(UserPairs) == DefaultIgnoredPairs;
}

host::TResult<std::vector<TOverusedRecord>> ParseOverusedBlob(std::string_view compressed)
{
    host::TResult<std::string> inflated = host::InflateZlib(compressed, MaxBlobBytes);
    if (!inflated)
        return host::TError{"overused-word data: " + inflated.Error().Message};
    const std::string& bytes = inflated.Value();
    std::vector<TOverusedRecord> records;
    // 64 bits wide so that adding a length read from the data, up to 4294967295, can't wrap round
    // and slip past the bounds checks.
    uint64_t pos = 0;
    auto readU32 = [&](uint32_t& value) {
        if (pos + 4 > bytes.size())
            return false;
        // Little-endian; the step through uint8_t keeps a byte of 0x80 or more from being
        // sign-extended where char is signed. Bytes 0C 00 00 00 give 12.
        value = uint32_t(uint8_t(bytes[pos])) | uint32_t(uint8_t(bytes[pos + 1])) << 8 |
                uint32_t(uint8_t(bytes[pos + 2])) << 16 | uint32_t(uint8_t(bytes[pos + 3])) << 24;
        pos += 4;
        return true;
    };
    auto readText = [&](std::string& text) {
        uint32_t length = 0;
        if (!readU32(length) || pos + length > bytes.size())
            return false;
        text.assign(bytes, size_t(pos), length);
        pos += length;
        return true;
    };
    // A record is a language number and four texts, each with its length in front, so the shortest
    // takes 20 bytes. Empty data gives an empty list, and a record cut short fails the whole blob.
    while (pos < bytes.size()) {
        TOverusedRecord record;
        const uint64_t start = pos;
        if (!readU32(record.Lang) || !readText(record.Inflected) || !readText(record.Homophones) ||
            !readText(record.Pairs) || !readText(record.Phrases))
            return host::TError{"overused-word record at offset " + std::to_string(start) +
                                " runs past the end"};
        records.push_back(std::move(record));
    }
    return records;
}

std::string BuildOverusedBlob(const std::vector<TOverusedRecord>& records)
{
    std::string bytes;
    auto putU32 = [&](uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(char(uint8_t(value >> (8 * i))));
    };
    for (const TOverusedRecord& r : records) {
        putU32(r.Lang);
        for (const std::string* text : {&r.Inflected, &r.Homophones, &r.Pairs, &r.Phrases}) {
            putU32(uint32_t(text->size()));
            bytes += *text;
        }
    }
    return host::DeflateZlib(bytes);
}

TOverusedWords::TOverusedWords(std::vector<uint8_t> blob, TWordGroupResource resources,
                               std::u16string cacheFolder)
    : m_blob(std::move(blob)), m_resources(std::move(resources)), m_cacheFolder(std::move(cacheFolder))
{
}

TOverusedWords::~TOverusedWords() = default;

TOverusedLangData& TOverusedWords::Add(int32_t lang, const TOverusedRecord* record)
{
    auto data = std::make_unique<TOverusedLangData>();
    data->Lang = lang;
    // Set for stored records as well, since IsDefault needs the text to compare with. 9 is the
    // primary id of English.
    if (lang == 9)
        data->DefaultIgnoredPairs = std::string(EnglishPairs);
    // A record's pairs are taken as they are, even when empty; the defaults go only to a language
    // without a record.
    if (record) {
        data->CustomInflected = SplitCrLf(record->Inflected);
        data->CustomHomophones = SplitCrLf(record->Homophones);
        data->UserPairs = SplitCrLf(record->Pairs);
        data->UserPhrases = SplitCrLf(record->Phrases);
    } else {
        data->UserPairs = SplitCrLf(data->DefaultIgnoredPairs);
    }
    SortIgnoringCase(data->UserPairs);
    SortIgnoringCase(data->UserPhrases);
    if (m_resources) {
        const std::string suffix = std::to_string(lang);
        const std::u16string cache = m_cacheFolder.empty()
                                         ? std::u16string()
                                         : m_cacheFolder + u"infl" + host::Utf8ToUtf16(suffix) + u".tmp";
        platform::TWordGroups inflected =
            platform::LoadWordGroups([&] { return m_resources("INFLECTEDFORMS_" + suffix); }, cache);
        data->InflectedForms = std::move(inflected.Groups);
        data->InflectedIndex = std::move(inflected.Words);
        platform::TWordGroups homophones =
            platform::LoadWordGroups([&] { return m_resources("HOMOPHONES_" + suffix); }, u"");
        data->HomophoneIndex = std::move(homophones.Words);
        // FindInIndex needs the order of FoldCase, so both built-in indexes are sorted here
        // whatever order they were loaded in.
        for (TWordIndex* index : {&data->InflectedIndex, &data->HomophoneIndex})
            std::stable_sort(index->begin(), index->end(),
                             [](const auto& a, const auto& b) { return LessIgnoringCase(a.first, b.first); });
    }
    data->BuildIndexes();
    m_languages.push_back(std::move(data));
    // The data sits behind a unique_ptr, so this reference stays good when m_languages grows.
    return *m_languages.back();
}

TOverusedLangData& TOverusedWords::GetLangData(int32_t languageId)
{
    const int32_t lang = languageId & 0x3FF;
    if (!m_blob.empty()) {
        // Moving the blob out first means it is read once, damaged or not. All its records are
        // added, not just the one asked for, because StoredBlob writes from m_languages from then
        // on.
        const std::vector<uint8_t> blob = std::move(m_blob);
        m_blob.clear();
        host::TResult<std::vector<TOverusedRecord>> records =
            ParseOverusedBlob(std::string_view(reinterpret_cast<const char*>(blob.data()), blob.size()));
        if (records) {
            for (const TOverusedRecord& record : records.Value())
                Add(int32_t(record.Lang & 0x3FF), &record);
        } else {
            m_damaged = true;
        }
    }
    // Searched from the back, so that of two records for one language the later one is used.
    for (size_t i = m_languages.size(); i-- > 0;)
        if (m_languages[i]->Lang == lang)
            return *m_languages[i];
    return Add(lang, nullptr);
}

std::vector<uint8_t> TOverusedWords::StoredBlob() const
{
    if (m_languages.empty())
        return m_blob;
    std::vector<TOverusedRecord> records;
    for (const auto& data : m_languages) {
        if (data->IsDefault())
            continue;
        records.push_back({uint32_t(data->Lang), JoinCrLf(data->CustomInflected),
                           JoinCrLf(data->CustomHomophones), JoinCrLf(data->UserPairs),
                           JoinCrLf(data->UserPhrases)});
    }
    // An empty result, not a compressed empty list, stands for nothing to keep; GetLangData skips
    // an empty blob.
    if (records.empty())
        return {};
    const std::string blob = BuildOverusedBlob(records);
    return std::vector<uint8_t>(blob.begin(), blob.end());
}

static TOverusedWords*& OverusedWordsInstance()
{
    static TOverusedWords* instance = nullptr;
    return instance;
}

TOverusedWords& GetOverusedWords()
{
    TOverusedWords*& instance = OverusedWordsInstance();
    if (!instance) {
        platform::TOptionsHolder& holder = platform::GetOptionsHolder();
        holder.HolderFlags |= 2;
        instance = new TOverusedWords(holder.OverusedWords.CustomData, BuiltInWordGroups,
                                      platform::GetAppFolder(platform::TAppFolder::UserData));
    }
    return *instance;
}

bool OverusedWordsInUse()
{
    return OverusedWordsInstance() != nullptr;
}

static std::u16string LowerWord(std::u16string_view word)
{
    std::u16string out(word);
    for (char16_t& c : out)
        c = host::ToLowerChar(c);
    return out;
}

/// Stems made by taking an ending off, and the forms with an ending put on a stem: what a word in no
/// group is related to. Forms shorter than 4 characters and words of the built-in groups (which
/// have their own forms) are left out.
static void AddInflectedForms(const std::u16string& lower, model::TLanguageId language,
                              const TOverusedLangData& data, std::vector<std::u16string>& out)
{
    std::vector<std::u16string> forms;
    const auto stem = [&](std::u16string_view ending) {
        // Leaves a stem of at least three units. For English "boxes" both "s" and "es" match,
        // giving "boxe" and "box"; the length check further down then drops "box".
        if (lower.size() > ending.size() + 2 && std::u16string_view(lower).ends_with(ending))
            forms.push_back(lower.substr(0, lower.size() - ending.size()));
    };
    if (model::PrimaryLanguage(language) == 12) {
        stem(u"s");
        forms.push_back(lower + u"s");
    } else if (model::PrimaryLanguage(language) == 9) {
        for (std::u16string_view ending : {u"s", u"es", u"ed", u"ing", u"'s", u"ly", u"er", u"ers"})
            stem(ending);
        for (std::u16string_view ending : {u"s", u"es", u"ed", u"ing"})
            forms.push_back(lower + std::u16string(ending));
    }
    for (const std::u16string& form : forms) {
        if (form.size() < 4)
            continue;
        if (!FindInIndex(data.InflectedIndex, host::Utf16ToUtf8(form)))
            out.push_back(form);
    }
}

std::vector<std::u16string> RelatedWordForms(std::u16string_view word, model::TLanguageId language)
{
    const std::u16string lower = LowerWord(word);
    std::vector<std::u16string> out{lower};
    TOverusedLangData& data = GetOverusedWords().GetLangData(int32_t(model::PrimaryLanguage(language)));
    const std::string utf8 = host::Utf16ToUtf8(lower);
    std::vector<std::pair<std::string, int32_t>> related;
    TOverusedLangData::AddRelatedWords(utf8, 0, related, data.CustomInflectedIndex, data.CustomInflected);
    const size_t custom = related.size();
    TOverusedLangData::AddRelatedWords(utf8, 0, related, data.InflectedIndex, data.InflectedForms);
    // Decided by the built-in groups alone: a word found only in a user group gets the ending
    // forms as well, and they come before that group's words in the result.
    if (related.size() == custom)
        AddInflectedForms(lower, language, data, out);
    // The group holds the word itself too, so the result can list it twice.
    for (const auto& [form, tag] : related)
        out.push_back(LowerWord(host::Utf8ToUtf16(form)));
    return out;
}

} // namespace language
