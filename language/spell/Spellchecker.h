#pragma once

// One spell checker: one language, its description file, its lexicons or the system engine.

#include "host/base/TResult.h"
#include "model/LanguageId.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace host {
class TSpellEngine;
}

namespace language {

/// The path with its extension replaced by `extension` (added when it has none; "" removes it).
std::u16string WithExtension(std::u16string_view path, std::u16string_view extension);

class TSpellcheckLexicon;
class TSpellcheckManager;

/// Results of a word check.
namespace CheckResult {
enum : int { Correct = 0, Forced = 1, Wrong = 2 };
}

/// One lexicon file named by the description, with the lexicon loaded for it (not owned: the
/// manager shares lexicons between checkers).
struct TLexiconEntry {
    std::u16string Path;
    TSpellcheckLexicon* Lexicon = nullptr;
};

/// A spell checker for one language, made by the manager for one description file (".cvk") and
/// owned by it. Words are UTF-16; a word that the language's code page cannot hold is not checked.
class TSpellchecker {
public:
    TSpellchecker(TSpellcheckManager& manager, std::u16string descriptionPath);
    ~TSpellchecker();
    TSpellchecker(const TSpellchecker&) = delete;
    TSpellchecker& operator=(const TSpellchecker&) = delete;

    /// Reads the description; false (nothing said) when it cannot be read.
    bool LoadDescription();
    /// Writes the description through a temporary file; an error says why it failed.
    host::TStatus SaveDescription();
    /// Opens the lexicons or the engine; false when the checker cannot start.
    bool Initialize();
    void Shutdown();
    /// Starts a started checker again, keeping its ignored words.
    void ReloadLexicons();
    void ClearCaches();

    /// A `CheckResult` (`Forced`: wrong with a forced replacement, the only suggestion). With a
    /// list, a wrong word gets its suggestions, best first.
    int CheckWord(std::u16string_view word, bool useCache, std::vector<std::u16string>* suggestions,
                  model::TLanguageId textLanguage);
    /// The decision on a normalised word, without the ignore options and the cache.
    int Lookup(std::u16string_view word, std::vector<std::u16string>* suggestions,
               model::TLanguageId language);
    /// Whether the word is correct together with its neighbours (multi-word entries such as
    /// "New York"); the neighbours are given nearest first.
    bool CheckInContext(std::u16string_view word, const std::vector<std::u16string>& before,
                        const std::vector<std::u16string>& after, model::TLanguageId language);

    /// The form a word is usually written in: the lexicon's when the word in lower case is only
    /// known with capitals, else the lower-case form when it is known, else the form with the
    /// fewest capitals met so far. Kept until the checkers' generation moves on.
    std::u16string GetCaseForm(std::u16string_view word);
    /// The correction autocorrection knows for a typo of the checker's language (the replacements
    /// whose text holds no "^"); false when the word is none.
    bool KnownTypo(std::u16string_view word, std::u16string& correction);

    void IgnoreAll(std::u16string_view word);
    bool IsIgnored(std::u16string_view word) const;
    bool HasIgnoredWords() const;
    /// Forgets the ignored words (the caller invalidates the results).
    void ClearIgnored();
    /// Adds a word to a personal dictionary (-1: a new one is made first); false when it cannot.
    bool AddToLexicon(std::u16string_view word, int32_t dictionary);
    void AddChangeAll(std::u16string_view word, std::u16string_view replacement);
    /// The full path of the first free "Mon dictionnaire %d.tlx" in the spell-check folder.
    std::u16string NewPersonalLexiconName() const;
    /// Adds a personal dictionary file to a started checker (`create`: an empty file is made
    /// when it is missing; an existing file is taken as it is). False when the checker is not
    /// started or already names the file.
    bool AddLexicon(std::u16string_view path, bool create);
    /// Takes a personal dictionary out of the checker; its file stays. False for no such index.
    bool RemoveLexicon(size_t index);
    /// Forgets every unsaved change (the description and the words added to its personal
    /// dictionaries) and stops the checker: nothing of it is written afterwards.
    void DiscardChanges();
    /// The completion cache beside the description (".cache").
    std::u16string CachePath() const;
    /// The words of a personal dictionary of a started checker (empty for no such dictionary).
    std::vector<std::u16string> LexiconWords(size_t index) const;
    /// Gives a personal dictionary its words anew; every result becomes stale. False for no such
    /// dictionary.
    bool SetLexiconWords(size_t index, std::vector<std::u16string> words);
    /// Lets the user edit a personal dictionary's words (-1: the first, made when there is none)
    /// through the editor the dialogs install. False when nothing was changed.
    bool EditLexicon(int32_t index);

    const std::u16string& DescriptionPath() const { return m_descriptionPath; }
    bool DescriptionLoaded() const { return m_descriptionLoaded; }
    bool Initialized() const { return m_initialized; }
    bool UsesEngine() const { return m_usesEngine; }
    bool UtfDictionaries() const { return m_utfDictionaries; }
    bool Modified() const { return m_modified; }
    /// Words typed in this language are collected for completion ("Recueillir les mots
    /// dactylographiés"); kept in the description.
    bool CollectsWords() const { return m_collectsWords; }
    void SetCollectsWords(bool collects)
    {
        m_modified = m_modified || collects != m_collectsWords;
        m_collectsWords = collects;
    }
    model::TLanguageId Language() const { return m_language; }
    uint16_t CodePage() const { return m_codePage; }
    int32_t ContextWords() const { return m_contextWords; }
    const std::vector<TLexiconEntry>& FixedLexicons() const { return m_fixed; }
    const std::vector<TLexiconEntry>& EditableLexicons() const { return m_editable; }
    /// Look-up order: fixed lexicons last first, editable ones last first, ignored words.
    const std::vector<TSpellcheckLexicon*>& Lexicons() const { return m_lexicons; }

    /// How often the user typed a word or phrase (the typing history); ranks suggestions that
    /// follow the direct ones. Unset: the counts of the checker's completion lists.
    std::function<int32_t(std::u16string_view)> TypedCount;

private:
    void LoadLexicon(std::vector<TLexiconEntry>& list, size_t index, bool editable);
    /// `write`: a personal dictionary that was changed is written back when it goes.
    void ReleaseLexicon(TSpellcheckLexicon* lexicon, bool write = true);
    /// The ignored words stay last in the look-up order.
    void PutIgnoredWordsLast();
    void NoteEntryWords(std::u16string_view entry);
    bool LookupWithVariants(std::u16string_view word, model::TLanguageId language);
    /// Whether a lexicon accepts the word. With `direct`, the entries equal to the word without
    /// case are added there; with `stored`, a known misspelling's corrections.
    bool LookupInLexicons(std::u16string_view word, std::vector<std::u16string>* direct = nullptr,
                          std::vector<std::u16string>* stored = nullptr);
    bool IsForbidden(std::u16string_view word) const;
    /// The single words of the language's autocorrect exception lists ("kHz", "etc."), accepted
    /// after every other lexicon.
    void LoadExceptionWords();
    bool IsExceptionWord(std::u16string_view word, bool matchCase) const;
    int32_t TypingHistoryCount(std::u16string_view text);
    bool EngineSpell(std::u16string_view word) const;
    // The suggestions (Suggestions.cpp).
    void BuildSuggestions(std::u16string_view word, std::vector<std::u16string>& out,
                          model::TLanguageId language);
    bool LookupForm(std::u16string_view form, model::TLanguageId language, bool matchCase);
    void WildcardLookup(std::u16string_view form, size_t at, std::vector<std::u16string>& out);
    void SuggestAccents(std::u16string_view word, std::vector<std::u16string>& out,
                        model::TLanguageId language);
    size_t SuggestPrefixSplits(std::u16string_view word, size_t length, std::vector<std::u16string>& out,
                               model::TLanguageId language);
    const std::u16string& Letters();

    TSpellcheckManager& m_manager;
    std::u16string m_descriptionPath;
    bool m_descriptionLoaded = false;
    bool m_initialized = false;
    bool m_modified = false;
    bool m_usesEngine = false;
    bool m_utfDictionaries = true;
    bool m_collectsWords = true;
    model::TLanguageId m_language{};
    uint16_t m_codePage = 1252;
    int32_t m_contextWords = 3;
    int32_t m_currentPersonalLexicon = -1;
    std::vector<TLexiconEntry> m_fixed;
    std::vector<TLexiconEntry> m_editable;
    std::vector<TSpellcheckLexicon*> m_lexicons;
    std::unique_ptr<TSpellcheckLexicon> m_ignoreAll;
    std::map<std::u16string, std::u16string> m_changeAll;
    std::unique_ptr<host::TSpellEngine> m_engine;
    std::set<std::u16string> m_correctCache;
    /// Wrong words with their result and suggestions, by word, text language and options.
    using TWrongKey = std::tuple<std::u16string, model::TLanguageId, uint32_t>;
    std::map<TWrongKey, std::pair<int, std::vector<std::u16string>>> m_wrongCache;
    bool m_caseMatchingOff = false;
    std::u16string m_letters;
    std::unique_ptr<TSpellcheckLexicon> m_exceptions;
    /// Known typos: the replacements' texts in lower case with their corrections, sorted, and the
    /// options and revision they were read from.
    std::vector<std::pair<std::u16string, std::u16string>> m_knownTypos;
    const void* m_knownTyposFrom = nullptr;
    uint32_t m_knownTyposRevision = 0;
    /// Preferred case forms by lower-case word: the form, and whether it came from a lexicon.
    std::map<std::u16string, std::pair<std::u16string, bool>> m_caseForms;
    uint32_t m_caseFormGeneration = 0;
};

// Helpers of the word check, shared with the tokenizer.
bool IsApostropheCharW(char16_t c);
/// Apostrophe characters become "'", the no-break hyphen "-".
std::u16string NormalizeWordW(std::u16string_view word);
/// Every character a digit, "-" or "." (the empty word too).
bool IsNumberLike(std::u16string_view word);
/// The value of a word of capital Roman digits; 0 when it is not one.
int32_t RomanValue(std::u16string_view word);
bool HasIrregularCapitals(std::u16string_view word);
/// True when the typed word may stand for the entry: identical, or the entry in lower case, or the
/// word in capitals, without irregular capitals in the word.
bool CaseCompatible(std::u16string_view typed, std::u16string_view entry);
/// Languages whose checkers are looked up together: English by region, a few by full id, the
/// rest by primary language.
model::TLanguageId CheckerLanguageKey(model::TLanguageId language);
/// The index of a language in the table of languages a checker can be had for; -1 when absent.
int32_t SupportedLanguageIndex(model::TLanguageId language);

} // namespace language
