#pragma once

// The process-wide history of the five places where the user last worked,
// over all open documents, and the command that browses them.

#include "model/LanguageId.h"
#include "model/TDocPosition.h"

#include <array>
#include <cstdint>

namespace model {
class TDoc;
class TCompoundFragment;
} // namespace model

namespace editing {

struct TEditingState;

/// One remembered place: the document (its construction number, 0 for an
/// empty entry), the position and when it was recorded (milliseconds of a
/// monotonic 64-bit clock, so that the newest entry stays the newest however
/// long the program runs).
struct TEditPositionEntry {
    uint32_t Document = 0;
    model::TDoc* Doc = nullptr;
    const TEditingState* Owner = nullptr;
    model::TDocPosition Position;
    uint64_t Time = 0;
};
constexpr int EditPositionSlots = 5;

const std::array<TEditPositionEntry, EditPositionSlots>& EditPositionEntries();

/// Adds a position to the history; positions in headers and footers are never kept.
void RecordEditPosition(model::TDoc& doc, const model::TDocPosition& position);
/// Removes this document's entries at exactly that position.
void ForgetEditPosition(model::TDoc& doc, const model::TDocPosition& position);
/// Removes this document's entries in the fragment's ranges, ends included.
void ForgetEditPositionsInRanges(model::TDoc& doc, const model::TCompoundFragment& fragment);
/// The command "Parcourir les emplacements récents".
void GoToPreviousEditPosition(model::TDoc& doc);

/// Content from `start` to `end` was inserted (or removed): the document's
/// entries follow their text.
void RemapEditPositions(model::TDoc& doc, const model::TDocPosition& start, const model::TDocPosition& end,
                        bool inserted);
/// A document's editing state goes: its entries are cleared.
void ForgetEditPositionsOf(const TEditingState* owner);
/// Empties the history.
void ClearEditPositions();

/// Sets the document's default language (the worker of action 24).
void SetDefaultLanguage(model::TDoc& doc, model::TLanguageId language);

} // namespace editing
