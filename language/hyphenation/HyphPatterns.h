#pragma once

// Liang hyphenation patterns: the ".hyph" file read into lines, and the matcher
// that gives the values between the letters of a word.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace language {

/// The lines of a ".hyph" file as the pattern set keeps them: comment and keyword
/// lines stay as empty entries, text from the first '/' on is cut.
struct THyphPatternLines {
    int32_t LeftHyphenMin = 2;
    int32_t RightHyphenMin = 2;
    std::vector<std::u16string> Patterns;       ///< with their digits
    std::vector<std::u16string> PatternLetters; ///< the same without digits
};

/// Reads a ".hyph" file's bytes: UTF-8 after a byte-order mark, else text in
/// `codePage`. Never fails: a line that is no pattern simply never matches.
THyphPatternLines ParseHyphPatterns(std::string_view bytes, uint16_t codePage);

/// The patterns of one language in a trie, so that a word is matched against
/// every pattern in one walk per starting place. Immutable once built.
class THyphTrie {
public:
    explicit THyphTrie(const THyphPatternLines& lines);
    ~THyphTrie();
    THyphTrie(const THyphTrie&) = delete;
    THyphTrie& operator=(const THyphTrie&) = delete;

    bool IsEmpty() const;
    /// The values of the gaps of the padded word "." + `lowerWord` + ".": entry t
    /// (0-based) lies before character t of the padded word; `values` gets n + 3
    /// entries for a word of n characters.
    void Match(std::u16string_view lowerWord, std::vector<uint8_t>& values) const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> m_impl;
};

/// The same values found by trying every pattern at every place, as a reference
/// for the trie.
void ScanPatternValues(const THyphPatternLines& lines, std::u16string_view lowerWord,
                       std::vector<uint8_t>& values);

/// The break offsets (characters before the hyphen) that odd values allow
/// between the two minima, ascending.
void BreaksFromValues(const std::vector<uint8_t>& values, int32_t length, int32_t leftMin, int32_t rightMin,
                      std::vector<int32_t>& breaks);

} // namespace language
