// The codes of fields as sub-operations, and the fix-ups that keep fields
// sound when the text around their codes is removed, replaced or inserted.

#include "editing/fields/FieldRegistry.h"

#include "editing/EditActions.h"
#include "editing/EditingServices.h"
#include "editing/EditingState.h"
#include "editing/Services.h"
#include "editing/SubOperations.h"
#include "editing/sections/Notes.h"
#include "model/ContentStream.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TShape.h"

#include <algorithm>

namespace editing {

using namespace model;

// ---- the sub-operation

TInsDelFieldOperation::TInsDelFieldOperation(TDoc& doc, TField& field) : TSubOperation(doc), m_field(field) {}

TInsDelFieldOperation::~TInsDelFieldOperation() = default;

/// The byte offset of the first code after the element before a position.
static size_t CodesStart(const TPar& par, int32_t position)
{
    // Position 0 starts at byte 0. Position 3 starts right behind element 2, so the codes standing
    // between elements 2 and 3 come into the scan.
    return position > 0 ? par.StreamOffsetAfter(position - 1) : 0;
}

// Looks through the codes at one position for this field's begin or end code and deletes it. The
// number of object codes passed on the way is stored in `order`, so that InsertCode can later put
// the code back in the same place among its neighbours. If the code isn't found, `order` keeps its
// value.
void TInsDelFieldOperation::RemoveCode(const TDocPosition& position, bool begin, int32_t& order)
{
    if (position.Paragraph < 0 || position.Paragraph >= m_doc.ParagraphCount())
        return;
    TPar& par = *m_doc.Paragraph(position.Paragraph);
    const uint8_t type = begin ? CodeType::ObjectOpen : CodeType::ObjectClose;
    const uint8_t* d = par.Content().Data();
    const size_t size = par.Content().Size();
    int32_t count = 0;
    // The scan ends at the first character or position-taking code, because what follows it
    // belongs to a later position.
    for (size_t at = CodesStart(par, position.Offset); at + CodeBytes <= size && IsCodeAt(d + at);
         at += CodeBytes) {
        const uint8_t codeType = CodeTypeAt(d + at);
        if (CodeTakesPosition(codeType))
            break;
        if (!IsObjectCode(codeType))
            continue;
        if (codeType == type && TFieldHandle(uint32_t(CodeValueAt(d + at))) == m_field.Handle()) {
            // With three object codes here and this field's code the third, `order` becomes 2.
            // InsertCode then passes two object codes before it writes.
            order = count;
            (void)par.DeleteContent(at, CodeBytes);
            break;
        }
        ++count;
    }
    par.ClearFlag(ParFlag::Normalised);
    par.ResetLayout(false, 0);
}

// The inverse of RemoveCode. Codes that aren't object codes are passed over but not counted, as in
// RemoveCode, so both methods mean the same thing by `order`. An `order` larger than the number of
// object codes present puts the new code behind the last code of this position.
void TInsDelFieldOperation::InsertCode(const TDocPosition& position, bool begin, int32_t order)
{
    if (position.Paragraph < 0 || position.Paragraph >= m_doc.ParagraphCount())
        return;
    TPar& par = *m_doc.Paragraph(position.Paragraph);
    const uint8_t* d = par.Content().Data();
    const size_t size = par.Content().Size();
    size_t at = CodesStart(par, position.Offset);
    int32_t count = 0;
    while (at + CodeBytes <= size && IsCodeAt(d + at) && !CodeTakesPosition(CodeTypeAt(d + at))) {
        if (IsObjectCode(CodeTypeAt(d + at))) {
            if (count == order)
                break;
            ++count;
        }
        at += CodeBytes;
    }
    uint8_t code[CodeBytes];
    // The code's value is the field's handle as 32 bits; RemoveCode and the document walks turn it
    // back into the field.
    WriteCode(code, begin ? CodeType::ObjectOpen : CodeType::ObjectClose,
              int32_t(uint32_t(m_field.Handle())));
    (void)par.InsertContent(at, code, CodeBytes);
    par.ResetLayout(false, 0);
}

// Toggles between codes present and codes absent, so one method serves for both undo and redo.
// Present tells which of the two states the document is in now, and it is flipped at the end.
// Positions and orders stay in the operation between calls.
void TInsDelFieldOperation::Undo()
{
    const bool both = Which == FieldCodes::Both;
    InvalidateFromParagraph(m_doc,
                            Which == FieldCodes::End ? EndPosition.Paragraph : BeginPosition.Paragraph);
    if (Present) {
        // The end code goes first and comes back last. For an empty field whose two codes stand
        // side by side, the end is removed with order 1 and the begin with order 0. Putting the
        // begin back at 0 and then the end at 1 restores the pair; the other sequence would give
        // the end the wrong place.
        if (Which & FieldCodes::End)
            RemoveCode(EndPosition, false, EndOrder);
        if (Which & FieldCodes::Begin)
            RemoveCode(BeginPosition, true, BeginOrder);
        if (both) {
            // The lists hold plain pointers, so the field leaves them before it is detached from
            // the document.
            RemoveFromFieldList(m_doc, &m_field);
            if ((Options & 2) && m_field.Shape)
                m_field.Shape->Flags |= ShapeFlag::Removed;
            // Without option bit 1 the operation takes over the detached field, which keeps
            // m_field valid until a later call attaches it again. With the bit set, the field
            // stays registered while its codes are gone.
            if (!(Options & 1))
                m_owned = m_doc.Fields().DetachField(&m_field);
        }
    } else {
        if (both && m_owned)
            m_doc.Fields().AttachField(std::move(m_owned));
        if (Which & FieldCodes::Begin)
            InsertCode(BeginPosition, true, BeginOrder);
        if (Which & FieldCodes::End)
            InsertCode(EndPosition, false, EndOrder);
        if (both) {
            // This appends the field at the back of the list whatever its position; a full walk
            // puts it in document order.
            AddToFieldList(m_doc, &m_field);
            if ((Options & 2) && m_field.Shape)
                m_field.Shape->Flags &= uint8_t(~ShapeFlag::Removed);
        }
    }
    Present = !Present;
    Services().Language().RestartSpellcheck(m_doc);
    MarkFieldPositionsStale(m_doc);
}

void TEditFieldOperation::Undo()
{
    // Swapping makes the same call work in both directions: the operation then holds the text that
    // was just replaced.
    std::swap(m_field.Text, m_text);
    MarkFieldPositionsStale(m_doc);
    // This value makes the next refresh a full walk with the lists rebuilt. The bookmark lists
    // keep copies of the names, and a walk over a few paragraphs would leave the old name in them.
    State(m_doc).FieldLists.StaleFirst = int32_t(0x80000000);
}

void TChangeFieldPropsOperation::Undo()
{
    std::swap(m_field.Code, m_code);
    std::swap(m_field.Text, m_text);
    MarkFieldPositionsStale(m_doc);
}

// ---- codes as commands use them

void InsDelFieldCode(TDoc& doc, TField& field, const TDocPosition& position, int32_t order, bool remove,
                     uint8_t which)
{
    auto op = std::make_unique<TInsDelFieldOperation>(doc, field);
    // Present describes the state before the change: a code to be removed is there now, a code to
    // be inserted isn't.
    op->Present = remove;
    op->Which = which;
    if (which & FieldCodes::Begin) {
        op->BeginPosition = position;
        op->BeginOrder = order;
    }
    if (which & FieldCodes::End) {
        op->EndPosition = position;
        op->EndOrder = order;
    }
    RecordSubOperation(std::move(op));
}

void InsertFieldCodes(TDoc& doc, TField& field, const TDocPosition& start, const TDocPosition& end,
                      int32_t beginOrder, int32_t endOrder, uint8_t options)
{
    auto op = std::make_unique<TInsDelFieldOperation>(doc, field);
    op->Present = false;
    op->Which = FieldCodes::Both;
    op->BeginPosition = start;
    op->BeginOrder = beginOrder;
    op->EndPosition = end;
    op->EndOrder = endOrder;
    op->Options = options;
    RecordSubOperation(std::move(op));
}

// The orders aren't set here, because RemoveCode fills them in when it finds the codes.
void RemoveFieldCodes(TDoc& doc, TField& field, const TDocRange& range, uint8_t options)
{
    auto op = std::make_unique<TInsDelFieldOperation>(doc, field);
    op->Present = true;
    op->Which = FieldCodes::Both;
    op->BeginPosition = range.Start;
    op->EndPosition = range.End;
    op->Options = options;
    RecordSubOperation(std::move(op));
}

void DeleteField(TDoc& doc, TField& field)
{
    // Option 2 also marks the anchored shape as removed, and clears that mark when the codes come
    // back. The range is read through GetFieldRange so that stale positions are refreshed first.
    RemoveFieldCodes(doc, field, GetFieldRange(doc, field), field.Kind == ObjectKind::ShapeAnchor ? 2 : 0);
    TPostActions& post = doc.CurrentPostActions();
    post.Caret = doc.Select().Caret;
    post.Selection->Assign(doc.Select().Ranges());
}

// ---- lifting codes around a change

/// The verdict on a code at the edge of a change: leave it, lift it and put it back afterwards, or
/// delete the whole field.
enum class TCodeVerdict : uint8_t { Leave, Lift, DeleteField };

// Judges one code of a field that touches the changed range. `begin` tells which code it is, and
// `bothInRange` that the walk met both codes of the field there. The insertion rules come first
// and can only turn Lift into Leave; the rules for deleting the field then apply to what is still
// Lift.
static TCodeVerdict CodeVerdict(TDoc& doc, const TField& field, bool begin, bool bothInRange, bool atStart,
                                bool atEnd, bool emptyRange, bool insertion, const TDocPosition& s,
                                const TDocPosition& e)
{
    const bool moving = doc.GetStateFlag(TStateFlag::MovingParagraphs);
    const bool clearing = doc.GetStateFlag(TStateFlag::DeletingWholeStory);
    const bool fromWithin = doc.GetStateFlag(TStateFlag::KeepCoveringHyperlink);
    // Shape anchors are settled here and never reach DeleteField: they are lifted for a non-empty
    // range or a paragraph move, unless the whole story is being deleted.
    if (field.Kind == ObjectKind::ShapeAnchor)
        return (!emptyRange || moving) && !clearing ? TCodeVerdict::Lift : TCodeVerdict::Leave;
    TCodeVerdict verdict = TCodeVerdict::Lift;
    if (insertion) {
        const bool mark = field.Kind == ObjectKind::Bookmark ||
                          (field.Kind == ObjectKind::Field && field.Code == FieldCode::IndexEntry);
        // For bookmarks and index entries a code qualifies only during a paragraph move, and an
        // end code only if the begin code is in the range too. For other fields the begin code
        // qualifies and the end code stays where it is.
        const bool qualifies = (begin || (mark && moving && bothInRange)) && (!mark || moving);
        if (!qualifies)
            verdict = TCodeVerdict::Leave;
        else if (field.Kind == ObjectKind::Bookmark || field.Kind == ObjectKind::DropCap)
            verdict = moving ? TCodeVerdict::Lift : TCodeVerdict::Leave;
        else if (field.Kind == ObjectKind::Note || field.Kind == ObjectKind::Container ||
                 field.Kind == ObjectKind::Protection)
            verdict = TCodeVerdict::Leave;
    }
    const bool fieldEmpty = SamePosition(field.Start, field.End);
    // An empty field is deleted only if it stands at the start of a range that opens a paragraph
    // and runs into another one; elsewhere its codes are lifted.
    if (verdict == TCodeVerdict::Lift && bothInRange &&
        (!fieldEmpty || (atStart && s.Offset == 0 && s.Paragraph != e.Paragraph))) {
        // Take a removal of 5 to 10 in one paragraph. A field at 5 to 8 touches one edge and is
        // deleted. A field at 5 to 10 touches both and is deleted too, unless
        // KeepCoveringHyperlink is set, in which case its codes are lifted and put back.
        if (atStart != atEnd)
            verdict = TCodeVerdict::DeleteField;
        else if (atStart && atEnd && !fromWithin)
            verdict = TCodeVerdict::DeleteField;
    }
    return verdict;
}

// Takes the codes at the edges of a range out before its text changes, and notes them in
// SavedCodes for RestoreFieldsAfterRemoval. Call the two as a pair around the change.
void LiftFieldsBeforeRemoval(TDoc& doc, const TDocRange& range, bool insertion)
{
    TFieldLists& lists = State(doc).FieldLists;
    // Counted before the early return, so that the decrement in RestoreFieldsAfterRemoval also
    // balances for a document without fields.
    ++lists.LiftNesting;
    lists.SavedCodes.clear();
    if (doc.Fields().All().empty())
        return;
    RefreshFieldPositions(doc);
    for (TField* field : lists.Fields)
        field->Scratch = 0;
    const TDocPosition s = range.Start;
    TDocPosition e = range.End;
    // An end at or past the paragraph's length becomes the start of the next paragraph: with
    // length 12, (4, 12) turns into (5, 0). Codes that open paragraph 5 then count as lying at the
    // edge. The last paragraph has no successor and keeps its end.
    if (e.Paragraph < doc.ParagraphCount() - 1 && e.Offset >= doc.ParagraphLength(e.Paragraph))
        MakePosition(e.Paragraph + 1, 0, e);
    const bool emptyRange = SamePosition(s, e);

    struct TNoted {
        TField* Field;
        bool Begin;
    };
    // Codes are gathered first and handled afterwards, because removing a code changes the bytes
    // that this loop reads.
    std::vector<TNoted> noted;
    for (int32_t p = s.Paragraph; p <= e.Paragraph && p < doc.ParagraphCount(); ++p) {
        const TPar& par = *doc.Paragraph(p);
        const uint8_t* d = par.Content().Data();
        const size_t size = par.Content().Size();
        int32_t counter = 0;
        for (size_t at = 0; at + CharBytes <= size;) {
            const bool code = IsCodeAt(d + at);
            if (code && IsObjectCode(CodeTypeAt(d + at))) {
                TDocPosition here;
                MakePosition(p, counter, here);
                if (ComparePositions(here, s) >= 0 && ComparePositions(here, e) <= 0) {
                    TField* field = TField::FromHandle(TFieldHandle(uint32_t(CodeValueAt(d + at))));
                    if (field && field->Owner() == &doc) {
                        const bool begin = CodeTypeAt(d + at) == CodeType::ObjectOpen;
                        noted.push_back({field, begin});
                        // Bit 1 stands for a begin code met in the range and bit 2 for an end
                        // code, so 3 means that both are there.
                        field->Scratch |= begin ? 1 : 2;
                    }
                }
            } else if (!code || CodeTakesPosition(CodeTypeAt(d + at)))
                ++counter;
            at += code ? CodeBytes : CharBytes;
        }
    }
    for (const TNoted& n : noted) {
        TField& field = *n.Field;
        if (!field.Scratch)
            continue;
        const bool atStart = SamePosition(field.Start, s);
        const bool atEnd = SamePosition(field.End, e);
        const bool both = field.Scratch == 3;
        if (both && !atStart && !atEnd)
            continue; // goes with the text
        const TCodeVerdict verdict =
            CodeVerdict(doc, field, n.Begin, both, atStart, atEnd, emptyRange, insertion, s, e);
        if (verdict == TCodeVerdict::Lift) {
            // Object codes take no position, so lifting one doesn't shift the others, and the
            // positions read before the loop still hold.
            const TDocPosition was = n.Begin ? field.Start : field.End;
            lists.SavedCodes.push_back({&field, uint8_t(n.Begin ? FieldCodes::Begin : FieldCodes::End), was});
            auto op = std::make_unique<TInsDelFieldOperation>(doc, field);
            op->Present = true;
            op->Which = n.Begin ? FieldCodes::Begin : FieldCodes::End;
            (n.Begin ? op->BeginPosition : op->EndPosition) = was;
            RecordSubOperation(std::move(op));
        } else if (verdict == TCodeVerdict::DeleteField) {
            // Clearing the mark makes the loop skip the field's other code, which is gone along
            // with the field.
            field.Scratch = 0;
            DeleteField(doc, field);
        }
    }
}

// Puts the lifted codes back once the text has changed. `start` and `end` are positions in the
// changed document. A code that stood exactly at `start` returns there; the others go to `end`.
void RestoreFieldsAfterRemoval(TDoc& doc, const TDocPosition& start, const TDocPosition& end)
{
    TFieldLists& lists = State(doc).FieldLists;
    const std::vector<TFieldLists::TSavedCode> saved = std::move(lists.SavedCodes);
    lists.SavedCodes.clear();
    for (const auto& code : saved) {
        TDocPosition target = SamePosition(code.Was, start) ? start : end;
        if (target.Paragraph >= doc.ParagraphCount()) {
            // If the change removed the paragraph of the target, the code goes in front of the
            // last element of the last paragraph: offset 7 for a length of 8, and 0 for an empty
            // one.
            const int32_t last = doc.ParagraphCount() - 1;
            MakePosition(last, std::max(0, doc.ParagraphLength(last) - 1), target);
        } else if (code.Which == FieldCodes::End && target.Offset == 0 && target.Paragraph > 0) {
            const TField& field = *code.Field;
            // An end code at the very start of a paragraph would stretch its field over the
            // preceding paragraph's end. It is therefore moved back before that paragraph's last
            // element, (5, 0) becoming (4, 11) for a length of 12. The kinds tested here are left
            // in place.
            bool keep = field.Kind == ObjectKind::ShapeAnchor ||
                        (field.Kind == ObjectKind::Field && field.Code == FieldCode::IndexEntry);
            if (!keep && field.Kind == ObjectKind::Bookmark) {
                // A bookmark whose begin code opens that paragraph stays there.
                const TPar& par = *doc.Paragraph(target.Paragraph);
                const uint8_t* d = par.Content().Data();
                for (size_t at = 0; at + CodeBytes <= par.Content().Size() && IsCodeAt(d + at) &&
                                    !CodeTakesPosition(CodeTypeAt(d + at));
                     at += CodeBytes)
                    keep = keep || (CodeTypeAt(d + at) == CodeType::ObjectOpen &&
                                    TFieldHandle(uint32_t(CodeValueAt(d + at))) == field.Handle());
            }
            if (!keep)
                MakePosition(target.Paragraph - 1, std::max(0, doc.ParagraphLength(target.Paragraph - 1) - 1),
                             target);
        }
        auto op = std::make_unique<TInsDelFieldOperation>(doc, *code.Field);
        op->Present = false;
        op->Which = code.Which;
        (code.Which == FieldCodes::Begin ? op->BeginPosition : op->EndPosition) = target;
        (code.Which == FieldCodes::Begin ? op->BeginOrder : op->EndOrder) = AfterAllCodes;
        RecordSubOperation(std::move(op));
    }
    doc.CurrentPostActions().Caret = doc.Select().Caret;
    if (lists.LiftNesting > 0)
        --lists.LiftNesting;
    if (!saved.empty())
        ReorderNoteParagraphs(doc);
}

// Looks at the caret, unless there is a selection that doesn't include it; then the start of the
// first selected range counts. `code` chooses which fields match.
TField* HyperlinkAtCaret(TDoc& doc, TDocRange* range, uint8_t code)
{
    TDocPosition position = doc.Select().Caret;
    const TCompoundFragment& selection = doc.Select().Ranges();
    if (!IsFragmentEmpty(&selection) && !PositionInFragmentInclusive(doc.Select().Caret, selection))
        position = selection.GetRange(0).Start;
    return FieldAtPosition(doc, position, range, nullptr, code, ObjectKind::Field);
}

} // namespace editing
