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

/// The floating shapes a paragraph's lines flow around, owned by the flow engine.
/// Rectangles and points in twips.
struct TWrapRecord {
    std::vector<host::TRect> Exclusions;
    int32_t X = 0;             // current point
    int32_t Y = 0;
    int32_t RightLimit = 0;
    int32_t MinPieceWidth = 1;
    host::TRect PieceRect;     // the rectangle of the piece being fitted
};

/// What paragraphs ask of line fitting and of the box tree. The layout library
/// installs it at start-up; tests install fakes.
class TLayoutServices {
public:
    virtual ~TLayoutServices();

    /// Makes the paragraph's tab table current, converts the running character
    /// format's size and kerning threshold to layout units and selects its screen font.
    virtual void BeginParagraphFitting(TPar& paragraph) = 0;
    /// Fits one line from the cursor and advances it. With a wrap record the line is
    /// a piece at the record's x, which moves past the piece and the next exclusion.
    virtual void FitLine(TLine& line, TStreamCursor& cursor, TWrapRecord* wrap) = 0;
    /// Computes the line's height and final positions once breaking is done.
    virtual void FinishLine(TLine& line) = 0;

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
void InstallLayoutServices(TLayoutServices* services);
void InstallEditingServices(TEditingServices* services);
void InstallSpellcheckFacts(const TSpellcheckFacts* facts);
TLayoutServices* LayoutServices();
TEditingServices* EditingServices();
const TSpellcheckFacts* SpellcheckFacts();
