/*
 * Runs a preview as a small state machine kept with the document's paint state. A start stores the
 * target and enters stage 1, the first step selects and shows it, later steps cycle through stages
 * 2 to 6, and an end or a cancel returns to stage 0. Only a start from stage 0 saves the caret,
 * selection, scroll origin and marks setting, so moving between targets still returns to the first
 * view. Timing is left to the caller: a step does not check for itself whether it is due.
 */
#include "layout/PanelPreview.h"

#include "layout/Caret.h"
#include "layout/Painting.h"
#include "layout/Services.h"
#include "layout/ViewPainter.h"
#include "graphics/Environment.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"

#include <memory>

namespace layout {

using namespace model;

namespace {

/// What a panel preview keeps of a document.
struct TPreviewState {
    int32_t Stage = 0;
    bool Changed = false; // the preview changed the selection or the view
    TFragmentPtr Fragment;
    TDocPosition SavedCaret{};
    TFragmentPtr SavedSelection;
    host::TPoint SavedOrigin{};
    // What the current target asked for; MarksSaved is the setting found before the preview began.
    bool MarksWanted = false;
    bool MarksSaved = false;
    int32_t StepTime = 0;
};

TPreviewState& State(TDoc& doc)
{
    // The state hangs off the paint state as a shared_ptr<void>, so the cast below relies on
    // Preview holding nothing but what is made here.
    TDocPaint& paint = DocPaint(doc);
    if (!paint.Preview)
        paint.Preview = std::make_shared<TPreviewState>();
    return *std::static_pointer_cast<TPreviewState>(paint.Preview);
}

TFragmentPtr CopyOf(const TCompoundFragment& fragment)
{
    TFragmentPtr copy = AcquireFragment();
    copy->Assign(fragment);
    return copy;
}

bool SameFragment(const TCompoundFragment& a, const TCompoundFragment& b)
{
    // Ranges are compared one by one in order, so the same text cut into different ranges counts
    // as different.
    if (a.GetCount() != b.GetCount())
        return false;
    for (int32_t i = 0; i < a.GetCount(); ++i) {
        const TDocRange& x = a.GetRange(i);
        const TDocRange& y = b.GetRange(i);
        if (x.Start.Paragraph != y.Start.Paragraph || x.Start.Offset != y.Start.Offset ||
            x.End.Paragraph != y.End.Paragraph || x.End.Offset != y.End.Offset)
            return false;
    }
    return true;
}

/// The formatting marks as the preview found them.
void RestoreMarks(TPreviewState& s)
{
    if (PaintSettings().ShowMarks != s.MarksSaved)
        PaintSettings().ShowMarks = s.MarksSaved;
}

} // namespace

void StartPanelPreview(TDoc& doc, const TCompoundFragment* fragment, const TDocRange& range, bool marksWanted)
{
    TPreviewState& s = State(doc);
    TFragmentPtr f = fragment ? CopyOf(*fragment) : AcquireFragmentOfRange(range);
    // A place inside collapsed text shows at its heading.
    if (doc.CollapsedRanges() > 0) {
        for (int32_t i = f->GetCount() - 1; i >= 0; --i) {
            TDocRange& r = f->GetRange(i);
            int32_t first = 0, last = 0;
            doc.CollapsedRangeOf(r.Start.Paragraph, first, last);
            // With hidden paragraphs 5 to 9, first is 5 and the range start moves to the last
            // character of paragraph 4.
            if (first > 0)
                doc.LastCharOfParagraph(r.Start, first - 1);
            doc.CollapsedRangeOf(r.End.Paragraph, first, last);
            if (first > 0)
                doc.EndOfParagraph(r.End, first - 1);
        }
        // Several ranges may now meet at one heading.
        doc.NormaliseFragment(*f);
    }
    if (s.Stage == 0 || !s.Fragment || !SameFragment(*f, *s.Fragment)) {
        s.Fragment = CopyOf(*f);
        // While a preview runs, the document's selection is the preview's own and must not replace
        // the saved one.
        if (s.Stage == 0) {
            s.SavedCaret = doc.Select().Caret;
            s.SavedSelection = CopyOf(doc.Select().Ranges());
            s.SavedOrigin = doc.View().ScrollOrigin();
            s.MarksSaved = PaintSettings().ShowMarks;
        }
    }
    s.MarksWanted = marksWanted;
    s.Stage = 1;
    s.StepTime = graphics::GetTicks();
}

void StepPanelPreview(TDoc& doc)
{
    TPreviewState& s = State(doc);
    TStateFlagScope flags(doc, TStateFlag::KeepSelectedShapes);
    if (s.Stage == 1 && s.Fragment && s.Fragment->GetCount() > 0) {
        // Set before the redraw below, so code that asks for the stage while painting reads 2.
        s.Stage = 2;
        SelectSavedFragment(doc, *s.Fragment, false);
        const TDocRange first = s.Fragment->GetRange(0);
        const TDocRange last = s.Fragment->GetRange(s.Fragment->GetCount() - 1);
        // The end, then the start shown: the view stops between them.
        PlaceSavedCaret(doc, last.End, true);
        ScrollCaretIntoView(doc, 7);
        const host::TPoint atEnd = doc.View().ScrollOrigin();
        PlaceSavedCaret(doc, first.Start, true);
        ScrollCaretIntoView(doc, 2);
        const host::TPoint atStart = doc.View().ScrollOrigin();
        // Scroll positions of 900 for the end and 500 for the start leave the view at 700.
        if (!(atEnd == atStart))
            doc.View().ScrollTo({(atEnd.X + atStart.X) / 2, (atEnd.Y + atStart.Y) / 2});
        ProgramViewPainter().Redraw(doc);
        // Marks that were on before the preview stay on even when this target does not want them.
        if (s.MarksWanted != PaintSettings().ShowMarks && (s.MarksWanted || !s.MarksSaved))
            PaintSettings().ShowMarks = s.MarksWanted;
        s.Changed = true;
    } else if (s.Stage == 6) {
        // The cycle closes without a redraw of its own.
        s.Stage = 2;
    } else if (s.Stage >= 2 && s.Stage <= 5) {
        ++s.Stage;
        ProgramViewPainter().Redraw(doc);
    }
    s.StepTime = graphics::GetTicks();
}

void EndPanelPreview(TDoc& doc)
{
    TPreviewState& s = State(doc);
    // Changed matters when a new start has put the stage back to 1 while the previous target is
    // still shown.
    if (s.Stage > 1 || s.Changed) {
        TStateFlagScope flags(doc, TStateFlag::KeepSelectedShapes);
        RestoreMarks(s);
        doc.View().ScrollTo(s.SavedOrigin);
        PlaceSavedCaret(doc, s.SavedCaret, true);
        if (s.SavedSelection)
            SelectSavedFragment(doc, *s.SavedSelection, false);
        s.Stage = 0;
        ProgramViewPainter().Redraw(doc);
    }
    s.Stage = 0;
    s.Changed = false;
}

void CancelPanelPreview(TDoc& doc, bool leaveCaret)
{
    TPreviewState& s = State(doc);
    if (s.Stage > 1 || s.Changed) {
        TStateFlagScope flags(doc, TStateFlag::KeepSelectedShapes);
        RestoreMarks(s);
        if (leaveCaret && doc.Select().HasSelection()) {
            // The start is read from the selection, so the caret has to move before the selection
            // is cleared.
            PlaceSavedCaret(doc, doc.Select().Ranges().GetRange(0).Start, true);
            doc.Select().ClearSelection(0);
        }
        s.Stage = 0;
        ProgramViewPainter().Redraw(doc);
    }
    s.Stage = 0;
    s.Changed = false;
}

int32_t PanelPreviewStage(TDoc& doc)
{
    return State(doc).Stage;
}

bool PanelPreviewStepDue(TDoc& doc, int32_t milliseconds)
{
    const TPreviewState& s = State(doc);
    return s.Stage != 0 && graphics::TicksElapsed(s.StepTime, graphics::GetTicks()) >= milliseconds;
}

} // namespace layout
