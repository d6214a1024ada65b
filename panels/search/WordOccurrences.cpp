/*
 * Marks the other places where a document has the selected text, keeping one TMarking per document
 * in the shared Markings map. TrackSelectedWord starts a marking, ScanWordOccurrences advances it
 * in short time slices, and a finished scan with at least two hits is turned into the fragment
 * that the painters fetch through HighlightOverlays. The scanning, painting, selecting and status
 * functions go through CurrentMarking, which compares the stored key with the document as it is
 * now and clears a marking that no longer fits. Asking for the status or painting can therefore
 * end a marking as a side effect.
 */
#include "panels/search/WordOccurrences.h"

#include "editing/LayoutView.h"
#include "editing/Undo.h"
#include "host/base/TickClock.h"
#include "layout/PaintOverlays.h"
#include "layout/PanelPreview.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TDocPosition.h"
#include "editing/search/OccurrenceMarker.h"
#include "panels/search/TFindPanel.h"
#include "platform/settings/OptionFlags.h"
#include "platform/settings/OptionRecords.h"

#include <map>
#include <memory>
#include <vector>

namespace panels {

namespace {

/// The longest scanning slice and the shortest pause between two, milliseconds.
constexpr uint64_t SliceMs = 100;
/// The status text's animation moves at most this often, milliseconds.
constexpr uint64_t AnimationStepMs = 301;

/// What tells that the document and its selection are still those the marking was made for.
struct TMarkingKey {
    // Stays at its default when the document has no single selection.
    model::TDocRange Selection{};
    int32_t UndoIndex = 0;
    int32_t LastOperation = 0;
    int32_t Paragraphs = 0;
    // Part of the key so that switching the option makes an existing marking stale.
    bool MatchCase = false;

    bool operator==(const TMarkingKey& other) const
    {
        return model::SameRange(Selection, other.Selection) && UndoIndex == other.UndoIndex &&
               LastOperation == other.LastOperation && Paragraphs == other.Paragraphs &&
               MatchCase == other.MatchCase;
    }
};

struct TMarking {
    editing::search::TOccurrenceMarker Marker;
    TMarkingKey Key;
    // When the last slice stopped, or when tracking began; the pause before the next slice counts
    // from here.
    uint64_t SliceEnd = 0;
    // Start of the current animation step, meaningful once StepStarted is set.
    uint64_t StepStart = 0;
    bool StepStarted = false;
    int32_t Steps = 0;
    /// The occurrences as the painters take them, made once the scan is done.
    model::TFragmentPtr Painted;
};

std::map<const model::TDoc*, std::unique_ptr<TMarking>>& Markings()
{
    // Allocated once and never deleted, so the map stays usable while other static objects are
    // destroyed at exit.
    static auto* markings = new std::map<const model::TDoc*, std::unique_ptr<TMarking>>;
    return *markings;
}

std::function<uint64_t()>& Clock()
{
    static auto* clock = new std::function<uint64_t()>;
    return *clock;
}

uint64_t Now()
{
    // An empty function means the real tick clock, which is how setting nullptr restores it.
    return Clock() ? Clock()() : host::TickCount64();
}

bool MarkingMatchCase()
{
    return (platform::EditOptions().Flags & platform::EditFlags::OccurrencesMatchCase) != 0;
}

bool MarkingEnabled()
{
    return (platform::EditOptions().Flags & platform::EditFlags::NoOccurrenceHighlight) == 0;
}

TMarkingKey KeyOf(model::TDoc& doc)
{
    TMarkingKey key;
    if (doc.Select().HasSingleSelection())
        key.Selection = doc.Select().Ranges().GetRange(0);
    key.UndoIndex = doc.UndoIndex;
    key.LastOperation = editing::LastOperationId(doc);
    key.Paragraphs = doc.ParagraphCount();
    key.MatchCase = MarkingMatchCase();
    return key;
}

bool ShowsOccurrences(const TMarking& marking)
{
    // A single occurrence is the selection itself, so there is nothing more to show.
    return marking.Marker.Finished() && marking.Marker.Occurrences().size() >= 2;
}

/// The document's marking while it still belongs to the document as it is; a marking the
/// selection, an edit or the options left behind is cleared on the way.
TMarking* CurrentMarking(model::TDoc& doc)
{
    auto it = Markings().find(&doc);
    if (it == Markings().end())
        return nullptr;
    TMarking& marking = *it->second;
    // An idle slot stays in the map after a clear; returning here avoids clearing it again at
    // every query.
    if (!marking.Marker.Scanning() && !marking.Marker.Finished())
        return nullptr;
    if (MarkingEnabled() && !doc.View().IsSpotlightActive() && doc.Select().HasSingleSelection() &&
        KeyOf(doc) == marking.Key)
        return &marking;
    ClearWordOccurrences(doc);
    return nullptr;
}

class THighlightOverlays final : public layout::TOverlaySource {
public:
    const model::TCompoundFragment* OverlayRanges(model::TDoc& doc, layout::TOverlay overlay) override
    {
        // Any overlay other than the find results gets the word occurrences.
        if (overlay == layout::TOverlay::FindResults)
            return search::FindPanelHighlight(doc);
        return WordOccurrencesToPaint(doc);
    }
};

} // namespace

layout::TOverlaySource& HighlightOverlays()
{
    static auto* overlays = new THighlightOverlays;
    return *overlays;
}

void SetWordOccurrenceClock(std::function<uint64_t()> clock)
{
    Clock() = std::move(clock);
}

void TrackSelectedWord(model::TDoc& doc)
{
    // A key or a click that left the selection as it was keeps the marking going.
    if (CurrentMarking(doc))
        return;
    ClearWordOccurrences(doc);
    if (!MarkingEnabled())
        return;
    auto& slot = Markings()[&doc];
    if (!slot)
        slot = std::make_unique<TMarking>();
    TMarking& marking = *slot;
    // Counts as the end of a slice, so scanning waits more than 100 ms after a new selection and
    // does not start while the selection keeps changing.
    marking.SliceEnd = Now();
    marking.StepStarted = false;
    marking.Steps = 0;
    marking.Painted.reset();
    if (!marking.Marker.Track(doc, MarkingMatchCase()))
        return;
    // Taken once the marker has accepted the selection; from here on CurrentMarking compares the
    // document with this key.
    marking.Key = KeyOf(doc);
    model::Services().Shell().RequestUIUpdate();
}

void ClearWordOccurrences(model::TDoc& doc)
{
    auto it = Markings().find(&doc);
    if (it == Markings().end())
        return;
    TMarking& marking = *it->second;
    // Both states are read before Marker.Clear, which would wipe out what they are worked out
    // from.
    const bool shown = ShowsOccurrences(marking);
    const bool active = shown || marking.Marker.Scanning();
    marking.Marker.Clear();
    marking.Painted.reset();
    marking.Steps = 0;
    if (shown)
        editing::ScheduleRedraw(doc, 100);
    if (active)
        model::Services().Shell().RequestUIUpdate();
}

void ClearAllWordOccurrences()
{
    // The documents are gathered first, so that the redraw and update requests made by
    // ClearWordOccurrences run outside the loop over the map.
    std::vector<model::TDoc*> marking;
    for (auto& [doc, state] : Markings())
        if (state->Marker.Scanning() || state->Marker.Finished())
            marking.push_back(const_cast<model::TDoc*>(doc));
    for (model::TDoc* doc : marking)
        ClearWordOccurrences(*doc);
}

void ForgetWordOccurrences(const model::TDoc& doc)
{
    // The map is keyed by address: an entry left behind could be taken for the marking of a later
    // document created at the same address.
    Markings().erase(&doc);
}

bool ScanWordOccurrences(model::TDoc& doc)
{
    TMarking* marking = CurrentMarking(doc);
    if (!marking || !marking->Marker.Scanning())
        return false;
    const uint64_t start = Now();
    // The animation is timed from the first idle call, even one that returns below because the
    // pause is not over.
    if (!marking->StepStarted) {
        marking->StepStart = start;
        marking->StepStarted = true;
    }
    // With tracking begun at 1000 ms, a call at 1100 still returns here and one at 1101 scans.
    if (start - marking->SliceEnd <= SliceMs)
        return false;
    // The callback notes the time at each call and answers whether the slice is still within its
    // 100 ms, so SliceEnd holds the moment the scan last asked.
    const bool done = marking->Marker.Scan(doc, [&] {
        marking->SliceEnd = Now();
        return marking->SliceEnd - start <= SliceMs;
    });
    if (done) {
        if (ShowsOccurrences(*marking)) {
            marking->Painted = model::AcquireFragment();
            // The fragment is emptied before use, then each range is appended at the end, in the
            // marker's order.
            marking->Painted->SetCount(0);
            for (const editing::search::TSearchSpan& o : marking->Marker.Occurrences()) {
                model::TDocRange range;
                model::MakeRange(o.Start.Paragraph, o.Start.Offset, o.End.Paragraph, o.End.Offset, range);
                marking->Painted->InsertRangeAt(marking->Painted->GetCount(), range);
            }
            model::Services().View().RepaintView(doc);
        }
        // True even with fewer than two occurrences, so that a scanning message on the status bar
        // goes away.
        return true;
    }
    // A long scan asks for a refresh at most once per 301 ms, not after every slice.
    if (marking->SliceEnd - marking->StepStart >= AnimationStepMs) {
        marking->StepStart = marking->SliceEnd;
        ++marking->Steps;
        return true;
    }
    return false;
}

bool SelectWordOccurrences(model::TDoc& doc)
{
    TMarking* marking = CurrentMarking(doc);
    if (!marking || !ShowsOccurrences(*marking))
        return false;
    // Ends a panel preview in the document before its selection is replaced.
    layout::CancelPanelPreview(doc, false);
    marking->Painted.reset();
    if (!marking->Marker.SelectOccurrences(doc))
        return false;
    model::Services().View().RepaintView(doc);
    model::Services().Shell().RequestUIUpdate();
    return true;
}

TWordOccurrenceStatus WordOccurrenceStatus(model::TDoc& doc)
{
    TWordOccurrenceStatus status;
    const TMarking* marking = CurrentMarking(doc);
    // The find page's results, when highlighted, are what the document shows.
    if (!marking || search::FindPanelHighlight(doc))
        return status;
    status.Scanning = marking->Marker.Scanning();
    status.Count = int32_t(marking->Marker.Occurrences().size());
    status.Steps = marking->Steps;
    // A scan is announced from its third step, at least 903 ms after its first idle call, so quick
    // scans do not flash a message.
    status.Shown = status.Scanning ? status.Steps > 2 : status.Count >= 2;
    return status;
}

std::u16string WordOccurrenceMessage(const TWordOccurrenceStatus& status)
{
    if (!status.Shown)
        return {};
    std::u16string text = u"Occurrences du texte sélectionné : ";
    for (const char c : std::to_string(status.Count))
        text += char16_t(c);
    // The dots cycle with the steps: three at step 3, none at 4, one at 5.
    if (status.Scanning)
        text += std::u16string(u"...").substr(0, size_t(status.Steps % 4));
    return text;
}

const model::TCompoundFragment* WordOccurrencesToPaint(model::TDoc& doc)
{
    // Painted is set only by a finished scan with two or more occurrences, so no further test is
    // needed here.
    const TMarking* marking = CurrentMarking(doc);
    return marking && marking->Painted ? marking->Painted.get() : nullptr;
}

} // namespace panels
