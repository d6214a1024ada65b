/*
 * Keeps places in documents as handles of hidden bookmark fields, so that a place follows its text
 * while the document is edited. GoTo and Paragraph reach a slot through Document, which runs
 * Validate first and so drops slots whose document or marks are gone. GoTo also saves the caret
 * and selection of the document it leaves, and ReturnToJumpStart uses them once. Document pointers
 * are not owned here: each must pass IsOpenDocument before it is read.
 */
#include "shell/hotkeys/FastNavigationSlots.h"

#include "editing/LayoutView.h"
#include "editing/Services.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/sections/Sections.h"
#include "layout/Caret.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "platform/settings/OptionRecords.h"
#include "shell/UiRefresh.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/UiRefresh.h"

#include <algorithm>

namespace shell {

namespace {

/// The document is open. Compared by address only: a closed document's pointer is never read.
bool IsOpenDocument(const model::TDoc* doc)
{
    // Without a dispatcher no document counts as open, so validation empties the filled slots and
    // going back fails.
    const TDocDispatcher* dispatcher = GetDocDispatcher();
    if (!doc || !dispatcher)
        return false;
    const std::vector<model::TDoc*>& open = dispatcher->OpenDocuments();
    return std::find(open.begin(), open.end(), doc) != open.end();
}

/// A position brought inside the document as it is now (it may have shrunk since it was kept).
model::TDocPosition Inside(const model::TDoc& doc, const model::TDocPosition& position)
{
    // The paragraph is limited first because the offset limit depends on it. Paragraph 12, offset
    // 40, in a document of 5 paragraphs whose last has 10 characters becomes paragraph 4, offset
    // 10. A document without paragraphs gives 0, 0.
    const int32_t last = std::max(doc.ParagraphCount() - 1, 0);
    const int32_t paragraph = std::clamp(position.Paragraph, 0, last);
    const int32_t length = doc.ParagraphCount() > 0 ? doc.Paragraph(paragraph)->Length() : 0;
    model::TDocPosition inside;
    model::MakePosition(paragraph, std::clamp(position.Offset, 0, length), inside);
    return inside;
}

/// Selects the ranges with the caret at the first one's start, and shows the caret.
void ShowPlace(model::TDoc& doc, const model::TDocPosition& caret, const model::TCompoundFragment* ranges)
{
    doc.Select().Caret = Inside(doc, caret);
    if (ranges && !model::IsFragmentEmpty(ranges)) {
        // The ranges are corrected on a copy, since the caller's fragment is const and the
        // document may have changed since it was filled.
        model::TFragmentPtr selection = model::CloneFragment(*ranges);
        for (int32_t i = 0; i < selection->GetCount(); ++i) {
            model::TDocRange& range = selection->GetRange(i);
            range.Start = Inside(doc, range.Start);
            range.End = Inside(doc, range.End);
            doc.OrderRangeEnds(range, false);
        }
        doc.Select().Ranges().Assign(*selection);
    } else {
        doc.Select().Ranges().Reset();
    }
    // Announced only after both the caret and the ranges are in place, so listeners don't meet a
    // new caret with the old selection.
    doc.Select().SelectionChanged();
    layout::ScrollCaretIntoView(doc, 4);
    editing::PlaceCaret(doc);
    RequestUIUpdate();
}

void BringForward(model::TDoc& doc)
{
    if (TDocDispatcher* dispatcher = GetDocDispatcher())
        dispatcher->Activate(doc);
    if (editing::IsEditingHeaderFooter(doc))
        editing::LeaveHeaderFooterEditing(doc);
}

} // namespace

// The stored caret may stay: with a null Doc the return point counts as absent and the caret is
// not read.
void TFastNavigationSlots::ForgetReturnPoint()
{
    m_return.Doc = nullptr;
    m_return.Selection.reset();
}

// Replaces what the slot held and ignores a slot number outside 0 to 9. The document is kept by
// address only, so later use has to go through Validate.
void TFastNavigationSlots::SetSlot(int slot, model::TDoc& doc, const std::vector<uint32_t>& marks)
{
    if (slot < 0 || slot >= SlotCount)
        return;
    m_slots[size_t(slot)] = {&doc, marks};
}

// Reads slot.Doc, so the caller must have found the document open. One bad mark makes the whole
// slot invalid, and so does an empty list, which is why users of a validated slot may take
// Marks.front() without a check.
bool TFastNavigationSlots::MarksValid(const TSlot& slot) const
{
    for (uint32_t handle : slot.Marks) {
        const model::TField* field = model::TField::FromHandle(model::TFieldHandle(handle));
        if (!field || field->Owner() != slot.Doc || field->Kind != model::ObjectKind::Bookmark ||
            !(field->Flags & model::FieldFlag::FastNavigationMark))
            return false;
        // A deleted mark may live on in the undo list: only the document's own marks count.
        const auto& fields = slot.Doc->Fields().All();
        if (std::none_of(fields.begin(), fields.end(),
                         [field](const auto& own) { return own.get() == field; }))
            return false;
    }
    return !slot.Marks.empty();
}

void TFastNavigationSlots::Validate()
{
    const bool off = (platform::EditOptions().Flags & platform::EditFlags::NoFastNavigation) != 0;
    // The order of the tests matters: IsOpenDocument comes before MarksValid, which would
    // otherwise read through the pointer of a closed document.
    for (TSlot& slot : m_slots)
        if (slot.Doc && (off || !IsOpenDocument(slot.Doc) || !MarksValid(slot)))
            slot = {};
}

model::TDoc* TFastNavigationSlots::Document(int slot)
{
    if (slot < 0 || slot >= SlotCount)
        return nullptr;
    Validate();
    return m_slots[size_t(slot)].Doc;
}

int32_t TFastNavigationSlots::Paragraph(int slot)
{
    model::TDoc* doc = Document(slot);
    if (!doc)
        return -1;
    // The handle is dereferenced unchecked because Document has just validated the slot's marks.
    model::TField& mark =
        *model::TField::FromHandle(model::TFieldHandle(m_slots[size_t(slot)].Marks.front()));
    return editing::GetFieldRange(*doc, mark).Start.Paragraph;
}

void TFastNavigationSlots::Free(int slot)
{
    if (slot >= 0 && slot < SlotCount)
        m_slots[size_t(slot)] = {};
}

bool TFastNavigationSlots::GoTo(int slot)
{
    model::TDoc* doc = Document(slot);
    if (!doc)
        return false;
    const TDocDispatcher* dispatcher = GetDocDispatcher();
    model::TDoc* active = dispatcher ? dispatcher->ActiveDoc() : nullptr;
    // A return point whose document has since closed counts as none, so this jump starts a new
    // one. While one is live, further jumps leave it alone: from A to B to C, going back leads to
    // A.
    const bool firstJump = !IsOpenDocument(m_return.Doc);
    if (firstJump) {
        ForgetReturnPoint();
        if (active) {
            // Saved before BringForward, which changes the active document and may leave header or
            // footer editing.
            m_return.Caret = active->Select().Caret;
            m_return.Selection = model::CloneFragment(active->Select().Ranges());
        }
    }
    BringForward(*doc);
    model::TFragmentPtr ranges = model::AcquireFragment();
    const std::vector<uint32_t>& marks = m_slots[size_t(slot)].Marks;
    for (size_t i = 0; i < marks.size(); ++i) {
        model::TField& mark = *model::TField::FromHandle(model::TFieldHandle(marks[i]));
        const model::TDocRange range = editing::GetFieldRange(*doc, mark);
        if (i == 0)
            ranges->SetSingleRange(range.Start.Paragraph, range.Start.Offset, range.End.Paragraph,
                                   range.End.Offset);
        else
            ranges->InsertRangeAt(ranges->GetCount(), range);
    }
    // The caret goes to the start of the first mark, whose range is number 0 because the marks are
    // added in their stored order.
    ShowPlace(*doc, ranges->GetRange(0).Start, ranges.get());
    // Doc is what makes the return point live, so it is set last. With no active document it stays
    // null and there is nothing to go back to.
    if (firstJump)
        m_return.Doc = active;
    return true;
}

bool TFastNavigationSlots::ReturnToJumpStart()
{
    if (!IsOpenDocument(m_return.Doc)) {
        ForgetReturnPoint();
        return false;
    }
    model::TDoc& doc = *m_return.Doc;
    BringForward(doc);
    // A null selection makes ShowPlace clear the ranges and set the caret alone.
    ShowPlace(doc, m_return.Caret, m_return.Selection.get());
    ForgetReturnPoint();
    return true;
}

TFastNavigationSlots& FastNavigationSlots()
{
    static TFastNavigationSlots slots;
    return slots;
}

} // namespace shell
