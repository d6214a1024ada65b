#pragma once

// The paste engine: every source (clipboard, file, rich text in memory, one
// character in a font) becomes a windowless paste document, a mode is chosen
// from the command, the copied table-selection kind and the target, and the
// mode's worker moves the content into the document through transfer runs.
// Also inserting another document's content (styles, notes, headers and
// footers, sections, shapes and lists handed over with it).

#include "model/TDocPosition.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host {
class TMemory;
struct TRect;
} // namespace host
namespace model {
class TDoc;
struct TTableRowRecord;
} // namespace model

namespace editing {

struct TRunObjects;

/// Where a paste takes its content from.
enum class TPasteKind : uint8_t {
    Clipboard = 0,
    File = 1,     ///< a document file, read by the loader
    RichText = 2, ///< rich text in memory
    Character = 3,
};

/// What is pasted.
struct TPasteData {
    TPasteKind Kind = TPasteKind::Clipboard;
    uint8_t Mode = 0;
    uint8_t Options = 0;
    /// Select what the paste inserts.
    bool SelectInserted = false;
    int32_t Command = 0;
    /// A file: the loader's format code (7 and above: detect).
    int32_t Value = 0;
    /// The clipboard: the clipboard format to use; 0 chooses.
    int32_t Format = 0;
    /// A file: its path.
    std::u16string Text;
    /// The rich text in memory.
    std::string Bytes;
    char16_t Character = 0;
    std::u16string FontName;
};

/// Paste commands, which are also the modes the engine runs (the shell checks them against its
/// command ids).
namespace PasteMode {
enum : int32_t {
    Ordinary = 3360,
    PlainText = 3380,
    NewRows = 3381,
    NewColumns = 3382,
    Cells = 3383,
    CellContents = 3384,
    SelectedCells = 3390,
    TextIntoCells = 3391,
    EachRange = 3392,
    ColumnBlock = 3399,
};
}

/// Bits of the process-wide paste-mode flags callers set around a paste.
namespace PasteModeFlag {
enum : uint32_t {
    LoadingFile = 0x40,
    InsertMode = 0x80,
    KeepSourceFont = 0x100,
    KeepSourceFormat = 0x200,
    AttachPictures = 0x1000,
};
}
/// Stays a global: the paste's running mode word, set and read within this library.
uint32_t& PasteModeFlags();

/// Runs a paste inside the caller's open operation (the paste action calls
/// it, as do moves, character insertion and the clip collector). False when
/// nothing was pasted.
bool PasteData(model::TDoc& doc, const TPasteData& data);

/// What the mode choice looks at.
struct TPasteModeFacts {
    int32_t Command = PasteMode::Ordinary;
    TPasteKind Kind = TPasteKind::Clipboard;
    bool PlainText = false;
    bool ShapeSelection = false; // the content is a selection of floating shapes
    bool EditingHeaderFooter = false;
    bool BatchPaste = false;
    bool ColumnBlockAvailable = false;
    bool HasSelection = false;
    bool InsertAtCaret = false; // option bit 0
    bool SelectionInTable = false;
    bool CaretParagraphInTable = false;
    int32_t CopiedKind = 255; // 0 none, 1 cells, 2 rows, 3 table, 255 not stated
    bool CaretInFirstRow = false;
    bool CaretOnRowEnd = false;
    bool WholeTable = false;      // the content is exactly one table
    bool TargetWholeRows = false; // the selection's kind is whole rows or the whole table
    bool SingleRangeEndingAtRowEnd = false;
    bool CellSelectionAcrossCells = false;
    int32_t RangeCount = 0;
};
/// The mode of a paste, and whether it reshapes the target table.
int32_t ChoosePasteMode(const TPasteModeFacts& facts, bool& tableShaped);

/// The first cell whose right edge lies beyond x; the cell count when none does.
int32_t CellIndexAtX(const model::TTableRowRecord& row, int32_t x);
/// Pasted rows landing on target rows fit in 63 cells: `landing[i]` is the
/// number of cells row i keeps before the pasted ones (rows appended for the
/// paste included), `pasted[i]` the cells pasted into it.
bool PastedRowsFit(const std::vector<int32_t>& landing, const std::vector<int32_t>& pasted);

/// A pasted floating shape's rectangle moves by 180 twips (right for a near
/// left or right edge, down for a near top or bottom edge) until none of its
/// edges lies within 36 twips of the same edge of a placed shape.
void MoveOffNearShapes(host::TRect& rect, const std::vector<host::TRect>& placed);

/// Appends n empty rows, copies of the last row of the caret's table.
void AppendTableRows(model::TDoc& doc, int32_t n);

/// Moves the content of a whole source document into the target: styles
/// imported, sections, fields, rows, shapes and list definitions handed
/// over, notes and headers and footers inserted into their stories; the main
/// text comes back as a run of `count` whole paragraphs (and the content of
/// the next one) for the caller to insert, with the objects its codes name.
void InsertDocumentContent(model::TDoc& target, model::TDoc& source, int32_t count, host::TMemory& run,
                           TRunObjects& objects);

} // namespace editing
