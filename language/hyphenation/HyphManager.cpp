/*
 * Says where a word may be broken, from pattern files and from exceptions kept in the settings,
 * and writes those exceptions back. THyphManager makes a TLangHyphData for a checker key when its
 * language is first asked for, taking the pattern file from THyphFiles and the exceptions from
 * ReadStoredHyphExceptions. HyphenatePoints answers from a table of remembered words and falls
 * back on GetBreaks, which tries the exceptions before the patterns. SaveExceptions first reads in
 * the exceptions of languages not yet made, then writes them together with the others.
 */
#include "language/hyphenation/HyphManager.h"

#include "language/data/LanguageFiles.h"
#include "language/hyphenation/HyphPatterns.h"
#include "language/spell/Spellchecker.h"

#include "host/base/Utf.h"
#include "host/locale/CaseMap.h"
#include "host/locale/CodePage.h"
#include "host/locale/Collation.h"
#include "host/locale/Language.h"
#include "model/Languages.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/settings/TSettingsStorage.h"
#include "platform/system/AppFolders.h"
#include "platform/system/FileUtils.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>
#include <numeric>

namespace language {

// The exceptions sort as the English (United States) string sort orders them.
static constexpr uint16_t SortLanguage = 1033;
// A pattern file larger than this is not a pattern file.
static constexpr uint64_t MaxPatternFileBytes = 32u << 20;

// Both the sort in SetExceptionForms and the search in GetBreaks use this order; if the two
// differed, exceptions would be missed.
static int CompareWords(std::u16string_view a, std::u16string_view b)
{
    return host::CompareLanguageText(a, b, SortLanguage, host::TCaseRule::Ignore);
}

// A line ends at CR, LF, CR LF or "||", and empty ones are dropped; a single bar stays in the
// text. "ta-ble||win-dow" gives two forms.
static std::vector<std::u16string> SplitStoredLines(std::u16string_view text)
{
    std::vector<std::u16string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = start;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n' &&
               !(text[end] == u'|' && end + 1 < text.size() && text[end + 1] == u'|'))
            ++end;
        if (end > start)
            lines.emplace_back(text.substr(start, end - start));
        if (end >= text.size())
            break;
        end += (text[end] == u'|' || (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n'))
                   ? 2
                   : 1;
        start = end;
    }
    return lines;
}

static std::u16string WithoutHyphens(std::u16string_view form)
{
    std::u16string word;
    for (char16_t c : form)
        if (c != u'-')
            word.push_back(c);
    return word;
}

TLangHyphData::TLangHyphData(uint16_t key, const THyphPatternLines* lines) : m_lang(key)
{
    if (lines) {
        m_leftMin = lines->LeftHyphenMin;
        m_rightMin = lines->RightHyphenMin;
        m_patternCount = size_t(std::count_if(lines->PatternLetters.begin(), lines->PatternLetters.end(),
                                              [](const std::u16string& l) { return !l.empty(); }));
        m_trie = std::make_unique<THyphTrie>(*lines);
    }
}

TLangHyphData::~TLangHyphData() = default;

bool IsStorableHyphForm(std::u16string_view form)
{
    // The stored list joins the forms with "||": a bar or a control character
    // would not come back as it went.
    return !WithoutHyphens(form).empty() &&
           std::none_of(form.begin(), form.end(), [](char16_t c) { return c == u'|' || c < 0x20; });
}

void TLangHyphData::SetExceptionForms(const std::vector<std::u16string>& forms)
{
    // words and kept run in parallel and are sorted through order, so that a word and its form
    // keep the same position in the two member lists. Of two forms of one word the first given
    // wins, as the sort is stable and the search takes the first match.
    std::vector<std::u16string> words, kept;
    std::vector<size_t> order;
    for (const std::u16string& form : forms) {
        if (!IsStorableHyphForm(form))
            continue;
        words.push_back(WithoutHyphens(form));
        kept.push_back(form);
        order.push_back(order.size());
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return CompareWords(words[a], words[b]) < 0; });
    m_exceptionWords.clear();
    m_exceptionForms.clear();
    m_remembered.clear(); // the breaks remembered may be the old exceptions'
    for (size_t i : order) {
        m_exceptionWords.push_back(words[i]);
        m_exceptionForms.push_back(kept[i]);
    }
}

// A word has one possible slot and pushes out whatever was there. The method is const but writes
// the table, as GetBreaks does m_values, so calls on one object must not run at the same time.
void TLangHyphData::HyphenatePoints(std::u16string_view word, std::vector<int32_t>& points) const
{
    if (m_remembered.empty())
        m_remembered.resize(RememberedSlots);
    uint32_t hash = 2166136261u;
    for (char16_t c : word)
        hash = (hash ^ c) * 16777619u;
    TRemembered& slot = m_remembered[(hash ^ (hash >> 15)) % RememberedSlots];
    // Different words can share a slot, so the whole word is compared, case included. Used tells
    // an untouched slot from one that holds an empty word.
    if (slot.Used && slot.Word == word) {
        points.assign(slot.Breaks.begin(), slot.Breaks.end());
        return;
    }
    GetBreaks(word, points);
    slot.Word.assign(word);
    slot.Breaks.assign(points.begin(), points.end());
    slot.Used = true;
}

// A break of n means after the first n units. Lower-casing goes unit by unit and keeps the length,
// so positions found in lower fit word too.
void TLangHyphData::GetBreaks(std::u16string_view word, std::vector<int32_t>& breaks) const
{
    breaks.clear();
    std::u16string lower(word);
    for (char16_t& c : lower)
        c = host::ToLowerChar(c);
    if (!m_exceptionWords.empty()) {
        const auto it = std::lower_bound(
            m_exceptionWords.begin(), m_exceptionWords.end(), lower,
            [](const std::u16string& a, const std::u16string& b) { return CompareWords(a, b) < 0; });
        if (it != m_exceptionWords.end() && CompareWords(*it, lower) == 0) {
            // The form's hyphens, whatever the minima; a break at either edge or a
            // doubled hyphen gives no break of its own.
            const std::u16string& form = m_exceptionForms[size_t(it - m_exceptionWords.begin())];
            // Counts the units passed that are not hyphens: "-ex-am--ple" gives 2 and 4, with the
            // leading hyphen ignored at 0 and the second of the pair skipped as a repeat of 4.
            int32_t count = 0;
            for (char16_t c : form) {
                if (c != u'-')
                    ++count;
                else if (count > 0 && count < int32_t(word.size()) &&
                         (breaks.empty() || breaks.back() != count))
                    breaks.push_back(count);
            }
            // Returning even without breaks lets a form with no hyphen, such as "table", keep its
            // word whole whatever the patterns say.
            return;
        }
    }
    if (!m_trie || m_patternCount == 0)
        return;
    m_trie->Match(lower, m_values);
    BreaksFromValues(m_values, int32_t(lower.size()), m_leftMin, m_rightMin, breaks);
}

THyphFiles::~THyphFiles() = default;

namespace {

/// "<name>.hyph" in the spelling folder, named as the checker's description is.
class TSeededHyphFiles final : public THyphFiles {
public:
    // An empty result means no patterns for the key, whether the language was never seeded or its
    // file is gone. Seeding comes first so that the files can be there on the first request. Key
    // 1036 leads to "Français.hyph".
    std::u16string PatternFile(uint16_t key) override
    {
        SeedLanguageFilesOnce();
        const std::u16string stem = SeededLanguageStem(key);
        if (stem.empty())
            return {};
        const std::u16string path =
            platform::GetAppFolder(platform::TAppFolder::UserSpelling) + stem + u".hyph";
        return platform::FileExists(path) ? path : std::u16string();
    }
    void LanguageMissing(uint16_t key) override
    {
        // Kept, not offered: a language's patterns come in the package of its spelling dictionary,
        // which the spelling check offers (see "Languages without hyphenation patterns" in the
        // decisions).
        if (std::find(m_missing.begin(), m_missing.end(), key) == m_missing.end())
            m_missing.push_back(key);
    }

private:
    std::vector<uint16_t> m_missing;
};

} // namespace

THyphFiles& SeededHyphFiles()
{
    static auto* files = new TSeededHyphFiles;
    return *files;
}

THyphManager::THyphManager(THyphFiles& files) : m_files(files) {}
THyphManager::~THyphManager() = default;

std::vector<std::u16string> ReadStoredHyphExceptions(platform::TSettingsStorage& store, uint16_t key)
{
    const int32_t version = platform::SettingsVersion();
    const uint16_t primary = key & 0x3FF;
    std::u16string text;
    // The store may be the live one: its current key is put back afterwards.
    const std::string previous = store.CurrentKey();
    store.OpenKey("Hyphenation");
    // Three layouts: newer settings name the value by the full key ("1036"), older ones by the
    // primary id ("12"), and the oldest hold bytes in the language's ANSI code page. With the
    // older two, 1033 and 2057 read the same value, "9".
    if (version > 10304999) {
        text = store.ReadWideString(std::to_string(key), u"");
    } else if (version >= 10200004) {
        text = store.ReadWideString(std::to_string(primary), u"");
    } else {
        const std::string bytes = store.ReadLongString(std::to_string(primary));
        text = host::DecodeCodePage(bytes, host::AnsiCodePageOf(key));
    }
    store.OpenKey(previous);
    return SplitStoredLines(text);
}

// A file that is too large or can't be read leaves the language without patterns and isn't
// reported as missing. The exceptions are loaded in all cases.
TLangHyphData& THyphManager::Make(uint16_t key, bool withPatterns)
{
    std::unique_ptr<THyphPatternLines> lines;
    if (withPatterns) {
        const std::u16string file = m_files.PatternFile(key);
        if (file.empty()) {
            m_files.LanguageMissing(key);
        } else if (platform::GetFileSizeByName(file) <= MaxPatternFileBytes) {
            if (std::optional<std::string> bytes = platform::ReadWholeFile(file))
                lines =
                    std::make_unique<THyphPatternLines>(ParseHyphPatterns(*bytes, host::AnsiCodePageOf(key)));
        }
    }
    auto data = std::make_unique<TLangHyphData>(key, lines.get());
    data->SetExceptionForms(ReadStoredHyphExceptions(platform::GetOptionsHolder().GetStorage(), key));
    m_languages.push_back(std::move(data));
    return *m_languages.back();
}

TLangHyphData& THyphManager::GetLangData(model::TLanguageId language)
{
    // Line fitting asks once a line, nearly always for the language it asked for last.
    if (m_last && language == m_lastId)
        return *m_last;
    const uint16_t key = uint16_t(model::Raw(CheckerLanguageKey(language)));
    for (size_t i = m_languages.size(); i-- > 0;)
        if (m_languages[i]->Lang() == key) {
            // The id asked for is remembered, not the key, so the shortcut above can compare
            // without working out the key again. m_last stays good when the list grows because
            // each entry sits behind its own unique_ptr.
            m_lastId = language;
            m_last = m_languages[i].get();
            return *m_last;
        }
    if (SupportedLanguageIndex(language) < 0) {
        platform::QueueMessageBox(host::Utf16ToUtf8(u"Désolé, mais le module de Corvalen pour la coupe de "
                                                    u"mots ne prend pas encore en charge le \"" +
                                                    model::LanguageName(language) + u"\"."),
                                  platform::TMessageKind::Information, platform::MessageButtons::Ok, 21);
        // The entry made here is found by its key on later requests, so the message is queued once
        // for the language.
        return Make(key, false);
    }
    return Make(key, true);
}

void THyphManager::SaveExceptions(platform::TSettingsStorage& source, platform::TSettingsStorage& target)
{
    // Languages not asked for during the run keep their stored words: they are
    // read (without their patterns) before the section is written anew.
    for (uint16_t primary = 0; primary <= 146; ++primary) {
        // The number of variants tried for a primary id: 9 with sub 1 and 2 gives keys 1033 and
        // 2057, and 26 goes up to 3098.
        const int subs = (primary == 9 || primary == 20 || primary == 22) ? 2 : primary == 26 ? 3 : 1;
        for (int sub = 1; sub <= subs; ++sub) {
            const uint16_t key = uint16_t(model::Raw(model::MakeLanguageId(primary, uint32_t(sub))));
            const bool made = std::any_of(m_languages.begin(), m_languages.end(),
                                          [&](const auto& d) { return d->Lang() == key; });
            if (!made && !ReadStoredHyphExceptions(source, key).empty()) {
                auto data = std::make_unique<TLangHyphData>(key, nullptr);
                data->SetExceptionForms(ReadStoredHyphExceptions(source, key));
                m_languages.push_back(std::move(data));
            }
        }
    }
    target.OpenKey("Hyphenation");
    for (const auto& data : m_languages) {
        if (data->ExceptionCount() == 0)
            continue;
        // Joined the way SplitStoredLines takes them apart; IsStorableHyphForm has kept bars and
        // control characters out of the forms.
        std::u16string joined;
        for (const std::u16string& form : data->ExceptionForms()) {
            if (!joined.empty())
                joined += u"||";
            joined += form;
        }
        target.WriteWideString(std::to_string(data->Lang()), joined);
    }
}

THyphManager& GetHyphManager()
{
    static auto* manager = new THyphManager(SeededHyphFiles());
    return *manager;
}

} // namespace language
