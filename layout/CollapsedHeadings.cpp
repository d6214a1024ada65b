/*
 * Changes which headings are collapsed and brings layout, caret and view into step with them. The
 * public functions write the paragraphs' Collapsed value and mark the model's collapsed ranges
 * stale, then end in one shared step that paginates, lays out around the caret, computes its point
 * and redraws. The caret must be settled before that step, since the layout there is ensured at
 * the caret.
 */
#include "layout/CollapsedHeadings.h"

#include "layout/Caret.h"
#include "layout/DocLayout.h"
#include "layout/Pagination.h"
#include "layout/Services.h"
#include "layout/ViewPainter.h"
#include "model/DocServices.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TPar.h"

#include <algorithm>

namespace layout {

using namespace model;

namespace {

/// Lays the document out again from a page, keeps the caret laid out and paints the view.
void Follow(TDoc& doc, int32_t fromPage)
{
    {
        // The inner block ends this scope before the window's caret is updated.
        TStateFlagScope flags(doc);
        flags.PushCleared(TStateFlag::CaretFollows);
        TDocLayout& layout = DocLayout(doc);
        const int32_t count = std::max(layout.PageCount(), fromPage + 1);
        // A start page beyond the end is clamped: with 3 pages and fromPage 5, the call receives 3
        // and 6.
        Paginate(doc, std::clamp(fromPage, 0, layout.PageCount()), count);
        ProgramViewPainter().EnsureLayoutAtCaret(doc);
        ComputeCaretPoint(doc);
        ProgramViewPainter().Redraw(doc);
    }
    if (TDocWindow* window = doc.Window())
        window->UpdateCaret();
}

} // namespace

void ToggleHeadingCollapsed(TDoc& doc, const TDocPosition& heading)
{
    if (heading.Paragraph < 0 || heading.Paragraph >= doc.ParagraphCount())
        return;
    TParFormat& format = doc.Paragraph(heading.Paragraph)->Format();
    format.Collapsed = format.Collapsed > 0 ? 0 : 1;
    doc.SetStateFlag(TStateFlag::CollapsedHeadingsStale, true);
    // Moving the caret to the heading takes it out of the text the heading may now hide.
    doc.Select().Caret = heading;
    Follow(doc, heading.Page);
}

bool ExpandCollapsedAround(TDoc& doc, const TCompoundFragment& fragment)
{
    if (doc.CollapsedRanges() == 0 || fragment.GetCount() == 0)
        return false;
    bool expanded = false;
    for (int32_t i = fragment.GetCount() - 1; i >= 0; --i) {
        const TDocRange& r = fragment.GetRange(i);
        for (int32_t p = r.End.Paragraph; p >= r.Start.Paragraph && p >= 0; --p) {
            // Enclosing collapsed headings open one after the other.
            for (int guard = 0; guard < 64; ++guard) {
                int32_t first = 0, last = 0;
                doc.CollapsedRangeOf(p, first, last);
                if (first <= 0)
                    break;
                // A hidden range starts right after its heading, so first 8 means heading 7. The
                // stale flag is set in each round because the next query must take the opened
                // heading into account.
                doc.Paragraph(first - 1)->Format().Collapsed = 0;
                doc.SetStateFlag(TStateFlag::CollapsedHeadingsStale, true);
                expanded = true;
            }
        }
    }
    if (expanded)
        Follow(doc, 0);
    return expanded;
}

int32_t SetHeadingsCollapsed(TDoc& doc, const std::vector<int32_t>& paragraphs, bool collapse)
{
    int32_t changed = 0, first = -1;
    for (const int32_t p : paragraphs) {
        if (p < 0 || p >= doc.ParagraphCount() || !doc.IsCollapsibleHeading(p))
            continue;
        TParFormat& format = doc.Paragraph(p)->Format();
        // Skips headings already in the wanted state, so a paragraph listed twice is counted once.
        if ((format.Collapsed > 0) == collapse)
            continue;
        format.Collapsed = collapse ? 1 : 0;
        ++changed;
        // The list may come in any order, so the lowest changed index is tracked.
        if (first < 0 || p < first)
            first = p;
    }
    if (changed == 0)
        return 0;
    doc.SetStateFlag(TStateFlag::CollapsedHeadingsStale, true);
    int32_t hiddenFirst = -1, hiddenLast = -1;
    doc.CollapsedRanges();
    doc.CollapsedRangeOf(doc.Select().Caret.Paragraph, hiddenFirst, hiddenLast);
    if (hiddenFirst > 0) {
        doc.Select().ClearSelection(0);
        doc.Select().Caret = TDocPosition{first, 0};
        // The anchor goes along with the caret, so that it does not stay behind in hidden text.
        doc.Select().SelectionAnchor = doc.Select().Caret;
    }
    Follow(doc, 0);
    return changed;
}

} // namespace layout
