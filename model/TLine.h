#pragma once

#include "model/TDocPosition.h"
#include "model/TabStops.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace model {

class TPar;
class TField;
class TCompoundFragment;

/// A box of the layout's tree as the model sees it: only its identity. The
/// layout library's boxes derive from it; the model never looks inside.
class TLayoutBox {
protected:
    TLayoutBox() = default;
    ~TLayoutBox() = default;
};

/// Bits of TLine::Flags.
namespace LineFlag {
enum : uint32_t {
    AutoHyphen = 0x1,     // ends at an automatic hyphenation point
    Painting = 0x2,       // being painted
    ScaledPicture = 0x4,  // holds a picture scaled to fit
    HorizontalRule = 0x8, // holds a horizontal rule and nothing else
    New = 0x10,           // set on every new line and each time a line is placed
    SectionEnd = 0x20,    // holds a section-end code
    Highlighted = 0x40,
    WrappedPiece = 0x80, // a piece of a row split around floating shapes
    FirstPieceOfRow = 0x100,
    FirstWrappedRow = 0x200,
    LastWrappedRow = 0x400,
    MadeWhileWrapping = 0x800,
    SectionMarkFollows = 0x1000, // a height-less section-mark line stands beside this one
    SectionMarkLine = 0x2000,    // a height-less line holding only a section end
    PageBreakWithMark = 0x4000,
    ZoomedWidthsCurrent = 0x8000,
    DropCap = 0x10000,
    // How the line stands among the pieces of a row wrapped around floating shapes.
    WrappingFlags = WrappedPiece | FirstPieceOfRow | FirstWrappedRow | LastWrappedRow | MadeWhileWrapping,
};
}

/// A tab of a line with the kind and leader of the stop it was resolved to
/// (layout data, for painting; the content stream keeps the plain tab).
struct TLineTab {
    int32_t Position; // in the paragraph
    TabKind Kind;
    uint8_t Leader;
};

/// One laid-out line of a paragraph, or one piece of a row split around floating
/// shapes. Lines come from a process-wide pool and belong to their paragraph's
/// line list. Horizontal metrics are layout units (1/16 pixel at 100 %), heights twips.
class TLine {
public:
    TLine();
    ~TLine();
    TLine(const TLine&) = delete;
    TLine& operator=(const TLine&) = delete;

    TPar* Paragraph = nullptr;
    int32_t Width = 0;       // right limit available to the line, twips
    int32_t FormatIndex = 0; // interned format at the line's first position
    int16_t Ascent = 0;
    int16_t TextAscent = 0;
    int16_t Descent = 0;
    int32_t StreamOffset = 0; // where the line's part of the content stream starts
    int32_t StreamBytes = 0;
    int32_t Height = 0;        // twips
    int32_t Top = 0;           // within the flow; for a wrapped row's pieces, the row's top
    int32_t First = 0;         // first position
    int32_t Count = 0;         // positions
    TLayoutBox* Box = nullptr; // the box that holds the line, nullptr until placed
    int32_t LineIndex = 0;
    int32_t IndexInBox = 0; // the line's slot in its box's line list
    uint32_t Flags = 0;
    int32_t Row = 0;
    int32_t LineNumber = 0; // shown beside the line when line numbering is on
    /// Different for every line taken from the pool: a line found again with the same serial is
    /// the same line, its text unchanged.
    uint32_t Serial = 0;
    TField* LastFootnoteReference = nullptr;
    TField* LastEndnoteReference = nullptr;
    /// The x of the line's start, then the right edge of each position, layout units.
    std::vector<int32_t> XPositions;
    /// The line's start in pixels at 100 %, set with the zoomed widths.
    int32_t ZoomedStartX = 0;
    /// The tabs of the line, in order.
    std::vector<TLineTab> Tabs;

    /// Every field back to its initial value (a line taken from the pool).
    void Reset();

    TDocRange GetRange() const;
    /// The line's last position is a column, line or page break.
    bool EndsWithBreak() const;
    /// The line ends with a column or page break (or one before its last position),
    /// or with the end of a section that starts a new page.
    bool EndsWithPageBreak() const;
    /// A single position that ends with a page break.
    bool IsPageBreakOnly() const;
    /// The selection is one inline object of this line.
    bool HoldsSelectedObject() const;
    /// First position is 0 or only breaks precede it, and the line is not a lone
    /// column or page break.
    bool StartsParagraphText() const;
    /// The paragraph has a list label with text, the line starts the paragraph's
    /// text and is not the drop-cap line.
    bool ShowsListNumber() const;
    /// The outermost neighbours in the paragraph with the same row number.
    TLine* FirstLineOfRow();
    TLine* LastLineOfRow();
    /// The selection ranges that meet the line: the first and last index into the
    /// document's selection; false when none does.
    bool FindSelectionRanges(const TCompoundFragment& selection, int32_t& first, int32_t& last) const;
    /// Adds the ranges of the notes of one kind (a `NoteType`; any other value counts as
    /// endnotes) whose reference marks close in the line.
    void CollectNoteRanges(int noteKind, TCompoundFragment& ranges) const;
    /// A scaled-picture line of the main text outside tables, in a box that scales it.
    bool IsScaledPictureLine(const TLayoutBox* box) const;
    /// Space above the line's text, twips: the paragraph's applied space before
    /// and its top border on the lines that start the paragraph's text.
    int32_t SpaceAbove() const;
    /// The height in view pixels, one more when rounding would leave a gap to the
    /// next row of the same box; at least 1.
    int32_t PixelHeight() const;
};

/// Leaves the line's box slot, then gives the line back to the pool (or frees it
/// when the heap is large); the deleter of TLinePtr.
void ReleaseLine(TLine* line);

struct TLineReleaser {
    void operator()(TLine* line) const { ReleaseLine(line); }
};
/// A line taken from the pool; it goes back when the pointer lets go.
using TLinePtr = std::unique_ptr<TLine, TLineReleaser>;

/// A line from the pool, continuing after the paragraph's last line, with the
/// interned index of the running character format and the paragraph as owner.
TLinePtr AcquireLine(TPar& paragraph);
size_t PooledLineCount();
void ClearLinePool();

/// Where a line was placed, kept across a re-break of its paragraph.
class TPaginatedLineInfo {
public:
    explicit TPaginatedLineInfo(const TLine& line);

    TLayoutBox* Box;
    int32_t Top;
    int32_t IndexInBox;
    uint32_t Flags;
    int32_t Height;
    int32_t LineNumber;
};

/// Gives a re-broken line the placement its predecessor had.
void RestoreLinePlacement(const TPaginatedLineInfo& info, TLine& line);

} // namespace model
