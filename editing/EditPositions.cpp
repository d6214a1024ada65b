/*
 * Keeps a fixed table of recent working positions shared by all open documents, and steps the
 * caret through them. Recording fills a free slot or replaces the oldest entry, remapping shifts
 * entries as text comes and goes, and the forget functions clear them. Entries hold raw document
 * pointers, so a document's entries have to be cleared before it goes away. Slot order carries no
 * meaning between calls: browsing sorts the table in place, while recording goes by emptiness and
 * time. The default-language change at the end is separate and works through the open undo
 * operation.
 */
#include "editing/EditPositions.h"

#include "editing/EditingServices.h"
#include "editing/EditingState.h"
#include "editing/Services.h"
#include "editing/SubOperations.h"
#include "layout/Caret.h"
#include "editing/LayoutView.h"
#include "host/base/TickClock.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"

#include <algorithm>
#include <memory>

namespace editing {

using namespace model;

namespace edit_positions_detail {

std::array<TEditPositionEntry, EditPositionSlots>& Table()
{
    static std::array<TEditPositionEntry, EditPositionSlots> table;
    return table;
}

/// A strictly increasing stamp: two records in the same millisecond keep their order.
uint64_t NextTime()
{
    static uint64_t last = 0;
    // If the last stamp was 1000 and the clock still reads 1000, the result is 1001.
    last = std::max(host::TickCount64(), last + 1);
    return last;
}

bool Empty(const TEditPositionEntry& entry)
{
    return entry.Document == 0;
}

void Clear(TEditPositionEntry& entry)
{
    // Resetting the whole entry zeroes Document, which is what Empty tests, and drops the document
    // and owner pointers with it.
    entry = TEditPositionEntry{};
}

/// Clears the entries whose paragraph is gone or belongs to the headers and footers.
void Clean()
{
    auto& table = Table();
    for (int i = EditPositionSlots - 1; i >= 0; --i) {
        TEditPositionEntry& entry = table[size_t(i)];
        if (Empty(entry))
            continue;
        // The entry's document is dereferenced from here on, so it must still exist.
        const int32_t p = entry.Position.Paragraph;
        if (p < 0 || p >= entry.Doc->ParagraphCount() ||
            entry.Doc->StoryOfParagraph(p) == TStory::HeadersFooters)
            Clear(entry);
    }
}

bool Before(const TEditPositionEntry& a, const TEditPositionEntry& b)
{
    // Empty entries have document number 0 and therefore sort ahead of the used ones.
    if (a.Document != b.Document)
        return a.Document < b.Document;
    return ComparePositions(a.Position, b.Position) < 0;
}

} // namespace edit_positions_detail

const std::array<TEditPositionEntry, EditPositionSlots>& EditPositionEntries()
{
    return edit_positions_detail::Table();
}

void ClearEditPositions()
{
    for (TEditPositionEntry& entry : edit_positions_detail::Table())
        edit_positions_detail::Clear(entry);
}

void ForgetEditPositionsOf(const TEditingState* owner)
{
    // Matches on the owner pointer alone and never touches the document.
    for (TEditPositionEntry& entry : edit_positions_detail::Table())
        if (entry.Owner == owner)
            edit_positions_detail::Clear(entry);
}

void ForgetEditPosition(TDoc& doc, const TDocPosition& position)
{
    for (TEditPositionEntry& entry : edit_positions_detail::Table())
        if (entry.Doc == &doc && SamePosition(entry.Position, position))
            edit_positions_detail::Clear(entry);
}

void ForgetEditPositionsInRanges(TDoc& doc, const TCompoundFragment& fragment)
{
    for (TEditPositionEntry& entry : edit_positions_detail::Table())
        if (entry.Doc == &doc && PositionInFragmentInclusive(entry.Position, fragment))
            edit_positions_detail::Clear(entry);
}

void RecordEditPosition(TDoc& doc, const TDocPosition& position)
{
    using namespace edit_positions_detail;
    // Dropping an equal entry first means that recording the same place again renews its time
    // instead of using a second slot.
    ForgetEditPosition(doc, position);
    if (position.Paragraph < 0 || position.Paragraph >= doc.ParagraphCount() ||
        doc.StoryOfParagraph(position.Paragraph) == TStory::HeadersFooters)
        return;
    Clean();
    auto& table = Table();
    int slot = -1;
    for (int i = EditPositionSlots - 1; i >= 0 && slot < 0; --i)
        if (Empty(table[size_t(i)]))
            slot = i;
    if (slot < 0) {
        // With all slots taken, the entry with the smallest time stamp gives way.
        slot = EditPositionSlots - 1;
        for (int i = EditPositionSlots - 1; i >= 0; --i)
            if (table[size_t(i)].Time < table[size_t(slot)].Time)
                slot = i;
    }
    TEditPositionEntry& entry = table[size_t(slot)];
    entry.Document = doc.ConstructionNumber();
    entry.Doc = &doc;
    entry.Owner = &State(doc);
    MakePosition(position.Paragraph, position.Offset, entry.Position);
    entry.Time = NextTime();
}

void RemapEditPositions(TDoc& doc, const TDocPosition& start, const TDocPosition& end, bool inserted)
{
    const int32_t paragraphs = end.Paragraph - start.Paragraph;
    for (TEditPositionEntry& entry : edit_positions_detail::Table()) {
        if (entry.Doc != &doc)
            continue;
        TDocPosition& p = entry.Position;
        if (inserted) {
            // An entry exactly at the insertion point moves with the text after it. For an
            // insertion from paragraph 3 offset 5 to paragraph 5 offset 2, an entry at 3/8 goes to
            // 5/5.
            if (p.Paragraph == start.Paragraph && p.Offset >= start.Offset) {
                p.Offset = end.Offset + (p.Offset - start.Offset);
                p.Paragraph += paragraphs;
            } else if (p.Paragraph > start.Paragraph) {
                p.Paragraph += paragraphs;
            }
        } else if (ComparePositions(p, start) > 0) {
            // With 3/5 to 5/2 removed, an entry at 4/1 collapses to 3/5, one at 5/6 joins the
            // start paragraph at 3/9, and one at 7/0 becomes 5/0.
            if (ComparePositions(p, end) < 0) {
                p.Paragraph = start.Paragraph;
                p.Offset = start.Offset;
            } else if (p.Paragraph == end.Paragraph) {
                p.Offset = start.Offset + (p.Offset - end.Offset);
                p.Paragraph = start.Paragraph;
            } else {
                p.Paragraph -= paragraphs;
            }
        }
    }
}

void GoToPreviousEditPosition(TDoc& doc)
{
    using namespace edit_positions_detail;
    // A pending fast-navigation return takes precedence and leaves the history untouched.
    if (Services().FastNavigation().ReturnToJumpStart())
        return;
    Clean();
    auto& table = Table();
    // Bubble sort by document, then position; four passes are enough for five slots.
    for (int pass = 0; pass < EditPositionSlots - 1; ++pass)
        for (int i = 0; i + 1 < EditPositionSlots; ++i)
            if (Before(table[size_t(i + 1)], table[size_t(i)]))
                std::swap(table[size_t(i)], table[size_t(i + 1)]);
    for (int i = EditPositionSlots - 2; i >= 0; --i) {
        const TEditPositionEntry& a = table[size_t(i)];
        const TEditPositionEntry& b = table[size_t(i + 1)];
        if (!Empty(a) && a.Document == b.Document && SamePosition(a.Position, b.Position))
            Clear(table[size_t(i)]);
    }
    const TEditPositionEntry* target = nullptr;
    for (const TEditPositionEntry& entry : table) {
        if (Empty(entry))
            continue;
        // Picks the first entry after the caret in sorted order, not the most recent. An entry at
        // the caret itself is passed over, so repeating the command moves on.
        if (entry.Document > doc.ConstructionNumber() ||
            (entry.Document == doc.ConstructionNumber() &&
             ComparePositions(entry.Position, doc.Select().Caret) > 0)) {
            target = &entry;
            break;
        }
    }
    // Nothing lies beyond the caret, so browsing wraps round to the first used entry. With entries
    // in paragraphs 2 and 9, a caret at the latter goes back to 2.
    if (!target)
        for (const TEditPositionEntry& entry : table)
            if (!Empty(entry)) {
                target = &entry;
                break;
            }
    // With an empty history the caret stays put, but the selection is still reset and the caret
    // scrolled into view.
    TDoc& to = target ? *target->Doc : doc;
    const TDocPosition position = target ? target->Position : doc.Select().Caret;
    Services().MainWindow().ActivateLater(to);
    to.Select().Ranges().Reset();
    MakePosition(position.Paragraph, position.Offset, to.Select().Caret);
    to.Select().SelectionChanged();
    layout::ScrollCaretIntoView(to, 4);
    PlaceCaret(to);
}

void SetDefaultLanguage(TDoc& doc, TLanguageId language)
{
    // Needs an open undo operation to record into; without one, or when the language is unchanged,
    // nothing happens.
    if (language == doc.DefaultLanguage || State(doc).OpenStack.empty() || !State(doc).OpenStack.back())
        return;
    RecordSubOperation(std::make_unique<TChangeDefLangOperation>(doc, language));
    TPostActions& post = doc.CurrentPostActions();
    // The present caret and selection are handed to the post-actions, which set both after the
    // commit.
    post.Caret = doc.Select().Caret;
    post.Selection->Assign(doc.Select().Ranges());
}

} // namespace editing
