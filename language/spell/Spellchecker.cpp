/*
 * Decides whether a word is right for one language, using the lexicons, the engine and the
 * personal dictionaries named in a description file. LoadDescription reads that file, Initialize
 * opens what it names, and CheckWord then passes a word through normalisation, caches and
 * exemptions to Lookup, which tries spelling variants and gathers suggestions. Lexicons are shared
 * between checkers through the manager by reference count, and the last release writes a changed
 * word list back. Edits to dictionaries invalidate the manager's results, since a cached answer
 * may no longer hold.
 */
#include "language/spell/Spellchecker.h"

#include "language/Services.h"
#include "language/autocorrect/AutocorrectData.h"
#include "language/autocorrect/AutocorrectEngine.h"
#include "language/spell/CompletionSource.h"
#include "language/spell/SpellLexicon.h"
#include "language/spell/SpellcheckManager.h"
#include "language/spell/WordCase.h"

#include "platform/settings/OptionFlags.h"
#include "platform/settings/TIniFile.h"
#include "platform/system/AppFolders.h"
#include "platform/system/FileUtils.h"
#include "platform/system/MessageBoxes.h"

#include "host/base/Utf.h"
#include "host/locale/CaseMap.h"
#include "host/locale/CodePage.h"
#include "host/locale/Collation.h"
#include "host/locale/Language.h"
#include "host/spell/SpellEngine.h"
#include "model/LanguageId.h"

#include <algorithm>
#include <array>
#include <functional>

namespace language {

namespace {

// The first four bytes of a compressed lexicon, read as a little-endian number: in the file they
// stand as 02 4C E5 BF, the order LoadLexicon tests.
constexpr uint32_t ZlxMagicBytes = 0xBFE54C02;

struct TSupportedLanguage {
    uint32_t Language;
    const char* DownloadCode;
};

// Primary language numbers, except in the two Norwegian rows, which hold full ids because both
// forms share primary language 20. The size is written out: a new row needs 28, and a size too
// large would leave rows with language 0 and a null code.
constexpr std::array<TSupportedLanguage, 27> SupportedLanguages = {{
    {2, "bg"},
    {5, "cz"},
    {6, "da"},
    {19, "du"},
    {9, "en"},
    {37, "et"},
    {12, "fr"},
    {7, "de_new"},
    {8, "gr"},
    {14, "hu"},
    {60, "ir"},
    {16, "it"},
    {118, "la"},
    {38, "lv"},
    {39, "lt"},
    {1044, "no_bokmal"},
    {2068, "no_nynorsk"},
    {21, "pl"},
    {22, "pt"},
    {25, "ru"},
    {26, "sr"},
    {27, "sk"},
    {36, "sl"},
    {10, "es"},
    {29, "se"},
    {31, "tr"},
    {34, "ua"},
}};

uint32_t Primary(model::TLanguageId language)
{
    return model::PrimaryLanguage(language);
}

// The languages whose checkers have their own rules.
using model::EnglishUnitedKingdom;
using model::EnglishUnitedStates;
using model::FrenchCanada;
using model::FrenchFrance;
constexpr model::TLanguageId GermanSwitzerland{2055};
constexpr model::TLanguageId Croatian{1050};
constexpr model::TLanguageId SerbianCyrillic{3098};

// Cuts at a slash, backslash or colon, whichever comes last, so C:\dic\fr.dic gives fr.dic. A
// value that ends in a separator gives an empty name.
std::u16string FileNamePart(std::u16string_view value)
{
    const size_t cut = value.find_last_of(u"/\\:");
    return std::u16string(cut == std::u16string_view::npos ? value : value.substr(cut + 1));
}

void QueueError(std::string_view format, std::u16string_view argument)
{
    platform::QueueMessageBox(platform::FormatMessageText(format, host::Utf16ToUtf8(argument)),
                              platform::TMessageKind::Error, platform::MessageButtons::Ok);
}

} // namespace

std::u16string WithExtension(std::u16string_view path, std::u16string_view extension)
{
    // A dot counts only after the last slash: a.b/mots with .aff becomes a.b/mots.aff, not a.aff.
    // An empty extension simply strips the old one.
    const size_t slash = path.find_last_of(u'/');
    const size_t dot = path.find_last_of(u'.');
    const size_t stem =
        dot != std::u16string_view::npos && (slash == std::u16string_view::npos || dot > slash) ? dot
                                                                                                : path.size();
    return std::u16string(path.substr(0, stem)) + std::u16string(extension);
}

std::u16string ToUpper(std::u16string_view word)
{
    // Works on one UTF-16 unit at a time, so the result is as long as the word and positions in
    // the two correspond.
    std::u16string out(word);
    for (char16_t& c : out)
        c = host::ToUpperChar(c);
    return out;
}

std::u16string ToLower(std::u16string_view word)
{
    std::u16string out(word);
    for (char16_t& c : out)
        c = host::ToLowerChar(c);
    return out;
}

bool HasUpperLetter(std::u16string_view word)
{
    return std::any_of(word.begin(), word.end(), [](char16_t c) { return host::ToLowerChar(c) != c; });
}

// Characters without case do not count against a word: A-4 is all capitals, while 123 is not,
// because it has no capital.
bool IsAllCapitals(std::u16string_view word)
{
    return HasUpperLetter(word) && ToUpper(word) == word;
}

void AddUnique(std::vector<std::u16string>& list, std::u16string text)
{
    if (std::find(list.begin(), list.end(), text) == list.end())
        list.push_back(std::move(text));
}

bool IsApostropheCharW(char16_t c)
{
    return c == 39 || c == 96 || c == 0x2018 || c == 0x2019 || c == 180;
}

// Words are added to personal dictionaries and looked up in this form, so one typed with U+2019
// matches an entry kept with the straight apostrophe. Each character is replaced by one other, so
// the length stays.
std::u16string NormalizeWordW(std::u16string_view word)
{
    std::u16string out(word);
    for (char16_t& c : out) {
        if (c == 12)
            c = u'-';
        else if (IsApostropheCharW(c))
            c = u'\'';
    }
    return out;
}

// True for 3.14, 2024-05 and a lone hyphen. An empty word passes too, but CheckWord has returned
// before it asks.
bool IsNumberLike(std::u16string_view word)
{
    return std::all_of(word.begin(), word.end(),
                       [](char16_t c) { return (c >= u'0' && c <= u'9') || c == u'-' || c == u'.'; });
}

// A digit smaller than the next one is subtracted: XIX gives 10 - 1 + 10 = 19. Only capitals
// count, and the order of the digits is not verified, so IIII gives 4. Any other character makes
// the result 0, which callers take as not Roman.
int32_t RomanValue(std::u16string_view word)
{
    auto digit = [](char16_t c) -> int32_t {
        switch (c) {
        case u'I':
            return 1;
        case u'V':
            return 5;
        case u'X':
            return 10;
        case u'L':
            return 50;
        case u'C':
            return 100;
        case u'D':
            return 500;
        case u'M':
            return 1000;
        default:
            return 0;
        }
    };
    int32_t total = 0;
    for (size_t i = 0; i < word.size(); ++i) {
        const int32_t value = digit(word[i]);
        if (value == 0)
            return 0;
        const int32_t next = i + 1 < word.size() ? digit(word[i + 1]) : 0;
        total += next > value ? -value : value;
        // Keeps a very long run of M from overflowing the sum.
        if (total > 1000000)
            return 0;
    }
    return total > 0 ? total : 0;
}

// A segment (between spaces, apostrophes and hyphens) mixing cases other than an initial capital.
bool HasIrregularCapitals(std::u16string_view word)
{
    // Judged segment by segment: iPhone (small first letter, then a capital) and McDonald (two
    // capitals with small letters) are irregular. Jean-Pierre and USA are not, since each segment
    // has just a leading capital or no small letter.
    size_t start = 0;
    while (start <= word.size()) {
        size_t end = word.find_first_of(u" '-", start);
        if (end == std::u16string_view::npos)
            end = word.size();
        const std::u16string_view segment = word.substr(start, end - start);
        int capitals = 0;
        bool lower = false;
        for (char16_t c : segment) {
            if (host::ToLowerChar(c) != c)
                ++capitals;
            else if (host::ToUpperChar(c) != c)
                lower = true;
        }
        if (lower && capitals > 0 && (capitals > 1 || host::ToUpperChar(segment[0]) != segment[0]))
            return true;
        // Without a further separator, start goes past word.size() and ends the loop. A trailing
        // hyphen leaves one empty segment, which counts nothing.
        start = end + 1;
    }
    return false;
}

// An entry in small letters allows any regular form: Maison and MAISON pass for maison. An entry
// with capitals wants itself or all capitals: PARIS passes for Paris, paris does not. A typed word
// with irregular capitals passes only when it equals the entry.
bool CaseCompatible(std::u16string_view typed, std::u16string_view entry)
{
    if (typed == entry)
        return true;
    if (HasIrregularCapitals(typed))
        return false;
    if (!HasUpperLetter(entry))
        return true;
    if (IsAllCapitals(typed))
        return true;
    // An entry with an initial capital also allows that form (a lower entry was handled above).
    return false;
}

// Maps a text's language to the one its checker is filed under. By default the regional part is
// dropped, so 1036 and 3084 give the same key. English goes to one of two checkers, and primary
// languages 20, 22 and 60 keep their full id: Portuguese of Portugal (2070) and of Brazil (1046)
// need a checker each.
model::TLanguageId CheckerLanguageKey(model::TLanguageId language)
{
    const uint32_t primary = Primary(language);
    const uint32_t sub = model::Sublanguage(language);
    switch (primary) {
    case 9:
        return sub == 1 || sub == 13 ? EnglishUnitedStates : EnglishUnitedKingdom;
    case 20:
    case 22:
    case 60:
        return language;
    case 26:
        return sub == 1 || sub == 2 || sub == 4 || sub == 5 || sub == 6 ? Croatian : SerbianCyrillic;
    default:
        return model::MakeLanguageId(primary);
    }
}

// Tells whether the table knows the language, not whether a checker is present; GetChecker uses it
// to decide what counts as missing. Primary language 20 is compared by full id, to match its two
// rows. The result is -1 when no row fits.
int32_t SupportedLanguageIndex(model::TLanguageId language)
{
    const bool fullId = Primary(language) == 20;
    for (int32_t i = int32_t(SupportedLanguages.size()) - 1; i >= 0; --i) {
        const uint32_t entry = SupportedLanguages[size_t(i)].Language;
        if (fullId ? model::LanguageIdOf(entry) == language : entry == Primary(language))
            return i;
    }
    return -1;
}

TSpellchecker::TSpellchecker(TSpellcheckManager& manager, std::u16string descriptionPath)
    : m_manager(manager), m_descriptionPath(std::move(descriptionPath))
{
}

TSpellchecker::~TSpellchecker()
{
    // Shutdown lets go of the lexicons but leaves their paths in the lists, so the description can
    // still be written after it. The manager must outlive the checker, because shared lexicons are
    // released through it.
    Shutdown();
    if (m_modified && m_descriptionLoaded)
        (void)SaveDescription();
}

// Fills the members from the ini file without opening a lexicon, which lets the manager match
// languages cheaply; Initialize opens the files.
bool TSpellchecker::LoadDescription()
{
    if (!platform::FileExists(m_descriptionPath))
        return false;
    platform::TIniFile ini(m_descriptionPath, true, platform::TIniFile::TMode::Read);
    ini.OpenKey("General");
    m_language = model::LanguageIdOf(uint32_t(ini.ReadInteger("Language", 0, 0, 0xFFFF)));
    const uint16_t codePage = host::AnsiCodePageOf(uint16_t(model::Raw(m_language)));
    // 1252 serves when the language has no ANSI code page. CheckWord leaves alone the words this
    // page cannot hold, so the value also decides what gets checked.
    m_codePage = codePage ? codePage : 1252;
    std::string engine = ini.ReadString("Engine", "");
    std::transform(engine.begin(), engine.end(), engine.begin(),
                   [](char c) { return char(std::tolower(uint8_t(c))); });
    m_usesEngine = engine == "hunspell";
    // SaveDescription writes this key and the next only to switch them off, so a description
    // without them means on.
    m_utfDictionaries = ini.ReadInteger("UTF", INT32_MIN, 1, INT32_MAX) != 0;
    m_collectsWords = ini.ReadBool("VazorUzedCollectsWords", true);
    const std::u16string& folder = m_manager.Folder();
    auto readList = [&](std::string_view section, std::vector<TLexiconEntry>& list) {
        list.clear();
        ini.OpenKey(section);
        const int32_t count = ini.ReadInteger("Count", 0, 0, 1000);
        for (int32_t n = 1; n <= count; ++n) {
            const std::string value = ini.ReadString("Lexicon" + std::to_string(n), "");
            // Only the file name is kept and the spell-check folder put before it, so each entry
            // lies directly in that folder. Empty names and the two dot names are dropped, as they
            // would point at a folder.
            const std::u16string name = FileNamePart(host::Utf8ToUtf16(value));
            if (!name.empty() && name != u"." && name != u"..")
                list.push_back({folder + name, nullptr});
        }
    };
    readList("Fixed Lexicons", m_fixed);
    // For these three languages the program's own lexicons replace the fixed list, whatever the
    // description names, but only when the whole set is in the folder. With us.zlx absent, for
    // example, American English keeps the list it describes.
    if (!m_usesEngine) {
        std::vector<std::u16string> set;
        if (m_language == EnglishUnitedStates)
            set = {u"english.zlx", u"us.zlx"};
        else if (m_language == FrenchFrance)
            set = {u"français.zlx"};
        else if (m_language == EnglishUnitedKingdom)
            set = {u"english.zlx", u"uk.zlx"};
        const bool present =
            !set.empty() && std::all_of(set.begin(), set.end(), [&](const std::u16string& name) {
                return platform::FileExists(folder + name);
            });
        if (present) {
            m_fixed.clear();
            for (const std::u16string& name : set)
                m_fixed.push_back({folder + name, nullptr});
        }
    }
    readList("Editable Lexicons", m_editable);
    m_descriptionLoaded = true;
    m_modified = false;
    return true;
}

host::TStatus TSpellchecker::SaveDescription()
{
    platform::TIniFile ini(m_descriptionPath, true, platform::TIniFile::TMode::Write);
    ini.OpenKey("General");
    ini.WriteInteger("Language", int32_t(model::Raw(m_language)));
    if (m_usesEngine)
        ini.WriteString("Engine", "hunspell");
    if (!m_utfDictionaries)
        ini.WriteInteger("UTF", 0);
    if (!m_collectsWords)
        ini.WriteInteger("VazorUzedCollectsWords", 0);
    auto writeList = [&](std::string_view section, const std::vector<TLexiconEntry>& list) {
        ini.OpenKey(section);
        ini.WriteInteger("Count", int32_t(list.size()));
        for (size_t n = 0; n < list.size(); ++n)
            ini.WriteString("Lexicon" + std::to_string(n + 1), host::Utf16ToUtf8(FileNamePart(list[n].Path)));
    };
    writeList("Fixed Lexicons", m_fixed);
    writeList("Editable Lexicons", m_editable);
    host::TStatus status = ini.Commit();
    // A failed commit leaves the flag as it was, so a changed description is tried again by the
    // destructor.
    if (status)
        m_modified = false;
    return status;
}

bool TSpellchecker::Initialize()
{
    // Makes a second start possible: whatever the former one holds is given back, and on a first
    // start nothing happens. When this method returns false, m_initialized stays false and the
    // manager switches the checker off.
    Shutdown();
    if (!m_descriptionLoaded && !LoadDescription())
        return false;
    if (m_language == model::TLanguageId{})
        return false;
    if (m_usesEngine) {
        // The system's engine library is linked in; only the dictionary comes from the folder.
        if (m_fixed.size() != 1)
            return false;
        const std::u16string& dictionary = m_fixed[0].Path;
        // The affix file is expected beside the dictionary under the same stem: Français.dic goes
        // with Français.aff.
        m_engine = host::TSpellEngine::Open(WithExtension(dictionary, u".aff"), dictionary);
        if (!m_engine)
            return false;
    }
    m_initialized = true;
    // Each list is loaded from its last entry to its first, fixed before personal, and lookups
    // follow the resulting order of m_lexicons. A lexicon that cannot be read is reported but does
    // not stop the start.
    for (size_t i = m_fixed.size(); i-- > 0;)
        LoadLexicon(m_fixed, i, false);
    for (size_t i = m_editable.size(); i-- > 0;)
        LoadLexicon(m_editable, i, true);
    // IgnoreAll may have made the list before the checker was started; its words are then kept.
    if (!m_ignoreAll)
        m_ignoreAll = TSpellcheckLexicon::MakeWordList(m_language);
    m_lexicons.push_back(m_ignoreAll.get());
    LoadExceptionWords();
    return true;
}

void TSpellchecker::LoadExceptionWords()
{
    // The autocorrection's two exception lists count as correct words here. Entries with a space
    // are left out. The copy is made at each start, so later changes to the lists show only after
    // Initialize runs again, as ReloadLexicons makes it do. It stays outside m_lexicons and so is
    // neither shared nor saved.
    const TAutocorrectLangOptions& options = AutocorrectEnvironment().LangOptions(m_language);
    std::vector<std::u16string> words;
    for (const TSortedWords* list : {&options.CapSentEx, &options.OtherEx})
        for (const std::u16string& entry : list->Items())
            if (!entry.empty() && entry.find(u' ') == std::u16string::npos)
                words.push_back(NormalizeWordW(entry));
    m_exceptions = TSpellcheckLexicon::MakeWordList(m_language);
    m_exceptions->ReplaceWords(std::move(words));
    m_exceptions->SetModified(false);
}

bool TSpellchecker::IsExceptionWord(std::u16string_view word, bool matchCase) const
{
    if (!m_exceptions)
        return false;
    for (const TLexiconMatch& match : m_exceptions->FindAll(word))
        if (!matchCase || CaseCompatible(word, match.Entry))
            return true;
    return false;
}

bool TSpellchecker::KnownTypo(std::u16string_view word, std::u16string& correction)
{
    const TAutocorrectLangOptions& options = AutocorrectEnvironment().LangOptions(m_language);
    // The sorted copy of the replacement table is rebuilt only when the options are another object
    // or their revision has moved, so looking up a word normally costs one binary search.
    if (m_knownTyposFrom != &options || m_knownTyposRevision != options.ReplacementsRevision) {
        m_knownTyposFrom = &options;
        m_knownTyposRevision = options.ReplacementsRevision;
        m_knownTypos.clear();
        for (size_t i = 0; i < options.RplcTxt.Size(); ++i) {
            const TReplaceTextPair pair = options.GetReplacement(i);
            if (pair.From.empty() || pair.To.find(u'^') != std::u16string::npos)
                continue;
            m_knownTypos.emplace_back(ToLower(NormalizeWordW(pair.From)), pair.To);
        }
        // Stable, so that among pairs with the same lower-case key the first of the table stays in
        // front, and lower_bound finds that one.
        std::stable_sort(m_knownTypos.begin(), m_knownTypos.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    const std::u16string key = ToLower(NormalizeWordW(word));
    const auto it =
        std::lower_bound(m_knownTypos.begin(), m_knownTypos.end(), key,
                         [](const auto& entry, const std::u16string& k) { return entry.first < k; });
    if (it == m_knownTypos.end() || it->first != key)
        return false;
    // The text comes as the table has it, not adapted to the capitals of the typed word.
    correction = it->second;
    return true;
}

std::u16string TSpellchecker::GetCaseForm(std::u16string_view word)
{
    if (m_caseFormGeneration != m_manager.Generation()) {
        m_caseForms.clear();
        m_caseFormGeneration = m_manager.Generation();
    }
    const std::u16string lower = ToLower(word);
    const auto capitalCount = [](std::u16string_view text) {
        return std::count_if(text.begin(), text.end(), [](char16_t c) { return host::ToLowerChar(c) != c; });
    };
    // A form taken from the lexicons is final. One only seen in text gives way to a later one with
    // as few capitals or fewer: after ZORBLAX, meeting Zorblax (1 against 7) makes Zorblax the
    // answer, also for the next ZORBLAX.
    if (const auto it = m_caseForms.find(lower); it != m_caseForms.end()) {
        auto& [form, fromLexicon] = it->second;
        if (!fromLexicon && capitalCount(word) <= capitalCount(form))
            form = std::u16string(word);
        return form;
    }
    std::vector<std::u16string> suggestions;
    const int result = CheckWord(lower, true, &suggestions, m_language);
    std::pair<std::u16string, bool> entry{lower, true};
    // The small-letter form is kept when the checker accepts it. Otherwise a first suggestion that
    // differs only in case gives the form, as Paris does for paris; failing that the word stays as
    // typed, marked as not from a lexicon.
    if (result != CheckResult::Correct) {
        if (!suggestions.empty() && ToLower(suggestions.front()) == lower)
            entry = {suggestions.front(), true};
        else
            entry = {std::u16string(word), false};
    }
    m_caseForms[lower] = entry;
    return entry.first;
}

int32_t TSpellchecker::TypingHistoryCount(std::u16string_view text)
{
    // When set, this function answers in place of the learnt lists, even if the checker does not
    // collect words.
    if (TypedCount)
        return TypedCount(text);
    if (!m_collectsWords)
        return 0;
    TCompletionSource* source = CompletionSourceOf(m_descriptionPath);
    if (!source)
        return 0;
    const TCompletionLists& lists = source->Lists();
    return lists.WordCount(text) + lists.PhraseCount(text);
}

void TSpellchecker::Shutdown()
{
    if (!m_initialized)
        return;
    // Backwards, because ReleaseLexicon takes each lexicon out of this very list. The lexicon that
    // belongs to the ignored words is destroyed only afterwards, as the list still points to it
    // until then.
    for (size_t i = m_lexicons.size(); i-- > 0;)
        ReleaseLexicon(m_lexicons[i]);
    m_lexicons.clear();
    m_ignoreAll.reset();
    m_exceptions.reset();
    ClearCaches();
    m_engine.reset();
    m_initialized = false;
}

void TSpellchecker::ReloadLexicons()
{
    if (!m_initialized)
        return;
    // The ignored words have no file to be read from again, so they are set aside. Their pointer
    // also leaves m_lexicons, which keeps the Shutdown inside Initialize from handling them.
    std::unique_ptr<TSpellcheckLexicon> kept = std::move(m_ignoreAll);
    m_lexicons.erase(std::remove(m_lexicons.begin(), m_lexicons.end(), kept.get()), m_lexicons.end());
    Initialize();
    if (m_initialized) {
        // Initialize has made a fresh, empty list of ignored words. Its pointer has to leave
        // m_lexicons before the assignment destroys it; the kept list then takes its place at the
        // end.
        m_lexicons.erase(std::remove(m_lexicons.begin(), m_lexicons.end(), m_ignoreAll.get()),
                         m_lexicons.end());
        m_ignoreAll = std::move(kept);
        m_lexicons.push_back(m_ignoreAll.get());
    }
}

void TSpellchecker::ClearCaches()
{
    m_correctCache.clear();
    m_wrongCache.clear();
    m_caseForms.clear();
}

void TSpellchecker::LoadLexicon(std::vector<TLexiconEntry>& list, size_t index, bool editable)
{
    const std::u16string path = list[index].Path;
    // A lexicon another checker has loaded is taken as it is, without reading the file again, so
    // both see the same words and additions.
    TSpellcheckLexicon* lexicon = m_manager.FindSharedLexicon(path);
    if (!lexicon) {
        std::unique_ptr<TSpellcheckLexicon> made;
        std::string problem;
        // The engine reads the dictionary itself. The placeholder only gives it a place in
        // m_lexicons, where LookupInLexicons turns to EngineSpell.
        if (!editable && m_usesEngine) {
            made = TSpellcheckLexicon::MakeEnginePlaceholder();
        } else if (std::optional<std::string> bytes = platform::ReadWholeFile(path)) {
            const bool compressed = bytes->size() >= 4 && uint8_t((*bytes)[0]) == (ZlxMagicBytes & 0xFF) &&
                                    uint8_t((*bytes)[1]) == 0x4C && uint8_t((*bytes)[2]) == 0xE5 &&
                                    uint8_t((*bytes)[3]) == 0xBF;
            if (compressed) {
                host::TResult<std::unique_ptr<TSpellcheckLexicon>> read =
                    TSpellcheckLexicon::ReadCompressed(*bytes);
                if (read)
                    made = read.TakeValue();
            } else {
                made = TSpellcheckLexicon::ReadWordList(*bytes, m_codePage, m_language);
            }
        } else if (editable && !platform::PathExists(path)) {
            // A personal dictionary that does not exist yet is created empty, which also takes its
            // name out of those NewPersonalLexiconName can return. A file that exists but cannot
            // be read does not come here and goes to the substitute below.
            if (platform::SaveStringToFile(path, ""))
                made = TSpellcheckLexicon::MakeWordList(m_language);
        }
        if (made) {
            made->SaveTo = path;
        } else {
            // Kept in the description and tried again at the next start. A personal dictionary goes
            // on collecting words, written beside it so that its unread file is never replaced.
            if (editable) {
                made = TSpellcheckLexicon::MakeWordList(m_language);
                // Mon dictionnaire 1.tlx, for example, leads to Mon dictionnaire 1 (ajouts).tlx.
                made->SaveTo = WithExtension(path, u"") + u" (ajouts).tlx";
                QueueError(
                    "Impossible de charger le dictionnaire \"%s\". Les mots ajoutés seront enregistrés dans "
                    "\"" +
                        host::Utf16ToUtf8(made->SaveTo) + "\".",
                    path);
            } else {
                QueueError("Impossible de charger le dictionnaire \"%s\".", path);
                return;
            }
        }
        // The listed path stays the sharing key even when SaveTo names another file. It also marks
        // the lexicon as counted: ReleaseLexicon leaves one without a path alone.
        made->SetPath(path);
        lexicon = m_manager.AddSharedLexicon(path, std::move(made));
    }
    // One count for each list entry that uses the lexicon; ReleaseLexicon takes it back.
    ++lexicon->RefCount;
    m_lexicons.push_back(lexicon);
    list[index].Lexicon = lexicon;
    if (lexicon->IsWordList())
        for (const std::u16string& entry : lexicon->Words())
            NoteEntryWords(entry);
}

void TSpellchecker::ReleaseLexicon(TSpellcheckLexicon* lexicon, bool write)
{
    // The checker's own pointers are cleared first, whatever happens next, because the lexicon may
    // be destroyed at the end.
    m_lexicons.erase(std::remove(m_lexicons.begin(), m_lexicons.end(), lexicon), m_lexicons.end());
    for (auto* list : {&m_fixed, &m_editable})
        for (TLexiconEntry& entry : *list)
            if (entry.Lexicon == lexicon)
                entry.Lexicon = nullptr;
    // The ignored words are owned by the checker and have no count, so they must not reach the
    // decrement.
    if (lexicon == m_ignoreAll.get() || lexicon->Path().empty())
        return;
    if (--lexicon->RefCount > 0)
        return;
    if (write && lexicon->IsWordList() && lexicon->Modified()) {
        host::TStatus written = platform::WriteFileAtomically(lexicon->SaveTo, lexicon->WordListFileText());
        if (!written) {
            // The old file stays whole; the words stay in memory for a later try this session.
            QueueError("Erreur lors de l'écriture du fichier \"%s\".", lexicon->SaveTo);
            // The count is 0 now, but the lexicon stays in the manager's map: LoadLexicon finds it
            // there with its words, and the manager's destructor tries the write once more.
            return;
        }
        lexicon->SetModified(false);
    }
    // Destroys the lexicon, so the pointer must not be used after this.
    m_manager.DropSharedLexicon(lexicon);
}

void TSpellchecker::NoteEntryWords(std::u16string_view entry)
{
    // An entry with n spaces needs n neighbouring words to be recognised: "a priori" gives 1. The
    // value only grows, and stops at 11 because CheckInContext may try (11 + 1) * (11 + 1) - 1 =
    // 143 texts for one word.
    const int32_t spaces = int32_t(std::count(entry.begin(), entry.end(), u' '));
    if (spaces > m_contextWords)
        m_contextWords = std::min(spaces, 11);
}

std::u16string TSpellchecker::NewPersonalLexiconName() const
{
    // Returns the first free number without creating the file, so the caller has to create it
    // before asking for another name.
    for (int n = 1;; ++n) {
        std::u16string path =
            m_manager.Folder() + u"Mon dictionnaire " + host::Utf8ToUtf16(std::to_string(n)) + u".tlx";
        if (!platform::PathExists(path))
            return path;
    }
}

void TSpellchecker::PutIgnoredWordsLast()
{
    if (!m_ignoreAll)
        return;
    // LoadLexicon appends at the end, so a dictionary added while running would come after the
    // ignored words; this restores the order Initialize sets up.
    m_lexicons.erase(std::remove(m_lexicons.begin(), m_lexicons.end(), m_ignoreAll.get()), m_lexicons.end());
    m_lexicons.push_back(m_ignoreAll.get());
}

std::u16string TSpellchecker::CachePath() const
{
    return WithExtension(m_descriptionPath, u".cache");
}

bool TSpellchecker::AddLexicon(std::u16string_view path, bool create)
{
    if (!m_initialized || path.empty())
        return false;
    // The same path listed twice is refused, in the fixed list as well as the personal one. Paths
    // are compared exactly, letter case included.
    for (const auto* list : {&m_fixed, &m_editable})
        for (const TLexiconEntry& entry : *list)
            if (entry.Path == path)
                return false;
    if (create && !platform::PathExists(path) && !platform::SaveStringToFile(path, ""))
        return false;
    m_editable.push_back({std::u16string(path), nullptr});
    LoadLexicon(m_editable, m_editable.size() - 1, true);
    PutIgnoredWordsLast();
    m_modified = true;
    m_manager.Invalidate();
    return true;
}

bool TSpellchecker::RemoveLexicon(size_t index)
{
    if (index >= m_editable.size())
        return false;
    // Changed words are written if no other checker uses the dictionary. The file stays on disk;
    // only the description forgets it.
    if (TSpellcheckLexicon* lexicon = m_editable[index].Lexicon)
        ReleaseLexicon(lexicon);
    m_editable.erase(m_editable.begin() + std::ptrdiff_t(index));
    // Keeps the index within the list: with three dictionaries and the third current, removing one
    // leaves 1 as the current index. When the last one goes it becomes -1, and AddToLexicon then
    // chooses anew.
    if (m_currentPersonalLexicon >= int32_t(m_editable.size()))
        m_currentPersonalLexicon = int32_t(m_editable.size()) - 1;
    m_modified = true;
    m_manager.Invalidate();
    return true;
}

void TSpellchecker::DiscardChanges()
{
    // Does what Shutdown does, but releases without writing, so unsaved words are dropped with the
    // last user. Clearing m_modified as well keeps the destructor from writing the description.
    if (m_initialized) {
        // A dictionary another checker still holds stays with it, words and all.
        for (size_t i = m_lexicons.size(); i-- > 0;)
            ReleaseLexicon(m_lexicons[i], false);
        m_lexicons.clear();
        m_ignoreAll.reset();
        ClearCaches();
        m_engine.reset();
        m_initialized = false;
    }
    m_modified = false;
}

std::vector<std::u16string> TSpellchecker::LexiconWords(size_t index) const
{
    if (index >= m_editable.size() || !m_editable[index].Lexicon || !m_editable[index].Lexicon->IsWordList())
        return {};
    return m_editable[index].Lexicon->Words();
}

bool TSpellchecker::SetLexiconWords(size_t index, std::vector<std::u16string> words)
{
    if (index >= m_editable.size() || !m_editable[index].Lexicon || !m_editable[index].Lexicon->IsWordList())
        return false;
    // Stored in the form lookups use, or words with other apostrophes would not be found. The
    // description is not marked as changed, since only the contents of a listed file differ.
    for (std::u16string& word : words)
        word = NormalizeWordW(word);
    for (const std::u16string& word : words)
        NoteEntryWords(word);
    m_editable[index].Lexicon->ReplaceWords(std::move(words));
    m_manager.Invalidate();
    return true;
}

bool TSpellchecker::EditLexicon(int32_t index)
{
    TSpellingDialogs& dialogs = Services().Dialogs();
    if (!m_initialized || !dialogs.OffersDictionaryEditing())
        return false;
    // A negative index means the first personal dictionary, made on the spot when there is none.
    if (index < 0) {
        if (m_editable.empty() && !AddLexicon(NewPersonalLexiconName(), true))
            return false;
        index = 0;
    }
    if (size_t(index) >= m_editable.size())
        return false;
    return dialogs.EditPersonalDictionary(*this, size_t(index));
}

bool TSpellchecker::AddToLexicon(std::u16string_view word, int32_t dictionary)
{
    if (!m_initialized || word.empty())
        return false;
    // An index outside the list, such as -1, means the dictionary last added to, else the first.
    // When there is none a new one is made; LoadLexicon creates its file, and m_modified sees to
    // it that the description will list it.
    if (dictionary < 0 || size_t(dictionary) >= m_editable.size()) {
        if (m_editable.empty()) {
            m_editable.push_back({NewPersonalLexiconName(), nullptr});
            LoadLexicon(m_editable, 0, true);
            m_modified = true;
            PutIgnoredWordsLast();
        }
        dictionary = m_currentPersonalLexicon >= 0 && size_t(m_currentPersonalLexicon) < m_editable.size()
                         ? m_currentPersonalLexicon
                         : 0;
    }
    TSpellcheckLexicon* lexicon = m_editable[size_t(dictionary)].Lexicon;
    if (!lexicon || !lexicon->IsWordList())
        return false;
    m_currentPersonalLexicon = dictionary;
    const std::u16string normal = NormalizeWordW(word);
    lexicon->AddWord(normal);
    // A phrase may be longer than those met so far, and CheckInContext has to know how many
    // neighbours to try.
    NoteEntryWords(normal);
    m_manager.Invalidate();
    return true;
}

void TSpellchecker::IgnoreAll(std::u16string_view word)
{
    if (!m_ignoreAll)
        m_ignoreAll = TSpellcheckLexicon::MakeWordList(m_language);
    m_ignoreAll->AddWord(NormalizeWordW(word));
    // These words last for the session only and have no file, so the list must not look as if it
    // needed saving.
    m_ignoreAll->SetModified(false);
    m_manager.Invalidate();
}

bool TSpellchecker::HasIgnoredWords() const
{
    return m_ignoreAll && !m_ignoreAll->Words().empty();
}

void TSpellchecker::ClearIgnored()
{
    if (!m_ignoreAll)
        return;
    // The new list takes the old one's slot in m_lexicons before the old one is destroyed, so no
    // pointer is left dangling and the order stays.
    std::unique_ptr<TSpellcheckLexicon> fresh = TSpellcheckLexicon::MakeWordList(m_language);
    std::replace(m_lexicons.begin(), m_lexicons.end(), m_ignoreAll.get(), fresh.get());
    m_ignoreAll = std::move(fresh);
    ClearCaches();
}

bool TSpellchecker::IsIgnored(std::u16string_view word) const
{
    return m_ignoreAll && m_ignoreAll->Contains(NormalizeWordW(word));
}

void TSpellchecker::AddChangeAll(std::u16string_view word, std::u16string_view replacement)
{
    // Lookup tests this map before the lexicons and answers Forced with the replacement as the
    // only suggestion. An answer cached earlier for the wrong word would hide that, hence the
    // clearing.
    m_changeAll[std::u16string(word)] = std::u16string(replacement);
    m_wrongCache.clear();
}

bool TSpellchecker::EngineSpell(std::u16string_view word) const
{
    // Phrases from CheckInContext are not put to the engine, which is asked about single words;
    // they can only match entries of the other lexicons. The word goes in the encoding the
    // description gives for the dictionary.
    if (!m_engine || word.find(u' ') != std::u16string_view::npos)
        return false;
    return m_engine->Spell(m_utfDictionaries ? host::Utf16ToUtf8(word)
                                             : host::EncodeCodePage(word, m_codePage));
}

int TSpellchecker::CheckWord(std::u16string_view word, bool useCache,
                             std::vector<std::u16string>* suggestions, model::TLanguageId textLanguage)
{
    // The steps go from cheap to costly: cached answers, words exempt by their form or the
    // options, then Lookup. Only a result that is not Correct has its suggestions reworked, and
    // storing comes last so that the cache holds the finished ones.
    if (suggestions)
        suggestions->clear();
    // A wrong word asked again (the spelling menu reopened) takes its suggestions from the cache.
    const TWrongKey key{std::u16string(word), textLanguage, m_manager.Options()};
    if (useCache && suggestions) {
        if (const auto it = m_wrongCache.find(key); it != m_wrongCache.end()) {
            *suggestions = it->second.second;
            return it->second.first;
        }
    }
    // The first apostrophe typed decides the form for all suggestions. The lookup works on the
    // straight one, and the typed form is put back at the end.
    char16_t typedApostrophe = u'\'';
    for (char16_t c : word)
        if (IsApostropheCharW(c)) {
            typedApostrophe = c;
            break;
        }
    const std::u16string normal = NormalizeWordW(word);
    if (normal.empty())
        return CheckResult::Correct;
    if (useCache && m_correctCache.count(normal))
        return CheckResult::Correct;
    // A word the language's code page cannot hold is left unchecked.
    bool lossy = false;
    (void)host::EncodeCodePage(normal, m_codePage, &lossy);
    if (lossy)
        return CheckResult::Correct;
    const uint32_t options = m_manager.Options();
    if ((options & platform::SpellFlags::IgnoreInitialCapital) && host::ToLowerChar(normal[0]) != normal[0])
        return CheckResult::Correct;
    if ((options & platform::SpellFlags::IgnoreCapitals) && IsAllCapitals(normal))
        return CheckResult::Correct;
    const bool hasDigit =
        std::any_of(normal.begin(), normal.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
    if (IsNumberLike(normal) || ((options & platform::SpellFlags::IgnoreDigits) && hasDigit))
        return CheckResult::Correct;
    if ((options & platform::SpellFlags::IgnoreMixedCase) && HasIrregularCapitals(normal))
        return CheckResult::Correct;

    // French text of Canada accepts capitals without their accents, other French text while the
    // manager's switch says so (French typography has long left them out).
    model::TLanguageId language = textLanguage;
    // FrenchCanada is the value for which LookupWithVariants tries accents on capitals, so it is
    // passed for other French text too when the manager's switch is on.
    if (Primary(textLanguage) == 12)
        language = textLanguage == FrenchCanada || m_manager.UnaccentedFrenchCapitals() ? FrenchCanada
                                                                                        : FrenchFrance;
    int result = Lookup(normal, suggestions, language);

    // English possessive and contracted endings: the stem decides.
    if (result == CheckResult::Wrong && Primary(textLanguage) == 9 && normal.size() > 2) {
        static constexpr std::u16string_view Endings[] = {u"'", u"'d", u"'ll", u"'re", u"'s", u"'ve"};
        const std::u16string lower = ToLower(normal);
        for (std::u16string_view ending : Endings) {
            if (ending.size() >= lower.size() ||
                lower.compare(lower.size() - ending.size(), ending.size(), ending) != 0)
                continue;
            if (ending == u"'" && ToUpper(normal.substr(0, normal.size() - 1)) == u"O")
                break;
            // With "dog's" the stem dog is checked by itself and its result stands for the whole
            // word. For a wrong stem, each suggestion gets the ending back as typed, capitals
            // included. Endings as long as the word are skipped above, so the stem is not empty.
            const std::u16string stem = normal.substr(0, normal.size() - ending.size());
            const std::u16string typedEnding = normal.substr(normal.size() - ending.size());
            result = CheckWord(stem, useCache, suggestions, textLanguage);
            if (result != CheckResult::Correct && suggestions)
                for (std::u16string& s : *suggestions)
                    s += typedEnding;
            break;
        }
    }
    // French suggestions take the ligatures French writes ("coeur": "cœur"), as a word typed with
    // one does.
    const bool typedLigature = std::any_of(normal.begin(), normal.end(), [](char16_t c) {
        return c == u'œ' || c == u'Œ' || c == u'æ' || c == u'Æ';
    });
    if (result != CheckResult::Correct && suggestions && (Primary(textLanguage) == 12 || typedLigature)) {
        const TAutocorrectLangOptions& options = AutocorrectEnvironment().LangOptions(textLanguage);
        // Two suggestions can become equal here, coeur and cœur for instance, so duplicates are
        // removed afterwards, keeping the first place of each.
        for (std::u16string& s : *suggestions)
            s = ApplyLigatures(options, s);
        std::vector<std::u16string> unique;
        for (std::u16string& s : *suggestions)
            AddUnique(unique, std::move(s));
        *suggestions = std::move(unique);
    }
    if (result != CheckResult::Correct && suggestions)
        for (std::u16string& s : *suggestions)
            std::replace(s.begin(), s.end(), u'\'', typedApostrophe);
    if (result == CheckResult::Correct && useCache)
        m_correctCache.insert(normal);
    if (result != CheckResult::Correct && useCache && suggestions) {
        // A simple limit: at 256 words the whole cache is emptied rather than the oldest entry
        // sought. A word dropped this way is just looked up again.
        if (m_wrongCache.size() >= 256)
            m_wrongCache.clear();
        m_wrongCache[key] = {result, *suggestions};
    }
    return result;
}

int TSpellchecker::Lookup(std::u16string_view word, std::vector<std::u16string>* suggestions,
                          model::TLanguageId language)
{
    if (suggestions)
        suggestions->clear();
    // Comes before the forbidden words and the lexicons, so a word to be changed throughout is
    // reported even if a lexicon knows it.
    if (auto it = m_changeAll.find(std::u16string(word)); it != m_changeAll.end()) {
        if (suggestions)
            suggestions->push_back(it->second);
        return CheckResult::Forced;
    }
    // A forbidden word is wrong even when a lexicon, the engine or the Roman numeral rule below
    // would accept it.
    const bool forbidden = IsForbidden(word);
    int result = CheckResult::Wrong;
    if (!forbidden && LookupWithVariants(word, language))
        result = CheckResult::Correct;
    if (result == CheckResult::Wrong && !forbidden) {
        // Roman numbers up to 2500 pass: MMD does, MMDI (2501) does not. RomanValue reads capitals
        // only, so small letters get no such pass.
        const int32_t roman = RomanValue(word);
        if ((roman > 0 && roman <= 2500) || word == u"&")
            result = CheckResult::Correct;
    }
    if (result == CheckResult::Wrong && suggestions) {
        BuildSuggestions(word, *suggestions, language);
        // A word the user forbade is never offered.
        std::erase_if(*suggestions, [&](const std::u16string& s) {
            return (forbidden && host::CompareLanguageText(s, word, uint16_t(model::Raw(language)),
                                                           host::TCaseRule::Ignore) == 0) ||
                   IsForbidden(s);
        });
    }
    return result;
}

bool TSpellchecker::LookupWithVariants(std::u16string_view word, model::TLanguageId language)
{
    if (LookupInLexicons(word))
        return true;
    // English and French lexicons may spell the ligatures out ("coeur" for "cœur").
    if (Primary(language) == 9 || Primary(language) == 12) {
        std::u16string spelled(word);
        if (ExpandLigaturesW(spelled) && LookupInLexicons(spelled))
            return true;
    }
    if (language == GermanSwitzerland) {
        std::u16string form(word);
        bool replaced = false;
        // Searched from the second letter on: Strasse becomes Straße. All the pairs found are
        // replaced together and the result is looked up once, so forms with only some of them
        // replaced are not tried.
        for (size_t at = form.find(u"ss", 1); at != std::u16string::npos; at = form.find(u"ss", at + 1)) {
            form.replace(at, 2, u"ß");
            replaced = true;
        }
        if (replaced && LookupInLexicons(form))
            return true;
    }
    if (language == FrenchCanada && HasUpperLetter(word)) {
        // Capitals written without their accents: each of the first four capital vowels is tried
        // bare and with grave, acute and circumflex accents.
        static constexpr std::u16string_view Vowels = u"AEIOU";
        static constexpr std::u16string_view Accented[] = {u"AÀÁÂ", u"EÈÉÊ", u"IÌÍÎ", u"OÒÓÔ", u"UÙÚÛ"};
        // With four letters for each of at most four vowels, no more than 4 * 4 * 4 * 4 = 256
        // forms are tried. ECOLE has three vowels, so up to 64 forms, ÉCOLE among them.
        std::vector<size_t> positions;
        for (size_t i = 0; i < word.size() && positions.size() < 4; ++i)
            if (Vowels.find(word[i]) != std::u16string_view::npos)
                positions.push_back(i);
        if (!positions.empty()) {
            std::u16string form(word);
            std::function<bool(size_t)> vary = [&](size_t k) -> bool {
                // The unchanged word has been looked up at the start of the method and is skipped.
                if (k == positions.size())
                    return form != word && LookupInLexicons(form);
                const std::u16string_view forms = Accented[Vowels.find(word[positions[k]])];
                for (char16_t c : forms) {
                    form[positions[k]] = c;
                    if (vary(k + 1))
                        return true;
                }
                // Puts the typed letter back after the last form failed, so the levels above go on
                // from an unaltered position.
                form[positions[k]] = word[positions[k]];
                return false;
            };
            if (vary(0))
                return true;
        }
    }
    if (word.size() > 4 && word[0] == u'M') {
        auto tryPrefix = [&](std::u16string_view prefix) {
            if (word.substr(0, prefix.size()) != prefix)
                return false;
            const std::u16string_view rest = word.substr(prefix.size());
            if (!IsAllCapitals(rest))
                return false;
            // McDONALD is looked up as McDonald and MacDONALD as MacDonald. The rest must be all
            // capitals, which leaves words such as Machine out.
            const std::u16string form = std::u16string(prefix) + rest[0] + ToLower(rest.substr(1));
            return LookupInLexicons(form);
        };
        if (tryPrefix(u"Mc") || tryPrefix(u"Mac"))
            return true;
    }
    return false;
}

bool TSpellchecker::LookupInLexicons(std::u16string_view word, std::vector<std::u16string>* direct,
                                     std::vector<std::u16string>* stored)
{
    const bool matchCase = !m_caseMatchingOff && (m_manager.Options() & platform::SpellFlags::MatchCase) != 0;
    // The first acceptable match ends the search, so direct and stored are complete only when the
    // result is false.
    for (TSpellcheckLexicon* lexicon : m_lexicons) {
        if (lexicon->Kind() == TLexiconKind::Engine) {
            if (EngineSpell(word))
                return true;
            continue;
        }
        for (const TLexiconMatch& match : lexicon->FindAll(word)) {
            if (!match.Replacements.empty()) {
                // A known misspelling: its corrections are the suggestions.
                if (stored)
                    for (const std::u16string& r : match.Replacements)
                        AddUnique(*stored, r);
                // Such an entry does not make the word correct, but the search goes on, and
                // another entry or lexicon may still accept it.
                continue;
            }
            if (!matchCase || CaseCompatible(word, match.Entry))
                return true;
            // The word in another case ("paris" for "Paris").
            if (direct && match.Entry.find(u' ') == std::u16string::npos)
                AddUnique(*direct, match.Entry);
        }
    }
    return IsExceptionWord(word, matchCase);
}

bool TSpellchecker::IsForbidden(std::u16string_view word) const
{
    // A forbidden word is stored in a word list with a hyphen before it: -foo forbids foo. A word
    // that already begins with a hyphen is looked for as it is.
    const std::u16string dashed = word.starts_with(u'-') ? std::u16string(word) : u"-" + std::u16string(word);
    for (const TSpellcheckLexicon* lexicon : m_lexicons)
        if (lexicon->IsWordList() && lexicon->Contains(dashed))
            return true;
    return false;
}

bool TSpellchecker::CheckInContext(std::u16string_view word, const std::vector<std::u16string>& before,
                                   const std::vector<std::u16string>& after, model::TLanguageId language)
{
    const std::u16string normal = NormalizeWordW(word);
    // m_contextWords is the most spaces seen in an entry, so more neighbours could not complete a
    // phrase. At 0 the loops have nothing to try and the result is false.
    const size_t previous = std::min(before.size(), size_t(m_contextWords));
    const size_t following = std::min(after.size(), size_t(m_contextWords));
    for (size_t i = 0; i <= previous; ++i) {
        for (size_t j = 0; j <= following; ++j) {
            if (i == 0 && j == 0)
                continue;
            std::u16string text = normal;
            // before[0] is the nearest word, as each one goes in front of the text: for priori
            // with "a" before it, i = 1 and j = 0 give "a priori". after likewise starts with the
            // nearest word.
            for (size_t k = 0; k < i; ++k)
                text = NormalizeWordW(before[k]) + u' ' + text;
            for (size_t k = 0; k < j; ++k)
                text += u' ' + NormalizeWordW(after[k]);
            // No suggestions are asked for, since many combinations are tried and only a correct
            // phrase matters.
            if (Lookup(text, nullptr, language) == CheckResult::Correct &&
                text.find(u' ') != std::u16string::npos && RomanValue(text) == 0)
                return true;
        }
    }
    return false;
}

} // namespace language
