// Deleting ranges and fragments: where a paragraph end goes, tables cell by
// cell, the fields, notes, hyperlinks and sections a deletion touches.

#include "editing/Insertion.h"

#include "editing/EditActions.h"
#include "editing/EditingInternal.h"
#include "editing/EditingServices.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/InsDel.h"
#include "editing/Services.h"
#include "editing/SubOperations.h"
#include "editing/tables/Tables.h"
#include "editing/ShapeFormatting.h"
#include "model/ContentStream.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TShape.h"
#include "model/TStyle.h"

#include <algorithm>

namespace editing {

using namespace model;

namespace {

/// The state of one DeleteRange call.
struct TDeletion {
    // Ranges followed through the removals: RemoveText adjusts them, DeleteOneRange adds a table
    // whose edge was crossed, and DeleteRange normalises the tables found in them at the end. It
    // is null for the nested deletion of note bodies, so it is tested before use.
    TFragmentPtr Tracking;
    // Counts removals that really took place; a range that was refused or shrank to nothing
    // doesn't count. DeleteRange reads it to know whether the caret marks the seam of an earlier
    // removal.
    int32_t Deleted = 0;
};

} // namespace

/// Every attribute of one paragraph set to another format's values, recorded.
static void GiveParagraphFormat(TDoc& doc, int32_t paragraph, const TParFormat& format)
{
    std::vector<TParChange> changes;
    const TParFormat& current = doc.Paragraph(paragraph)->Format();
    for (int a = 0; a < ParAttr::Count; ++a)
        if (GetParAttr(current, a) != GetParAttr(format, a))
            changes.push_back({paragraph, a, GetParAttr(format, a)});
    // Equal formats give an empty list, and then no operation is recorded.
    if (!changes.empty())
        RecordSubOperation(std::make_unique<TFormatParsOperation>(doc, std::move(changes)));
}

// Declared ahead because it and DeleteCellByCell call each other.
static void DeleteOneRange(TDoc& doc, TDocPosition s, TDocPosition e, uint32_t flags, TDeletion& deletion);

/// A whole run of cells of one table deletes cell by cell, keeping the table; true when it did.
static bool DeleteCellByCell(TDoc& doc, const TDocPosition& s, const TDocPosition& e, uint32_t flags,
                             TDeletion& deletion)
{
    TDocRange tableA;
    TDocRange tableB;
    doc.TableRange(s.Paragraph, tableA);
    doc.TableRange(e.Paragraph, tableB);
    TDocRange first;
    TDocRange last;
    doc.CellRange(s.Paragraph, first);
    doc.CellRange(e.Paragraph, last);
    // Both ends must lie in the same table, the start exactly at a cell's start, the end exactly
    // at a cell's end, and the two cells must differ. Anything else, such as a range within one
    // cell, is left to the ordinary path.
    if (!SameRange(tableA, tableB) || !SamePosition(s, first.Start) || !SamePosition(e, last.End) ||
        first.Start.Paragraph == last.Start.Paragraph)
        return false;
    // DeleteOneRange tests this flag before coming here, so clearing it keeps the calls below from
    // entering this function again.
    doc.SetStateFlag(TStateFlag::DeleteCellByCell, false);
    std::vector<TDocRange> cells;
    for (int32_t p = s.Paragraph; p <= e.Paragraph;) {
        TDocRange cell;
        doc.CellRange(p, cell);
        // Row end markers are passed over, which leaves the rows standing. The walk then goes on
        // one paragraph past the cell: a cell over paragraphs 4 to 6 moves `p` from 4 to 7.
        if (!doc.IsRowEndMarker(cell.Start.Paragraph))
            cells.push_back(cell);
        p = cell.End.Paragraph + 1;
    }
    // Last cell first, so that paragraphs removed in one cell don't shift the numbers stored for
    // the cells before it.
    for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
        TDocPosition cellEnd = it->End;
        // The cell's closing mark stays: an end at offset 6 becomes 5. A cell holding only its
        // mark goes from 1 to 0, equals its start and is skipped.
        cellEnd.Offset = std::max(0, cellEnd.Offset - 1);
        if (ComparePositions(it->Start, cellEnd) < 0)
            DeleteOneRange(doc, it->Start, cellEnd, flags, deletion);
    }
    // Set without having saved the old value, since the one caller gets here only with the flag
    // on.
    doc.SetStateFlag(TStateFlag::DeleteCellByCell, true);
    return true;
}

/// An end past a paragraph's end takes the next paragraph's start or stays before the mark,
/// by where tables, stories and sections lie.
static void PlaceDeletionEnd(TDoc& doc, const TDocPosition& s, TDocPosition& e, uint32_t flags)
{
    // The length includes the paragraph mark: five letters make a length of 6, with the mark at
    // offset 5. An end at 5 or less is settled already, while an end at 6 must become either
    // offset 5 or the start of the next paragraph.
    if (e.Offset < doc.ParagraphLength(e.Paragraph) || (flags & DeleteFlag::KeepFinalEnd))
        return;
    const int32_t lastParagraph = doc.ParagraphCount() - 1;
    const TStory story = doc.StoryOfParagraph(s.Paragraph);
    const auto moveBack = [&] {
        MakePosition(e.Paragraph, doc.ParagraphLength(e.Paragraph) - 1, e);
    };
    // This can give a paragraph one past the document's last, so the later steps clamp or test
    // `e.Paragraph` before using it as an index.
    const auto moveOn = [&] {
        MakePosition(e.Paragraph + 1, 0, e);
    };
    // Text remains in front of the start and a table follows the end. Taking the mark as well
    // would run that text into the first cell.
    if (s.Offset >= 1 && e.Paragraph < lastParagraph && !doc.IsInTable(e.Paragraph) &&
        doc.IsInTable(e.Paragraph + 1))
        return moveBack();
    if (e.Paragraph < doc.LastParagraphOfStory(story))
        return moveOn();
    // From here on the end lies in the story's last paragraph. Its final mark can go only for the
    // Delete key in the main text.
    if (!((flags & DeleteFlag::DeleteKey) && story == TStory::Main))
        return moveBack();
    TDocRange table;
    // The comma expression fills `table` before its start is read, and runs only if the start
    // paragraph is in a table.
    const bool startTableBefore = doc.IsInTable(s.Paragraph) &&
                                  (doc.TableRange(s.Paragraph, table), table.Start.Paragraph < s.Paragraph);
    // Starting in the story's first paragraph, the deletion would leave the story without a
    // paragraph; starting inside a paragraph, it would leave the remaining text without a mark.
    if (doc.FirstParagraphOfStory(story) == s.Paragraph || s.Offset >= 1)
        return moveBack();
    // With a table directly before what is deleted, losing the final mark would leave that table
    // as the last thing in the story.
    if (!doc.IsInTable(e.Paragraph) &&
        (startTableBefore || (s.Paragraph > 0 && doc.IsInTable(s.Paragraph - 1))))
        return moveBack();
    if (doc.Sections().Count() == 1)
        return moveOn();
    // A range from the first paragraph of its section to the end of the story would empty that
    // section, so the mark stays.
    const TSection* section = doc.Sections().SectionOfParagraph(s.Paragraph);
    if (section && section->FirstParagraph == s.Paragraph)
        return moveBack();
    moveOn();
}

/// Shapes anchored in the whole paragraphs deleted leave the drawing order.
static void RemoveAnchoredShapes(TDoc& doc, const TDocPosition& s, const TDocPosition& e)
{
    if (doc.Shapes().All().empty() || s.Offset != 0)
        return;
    const int32_t lastParagraph = doc.ParagraphCount() - 1;
    // The end is exclusive. Whole paragraphs 3 to 5 arrive as an end at offset 0 of paragraph 6
    // and give 5; an end at offset 4 of paragraph 5, if that is longer, gives 4. The clamp covers
    // an end past the last paragraph.
    const int32_t lastWhole =
        e.Offset >= doc.ParagraphLength(std::min(e.Paragraph, lastParagraph)) ? e.Paragraph : e.Paragraph - 1;
    for (const auto& shape : doc.Shapes().All()) {
        const TPar* anchor = shape->AnchorParagraph();
        if (!anchor || !shape->AnchorObject() || (shape->Flags & ShapeFlag::Removed))
            continue;
        const int32_t index = anchor->GetIndex();
        if (index >= s.Paragraph && index <= lastWhole)
            RemoveFromZOrder(doc, *shape);
    }
}

/// True when the deletion joins text in and out of a table, or two tables.
static bool CrossesTable(TDoc& doc, const TDocPosition& s, const TDocPosition& e)
{
    const int32_t lastParagraph = doc.ParagraphCount() - 1;
    if (doc.IsInTable(s.Paragraph) != doc.IsInTable(std::min(e.Paragraph, lastParagraph)))
        return true;
    // Here both ends are in a table or both are outside; outside, nothing is crossed. An end past
    // the last paragraph has no table of its own to compare.
    if (!doc.IsInTable(s.Paragraph) || e.Paragraph > lastParagraph)
        return false;
    TDocRange a;
    TDocRange b;
    doc.TableRange(s.Paragraph, a);
    doc.TableRange(e.Paragraph, b);
    return !SameRange(a, b);
}

/// Address hyperlinks the deletion cuts into (their address follows their text), and the note
/// bodies of references it deletes whole.
static void FieldsTheDeletionTouches(TDoc& doc, const TDocRange& range, uint32_t flags,
                                     std::vector<TField*>& links, std::vector<TField*>& notes)
{
    if (doc.Fields().All().empty())
        return;
    const bool mainText = doc.StoryOfParagraph(range.Start.Paragraph) == TStory::Main;
    std::vector<TField*> candidates;
    FieldsNearRange(doc, range, candidates);
    for (TField* field : candidates) {
        TDocRange fieldRange;
        MakeRangeFromPositions(field->Start, field->End, fieldRange);
        // Qualifies a link within one paragraph whose shown text equals its address. This must be
        // tested before the removal, because afterwards text and address would differ and the link
        // would look like one with its own caption.
        if (field->Kind == ObjectKind::Field && field->Code == FieldCode::Hyperlink &&
            field->Start.Paragraph == field->End.Paragraph && !SameRange(fieldRange, range) &&
            IntersectRanges(nullptr, fieldRange, range) &&
            doc.GetRangeText(fieldRange, 0) == HyperlinkAddress(field->Text))
            links.push_back(field);
        // The reference must lie wholly inside: for offsets 4 to 9, one at 4 to 5 counts and one
        // at 8 to 10 doesn't. What is collected is the partner, the note's body. DeleteNoteBodies
        // passes NoNoteCleanup, so deleting a body doesn't search for notes again.
        if (!(flags & DeleteFlag::NoNoteCleanup) && mainText && field->Kind == ObjectKind::NoteReference &&
            ComparePositions(field->Start, range.Start) >= 0 &&
            ComparePositions(field->End, range.End) <= 0 && field->Partner)
            notes.push_back(field->Partner);
    }
}

/// Headers and footers of the section that goes pass to the section that takes its place.
static void MoveHeadersFootersAcross(TDoc& doc, const TDocPosition& s, const TDocPosition& e)
{
    const int32_t storyLast = doc.LastParagraphOfStory(TStory::Main);
    TSection* first = doc.Sections().SectionOfParagraph(s.Paragraph);
    TSection* second = doc.Sections().SectionOfParagraph(std::min(e.Paragraph, storyLast));
    if (!first || !second || first == second)
        return;
    // Edited as copies, so that the change to the sections goes through the recorded operations
    // below.
    std::array<TField*, 6> moved = second->HeadersFooters;
    std::array<TField*, 6> kept = first->HeadersFooters;
    bool any = false;
    // A slot moves only if the first section fills it and the second doesn't. With X, Y in the
    // first and none, Z in the second, the second gets X, Z and the first keeps none, Y.
    for (int i = 0; i < HeaderFooterSlot::Count; ++i)
        if (first->HeadersFooters[size_t(i)] && !second->HeadersFooters[size_t(i)]) {
            moved[size_t(i)] = first->HeadersFooters[size_t(i)];
            kept[size_t(i)] = nullptr;
            any = true;
        }
    if (any) {
        RecordSubOperation(std::make_unique<TChangeSectHeadersOperation>(doc, *second, moved));
        RecordSubOperation(std::make_unique<TChangeSectHeadersOperation>(doc, *first, kept));
    }
}

/// The text itself goes, as one recorded sub-operation; the caret stays at the start. The
/// formats of the text removed come back in `first` and `following`.
static void RemoveText(TDoc& doc, const TDocRange& range, uint32_t flags, TDeletion& deletion,
                       TCharFormat& first, TCharFormat& following)
{
    const TDocPosition s = range.Start;
    const TDocPosition e = range.End;
    const TStory story = doc.StoryOfParagraph(s.Paragraph);
    // When the flag is set, the caller takes care of the field codes. Otherwise they are lifted
    // here and restored after the removal; both halves hang on this one value so that they stay
    // paired.
    const bool liftHere = !doc.GetStateFlag(TStateFlag::CallerLiftsFieldCodes);
    if (liftHere) {
        TDocRange lift = range;
        if (flags & DeleteFlag::FixFromEnd)
            lift.Start = e;
        LiftFieldsBeforeRemoval(doc, lift, false);
    }
    auto op = std::make_unique<TInsDelOperation>(doc);
    op->State = 1;
    op->Start = s;
    op->End = e;
    // The number of paragraph marks removed: from paragraph 4 to 7 it is 3, within one paragraph
    // 0.
    op->ParagraphCount = e.Paragraph - s.Paragraph;
    op->HoldsObjects = !(flags & DeleteFlag::KeepObjects);
    op->TracksEditPosition =
        doc.GetStateFlag(TStateFlag::TracksLastEdit) && !doc.GetStateFlag(TStateFlag::AdjustingPunctuation);
    op->Story = story;
    // The operation does the removal itself, so its fields must be complete before this call.
    op->Redo();
    // Read at once, because deleting note bodies later runs further removals that overwrite both
    // document fields.
    first = doc.RemovedFirstFormat;
    following = doc.RemovedFollowingFormat;
    AddSubOperation(doc, std::move(op));
    // The story's last paragraph is asked for after the removal. If paragraph 8 was the last and
    // went whole, the story now ends at 7 and the caret goes before that paragraph's mark.
    if (s.Paragraph > doc.LastParagraphOfStory(story) && s.Paragraph > 0)
        MakePosition(s.Paragraph - 1, doc.ParagraphLength(s.Paragraph - 1) - 1, doc.Select().Caret);
    else
        doc.Select().Caret = s;
    if (liftHere)
        RestoreFieldsAfterRemoval(doc, s, s);
    if (deletion.Tracking) {
        TDocRange empty;
        MakeRangeFromPositions(s, s, empty);
        deletion.Tracking->AdjustForReplace(range, empty);
    }
    doc.CurrentPostActions().Caret = doc.Select().Caret;
}

/// The bodies of deleted note references go too, endnotes first, each run of paragraphs from the last.
static void DeleteNoteBodies(TDoc& doc, const std::vector<TField*>& notes)
{
    // Each inner removal moves the caret into the notes, so the one left in the main text is saved
    // and put back at the end.
    const TDocPosition caret = doc.Select().Caret;
    TStateFlagScope clearFlag(doc);
    // With the flag cleared, every removal below lifts and restores its own field codes, even when
    // the outer caller does so for the main range.
    clearFlag.PushCleared(TStateFlag::CallerLiftsFieldCodes);
    for (TStory noteStory : {TStory::Endnotes, TStory::Footnotes}) {
        std::vector<std::pair<int32_t, int32_t>> spans;
        for (TField* note : notes) {
            const TDocRange noteRange = GetFieldRange(doc, *note);
            if (doc.StoryOfParagraph(noteRange.Start.Paragraph) == noteStory)
                spans.emplace_back(noteRange.Start.Paragraph, noteRange.End.Paragraph);
        }
        std::sort(spans.begin(), spans.end());
        std::vector<std::pair<int32_t, int32_t>> joined;
        // Touching or overlapping spans merge: (3,4), (5,5), (9,10) become (3,5), (9,10), since 5
        // is not above 4 + 1. Only the last joined span is compared, which is why the list must be
        // sorted.
        for (const auto& span : spans) {
            if (!joined.empty() && span.first <= joined.back().second + 1)
                joined.back().second = std::max(joined.back().second, span.second);
            else
                joined.push_back(span);
        }
        for (auto it = joined.rbegin(); it != joined.rend(); ++it) {
            TDocPosition from;
            TDocPosition to;
            MakePosition(it->first, 0, from);
            MakePosition(it->second, doc.ParagraphLength(it->second), to);
            // A state of its own, without tracking: these removals neither count for the caller
            // nor adjust its ranges.
            TDeletion inner;
            DeleteOneRange(doc, from, to, DeleteFlag::NoNoteCleanup, inner);
        }
    }
    doc.Select().Caret = caret;
}

// Deletes one range and leaves the caret at the seam. Whatever needs the old paragraphs (placing
// the end, shapes, paragraph format, links, notes, headers) is done before RemoveText; note
// bodies, link addresses, drop caps and spacing follow once the text is gone. Both positions are
// taken by value because the end gets moved on the way.
static void DeleteOneRange(TDoc& doc, TDocPosition s, TDocPosition e, uint32_t flags, TDeletion& deletion)
{
    const int32_t lastParagraph = doc.ParagraphCount() - 1;
    if (e.Paragraph > lastParagraph)
        MakePosition(lastParagraph, doc.ParagraphLength(lastParagraph), e);
    const bool startInTable = doc.IsInTable(s.Paragraph);
    const bool endInTable = doc.IsInTable(e.Paragraph);
    // From inside a paragraph of plain text into a table nothing is deleted, as the text before
    // the start would have to join a cell.
    if (!startInTable && s.Offset >= 1 && endInTable)
        return;
    if (doc.GetStateFlag(TStateFlag::DeleteCellByCell) && startInTable && endInTable &&
        DeleteCellByCell(doc, s, e, flags, deletion))
        return;

    const TStory story = doc.StoryOfParagraph(s.Paragraph);
    const int32_t storyLast = doc.LastParagraphOfStory(story);
    PlaceDeletionEnd(doc, s, e, flags);
    RemoveAnchoredShapes(doc, s, e);

    // Catches a range of just one mark: in a paragraph of length 5, from offset 4 to the start of
    // the next. If that paragraph is the last of its cell, the mark is the cell's end. Repair
    // deletions are let through.
    if (!doc.GetStateFlag(TStateFlag::TableRepairDeletion) && e.Offset == 0 &&
        e.Paragraph == s.Paragraph + 1 && doc.IsInTable(s.Paragraph) &&
        s.Offset >= doc.ParagraphLength(s.Paragraph) - 1) {
        TDocRange cell;
        doc.CellRange(s.Paragraph, cell);
        if (cell.End.Paragraph == s.Paragraph)
            return; // a cell end never goes alone
    }
    // Worked out while both ends still exist; the steps after the removal rely on it.
    const bool tableChange = CrossesTable(doc, s, e);

    // The joined paragraph lives on under the end's mark, so it first takes the start paragraph's
    // format: deleting from (2,3) to (3,0) leaves text formatted as paragraph 2. With a start at
    // offset 0 nothing of that paragraph remains and the end keeps its own format, except when
    // Backspace acts on a list item.
    if (!(flags & DeleteFlag::KeepOwnFormat) && e.Paragraph != s.Paragraph && e.Paragraph <= storyLast &&
        (s.Offset >= 1 || ((flags & DeleteFlag::BackspaceKey) &&
                           ListOf(doc.Paragraph(s.Paragraph)->Format()) != TListHandle::None)))
        GiveParagraphFormat(doc, e.Paragraph, doc.Paragraph(s.Paragraph)->Format());

    // Moving the end back can leave nothing to remove. The two formats are still filled, both from
    // the start, for whoever reads them afterwards.
    if (SamePosition(s, e)) {
        doc.Paragraph(s.Paragraph)->CharFormatAt(s.Offset, doc.RemovedFirstFormat);
        doc.RemovedFollowingFormat = doc.RemovedFirstFormat;
        return;
    }
    TDocRange range;
    MakeRangeFromPositions(s, e, range);
    std::vector<TField*> links;
    std::vector<TField*> notes;
    FieldsTheDeletionTouches(doc, range, flags, links, notes);
    if (story == TStory::Main && !(flags & DeleteFlag::NoSectionTransfer) && doc.Sections().Count() > 1)
        MoveHeadersFootersAcross(doc, s, e);

    TCharFormat a;
    TCharFormat b;
    RemoveText(doc, range, flags, deletion, a, b);
    if (!notes.empty())
        DeleteNoteBodies(doc, notes);
    UpdateAddressLinks(doc, links);
    // Put back last, since the note bodies deleted above left their own formats here.
    doc.RemovedFirstFormat = a;
    doc.RemovedFollowingFormat = b;
    if (!(flags & DeleteFlag::KeepObjects) && doc.Select().Caret.Paragraph < doc.ParagraphCount() &&
        doc.Paragraph(doc.Select().Caret.Paragraph)->HasFlag(ParFlag::DropCap))
        ValidateDropCaps(doc, doc.Select().Caret.Paragraph);
    ++deletion.Deleted;
    if (tableChange && deletion.Tracking) {
        // After the removal the start may lie just behind the table instead of in it, so the
        // paragraph before is tried too. The table joins the tracked ranges, and DeleteRange
        // normalises it once all removals are done.
        const int32_t p = doc.IsInTable(s.Paragraph) ? s.Paragraph : s.Paragraph - 1;
        if (p >= 0 && doc.IsInTable(p)) {
            TDocRange table;
            doc.TableRange(p, table);
            deletion.Tracking->InsertRangeAt(deletion.Tracking->GetCount(), table);
            deletion.Tracking->Normalise();
        }
    }
    if ((flags & DeleteFlag::SmartSpacing) && !tableChange &&
        !doc.GetStateFlag(TStateFlag::AdjustingPunctuation)) {
        // The words on both sides of the seam keep one space between them, none before a comma.
        TDocPosition seam = doc.Select().Caret;
        const TSpacingAdjustment adjusted = Services().Language().AdjustPunctuationSpacing(doc, seam);
        // Spaces taken before the seam pull the caret left: from offset 12 with one removed it
        // goes to 11.
        MakePosition(seam.Paragraph, seam.Offset - adjusted.RemovedBefore, doc.Select().Caret);
        doc.CurrentPostActions().Caret = doc.Select().Caret;
    }
}

// Works on the fragment's ranges, or on start and end when the fragment is null. Selected shapes
// go first, then the text, then the touched tables are normalised, and a whole-story deletion
// finally resets format and fields.
void DeleteRange(TDoc& doc, const TCompoundFragment* fragment, const TDocPosition& start, uint32_t flags,
                 const TDocPosition& end)
{
    if ((flags & DeleteFlag::WithShapes) && !doc.Select().SelectedShapes().empty()) {
        RecordSubOperation(std::make_unique<TSelShapesOperation>(doc, doc.Select().SelectedShapes()));
        if (!(flags & DeleteFlag::KeepObjects)) {
            // A copy, because deleting the anchor objects may change the selection being walked.
            // With KeepObjects the selection is recorded but the shapes stay.
            const std::vector<TShape*> shapes = doc.Select().SelectedShapes();
            for (auto it = shapes.rbegin(); it != shapes.rend(); ++it)
                if ((*it)->AnchorObject())
                    DeleteField(doc, *(*it)->AnchorObject());
            RecordSubOperation(std::make_unique<TSelShapesOperation>(doc, std::vector<TShape*>{}));
        }
    }
    TDeletion deletion;
    deletion.Tracking = AcquireFragment();
    {
        // The flag holds for the removals only; the block ends before the tables are normalised.
        TStateFlagScope repairing(doc, TStateFlag::RepairingTable);
        if (fragment) {
            TFragmentPtr copy = CloneFragment(*fragment);
            copy->Normalise();
            // From the last range to the first, so that the positions of ranges still to come keep
            // their meaning.
            for (int32_t i = copy->GetCount() - 1; i >= 0; --i) {
                TDocRange range = copy->GetRange(i);
                // The caret marks the last seam, and spacing may have pulled it into an earlier
                // range. With a range of 4 to 9 and the caret now at 8, the end becomes 8; a range
                // wholly beyond the caret becomes empty and is skipped.
                if (deletion.Deleted > 0) {
                    if (ComparePositions(range.End, doc.Select().Caret) > 0)
                        range.End = doc.Select().Caret;
                    if (ComparePositions(range.Start, range.End) > 0)
                        range.Start = range.End;
                }
                if (IsRangeEmpty(range))
                    continue;
                uint32_t rangeFlags = flags;
                // Each range decides for itself: whole words turn SmartSpacing on, anything else
                // turns it off, whatever the caller passed for that flag.
                if (flags & DeleteFlag::SmartPerRange) {
                    TCompoundFragment one;
                    one.SetSingleRange(range.Start.Paragraph, range.Start.Offset, range.End.Paragraph,
                                       range.End.Offset);
                    rangeFlags = doc.IsWholeWordsFragment(one) ? (flags | DeleteFlag::SmartSpacing)
                                                               : (flags & ~DeleteFlag::SmartSpacing);
                }
                DeleteOneRange(doc, range.Start, range.End, rangeFlags, deletion);
            }
        } else
            DeleteOneRange(doc, start, end, flags, deletion);
    }
    for (int32_t i = deletion.Tracking->GetCount() - 1; i >= 0; --i) {
        const int32_t first = deletion.Tracking->GetRange(i).Start.Paragraph;
        // Tracked ranges may have become empty or lie past the new last paragraph, so both are
        // tested before the table lookup.
        if (!IsRangeEmpty(deletion.Tracking->GetRange(i)) && first < doc.ParagraphCount() &&
            doc.IsInTable(first))
            NormaliseTables(doc, first);
    }
    // A whole-story deletion gets here even with nothing removed, as when only the final mark was
    // left. Deletions made while punctuation is adjusted skip this part.
    if ((deletion.Deleted > 0 || doc.GetStateFlag(TStateFlag::DeletingWholeStory)) &&
        !doc.GetStateFlag(TStateFlag::AdjustingPunctuation)) {
        if (doc.GetStateFlag(TStateFlag::DeletingWholeStory)) {
            TParFormat styleFormat;
            if (doc.Styles().Count() > 0) {
                // The paragraph that remains takes the resolved format of the first style, so
                // nothing of its earlier formatting stays.
                doc.Styles().At(0).ResolveFormat(nullptr, &styleFormat, 0);
                styleFormat.Style = 0;
                GiveParagraphFormat(doc, doc.Select().Caret.Paragraph, styleFormat);
            }
            const TStory story = doc.StoryOfParagraph(doc.Select().Caret.Paragraph);
            // Walked from the back over a copy, since DeleteField changes the document's fields.
            // Only fields starting in the caret's story go; notes and containers are left in
            // place.
            const std::vector<TField*> fields = FieldList(doc);
            for (auto it = fields.rbegin(); it != fields.rend(); ++it)
                if (doc.StoryOfParagraph((*it)->Start.Paragraph) == story &&
                    (*it)->Kind != ObjectKind::Note && (*it)->Kind != ObjectKind::Container)
                    DeleteField(doc, **it);
        }
        doc.CurrentPostActions().Selection->Reset();
    }
}

} // namespace editing
