// Undo operations, the open-operation stack, commit, and undo and redo with
// the grouping of typed words.

#include "editing/Undo.h"

#include "editing/EditActions.h"
#include "editing/EditingServices.h"
#include "editing/EditingState.h"
#include "editing/EditPositions.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/Services.h"
#include "editing/sections/Sections.h"
#include "editing/fields/FieldEvaluation.h"
#include "host/base/Utf.h"
#include "model/ContentStream.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"

#include <algorithm>
#include <cassert>

namespace editing {

using namespace model;

// Shared by the operations of all documents. The first id handed out is 1, which lets
// LastOperationId return 0 for "none".
static int32_t g_lastOperationId = 0;

TEditingState::TEditingState() = default;

TEditingState::~TEditingState()
{
    ForgetEditPositionsOf(this);
    // Operations free the objects their runs hold through the document, newest first.
    while (!UndoList.empty())
        UndoList.pop_back();
}

// Creates the state on first use, so callers never meet an empty slot. The cast is valid only
// while nothing but a TEditingState is put into it.
TEditingState& State(TDoc& doc)
{
    std::unique_ptr<TDoc::TExtension>& slot = doc.EditingState();
    if (!slot)
        slot = std::make_unique<TEditingState>();
    return static_cast<TEditingState&>(*slot);
}

TSubOperation::~TSubOperation() = default;

// Suits sub-operations whose Undo swaps the stored state with the document's, so that running it
// twice restores the start. Others must override this.
void TSubOperation::Redo()
{
    Undo();
}

// Counts the bare base object only; a subclass that holds more must override it, or UndoBytesHeld
// reports too little.
size_t TSubOperation::HeldBytes() const
{
    return sizeof(TSubOperation);
}

// Carries out the change for the first time through Redo, then files it. If no operation is open,
// or a null one is on top, the change stays in the document but cannot be undone.
void RecordSubOperation(std::unique_ptr<TSubOperation> subOperation)
{
    // Fetched first, because the pointer is moved away in the last call.
    TDoc& doc = subOperation->Doc();
    subOperation->Redo();
    AddSubOperation(doc, std::move(subOperation));
}

// ---- operations

TOperation::TOperation(TDoc& doc, TOperationKind kind) : Kind(kind), m_doc(doc)
{
    Id = ++g_lastOperationId;
    // A copy, since the live selection changes while the operation runs. SelectionAfter starts
    // empty and is filled by CommitOperation.
    SelectionBefore = CloneFragment(doc.Select().Ranges());
    SelectionAfter = AcquireFragment();
    CaretBefore = doc.Select().Caret;
}

TOperation::~TOperation()
{
    // Partners point at each other without owning. The link back is cleared so that the surviving
    // one does not follow a dead pointer, but only if it still leads here.
    if (Partner && Partner->Partner == this)
        Partner->Partner = nullptr;
    // Newest first, because later sub-operations may rest on what earlier ones hold.
    while (!m_subOperations.empty())
        m_subOperations.pop_back();
}

void TOperation::Append(std::unique_ptr<TSubOperation> subOperation)
{
    m_subOperations.push_back(std::move(subOperation));
}

// Forgets the records without calling Undo, so the changes they describe stay in the document.
void TOperation::DiscardSubOperations()
{
    m_subOperations.clear();
}

bool TOperation::NeedsProgress() const
{
    return m_subOperations.size() >= 50;
}

bool TOperation::IsNonModifyingKind() const
{
    return Kind == TOperationKind::ProtectSelection || Kind == TOperationKind::QuickNavigation;
}

// The automatic field codes whose texts a header or footer snapshot keeps.
static bool IsAutomaticFieldCode(uint8_t code)
{
    // The same set of codes that ApplySnapshot passes to UpdateFieldsInRange, so the fields kept
    // and the fields refreshed match.
    return HasCode(EvaluatedFieldCodes(), code);
}

/// The (text, field) pairs of the automatic fields inside a container's range.
static void SnapshotFields(TDoc& doc, TField* container, TFieldTexts& out)
{
    // Emptied first, so that a null container leaves no old pairs and ApplySnapshot has nothing to
    // do.
    out.clear();
    if (!container)
        return;
    const TDocRange range = GetFieldRange(doc, *container);
    for (int32_t p = range.Start.Paragraph; p <= range.End.Paragraph && p < doc.ParagraphCount(); ++p) {
        TPar* par = doc.Paragraph(p);
        par->NormaliseContent();
        const host::TMemory& content = par->Content();
        // Characters and codes differ in width: the position advances by CharBytes for one and
        // CodeBytes for the other. Any other step would read the middle of a code as text.
        for (size_t at = 0; at + CharBytes <= content.Size();) {
            const uint8_t* d = content.Data() + at;
            if (!IsCodeAt(d)) {
                at += CharBytes;
                continue;
            }
            if (CodeTypeAt(d) == CodeType::ObjectOpen) {
                // The handle may lead to no field, hence the null test before Kind and Code are
                // read.
                TField* field = TField::FromHandle(TFieldHandle(uint32_t(CodeValueAt(d))));
                if (field && field->Kind == ObjectKind::Field && IsAutomaticFieldCode(field->Code)) {
                    const TDocRange fieldRange = GetFieldRange(doc, *field);
                    out.emplace_back(doc.GetMultiParagraphText(fieldRange, 0), field);
                }
            }
            // Steps over the opening code only, not the whole field, so fields nested inside it
            // are found too.
            at += CodeBytes;
        }
    }
}

void TOperation::TakeBeginSnapshot()
{
    if (!IsEditingHeaderFooter(m_doc))
        return;
    ContainerAtBegin = EditedContainer(m_doc);
    SnapshotFields(m_doc, ContainerAtBegin, FieldTextsAtBegin);
}

// If this was not called, FieldTextsAtEnd stays empty and Undo leaves the header or footer fields
// alone.
void TOperation::TakeEndSnapshot()
{
    if (!IsEditingHeaderFooter(m_doc))
        return;
    ContainerAtEnd = EditedContainer(m_doc);
    SnapshotFields(m_doc, ContainerAtEnd, FieldTextsAtEnd);
}

void TOperation::ApplySnapshot(const TFieldTexts& texts, TField* container)
{
    if (!container || texts.empty())
        return;
    for (auto it = texts.rbegin(); it != texts.rend(); ++it)
        it->second->NumberText = it->first;
    TStateFlagScope flags(m_doc, TStateFlag::RefreshingHeaderFooterFields);
    // With null on top AddSubOperation drops what it gets, so refreshing the fields leaves no
    // trace in the history, and FollowStack selects the separate post-actions. The pop below has
    // to match.
    PushOperation(m_doc, nullptr);
    const TDocRange range = GetFieldRange(m_doc, *container);
    UpdateFieldsInRange(m_doc, nullptr, &range, EvaluatedFieldCodes());
    PopOperation(m_doc);
}

static std::u16string ProgressText(const char* format, TOperationKind kind)
{
    std::string text = format;
    // The format must contain %s; if it were missing, replace would throw.
    text.replace(text.find("%s"), 2, OperationName(kind));
    return host::Utf8ToUtf16(text);
}

// Takes the sub-operations back from last to first, then leaves the old selection and caret in the
// post-actions. Moving UndoIndex is the caller's task.
void TOperation::Undo()
{
    // Refreshing the fields may move the caret, so it is put back before the sub-operations run.
    const TDocPosition caret = m_doc.Select().Caret;
    // The end texts are used because the document is still in the state that the operation left.
    ApplySnapshot(FieldTextsAtEnd, ContainerAtEnd);
    m_doc.Select().Caret = caret;
    TMainWindowServices& mainWindow = Services().MainWindow();
    // Joins no progress display that is already running; only the call that began one reports to
    // it and ends it.
    const bool progress = NeedsProgress() && !mainWindow.IsProgressActive();
    if (progress)
        mainWindow.BeginProgress(ProgressText("Annulation de %s ...", Kind), SubOperationCount());
    int32_t done = 0;
    // Each sub-operation must find the document as it was just after its own change, which only
    // the reverse order gives.
    for (auto it = m_subOperations.rbegin(); it != m_subOperations.rend(); ++it) {
        // Cleared before each step, so that at most the last one run can leave a point behind.
        m_doc.CurrentPostActions().PointX = TPostActions::NoPoint;
        (*it)->Undo();
        if (progress)
            mainWindow.SetProgress(++done);
    }
    if (progress)
        mainWindow.EndProgress(true);
    // Only stored here; ApplyPostActions, called by UndoLast or UndoEverything, puts them into
    // effect.
    TPostActions& post = m_doc.CurrentPostActions();
    post.Selection->Assign(*SelectionBefore);
    post.Caret = CaretBefore;

    TEditingState& partnerState = Partner ? State(Partner->Doc()) : State(m_doc);
    // The flag is set on the other document during its own undo, so that its operation does not
    // call back into this one and recurse.
    if (Partner && !m_doc.GetStateFlag(TStateFlag::PartnerUndoRedo)) {
        TDoc& other = Partner->Doc();
        // The partner is undone only if it is the other document's latest step. After further
        // edits there, that document is left as it is.
        if (other.UndoIndex >= 0 && size_t(other.UndoIndex) < partnerState.UndoList.size() &&
            partnerState.UndoList[size_t(other.UndoIndex)].get() == Partner) {
            other.SetStateFlag(TStateFlag::PartnerUndoRedo, true);
            UndoLast(other, true);
            other.SetStateFlag(TStateFlag::PartnerUndoRedo, false);
            if (ActivateAfterUndo)
                mainWindow.ActivateLater(*ActivateAfterUndo);
        }
    }
}

void TOperation::Redo()
{
    const TDocPosition caret = m_doc.Select().Caret;
    // The counterpart of Undo: the document is in the state before the operation, so the begin
    // texts apply.
    ApplySnapshot(FieldTextsAtBegin, ContainerAtBegin);
    m_doc.Select().Caret = caret;
    TMainWindowServices& mainWindow = Services().MainWindow();
    const bool progress = NeedsProgress() && !mainWindow.IsProgressActive();
    if (progress)
        mainWindow.BeginProgress(ProgressText("Rétablissement de %s ...", Kind), SubOperationCount());
    int32_t index = 0;
    for (auto& subOperation : m_subOperations) {
        m_doc.CurrentPostActions().PointX = TPostActions::NoPoint;
        subOperation->Redo();
        if (progress)
            mainWindow.SetProgress(index++);
    }
    if (progress)
        mainWindow.EndProgress(true);
    TPostActions& post = m_doc.CurrentPostActions();
    post.Selection->Assign(*SelectionAfter);
    post.Caret = CaretAfter;

    if (Partner && !m_doc.GetStateFlag(TStateFlag::PartnerUndoRedo)) {
        TDoc& other = Partner->Doc();
        TEditingState& partnerState = State(other);
        // The partner has to be the very next step to redo in its document, otherwise it is not
        // touched.
        const int32_t next = other.UndoIndex + 1;
        if (next < int32_t(partnerState.UndoList.size()) &&
            partnerState.UndoList[size_t(next)].get() == Partner) {
            other.SetStateFlag(TStateFlag::PartnerUndoRedo, true);
            RedoNext(other);
            other.SetStateFlag(TStateFlag::PartnerUndoRedo, false);
            if (ActivateAfterRedo)
                mainWindow.ActivateLater(*ActivateAfterRedo);
        }
    }
}

// ---- the open-operation stack

/// The unrecorded post-actions serve while nil is on top of the stack.
static void FollowStack(TDoc& doc, const TEditingState& state)
{
    // The || is evaluated before the ?:, so set 0 serves an empty stack or a real operation and
    // set 1 only a null on top.
    doc.SelectPostActions(state.OpenStack.empty() || state.OpenStack.back() ? 0 : 1);
}

// The caller owns the operation while the stack keeps a bare pointer. PopOperation must therefore
// come before it is destroyed, and CommitOperation does not do that.
std::unique_ptr<TOperation> BeginOperation(TDoc& doc, TOperationKind kind)
{
    auto operation = std::make_unique<TOperation>(doc, kind);
    // Taken before the push, so that the snapshot shows the document ahead of any recorded change.
    operation->TakeBeginSnapshot();
    PushOperation(doc, operation.get());
    return operation;
}

// Null is allowed and suspends recording until the matching PopOperation.
void PushOperation(TDoc& doc, TOperation* operation)
{
    TEditingState& state = State(doc);
    state.OpenStack.push_back(operation);
    FollowStack(doc, state);
}

void PopOperation(TDoc& doc)
{
    TEditingState& state = State(doc);
    assert(!state.OpenStack.empty() && "operation popped that was never pushed");
    if (!state.OpenStack.empty())
        state.OpenStack.pop_back();
    FollowStack(doc, state);
}

TOperation* CurrentOperation(TDoc& doc)
{
    const TEditingState& state = State(doc);
    // Null has two meanings here: nothing is open, or recording is suspended. OpenOperationDepth
    // tells them apart, as it counts null entries too.
    return state.OpenStack.empty() ? nullptr : state.OpenStack.back();
}

int32_t OpenOperationDepth(TDoc& doc)
{
    return int32_t(State(doc).OpenStack.size());
}

void AddSubOperation(TDoc& doc, std::unique_ptr<TSubOperation> subOperation)
{
    // Without a current operation the sub-operation is destroyed on return, along with whatever it
    // holds.
    if (TOperation* operation = CurrentOperation(doc))
        operation->Append(std::move(subOperation));
}

/// Marks greater than the undo index lie in the redo tail that goes.
static void UnsetMarksInRedoTail(TDoc& doc)
{
    // With UndoIndex at 4 and a saved mark of 7, the saved state can no longer be reached. Left in
    // place, the mark would later match an unrelated operation and the document would pass for
    // unmodified.
    for (int32_t* mark : {&doc.SavedUndoIndex, &doc.AutoSaveUndoIndex, &doc.BackupUndoIndex})
        if (*mark != NoMark && *mark > doc.UndoIndex)
            *mark = NoMark;
}

static void FreeRedoTail(TDoc& doc, TEditingState& state)
{
    // UndoIndex names the last operation in effect, or -1, so UndoIndex + 1 entries stay: at index
    // 4 a list of 8 shrinks to 5.
    while (int32_t(state.UndoList.size()) > doc.UndoIndex + 1)
        state.UndoList.pop_back();
}

void CommitOperation(TDoc& doc, std::unique_ptr<TOperation> operation)
{
    // An operation without sub-operations is simply destroyed, and the redo tail survives.
    if (!operation || operation->SubOperationCount() == 0)
        return;
    TEditingState& state = State(doc);
    doc.SetModified(true);
    operation->SelectionAfter->Assign(doc.Select().Ranges());
    operation->CaretAfter = doc.Select().Caret;
    if (!doc.GetStateFlag(TStateFlag::NoCaretScrolling))
        operation->Flags |= OperationFlag::FollowedCaret;
    // Must precede the increment: at UndoIndex 4 a mark of 5 is dropped because 5 > 4, but once
    // the index is 5 it would pass for the new operation.
    UnsetMarksInRedoTail(doc);
    FreeRedoTail(doc, state);
    ++doc.UndoIndex;
    state.UndoList.push_back(std::move(operation));
    doc.SetStateFlag(TStateFlag::ChangedSinceRecovery, true);
    doc.SetStateFlag(TStateFlag::FreshDocument, false);
    model::Services().Shell().RequestUIUpdate();
}

// ---- undo and redo

/// Typed words group: two operations of the same key-deletion marker whose
/// carets after stand in one paragraph at most one position apart.
static bool CaretsAdjacent(const TOperation& a, const TOperation& b)
{
    // Both are positions after the operation. Typing one character moves the caret by one, so
    // neighbouring keystrokes pass and a jump elsewhere breaks the group.
    return a.KeyDeletion == b.KeyDeletion && a.CaretAfter.Paragraph == b.CaretAfter.Paragraph &&
           std::abs(a.CaretAfter.Offset - b.CaretAfter.Offset) <= 1;
}

// Typing over a selection replaced text: it is a step of its own, never part of the word before.
static bool ReplacedSelection(const TOperation& op)
{
    return op.SelectionBefore && !model::IsFragmentEmpty(op.SelectionBefore.get());
}

static void RecomputeMarks(TDoc& doc, bool modified)
{
    // UndoLast passes false because it sets the modified state itself, and only when it reformats.
    if (modified)
        doc.SetModified(doc.UndoIndex != doc.SavedUndoIndex);
    doc.SetStateFlag(TStateFlag::ChangedSinceRecovery, doc.UndoIndex != doc.AutoSaveUndoIndex);
    doc.SetStateFlag(TStateFlag::FreshDocument, false);
}

/// Post-actions after undo or redo, keeping the view unless the last
/// operation run had followed the caret.
static void ApplyPostActionsKeepingView(TDoc& doc, bool keepView)
{
    if (keepView)
        doc.PushFlag(TStateFlag::NoCaretScrolling);
    ApplyPostActions(doc);
    if (keepView)
        doc.PopFlag();
}

// Undoes the operation at UndoIndex and goes on while word grouping or the Chained flag ties it to
// the one before. Undone operations stay in the list for RedoNext.
void UndoLast(TDoc& doc, bool reformat)
{
    // Not a scope: an exception must leave the document marked as half-changed.
    doc.BeginCriticalChange();
    doc.SetStateFlag(TStateFlag::Undoing, true);
    doc.SetStateFlag(TStateFlag::UndoingOrRedoing, true);
    TEditingState& state = State(doc);
    const bool wholeWords = Services().Options().UndoesWholeWords();
    int32_t undone = 0;
    int32_t spaces = 0;
    TOperation* last = nullptr;
    while (doc.UndoIndex >= 0) {
        TOperation& op = *state.UndoList[size_t(doc.UndoIndex)];
        doc.SetStateFlag(TStateFlag::KeepSelectedShapes, false);
        op.Undo();
        last = &op;
        // Lowered only after Undo has returned, so an exception leaves the index at the operation
        // that failed.
        --doc.UndoIndex;
        ++undone;
        if (op.Flags & OperationFlag::TypedSpace)
            ++spaces;
        TOperation* prev = doc.UndoIndex >= 0 ? state.UndoList[size_t(doc.UndoIndex)].get() : nullptr;
        if (wholeWords && prev && CaretsAdjacent(*prev, op) && !ReplacedSelection(op)) {
            const bool prevChar = prev->Flags & OperationFlag::TypedCharacter;
            const bool prevSpace = prev->Flags & OperationFlag::TypedSpace;
            const bool opChar = op.Flags & OperationFlag::TypedCharacter;
            const bool opSpace = op.Flags & OperationFlag::TypedSpace;
            // For "ab cd", the undo takes d, c and the space, then stops because the space was not
            // the first step undone. For "x ab " it starts with the space, takes b and a, and
            // stops at the earlier space because one has already been counted.
            if ((prevChar && opChar) || (prevChar && opSpace && undone == 1 && spaces == 1) ||
                (prevSpace && opChar && spaces == 0))
                continue;
        }
        // Chained ties an operation to the one before it, so the flag is read on the operation
        // just undone.
        if (doc.UndoIndex < 0 || !(op.Flags & OperationFlag::Chained))
            break;
    }
    // Set only for a single typed character or space, and cleared again once the post-actions have
    // run.
    if (undone == 1 && (last->Flags & (OperationFlag::TypedCharacter | OperationFlag::TypedSpace)))
        doc.SetStateFlag(TStateFlag::Typing, true);
    // The last operation undone decides about the view; if there was none, the view is kept.
    if (reformat)
        ApplyPostActionsKeepingView(doc, !last || !(last->Flags & OperationFlag::FollowedCaret));
    doc.SetStateFlag(TStateFlag::Undoing, false);
    doc.SetStateFlag(TStateFlag::UndoingOrRedoing, false);
    doc.SetStateFlag(TStateFlag::Typing, false);
    if (reformat) {
        doc.SetModified(doc.UndoIndex != doc.SavedUndoIndex);
        // As the partner's half of a paired undo, this document leaves the update to the call that
        // started it.
        if (!doc.GetStateFlag(TStateFlag::PartnerUndoRedo))
            Services().MainWindow().UpdateUINow();
    }
    RecomputeMarks(doc, false);
    Services().Language().RestartSpellcheck(doc);
    doc.EndCriticalChange();
}

// Mirrors UndoLast in the other direction, but does not set the Undoing flag, so code can tell the
// two apart.
void RedoNext(TDoc& doc)
{
    doc.BeginCriticalChange();
    doc.SetStateFlag(TStateFlag::UndoingOrRedoing, true);
    TEditingState& state = State(doc);
    const bool wholeWords = Services().Options().UndoesWholeWords();
    int32_t redone = 0;
    int32_t spaces = 0;
    TOperation* last = nullptr;
    while (doc.UndoIndex + 1 < int32_t(state.UndoList.size())) {
        TOperation& op = *state.UndoList[size_t(doc.UndoIndex + 1)];
        doc.SetStateFlag(TStateFlag::KeepSelectedShapes, false);
        op.Redo();
        last = &op;
        ++doc.UndoIndex;
        ++redone;
        if (op.Flags & OperationFlag::TypedSpace)
            ++spaces;
        // Needed before the next entry is read; at the end of the list there is none.
        if (doc.UndoIndex + 1 >= int32_t(state.UndoList.size()))
            break;
        TOperation& next = *state.UndoList[size_t(doc.UndoIndex + 1)];
        if (wholeWords && CaretsAdjacent(op, next) && !ReplacedSelection(next)) {
            const bool opChar = op.Flags & OperationFlag::TypedCharacter;
            const bool opSpace = op.Flags & OperationFlag::TypedSpace;
            const bool nextChar = next.Flags & OperationFlag::TypedCharacter;
            const bool nextSpace = next.Flags & OperationFlag::TypedSpace;
            // After "ab cd" is undone, the first redo brings back a, b and the space, and stops at
            // c because the space was the third step. A redo that begins with a space goes on into
            // the word after it.
            if ((opChar && nextChar) || (opChar && nextSpace && spaces == 0) ||
                (opSpace && nextChar && redone == 1 && spaces == 1))
                continue;
        }
        // Read from the next operation, which carries the tie to the one just redone, so undo and
        // redo stop at the same boundaries.
        if (!(next.Flags & OperationFlag::Chained))
            break;
    }
    if (redone == 1 && (last->Flags & (OperationFlag::TypedCharacter | OperationFlag::TypedSpace)))
        doc.SetStateFlag(TStateFlag::Typing, true);
    ApplyPostActionsKeepingView(doc, !last || !(last->Flags & OperationFlag::FollowedCaret));
    doc.SetStateFlag(TStateFlag::UndoingOrRedoing, false);
    doc.SetStateFlag(TStateFlag::Typing, false);
    RecomputeMarks(doc, true);
    if (!doc.GetStateFlag(TStateFlag::PartnerUndoRedo))
        Services().MainWindow().UpdateUINow();
    Services().Language().RestartSpellcheck(doc);
    doc.EndCriticalChange();
}

// Ignores word groups and chains, and applies the post-actions once, after the oldest operation,
// whose selection and caret are the ones left.
void UndoEverything(TDoc& doc)
{
    doc.BeginCriticalChange();
    doc.SetStateFlag(TStateFlag::Undoing, true);
    doc.SetStateFlag(TStateFlag::UndoingOrRedoing, true);
    TEditingState& state = State(doc);
    TOperation* last = nullptr;
    for (; doc.UndoIndex >= 0; --doc.UndoIndex) {
        doc.SetStateFlag(TStateFlag::KeepSelectedShapes, false);
        last = state.UndoList[size_t(doc.UndoIndex)].get();
        last->Undo();
    }
    // With nothing to undo, last is null and the view stays.
    ApplyPostActionsKeepingView(doc, !last || !(last->Flags & OperationFlag::FollowedCaret));
    doc.SetStateFlag(TStateFlag::Undoing, false);
    doc.SetStateFlag(TStateFlag::UndoingOrRedoing, false);
    RecomputeMarks(doc, true);
    Services().MainWindow().UpdateUINow();
    Services().Language().RestartSpellcheck(doc);
    doc.EndCriticalChange();
}

void RedoEverything(TDoc& doc)
{
    doc.BeginCriticalChange();
    doc.SetStateFlag(TStateFlag::UndoingOrRedoing, true);
    TEditingState& state = State(doc);
    TOperation* last = nullptr;
    while (doc.UndoIndex + 1 < int32_t(state.UndoList.size())) {
        doc.SetStateFlag(TStateFlag::KeepSelectedShapes, false);
        last = state.UndoList[size_t(doc.UndoIndex + 1)].get();
        last->Redo();
        // Raised after each Redo, so the index names an operation whose changes are in the
        // document.
        ++doc.UndoIndex;
    }
    // Applied once for the whole run, with the selection and caret of the newest operation.
    ApplyPostActionsKeepingView(doc, !last || !(last->Flags & OperationFlag::FollowedCaret));
    doc.SetStateFlag(TStateFlag::UndoingOrRedoing, false);
    RecomputeMarks(doc, true);
    Services().MainWindow().UpdateUINow();
    Services().Language().RestartSpellcheck(doc);
    doc.EndCriticalChange();
}

// Drops the operations up to UndoIndex and keeps the redo tail, which moves to the front of the
// list.
void ClearUndoHistory(TDoc& doc)
{
    TEditingState& state = State(doc);
    // Marks in the tail move along with it: at UndoIndex 3 four operations go, and a mark of 5
    // becomes 1.
    for (int32_t* mark : {&doc.SavedUndoIndex, &doc.AutoSaveUndoIndex, &doc.BackupUndoIndex}) {
        if (*mark == NoMark)
            continue;
        *mark = *mark > doc.UndoIndex ? *mark - (doc.UndoIndex + 1) : NoMark;
    }
    // Newest first, as the history would be undone.
    for (int32_t i = doc.UndoIndex; i >= 0; --i)
        state.UndoList[size_t(i)].reset();
    // The pointers in this stretch are already empty, so erasing only closes the gap.
    state.UndoList.erase(state.UndoList.begin(), state.UndoList.begin() + (doc.UndoIndex + 1));
    // -1 means nothing to undo, and makes entry 0, the old tail's first, the next one to redo.
    doc.UndoIndex = -1;
    model::Services().Shell().RequestUIUpdate();
}

void ClearRedoTail(TDoc& doc)
{
    // Uses the same helpers as CommitOperation, but UndoIndex stays and the modified flag is not
    // touched.
    UnsetMarksInRedoTail(doc);
    FreeRedoTail(doc, State(doc));
    model::Services().Shell().RequestUIUpdate();
}

int32_t LastOperationId(TDoc& doc)
{
    const TEditingState& state = State(doc);
    // The last entry of the list, which may be an undone operation waiting in the redo tail.
    return state.UndoList.empty() ? 0 : state.UndoList.back()->Id;
}

int32_t OperationsAfterId(TDoc& doc, int32_t id)
{
    const TEditingState& state = State(doc);
    const int32_t count = int32_t(state.UndoList.size());
    // Searched from the newest end. With ids 4, 7 and 9, id 7 gives 1; an unknown id such as 5
    // gives the full 3, and so does 0.
    for (int32_t i = count - 1; i >= 0; --i)
        if (state.UndoList[size_t(i)]->Id == id)
            return count - 1 - i;
    return count;
}

int64_t UndoBytesHeld(TDoc& doc)
{
    int64_t bytes = 0;
    for (const auto& operation : State(doc).UndoList) {
        // An estimate: the operation itself, its two selections and one pointer for each
        // sub-operation, to which HeldBytes adds what the sub-operations report.
        bytes += int64_t(sizeof(TOperation) + operation->SelectionBefore->Capacity() +
                         operation->SelectionAfter->Capacity() +
                         size_t(operation->SubOperationCount()) * sizeof(void*));
        for (int32_t i = 0; i < operation->SubOperationCount(); ++i)
            bytes += int64_t(operation->SubOperation(i)->HeldBytes());
    }
    return bytes;
}

int32_t UndoListCount(TDoc& doc)
{
    // Includes the undone operations of the redo tail, so it can exceed UndoIndex + 1.
    return int32_t(State(doc).UndoList.size());
}

TOperation* OperationAt(TDoc& doc, int32_t index)
{
    TEditingState& state = State(doc);
    // The list keeps ownership: the pointer dies when its entry is freed, as when a commit cuts
    // the redo tail. An index outside the list gives null.
    return index >= 0 && index < int32_t(state.UndoList.size()) ? state.UndoList[size_t(index)].get()
                                                                : nullptr;
}

} // namespace editing
