#pragma once

// Which words are forms of one another, per language: the built-in groups of
// inflected forms and homophones, and the user's own lists, stored in the
// settings as one compressed blob.

#include "host/base/TResult.h"
#include "model/LanguageId.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace language {

/// A sorted index: every word of a group list with the number of its line.
using TWordIndex = std::vector<std::pair<std::string, uint32_t>>;

/// One language's word data (8-bit UTF-8 text), owned by TOverusedWords.
struct TOverusedLangData {
    int32_t Lang = 0; ///< primary language id
    std::vector<std::string> InflectedForms;
    TWordIndex InflectedIndex;
    TWordIndex HomophoneIndex;
    std::vector<std::string> CustomInflected;
    std::vector<std::string> CustomHomophones;
    TWordIndex CustomInflectedIndex;
    TWordIndex CustomHomophoneIndex;
    std::vector<std::string> UserPairs;   ///< sorted, "word,word"
    std::vector<std::string> UserPhrases; ///< sorted
    std::string DefaultIgnoredPairs;      ///< CR LF joined; English only

    /// Rebuilds the two user indexes: a user group sharing a word with an earlier
    /// one is appended to it (after a ',') and removed.
    void BuildIndexes();
    /// Appends to `target` every word of the group of `word` (case-insensitive),
    /// each with `tag`; nothing when the word is in no group.
    static void AddRelatedWords(std::string_view word, int32_t tag,
                                std::vector<std::pair<std::string, int32_t>>& target, const TWordIndex& index,
                                const std::vector<std::string>& groups);
    /// True when the data equals what a language starts with, so it is not stored.
    bool IsDefault() const;
};

/// One record of the stored blob.
struct TOverusedRecord {
    uint32_t Lang = 0;
    std::string Inflected, Homophones, Pairs, Phrases; ///< lines joined by CR LF
};

/// Inflates the stored blob and reads its records; an error when it is damaged
/// (the records read before the damage are not used).
host::TResult<std::vector<TOverusedRecord>> ParseOverusedBlob(std::string_view compressed);
/// The blob of the records (a zlib stream).
std::string BuildOverusedBlob(const std::vector<TOverusedRecord>& records);

/// The deflated built-in word-group resource of a name ("INFLECTEDFORMS_9"), if any.
using TWordGroupResource = std::function<std::optional<std::string>(std::string_view name)>;

/// The word data of every language asked for during the run, made from the
/// stored blob on first request.
class TOverusedWords {
public:
    /// `blob`: the stored blob as read from the settings (may be empty).
    TOverusedWords(std::vector<uint8_t> blob, TWordGroupResource resources, std::u16string cacheFolder);
    ~TOverusedWords();

    /// The data of a language (its primary id), made on first request.
    TOverusedLangData& GetLangData(int32_t languageId);
    /// The blob to store: the stored one unchanged when no data was made, else
    /// one record per language that differs from its start.
    std::vector<uint8_t> StoredBlob() const;
    /// True when the blob could not be read (it is then dropped, not rewritten).
    bool BlobWasDamaged() const { return m_damaged; }

private:
    TOverusedLangData& Add(int32_t lang, const TOverusedRecord* record);

    std::vector<uint8_t> m_blob;
    TWordGroupResource m_resources;
    std::u16string m_cacheFolder;
    std::vector<std::unique_ptr<TOverusedLangData>> m_languages;
    bool m_damaged = false;
};

} // namespace language

namespace language {

/// The program's word data, made on first use from the blob the options hold
/// (which marks the data as in use in the options holder's flags).
TOverusedWords& GetOverusedWords();
/// True once GetOverusedWords made the data in this run.
bool OverusedWordsInUse();

/// The forms of a word (in lower case, itself among them) that completion takes for one word: its
/// group in the user's inflected forms, then in the built-in ones; a word in neither gets the forms
/// its endings give (a plural "s" in French; the usual English endings).
std::vector<std::u16string> RelatedWordForms(std::u16string_view word, model::TLanguageId language);

} // namespace language
