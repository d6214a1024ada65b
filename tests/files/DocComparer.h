#pragma once

// Compares two documents as a user would see them after a save and a load:
// text, formats, objects, sections, styles, lists and table rows.
//
// What the RTF writer does not write is left out of the comparison: the
// borders of rows, the pattern colours and shadings of rows and cells, and the
// list level of a paragraph in no list.
// Metafile pictures are written as PNG renderings: only the kind is compared.

#include <string>
#include <vector>

namespace model {
class TDoc;
}

namespace files {

/// What a format leaves out on purpose, for the comparison to pass over.
struct TCompareOptions {
    /// Headers and footers that hold one empty paragraph are not written: the
    /// expected document's are left out of the comparison.
    bool EmptyHeadersFootersDropped = false;
};

/// The differences found, one line each ("paragraph 3 position 2: ..."); empty when equal.
std::vector<std::string> CompareDocuments(const model::TDoc& expected, const model::TDoc& actual,
                                          const TCompareOptions& options = {});

} // namespace files
