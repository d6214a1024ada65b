#pragma once

// Tables of contents and indexes: built at the caret (or rebuilt in place)
// from the document's headings and from its index-entry fields. Both record
// into the open operation; their actions are 37 and 80.

#include "model/LanguageId.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace model {
class TDoc;
struct TDocRange;
struct TTOC_Options;
} // namespace model

namespace editing {

/// Builds a table of contents at the caret, or rebuilds the one the position
/// just before the caret lies in.
void BuildTableOfContents(model::TDoc& doc, const model::TTOC_Options& options);
/// Reads the look of an existing table: right-aligned page numbers with their
/// leader (from its first entry paragraph), and whether it shows page numbers.
void InspectTocLook(model::TDoc& doc, const model::TDocRange& range, model::TTOC_Options& options);
/// Each of the styles "TOC 1" to "TOC 9" and "TOC Title" used in the range
/// takes the formats of its first paragraph there.
void RedefineTocStyles(model::TDoc& doc, const model::TDocRange& range);

/// Orders two index entry texts level by level (levels split at ":") with the
/// string sort of a language, case significant. Negative, zero or positive.
int CompareIndexEntryNames(std::u16string_view a, std::u16string_view b, model::TLanguageId language);
/// The number a page shows in an index, in its section's numbering, wrapped
/// in the markers of bold and italic references.
std::u16string IndexPageText(model::TDoc& doc, int32_t pageIndex, bool bold, bool italic);
/// Builds an index from an INDEX instruction at the caret, or rebuilds the
/// index the caret is in.
void BuildIndex(model::TDoc& doc, std::u16string_view instruction);

} // namespace editing
