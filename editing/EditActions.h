#pragma once

// The edit-action dispatcher: every change of a document runs as one of the
// 87 edit actions, with its undo operation and one pass of post-actions. The
// actions are called through their typed entry points (editing/Actions.h).

#include "model/DocTypes.h"

#include <cstdint>
#include <memory>
#include <string_view>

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

/// Bits of TEditActionInfo::Extras: what the dispatcher does around the work.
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

/// Opens the undo operation of one edit action and runs, around the work done
/// while it lives, the steps the table gives its code: flags and the kind
/// before, then the commit with post-actions and follow-ups (only when
/// something was recorded and the document has a window) and the code's
/// after-effects. Each typed entry point (editing/Actions.h) opens one; a
/// library above that implements an action of its own opens one the same way.
/// While an exception passes nothing after the work runs: the operation comes
/// off the stack uncommitted and the document stays marked as in a critical
/// change, for the handler that offers an emergency copy.
class TEditActionScope {
public:
    /// `kindValue` is the value byte the kind of the codes marked KindFromValue depends on.
    TEditActionScope(model::TDoc& doc, TEditAction code, uint8_t kindValue = 0);
    ~TEditActionScope() noexcept(false);
    TEditActionScope(const TEditActionScope&) = delete;
    TEditActionScope& operator=(const TEditActionScope&) = delete;

    /// Keeps the work's result for the steps after it (codes 5 and 40 read it)
    /// and hands it back.
    int32_t Result(int32_t result);
    /// Runs the steps after the work now, all but the last (the caret refreshed
    /// when the work asked for it), which the end of the scope runs. An entry
    /// point whose after-effect needs its own arguments runs it in between.
    void Close();
    /// Whether the operation recorded anything; known once closed.
    bool Recorded() const;
    /// The character format pending at the caret is applied again to an inserted character, but
    /// not its font when the work inserted the character in a font of its own choosing.
    void KeepInsertedFont();

private:
    struct TState;
    std::unique_ptr<TState> m_state;
};

/// Chains the action run while it lives to the one just committed: when that
/// action records something, its operation carries the given kind and is
/// undone and redone with the one before.
class TChainedAction {
public:
    TChainedAction(model::TDoc& doc, model::TOperationKind kindOverride);
    ~TChainedAction();
    TChainedAction(const TChainedAction&) = delete;
    TChainedAction& operator=(const TChainedAction&) = delete;

private:
    model::TDoc& m_doc;
    int32_t m_at;
};

/// Runs action 80 around an index builder: while the build moves the index
/// entries to other pages it runs again, chained, at most three times for one
/// command. `actions::BuildIndex` passes the document's index builder.
using TIndexBuilder = void (*)(model::TDoc& doc, std::u16string_view instruction);
void RunIndexAction(model::TDoc& doc, std::u16string_view instruction, TIndexBuilder build);

/// The kind the operation of the next action takes instead of its own.
void SetKindOverride(model::TDoc& doc, model::TOperationKind kind);

/// Applies the recorded post-actions and resets them: pagination from the
/// first changed page, caret and selection, scrolling and repainting.
void ApplyPostActions(model::TDoc& doc);
/// The last page the post-actions paginate to from the first changed page:
/// the later of it and the last visible page, and 5 pages more outside the
/// draft views.
int32_t LastPageToPaginate(model::TDoc& doc, int32_t firstPage);
/// Notes in the current post-actions the first page to paginate again.
void InvalidateFromParagraph(model::TDoc& doc, int32_t paragraph);

/// Process-wide transfer state: a document is being written for a transfer
/// (copy or drag), and the number of writes made for transfers.
bool IsWritingForTransfer();
void SetWritingForTransfer(bool on);
int32_t TransferWriteCount();

} // namespace editing
