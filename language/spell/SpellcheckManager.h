#pragma once

// The one spell-check service: the checkers of the spell-check folder and the lexicons they share.

#include "model/LanguageId.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace language {

class TSpellchecker;
class TSpellcheckLexicon;

/// Owns one checker per description file of the spell-check folder, hands out the checker of a
/// language and starts it on first need. A checker that cannot start is off until the program
/// ends (its file stays as it is) and is reported once.
class TSpellcheckManager {
public:
    /// `folder`: the spell-check folder, with a trailing '/'.
    explicit TSpellcheckManager(std::u16string folder);
    ~TSpellcheckManager();
    TSpellcheckManager(const TSpellcheckManager&) = delete;
    TSpellcheckManager& operator=(const TSpellcheckManager&) = delete;

    const std::u16string& Folder() const { return m_folder; }
    /// Makes a checker for each description with a language (sub-folders' files first).
    void EnumerateCheckers();
    /// The checker of a text's language; with `initialize` started (nullptr when it cannot be).
    TSpellchecker* GetChecker(model::TLanguageId language, bool initialize);
    /// Whether a readable description serves the language; starts nothing.
    bool SupportsLanguage(model::TLanguageId language);
    /// Every result so far is stale: the generation moves on and the caches empty.
    void Invalidate();
    void ReloadCheckers();
    uint32_t Generation() const { return m_generation; }
    const std::vector<std::unique_ptr<TSpellchecker>>& Checkers() const { return m_checkers; }
    /// Frees every checker, the last first (each writes what it changed).
    void FreeCheckers();
    /// Frees the checker at an index and takes it out of the list.
    void RemoveChecker(size_t index);
    /// Languages met without a checker although one could be installed, in order met.
    const std::vector<model::TLanguageId>& MissingLanguages() const { return m_missingLanguages; }

    /// The spell-check option word: the settings' unless a test pinned it.
    uint32_t Options() const;
    void PinOptions(std::optional<uint32_t> options) { m_pinnedOptions = options; }

    /// French words in capitals may lack their accents ("ECOLE" for "ÉCOLE"); on unless turned off.
    bool UnaccentedFrenchCapitals() const { return m_unaccentedCapitals; }
    void SetUnaccentedFrenchCapitals(bool on) { m_unaccentedCapitals = on; }

    /// Called after each invalidation (the documents restart their background checks).
    std::function<void()> OnInvalidate;

    // Lexicons shared by path between checkers.
    TSpellcheckLexicon* FindSharedLexicon(std::u16string_view path) const;
    TSpellcheckLexicon* AddSharedLexicon(std::u16string_view path,
                                         std::unique_ptr<TSpellcheckLexicon> lexicon);
    void DropSharedLexicon(TSpellcheckLexicon* lexicon);
    size_t SharedLexiconCount() const { return m_shared.size(); }

private:
    TSpellchecker* InitializeChecker(size_t index);
    void DisableBrokenChecker(size_t index);

    std::u16string m_folder;
    uint32_t m_generation = 1;
    std::vector<std::unique_ptr<TSpellchecker>> m_checkers;
    std::map<std::u16string, std::unique_ptr<TSpellcheckLexicon>, std::less<>> m_shared;
    std::vector<model::TLanguageId> m_missingLanguages;
    std::set<std::u16string> m_disabled;
    std::optional<uint32_t> m_pinnedOptions;
    bool m_unaccentedCapitals = true;
};

/// The program's manager, made on first use over the user's spell-check folder.
TSpellcheckManager& GetSpellcheckManager();
/// Replaces the program's manager (tests give their own folder); nullptr forgets it.
void SetSpellcheckManager(std::unique_ptr<TSpellcheckManager> manager);
bool HasSpellcheckManager();

} // namespace language
