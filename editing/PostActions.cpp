// The post-actions of an edit: pagination from the first changed page, the
// caret and selection, header and footer editing, scrolling and repainting.

#include "editing/EditActions.h"

#include "editing/EditingServices.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/Services.h"
#include "editing/Undo.h"
#include "layout/KeptLines.h"
#include "layout/Pagination.h"
#include "layout/ViewGeometry.h"
#include "layout/Caret.h"
#include "editing/LayoutView.h"
#include "editing/lists/Lists.h"
#include "editing/sections/Sections.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"

#include <algorithm>
#include <climits>

namespace editing {

using namespace model;

/// A caret that may not stay in the header/footer story goes back to its paragraph's text.
static void ClampPostActionCaret(TDoc& doc)
{
    // Clamped before the story lookup: caret paragraph 12 in a document of 10 paragraphs is looked
    // up as 9.
    const int32_t p = std::clamp(doc.Select().Caret.Paragraph, 0, doc.ParagraphCount() - 1);
    // The way out of the header/footer story is the very start of the document, not the text
    // nearest to the caret. Without a main paragraph to go to, the caret keeps its story and is
    // only clamped.
    if (doc.StoryOfParagraph(p) == TStory::HeadersFooters && doc.StoryParagraphCount(TStory::Main) > 0) {
        MakePosition(0, 0, doc.Select().Caret);
        return;
    }
    doc.Select().Caret.Paragraph = p;
    // The last offset allowed is one before the length: length 6 turns offset 9 into 5, and length
    // 0 gives 0. Negative offsets pass here and are caught by the clamp in ApplyPostActions.
    doc.Select().Caret.Offset = std::min(doc.Select().Caret.Offset, std::max(0, doc.ParagraphLength(p) - 1));
}

/// The one paragraph whose text the action changed, and where, when that is all it changed.
static layout::TEditedLines EditedLines(TDoc& doc, const TEditedText& edited)
{
    if (edited.Paragraph < 0 || edited.Paragraph >= doc.ParagraphCount())
        return {};
    return {doc.Paragraph(edited.Paragraph), edited.From, edited.OldEnd, edited.NewEnd};
}

// The end of the page range given to Paginate. A change below the window still gets its own first
// page, so the range is never reversed. With first page 3 and page 7 the last visible one, the
// result is 12, or 7 in draft view.
int32_t LastPageToPaginate(TDoc& doc, int32_t firstPage)
{
    const int32_t last = std::max(firstPage, layout::LastVisiblePage(doc));
    return doc.View().IsDraftView() ? last : last + 5;
}

// Carries out what the edit left in its post-actions, in a fixed order: list numbers, pagination,
// caret and selection, scrolling, painting. Each step relies on the ones before it, and pa is
// reset only after the last reader.
void ApplyPostActions(TDoc& doc)
{
    TPostActions& pa = doc.PostActions(0);
    doc.SetStateFlag(TStateFlag::ApplyingPostActions, true);
    doc.SetStateFlag(TStateFlag::UntilPostActions, false);
    // Renumbered lists change the labels of lines that stay as they were: the view is painted whole.
    const bool renumbering = doc.GetStateFlag(TStateFlag::ListsStale);
    // Done before pagination, so that lines are fitted with the new labels. The flag is cleared
    // here, hence the local copy that keepLines still needs.
    if (renumbering) {
        RenumberLists(doc);
        doc.SetStateFlag(TStateFlag::ListsStale, false);
    }
    Services().Window().ClearHoverCache(doc);
    doc.SetStateFlag(TStateFlag::ProvisionalPageCount, true);
    doc.SetStateFlag(TStateFlag::DraftWidthCached, false);
    // Compared again before painting, to find out whether any step in between scrolled the view.
    const host::TPoint origin = doc.View().ScrollOrigin();
    layout::TShownLines shown;
    bool keepLines = false, paginated = false;
    {
        // Lives until the closing brace of this block, so whatever has to run under these states,
        // the final painting included, belongs inside it.
        TStateFlagScope flags(doc);
        flags.PushCleared(TStateFlag::CaretFollows);
        flags.Push(TStateFlag::NoViewPainting);
        flags.Push(TStateFlag::PostActionLayout);
        flags.Push(TStateFlag::NoArrangement);

        const bool editingHeaderFooter = IsEditingHeaderFooter(doc);
        // The lines the window shows before they move or are fitted again: those that come back
        // unchanged keep their pixels when the view is painted.
        keepLines = (pa.FirstPage != TPostActions::NoPage || !IsRangeEmpty(pa.RepaintRange)) &&
                    !editingHeaderFooter && !renumbering &&
                    !doc.GetStateFlag(TStateFlag::NoPostActionRepaint);
        if (keepLines)
            shown = layout::ShownLines(doc);
        paginated = pa.FirstPage != TPostActions::NoPage;
        if (paginated) {
            // Paginate runs with the caret the edit asked for. The old caret comes back at once,
            // because the branches below decide whether pa.Caret is taken at all.
            const TDocPosition caret = doc.Select().Caret;
            doc.Select().Caret.Paragraph = std::clamp(pa.Caret.Paragraph, 0, doc.ParagraphCount() - 1);
            doc.Select().Caret.Offset = pa.Caret.Offset;
            doc.SetStateFlag(TStateFlag::PaginatingForEdit, true);
            layout::Paginate(doc, pa.FirstPage, LastPageToPaginate(doc, pa.FirstPage));
            doc.SetStateFlag(TStateFlag::PaginatingForEdit, false);
            doc.Select().Caret = caret;
        }

        // The edit may have shortened the document below pa.Caret, so the branches use this
        // clamped index. The offset is clamped once for all of them further down.
        const int32_t caretParagraph = std::clamp(pa.Caret.Paragraph, 0, doc.ParagraphCount() - 1);
        const bool caretInHeaderFooter =
            doc.StoryOfParagraph(caretParagraph) == TStory::HeadersFooters &&
            doc.FirstParagraphOfStory(TStory::HeadersFooters) < doc.ParagraphCount();
        if (editingHeaderFooter) {
            TField* container = EditedContainer(doc);
            // The end of the range counts as inside, so a caret right behind the last character of
            // the edited header or footer does not end the editing.
            const bool inside =
                container && PositionInRangeInclusive(pa.Caret, GetFieldRange(doc, *container));
            if (inside) {
                doc.Select().Caret.Paragraph = caretParagraph;
                doc.Select().Caret.Offset = pa.Caret.Offset;
            } else {
                if (caretInHeaderFooter)
                    ClampPostActionCaret(doc);
                else {
                    doc.Select().Caret.Paragraph = caretParagraph;
                    doc.Select().Caret.Offset = pa.Caret.Offset;
                }
                // Emptied here so that the Assign below leaves no text selected once header and
                // footer editing has ended.
                pa.Selection->Reset();
                doc.Select().SelectedShapes().clear();
                LeaveHeaderFooterEditing(doc);
                Services().Language().RestartSpellcheck(doc);
                ClearRange(pa.RepaintRange);
            }
        } else if (caretInHeaderFooter) {
            // Outside header and footer editing no caret may stay in that story. The wanted caret
            // is stored first because ClampPostActionCaret works on the document's caret, not on
            // pa.
            doc.Select().Caret = pa.Caret;
            ClampPostActionCaret(doc);
            pa.Selection->Reset();
            doc.Select().SelectedShapes().clear();
        } else {
            doc.Select().Caret.Paragraph = caretParagraph;
            doc.Select().Caret.Offset = pa.Caret.Offset;
            doc.Select().Caret.Line = pa.Caret.Line;
        }
        // Here the length itself is allowed, one more than in ClampPostActionCaret: in a paragraph
        // of length 6, offset 6 stays.
        doc.Select().Caret.Offset =
            std::clamp(doc.Select().Caret.Offset, 0, doc.ParagraphLength(doc.Select().Caret.Paragraph));

        // A changed selection also changes the look of lines outside the edit's range. The test
        // has to come before the Assign below, after which both sides would be equal.
        if (!doc.Select().Ranges().SameRanges(*pa.Selection))
            ClearRange(pa.RepaintRange);

        // A selection that is already in view needs no scrolling. Otherwise the caret goes to the
        // start of the selection, unless PostActionsKeepCaret holds it where the edit put it.
        bool scroll = !doc.GetStateFlag(TStateFlag::NoCaretScrolling);
        if (!IsFragmentEmpty(pa.Selection.get())) {
            TDocRange span;
            pa.Selection->GetSpan(span);
            if (IsRangeVisible(doc, span))
                scroll = false;
            else if (!doc.GetStateFlag(TStateFlag::PostActionsKeepCaret)) {
                doc.Select().Caret = pa.Selection->GetRange(0).Start;
                doc.Select().Caret.Line = INT_MAX;
            }
        }

        // The offset belonged to the hidden paragraph, so the caret starts at 0 in the visible
        // one.
        if (doc.IsHiddenCellParagraph(doc.Select().Caret.Paragraph))
            MakePosition(doc.VisibleCellParagraph(doc.Select().Caret.Paragraph), 0, doc.Select().Caret);

        doc.Select().Ranges().Assign(*pa.Selection);
        // The anchor is read after the adjustment to tables, so it is the start of what is really
        // selected. An empty selection leaves the old anchor alone.
        if (!IsFragmentEmpty(&doc.Select().Ranges())) {
            doc.Select().AdjustSelectionToTables();
            doc.Select().SelectionAnchor = doc.Select().Ranges().GetRange(0).Start;
        }

        doc.Select().SelectionChanged();
        if (pa.VerticalMoveX != TPostActions::NoPoint)
            doc.Select().VerticalMoveX = pa.VerticalMoveX;
        // Pagination may have stopped before the caret's page or not have run at all, and
        // PlaceCaret and the scrolling need lines there.
        EnsureLayoutAtPosition(doc, doc.Select().Caret);
        if (doc.Window() && Services().Window().HasFocus(doc))
            doc.Window()->HideCaret();
        PlaceCaret(doc);

        // With only shapes selected the view is not scrolled to the caret, and
        // ScrollWithPlacement4 then stays set. Where it is used, that flag works once and wins
        // even when scroll is false.
        if (doc.Select().HasSelection() || doc.Select().SelectedShapes().empty()) {
            if (doc.GetStateFlag(TStateFlag::ScrollWithPlacement4)) {
                doc.SetStateFlag(TStateFlag::ScrollWithPlacement4, false);
                layout::ScrollCaretIntoView(doc, 4);
            } else if (scroll) {
                if (pa.PointX == TPostActions::NoPoint)
                    layout::ScrollCaretIntoView(doc, doc.GetStateFlag(TStateFlag::Typing) ? 3 : 0);
                else
                    ScrollToPoint(doc, pa.Anchor, pa.PointX, pa.PointY);
            }
        }

        // The view scrolled above without painting: none of what the window shows is in place.
        if (!(doc.View().ScrollOrigin() == origin))
            ClearRange(pa.RepaintRange);
        if (!doc.GetStateFlag(TStateFlag::NoPostActionRepaint)) {
            doc.View().RequestSpotlightRepaint();
            // A paragraph fitted again in its lines' places leaves its band to paint (a range),
            // unless its lines are compared; a range cleared since asks for the whole view.
            const bool compare = keepLines && (paginated || !IsRangeEmpty(pa.RepaintRange));
            if (!compare || !layout::RepaintAroundKeptLines(doc, shown, EditedLines(doc, pa.EditedText)))
                PaintView(doc, pa.RepaintRange);
        }
        // Last in the block, since EditedLines and PaintView still read pa. Left out, the next
        // edit would inherit this one's first page, caret and selection.
        pa.Reset();
    }
    doc.SetStateFlag(TStateFlag::SpotlightRecentre, false);
    doc.SetStateFlag(TStateFlag::KeepCurrentFormat, false);
    model::Services().Shell().RequestUIUpdate();
    doc.SetStateFlag(TStateFlag::PostActionsKeepCaret, false);
    doc.SetStateFlag(TStateFlag::KeepSelectedShapes, false);
    doc.SetStateFlag(TStateFlag::OtherPaneStale, true);
    // Cleared last, so that the requested UI update above still runs while the post-actions count
    // as being applied.
    doc.SetStateFlag(TStateFlag::ApplyingPostActions, false);
}

// Lowers the first page to paginate so that the layout starts early enough for a change in this
// paragraph. Repeated calls within one edit keep the smallest page, which ApplyPostActions then
// starts from.
void InvalidateFromParagraph(TDoc& doc, int32_t paragraph)
{
    // Whatever calls for the layout again changed more than the text its edit names.
    doc.CurrentPostActions().EditedText.Add(paragraph, nullptr);
    // The edited text was noted above, so that happens even when reformat marking is off.
    if (doc.GetStateFlag(TStateFlag::NoReformatMarking) || paragraph < 0 || paragraph >= doc.ParagraphCount())
        return;
    TPostActions& pa = doc.CurrentPostActions();
    const TStory story = doc.StoryOfParagraph(paragraph);
    int32_t page = -1;
    if (story == TStory::HeadersFooters) {
        page = PageOfParagraph(doc, paragraph);
    } else {
        // Paragraphs kept with the next one can change page together with it. If 4 and 5 are kept
        // with next, a change in 6 is looked up from 4.
        int32_t p = paragraph;
        const int32_t first = doc.FirstParagraphOfStory(story);
        while (p > first && doc.Paragraph(p - 1)->Format().KeepWithNext > 0)
            --p;
        if (doc.IsInTable(p)) {
            TDocRange row;
            doc.RowRange(p, row);
            // A row with another row before it is looked up by the last paragraph of that earlier
            // row. The first row uses its own end, or its start when the end is on no page yet.
            if (row.Start.Paragraph > first && doc.IsInTable(row.Start.Paragraph - 1)) {
                p = row.Start.Paragraph - 1;
            } else {
                p = row.End.Paragraph;
                if (PageOfParagraph(doc, p) < 0)
                    p = row.Start.Paragraph;
            }
        }
        page = PageOfParagraph(doc, p);
    }
    if (page >= 0) {
        // One page early, because shorter text can draw lines back onto the page before: page 5
        // gives 4, page 0 stays 0.
        int32_t first = page > 0 ? page - 1 : page;
        if (pa.FirstPage == TPostActions::NoPage || pa.FirstPage > first) {
            // A start directly behind a page with pending notes moves back: with notes pending on
            // pages 2 and 3, a start at 4 becomes 2.
            while (first > 0 && HasPendingNotes(doc, first - 1))
                --first;
            pa.FirstPage = first;
        }
    }
    // Cleared even when no page was found, which asks for the whole view to be painted.
    ClearRange(pa.RepaintRange);
    if (CurrentOperation(doc)) {
        doc.SetStateFlag(TStateFlag::PageFieldsStale, true);
        if (story == TStory::HeadersFooters)
            doc.SetStateFlag(TStateFlag::HeaderFooterChanged, true);
    }
}

} // namespace editing
