#pragma once

// Inserting runs and plain text, deleting ranges and fragments, and replacing
// a range by a run or by plain text: the operations every worker changes text
// with, recorded as sub-operations of the open operation.

#include "model/DocTypes.h"
#include "model/Handles.h"
#include "model/TDocPosition.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {
class TMemory;
}
namespace model {
class TDoc;
class TCompoundFragment;
enum class TBreakKind : int32_t;
} // namespace model

namespace editing {

struct TRunObjects;

/// Option flags of insertion.
namespace InsertFlag {
enum : uint32_t {
    RunEndsFormatted = 1,    // the run already ends with the format that must follow it
    SelectInserted = 2,      // the post-actions select what was inserted
    NoObjects = 4,           // the run carries no objects
    SmartSpacing = 0x40,     // spaces around punctuation are adjusted at both ends
    KeepFont = 0x100,        // plain text: every character in the typing font
    BreaksInTables = 0x4000, // plain text: page and column breaks stay breaks in tables
};
}

/// Option flags of deletion.
namespace DeleteFlag {
enum : uint32_t {
    KeepObjects = 4,
    KeepOwnFormat = 8, // the joined paragraph does not take the first one's format
    NoNoteCleanup = 0x10,
    FixFromEnd = 0x20,
    SmartSpacing = 0x40,
    SmartPerRange = 0x80,
    DeleteKey = 0x100,
    KeepFinalEnd = 0x200,
    BackspaceKey = 0x800,
    NoSectionTransfer = 0x1000,
    WithShapes = 0x8000,
};
}

/// A section break given beside plain text: the UTF-16 offset in the text
/// before which it goes, and its kind.
struct TSectionBreak {
    size_t Offset;
    model::TBreakKind Kind;
};

/// Inserts a transfer run at a position; returns where the inserted content ends.
model::TDocPosition InsertRun(model::TDoc& doc, const host::TMemory& run, const model::TDocPosition& position,
                              uint32_t flags, model::TStory story, int32_t paragraphCount,
                              TRunObjects* objects = nullptr);
/// Turns plain text into a run in the typing format and inserts it. CR, LF and
/// CR LF end paragraphs; U+000C is a page break; other units below U+0020
/// without a special kind are dropped. Section breaks come only from `breaks`.
void InsertPlainText(model::TDoc& doc, std::u16string_view text, const model::TDocPosition& position,
                     uint32_t flags, const std::vector<TSectionBreak>* breaks = nullptr);
/// The name of a font able to show the character (the character may be
/// rewritten for a symbol font); false and an empty name when none.
bool FindFontForChar(model::TDoc& doc, char16_t& character, model::TFontHandle current, std::u16string& name);
/// The font can show the character; without a font manager every font can.
bool FontShowsChar(model::TFontHandle font, char16_t character);
/// Inserts one character in a font through the paste engine (action 46's worker).
void InsertCharacter(model::TDoc& doc, char16_t character, std::u16string_view fontName);
/// Pastes a text through action 14.
void PasteText(model::TDoc& doc, std::u16string_view text, int32_t value);

/// Deletes every range of a fragment, or the range from start to end.
void DeleteRange(model::TDoc& doc, const model::TCompoundFragment* fragment, const model::TDocPosition& start,
                 uint32_t flags, const model::TDocPosition& end);
/// Deletes a range and inserts a run in its place.
void ReplaceRange(model::TDoc& doc, const model::TDocPosition& start, const model::TDocPosition& end,
                  uint32_t flags, int32_t paragraphCount, const host::TMemory& run);
/// Deletes a range and inserts plain text in its place.
void ReplaceSelectionWithRun(model::TDoc& doc, const model::TDocPosition& start,
                             const model::TDocPosition& end, uint32_t flags, std::u16string_view text);

} // namespace editing
