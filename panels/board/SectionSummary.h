#pragma once

// The text of the sections page: the properties of one section as hyper-box text, grouped under
// headers that expand and collapse, every property with a link that acts on it.

#include <cstdint>
#include <string>

namespace model {
class TDoc;
class TSection;
} // namespace model

namespace panels::board {

/// The groups of the summary, one bit each in the expanded-groups byte.
namespace sectiongroup {
enum : int32_t { Breaks = 0, PageSetup, Columns, PageNumbers, LineNumbers, HeadersFooters, Notes, Count };
}

/// Link keys of the summary (the header and footer ones are HeaderFooterKey's).
namespace sectionlink {
enum : int32_t {
    BreakBefore = 7,
    BreakAfter = 8,
    Columns = 9,
    Paper = 10,
    Margins = 11,
    MirrorMargins = 12,
    HiddenEndnotes = 13,
    FootnoteSeparators = 14,
    EndnoteSeparators = 15,
    PageNumbers = 16,
    LineNumbers = 17,
    FirstPageHeaders = 42,
    OddEvenHeaders = 43,
    Footnotes = 44,
    Endnotes = 45,
    FirstSection = 46, ///< 46 + n highlights section n (from 0)
};
}

/// Actions on one header or footer slot.
enum class THeaderFooterAction : int32_t { Create = 0, Show = 1, CreateOwnCopy = 2, Delete = 3 };

/// The key of a header or footer link: 18 + 4 × slot + action.
constexpr int32_t HeaderFooterKey(int32_t slot, THeaderFooterAction action)
{
    return 18 + 4 * slot + int32_t(action);
}

/// The section at a place in the document's order (from 0); nullptr when none.
model::TSection* SectionAt(model::TDoc& doc, int32_t number);

/// "l'en-tête" or "le pied de page" for a header or footer slot.
const char16_t* HeaderFooterWord(int32_t slot);

/// The summary of section `index` (from 0) of the document, groups expanded by the bits of
/// `expandedGroups`; every text that comes from the document is escaped.
std::u16string BuildSectionSummary(model::TDoc& doc, int32_t index, uint8_t expandedGroups);

/// The hint of a link key; empty for the keys without one.
std::u16string SectionLinkHint(int32_t key);

/// The header or footer holds nothing but its paragraph end.
bool IsEmptyHeaderFooter(model::TDoc& doc, int32_t section, int32_t slot);

} // namespace panels::board
