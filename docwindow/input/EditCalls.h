#pragma once

// The edit actions the window runs: each one undo step, or chained to the step before it.

#include "model/TDocPosition.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace model {
class TDoc;
class TField;
class TShape;
class TShapeProps;
enum class TOperationKind : int32_t;
} // namespace model

namespace docwindow::edits {

/// Typed text at the caret (or over the selection); true when the document changed.
bool InsertTyped(model::TDoc& doc, std::u16string_view text);
/// Typing over several ranges: each range is emptied and marked for the text typed next.
bool OvertypeMultiSelection(model::TDoc& doc);
/// Deletes the fields (temporary marks, a typed clip name's range).
bool DeleteFields(model::TDoc& doc, const std::vector<model::TField*>& fields);
/// Inserts a field object (a new temporary mark) at the caret.
bool InsertFieldObject(model::TDoc& doc, model::TField& field);
/// Replaces a range with plain text.
bool ReplaceRange(model::TDoc& doc, const model::TDocRange& range, std::u16string_view text);
/// The caret's paragraph leaves its list.
bool RemoveListFromParagraph(model::TDoc& doc);
/// Tab in a table: the next cell (a new row after the last) or, backwards, the previous one.
bool TableTab(model::TDoc& doc, bool backward);
/// Shapes take new properties (one record a shape).
bool FormatShapes(model::TDoc& doc, const std::vector<model::TShape*>& shapes,
                  const std::vector<model::TShapeProps>& properties);
/// The selection moves (flag 0x2000) or is copied to a position (edit action 18).
bool MoveOrCopy(model::TDoc& doc, const model::TDocPosition& to, uint32_t flags);
/// The caret's place is bound to a fast-navigation digit.
bool FastNavigationMark(model::TDoc& doc, int32_t slot);
/// A new table row below the caret's row, formatted like it.
bool InsertRowBelowCaret(model::TDoc& doc);

/// The kind the next action's undo step takes.
void SetPendingKind(model::TDoc& doc, model::TOperationKind kind);
/// Runs the following actions chained to the step just committed, while it lives.
class TChain {
public:
    explicit TChain(model::TDoc& doc, bool active);
    ~TChain();
    TChain(const TChain&) = delete;
    TChain& operator=(const TChain&) = delete;
    bool Active() const { return m_active; }

private:
    model::TDoc& m_doc;
    bool m_active;
};
/// Marks the undo step just committed: 1 a typed character, 2 a typed space, 4 chained.
void MarkLastStep(model::TDoc& doc, uint8_t flags);
/// Id of the last undo step, to tell whether an action committed one.
int32_t LastStepId(model::TDoc& doc);

} // namespace docwindow::edits
