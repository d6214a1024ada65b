#pragma once

// Where a word of a language may be hyphenated: the patterns of the language's
// ".hyph" file and the user's hyphenated words, which win over them.

#include "layout/Hyphenation.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class TSettingsStorage;
}

namespace language {

class THyphTrie;
struct THyphPatternLines;

/// The hyphenation data of one language: its pattern file and the user's
/// hyphenated words. Owned by the manager for the whole run.
class TLangHyphData final : public layout::TLangHyphData {
public:
    /// `lines` null: no patterns (only the exceptions work).
    TLangHyphData(uint16_t key, const THyphPatternLines* lines);
    ~TLangHyphData() override;

    uint16_t Lang() const { return m_lang; }
    int32_t LeftHyphenMin() const { return m_leftMin; }
    int32_t RightHyphenMin() const { return m_rightMin; }
    size_t PatternCount() const { return m_patternCount; }
    size_t ExceptionCount() const { return m_exceptionWords.size(); }
    /// The exception words without hyphens, sorted case-insensitively; entry i
    /// belongs to entry i of ExceptionForms.
    const std::vector<std::u16string>& ExceptionWords() const { return m_exceptionWords; }
    const std::vector<std::u16string>& ExceptionForms() const { return m_exceptionForms; }
    /// Replaces the exceptions by hyphenated forms in any order ("com-bi-nai-son");
    /// forms the settings cannot keep are dropped.
    void SetExceptionForms(const std::vector<std::u16string>& forms);

    /// The offsets (characters before the hyphen) where the word may break,
    /// ascending; an exception gives exactly the breaks of its form.
    void GetBreaks(std::u16string_view word, std::vector<int32_t>& breaks) const;

    bool HasData() const override { return m_patternCount != 0 || !m_exceptionWords.empty(); }
    /// GetBreaks through a small memory of the words asked for last: line fitting asks for the
    /// same words again and again.
    void HyphenatePoints(std::u16string_view word, std::vector<int32_t>& points) const override;

private:
    uint16_t m_lang;
    int32_t m_leftMin = 2;
    int32_t m_rightMin = 2;
    size_t m_patternCount = 0;
    std::unique_ptr<THyphTrie> m_trie;
    std::vector<std::u16string> m_exceptionWords;
    std::vector<std::u16string> m_exceptionForms;
    mutable std::vector<uint8_t> m_values; // scratch of one match

    /// One word remembered with its breaks, at the slot its letters choose.
    struct TRemembered {
        std::u16string Word;
        std::vector<int32_t> Breaks;
        bool Used = false;
    };
    static constexpr size_t RememberedSlots = 1024;
    mutable std::vector<TRemembered> m_remembered; // made on first use, emptied with the exceptions
};

/// False for a hyphenated form the settings cannot keep: no letters, a '|' or a
/// control character.
bool IsStorableHyphForm(std::u16string_view form);

/// Where the manager finds a language's pattern file and tells that it lacks one.
class THyphFiles {
public:
    virtual ~THyphFiles();
    /// The full name of the ".hyph" file of a checker key, empty when there is none.
    virtual std::u16string PatternFile(uint16_t key) = 0;
    /// A supported language has no checker or no pattern file: its module may be offered.
    virtual void LanguageMissing(uint16_t key) = 0;
};

/// The pattern files seeded in the user's spelling folder ("<name>.hyph").
THyphFiles& SeededHyphFiles();

/// The hyphenation data of every language asked for during the run, in the order
/// they were made; the layout's hyphenation service.
class THyphManager final : public layout::THyphManager {
public:
    explicit THyphManager(THyphFiles& files);
    ~THyphManager() override;

    /// The data of a language, made on first request; never null. Languages share
    /// the data of their checker's key (French of Canada that of 1036).
    TLangHyphData& GetLangData(model::TLanguageId language);
    const layout::TLangHyphData& LanguageData(model::TLanguageId language) override
    {
        return GetLangData(language);
    }

    /// The languages made so far.
    size_t Count() const { return m_languages.size(); }
    /// Reads the stored exceptions of every language before the settings file is
    /// rewritten, then writes those of every language that has some into section
    /// "Hyphenation" of `target`. `source` is the store the settings came from.
    void SaveExceptions(platform::TSettingsStorage& source, platform::TSettingsStorage& target);

private:
    TLangHyphData& Make(uint16_t key, bool withPatterns);

    THyphFiles& m_files;
    std::vector<std::unique_ptr<TLangHyphData>> m_languages;
    /// The language last asked for and its data (the data never move or go).
    model::TLanguageId m_lastId{};
    TLangHyphData* m_last = nullptr;
};

/// The program's manager, made on first use over the seeded files.
THyphManager& GetHyphManager();

/// The stored hyphenated forms of a checker key in the form the settings'
/// version gives (empty when there are none).
std::vector<std::u16string> ReadStoredHyphExceptions(platform::TSettingsStorage& store, uint16_t key);

} // namespace language
