#pragma once

// The find panel's results in each document: searched in slices from where the last slice stopped,
// each occurrence kept with its whole span and its display text, and the results text that lists
// them as links, a group per document when several are searched.

#include "editing/search/PatternMatcher.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace model {
class TDoc;
}

namespace editing::search {
struct TFindFormat;
}

namespace panels::search {

/// The results of the current search in one document, kept by the panel until the document goes.
struct TPanelResults {
    /// The results belong to the current search.
    bool Live = false;
    /// Where the search goes on; paragraph -1 once the document is done.
    editing::search::TSearchPosition Next{-1, 0};
    /// The document's group is folded in the results text.
    bool Folded = false;
    /// The occurrences without their context parts, in document order.
    std::vector<editing::search::TSearchSpan> Occurrences;
    /// The whole spans, contexts included.
    std::vector<editing::search::TSearchSpan> Wholes;
    std::vector<std::u16string> Snippets;
    /// The parts hidden under collapsed headings that the search left out, whole paragraphs (marks
    /// included) in document order (known once the document is done).
    std::vector<editing::search::TSearchSpan> CollapsedParts;

    bool Done() const { return Live && Next.Paragraph < 0; }
    /// Starts over for a new search, from the document's start.
    void Restart();
    /// Stops belonging to the current search.
    void Drop();
};

/// The most occurrences one document's results list; beyond, the text says there are too many and
/// they cannot be selected together.
constexpr int32_t MaxListedResults = 0x7FFF;

/// Searches a document on from where its results stopped, the main text and the notes only,
/// appending each occurrence and asking `goOn` after each whether to go on; `format`, when given,
/// is searched too. Text hidden under collapsed headings (and the notes of references hidden so)
/// is left out: an occurrence reaching into it is not one, and the parts are kept for the results
/// text to offer. True once the document is done.
bool SearchPanelSlice(model::TDoc& doc, const editing::search::TPatternMatcher& matcher, bool matchCase,
                      TPanelResults& results, const std::function<bool()>& goOn,
                      const editing::search::TFindFormat* format = nullptr);

/// One document's place in the results text.
struct TPanelDocument {
    const TPanelResults* Results = nullptr;
    /// Its place among the open documents: the number its links carry.
    int32_t Index = 0;
    /// The file name without its folder.
    std::u16string Name;
};

/// Link numbers of the results text: a document's group folded or unfolded (the document's index as
/// second number), an occurrence selected or replaced (number plus the document's index, the
/// occurrence's index as second number).
namespace FindLink {
enum : int32_t {
    Fold = 50,
    Occurrence = 1000,
    Replace = 10000,
    /// A document's collapsed parts that the search left out: selected, or expanded and searched.
    SelectCollapsed = 12000,
    ExpandCollapsed = 12001
};
}

struct TResultsTextStyle {
    /// Several documents are searched: each has a foldable group under its name.
    bool MultiDocument = false;
    /// Each occurrence has a link replacing it.
    bool ReplaceLinks = false;
    /// Background colours of the even and the odd lines.
    uint32_t BandColour = 0xF0F0F0;
    uint32_t PanelColour = 0xFFFFFF;
};

/// The results text of the documents searched, as hyper-box markup; `someListed` tells whether some
/// document lists its occurrences one by one. A document that left out collapsed parts says so
/// under its name, with links that select them or expand them, even when it found nothing.
std::u16string FindResultsText(const std::vector<TPanelDocument>& documents, const TResultsTextStyle& style,
                               bool& someListed);

/// The total of occurrences of documents whose results are live.
int64_t TotalResults(const std::vector<TPanelDocument>& documents);

} // namespace panels::search
