#pragma once

#include "model/TCharFormat.h"
#include "model/TParFormat.h"
#include "model/TTableRow.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace model {

class TDoc;
class TField;
enum class ObjectKind : uint8_t;
class TAutoList;

/// Reads a list number typed at the start of a paragraph ("1.", "(c)", "IV.").
/// Appends each candidate's number format and start value to the two lists
/// and writes the typed text with the number replaced by U+0000 (the level-0
/// placeholder of a list label); false when nothing was recognised.
bool RecogniseTypedListNumber(std::u16string_view text, std::u16string& levelText,
                              std::vector<int32_t>& formats, std::vector<int32_t>& starts);

/// Snaps a position (twips) to half a ruler division of the current unit, or
/// to a nearer candidate (`extra` and `candidates`; unset values skipped).
/// With `altMayCancel`, a held Alt key keeps x.
int32_t SnapToTabGrid(int32_t x, int32_t extra, const std::vector<int32_t>& candidates, bool altMayCancel);

/// A cell format of the table gallery: the paragraph format of the cell's first
/// paragraph and the character format of its paragraph mark.
struct TGalleryCellFormat {
    TParFormat Paragraph;
    TCharFormat Characters;
};

/// The rows of the first table of the table-format gallery document, copied.
/// With `cellFormats`, each cell's formats are appended there and the copies'
/// cells name them by index in Formats (-1 for a cell the gallery gave no paragraph).
std::vector<TTableRowRecord> LoadTableGallery(std::vector<TGalleryCellFormat>* cellFormats);

/// Makes a text a valid bookmark name: every character other than "_" that is a
/// word delimiter or a quotation mark, and a digit in the first place, becomes
/// "_". True when something was replaced.
bool MakeValidBookmarkName(std::u16string& name);

/// New objects owned by a document.
TField* NewFieldOfKind(TDoc& doc, ObjectKind kind);
TField* NewFieldOfCode(TDoc& doc, uint8_t code);
TField* NewBookmark(TDoc& doc, std::u16string_view name);
TAutoList* NewAutoList(TDoc& doc);
TAutoList* CloneAutoList(TDoc& doc, const TAutoList& list);

} // namespace model
