#pragma once

#include "host/base/Geometry.h"
#include "model/TDocPosition.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class TDoc;
class TPar;
class TLine;
class TBox;
class TField;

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

/// What paragraphs ask of the box tree. The layout library installs it at
/// start-up; tests install fakes.
class TLayoutServices {
public:
    virtual ~TLayoutServices();

    /// The width, twips, that the box holding the paragraph's first line gives it.
    virtual int32_t LineWidthFromBox(const TLine& firstLine) = 0;
    /// Empties the line's slot in its box's item list.
    virtual void LeaveBox(TLine& line) = 0;
    /// Puts a line into the slot of its box that its Box and IndexInBox name.
    virtual void TakeBoxSlot(TLine& line) = 0;
    /// True when lines with scaled pictures in this box are scaled to fit.
    virtual bool BoxScalesPictures(const TBox* box) = 0;
    /// The view rectangle of a laid-out page; false when the page is not laid out.
    virtual bool LaidOutPageRect(TDoc& doc, int32_t pageIndex, host::TRect& out) = 0;
};

/// What paragraphs ask of the editing layer. Installed at start-up; tests install fakes.
class TEditingServices {
public:
    virtual ~TEditingServices();

    /// Marks the document for re-pagination from the page of this paragraph.
    virtual void InvalidateFromParagraph(TDoc& doc, int32_t paragraphIndex) = 0;
    /// Refreshes the range its cell box keeps for a table paragraph.
    virtual void RefreshCellRange(TDoc& doc, int32_t paragraphIndex) = 0;
    /// The range an object spans, from its open to its close code.
    virtual TDocRange GetFieldRange(TDoc& doc, TField& field) = 0;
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
void InstallLayoutServices(TLayoutServices* services);
void InstallEditingServices(TEditingServices* services);
void InstallSpellcheckFacts(const TSpellcheckFacts* facts);
TLineFitting* LineFitting();
TLayoutServices* LayoutServices();
TEditingServices* EditingServices();
const TSpellcheckFacts* SpellcheckFacts();
