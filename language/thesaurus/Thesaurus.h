#pragma once

// The thesaurus of a language: the ".thes" file of the spelling folder read into
// head words and their meaning lines, and what the synonyms dialog shows of it.

#include "model/LanguageId.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace language {

/// One ".thes" file in memory: its text and its head words, sorted
/// case-insensitively. Kept for the whole run once read.
class TThesData {
public:
    /// Reads a file's bytes. False when they are no valid thesaurus (no
    /// byte-order mark, a bad head line, a count running past the end): the
    /// entries read before the fault stay, sorted, so lookups still work.
    bool Load(std::string_view bytes);

    size_t Count() const { return m_entries.size(); }
    const std::u16string& HeadWord(size_t index) const { return m_entries[index].Word; }
    /// The entry of a word (case-insensitive, blanks around it ignored), or -1.
    int32_t Find(std::u16string_view word) const;
    /// The meaning lines of an entry, empty lines dropped.
    std::vector<std::u16string_view> MeaningLines(size_t index) const;
    /// Head words sharing the word's first L, L - 1, L - 2 characters (L its
    /// length), longest prefix first, other than the word itself; at most `limit`.
    std::vector<size_t> Suggestions(std::u16string_view word, size_t limit = 128) const;

private:
    struct TEntry {
        std::u16string Word;
        size_t Start = 0; // the block of meaning lines in m_text
        size_t Length = 0;
    };
    std::u16string m_text;
    std::vector<TEntry> m_entries;
};

/// The definitions of `word` as hyper-box markup: a back link (numbers 1, 0)
/// when `withBackLink`, then each meaning line numbered when there are several,
/// its part of speech and its synonyms, the head words among them linked
/// (numbers 0 and the head word's index).
std::u16string ThesaurusDefinitions(const TThesData& data, std::u16string_view word, bool withBackLink);

/// The languages with a thesaurus (by primary language).
bool IsThesaurusLanguage(model::TLanguageId language);
/// The full name of a language's ".thes" file in the spelling folder ("English
/// (American).thes" for every English), empty when the language has none.
std::u16string GetThesaurusFileName(model::TLanguageId language);

/// The thesaurus of a file, read on first use and kept for the run; null when
/// the file cannot be read. A damaged file is reported once with its name.
const TThesData* GetThesaurus(const std::u16string& fileName);

} // namespace language
