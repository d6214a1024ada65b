#pragma once

// The marking of identical text in each document: the user's selection tracked when it is one
// whole word or phrase, the active document scanned for it in slices while the program is idle, the
// other occurrences painted like a selection in their own colour and counted on the status bar, and
// all of them made the selection on request.

#include <cstdint>
#include <functional>
#include <string>

namespace model {
class TDoc;
class TCompoundFragment;
} // namespace model

namespace layout {
class TOverlaySource;
}

namespace panels {

/// The user moved the caret or changed the selection in the document: the marking starts again from
/// the new selection, when the option is on.
void TrackSelectedWord(model::TDoc& doc);
/// Stops marking in the document (its view repaints when the occurrences showed).
void ClearWordOccurrences(model::TDoc& doc);
/// Stops marking in every document that marks (the options changed).
void ClearAllWordOccurrences();
/// The document goes: its marking is forgotten.
void ForgetWordOccurrences(const model::TDoc& doc);

/// One idle step for the active document: a slice of scanning of at most about 100 ms, once more
/// than 100 ms have passed since the last one. True when the interface should be refreshed.
bool ScanWordOccurrences(model::TDoc& doc);
/// The occurrences become the selection, the selected one included; marking ends. False (nothing
/// done) unless the scan is finished with at least two occurrences.
bool SelectWordOccurrences(model::TDoc& doc);

/// What the status bar says of the marking in a document.
struct TWordOccurrenceStatus {
    bool Shown = false;
    bool Scanning = false;
    /// Occurrences found so far, the selected one included.
    int32_t Count = 0;
    /// Steps of the scanning animation so far.
    int32_t Steps = 0;
};
TWordOccurrenceStatus WordOccurrenceStatus(model::TDoc& doc);
/// The status bar's message for that status ("" when none is shown).
std::u16string WordOccurrenceMessage(const TWordOccurrenceStatus& status);

/// The occurrences to paint: the marking is finished with at least two and the selection is still
/// the tracked one. nullptr otherwise.
const model::TCompoundFragment* WordOccurrencesToPaint(model::TDoc& doc);

/// What the view painters highlight: the find page's results, else the marked occurrences.
layout::TOverlaySource& HighlightOverlays();

/// Milliseconds of the tick clock the marking reads (tests replace it; nullptr puts the real one back).
void SetWordOccurrenceClock(std::function<uint64_t()> clock);

} // namespace panels
