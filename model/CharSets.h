#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace model {

/// A sorted set of UTF-16 code units, built once and asked by binary search.
class TCharSetW {
public:
    TCharSetW() = default;
    explicit TCharSetW(std::vector<char16_t> members);
    bool Contains(char16_t c) const;
    size_t Size() const { return m_members.size(); }
    const std::vector<char16_t>& Members() const { return m_members; }

private:
    std::vector<char16_t> m_members;
    /// The members below 256 as bits: most characters asked about are there.
    uint64_t m_low[4] = {};
};

/// The program-wide character sets.
const TCharSetW& SpaceChars();
const TCharSetW& SpaceOrTabChars();
const TCharSetW& QuoteChars();
const TCharSetW& DashChars();
/// The special characters 2 to 8 (paragraph end to page break).
const TCharSetW& BreakChars();
const TCharSetW& SpaceOrControlChars();
const TCharSetW& PunctuationChars();
/// Characters that cannot stand in a file name (controls included).
const TCharSetW& FileNameInvalidChars();
/// FileNameInvalidChars and the spaces.
const TCharSetW& PathDelimiterChars();
/// Spaces that offer no line break.
const TCharSetW& NonBreakingSpaceChars();
/// Characters painted with a formatting mark (see FormattingMarkGlyph).
const TCharSetW& FormattingMarkChars();
/// Removed from both ends of a word before it is spell-checked.
const TCharSetW& SpellTrimChars();
const TCharSetW& UrlChars();
const TCharSetW& UrlTrimChars();

} // namespace model
