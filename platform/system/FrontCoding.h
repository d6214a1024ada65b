#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// Front coding: a field or word whose first character c lies in 14..31 stands
/// for the first c − 13 characters (1 to 18) of the previous field or word,
/// followed by its rest; a request for more than the previous one has takes all of it.

/// Expands a list of lines of one or two tab-separated fields in place; the first
/// line is taken as it is. A line without a tab leaves the previous second field empty.
void ExpandFrontCodedLines(std::vector<std::string>& lines);
void ExpandFrontCodedLines(std::vector<std::u16string>& lines);

/// Expands, in place, lines of comma-separated words; one previous word runs
/// through the whole list, across line ends.
void ExpandFrontCodedCommaLists(std::vector<std::string>& lines);

/// One front-coded field expanded against the previous one.
std::u16string ExpandFrontCodedField(std::u16string_view field, std::u16string_view previous);

/// The front-coded form of `text` against `previous` as the writers make it: a
/// common start of 2 to 18 characters becomes the character (length + 13).
std::u16string FrontCode(std::u16string_view previous, std::u16string_view text);

/// Groups of related words: one line of comma-separated words per group, and
/// every word with the number of its group, sorted by bytes.
struct TWordGroups {
    std::vector<std::string> Groups;
    std::vector<std::pair<std::string, uint32_t>> Words;
};

/// Fills word groups from the cache file when it holds a sound cache, else from
/// the deflated resource of front-coded comma lists (asked for only then), and
/// writes the cache anew when it was missing or damaged. `cacheFile` empty: no cache.
TWordGroups LoadWordGroups(const std::function<std::optional<std::string>()>& deflatedResource,
                           std::u16string_view cacheFile);

/// The cache layout (before deflating) of word groups; empty when a word longer
/// than 255 bytes or a group longer than 65,535 bytes cannot be stored.
std::string BuildWordGroupCache(const TWordGroups& groups);
/// Reads inflated cache bytes; nullopt when they are damaged.
std::optional<TWordGroups> ParseWordGroupCache(std::string_view bytes);
/// Reads the cache file's bytes (deflated); nullopt when they are damaged or need more memory than
/// word groups may take.
std::optional<TWordGroups> ReadWordGroupCache(std::string_view compressed);

} // namespace platform
