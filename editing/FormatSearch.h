#pragma once

// Where each character and paragraph format value occurs in a document, and the search that
// selects every fragment formatted like the selection.

#include "model/TDocPosition.h"

#include <cstdint>
#include <vector>

namespace model {
class TDoc;
class TCompoundFragment;
class TField;
class TShape;
} // namespace model

namespace editing {

/// One value of one attribute and the ranges that hold it, in document order. `Extra` tells apart
/// paragraph entries that share a value: the first-line indent for the left indent, the
/// multiple flag for the line spacing.
struct TFormatOccurrence {
    int32_t Key = 0;
    int32_t Value = 0;
    int32_t Extra = 0;
    std::vector<model::TDocRange> Ranges;
};

/// The values of a document: character attributes (0 to 22, the character style left out) and
/// paragraph attributes (1, 2 and 4 to 23, the list slots 18 to 21 left out).
struct TFormatOccurrences {
    std::vector<TFormatOccurrence> Character;
    std::vector<TFormatOccurrence> Paragraph;
};

/// How a fragment is analysed.
struct TAnalysisOptions {
    /// The runs' own formats; otherwise, with nothing selected, the runs take the format at the caret.
    bool WholeDocument = true;
    /// Only what differs from each paragraph's style (the language always counts); the same value
    /// under two styles makes two entries.
    bool DirectOnly = false;
};

/// Kinds of special elements that are not characters of their own: a horizontal rule is an inline
/// shape drawn as a rule. The others take their special-character kind (section break 3, column
/// break 6, line break 7, page break 8, tab 9, inline object 10, no-break space 11, no-break hyphen
/// 12, optional hyphen 15) or their character (U+2002, U+2003, U+2005, U+2013, U+2014).
constexpr int32_t HorizontalRuleElement = 1000;

/// Where each format value and special element occurs in a fragment, and what it touches.
struct TFormatAnalysis {
    std::vector<TFormatOccurrence> Character;
    std::vector<TFormatOccurrence> Paragraph;
    /// Key and value are the element's kind; ranges are one position each and never joined.
    std::vector<TFormatOccurrence> Special;
    /// The whole tables the fragment touches, each once.
    std::vector<model::TDocRange> Tables;
    /// The fields of every kind that intersect the fragment.
    std::vector<model::TField*> Fields;
    /// The floating shapes anchored in the fragment's paragraphs.
    std::vector<model::TShape*> Shapes;
    /// The page references, note references and in-document hyperlinks among `Fields` whose
    /// bookmark the document does not have.
    std::vector<model::TField*> BrokenLinks;
};

/// Whether a paragraph attribute slot is one a format analysis or a format search compares.
bool IsRecordedParSlot(int slot);

/// Analyses the ranges of a fragment (a range over several paragraphs takes the end of its first,
/// the whole of those between and the start of its last).
TFormatAnalysis AnalyseFormatting(model::TDoc& doc, const model::TCompoundFragment& fragment,
                                  const TAnalysisOptions& options);

/// Walks the main text and the notes. Runs of one value join across paragraph ends, and across
/// the end marker of a table row.
TFormatOccurrences AnalyseDocumentFormats(model::TDoc& doc);

/// The ranges formatted like the selection (like the caret without one): the same value of every
/// character attribute set in the current character format (`character`) and of every paragraph
/// attribute set in the current paragraph format (`paragraph`). Empty when none is found, when an
/// attribute has no occurrence, or when the ranges are the selection itself.
std::vector<model::TDocRange> FindSimilarRanges(model::TDoc& doc, bool character, bool paragraph);

/// The ranges found become the selection, the caret goes to the first and is brought into view;
/// the number of ranges, 0 (the selection left alone) when none was found.
int32_t FindSimilarFormatting(model::TDoc& doc, bool character, bool paragraph);

} // namespace editing
