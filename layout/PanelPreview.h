#pragma once

// Panel previews: while the mouse rests on an item of a side panel, the item is
// selected and shown, its highlight blinks, and leaving puts the view back.

#include <cstdint>

namespace model {
class TCompoundFragment;
class TDoc;
struct TDocRange;
} // namespace model

namespace layout {

/// Starts (or moves) a preview of a fragment, or of a range when `fragment` is null. The view
/// as it is (caret, selection, scroll origin, formatting marks) is saved by the first start.
void StartPanelPreview(model::TDoc& doc, const model::TCompoundFragment* fragment,
                       const model::TDocRange& range, bool marksWanted);
/// One step, at least 500 ms after the last (the idle handler): stage 1 selects and shows the
/// item, stages 2 to 6 blink its highlight (3 and 5 framed).
void StepPanelPreview(model::TDoc& doc);
/// Puts the saved view back.
void EndPanelPreview(model::TDoc& doc);
/// Stops the preview and keeps the view; with `leaveCaret` the caret goes to the item's start.
void CancelPanelPreview(model::TDoc& doc, bool leaveCaret);
/// 0 none, 1 waiting, 2 to 6 showing.
int32_t PanelPreviewStage(model::TDoc& doc);
/// The step is due: a preview runs and `milliseconds` passed since the last start or step.
bool PanelPreviewStepDue(model::TDoc& doc, int32_t milliseconds = 500);

} // namespace layout
