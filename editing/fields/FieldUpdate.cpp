// Bringing shown field results up to date: queueing the results that
// changed, replacing them as sub-operations (in place or with the field's
// codes put back), and the update runs built on that.

#include "editing/fields/FieldEvaluation.h"

#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/EditingInternal.h"
#include "editing/EditingServices.h"
#include "editing/EditingState.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/Insertion.h"
#include "editing/Services.h"
#include "editing/Statistics.h"
#include "editing/SubOperations.h"
#include "editing/Undo.h"
#include "host/base/TickClock.h"
#include "layout/Box.h"
#include "layout/DocLayout.h"
#include "layout/Pagination.h"
#include "editing/LayoutView.h"
#include "editing/sections/Sections.h"
#include "model/ContentStream.h"
#include "model/DocServices.h"
#include "model/Keywords.h"
#include "model/Services.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TLine.h"
#include "model/TPar.h"
#include "model/TSection.h"

#include <algorithm>

namespace editing {

namespace fieldupdate_detail {

using model::TDoc;
using model::TDocPosition;
using model::TDocRange;
using model::TField;
using model::TPar;
using model::TStateFlag;

/// The codes of a set of numbers.
TFieldCodeSet CodeSetOf(std::initializer_list<int> codes)
{
    // `std::bitset::set` throws `std::out_of_range` for a number above 95, and a negative one
    // turns into a huge `size_t` and throws too, so the lists passed in must stay within 0 to 95.
    TFieldCodeSet set;
    for (int code : codes)
        set.set(size_t(code));
    return set;
}

// Layout answers read from the document's current layout at the moment of the call. The class
// keeps no state, so an answer is as fresh as the last pagination. It serves whenever no other
// provider was set.
class TLayoutFieldFacts final : public TFieldLayoutFacts {
public:
    void PaginateAll(TDoc& doc) override { layout::PaginateAll(doc); }
    int32_t PagesLaidOut(TDoc& doc) override
    {
        const layout::TDocLayout* state = layout::FindDocLayout(doc);
        return state ? state->PageCount() : 0;
    }
    bool IsParagraphLaidOut(TDoc& doc, int32_t paragraph) override
    {
        // The bounds are tested first, so an index outside the document answers false instead of
        // being looked up. A paragraph without lines counts as not laid out.
        return paragraph >= 0 && paragraph < doc.ParagraphCount() &&
               doc.Paragraph(paragraph)->GetLineCount() > 0;
    }
    int32_t PageOfPosition(TDoc& doc, const TDocPosition& position) override
    {
        return PageOfPlacedLine(PlacedLineAt(doc, position));
    }
    int32_t LineTopOnPage(TDoc& doc, const TDocPosition& position) override
    {
        const model::TLine* line = PlacedLineAt(doc, position);
        if (!line)
            return 0;
        // The line's top is relative to the content of its box, so the top padding is added before
        // converting to the page: padding 100 and line top 240 give 340 in the box's own
        // coordinates.
        const layout::TBox* box = layout::TBox::From(line->Box);
        return box->TwipsPointToAncestor(host::TPoint{0, box->Padding.Top + line->Top}, box->Page).Y;
    }
    bool MainParagraphsOfPage(TDoc& doc, int32_t page, int32_t& first, int32_t& last) override
    {
        const layout::TDocLayout* state = layout::FindDocLayout(doc);
        if (!state || page < 0 || page >= state->PageCount())
            return false;
        // These start values let min and max work from the first line on. A page without main text
        // lines leaves `last` at -1 and the answer is false; `first` is then meaningless, so
        // callers must test the result before using either.
        first = INT32_MAX;
        last = -1;
        for (const model::TLine* line :
             state->Page(page)->CollectLines(layout::RoleBit(layout::BoxRole::Main))) {
            if (!line->Paragraph)
                continue;
            const int32_t p = line->Paragraph->GetIndex();
            first = std::min(first, p);
            last = std::max(last, p);
        }
        return last >= 0;
    }
};

// Not owned: nothing here deletes it, so the object behind it must outlive its use. Null selects
// the built-in layout answers.
TFieldLayoutFacts* g_facts = nullptr;

bool IsAsciiAlphaNumeric(std::u16string_view text)
{
    // Plain ASCII digits and letters pass; a space, a point or an accented letter fails. An empty
    // text passes, as `all_of` is true for it.
    return std::all_of(text.begin(), text.end(), [](char16_t c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    });
}

/// The format of the first character of a field's result (of its start when empty).
void FirstResultFormat(TDoc& doc, const TDocRange& range, model::TCharFormat& out)
{
    // The lookup is made one step behind the field's start, past its first character. At the end
    // of the paragraph there is nothing to step over and the start itself is used.
    TDocPosition at = range.Start;
    if (at.Offset < doc.ParagraphLength(at.Paragraph))
        ++at.Offset;
    model::TStateFlagScope flags(doc, TStateFlag::NoFieldEdgeRule);
    doc.CharFormatAtPosition(at, out);
}

// An empty field touches a range when its point lies in it, ends included; any other field needs a
// real overlap. A field 5..8 does not touch the range 8..10, but an empty field at 8 does. A caret
// range 6..6 touches 5..8, while 5..5 does not.
bool RangesTouch(const TDocRange& field, const TDocRange& range)
{
    if (model::ComparePositions(field.Start, field.End) == 0)
        return model::PositionInRangeInclusive(field.Start, range);
    return model::ComparePositions(field.Start, range.End) < 0 &&
           model::ComparePositions(range.Start, field.End) < 0;
}

/// Where a field's code stands among the object codes at its position.
int32_t ObjectCodeOrder(TDoc& doc, const TField& field, const TDocPosition& position, bool begin)
{
    const TPar& par = *doc.Paragraph(position.Paragraph);
    const uint8_t wanted = begin ? model::CodeType::ObjectOpen : model::CodeType::ObjectClose;
    const uint8_t* d = par.Content().Data();
    const size_t size = par.Content().Size();
    // The codes at a position follow the character before it, so the walk starts right behind that
    // character, or at the stream's start for offset 0. It ends at the first character or the
    // first code that takes a position itself.
    size_t at = position.Offset > 0 ? par.StreamOffsetAfter(position.Offset - 1) : 0;
    int32_t count = 0;
    for (; at + model::CodeBytes <= size && model::IsCodeAt(d + at); at += model::CodeBytes) {
        const uint8_t type = model::CodeTypeAt(d + at);
        if (model::CodeTakesPosition(type))
            break;
        if (!model::IsObjectCode(type))
            continue;
        // Begin and end codes of other fields both count towards the order, other codes do not.
        // With two object codes ahead of the wanted one the answer is 2.
        if (type == wanted && model::TFieldHandle(uint32_t(model::CodeValueAt(d + at))) == field.Handle())
            return count;
        ++count;
    }
    // When the code is not found, the answers equal the default orders of InsertFieldCodes.
    return begin ? 0 : AfterAllCodes;
}

/// A header or footer field is updated for each page only when it is simple:
/// one paragraph, and between its codes no other object, inline shape or break.
bool IsSimpleHeaderField(TDoc& doc, const TField& field, const TDocRange& range)
{
    if (range.Start.Paragraph != range.End.Paragraph)
        return false;
    const TPar& par = *doc.Paragraph(range.Start.Paragraph);
    const uint8_t* d = par.Content().Data();
    const size_t size = par.Content().Size();
    bool inside = false;
    for (size_t at = 0; at < size;) {
        if (at + model::CodeBytes > size || !model::IsCodeAt(d + at)) {
            at += model::CharBytes;
            continue;
        }
        const uint8_t type = model::CodeTypeAt(d + at);
        const int32_t value = model::CodeValueAt(d + at);
        const bool own = model::IsObjectCode(type) && model::TFieldHandle(uint32_t(value)) == field.Handle();
        if (own) {
            // Reaching the field's own end means that nothing forbidden stood between its codes.
            // What comes before the begin code or after the end code is not judged.
            if (type == model::CodeType::ObjectClose)
                return true;
            inside = true;
        } else if (inside) {
            if (model::IsObjectCode(type) || type == model::CodeType::InlineShape)
                return false;
            // A code of these types disqualifies the field for values 2 to 5 alone; with value 1
            // or 6 it passes, as do codes of types not tested here.
            if (type >= model::CodeType::Special && type <= model::CodeType::RowEnd && value >= 2 &&
                value <= 5)
                return false;
        }
        at += model::CodeBytes;
    }
    return true;
}

/// A queued result whose field lies inside another queued result's field
/// goes: the outer replacement takes the inner field's text anyway.
void DropNestedResults(std::vector<TField_UpdatedValue_Info>& queue)
{
    std::vector<bool> dropped(queue.size(), false);
    for (size_t i = 0; i < queue.size(); ++i)
        for (size_t j = 0; j < queue.size(); ++j) {
            // An entry already dropped need not be compared as an outer one: whatever lies inside
            // it also lies inside the entry that made it go. Two entries with the same range are
            // both kept.
            if (i == j || dropped[j])
                continue;
            const TDocRange& inner = queue[i].Range;
            const TDocRange& outer = queue[j].Range;
            if (model::PositionInRangeInclusive(inner.Start, outer) &&
                model::PositionInRangeInclusive(inner.End, outer) && !model::SameRange(inner, outer)) {
                dropped[i] = true;
                break;
            }
        }
    // The survivors are moved up in place and keep their order, which matters because the queue
    // runs from the back of the text to the front.
    size_t kept = 0;
    for (size_t i = 0; i < queue.size(); ++i)
        if (!dropped[i]) {
            if (kept != i)
                queue[kept] = std::move(queue[i]);
            ++kept;
        }
    queue.resize(kept);
}

/// A position after a replaced stretch of its paragraph follows the change in length.
void ShiftAfterReplacement(TDocPosition& position, const TDocRange& old, const TDocPosition& newEnd)
{
    // With an old stretch 4..10 whose new end is 7, position 12 becomes 9, position 9 is pulled
    // back to 7, and position 5 stays. Positions at or before the start, or in another paragraph,
    // are left alone.
    if (position.Paragraph != old.End.Paragraph || model::ComparePositions(position, old.Start) <= 0)
        return;
    if (model::ComparePositions(position, old.End) <= 0) {
        if (model::ComparePositions(position, newEnd) > 0)
            position = newEnd;
        return;
    }
    if (newEnd.Paragraph == old.End.Paragraph)
        position.Offset += newEnd.Offset - old.End.Offset;
}

// Replaces a result while the field's codes are out of the text, then puts them back at the same
// rank among their neighbours. `caret` and `selection` are the caller's copies, corrected here for
// the change in length, since the replacement itself moves the document's caret.
void ReplaceWithCodes(TDoc& doc, TField& field, const TField_UpdatedValue_Info& result, TDocPosition& caret,
                      model::TCompoundFragment& selection)
{
    // The range is read again instead of taken from the result, because replacements made earlier
    // in the same run may have moved the field.
    const TDocRange old = GetFieldRange(doc, field);
    // Both orders must be read while the codes are still in the text. Once they are out the search
    // would fall back to its defaults, and the field could change places with others that begin or
    // end at the same point.
    const int32_t beginOrder = ObjectCodeOrder(doc, field, old.Start, true);
    const int32_t endOrder = ObjectCodeOrder(doc, field, old.End, false);
    model::TCharFormat oldFormat;
    FirstResultFormat(doc, old, oldFormat);
    model::TCharFormat format = result.Format;
    model::UnsetEqualCharAttrs(format, oldFormat);
    // A result within one paragraph moves no code of another paragraph: the
    // registry refreshes that paragraph alone instead of walking the document
    // once per replaced result.
    const bool local = old.Start.Paragraph == old.End.Paragraph;
    // The predecessor has to be noted before the codes go out, as it tells the registry where to
    // put the field back in start order. It stays null for the first field and for one that is not
    // in the list.
    TField* previous = nullptr;
    if (local) {
        const std::vector<TField*>& fields = FieldList(doc);
        const auto at = std::find(fields.begin(), fields.end(), &field);
        if (at != fields.begin() && at != fields.end())
            previous = *(at - 1);
    }

    // The field stays owned by the document while its codes are out: the
    // codes come back a moment later.
    RemoveFieldCodes(doc, field, old, 1);
    // Codes take no position: taking them out left every other field where it was.
    if (local)
        RefreshFieldPositionsOfParagraph(doc, old.Start.Paragraph);
    {
        model::TStateFlagScope flags(doc, TStateFlag::KeepCoveringHyperlink);
        ReplaceSelectionWithRun(doc, old.Start, old.End, 0, result.Text);
    }
    // The caret left by the replacement is taken as the end of the new text, so nothing may move
    // it between the two steps.
    const TDocPosition newEnd = doc.Select().Caret;
    // When the new text ends where the old one did and no format is left to apply, no position has
    // moved and the corrections to caret and selection are skipped.
    if (!model::SamePosition(newEnd, old.End) || !model::IsCharFormatClear(format)) {
        ShiftAfterReplacement(caret, old, newEnd);
        if (!model::IsCharFormatClear(format)) {
            TDocRange replaced;
            model::MakeRangeFromPositions(old.Start, newEnd, replaced);
            model::TCompoundFragment fragment;
            fragment.InsertRangeAt(0, replaced);
            FormatCharacters(doc, fragment, format);
        }
        TDocRange replacement;
        model::MakeRangeFromPositions(old.Start, newEnd, replacement);
        selection.AdjustForReplace(old, replacement);
        doc.NormaliseFragment(selection);
    }
    // The start is still valid because the text changed behind it. The last argument repeats the
    // option given at removal, so both halves are treated as one move.
    InsertFieldCodes(doc, field, old.Start, newEnd, beginOrder, endOrder, 1);
    // The quick repair of the list holds just for a result that began and ended in one paragraph
    // and still does.
    if (local && newEnd.Paragraph == old.Start.Paragraph)
        RefreshFieldPositionsAfterCodesPutBack(doc, field, previous, old.Start.Paragraph);
}

/// The field of a handle when it is still in the document.
TField* LiveField(TDoc& doc, model::TFieldHandle handle)
{
    // Ownership is checked by handle before the handle is turned into a pointer, so the handle of
    // a field that is gone is not followed.
    if (!doc.Fields().OwnsField(handle))
        return nullptr;
    // A field whose codes went with a replaced text is held by the undo list:
    // it still names the document but is no longer in its list.
    TField* field = TField::FromHandle(handle);
    const std::vector<TField*>& fields = FieldList(doc);
    return std::find(fields.begin(), fields.end(), field) != fields.end() ? field : nullptr;
}

// Carries out the queue after all evaluation is done. Caret and selection are worked on as copies
// and handed over at the end, so the moves made by single replacements do not show through.
void ApplyResults(TDoc& doc, TFieldUpdateContext& context)
{
    TDocPosition caret = doc.Select().Caret;
    model::TFragmentPtr selection = model::CloneFragment(doc.Select().Ranges());
    // Handles are collected up front because replacing one result can take a field of a later
    // entry with it. Its pointer in the queue could then be stale, while a handle can still be
    // tested.
    std::vector<model::TFieldHandle> handles;
    handles.reserve(context.Queue.size());
    for (const TField_UpdatedValue_Info& result : context.Queue)
        handles.push_back(result.Field->Handle());
    for (size_t i = 0; i < context.Queue.size(); ++i) {
        TField* field = LiveField(doc, handles[i]);
        if (!field)
            continue;
        const TField_UpdatedValue_Info& result = context.Queue[i];
        // A result of equal length overwrites the old characters where they stand: the codes stay
        // in the text, and neither caret nor selection needs correcting.
        if (result.InPlace) {
            const TDocPosition start = GetFieldStart(doc, *field);
            RecordSubOperation(
                std::make_unique<TFastReplaceTextOperation>(doc, start.Paragraph, start.Offset, result.Text));
        } else
            ReplaceWithCodes(doc, *field, result, caret, *selection);
    }
    if (context.Queue.empty())
        return;
    TDocRange story;
    doc.CurrentStoryRange(story);
    // The caret is held within the story and before the end of its paragraph: with length 8 the
    // highest offset is 7, with length 0 it is 0. The inner `max` calls keep the upper bound from
    // falling below 0, for which `std::clamp` is undefined.
    caret.Paragraph = std::clamp(caret.Paragraph, 0, std::max(0, story.End.Paragraph));
    caret.Offset = std::clamp(caret.Offset, 0, std::max(0, doc.ParagraphLength(caret.Paragraph) - 1));
    model::TPostActions& post = doc.CurrentPostActions();
    post.Caret = caret;
    post.Selection->Assign(*selection);
    // Caret and selection are left in the post-actions in any case. They are also set directly
    // when no operation is running.
    if (!CurrentOperation(doc)) {
        doc.Select().Caret = caret;
        doc.Select().Ranges().Assign(*selection);
    }
}

} // namespace fieldupdate_detail

TFieldLayoutFacts::~TFieldLayoutFacts() = default;

// Replaces the source of layout answers for the whole program; null brings back the built-in one.
// Ownership stays with the caller.
void SetFieldLayoutFacts(TFieldLayoutFacts* facts)
{
    fieldupdate_detail::g_facts = facts;
}

TFieldLayoutFacts& FieldLayoutFacts()
{
    static fieldupdate_detail::TLayoutFieldFacts layoutFacts;
    return fieldupdate_detail::g_facts ? *fieldupdate_detail::g_facts : layoutFacts;
}

TFieldEvaluationState& FieldEvaluationState(model::TDoc& doc)
{
    return State(doc).FieldEvaluation;
}

const TFieldCodeSet& EvaluatedFieldCodes()
{
    using namespace model::FieldCode;
    // The limit of what an update run evaluates: UpdateFieldsInRange cuts each request to this
    // set, so a code missing here is ignored whatever the caller asks for.
    static const TFieldCodeSet codes = fieldupdate_detail::CodeSetOf(
        {StyleRef, Title,     Subject,  Author,       Keywords, Comments, LastSavedBy, CreateDate,
         SaveDate, PrintDate, NumPages, NumWords,     NumChars, FileName, Date,        Time,
         Page,     PageRef,   Section,  SectionPages, FileSize, NoteRef});
    return codes;
}

const TFieldCodeSet& PageDependentFieldCodes()
{
    using namespace model::FieldCode;
    // A request holding one of these codes makes UpdateFieldsInRange paginate before it evaluates,
    // as their results depend on where the text falls on pages or in sections.
    static const TFieldCodeSet codes =
        fieldupdate_detail::CodeSetOf({StyleRef, NumPages, Page, PageRef, SectionPages, NoteRef});
    return codes;
}

TFieldCodeSet FieldCodesOfUpdateFlags(uint32_t flags)
{
    if (flags == 0)
        return EvaluatedFieldCodes();
    TFieldCodeSet codes;
    // Bit n stands for code 32 + n, so flags 0x3 ask for codes 32 and 33. Codes outside 32 to 63
    // can be reached through flags 0 alone, which asks for the full evaluated set.
    for (int bit = 0; bit < 32; ++bit)
        if (flags & (1u << bit))
            codes.set(size_t(32 + bit));
    return codes & EvaluatedFieldCodes();
}

void QueueFieldResult(TField_UpdatedValue_Info& result, TFieldUpdateContext& context)
{
    model::TDoc& doc = context.Doc;
    const std::u16string shown = doc.GetRangeText(result.Range, 1);
    // The result is cut at its first paragraph mark, "Total\rA" becoming "Total". This comes
    // before the test for empty text, so a result that starts with a mark gets the placeholder as
    // well.
    const size_t cr = result.Text.find(u'\r');
    if (cr != std::u16string::npos)
        result.Text.resize(cr);
    if (result.Text.empty())
        result.Text = u"Aucun(e)";
    bool changed = result.Text != shown;
    // An equal text still counts as changed when the result sets a character attribute to a value
    // other than the one shown. Unset attributes are not compared.
    if (!changed && !model::IsCharFormatClear(result.Format)) {
        model::TCharFormat current;
        fieldupdate_detail::FirstResultFormat(doc, result.Range, current);
        for (int a = 0; a < model::CharAttr::Count && !changed; ++a)
            changed = result.Format[a] != model::Unset && result.Format[a] != current[a];
    }
    if (!changed)
        return;
    // "12" to "15" can be overwritten in place; "9" to "10" differs in length and "3.5" holds a
    // point, so both take the path that lifts the codes.
    result.InPlace = result.Text.size() == shown.size() &&
                     fieldupdate_detail::IsAsciiAlphaNumeric(result.Text) &&
                     fieldupdate_detail::IsAsciiAlphaNumeric(shown);
    context.Queue.push_back(result);
}

// Evaluates first and replaces afterwards, so the evaluations all see the document before any
// result of this run has changed. A fragment takes precedence over `range`; with neither, no field
// is updated.
void UpdateFieldsInRange(model::TDoc& doc, const model::TCompoundFragment* fragment,
                         const model::TDocRange* range, const TFieldCodeSet& requested)
{
    using namespace fieldupdate_detail;
    TFieldUpdateContext context(doc);
    context.Codes = requested & EvaluatedFieldCodes();
    if (context.Codes.none() || doc.Fields().All().empty())
        return;
    TFieldEvaluationState& state = FieldEvaluationState(doc);
    const bool replay = doc.GetStateFlag(TStateFlag::RefreshingHeaderFooterFields);
    bool temporaryView = false;
    // Header and footer evaluation is itself run by pagination, so paginating from there would
    // start the layout again from within.
    if ((context.Codes & PageDependentFieldCodes()).any() && !state.HeaderFooterEvaluation && !replay) {
        if (doc.View().GetViewMode() != model::TViewMode::PageLayout) {
            doc.View().BeginTemporaryViewMode(model::TViewMode::PageLayout, false);
            temporaryView = true;
        }
        FieldLayoutFacts().PaginateAll(doc);
    }
    std::vector<TDocRange> ranges;
    if (fragment)
        for (int32_t i = 0; i < fragment->GetCount(); ++i)
            ranges.push_back(fragment->GetRange(i));
    else if (range)
        ranges.push_back(*range);
    if (!ranges.empty()) {
        // The story of the first range decides for the whole run whether the stricter rule for
        // headers and footers applies.
        context.Story = doc.StoryOfParagraph(ranges.front().Start.Paragraph);
        const bool headerStory = context.Story == model::TStory::HeadersFooters;
        std::vector<TField*> near;
        std::vector<TField*> visited;
        // Ranges and the fields within them are taken from last to first, so a replacement is
        // normally made behind the fields still waiting.
        for (auto r = ranges.rbegin(); r != ranges.rend(); ++r) {
            near.clear();
            FieldsNearRange(doc, *r, near);
            for (auto it = near.rbegin(); it != near.rend(); ++it) {
                TField& field = **it;
                // The bound is tested before the set, because `std::bitset::test` throws for a
                // code above 95.
                if (field.Kind != model::ObjectKind::Field || field.Code >= 96 ||
                    !context.Codes.test(field.Code))
                    continue;
                const TDocRange fieldRange = GetFieldRange(doc, field);
                // A field that reaches into two ranges is met twice; the list of visited fields
                // keeps it from being queued a second time.
                if (!RangesTouch(fieldRange, *r) ||
                    std::find(visited.begin(), visited.end(), &field) != visited.end())
                    continue;
                visited.push_back(&field);
                if (headerStory && !IsSimpleHeaderField(doc, field, fieldRange))
                    continue;
                // A section already set, as during header and footer evaluation, stays in force.
                // Otherwise the field's own section is used for this one evaluation and cleared
                // again, so it does not leak into the next field.
                model::TSection* kept = state.SectionInForce;
                if (!kept)
                    state.SectionInForce = doc.Sections().SectionOfParagraph(fieldRange.Start.Paragraph);
                TField_UpdatedValue_Info result;
                EvaluateField(field, result, context);
                state.SectionInForce = kept;
                QueueFieldResult(result, context);
            }
        }
        DropNestedResults(context.Queue);
        ApplyResults(doc, context);
    }
    // Nothing returns between the switch of view and this point. An early exit added in between
    // would have to end the temporary view too.
    if (temporaryView)
        doc.View().EndTemporaryViewMode(true);
}

void UpdateListedFields(model::TDoc& doc, const std::vector<model::TField*>& fields, uint8_t code,
                        const std::vector<std::u16string>& arguments)
{
    TFieldCodeSet codes;
    // A code above 95 leaves the set empty: the field properties are still changed below, but the
    // update run then returns at once.
    if (code < 96)
        codes.set(code);
    for (size_t i = fields.size(); i-- > 0;) {
        model::TField& field = *fields[i];
        std::u16string instruction(model::FieldCodeName(code));
        // Arguments are matched to fields by index. A missing or empty one leaves the bare field
        // name as instruction.
        if (i < arguments.size() && !arguments[i].empty())
            instruction += u" " + arguments[i];
        // The new code and instruction must be in place before the update, since the run picks
        // fields by their current code and would pass over one that still had another.
        RecordSubOperation(
            std::make_unique<TChangeFieldPropsOperation>(doc, field, code, std::move(instruction)));
        const model::TDocRange range = GetFieldRange(doc, field);
        UpdateFieldsInRange(doc, nullptr, &range, codes);
    }
}

void UpdateHeaderFooterFields(model::TDoc& doc, model::TField& container, int32_t pageIndex,
                              const model::TDocRange& range)
{
    (void)container;
    // The evaluation state is shared by the whole document, so the values found here are kept and
    // put back at the end. The restoring is done by hand: a return added in between would leave
    // later evaluations on this page and section.
    TFieldEvaluationState& state = FieldEvaluationState(doc);
    const bool keptEvaluation = state.HeaderFooterEvaluation;
    const int32_t keptPage = state.EvaluatedPage;
    model::TSection* keptSection = state.SectionInForce;
    const model::TDocPosition caret = doc.Select().Caret;
    model::TStateFlagScope flags(doc);
    flags.Push(model::TStateFlag::NoViewPainting);
    flags.Push(model::TStateFlag::NoSpellRestart);
    state.HeaderFooterEvaluation = true;
    // Page indexes count from 0 and the evaluated page from 1, so index 0 is evaluated as page 1.
    state.EvaluatedPage = pageIndex + 1;
    state.SectionInForce = doc.Sections().SectionOfPage(pageIndex);
    // The null operation covers the update run alone; push and pop must stay paired around it.
    PushOperation(doc, nullptr);
    model::TDocRange whole = range;
    whole.End.Offset = doc.ParagraphLength(whole.End.Paragraph);
    UpdateFieldsInRange(doc, nullptr, &whole, EvaluatedFieldCodes());
    PopOperation(doc);
    // Stale positions are refreshed for this range alone, which spares a walk through the whole
    // document for each page's header or footer.
    if (doc.GetStateFlag(model::TStateFlag::FieldPositionsStale))
        RefreshFieldPositionsIn(doc, whole);
    state.SectionInForce = keptSection;
    state.EvaluatedPage = keptPage;
    state.HeaderFooterEvaluation = keptEvaluation;
    // Applying results may have moved the caret, so the one found on entry is put back last.
    doc.Select().Caret = caret;
}

void UpdateAllFields(model::TDoc& doc, const model::TCompoundFragment* fragment,
                     const model::TDocRange* range)
{
    if (doc.Fields().All().empty())
        return;
    TFieldLayoutFacts& facts = FieldLayoutFacts();
    facts.PaginateAll(doc);
    TFieldCodeSet codes = EvaluatedFieldCodes();
    // Declared outside the block because `range` may point to it until the update is done.
    model::TDocRange whole;
    if (!fragment && !range) {
        doc.DocumentRange(whole);
        range = &whole;
    }
    actions::UpdateFields(doc, {fragment, range}, codes);
    // New results can change line and page breaks, so the layout is brought up to date again after
    // the update.
    facts.PaginateAll(doc);
}

void UpdatePageDependentFields(model::TDoc& doc, bool force)
{
    using model::TStateFlag;
    TFieldEvaluationState& state = FieldEvaluationState(doc);
    if (!doc.GetStateFlag(TStateFlag::FullyPaginated) || !doc.GetStateFlag(TStateFlag::PageFieldsStale) ||
        state.BackgroundTask || doc.View().GetViewMode() != model::TViewMode::PageLayout)
        return;
    // What remains are the codes whose header and footer results can need another pass even when
    // no operation has run since the last one.
    TFieldCodeSet headerCodes = EvaluatedFieldCodes();
    headerCodes.reset(model::FieldCode::Page);
    headerCodes.reset(65);
    const int32_t lastOperation = LastOperationId(doc);
    if (lastOperation == state.OperationAtPageUpdate && !HasFieldOfCodes(doc, headerCodes)) {
        doc.SetStateFlag(TStateFlag::PageFieldsStale, false);
        return;
    }
    TFieldLayoutFacts& facts = FieldLayoutFacts();
    const int32_t pages = facts.PagesLaidOut(doc);
    const int64_t now = int64_t(host::TickCount64());
    // From 1000 pages on, the work waits until 30000 ticks have passed since the last activity.
    // The stale flag stays set on this return, so a later call tries again; `force` skips the
    // wait.
    if (!force && pages >= 1000 && now - doc.LastActivityTick < 30000)
        return;
    model::TStateFlagScope flags(doc);
    flags.Push(TStateFlag::NoViewPainting);
    // Counting goes through the whole main text, so it is done just when a header or footer holds
    // a field of one of these two codes.
    if (HasFieldOfCodes(doc, fieldupdate_detail::CodeSetOf({27, 28}))) {
        model::TDocRange main;
        doc.MainTextRange(main);
        const TDocStatistics statistics = StatisticsOf(doc, &main);
        state.CachedWords = statistics.Words;
        state.CachedCharacters = statistics.CharactersWithoutSpaces;
    }
    state.CachedPages = pages;
    state.CachedSectionPages.clear();
    for (int32_t i = 0; i < doc.Sections().Count(); ++i) {
        model::TSection* section = doc.Sections().At(i);
        // The page range must be refreshed before it is read. Pages 3 to 5 give 3; a last page
        // below the first gives 0.
        doc.Sections().RefreshSectionPageRanges(section);
        const int32_t count =
            section->LastPage < section->FirstPage ? 0 : section->LastPage - section->FirstPage + 1;
        state.CachedSectionPages.emplace_back(uint32_t(section->Handle()), count);
    }
    // The cached counts are switched on for this one pagination and off right after it, so other
    // evaluations do not pick up old numbers.
    state.UseCachedCounts = true;
    // Pagination evaluates each page's headers and footers again with the counts.
    layout::Paginate(doc, 0, INT32_MAX);
    state.UseCachedCounts = false;
    state.LastPageUpdateTick = now;
    // The header or footer being edited shows its own page's values again
    // (or the mode ends when its page no longer shows it).
    if (IsEditingHeaderFooter(doc))
        RefreshEditedHeaderFooter(doc);
    PaintView(doc, model::TDocRange{});
    // The operation id is the one read at the start. With it stored, the next call can stop early
    // if nothing was done since and no header or footer field needs the counts.
    state.OperationAtPageUpdate = lastOperation;
    doc.SetStateFlag(TStateFlag::PageFieldsStale, false);
}

void RefreshFieldsForPreview(model::TDoc& doc)
{
    if (Services().Options().UpdatesFieldsBeforePrinting()) {
        model::TDocRange main;
        doc.MainTextRange(main);
        UpdateAllFields(doc, nullptr, &main);
    }
    // The flag is set by hand because the update below returns at once without it. `force` lifts
    // the wait for long documents, but the conditions on pagination, view mode and background task
    // still hold.
    doc.SetStateFlag(model::TStateFlag::PageFieldsStale, true);
    UpdatePageDependentFields(doc, true);
}

void actions::UpdateFields(model::TDoc& doc, const TEditTarget& where, const TFieldCodeSet& codes)
{
    TEditActionScope action(doc, TEditAction::UpdateFields);
    const model::TCompoundFragment* fragment = where.Fragment;
    // Without a fragment or a range, the current selection is the target.
    if (!fragment && !where.Range)
        fragment = &doc.Select().Ranges();
    UpdateFieldsInRange(doc, fragment, where.Range, codes);
}

void actions::UpdateListedFields(model::TDoc& doc, const std::vector<model::TField*>& fields, uint8_t code,
                                 const std::vector<std::u16string>& arguments)
{
    TEditActionScope action(doc, TEditAction::UpdateListedFields);
    // The qualification is needed: inside this function the plain name finds the function itself,
    // which would call itself without end.
    editing::UpdateListedFields(doc, fields, code, arguments);
}

} // namespace editing
