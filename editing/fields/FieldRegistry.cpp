// Field positions from the codes, the lists of bookmarks and protected ranges,
// and the lookups by position and range.

#include "editing/fields/FieldRegistry.h"

#include "editing/EditingServices.h"
#include "editing/EditingState.h"
#include "editing/Services.h"
#include "host/locale/Collation.h"
#include "model/ContentStream.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"

#include <algorithm>

namespace editing {

using namespace model;

static TFieldLists& Lists(TDoc& doc)
{
    return State(doc).FieldLists;
}

// Only sets the flag. The walk happens in the next RefreshFieldPositions, and StaleFirst and
// StaleLast decide how far it goes, so several changes in a row cost one walk.
void MarkFieldPositionsStale(TDoc& doc)
{
    doc.SetStateFlag(TStateFlag::FieldPositionsStale, true);
}

// Returns the live list, not a copy: adding or removing a field, or a later full walk, changes it
// under a caller that is still iterating.
const std::vector<TField*>& FieldList(TDoc& doc)
{
    RefreshFieldPositions(doc);
    return Lists(doc).Fields;
}

// Appends the field without looking at its position. The lookups search this list by begin
// position, so it needs a full walk, or RefreshFieldPositionsAfterCodesPutBack, to get its order
// back.
void AddToFieldList(TDoc& doc, TField* field)
{
    TFieldLists& lists = Lists(doc);
    if (std::find(lists.Fields.begin(), lists.Fields.end(), field) == lists.Fields.end())
        lists.Fields.push_back(field);
    lists.IndexEntriesValid = false;
    lists.SelectionListsValid = false;
    MarkFieldPositionsStale(doc);
}

// Takes the field out of the lists that hold plain pointers to it, so that it can be detached.
// Other fields may still refer to it through OpenAtStart or OpenAtEnd; those links are set anew
// only by a full walk.
void RemoveFromFieldList(TDoc& doc, TField* field)
{
    TFieldLists& lists = Lists(doc);
    std::erase(lists.Fields, field);
    std::erase(lists.Protections, field);
    std::erase_if(lists.BookmarksByPosition, [field](const auto& entry) { return entry.second == field; });
    std::erase_if(lists.BookmarksByName, [field](const auto& entry) { return entry.second == field; });
    for (auto* list :
         {&lists.RequestedCode, &lists.Hyperlinks, &lists.Footnotes, &lists.Endnotes, &lists.AllNotes,
          &lists.TocFields, &lists.IndexFields, &lists.DropCaps, &lists.IndexEntries})
        std::erase(*list, field);
    // A field deleted between lifting and restoring must not have its codes put back.
    std::erase_if(lists.SavedCodes, [field](const auto& entry) { return entry.Field == field; });
    lists.IndexEntriesValid = false;
    MarkFieldPositionsStale(doc);
}

// Both the sort of BookmarksByName and the search in FindBookmark use this comparison. They have
// to agree, or the binary search would miss names.
static bool NameLess(std::u16string_view a, std::u16string_view b)
{
    return host::CompareLocaleText(a, b, host::TCaseRule::Ignore) < 0;
}

static void RebuildProtectedRanges(TFieldLists& lists);

// Most paragraphs hold no object: a walk over the whole document passes over each paragraph whose
// last walk found none (ParFlag::HoldsNoObjectCode, a content flag) without reading its text.
static_assert((ParFlag::ContentFlags & ParFlag::HoldsNoObjectCode) != 0);

/// Walks the codes of paragraphs [first, last]; with `rebuild`, the lists too.
static void WalkCodes(TDoc& doc, int32_t first, int32_t last, bool rebuild)
{
    TFieldLists& lists = Lists(doc);
    // The fields begun but not yet ended at the current byte, innermost last. It is filled only
    // when the lists are rebuilt.
    std::vector<TField*> open;
    // The lists are overwritten from the front and cut to these counts at the end. Comparing old
    // entries with new ones on the way shows whether the bookmarks changed and need sorting again.
    size_t fieldCount = 0;
    size_t bookmarkCount = 0;
    size_t protectionCount = 0;
    bool bookmarksChanged = false;
    for (int32_t p = first; p <= last; ++p) {
        TPar& par = *doc.Paragraph(p);
        // Must come before the data pointer is taken, since normalising may change the content.
        par.NormaliseContent();
        if (par.HasFlag(ParFlag::HoldsNoObjectCode))
            continue;
        const uint8_t* d = par.Content().Data();
        const size_t size = par.Content().Size();
        // Counts characters and position-taking codes; object codes add nothing. In "ab", begin
        // code, "c", end code, the field gets Start 2 and End 3.
        int32_t counter = 0;
        bool objects = false;
        for (size_t at = 0; at + CharBytes <= size;) {
            if (!IsCodeAt(d + at)) {
                ++counter;
                at += CharBytes;
                continue;
            }
            const uint8_t type = CodeTypeAt(d + at);
            if (CodeTakesPosition(type))
                ++counter;
            else if (IsObjectCode(type)) {
                // Set even if the handle leads to no field of this document, so the paragraph is
                // skipped later only if it holds no object code whatever.
                objects = true;
                TField* field = TField::FromHandle(TFieldHandle(uint32_t(CodeValueAt(d + at))));
                if (field && field->Owner() == &doc) {
                    TDocPosition& position = type == CodeType::ObjectOpen ? field->Start : field->End;
                    MakePosition(p, counter, position);
                    if (rebuild && type == CodeType::ObjectOpen) {
                        // The innermost field already open here. FieldsNearRange follows these
                        // links outwards to find fields that begin far before a range.
                        field->OpenAtStart = open.empty() ? nullptr : open.back();
                        field->OpenAtEnd = nullptr;
                        if (fieldCount < lists.Fields.size())
                            lists.Fields[fieldCount] = field;
                        else
                            lists.Fields.push_back(field);
                        ++fieldCount;
                        open.push_back(field);
                        if (field->Kind == ObjectKind::Bookmark &&
                            !(field->Flags & FieldFlag::HiddenBookmark)) {
                            if (bookmarkCount < lists.BookmarksByPosition.size()) {
                                auto& entry = lists.BookmarksByPosition[bookmarkCount];
                                // The name is compared as well as the field, because a renamed
                                // bookmark keeps its place here but may move in the list by name.
                                if (entry.first != field->Text || entry.second != field) {
                                    entry = {field->Text, field};
                                    bookmarksChanged = true;
                                }
                            } else {
                                lists.BookmarksByPosition.emplace_back(field->Text, field);
                                bookmarksChanged = true;
                            }
                            ++bookmarkCount;
                        }
                        if (field->Kind == ObjectKind::Protection) {
                            if (protectionCount < lists.Protections.size())
                                lists.Protections[protectionCount] = field;
                            else
                                lists.Protections.push_back(field);
                            ++protectionCount;
                        }
                    } else if (rebuild) {
                        // Fields may overlap without nesting, so the field is erased wherever it
                        // stands instead of popped. With A begun, B begun, A ended, B ended, A
                        // gets B as OpenAtEnd and B gets none.
                        std::erase(open, field);
                        field->OpenAtEnd = open.empty() ? nullptr : open.back();
                    }
                }
            }
            at += CodeBytes;
        }
        // Lets later walks pass over this paragraph without reading it.
        if (!objects)
            par.SetFlag(ParFlag::HoldsNoObjectCode);
    }
    // A partial walk renews Start and End only. The lists and the links between fields still come
    // from the last full walk.
    if (!rebuild)
        return;
    lists.Fields.resize(fieldCount);
    lists.Protections.resize(protectionCount);
    if (bookmarksChanged || bookmarkCount != lists.BookmarksByPosition.size()) {
        lists.BookmarksByPosition.resize(bookmarkCount);
        lists.BookmarksByName = lists.BookmarksByPosition;
        // The sort is stable, so bookmarks with equal names stay in document order and
        // FindBookmark returns the first of them.
        std::stable_sort(lists.BookmarksByName.begin(), lists.BookmarksByName.end(),
                         [](const auto& a, const auto& b) { return NameLess(a.first, b.first); });
    }
    RebuildProtectedRanges(lists);
}

static void RebuildProtectedRanges(TFieldLists& lists)
{
    if (!lists.ProtectedRanges)
        lists.ProtectedRanges = AcquireFragment();
    lists.ProtectedRanges->Reset();
    if (!lists.Protections.empty()) {
        lists.ProtectedRanges->SetCount(0);
        for (TField* mark : lists.Protections) {
            TDocRange range;
            MakeRangeFromPositions(mark->Start, mark->End, range);
            // Ranges are appended in the order of Protections. Normalising is done on a copy,
            // which leaves this fragment as it was built.
            lists.ProtectedRanges->InsertRangeAt(lists.ProtectedRanges->GetCount(), range);
        }
    }
    lists.NormalisedProtectedRanges = CloneFragment(*lists.ProtectedRanges);
    lists.NormalisedProtectedRanges->Normalise();
}

// Brings positions up to date if they are marked stale and otherwise returns at once, so queries
// can call it freely. A StaleFirst of 0x80000000 asks for the whole document and rebuilt lists;
// other values limit the walk to StaleFirst through StaleLast and leave the lists alone.
void RefreshFieldPositions(TDoc& doc)
{
    if (!doc.GetStateFlag(TStateFlag::FieldPositionsStale))
        return;
    TFieldLists& lists = Lists(doc);
    if (doc.Fields().All().empty()) {
        // Nothing to find: the walk is skipped and the lists emptied.
        lists.Fields.clear();
        lists.BookmarksByPosition.clear();
        lists.BookmarksByName.clear();
        lists.Protections.clear();
    } else if (lists.StaleFirst == int32_t(0x80000000)) {
        WalkCodes(doc, 0, doc.ParagraphCount() - 1, true);
    } else {
        // INT32_MAX stands for the end of the document. The bounds are also clamped, as paragraphs
        // may have gone since they were set.
        const int32_t last = lists.StaleLast == INT32_MAX ? doc.ParagraphCount() - 1 : lists.StaleLast;
        WalkCodes(doc, std::max(0, lists.StaleFirst), std::min(last, doc.ParagraphCount() - 1), false);
    }
    // The flag is cleared even after a partial walk, so whoever narrows the bounds must know that
    // positions outside them still hold.
    doc.SetStateFlag(TStateFlag::FieldPositionsStale, false);
    lists.IndexEntriesValid = false;
}

// Narrows the stale bounds for one refresh and then puts the former ones back. Without the stale
// flag set, nothing is walked.
void RefreshFieldPositionsOfParagraphs(TDoc& doc, int32_t first, int32_t last)
{
    TFieldLists& lists = Lists(doc);
    const int32_t keptFirst = lists.StaleFirst;
    const int32_t keptLast = lists.StaleLast;
    lists.StaleFirst = first;
    lists.StaleLast = last;
    RefreshFieldPositions(doc);
    lists.StaleFirst = keptFirst;
    lists.StaleLast = keptLast;
}

void RefreshFieldPositionsOfParagraph(TDoc& doc, int32_t paragraph)
{
    RefreshFieldPositionsOfParagraphs(doc, paragraph, paragraph);
}

// Spares a full walk after a field's codes were put back. AddToFieldList left the field last; here
// it is moved directly behind `previous`, or to the front if that is null, and one paragraph is
// walked. On an early return the positions stay stale and the next query does the work.
void RefreshFieldPositionsAfterCodesPutBack(TDoc& doc, TField& field, TField* previous, int32_t paragraph)
{
    if (!doc.GetStateFlag(TStateFlag::FieldPositionsStale) || paragraph < 0 ||
        paragraph >= doc.ParagraphCount())
        return;
    TFieldLists& lists = Lists(doc);
    // Anything else than the field sitting last, where putting its codes back
    // left it, is left to the next full walk.
    if (lists.Fields.empty() || lists.Fields.back() != &field || lists.StaleFirst != int32_t(0x80000000))
        return;
    size_t slot = 0;
    if (previous) {
        // Searches backwards and starts one before the end, because the last entry is the field
        // itself.
        const auto found = std::find(lists.Fields.rbegin() + 1, lists.Fields.rend(), previous);
        if (found == lists.Fields.rend())
            return;
        // The distance to rend is the index of `previous` plus one. In A, B, C, F with `previous`
        // B it is 2, and F ends up as A, B, F, C.
        slot = size_t(lists.Fields.rend() - found);
    }
    lists.Fields.pop_back();
    lists.Fields.insert(lists.Fields.begin() + std::ptrdiff_t(slot), &field);
    RefreshFieldPositionsOfParagraph(doc, paragraph);
    // The partial walk doesn't touch the protected ranges, though the positions they are built
    // from may have changed.
    if (!lists.Protections.empty())
        RebuildProtectedRanges(lists);
}

void RefreshFieldPositionsIn(TDoc& doc, const TDocRange& range)
{
    // Positions already stale are stale for the whole document: the next
    // query walks every paragraph, these included, and rebuilds the lists.
    if (doc.GetStateFlag(TStateFlag::FieldPositionsStale) || doc.ParagraphCount() == 0)
        return;
    const int32_t first = std::clamp(range.Start.Paragraph, 0, doc.ParagraphCount() - 1);
    const int32_t last = std::clamp(range.End.Paragraph, first, doc.ParagraphCount() - 1);
    // RefreshFieldPositions does nothing unless the flag is set. Setting it here is sound because
    // the positions were current until now, so the paragraphs outside the range need no walk.
    MarkFieldPositionsStale(doc);
    RefreshFieldPositionsOfParagraphs(doc, first, last);
}

TDocPosition GetFieldStart(TDoc& doc, TField& field)
{
    RefreshFieldPositions(doc);
    return field.Start;
}

// Refreshing may walk the document; reading Start and End directly from a field is right only
// while positions are current.
TDocRange GetFieldRange(TDoc& doc, TField& field)
{
    RefreshFieldPositions(doc);
    TDocRange range;
    MakeRangeFromPositions(field.Start, field.End, range);
    return range;
}

// Gathers candidates for a range: fields that start near or in it and the fields enclosing those.
// The result can include neighbours that don't touch the range, so callers test each one
// themselves. It relies on the list being ordered by begin position.
void FieldsNearRange(TDoc& doc, const TDocRange& range, std::vector<TField*>& out)
{
    out.clear();
    const std::vector<TField*>& fields = FieldList(doc);
    if (fields.empty())
        return;
    const int32_t count = int32_t(fields.size());
    // Returns the index of a field starting at the position, or else of the first one starting
    // after it. With starts 2, 5 and 9 in one paragraph, 6 gives index 2, and 12 gives 3, which
    // the callers below cut to 2.
    auto search = [&](const TDocPosition& position) {
        int32_t lo = 0;
        int32_t hi = count;
        while (lo < hi) {
            const int32_t mid = (lo + hi) / 2;
            const int c = ComparePositions(fields[size_t(mid)]->Start, position);
            if (c == 0)
                return mid;
            if (c < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    };
    int32_t lo = std::min(search(range.Start), count - 1);
    int32_t hi = std::min(search(range.End), count - 1);
    // The field before the one found may begin earlier and still reach into the range, so it is
    // always taken; earlier ones are added as long as they touch the range.
    if (lo > 0) {
        --lo;
        while (lo > 0 && ComparePositions(fields[size_t(lo - 1)]->Start, range.End) <= 0 &&
               ComparePositions(fields[size_t(lo - 1)]->End, range.Start) >= 0)
            --lo;
    }
    hi = std::max(hi, lo);
    // The search may stop at one of several fields with the same start, and this picks up the
    // rest.
    while (hi + 1 < count && ComparePositions(fields[size_t(hi + 1)]->Start, range.End) <= 0)
        ++hi;
    for (int32_t i = lo; i <= hi; ++i)
        out.push_back(fields[size_t(i)]);
    // A field that begins many entries earlier and spans the range isn't reached by stepping back
    // past short fields in between. The links lead to it. Enclosing fields go to the front of the
    // result.
    for (TField* enclosing = fields[size_t(lo)]->OpenAtStart; enclosing; enclosing = enclosing->OpenAtStart)
        if (std::find(out.begin(), out.end(), enclosing) == out.end())
            out.insert(out.begin(), enclosing);
    // Catches overlapping fields that are still open where the last candidate ends.
    for (TField* enclosing = fields[size_t(hi)]->OpenAtEnd; enclosing; enclosing = enclosing->OpenAtEnd)
        if (std::find(out.begin(), out.end(), enclosing) == out.end())
            out.push_back(enclosing);
}

static bool RangeWithin(const TField& inner, const TField& outer)
{
    return ComparePositions(inner.Start, outer.Start) >= 0 && ComparePositions(inner.End, outer.End) <= 0;
}

// Finds the innermost field at a position: among the matching candidates, one that lies within the
// best so far replaces it. Of two fields with equal ranges, the later candidate wins. `range` is
// written only if a field is found, and a code of 255 matches every code.
TField* FieldAtPosition(TDoc& doc, const TDocPosition& position, TDocRange* range,
                        const TFieldCodeSet* excluded, uint8_t code, std::optional<ObjectKind> kind)
{
    TDocRange empty;
    MakeRangeFromPositions(position, position, empty);
    std::vector<TField*> candidates;
    FieldsNearRange(doc, empty, candidates);
    const bool endIncluded = kind == ObjectKind::Note || kind == ObjectKind::Container;
    TField* best = nullptr;
    for (TField* field : candidates) {
        // Without a kind, only these four are considered; bookmarks, notes and protections, for
        // example, have to be asked for by kind.
        if (!kind) {
            if (field->Kind != ObjectKind::Field && field->Kind != ObjectKind::NoteReference &&
                field->Kind != ObjectKind::NoteMark && field->Kind != ObjectKind::ShapeAnchor)
                continue;
        } else if (field->Kind != *kind)
            continue;
        if (code != 255 && field->Code != code)
            continue;
        // Only codes below 96 are looked up in the set, so a higher code is never excluded.
        if (excluded && field->Code < 96 && excluded->test(field->Code))
            continue;
        // The end normally lies outside the field: one from 3 to 7 holds positions 3 to 6, and an
        // empty one holds none. For notes and containers position 7 counts too.
        const int endCompare = ComparePositions(position, field->End);
        if (ComparePositions(field->Start, position) > 0 || endCompare > 0 ||
            (endCompare == 0 && !endIncluded))
            continue;
        if (!best || RangeWithin(*field, *best))
            best = field;
    }
    if (best && range)
        MakeRangeFromPositions(best->Start, best->End, *range);
    return best;
}

TField* FieldWithCodeAt(TDoc& doc, const TDocPosition& position, uint8_t code)
{
    return FieldAtPosition(doc, position, nullptr, nullptr, code, ObjectKind::Field);
}

TField* FieldOfKindAt(TDoc& doc, const TDocPosition& position, ObjectKind kind)
{
    return FieldAtPosition(doc, position, nullptr, nullptr, 255, kind);
}

// Adds to `out` without clearing it, so results of several calls can be joined. A field met in
// more than one range is listed once.
void CollectFieldsInFragment(TDoc& doc, const TCompoundFragment& fragment, std::vector<TField*>& out,
                             uint8_t code, std::optional<ObjectKind> kind)
{
    std::vector<TField*> candidates;
    for (int32_t i = 0; i < fragment.GetCount(); ++i) {
        const TDocRange& range = fragment.GetRange(i);
        FieldsNearRange(doc, range, candidates);
        for (TField* field : candidates) {
            if ((kind && field->Kind != *kind) || (code != 255 && field->Code != code))
                continue;
            TDocRange fieldRange;
            MakeRangeFromPositions(field->Start, field->End, fieldRange);
            // Needed because FieldsNearRange also returns neighbours outside the range.
            if (!IntersectRanges(nullptr, fieldRange, range))
                continue;
            if (std::find(out.begin(), out.end(), field) == out.end())
                out.push_back(field);
        }
    }
}

bool HasFieldOfCodes(TDoc& doc, const TFieldCodeSet& codes)
{
    if (doc.StoryParagraphCount(TStory::HeadersFooters) == 0)
        return false;
    // Only fields that start at or behind the first paragraph of the headers and footers count;
    // the same codes in earlier paragraphs are ignored.
    const int32_t first = doc.FirstParagraphOfStory(TStory::HeadersFooters);
    for (TField* field : FieldList(doc))
        if (field->Kind == ObjectKind::Field && field->Code < 96 && codes.test(field->Code) &&
            field->Start.Paragraph >= first)
            return true;
    return false;
}

// Orders notes by where their reference stands, or by their own start if they have no partner.
// Entries are swapped only if strictly earlier, so ties keep their order.
static void SortNotesByReference(std::vector<TField*>& notes)
{
    auto referenceStart = [](const TField* note) {
        return note->Partner ? note->Partner->Start : note->Start;
    };
    for (size_t i = 1; i < notes.size(); ++i)
        for (size_t j = i;
             j > 0 && ComparePositions(referenceStart(notes[j]), referenceStart(notes[j - 1])) < 0; --j)
            std::swap(notes[j], notes[j - 1]);
}

// Fills the lists of what the selection touches, or what lies at the caret if nothing is selected.
// Finished lists are reused only for a request without a particular code, since RequestedCode
// depends on the code asked for.
void CollectSelectionObjects(TDoc& doc, uint8_t requestedCode)
{
    TFieldLists& lists = Lists(doc);
    if (requestedCode == FieldCode::Any && lists.SelectionListsValid)
        return;
    for (auto* list : {&lists.RequestedCode, &lists.Hyperlinks, &lists.Footnotes, &lists.Endnotes,
                       &lists.AllNotes, &lists.TocFields, &lists.IndexFields, &lists.DropCaps})
        list->clear();
    lists.Headings.clear();
    auto addNote = [&](TField* note) {
        if (!note)
            return;
        auto& list = note->NoteKind == model::NoteType::Footnote ? lists.Footnotes : lists.Endnotes;
        // A selection can hold both a note and its reference, and both lead to the same note.
        if (std::find(list.begin(), list.end(), note) == list.end())
            list.push_back(note);
    };
    const TCompoundFragment& selection = doc.Select().Ranges();
    if (!IsFragmentEmpty(&selection)) {
        RefreshFieldPositions(doc);
        // Scratch marks the fields already handled, so one that crosses several selected ranges is
        // listed once. LiftFieldsBeforeRemoval uses the same member for its own marks, so a value
        // doesn't last beyond one operation.
        for (TField* field : lists.Fields)
            field->Scratch = 0;
        std::vector<TField*> candidates;
        for (int32_t i = 0; i < selection.GetCount(); ++i) {
            const TDocRange& range = selection.GetRange(i);
            FieldsNearRange(doc, range, candidates);
            for (TField* field : candidates) {
                TDocRange fieldRange;
                MakeRangeFromPositions(field->Start, field->End, fieldRange);
                if (field->Scratch || !IntersectRanges(nullptr, fieldRange, range))
                    continue;
                if (field->Kind == ObjectKind::Field && field->Code == FieldCode::Hyperlink)
                    lists.Hyperlinks.push_back(field);
                if (field->Kind == ObjectKind::Field && requestedCode != FieldCode::Any &&
                    field->Code == requestedCode)
                    lists.RequestedCode.push_back(field);
                if (field->Kind == ObjectKind::Note)
                    addNote(field);
                if (field->Kind == ObjectKind::NoteReference)
                    addNote(field->Partner);
                if (field->Kind == ObjectKind::DropCap &&
                    doc.Paragraph(field->Start.Paragraph)->HasFlag(ParFlag::DropCap))
                    lists.DropCaps.push_back(field);
                field->Scratch = 1;
            }
            // Headings are taken from the main story only. Comparing with the last entry avoids a
            // repeat when two successive ranges share a paragraph.
            if (doc.StoryOfParagraph(range.Start.Paragraph) == TStory::Main)
                for (int32_t p = range.Start.Paragraph; p <= range.End.Paragraph && p < doc.ParagraphCount();
                     ++p)
                    if (doc.Paragraph(p)->Format().OutlineLevel < 9 &&
                        (lists.Headings.empty() || lists.Headings.back() != p))
                        lists.Headings.push_back(p);
        }
        // Only the start of the first range decides which enclosing field goes into TocFields and
        // IndexFields, however far the selection reaches.
        const TDocPosition& start = selection.GetRange(0).Start;
        if (TField* toc = FieldWithCodeAt(doc, start, FieldCode::Toc))
            lists.TocFields.push_back(toc);
        if (TField* index = FieldWithCodeAt(doc, start, 8))
            lists.IndexFields.push_back(index);
    } else {
        const TDocPosition& caret = doc.Select().Caret;
        if (requestedCode != FieldCode::Any)
            if (TField* field = FieldWithCodeAt(doc, caret, requestedCode))
                lists.RequestedCode.push_back(field);
        if (TField* link = FieldWithCodeAt(doc, caret, FieldCode::Hyperlink))
            lists.Hyperlinks.push_back(link);
        // At a reference the note it refers to is listed; otherwise the note whose own text holds
        // the caret, if there is one.
        if (TField* reference = FieldOfKindAt(doc, caret, ObjectKind::NoteReference))
            addNote(reference->Partner);
        else
            addNote(FieldOfKindAt(doc, caret, ObjectKind::Note));
        if (TField* toc = FieldWithCodeAt(doc, caret, FieldCode::Toc))
            lists.TocFields.push_back(toc);
        if (TField* index = FieldWithCodeAt(doc, caret, 8))
            lists.IndexFields.push_back(index);
        if (doc.StoryOfParagraph(caret.Paragraph) == TStory::Main &&
            doc.Paragraph(caret.Paragraph)->Format().OutlineLevel < 9)
            lists.Headings.push_back(caret.Paragraph);
        if (TField* dropCap = doc.Fields().GetDropCap(caret.Paragraph))
            lists.DropCaps.push_back(dropCap);
    }
    SortNotesByReference(lists.Footnotes);
    SortNotesByReference(lists.Endnotes);
    // Footnotes come before endnotes, each group in the order of its references.
    lists.AllNotes = lists.Footnotes;
    lists.AllNotes.insert(lists.AllNotes.end(), lists.Endnotes.begin(), lists.Endnotes.end());
    lists.SelectionListsValid = true;
}

// Builds the list once and returns it until something clears IndexEntriesValid, as a refresh that
// walks codes does. The refresh therefore has to come before the flag is set.
const std::vector<TField*>& GetIndexEntryFields(TDoc& doc)
{
    TFieldLists& lists = Lists(doc);
    if (lists.IndexEntriesValid)
        return lists.IndexEntries;
    RefreshFieldPositions(doc);
    lists.IndexEntries.clear();
    for (TField* field : lists.Fields)
        if (field->Kind == ObjectKind::Field && field->Code == FieldCode::IndexEntry)
            lists.IndexEntries.push_back(field);
    // Without this option the entries stay in document order. With it they are sorted by text,
    // case counting, and equal texts by position.
    if (Services().Options().SortsIndexMarksByName())
        std::stable_sort(
            lists.IndexEntries.begin(), lists.IndexEntries.end(), [](const TField* a, const TField* b) {
                const int c = host::CompareLocaleText(a->Text, b->Text, host::TCaseRule::Significant);
                return c != 0 ? c < 0 : ComparePositions(a->Start, b->Start) < 0;
            });
    lists.IndexEntriesValid = true;
    return lists.IndexEntries;
}

// Maps a paragraph inside a note to the paragraph holding the note's reference. A paragraph
// outside notes, or in a note without a partner, is returned unchanged.
int32_t NoteReferenceParagraph(TDoc& doc, int32_t paragraph)
{
    TDocPosition position;
    StartOfParagraph(paragraph, position);
    TField* note = FieldOfKindAt(doc, position, ObjectKind::Note);
    return note && note->Partner ? GetFieldStart(doc, *note->Partner).Paragraph : paragraph;
}

std::vector<std::u16string> GetBookmarkList(TDoc& doc)
{
    RefreshFieldPositions(doc);
    const TFieldLists& lists = Lists(doc);
    const auto& source =
        Services().Options().SortsBookmarksByName() ? lists.BookmarksByName : lists.BookmarksByPosition;
    std::vector<std::u16string> names;
    for (const auto& entry : source)
        names.push_back(entry.first);
    return names;
}

TField* FindBookmark(TDoc& doc, std::u16string_view name)
{
    // During construction the list is searched as it stands, without a walk.
    if (!doc.GetStateFlag(TStateFlag::Constructing))
        RefreshFieldPositions(doc);
    // The list is sorted by this comparison: the first entry not before the name is the first
    // bookmark of that name, if any.
    const auto& byName = Lists(doc).BookmarksByName;
    const auto it =
        std::lower_bound(byName.begin(), byName.end(), name,
                         [](const auto& entry, std::u16string_view n) { return NameLess(entry.first, n); });
    // The search gives the first entry not before the name, which may be a different one: looking
    // for "beta" among "alpha" and "gamma" lands on "gamma". The comparison rejects it.
    return it != byName.end() && host::SameTextIgnoringCase(it->first, name) ? it->second : nullptr;
}

bool BookmarkExists(TDoc& doc, std::u16string_view name)
{
    return FindBookmark(doc, name) != nullptr;
}

} // namespace editing
