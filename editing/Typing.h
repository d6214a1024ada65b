#pragma once

// The workers of typing: text typed at the caret, typing over a multiple
// selection, fast-navigation marks and moving or copying a fragment, with the
// language new text takes and the adjustment of a selection before typing.

#include "model/LanguageId.h"
#include "model/TDocPosition.h"

#include <cstdint>
#include <string_view>

namespace host {
class TMemory;
}
namespace model {
class TDoc;
class TCompoundFragment;
} // namespace model

namespace editing {

/// The language of the typing format, or of the first selected position when that is mixed.
model::TLanguageId LanguageAtCaret(model::TDoc& doc);
/// Before typed text replaces a selection: several ranges, or a range that
/// crosses a note's end or cuts a table row, give way to the caret.
void FixSelectionBeforeTyping(model::TDoc& doc);
/// Action 83: marks every range and deletes their content, so that the text
/// typed next goes into each mark.
void BeginMultiSelectionOvertype(model::TDoc& doc);
void EndMultiSelectionOvertype(model::TDoc& doc);
/// Action 84: marks the selection's ranges (or the caret) for slot 0..9.
void SetFastNavigationMark(model::TDoc& doc, int slot);
/// Action 12: a rich run replaces the selection or goes in at the caret.
void TypeText(model::TDoc& doc, const host::TMemory& run, int32_t paragraphCount, uint32_t flags);
/// Action 13: typed text, with overtype and the rules of Enter at a paragraph's end.
void InsertRunAtCaret(model::TDoc& doc, std::u16string_view text, uint32_t flags);

/// Flags of MoveFragment beyond the deletion flags.
namespace MoveFlag {
enum : uint32_t { SelectCopy = 2, WithoutInformation = 0x400, Move = 0x2000 };
}
/// Action 18: writes the fragment (or start..end) as rich text, deletes it for
/// a move and pastes it at the target.
void MoveFragment(model::TDoc& doc, const model::TCompoundFragment* fragment,
                  const model::TDocPosition& start, uint32_t flags, const model::TDocPosition& target,
                  const model::TDocPosition& end);

} // namespace editing
