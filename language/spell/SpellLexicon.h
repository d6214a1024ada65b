#pragma once

// One set of words a spell checker consults: a compressed lexicon, a plain word list, or the
// stand-in for the system engine's dictionary.

#include "host/base/TResult.h"
#include "model/LanguageId.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace language {

enum class TLexiconKind : uint8_t {
    Compressed, ///< a ".zlx" file, read only
    WordList,   ///< a plain list (".tlx"), one entry a line
    Engine,     ///< the system engine's dictionary: a look-up asks the engine
};

/// What a look-up found in a lexicon.
struct TLexiconMatch {
    std::u16string Entry;                     ///< the entry as stored
    std::vector<std::u16string> Replacements; ///< a known misspelling's corrections
};

/// One lexicon, shared by every checker that names its file (the manager counts them).
/// Words are held in UTF-16, so a word list keeps every line exactly as read.
class TSpellcheckLexicon {
public:
    /// Reads a ".zlx" file's bytes; an error when the header, the sizes or the body are damaged.
    static host::TResult<std::unique_ptr<TSpellcheckLexicon>> ReadCompressed(std::string_view bytes);
    /// A word list from a file's bytes: UTF-8 after a byte-order mark, else the code page.
    /// Empty lines and comments ("#", ";") are dropped, which marks the list modified.
    static std::unique_ptr<TSpellcheckLexicon> ReadWordList(std::string_view bytes, uint16_t codePage,
                                                            model::TLanguageId language);
    static std::unique_ptr<TSpellcheckLexicon> MakeWordList(model::TLanguageId language);
    static std::unique_ptr<TSpellcheckLexicon> MakeEnginePlaceholder();

    TLexiconKind Kind() const { return m_kind; }
    bool IsWordList() const { return m_kind == TLexiconKind::WordList; }
    const std::u16string& Path() const { return m_path; }
    void SetPath(std::u16string path) { m_path = std::move(path); }
    bool Modified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }
    int32_t RefCount = 0;
    /// Where a modified word list is written: its own file, or, for a list whose file could not
    /// be read, a file of additions beside it (the unread file is never overwritten).
    std::u16string SaveTo;

    /// Every entry equal to the word with case ignored (accents count), in stored order.
    std::vector<TLexiconMatch> FindAll(std::u16string_view word) const;
    /// Whether some entry equals the word with case ignored.
    bool Contains(std::u16string_view word) const;

    // Word lists.
    const std::vector<std::u16string>& Words() const { return m_words; }
    /// Inserts in sort order and marks the list modified.
    void AddWord(std::u16string_view word);
    bool RemoveWord(std::u16string_view word);
    /// Replaces every word (sorted here) and marks the list modified.
    void ReplaceWords(std::vector<std::u16string> words);
    /// The file's content: UTF-8 lines joined by CR LF, a byte-order mark only when a character
    /// lies outside ASCII.
    std::string WordListFileText() const;

    // Compressed lexicons.
    uint32_t WordCount() const { return uint32_t(m_starts.empty() ? 0 : m_starts.size() - 1); }
    /// The decoded word at an index (its first string: replacements follow after NULs).
    std::u16string_view CompressedWord(uint32_t index) const;
    uint32_t Collation() const { return m_collation; }
    /// First and last index of the words starting with a code-page byte in either case; -1 none.
    int32_t FirstIndex(uint8_t byte) const { return m_firstIndex[byte]; }
    int32_t LastIndex(uint8_t byte) const { return m_lastIndex[byte]; }

private:
    TSpellcheckLexicon() = default;
    void SortWords();
    std::vector<TLexiconMatch> FindCompressed(std::u16string_view word) const;
    TLexiconMatch MatchAt(uint32_t index) const;

    TLexiconKind m_kind = TLexiconKind::WordList;
    std::u16string m_path;
    bool m_modified = false;
    model::TLanguageId m_language{};
    std::vector<std::u16string> m_words;

    uint32_t m_collation = 0;
    uint16_t m_codePage = 1252;
    bool m_hasReplacements = false;
    std::u16string m_data;          ///< the decoded words, each ended by a NUL
    std::vector<uint32_t> m_starts; ///< one start per word and the end of the data
    std::array<int32_t, 256> m_firstIndex{};
    std::array<int32_t, 256> m_lastIndex{};
};

/// A ".zlx" lexicon of the words of plain lists (UTF-8, one word a line; empty lines and lines
/// starting with '#' left out) for a language: words its code page cannot hold are left out and
/// counted in `dropped`.
std::string MakeLexiconFromLists(const std::vector<std::string>& lists, model::TLanguageId language,
                                 size_t* dropped = nullptr);

/// Compresses a word list into the ".zlx" form (words sorted here); for the lexicon tools and tests.
std::string WriteCompressedLexicon(std::vector<std::u16string> words, uint32_t collation, bool replacements);

} // namespace language
