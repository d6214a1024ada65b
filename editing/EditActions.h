#pragma once

// The edit-action dispatcher: every change of a document runs as one of the
// 87 edit actions, with its undo operation and one pass of post-actions.

#include "model/DocTypes.h"

#include <cstdint>

namespace model {
class TDoc;
struct TDocRange;
} // namespace model

namespace editing {

/// The edit-action codes, with the numbers callers pass.
enum class TEditAction : uint8_t {
    PageSetup = 0,
    FormatParagraphs = 1,
    FormatCharacters = 2,
    StepCharAttribute = 3,
    ApplyFormatPainter = 4,
    ShrinkOnePage = 5,
    FormatTabs = 6,
    ResetToStyleFormat = 7,
    QuickParagraphFormat = 8,
    ApplyStyle = 9,
    ModifyStyles = 10,
    UpdateStylesFromTemplate = 11,
    TypeText = 12,
    InsertRunAtCaret = 13,
    Paste = 14,
    PasteClipCollection = 15,
    Delete = 16,
    ReplaceWithRun = 17,
    MoveOrCopy = 18,
    JoinParagraphs = 19,
    SplitAtLineEnds = 20,
    SortParagraphs = 21,
    MoveParagraphs = 22,
    ChangeCase = 23,
    SetDefaultLanguage = 24,
    AutocorrectTyped = 25,
    AutocorrectAt = 26,
    FormatSections = 27,
    InsertBookmark = 28,
    DeleteBookmark = 29,
    InsertIndexEntry = 30,
    MarkIndexEntries = 31,
    EditFieldText = 32,
    RemoveHyperlink = 33,
    DeactivateHyperlinks = 34,
    InsertHyperlink = 35,
    HyperlinksToUrlText = 36,
    BuildTableOfContents = 37,
    DeleteTocFields = 38,
    InsertFieldObject = 39,
    InsertFieldOfCode = 40,
    UpdateFields = 41,
    DeleteListedFields = 42,
    SetSectionBreakKind = 43,
    HeaderFooterSameAsPrevious = 44,
    AssignSectionFormat = 45,
    InsertCharacter = 46,
    InsertPageNumber = 47,
    Envelopes = 48,
    HyphenationOptions = 49,
    UpdateListedFields = 50,
    ApplyList = 51,
    RemoveListFromParagraphs = 52,
    RemoveList = 53,
    ApplyListAsNew = 54,
    ListNumbersToText = 55,
    ProcessPictures = 56,
    FormatListLevel = 57,
    RedefineList = 58,
    InsertNote = 59,
    ConvertNotes = 60,
    InsertTable = 61,
    TableTab = 62,
    TableProperties = 63,
    MergeCells = 64,
    SplitCells = 65,
    SplitTable = 66,
    DeleteCells = 67,
    EqualizeRowHeights = 68,
    EqualizeColumnWidths = 69,
    DragTableEdges = 70,
    InsertRowsAbove = 71,
    InsertRowsBelow = 72,
    InsertColumnsLeft = 73,
    InsertColumnsRight = 74,
    InsertCells = 75,
    AlignWithTableAbove = 76,
    TableToText = 77,
    TextToTable = 78,
    DocumentProperties = 79,
    BuildIndex = 80,
    ProtectSelection = 81,
    NoteSeparator = 82,
    OvertypeMultiSelection = 83,
    FastNavigationMark = 84,
    FormatShape = 85,
    DropCap = 86,
};
constexpr int EditActionCount = 87;

/// The optional arguments of an action; each an untyped reference, nullptr when absent.
struct TEditArgs {
    void* Target = nullptr;
    void* Second = nullptr;
    void* Mode = nullptr;
    void* Value = nullptr;
    void* Range = nullptr;

    /// The mode, value or range as a byte or integer; an absent one reads as 0
    /// (the zero record).
    uint8_t ModeByte() const;
    uint8_t ValueByte() const;
    int32_t RangeInt() const;
    int32_t ValueInt() const;
    uint8_t RangeByte() const;
};

/// What an absent argument reads as: a zeroed record of 256 bytes that is never written.
const void* ZeroArgument();

/// Bits of TEditActionInfo::Extras: what the dispatcher does around a worker.
namespace ActionExtra {
enum : uint16_t {
    KeepView = 1,          // post-actions keep the view where it is
    TypingFormatFirst = 2, // the typing format is brought up to date at the caret first
    RefreshFields = 4,     // field positions are refreshed first
    KindFromValue = 8,     // the kind depends on the value byte
    KeepsCharFormat = 16,  // a copy of the current character format is kept (code 46)
    SpellcheckAfter = 32,  // spell checking restarts after the commit
};
}

/// One row of the table of edit actions.
struct TEditActionInfo {
    const char* Name;
    model::TOperationKind Kind;
    bool Track;
    uint16_t Extras;
};
const TEditActionInfo& EditActionInfo(TEditAction code);

/// The worker of an action: records sub-operations into the open operation.
/// A return value other than 0 is kept as the action's result.
using TEditWorker = int32_t (*)(model::TDoc& doc, const TEditArgs& args);
/// Registers the worker of a code (replacing the one before); nullptr removes it.
void RegisterEditWorker(TEditAction code, TEditWorker worker);
/// The workers of this library's own actions (typing, deletion, fields...).
void RegisterCoreWorkers();

/// Runs an action: opens its operation, runs its worker, and when anything
/// was recorded and the document has a window, applies the post-actions and
/// commits. Returns the worker's result.
int32_t PerformEditAction(model::TDoc& doc, TEditAction code, void* target = nullptr, void* second = nullptr,
                          void* mode = nullptr, void* value = nullptr, void* range = nullptr);
int32_t PerformPlainEditAction(model::TDoc& doc, TEditAction code);
int32_t PerformEditActionOn(model::TDoc& doc, TEditAction code, void* target);
int32_t PerformEditActionOnRange(model::TDoc& doc, TEditAction code, void* target, void* range);
int32_t PerformEditActionWithValue(model::TDoc& doc, TEditAction code, void* target, void* value,
                                   void* range);
int32_t PerformEditActionWithFlag(model::TDoc& doc, TEditAction code, void* target, void* mode, void* value,
                                  void* range);
/// Runs an action chained to the one just committed: when it records
/// something its operation is undone and redone with the one before.
int32_t PerformChainedEditAction(model::TDoc& doc, model::TOperationKind kindOverride, TEditAction code,
                                 void* target = nullptr, void* second = nullptr, void* mode = nullptr,
                                 void* value = nullptr, void* range = nullptr);
/// The kind the operation of the next action takes instead of its own.
void SetKindOverride(model::TDoc& doc, model::TOperationKind kind);

/// Applies the recorded post-actions and resets them: pagination from the
/// first changed page, caret and selection, scrolling and repainting.
void ApplyPostActions(model::TDoc& doc);
/// Notes in the current post-actions the first page to paginate again.
void InvalidateFromParagraph(model::TDoc& doc, int32_t paragraph);

/// Process-wide transfer state: a document is being written for a transfer
/// (copy or drag), and the number of writes made for transfers.
bool IsWritingForTransfer();
void SetWritingForTransfer(bool on);
int32_t TransferWriteCount();

} // namespace editing
