#pragma once

// What the command manager's sources share.

#include "shell/commands/TCommandManager.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace model {
class TAutoList;
class TDoc;
class TField;
enum class ObjectKind : uint8_t;
struct TDocPosition;
struct TDocRange;
enum class TApplyTo : int32_t;
} // namespace model

namespace dialogs {
class TFormatDialogHost;
class TStyleHotKeyHolders;
enum class TOptionsPage : int8_t;
} // namespace dialogs

namespace shell {

class TDocDispatcher;
enum class TEnableCondition : uint8_t;

/// The scope the columns and page setup dialogs are held to: the section at the caret while the
/// sections page of the control board runs them, else none.
std::optional<model::TApplyTo> SectionPanelScope();

/// The name of the operation Undo or Redo would take back or do again in the target
/// document; empty for other commands or when there is none.
std::u16string PendingOperationName(int32_t id);

/// A new document of the dispatcher (with its window), closed without a question on every path.
class TScratchDocument {
public:
    explicit TScratchDocument(TDocDispatcher& dispatcher);
    ~TScratchDocument();
    TScratchDocument(const TScratchDocument&) = delete;
    TScratchDocument& operator=(const TScratchDocument&) = delete;
    model::TDoc* Get() const { return m_doc; }

private:
    TDocDispatcher& m_dispatcher;
    model::TDoc* m_doc;
};

/// Raises the disabled-reason level for one enabled test and lowers it again on every path, an
/// exception included; writes at a level past the stack go nowhere.
class TReasonLevel {
public:
    explicit TReasonLevel(TCommandManager& manager) : m_manager(manager)
    {
        ++m_manager.m_level;
        Set(DisabledReason::NoActiveDocument);
    }
    ~TReasonLevel() { --m_manager.m_level; }
    TReasonLevel(const TReasonLevel&) = delete;
    TReasonLevel& operator=(const TReasonLevel&) = delete;
    void Set(TDisabledReason reason)
    {
        if (m_manager.m_level >= 0 && m_manager.m_level < ReasonLevels)
            m_manager.m_reasons[size_t(m_manager.m_level)] = reason;
    }

private:
    TCommandManager& m_manager;
};

/// The reason a refusal on the condition gives.
TDisabledReason ConditionReason(TEnableCondition condition);
/// The enabled test of one id (the reason written through `level`).
bool TestEnabled(TCommandManager& manager, const TCommandContext& context, int32_t id, TReasonLevel& level);
/// The main text holds a paragraph of an outline level below `levels` (the document map lists it).
bool DocumentHasMapHeadings(model::TDoc& doc, int32_t levels);
/// The checked state of one id.
uint8_t TestChecked(TCommandManager& manager, const TCommandContext& context, int32_t id);

/// The commands carried out through their control on a command bar (a box's list or a button's
/// menu dropped); false for any other id.
bool ExecuteBarCommand(TCommandManager& manager, int32_t id);
/// The file-menu commands on templates, backups, page setup, print preview and statistics, and the
/// thesaurus (`doc`, the target, may be nullptr); false for any other id.
bool ExecuteDocumentToolCommand(TCommandManager& manager, int32_t id, model::TDoc* doc);
/// The spelling menu's and the tools' spelling commands (SpellingCommands.cpp); false for any other id.
bool ExecuteSpellingCommand(TCommandManager& manager, model::TDoc& doc, int32_t id);
/// Checking as you type switched on (the spelling of the documents restarts); true when it is on.
bool SwitchOnCheckingAsYouType(model::TDoc& doc);
/// The picture open dialog ("Ouvrir l'image", starting in `folder` when given); each chosen file is
/// pasted at the selection as one undo step.
void InsertChosenPictures(model::TDoc& doc, const std::u16string* folder);
/// The offset of an id in a run of ids that starts at `first`.
constexpr int32_t operator-(TCommandId id, TCommandId first)
{
    return int32_t(id) - int32_t(first);
}
/// The functions the command rows name, by block; each ignores the ids of its row's run that are no
/// command of its own.
/// The file block: a new plain document or one of a kind, closing, the document lists, saving,
/// printing, saving all, the projects, mail and Zip, leaving the program, the favourites, the mouse
/// tools, and the rest (opening and saving as, the tools and options, the document tools). Each
/// ignores the ids of its row's run that are no command of its own.
void NewPlainDocumentCommand(TCommandManager& manager, TCommandId id);
void CloseDocumentCommand(TCommandManager& manager, TCommandId id);
void DocumentListCommand(TCommandManager& manager, TCommandId id);
void SaveDocumentCommand(TCommandManager& manager, TCommandId id);
void PrintTargetCommand(TCommandManager& manager, TCommandId id);
void SaveAllCommand(TCommandManager& manager, TCommandId id);
void ProjectCommand(TCommandManager& manager, TCommandId id);
void SendByMailCommand(TCommandManager& manager, TCommandId id);
void ZipCommand(TCommandManager& manager, TCommandId id);
void ExitCommand(TCommandManager& manager, TCommandId id);
void AddToFavoritesCommand(TCommandManager& manager, TCommandId id);
void MouseToolCommand(TCommandManager& manager, TCommandId id);
void NewDocumentOfKind(TCommandManager& manager, TCommandId id);
/// Opening and saving through the file dialogs, the tool and option dialogs and the language tools
/// on the target, the spelling commands, the document tools; the block's ids that are none of
/// these only bring the interface up to date.
void OpenSaveCommand(TCommandManager& manager, TCommandId id);
void ToolDialogCommand(TCommandManager& manager, TCommandId id);
void SpellingCommand(TCommandManager& manager, TCommandId id);
void DocumentToolCommand(TCommandManager& manager, TCommandId id);
void RunFileTool(TCommandManager& manager, TCommandId id);
/// The editing block: the clip collector, the collection of inserts, finding, selecting, deleting,
/// breaks and characters typed by command, case changes, joining, splitting and sorting paragraphs,
/// the clipboard, undo and redo, the previous place edited, and the rest (the editing tools: dialogs,
/// panels, fields, notes, bookmarks, moves ...). Those that work on a document do nothing without one.
void RunCollectorCommand(TCommandManager& manager, TCommandId id);
void ShowFindCommand(TCommandManager& manager, TCommandId id);
void FindNextCommand(TCommandManager& manager, TCommandId id);
void ClearOrDeleteBackward(TCommandManager& manager, TCommandId id);
void DeleteWordOrLine(TCommandManager& manager, TCommandId id);
void TypeCharacterCommand(TCommandManager& manager, TCommandId id);
void ChangeCaseCommand(TCommandManager& manager, TCommandId id);
void RearrangeParagraphs(TCommandManager& manager, TCommandId id);
void CopyOrCutCommand(TCommandManager& manager, TCommandId id);
void PasteCommand(TCommandManager& manager, TCommandId id);
void UndoLastCommand(TCommandManager& manager, TCommandId id);
void RedoNextCommand(TCommandManager& manager, TCommandId id);
void UndoEverythingCommand(TCommandManager& manager, TCommandId id);
void RedoEverythingCommand(TCommandManager& manager, TCommandId id);
void GoToPreviousEditPlace(TCommandManager& manager, TCommandId id);
/// The editing block's dialogs and the operations of the find window and of the control board's
/// pages, the table pastes, the section breaks, browsing by object, and the block's other tools.
void EditingDialogOrPanelCommand(TCommandManager& manager, TCommandId id);
void TablePasteCommand(TCommandManager& manager, TCommandId id);
void SectionBreakInsertionCommand(TCommandManager& manager, TCommandId id);
void BrowseCommand(TCommandManager& manager, TCommandId id);
/// Duplicating and inverting the selection, moving between notes and their marks, collapsing headings;
/// the date and time insertions; the picture collections, centring the window and the updates of the
/// table of contents and of the fields.
void EditingMoveCommand(TCommandManager& manager, TCommandId id);
void DateTimeInsertionCommand(TCommandManager& manager, TCommandId id);
void FieldUpdateToolCommand(TCommandManager& manager, TCommandId id);
void RunEditingTool(TCommandManager& manager, TCommandId id);
/// The view block: zooming, the header and footer mode, white space, rulers, the split view and its
/// panes, the view modes, full screen, the control boards and their pages, the view flags, the
/// document bar and its place, the document map's levels, and the rest (panes, bars, spots, colour
/// modes, the header and footer commands).
void ZoomStepCommand(TCommandManager& manager, TCommandId id);
void ZoomToCommand(TCommandManager& manager, TCommandId id);
void HeaderFooterModeCommand(TCommandManager& manager, TCommandId id);
void ToggleWhiteSpaceCommand(TCommandManager& manager, TCommandId id);
void ToggleRulerCommand(TCommandManager& manager, TCommandId id);
void SplitViewCommand(TCommandManager& manager, TCommandId id);
void SwapPanesCommand(TCommandManager& manager, TCommandId id);
void SwitchPaneCommand(TCommandManager& manager, TCommandId id);
void ViewModeCommand(TCommandManager& manager, TCommandId id);
void FullScreenCommand(TCommandManager& manager, TCommandId id);
void ControlBoardCommand(TCommandManager& manager, TCommandId id);
void CloseBoardCommand(TCommandManager& manager, TCommandId id);
void PlaceBoardsCommand(TCommandManager& manager, TCommandId id);
void ToggleViewFlagCommand(TCommandManager& manager, TCommandId id);
void PlaceDocumentBar(TCommandManager& manager, TCommandId id);
void ShowDocumentBarCommand(TCommandManager& manager, TCommandId id);
void OutlineLevelsCommand(TCommandManager& manager, TCommandId id);
void ToggleBoardPageCommand(TCommandManager& manager, TCommandId id);
void ToggleRightBoardPageCommand(TCommandManager& manager, TCommandId id);
/// The split panes' and the document map's commands, the bars', rulers', colour modes' and
/// spotlight's, and the header and footer tools'.
void ViewPaneCommand(TCommandManager& manager, TCommandId id);
void ViewBarCommand(TCommandManager& manager, TCommandId id);
void HeaderFooterToolCommand(TCommandManager& manager, TCommandId id);
/// The paragraph block: the paragraph dialog, the commands that set one attribute (alignment, line
/// spacing, the keep and break flags), which change the armed painter's record instead when it takes
/// them, the list commands, the other paragraph dialogs and the style and list pages' operations, the
/// style commands, and the rest (steps, resets, copies).
void ShowParagraphFormat(TCommandManager& manager, TCommandId id);
void SetParagraphAttribute(TCommandManager& manager, TCommandId id);
void RunListCommand(TCommandManager& manager, TCommandId id);
void ParagraphDialogOrPageCommand(TCommandManager& manager, TCommandId id);
void StyleCommand(TCommandManager& manager, TCommandId id);
void RunParagraphStep(TCommandManager& manager, TCommandId id);
/// The character block: clearing the language history, the font dialog, the text's and the default
/// language, the commands that set one attribute (bold, italic, underlines, strikeouts, positions,
/// capitals, shadow), which change the armed painter's record instead when it takes them, the find,
/// replace and scale dialogs, and the rest (steps, resets, copies).
void ClearLanguageHistory(TCommandManager& manager, TCommandId id);
void ShowFontFormat(TCommandManager& manager, TCommandId id);
void ChooseTextLanguageCommand(TCommandManager& manager, TCommandId id);
void ChooseDefaultLanguageCommand(TCommandManager& manager, TCommandId id);
void SetCharacterAttribute(TCommandManager& manager, TCommandId id);
void CharacterDialogCommand(TCommandManager& manager, TCommandId id);
void RunCharacterStep(TCommandManager& manager, TCommandId id);
/// "Styles du document" with the shell's clipboard, template and hot-key holders.
void ShowStylesDialog(model::TDoc& doc);
/// The holders of hot keys as the formatting dialogs see them: commands, value keys and symbol keys.
dialogs::TStyleHotKeyHolders& ShellHotKeyHolders();
/// The formatting dialogs' view of the shell: the format painter's record as their clipboard, the
/// template of new documents.
dialogs::TFormatDialogHost& ShellFormatDialogHost();
/// The style commands of the menus (new, edit, redefine, delete) on the caret's style; false for
/// another command.
bool RunStyleCommand(model::TDoc& doc, int32_t id);
/// The object block: wrapping, placing and ordering the selected shapes, the pictures' colours, the
/// sections' breaks, finding similar formats, the tables' parts, cells, rows and columns, the drop
/// caps, page numbers, and the rest (dialogs, board pages, pictures and the sections page). Each
/// ignores the ids of its row's run that are no command of its own.
void WrapShapesCommand(TCommandManager& manager, TCommandId id);
void ReducePictureColours(TCommandManager& manager, TCommandId id);
void SetSectionBreakKindCommand(TCommandManager& manager, TCommandId id);
void FindSimilarFormatsCommand(TCommandManager& manager, TCommandId id);
void MergeSectionCommand(TCommandManager& manager, TCommandId id);
void SelectTablePartCommand(TCommandManager& manager, TCommandId id);
void AlignCellsCommand(TCommandManager& manager, TCommandId id);
void SelectDropCapCommand(TCommandManager& manager, TCommandId id);
void ChangeShapeOrder(TCommandManager& manager, TCommandId id);
void RemoveDropCapsCommand(TCommandManager& manager, TCommandId id);
void InsertPageNumbersCommand(TCommandManager& manager, TCommandId id);
void InsertTableRowsOrColumns(TCommandManager& manager, TCommandId id);
void ToggleGridlines(TCommandManager& manager, TCommandId id);
void MergeCellsCommand(TCommandManager& manager, TCommandId id);
void SplitTableCommand(TCommandManager& manager, TCommandId id);
void DeleteCellsCommand(TCommandManager& manager, TCommandId id);
void EqualiseTableCommand(TCommandManager& manager, TCommandId id);
void ToggleHeaderRowsCommand(TCommandManager& manager, TCommandId id);
/// The sections page's merging and deletion, the object dialogs, the commands of the format palette,
/// the sections page and the format comparison, and the block's remaining commands: the pictures and
/// rules (selecting, copying, deleting, wrapping), the template and the painter.
void SectionPageCommand(TCommandManager& manager, TCommandId id);
void ObjectDialogCommand(TCommandManager& manager, TCommandId id);
void ObjectPageCommand(TCommandManager& manager, TCommandId id);
void PictureCommand(TCommandManager& manager, TCommandId id);
/// The window block: arranging, minimising and restoring the document windows, choosing one (by
/// a dialog or by its number), its state, and the side-by-side comparison.
void CascadeWindows(TCommandManager& manager, TCommandId id);
void TileWindows(TCommandManager& manager, TCommandId id);
void MinimiseAllWindows(TCommandManager& manager, TCommandId id);
void RestoreMinimisedWindows(TCommandManager& manager, TCommandId id);
void ChooseDocumentWindow(TCommandManager& manager, TCommandId id);
void ActivateDocumentOfNumber(TCommandManager& manager, TCommandId id);
void SetTargetWindowState(TCommandManager& manager, TCommandId id);
void SideBySideCommand(TCommandManager& manager, TCommandId id);
void SynchronousScrollingCommand(TCommandManager& manager, TCommandId id);
void SideBySideDirection(TCommandManager& manager, TCommandId id);
void ResetSideBySide(TCommandManager& manager, TCommandId id);
void SwapSideBySide(TCommandManager& manager, TCommandId id);
/// An id of a block that is no command: accepted, and nothing is done.
void IgnoreCommand(TCommandManager& manager, TCommandId id);
/// The help block: its contents, a topic by number (the ids that are no topic do nothing), the
/// program's web site or news page, the about box and the update check.
void ShowHelpContents(TCommandManager& manager, TCommandId id);
void ShowHelpTopic(TCommandManager& manager, TCommandId id);
void OpenProgramWebPage(TCommandManager& manager, TCommandId id);
void ShowAboutBox(TCommandManager& manager, TCommandId id);
void CheckForUpdatesCommand(TCommandManager& manager, TCommandId id);
/// The window group's enabled tests: a document window is not minimised; windows that 90060
/// minimised are still open; the target's window is not in `state` (0 normal, 1 minimised, 2
/// maximised).
bool SomeWindowNotMinimised();
bool WindowsMinimisedByCommand();
bool WindowStateDiffers(model::TDoc* target, int32_t state);
/// SelectAll and SelectWord to SelectSection: a selection around the target's selection start or caret.
void ExecuteSelectionCommand(TCommandManager& manager, TCommandId id);
/// The laid-out line holding the position (laid out first); false when the paragraph has no line.
bool LineRangeAt(model::TDoc& doc, const model::TDocPosition& position, model::TDocRange& out);
/// Makes the ranges (not empty) the selection, one range each, normalised; the caret goes to the
/// start of the first.
void SelectRanges(model::TDoc& doc, const std::vector<model::TDocRange>& ranges);
/// A pending painter, highlighter or font-colour pen applied to the document's selection.
void ApplyMouseToolToSelection(TCommandManager& manager, model::TDoc& doc);
/// The zoom of a document, set or stepped (the interface is updated at once).
void SetZoom(model::TDoc& doc, const TZoomArg& zoom);
void StepZoom(model::TDoc& doc, const TZoomStepArg& step);
/// One character attribute on the target's selection, or in the armed painter's record.
/// Applies the style of that name (case ignored), offering to create it from the selection's formats.
void ApplyStyleByName(TCommandManager& manager, model::TDoc& doc, std::u16string_view name);
void ApplyCharacterAttribute(TCommandManager& manager, int32_t id, int attribute, int32_t value);

/// The document holds its own file open (not new, read-only, opened as a copy, recovered or a clip
/// bank): 170 and 1429 may close it and delete the file.
bool IsDeletableDocument(const model::TDoc& doc);
/// The deletable ones of `from`.
std::vector<model::TDoc*> GetDeletableDocuments(const std::vector<model::TDoc*>& from);
/// The documents chosen on the document bar that are still open.
std::vector<model::TDoc*> SelectedOpenDocuments(TCommandManager& manager);
/// Closes the documents (all or none: every one is asked first), except `kept`.
void CloseDocuments(std::vector<model::TDoc*> documents, model::TDoc* kept);
/// Moves the documents' files to the trash after one question, and closes each whose file went.
void CloseAndDeleteDocuments(const std::vector<model::TDoc*>& from);
/// Writes a project file listing the selected documents (never-saved ones saved first).
void SaveSelectionAsProject(TCommandManager& manager, const std::u16string& path);
/// When a project is open and no document is left, offers to close the project too.
void AskToCloseProject();
/// FileCloseAll, DeleteDocumentFile, RecentDocsDropMissing to DocPathsClear, SelectAllDocuments,
/// UnselectAllDocuments, CloseSelectedDocuments and DeleteSelectedDocuments.
void ExecuteDocumentListCommand(TCommandManager& manager, int32_t id);
/// The folder of the favourites, with its final '/'.
std::u16string FavoritesFolder();
/// The favourites folder holds a sub-folder (the user then chooses where a favourite goes).
bool FavoritesHaveSubfolders();
/// AddToFavoritesFolder: a shortcut to the file in a sub-folder of the favourites.
void AddToFavorites(TCommandManager& manager, const TAddToFavoritesArg& argument);
/// The check of an insert's new name (the selected insert's path gives folder and extension).
bool ValidateInsertName(const std::u16string& name, std::u16string_view selectedInsert);
/// PlaceInsert places the selected insert at the target's selection, CopyInsert copies it to the
/// clipboard.
void ExecuteInsertPlacement(TCommandManager& manager, TCommandId id);
/// DeleteInsert, EditInsert and RenameInsert on the selected insert.
void ExecuteInsertCommand(TCommandManager& manager, TCommandId id);

/// Deletes the selection (refused, with a message, over a note's last paragraph mark); a cut also
/// takes the selected shapes.
void DeleteSelectionCommand(TCommandManager& manager, model::TDoc& doc, bool cut);
/// EditClear and DeleteBackward: the selection, else the character after or before the caret (marked so that
/// deletions one after another undo together); DeletePreviousWord and DeleteNextWord: the word before
/// or after the start of the selection or the caret; DeleteLine, DeleteToLineStart and DeleteToLineEnd
/// the laid-out line, or its part before or after that position.
void ExecuteDeletionCommand(TCommandManager& manager, int32_t id);
/// The clip collector's commands CollectorCopy to CollectorStoresPlainText, its window
/// (ToggleClipCollector) and emptying the clipboard history (ClearClipboardHistory).
/// False for any other id.
bool ExecuteCollectorCommand(TCommandManager& manager, int32_t id);
/// After a deletion that removed the paragraph between two tables: the lower table is aligned
/// with the one above (when the autocorrection options ask for it).
void AlignTableAfterDeletion(TCommandManager& manager);
/// InsertParagraphMark, InsertLineBreak, InsertPageBreak and InsertColumnBreak: a paragraph mark, line, page
/// or column break.
void InsertBreak(TCommandManager& manager, TCommandId id);

/// The editing group's commands other than deleting, breaks, characters, the clipboard, case
/// changes, paragraph operations, selection, undo, dialogs and pages, table pastes, section breaks,
/// browsing, moves, date and time insertions and updates; false for an id it does not know.
bool ExecuteEditingToolCommand(TCommandManager& manager, model::TDoc& doc, int32_t id);

/// The fields of a kind (no kind: any) and code (255 any) touched by the selection, or at the caret.
std::vector<model::TField*> FieldsOfSelection(model::TDoc& doc, uint8_t code,
                                              std::optional<model::ObjectKind> kind);
/// The notes of the selection (their reference marks): all of them (`kind` -1), or the footnotes
/// (0) or endnotes (1); with `notes` the notes themselves instead of their marks.
std::vector<model::TField*> NotesOfSelection(model::TDoc& doc, int kind, bool notes);
/// The vertical alignment of the table cells the selection touches (or of the caret's cell) and the
/// horizontal alignment of their paragraphs: -1 for both outside a table, 0x80000000 when mixed.
void GetTableCellAlignment(int32_t& vertical, int32_t& horizontal);

/// A caption from a name the user or a document chose, shown as it stands ("&" doubled).
std::u16string LiteralCaption(std::u16string_view text);
/// What the refresh of a menu item sets, read from the item and changed by the row of its id.
struct TMenuItemRow {
    bool Visible = true;
    bool Checked = false;
    bool Default = false;
    std::u16string Caption;
};
/// The refresh rows that read the documents, the options and the tools; false when the id has none.
bool ApplyStateRow(TCommandManager& manager, int32_t id, bool enabled, bool mainMenu, TMenuItemRow& row);
/// ClipartCollections the picture collections, CentreDocumentWindow centring the window on the page,
/// UpdateContents and UpdateContentsPageNumbers updating the table of contents, FieldUpdate updating
/// the fields of the first field's code; false for another id.
bool ExecuteFieldUpdateCommand(TCommandManager& manager, model::TDoc& doc, int32_t id);

/// SplitHorizontal to FollowLinksInOtherPane, the split view's direction and options, and the
/// document map's operations (OutlineExpandAll to OutlineCopy); false for another id.
bool ExecuteViewPaneCommand(model::TDoc* doc, int32_t id);
/// Every open document window lays itself out again and repaints.
void RefreshAllDocWindows();
/// The margin limits, the command bars' visibility, place and style, the scroll bars, the status
/// bar, the zoom and spotlight options, the spotlight, showing more of a multiple selection and
/// the colour mode (ShowMarginBounds, HideToolbars to VerticalScrollBar, StatusBar, ZoomOptions,
/// ShowOtherSelections, Spot to SpotOff, ColourModeAuto to CustomizeColourMode); false for another id.
bool ExecuteViewBarCommand(TCommandManager& manager, model::TDoc* doc, int32_t id);
/// The checked state of those of them that show one; false for another id.
bool ViewBarChecked(int32_t id, uint8_t& checked);
/// ToggleDocumentText, SameAsPrevious, SwitchHeaderFooter, PreviousHeaderFooter and NextHeaderFooter
/// while a header or footer is edited; false for another id.
bool ExecuteHeaderFooterCommand(TCommandManager& manager, model::TDoc& doc, int32_t id);
/// FullScreen: full screen on or off; leaving gives the main window and every document window still open
/// the place it had.
void ToggleFullScreen(TCommandManager& manager);
/// The options editor at a page, with the shell's side of it; false when cancelled.
bool ShowOptionsEditor(dialogs::TOptionsPage page);
/// "Formats et modèles de document" on the live options; true on OK.
bool ShowDocumentFormatsDialog();
/// MergeSectionWithPrevious, MergeSectionWithNext and DeleteSection on the section highlighted on the
/// sections page; false for other ids.
bool ExecuteSectionPageCommand(model::TDoc& doc, int32_t id);

/// CopyBulletPicture: the picture of the caret's list level, alone in a new document, goes to the clipboard.
void CopyBulletPicture(TCommandManager& manager, model::TDoc& doc);
/// Tabs the tabs dialog, Bullets to OutlineList the list buttons, StartNewList, ContinuePreviousList,
/// CopyBulletPicture; false for another id.
bool ExecuteListCommand(TCommandManager& manager, model::TDoc& doc, int32_t id);
/// Bullets, Numbering and OutlineList (kind 0 bullets, 1 numbers, 2 multilevel lists): without a current
/// gallery entry of the kind, or when the button already shows the selection's list (and the entry was not
/// picked in its gallery), the selection leaves its list; else the entry is applied, through a list
/// of the document with the same levels when there is one. Bullets sound.
void ToggleGalleryList(TCommandManager& manager, model::TDoc& doc, int32_t kind);
/// The checked state of the list button of a kind: Yes when the selection's level is a bullet
/// level (kind 0) or a number level (kind 1), or its list is multilevel (kind 2); Mixed when the
/// list (or, for bullets and numbers, the level) differs over the selection. Pressing the button
/// in any state but No switches the list off.
uint8_t ListButtonState(const model::TDoc& doc, int32_t kind);
/// The list of the caret's paragraph format, or nullptr.
model::TAutoList* CurrentListOf(const model::TDoc& doc);
/// The nearest list before the caret's paragraph in its story that is not `current` and numbers
/// with the same formats; nullptr when none.
model::TAutoList* ListToContinue(model::TDoc& doc, const model::TAutoList& current);
/// A paragraph before the caret's in its story belongs to the list.
bool ListUsedBefore(model::TDoc& doc, const model::TAutoList& current);

/// SelectPicture to ReduceColours, WrapTight to ResetWrapPoints, MoveWithText, FixOnPage, SelectRule,
/// DeleteRule, ApplyTemplate and ApplyFormatPainter: selecting, copying and deleting pictures and rules,
/// tight wrapping and wrap points, the vertical reference, the template dialog and the format painter; false
/// for another id.
bool ExecutePictureCommand(TCommandManager& manager, model::TDoc& doc, int32_t id);
/// The text selection holds an inline horizontal rule (`rules`) or another inline picture.
bool SelectionHoldsInlineObjects(model::TDoc& doc, bool rules);
/// How many inline pictures (or, with `rules`, horizontal rules) the selection holds.
size_t InlineObjectsOfSelection(model::TDoc& doc, bool rules);

/// SelectDropCap selects the drop caps at the caret; false for another id.
bool ExecuteDropCapCommand(model::TDoc& doc, int32_t id);

/// DuplicateSelection, InvertSelection, GoToFootnote to ShowEndnote moving between notes and their
/// marks, Collapse to ExpandAll collapsing headings; false for an id it does not know.
bool ExecuteEditingMoveCommand(model::TDoc& doc, int32_t id);

/// InsertDate, InsertTime and InsertDateTimeFormat1 to InsertDateTimeFormat41: the date or time in the
/// default date or time format of the language at the caret, or in format slot id - InsertDateTimeFormat1, as
/// text or as a field (after the date and time options); false for another id.
bool InsertDateTime(model::TDoc& doc, int32_t id);
/// "Insérer date & heure": the dialog, then the format chosen in the language chosen.
bool InsertDateTimeFromDialog(model::TDoc& doc);
/// The instruction of a DATE or TIME field showing a format, with the case conversion 1 to 4.
std::u16string DateTimeFieldInstruction(std::u16string_view format, int caseKind);

/// The paragraph and character commands that copy, paste, step, toggle or reset a format or work on
/// the selection's list; false for an id they do not know.
bool ExecuteParagraphStepCommand(model::TDoc& doc, int32_t id);
bool ExecuteCharacterStepCommand(TCommandManager& manager, model::TDoc& doc, int32_t id);
/// The paragraph and character commands whose whole work is a dialog on the document, or an
/// operation of the control board's style and list pages; false for an id they do not know.
bool OpenParagraphDialogOrPage(model::TDoc& doc, int32_t id);
bool OpenCharacterDialog(model::TDoc& doc, int32_t id);
/// The find window's format bars: the font, paragraph, style or language of the find side or the
/// replace side, edited in its dialog.
void EditSearchFormat(model::TDoc& doc, int32_t id);

/// The commands with an argument.
void ExecuteParamCommand(TCommandManager& manager, int32_t id, const TCommandArg& argument);

} // namespace shell
