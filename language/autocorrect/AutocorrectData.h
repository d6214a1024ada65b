#pragma once

// What autocorrection knows of a language: its exception lists, replacements,
// ordinals, quote style and spacing signs, loaded from the built-in lists and
// the user's changes in the settings; and the small helpers other language code
// shares (ordinals, ligatures, accent-folded comparison).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class TSettingsStorage;
}

namespace language {

struct TReplaceTextPair {
    std::u16string From;
    std::u16string To;
};

/// A sorted list of words, compared with the user locale's string sort, case
/// ignored or not; duplicates allowed.
class TSortedWords {
public:
    explicit TSortedWords(bool caseSensitive = false) : m_caseSensitive(caseSensitive) {}
    bool CaseSensitive() const { return m_caseSensitive; }
    const std::vector<std::u16string>& Items() const { return m_items; }
    size_t Size() const { return m_items.size(); }
    /// Replaces the entries and sorts them.
    void Assign(std::vector<std::u16string> items);
    /// The index of an equal entry, or -1.
    int32_t Find(std::u16string_view text) const;
    void Add(std::u16string text);
    void RemoveAt(size_t index) { m_items.erase(m_items.begin() + std::ptrdiff_t(index)); }
    void Clear() { m_items.clear(); }

private:
    bool m_caseSensitive;
    std::vector<std::u16string> m_items;
};

/// A set of characters kept sorted.
using TCharSetW = std::vector<char16_t>;

/// The autocorrect options of one primary language. Made by the manager on first
/// use and kept for the run.
class TAutocorrectLangOptions {
public:
    /// Loads the language from the built-in lists and the store's section
    /// "Autocorrect\<id>".
    TAutocorrectLangOptions(int32_t langId, platform::TSettingsStorage& store);

    int32_t LangId = 0;
    bool OrdinalsSorted = false;
    TSortedWords CapSentEx{false};
    TSortedWords OtherEx{false};
    TSortedWords RplcTxt{true}; ///< entries "from" TAB "to"
    int32_t MaxReplaceLen = 0;
    bool ReplacementsChanged = false;
    /// Moves on with every change of the replacements (the spell checkers rebuild their list of
    /// known typos from them when it moved).
    uint32_t ReplacementsRevision = 0;
    bool OrdinalsEditable = false;
    std::vector<std::u16string> Ordinals;
    int32_t SpecificIndex = -1;
    int32_t Flags = 0;
    bool AllowQuotes = true;
    uint8_t Quotes = 0;
    TCharSetW SL, SR;
    bool TwoSentSpcs = true;
    bool NonbrSpcs = true;

    /// The replacement entry for `from` (case-insensitive), or -1; a `from` that
    /// is only the start of an entry's does not match it.
    int32_t FindReplacement(std::u16string_view from) const;
    TReplaceTextPair GetReplacement(size_t index) const;
    /// Adds or replaces the entry of `from`. Refused (false) for texts the
    /// settings cannot hold: empty `from`, "||", a TAB in `from`, line breaks.
    bool SetReplacement(std::u16string_view from, std::u16string_view to);
    /// Adds a word to an exception list under the same rules.
    static bool AddException(TSortedWords& list, std::u16string_view word);
    void UpdateMaxReplaceLen();

    /// Matches a word against the ordinal list; true with the suffix's offset and
    /// length inside the word.
    bool MatchOrdinal(std::u16string_view word, int32_t& suffixStart, int32_t& suffixLength);
    void SortOrdinals();

    bool IsOpeningQuote(char16_t c) const;
    bool IsClosingQuote(char16_t c) const;
    bool IsOpeningMark(char16_t c) const;
    bool IsClosingMark(char16_t c) const;

    /// Writes the language's section: what differs from the built-in defaults.
    void Save(platform::TSettingsStorage& store) const;

    /// The defaults of the switches and sign sets for this language.
    int32_t DefaultFlags() const;
    uint8_t DefaultQuotes() const;
    TCharSetW DefaultSL() const;
    TCharSetW DefaultSR() const;
};

/// Every language's options, made on first request, written back at exit.
class TAutocorrectManager {
public:
    explicit TAutocorrectManager(platform::TSettingsStorage& store) : m_store(store) {}
    TAutocorrectLangOptions& GetLangOptions(int32_t langId);
    /// Writes every loaded language into `target`; the sections of the languages
    /// not loaded in the run are copied from the store as they stand.
    void SaveAll(platform::TSettingsStorage& target);

private:
    platform::TSettingsStorage& m_store;
    std::vector<std::unique_ptr<TAutocorrectLangOptions>> m_languages;
};

/// A built-in list, expanded ("CAPSENTEX_12", "RPLCTXT_DEF", "ORDINALS_9"; the
/// name's case is ignored); false when there is no such list.
bool GetBuiltInList(std::string_view name, std::vector<std::u16string>& lines);

/// Splits an ordinal into its number and suffix; Roman numerals (upper case)
/// when allowed. False unless both parts are there.
bool ParseOrdinal(std::u16string_view word, bool allowRoman, std::u16string& number, bool& isRoman,
                  std::u16string& suffix);

/// The French ae/oe ligature rule over a text and over one word.
std::u16string ApplyLigatures(const TAutocorrectLangOptions& options, std::u16string_view text);
std::u16string LigatureWord(const TAutocorrectLangOptions& options, std::u16string_view word);
/// Œ, œ, Æ, æ spelled out for dictionary lookups; true when the word changed.
bool ExpandLigaturesW(std::u16string& word);

/// Upper case, and for French (with flag bit 2) accented capitals folded to their letter.
std::u16string UpperCaseForCompare(const TAutocorrectLangOptions& options, std::u16string_view text);
bool SameWordFolded(const TAutocorrectLangOptions& options, std::u16string_view a, std::u16string_view b);
/// True when a word of a table (UTF-8 words) equals `word` after folding.
bool WordInTable(const char* const* table, size_t count, std::u16string_view word,
                 const TAutocorrectLangOptions& options);

/// The hexadecimal form of old settings ("^_#U" and four digits a UTF-16 unit,
/// low byte first): whole units are decoded, what does not fit is dropped.
std::u16string DecodeHexReplacement(std::u16string_view digits);

} // namespace language
