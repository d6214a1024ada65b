#pragma once

// What the reveal-formatting page reads of a part of a document: where each character and
// paragraph attribute value holds, the special characters, objects and fields it contains, and
// the styles of its paragraphs.

#include "model/TCharFormat.h"
#include "model/TDocPosition.h"
#include "model/TParFormat.h"

#include <cstdint>
#include <vector>

namespace model {
class TDoc;
class TField;
} // namespace model

namespace panels::board {

/// Ranges in document order, none empty; a run that goes on over a paragraph end is one range.
using TRanges = std::vector<model::TDocRange>;

/// Which part of the document the page describes.
enum class TRevealScope : int32_t { Document = 0, Header = 1, Footer = 2, Selection = 3, InsertionPoint = 4 };

/// One value of one attribute and where it holds.
struct TRevealRun {
    int32_t Key = 0;
    int32_t Value = 0;
    TRanges Ranges;
};

/// A typed field, note mark or drop cap of the scope.
struct TRevealField {
    model::TField* Field = nullptr;
    model::TDocRange Range;
};

struct TRevealAnalysis {
    TRanges Scope;
    /// Character attributes 0 to 22 (the character style left out).
    std::vector<TRevealRun> Character;
    /// Paragraph attributes: the style (15) always, the others 1, 2 and 4 to 17, 22 and 23; with
    /// `directOnly` only where they depart from the paragraph's style.
    std::vector<TRevealRun> Paragraph;
    /// Special characters by code (3 section break, 6 column break ... 0x2014 em dash).
    std::vector<TRevealRun> Specials;
    /// The rows of tables the scope touches.
    TRanges Tables;
    std::vector<TRevealField> Fields;
    std::vector<TRevealField> FloatingShapes;
    /// Hyperlinks to a bookmark of the document that does not exist.
    std::vector<TRevealField> BrokenLinks;
    /// Styles of the scope's paragraphs (row end markers left out), in index order.
    std::vector<int32_t> Styles;
    bool DirectOnly = false;
};

/// The scope kind for the document's state and the two options.
TRevealScope RevealScopeKind(model::TDoc& doc, bool wholeDocument);
/// The ranges of the scope: the main text, notes and the paragraphs under collapsed headings; the
/// header or footer being edited; the selection; the character before and after the caret.
TRanges RevealScopeRanges(model::TDoc& doc, TRevealScope kind);
/// The caret or every range of the selection stands on the end markers of table rows only.
bool ScopeOnRowEndsOnly(model::TDoc& doc, TRevealScope kind);
/// Analyses `scope`, ranges in document order.
TRevealAnalysis AnalyseReveal(model::TDoc& doc, const TRanges& scope, bool directOnly);

/// The character and paragraph formats that hold over the whole of `ranges` (others unset).
void CommonFormats(model::TDoc& doc, const TRanges& ranges, model::TCharFormat& character,
                   model::TParFormat& paragraph);
/// Same ranges, same order.
bool SameRanges(const TRanges& a, const TRanges& b);

} // namespace panels::board
