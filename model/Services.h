#pragma once

#include "host/base/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace model {

class TPar;
class TLine;

/// The part of a paragraph's content stream still to be fitted into lines.
struct TStreamCursor {
    const uint8_t* Pointer = nullptr;
    size_t BytesLeft = 0;
};

/// The floating shapes a paragraph's lines flow around, owned by the flow engine,
/// and the row of pieces being filled. Rectangles and points in twips.
///
/// Before fitting a piece the paragraph code appends a segment at (X, Y) of zero
/// width to Segments. Line fitting widens the last segment as the piece fills,
/// gives every segment of the row the row's height, and when the piece meets an
/// exclusion or the right limit it moves X to where the next piece may start
/// (NoRoom: nothing more fits on this row).
struct TWrapRecord {
    static constexpr int32_t NoRoom = 0x7FFFFFFF;

    std::vector<host::TRect> Exclusions;
    int32_t X = 0;             // where the next piece starts
    int32_t Y = 0;             // top of the current row
    int32_t RightLimit = 0;
    int32_t MinPieceWidth = 1;
    int32_t RowHeight = 0;     // height of the current row so far
    int32_t FilledWidth = 0;   // width filled in the last segment
    std::vector<host::TRect> Segments; // the current row's pieces, the last being filled
};

/// Line fitting as the paragraph code calls it. The layout library installs it at
/// start-up; tests install fakes.
class TLineFitting {
public:
    virtual ~TLineFitting();

    /// Makes the paragraph's tab table current, converts the running character
    /// format's size and kerning threshold to layout units and selects its screen font.
    virtual void BeginParagraphFitting(TPar& paragraph) = 0;
    /// Fits one line from the cursor and advances it past the line's elements.
    /// `text` is the paragraph's plain text. With a wrap record the line is the
    /// last segment of the record's row.
    virtual void FitLine(TLine& line, TStreamCursor& cursor, const char16_t* text, TWrapRecord* wrap) = 0;
    /// Aligns or justifies the line and computes its height once breaking is done.
    virtual void FinishLine(TLine& line, const char16_t* text) = 0;
};

/// What paragraphs read of the spell-check manager to keep their check state.
class TSpellcheckFacts {
public:
    virtual ~TSpellcheckFacts();

    /// Raised each time the checkers' word lists are reset; older states are stale.
    virtual uint32_t Generation() const = 0;
    /// Number of dictionaries; paragraphs keep one word per dictionary.
    virtual int32_t DictionaryCount() const = 0;
};

/// Installed services (not owned); nullptr until installed.
void InstallLineFitting(TLineFitting* fitting);
void InstallSpellcheckFacts(const TSpellcheckFacts* facts);
TLineFitting* LineFitting();
const TSpellcheckFacts* SpellcheckFacts();

} // namespace model
