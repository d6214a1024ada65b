#pragma once

// The typed entry points of the edit actions: one per action or family of
// actions, named for what it does. Each runs its work inside a
// TEditActionScope (editing/EditActions.h), so the change becomes one undo
// step with its post-actions, follow-ups and after-effects. These are what
// commands, dialogs and the document window call; the functions of the same
// names outside this namespace record into an operation already open.
//
// An argument the caller may leave out has a default that does what the
// action does without it: the selection for a target, the caret's paragraph
// for a paragraph. A result tells whether the action did its work.

#include "editing/fields/FieldRegistry.h"
#include "model/DocTypes.h"
#include "model/LanguageId.h"
#include "model/TDocPosition.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {
class TMemory;
}
namespace model {
class TAutoList;
class TCompoundFragment;
class TDoc;
class TField;
class TSection;
class TShape;
class TShapeProps;
struct TCharFormat;
struct TDocProperties;
struct THyphenationSettings;
struct TPageParams;
struct TParFormat;
struct TSectionFormat;
struct TTableRowRecord;
struct TTOC_Options;
enum class TBreakKind : int32_t;
} // namespace model

namespace editing {

class TClipCollector;
struct TApplyStyleArgs;
struct TCharFormatChange;
struct TDropCapSettings;
struct TFormatPainterState;
struct TFormatStyleListInfo;
struct TInsertionMarker;
struct TInsertNote_Options;
struct TInsertTableArgs;
struct TLayoutChoice;
enum class CaseMode : uint8_t;
struct TPageNumberSettings;
struct TPasteData;
struct TShapeMoveData;
struct TSplitCellsArgs;
struct TStepLabelArgs;
struct TStepRecord;
struct TTableFormatRequest;
struct TTabsRecord;
struct TTextToTableArgs;
enum class TZOrderChange : uint8_t;

/// Where an action applies: the ranges of a fragment, else a range, else the
/// selection (for formatting with nothing selected, the word at the caret or
/// the format of the next typed text).
struct TEditTarget {
    const model::TCompoundFragment* Fragment = nullptr;
    const model::TDocRange* Range = nullptr;
};

/// Paragraphs first to last (indices over all stories); First below 0 takes
/// the selection's paragraphs, or the caret's.
struct TParagraphSpan {
    int32_t First = -1;
    int32_t Last = -1;
};

/// Bits of DeleteFlag (editing/Insertion.h) and of MoveFlag (editing/Typing.h).
using TDeleteFlags = uint32_t;
using TMoveFlags = uint32_t;

/// What the paragraph or character format is reset to by ResetToStyleFormat.
enum class TStyleReset : uint8_t { ParagraphFormat = 0, CharFormat = 1 };

/// The quick paragraph steps of QuickParagraphFormat.
enum class TQuickParagraphStep : uint8_t {
    LeftIndent = 0,
    HangingIndent = 1,
    SpaceBeforeDown = 2,
    SpaceBeforeUp = 3,
    SpaceAfterDown = 4,
    SpaceAfterUp = 5,
    ListLevelUp = 6,
    ListLevelDown = 7,
};

/// How table cells are deleted and inserted.
enum class TCellDeletion : uint8_t { ShiftUp = 0, ShiftLeft = 1, WholeRows = 2, WholeTable = 3 };
enum class TCellInsertion : uint8_t { ShiftRight = 0, ShiftDown = 1 };
/// Tab in a table: to the next cell (a new row after the last) or back.
enum class TTabDirection : uint8_t { Forward = 0, Backward = 1 };

namespace actions {

// ---- formatting (codes 0 to 11)

/// Every section of the scope (the caret's when nullptr) takes the record merged into its page setup.
void PageSetup(model::TDoc& doc, const model::TPageParams& record, const model::TDocRange* scope = nullptr);
void FormatParagraphs(model::TDoc& doc, const TEditTarget& where, const model::TParFormat& record);
void ApplyCharFormat(model::TDoc& doc, const TEditTarget& where, const TCharFormatChange& change);
void StepCharAttribute(model::TDoc& doc, const TEditTarget& where, const TStepRecord& step);
void ApplyFormatPainter(model::TDoc& doc, const TFormatPainterState& painter);
/// False, after telling the user, when the document cannot be made a page shorter.
bool ShrinkOnePage(model::TDoc& doc);
void FormatTabs(model::TDoc& doc, const TTabsRecord& tabs);
void ResetToStyleFormat(model::TDoc& doc, const TEditTarget& where, TStyleReset what);
/// `amount` is the step of the indents and spacings (0 the default step).
void QuickParagraphFormat(model::TDoc& doc, const TEditTarget& where, TQuickParagraphStep step,
                          int32_t amount = 0);
void ApplyStyle(model::TDoc& doc, const TEditTarget& where, const TApplyStyleArgs& style);
void ModifyStyles(model::TDoc& doc, TFormatStyleListInfo& info, const TEditTarget& where = {});
/// A style (the caret paragraph's when -1) takes the selection's formats.
void RedefineStyleFromSelection(model::TDoc& doc, int32_t style = -1, uint8_t numbering = 0);

// ---- typing, insertion, deletion and moves (codes 12 to 18, 46, 83, 84)

/// A rich run replaces the selection or goes in at the caret.
void TypeRun(model::TDoc& doc, const host::TMemory& run, int32_t paragraphCount, uint32_t flags);
/// Typed text at the caret, with overtype and the rules of Enter at a paragraph's end.
void TypeText(model::TDoc& doc, std::u16string_view text, uint32_t flags = 0);
/// False when nothing was pasted.
bool Paste(model::TDoc& doc, const TPasteData& data);
/// Pastes clips of the collector in order (every clip when `clips` is empty);
/// false when none pasted.
bool PasteClipCollection(model::TDoc& doc, TClipCollector& collector, const std::vector<size_t>& clips);
void DeleteRange(model::TDoc& doc, const model::TDocRange& range, TDeleteFlags flags = 0);
void DeleteRange(model::TDoc& doc, const model::TCompoundFragment& fragment, TDeleteFlags flags = 0);
/// Deletes the range and puts plain text in its place.
void ReplaceText(model::TDoc& doc, const model::TDocRange& range, std::u16string_view text,
                 TDeleteFlags flags = 0);
/// Moves (MoveFlag::Move) or copies the range or fragment to a position.
void MoveOrCopy(model::TDoc& doc, const model::TDocRange& from, const model::TDocPosition& to,
                TMoveFlags flags);
void MoveOrCopy(model::TDoc& doc, const model::TCompoundFragment& from, const model::TDocPosition& to,
                TMoveFlags flags);
/// One character in a font (the current font when empty); the character
/// keeps the format the caret had, in the same undo step.
void InsertCharacter(model::TDoc& doc, char16_t character, std::u16string_view fontName = {});
void BeginMultiSelectionOvertype(model::TDoc& doc);
void SetFastNavigationMark(model::TDoc& doc, int slot);

// ---- paragraphs, case and language (codes 19 to 24)

void JoinParagraphs(model::TDoc& doc, const TParagraphSpan& paragraphs = {});
void SplitAtLineEnds(model::TDoc& doc, const TParagraphSpan& paragraphs = {});
/// True when the paragraphs were sorted; the user is then offered to select
/// paragraphs left equal to the one before them.
bool SortParagraphs(model::TDoc& doc, const TParagraphSpan& paragraphs = {}, bool descending = false);
/// The caret's paragraphs move down (direction 1) or up (-1).
void MoveParagraphs(model::TDoc& doc, int32_t direction);
/// Modes of CaseMode (editing/CaseChange.h); `range` replaces the selection.
void ChangeCase(model::TDoc& doc, CaseMode mode, const TLayoutChoice& choice, bool keepSelection,
                const model::TDocRange* range = nullptr);
void SetDefaultLanguage(model::TDoc& doc, model::TLanguageId language);

// ---- fields, bookmarks and links (codes 28 to 42, 50)

/// A bookmark of that name elsewhere is deleted first.
void InsertBookmark(model::TDoc& doc, std::u16string_view name);
void DeleteBookmark(model::TDoc& doc, std::u16string_view name);
void InsertIndexEntry(model::TDoc& doc, std::u16string_view instruction);
void MarkIndexEntries(model::TDoc& doc, const std::vector<std::u16string>& texts,
                      const std::vector<std::u16string>& instructions);
/// For a bookmark, another bookmark of the new name is deleted first.
void EditFieldText(model::TDoc& doc, model::TField& field, std::u16string_view text);
/// Removes the hyperlink at the caret.
void RemoveHyperlink(model::TDoc& doc);
void DeactivateHyperlinks(model::TDoc& doc);
/// The links of the selection are deleted first.
void InsertHyperlink(model::TDoc& doc, std::u16string_view instruction,
                     const std::u16string* displayText = nullptr);
void HyperlinksToUrlText(model::TDoc& doc);
/// Builds a table of contents at the caret (or rebuilds the one before it) and updates its page references.
void BuildTableOfContents(model::TDoc& doc, const model::TTOC_Options& options);
/// Deletes the first table of contents of the selection, offering to delete its bookmarks too.
void DeleteTocFields(model::TDoc& doc);
void InsertFieldObject(model::TDoc& doc, model::TField& field);
/// The new field, updated once inserted; nullptr when none was inserted.
model::TField* InsertFieldOfCode(model::TDoc& doc, uint8_t code, const std::u16string* argument = nullptr);
/// Updates the fields of exactly these codes over the target.
void UpdateFields(model::TDoc& doc, const TEditTarget& where, const TFieldCodeSet& codes);
/// The listed fields are deleted, last first.
void DeleteListedFields(model::TDoc& doc, const std::vector<model::TField*>& fields);
/// The listed fields take the new code, each with its argument text.
void UpdateListedFields(model::TDoc& doc, const std::vector<model::TField*>& fields, uint8_t code,
                        const std::vector<std::u16string>& arguments = {});
/// Builds an index from an INDEX instruction at the caret (or rebuilds the one
/// the caret is in), again while its entries move between pages.
void BuildIndex(model::TDoc& doc, std::u16string_view instruction = u"INDEX");
/// Protects the selection, or removes the listed protection marks.
void ProtectSelection(model::TDoc& doc, const std::vector<model::TField*>* protections = nullptr);
/// The outline level (0 to 8, 9 for body text) of the selection's paragraphs, or the caret's.
void SetOutlineLevel(model::TDoc& doc, int32_t level);

// ---- sections, pages, notes and drop caps (codes 27, 43 to 49, 59, 60, 79, 82, 86)

/// The sections of the range (the selection's, or the caret's) take the format.
void FormatSections(model::TDoc& doc, const model::TSectionFormat& format,
                    const model::TDocRange* range = nullptr);
void SetSectionBreakKind(model::TDoc& doc, int32_t paragraph, model::TBreakKind kind);
/// The edited header or footer follows the previous section's, or stops following it.
void ToggleSameAsPrevious(model::TDoc& doc);
/// Two neighbouring sections merge: the target takes the source's format (either may come first).
void AssignSectionFormat(model::TDoc& doc, model::TSection& target, model::TSection& source);
void SetPageNumberFormat(model::TDoc& doc, const TPageNumberSettings& settings);
/// `returnAddress` may be nullptr; with `separate` an envelope already on its own page keeps it.
void InsertEnvelope(model::TDoc& doc, std::u16string_view address, const std::u16string* returnAddress,
                    uint8_t separate);
/// Sets the hyphenation settings (the manual pass that may follow undoes with them).
void SetHyphenationOptions(model::TDoc& doc, const model::THyphenationSettings& settings);
void InsertNote(model::TDoc& doc, const TInsertNote_Options& options);
void ConvertNotes(model::TDoc& doc, const std::vector<model::TField*>& notes);
void ChangeDocumentProperties(model::TDoc& doc, const model::TDocProperties& properties);
void SetNoteSeparator(model::TDoc& doc, uint8_t separators);
/// Drop caps at the paragraphs of the given drop caps, else of the selection's ranges, else the caret's.
void SetDropCap(model::TDoc& doc, const TDropCapSettings& settings,
                const std::vector<model::TField*>* dropCaps = nullptr);
/// Removes the drop caps of the selection.
void RemoveDropCaps(model::TDoc& doc);

// ---- lists (codes 51 to 55, 57, 58); a list that is not the document's changes nothing

void ApplyList(model::TDoc& doc, model::TAutoList& list);
void RemoveListFromParagraphs(model::TDoc& doc);
void RemoveList(model::TDoc& doc, model::TAutoList& list);
void ApplyListAsNew(model::TDoc& doc, model::TAutoList& list);
void ListNumbersToText(model::TDoc& doc, model::TAutoList& list);
/// Steps the label size; `step.Changed` tells whether it did.
bool FormatListLevel(model::TDoc& doc, TStepLabelArgs& step);
/// The list takes the definition, which receives the old levels.
void RedefineList(model::TDoc& doc, model::TAutoList& list, model::TAutoList& definition);

// ---- pictures and shapes (codes 56, 85)

/// Reduces the colours of the selected pictures to 2 ^ (level + 1).
void ProcessPictures(model::TDoc& doc, int level);
void SetShapeProperties(model::TDoc& doc, const std::vector<model::TShape*>& shapes,
                        const std::vector<model::TShapeProps>& props);
/// What the document window hands once the mouse moved or resized floating shapes.
void MoveShapes(model::TDoc& doc, const std::vector<model::TShape*>& shapes, const TShapeMoveData& data);
void ResizeShapes(model::TDoc& doc, const std::vector<model::TShape*>& shapes, const TShapeMoveData& data);
void MoveShapeAnchors(model::TDoc& doc, const std::vector<model::TShape*>& shapes,
                      const model::TDocPosition& to);
void ChangeShapesZOrder(model::TDoc& doc, const std::vector<model::TShape*>& shapes, TZOrderChange change);

// ---- tables (codes 61 to 78); false when the table refused the change

bool InsertTable(model::TDoc& doc, const TInsertTableArgs& table,
                 const std::vector<model::TTableRowRecord>* rows = nullptr);
void TableTab(model::TDoc& doc, TTabDirection direction = TTabDirection::Forward);
void FormatTableRows(model::TDoc& doc, TTableFormatRequest& request);
void MergeCells(model::TDoc& doc);
/// Row heights are made equal afterwards, in the same undo step.
bool SplitCells(model::TDoc& doc, const TSplitCellsArgs& split);
void SplitTable(model::TDoc& doc);
void DeleteCells(model::TDoc& doc, TCellDeletion how);
void EqualizeRowHeights(model::TDoc& doc);
bool EqualizeColumnWidths(model::TDoc& doc);
/// A row or column added where the table's edge was dragged.
bool InsertAtTableEdge(model::TDoc& doc, const TInsertionMarker& marker);
void InsertRowsAbove(model::TDoc& doc);
void InsertRowsBelow(model::TDoc& doc);
bool InsertColumnsLeft(model::TDoc& doc);
bool InsertColumnsRight(model::TDoc& doc);
bool InsertCells(model::TDoc& doc, TCellInsertion how);
/// The table starting at the paragraph takes the columns of the table above it.
void AlignWithTableAbove(model::TDoc& doc, int32_t paragraph);
/// The cells are separated by the character, or by paragraph ends for 2.
void TableToText(model::TDoc& doc, char16_t separator);
bool TextToTable(model::TDoc& doc, const TTextToTableArgs& text);

} // namespace actions

} // namespace editing
