#pragma once

// Undo operations: a document's list of operations, each a list of
// sub-operations that exchange state with the document, and the stack of
// operations open while an edit runs.

#include "model/DocTypes.h"
#include "model/TCompoundFragment.h"
#include "model/TDocPosition.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace model {
class TDoc;
class TField;
} // namespace model

namespace editing {

/// One piece of document state held by an operation. Executing it exchanges
/// the held state with the document's, so every execution reverts the one
/// before. Made holding the new state; RecordSubOperation executes it once.
class TSubOperation {
public:
    explicit TSubOperation(model::TDoc& doc) : m_doc(doc) {}
    virtual ~TSubOperation();
    TSubOperation(const TSubOperation&) = delete;
    TSubOperation& operator=(const TSubOperation&) = delete;

    /// Exchanges the held state with the document's.
    virtual void Undo() = 0;
    /// The same exchange unless a class needs a first execution of its own.
    virtual void Redo();

    model::TDoc& Doc() const { return m_doc; }
    /// Memory the sub-operation holds, bytes (for measurements).
    virtual size_t HeldBytes() const;

protected:
    model::TDoc& m_doc;
};

/// Executes a new sub-operation (its Redo) and hands it to the current operation.
void RecordSubOperation(std::unique_ptr<TSubOperation> subOperation);

/// Bits of TOperation::Flags.
namespace OperationFlag {
enum : uint8_t {
    TypedCharacter = 1, // a typed character other than a space, or the key deletion of one
    TypedSpace = 2,     // a typed space, or the key deletion of a space or line break
    Chained = 4,        // undone and redone with the operation before it
    FollowedCaret = 8,  // committed while the view followed the caret
};
}

/// (Stored result text, field) of the automatic fields of a header or footer.
using TFieldTexts = std::vector<std::pair<std::u16string, model::TField*>>;

/// One undo step: its sub-operations in recording order (owned), the
/// selection and caret around it and how it groups with its neighbours.
class TOperation {
public:
    TOperation(model::TDoc& doc, model::TOperationKind kind);
    ~TOperation();
    TOperation(const TOperation&) = delete;
    TOperation& operator=(const TOperation&) = delete;

    void Undo();
    void Redo();
    void Append(std::unique_ptr<TSubOperation> subOperation);
    /// Frees the sub-operations without executing them (after an Undo that
    /// took their changes back, the operation is empty again).
    void DiscardSubOperations();
    int32_t SubOperationCount() const { return int32_t(m_subOperations.size()); }
    TSubOperation* SubOperation(int32_t index) const { return m_subOperations[size_t(index)].get(); }
    /// 50 or more sub-operations show their progress.
    bool NeedsProgress() const;
    /// Kinds 64 and 66 leave a document unchanged for the close question.
    bool IsNonModifyingKind() const;
    /// While a header or footer is edited: its automatic fields' texts now.
    void TakeEndSnapshot();
    void TakeBeginSnapshot();

    model::TDoc& Doc() const { return m_doc; }

    int32_t Id = 0;
    uint8_t Flags = 0;
    /// 1 for an operation of the Delete or Backspace key on one character.
    uint8_t KeyDeletion = 0;
    model::TOperationKind Kind;
    model::TFragmentPtr SelectionBefore;
    model::TFragmentPtr SelectionAfter;
    model::TDocPosition CaretBefore;
    model::TDocPosition CaretAfter;
    /// The operation of another document undone and redone with this one.
    TOperation* Partner = nullptr;
    model::TDoc* ActivateAfterUndo = nullptr;
    model::TDoc* ActivateAfterRedo = nullptr;
    TFieldTexts FieldTextsAtBegin;
    TFieldTexts FieldTextsAtEnd;
    model::TField* ContainerAtBegin = nullptr;
    model::TField* ContainerAtEnd = nullptr;

private:
    void ApplySnapshot(const TFieldTexts& texts, model::TField* container);

    model::TDoc& m_doc;
    std::vector<std::unique_ptr<TSubOperation>> m_subOperations;
};

/// French names of the operation kinds ("la saisie de texte"), UTF-8.
const char* OperationName(model::TOperationKind kind);

/// Opens an operation of a kind on the open-operation stack. The caller keeps
/// it and hands it to CommitOperation once popped.
std::unique_ptr<TOperation> BeginOperation(model::TDoc& doc, model::TOperationKind kind);
/// Pushes an operation, or nullptr (the changes that follow are not recorded).
void PushOperation(model::TDoc& doc, TOperation* operation);
/// Removes the top of the stack without freeing it.
void PopOperation(model::TDoc& doc);
/// The top of the stack; nullptr when it is empty or its top is nullptr.
TOperation* CurrentOperation(model::TDoc& doc);
int32_t OpenOperationDepth(model::TDoc& doc);
/// Appends to the current operation; without one the change stays unrecorded
/// and the sub-operation is freed at once.
void AddSubOperation(model::TDoc& doc, std::unique_ptr<TSubOperation> subOperation);
/// Appends a finished operation to the undo list (the redo tail goes); an
/// operation without sub-operations is freed instead.
void CommitOperation(model::TDoc& doc, std::unique_ptr<TOperation> operation);

/// Undoes one step: an operation, its chain, or a typed word. Without
/// reformat neither post-actions nor the modified flag follow (dialogs taking
/// back a trial change).
void UndoLast(model::TDoc& doc, bool reformat = true);
void RedoNext(model::TDoc& doc);
void UndoEverything(model::TDoc& doc);
void RedoEverything(model::TDoc& doc);
/// Drops the done part of the list; marks in the redo tail shift with it.
void ClearUndoHistory(model::TDoc& doc);
void ClearRedoTail(model::TDoc& doc);
/// Memory the undo list holds, bytes: operations, their selections and sub-operations.
int64_t UndoBytesHeld(model::TDoc& doc);
/// Id of the last operation of the list, redo tail included; 0 when empty.
int32_t LastOperationId(model::TDoc& doc);
/// Operations after the one with that id; the whole count when none has it.
int32_t OperationsAfterId(model::TDoc& doc, int32_t id);
int32_t UndoListCount(model::TDoc& doc);
TOperation* OperationAt(model::TDoc& doc, int32_t index);

/// The marks the undo index is compared with: unset.
constexpr int32_t NoMark = int32_t(0x80000000);

} // namespace editing
