/*
 * Turns a typed page list into page indexes in two steps. ParsePageList checks the text and yields
 * ranges; ExpandPageRanges filters and flattens them into single indexes. Typed numbers start at
 * 1, and the shift to 0-based happens once, when a range is stored.
 */
#include "docwindow/print/PageChoice.h"

#include <algorithm>

namespace docwindow {

// A page number of decimal digits, checked against the page count digit by digit so that no
// length of digits can overflow.
static bool ReadPageNumber(std::u16string_view digits, int32_t pageCount, int32_t& number)
{
    if (digits.empty())
        return false;
    int64_t value = 0;
    for (char16_t c : digits) {
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c - u'0');
        if (value > pageCount)
            return false;
    }
    // Refuses "0". Leading zeros are accepted, so "007" reads as 7.
    if (value < 1)
        return false;
    number = int32_t(value);
    return true;
}

bool ParsePageList(std::u16string_view text, int32_t pageCount, std::vector<TPageRange>& ranges)
{
    ranges.clear();
    if (text.size() > MaxPageListLength)
        return false;
    std::u16string list;
    for (char16_t c : text)
        if (c != u' ')
            list += c;
    size_t start = 0;
    // "1; 3-5," with 10 pages gives {0, 0} and {2, 4}; after the last comma `start` equals the
    // length and the loop ends. An empty item elsewhere, as in "1,,3", fails as a number.
    while (start < list.size()) {
        size_t end = list.find_first_of(u",;", start);
        if (end == std::u16string::npos)
            end = list.size();
        const std::u16string_view item = std::u16string_view(list).substr(start, end - start);
        // A number n counts as the range n-n; a range splits at its first "-".
        const size_t dash = std::min(item.find(u'-'), item.size());
        int32_t from = 0, to = 0;
        // Only the first dash splits, so "3-5-7" fails on its second part, "5-7".
        bool valid = ReadPageNumber(item.substr(0, dash), pageCount, from);
        if (dash == item.size())
            to = from;
        else
            valid = valid && ReadPageNumber(item.substr(dash + 1), pageCount, to) && to >= from;
        if (!valid) {
            ranges.clear();
            return false;
        }
        ranges.push_back({from - 1, to - 1});
        start = end + 1;
    }
    return true;
}

// Pages named twice appear twice: the ranges {0, 2} and {1, 1} give 0, 1, 2, 1.
std::vector<int32_t> ExpandPageRanges(const std::vector<TPageRange>& ranges, int32_t pageCount, TPageSet set,
                                      bool reverse)
{
    std::vector<int32_t> pages;
    auto add = [&](int32_t from, int32_t to) {
        to = std::min(to, pageCount - 1);
        for (int32_t page = std::max(from, 0); page <= to; ++page) {
            // Odd page numbers have even indexes.
            if ((set == TPageSet::Odd && page % 2 != 0) || (set == TPageSet::Even && page % 2 == 0))
                continue;
            pages.push_back(page);
        }
    };
    if (ranges.empty())
        add(0, pageCount - 1);
    for (const TPageRange& range : ranges)
        add(range.From, range.To);
    // Reversed last, so the ranges change order as well as the pages within them.
    if (reverse)
        std::reverse(pages.begin(), pages.end());
    return pages;
}

} // namespace docwindow
