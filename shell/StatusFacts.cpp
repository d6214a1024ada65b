// What the status bar tells of the active document: the caret's page, section, line and column,
// the counts of words and characters, the file's size and the writing speed.

#include "shell/TStatusBar.h"

#include "editing/EditingInternal.h"
#include "editing/LayoutView.h"
#include "editing/Statistics.h"
#include "editing/Undo.h"
#include "host/base/Utf.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TLine.h"
#include "model/TPar.h"
#include "shell/ShellState.h"
#include "shell/WritingGoal.h"
#include "shell/commands/TCommandManager.h"
#include "shell/sound/SoundManager.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace shell {

namespace {

/// "Objectif d'écriture atteint".
constexpr int32_t WritingGoalSound = 15000;

/// The counts last made, and what the document was then.
struct TCountCache {
    // Only compared by address, never dereferenced, so it may outlast its document. Null matches
    // no document, which forces a count on the first call.
    const model::TDoc* Doc = nullptr;
    int32_t UndoIndex = -2;
    int32_t LastOperation = -1;
    int32_t Paragraphs = -1;
    bool Selection = false;
    model::TDocPosition SelectionStart, SelectionEnd;
    editing::TDocStatistics Counts;
    /// The last counts of the whole document (the writing goal ignores the selection).
    editing::TDocStatistics DocumentCounts;
};

// A single slot for the whole process: going to another document recounts at once, since the idle
// wait in CountsOf holds only for the document already cached.
TCountCache& Cache()
{
    static TCountCache cache;
    return cache;
}

bool SamePlace(const model::TDocPosition& a, const model::TDocPosition& b)
{
    return a.Paragraph == b.Paragraph && a.Offset == b.Offset;
}

// Gives the counts of the selection, or of the whole document without one. The result refers into
// the cache, and the next recount overwrites it. When the idle wait returns old counts, the stored
// key stays as it was, so the first call after the wait still sees the difference and recounts.
const editing::TDocStatistics& CountsOf(model::TDoc& doc)
{
    TCountCache& cache = Cache();
    const bool selection = doc.HasSelection();
    model::TDocPosition start = doc.SelectionStartOrCaret(), end = start;
    if (selection && doc.Selection().GetCount() > 0)
        end = doc.Selection().GetRange(doc.Selection().GetCount() - 1).End;
    // The positions matter only with a selection; moving the caret alone therefore causes no
    // recount. Of several ranges, only the start and the last range's end are compared.
    const bool same =
        cache.Doc == &doc && cache.UndoIndex == doc.UndoIndex &&
        cache.LastOperation == editing::LastOperationId(doc) && cache.Paragraphs == doc.ParagraphCount() &&
        cache.Selection == selection &&
        (!selection || (SamePlace(cache.SelectionStart, start) && SamePlace(cache.SelectionEnd, end)));
    // Typing goes on: the counts wait until commands have been idle, unless the document changed.
    if (same || (cache.Doc == &doc && CommandIdleFor() < 300))
        return cache.Counts;
    // The document's own flag is kept aside and put back, so that quick counting applies to this
    // one call.
    const bool quick = doc.GetStateFlag(model::TStateFlag::QuickWordCount);
    doc.SetStateFlag(model::TStateFlag::QuickWordCount, true);
    editing::ComputeStatistics(doc, false, cache.Counts);
    doc.SetStateFlag(model::TStateFlag::QuickWordCount, quick);
    // A selection in the document already cached leaves the whole document's counts alone. A
    // document first met with a selection takes the selection's counts here, so that those of the
    // previous document do not remain.
    if (!selection || cache.Doc != &doc)
        cache.DocumentCounts = cache.Counts;
    cache.Doc = &doc;
    cache.UndoIndex = doc.UndoIndex;
    cache.LastOperation = editing::LastOperationId(doc);
    cache.Paragraphs = doc.ParagraphCount();
    cache.Selection = selection;
    cache.SelectionStart = start;
    cache.SelectionEnd = end;
    return cache.Counts;
}

// Finds the section by comparing addresses; a paragraph whose section is not in the list counts as
// being in the first, index 0.
int32_t SectionIndex(model::TDoc& doc, int32_t paragraph)
{
    const model::TSection* section = doc.PageSectionOfParagraph(paragraph);
    for (int32_t i = 0; i < doc.SectionCount(); ++i)
        if (doc.Section(i) == section)
            return i;
    return 0;
}

/// The caret line's number: on its page in the page layout, from the document's start in drafts.
void PlaceCaretLine(model::TDoc& doc, TStatusFacts& facts)
{
    const model::TDocPosition caret = doc.Caret;
    if (caret.Paragraph < 0 || caret.Paragraph >= doc.ParagraphCount())
        return;
    // Without a placed line the column is counted from the start of the paragraph, and the line
    // number keeps its default.
    const model::TLine* line = editing::PlacedLineAt(doc, caret);
    if (!line) {
        facts.Column = caret.Offset + 1;
        return;
    }
    // Columns start at 1: a caret at offset 57 in a line that begins at offset 40 is in column 18.
    facts.Column = caret.Offset - line->First + 1;
    facts.LineTop = line->Top;
    // In drafts the page is -1, which turns off the page test below, so the walk goes back to the
    // first paragraph.
    const int32_t page = facts.DraftView ? -1 : editing::PageOfPlacedLine(line);
    int32_t number = 1;
    bool done = false;
    // Counts the lines above the caret by walking backwards, and stops at the first one on another
    // page. With the caret in the third line of its paragraph and two lines of the paragraph
    // before on the same page, the number is 1 + 2 + 2 = 5.
    for (int32_t p = caret.Paragraph; p >= 0 && !done; --p) {
        const model::TPar* paragraph = doc.Paragraph(p);
        for (int32_t i = paragraph->GetLineCount() - 1; i >= 0; --i) {
            const model::TLine* other = paragraph->GetLine(i);
            // Skips the caret's own line and those after it in the same paragraph.
            if (p == caret.Paragraph && other->First >= line->First)
                continue;
            if (page >= 0 && editing::PageOfPlacedLine(other) != page) {
                done = true;
                break;
            }
            ++number;
        }
    }
    facts.Line = number;
}

} // namespace

// Gathers the facts afresh at each call; only the counts come from a cache. DraftView is set first
// because PlaceCaretLine reads it.
TStatusFacts StatusFactsOf(model::TDoc& doc)
{
    TStatusFacts facts;
    facts.DraftView = doc.IsDraftView();
    // At least 1, which also keeps the upper bound of the page clamp below from falling under 0.
    facts.Pages = std::max(1, model::Services().View().LaidOutPageCount(doc));
    const model::TDocPosition caret = doc.Caret;
    if (caret.Paragraph >= 0 && caret.Paragraph < doc.ParagraphCount()) {
        if (!facts.DraftView)
            facts.Page = std::clamp(editing::PageOfPosition(doc, caret), 0, facts.Pages - 1);
        facts.Section = SectionIndex(doc, caret.Paragraph);
    }
    facts.Sections = std::max(1, doc.SectionCount());
    PlaceCaretLine(doc, facts);
    facts.Modified = doc.IsModified();
    facts.Overtype = GetCommandManager().Overtype();
    const editing::TDocStatistics& counts = CountsOf(doc);
    facts.CharactersWithoutSpaces = counts.CharactersWithoutSpaces;
    facts.CharactersWithSpaces = counts.CharactersWithSpaces;
    facts.Words = counts.Words;
    const model::TWritingTarget& goal = doc.Settings.WritingTarget;
    if (goal.Value > 0) {
        facts.GoalTarget = goal.Value;
        facts.GoalKind = std::clamp(goal.Kind, 0, 2);
        // Valid only after CountsOf above has brought the cache to this document.
        const editing::TDocStatistics& whole = Cache().DocumentCounts;
        const int64_t count = facts.GoalKind == 0   ? whole.CharactersWithoutSpaces
                              : facts.GoalKind == 1 ? whole.CharactersWithSpaces
                                                    : whole.Words;
        bool reachedNow = false;
        facts.GoalProgress = FollowWritingGoal(&doc, goal, count, reachedNow);
        if (reachedNow)
            PlaySoundEvent(WritingGoalSound);
    } else {
        // A goal cleared: the next one starts unreached even with the same values.
        ForgetWritingGoal(&doc);
    }
    std::error_code error;
    // Only a name that starts with a slash is looked up on disk. The error code keeps file_size
    // from throwing; on failure FileSize keeps its default.
    if (!doc.FileName.empty() && doc.FileName.front() == u'/') {
        const uintmax_t size = std::filesystem::file_size(host::Utf16ToUtf8(doc.FileName), error);
        if (!error)
            facts.FileSize = int64_t(size);
    }
    facts.TypingTimeMs = doc.TypingTimeMs;
    facts.TypedCharacters = doc.TypedCharacters;
    facts.Zoom = doc.Zoom();
    return facts;
}

} // namespace shell
