#pragma once

// Which pages a print job prints: the page list typed in the print dialog, and the ordered list
// of page indexes it expands to.

#include <cstdint>
#include <string_view>
#include <vector>

namespace docwindow {

/// A range of pages, 0-based, both ends included.
struct TPageRange {
    int32_t From = 0;
    int32_t To = 0;
    friend bool operator==(const TPageRange&, const TPageRange&) = default;
};

/// Stands for a blank page in an ordered page list (booklets, manual two-sided printing).
constexpr int32_t BlankPage = 0x7FFFFFFF;

/// The longest page list the print dialog takes, in characters.
constexpr size_t MaxPageListLength = 1024;

/// The pages of each sheet side: every page, odd page numbers or even page numbers.
enum class TPageSet : uint8_t { All = 0, Odd = 1, Even = 2 };

/// Reads a page list such as "1;3;7-14" (spaces ignored, "," or ";" between items, a separator at
/// the end allowed) into 0-based ranges. Each number lies within 1 .. `pageCount` and a range does
/// not run backwards. False, with `ranges` emptied, when the list is not valid. An empty list is
/// valid and gives no range (every page).
bool ParsePageList(std::u16string_view text, int32_t pageCount, std::vector<TPageRange>& ranges);

/// The ordered list of page indexes: every page of every range in order (all pages 0 ..
/// `pageCount` - 1 when there is no range), kept to the odd or even page numbers when asked, the
/// whole list reversed when asked. Pages past `pageCount` are left out.
std::vector<int32_t> ExpandPageRanges(const std::vector<TPageRange>& ranges, int32_t pageCount, TPageSet set,
                                      bool reverse);

} // namespace docwindow
