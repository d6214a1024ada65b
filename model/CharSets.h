#pragma once

#include <cstddef>
#include <vector>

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
/// Characters that cannot stand in a file name, and spaces.
const TCharSetW& PathDelimiterChars();
const TCharSetW& UrlChars();
const TCharSetW& UrlTrimChars();
