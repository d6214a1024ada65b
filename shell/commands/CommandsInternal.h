#pragma once

// What the command manager's sources share.

#include "shell/commands/TCommandManager.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace model {
class TAutoList;
class TDoc;
class TField;
enum class ObjectKind : uint8_t;
enum class ListKind : int;
struct TDocPosition;
struct TDocRange;
enum class TApplyTo : int32_t;
} // namespace model

namespace dialogs {
class TFormatDialogHost;
class TStyleHotKeyHolders;
enum class TOptionsPage : int8_t;
} // namespace dialogs
namespace platform {
enum class TWindowState : uint8_t;
}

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
TChecked TestChecked(TCommandManager& manager, const TCommandContext& context, int32_t id);

/// The commands carried out through their control on a command bar (a box's list or a button's
/// menu dropped); false for any other id.
bool ExecuteBarCommand(TCommandManager& manager, int32_t id);
/// Checking as you type switched on (the spelling of the documents restarts); true when it is on.
bool SwitchOnCheckingAsYouType(model::TDoc& doc);
/// The picture open dialog ("Ouvrir l'image", starting in `folder` when given); each chosen file is
/// pasted at the selection as one undo step.
void InsertChosenPictures(model::TDoc& doc, const std::u16string* folder);
/// The work of a command on the target document.
using TTargetWork = void (*)(TCommandManager& manager, model::TDoc& doc);
/// Runs the work on the target when there is one, then brings the interface up to date.
void RunOnTarget(TCommandManager& manager, TTargetWork work);
/// The offset of an id in a run of ids that starts at `first`.
constexpr int32_t operator-(TCommandId id, TCommandId first)
{
    return int32_t(id) - int32_t(first);
}
/// The functions the command rows name, by block; each ignores the ids of its row's run that are no
/// command of its own.
/// The file block: a new plain document or one of a kind (the kind's code), closing, saving,
/// printing, saving all, leaving the program, the favourites, a mouse tool (the tool's number); the
/// rows that carry out nothing of their own (places in the menus the shell fills, the items the bars'
/// customisation carries out itself, the sound events, a family of reserved ids) and the block's ids
/// without a row: the interface is brought up to date.
void NewPlainDocumentCommand(TCommandManager& manager);
void CloseDocumentCommand(TCommandManager& manager);
void SaveDocumentCommand(TCommandManager& manager);
void PrintTargetCommand(TCommandManager& manager);
void SaveAllCommand(TCommandManager& manager);
void ExitCommand(TCommandManager& manager);
void AddToFavoritesCommand(TCommandManager& manager);
void MouseToolCommand(TCommandManager& manager, int32_t index);
void NewDocumentOfKind(TCommandManager& manager, int32_t index);
void RefreshInterfaceOnly(TCommandManager& manager);
void RefreshInterfaceOnlyForMember(TCommandManager& manager, int32_t index);
void RunFileTool(TCommandManager& manager);
/// The editing block: finding, a character typed by command (the character), undo and redo, the
/// previous place edited. Those that work on a document do nothing without one.
void ShowFindCommand(TCommandManager& manager);
void FindNextCommand(TCommandManager& manager);
void TypeCharacterCommand(TCommandManager& manager, int32_t character);
void UndoLastCommand(TCommandManager& manager);
void RedoNextCommand(TCommandManager& manager);
void UndoEverythingCommand(TCommandManager& manager);
void RedoEverythingCommand(TCommandManager& manager);
void GoToPreviousEditPlace(TCommandManager& manager);
/// A section break of a kind (continuous, next page, even page, odd page), the kind of object to browse
/// by (the last search, pictures, headings ...), a date or time format (by slot).
void SectionBreakInsertionCommand(TCommandManager& manager, int32_t kind);
void BrowseByCommand(TCommandManager& manager, int32_t kind);
void InsertDateTimeFormatCommand(TCommandManager& manager, int32_t slot);
/// The view block: a zoom that fits (page width, text width, whole page, two pages), the header and
/// footer mode, white space, the split panes, full screen, the control boards, their placement (left,
/// right, both) and their pages (by number from the first), the document bar and its place (in the
/// command bars, top, bottom, left, right), the document map's levels (1 to 8, all: by number from 0).
void ZoomToFitCommand(TCommandManager& manager, int32_t index);
void HeaderFooterModeCommand(TCommandManager& manager);
void ToggleWhiteSpaceCommand(TCommandManager& manager);
void SwapPanesCommand(TCommandManager& manager);
void SwitchPaneCommand(TCommandManager& manager);
void FullScreenCommand(TCommandManager& manager);
void ControlBoardCommand(TCommandManager& manager);
void PlaceBoardsCommand(TCommandManager& manager, int32_t placement);
void PlaceDocumentBar(TCommandManager& manager, int32_t place);
void ShowDocumentBarCommand(TCommandManager& manager);
void OutlineLevelsCommand(TCommandManager& manager, int32_t levels);
void ToggleBoardPageCommand(TCommandManager& manager, int32_t page);
void ToggleRightBoardPageCommand(TCommandManager& manager, int32_t page);
/// The command bars hidden, shown or hidden automatically, their place (top, left, right) and style
/// (partitioned, classic), and the colour mode chosen (light, dark, custom): by number from 0.
void ToolbarVisibilityCommand(TCommandManager& manager, int32_t visibility);
void PlaceToolbarsCommand(TCommandManager& manager, int32_t place);
void ToolbarsStyleCommand(TCommandManager& manager, int32_t style);
void ColourModeCommand(TCommandManager& manager, int32_t mode);
/// The paragraph block: the paragraph dialog, and the commands that set one attribute with the value
/// their row gives (the alignment, a `model::ParAlign`; the line spacing in twips, a multiple; the
/// attribute of a keep or break flag, toggled), which change the armed painter's record instead when
/// it is armed; the list buttons, a family whose index is the kind of list (bullets, numbers,
/// multilevel).
void SetParagraphAlignment(TCommandManager& manager, int32_t alignment);
void SetLineSpacing(TCommandManager& manager, int32_t spacing);
void ToggleParagraphFlag(TCommandManager& manager, int32_t attribute);
void ToggleListButton(TCommandManager& manager, int32_t index);
/// The character block: clearing the language history, the font dialog, the text's and the default
/// language, and the commands that set one attribute (the attribute of a flag the row gives, toggled;
/// the underline kinds, a family from Underline), which change the armed painter's record instead
/// when it is armed.
void ClearLanguageHistory(TCommandManager& manager);
void ChooseTextLanguageCommand(TCommandManager& manager);
void ChooseDefaultLanguageCommand(TCommandManager& manager);
void ToggleCharacterFlag(TCommandManager& manager, int32_t attribute);
void ToggleUnderlineKind(TCommandManager& manager, int32_t index);
/// "Styles du document" with the shell's clipboard, template and hot-key holders.
void ShowStylesDialog(model::TDoc& doc);
/// The holders of hot keys as the formatting dialogs see them: commands, value keys and symbol keys.
dialogs::TStyleHotKeyHolders& ShellHotKeyHolders();
/// The formatting dialogs' view of the shell: the format painter's record as their clipboard, the
/// template of new documents.
dialogs::TFormatDialogHost& ShellFormatDialogHost();
/// The object block's families: placing the selected shapes (one of nine places from the top left),
/// reducing the pictures' colours (to 2 to 256), the kind of a section break, the part of a table
/// selected (cell, column, row, table), the alignment of cells (nine from the top left) and the order
/// of shapes (forward, backward, to the front, to the back).
void PlaceShapesCommand(TCommandManager& manager, int32_t place);
void ReducePictureColours(TCommandManager& manager, int32_t index);
void SetSectionBreakKindCommand(TCommandManager& manager, int32_t kind);
void SelectTablePartCommand(TCommandManager& manager, int32_t part);
void AlignCellsCommand(TCommandManager& manager, int32_t alignment);
void ChangeShapeOrder(TCommandManager& manager, int32_t change);
/// The window block: arranging, minimising and restoring the document windows, choosing one (by
/// a dialog or by its number), its state, and the side-by-side comparison.
void CascadeWindows(TCommandManager& manager);
void MinimiseAllWindows(TCommandManager& manager);
void RestoreMinimisedWindows(TCommandManager& manager);
void ChooseDocumentWindow(TCommandManager& manager);
void ActivateDocumentOfNumber(TCommandManager& manager, int32_t index);
void SetTargetWindowState(TCommandManager& manager, int32_t state);
void SideBySideCommand(TCommandManager& manager);
void SynchronousScrollingCommand(TCommandManager& manager);
void ResetSideBySide(TCommandManager& manager);
void SwapSideBySide(TCommandManager& manager);
/// An id of a block that is no command: accepted, and nothing is done.
void IgnoreCommand(TCommandManager& manager);
/// The help block: its contents, a topic (the family of ids from HelpTopicsFirst to HelpTopicsLast,
/// each the topic's own number), the about box and the update check.
void ShowHelpContents(TCommandManager& manager);
void ShowHelpTopic(TCommandManager& manager, int32_t index);
void ShowAboutBox(TCommandManager& manager);
void CheckForUpdatesCommand(TCommandManager& manager);
/// The window group's enabled tests: a document window is not minimised; windows that 90060
/// minimised are still open; the target's window is not in `state`.
bool SomeWindowNotMinimised();
bool WindowsMinimisedByCommand();
bool WindowStateDiffers(model::TDoc* target, platform::TWindowState state);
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
/// Applies the style of that name (case ignored), offering to create it from the selection's formats.
void ApplyStyleByName(TCommandManager& manager, model::TDoc& doc, std::u16string_view name);
/// One character attribute on the target's selection, or in the armed painter's record when the
/// painter takes the command `id`.
void ApplyCharacterAttribute(TCommandManager& manager, int32_t id, int attribute, int32_t value);

/// The document holds its own file open (not new, read-only, opened as a copy, recovered or a clip
/// bank): 170 and 1429 may close it and delete the file.
bool IsDeletableDocument(const model::TDoc& doc);
/// The deletable ones of `from`.
std::vector<model::TDoc*> GetDeletableDocuments(const std::vector<model::TDoc*>& from);
/// The documents chosen on the document bar that are still open.
std::vector<model::TDoc*> SelectedOpenDocuments(TCommandManager& manager);
/// The statistics of several documents added up, as the box of the selected documents shows them:
/// each counted whole, pages only of those in page layout, no file size for a new document or for a
/// recovered copy (`isRecoveredCopy`), the format or each format with its count.
std::u16string CombinedStatisticsText(const std::vector<model::TDoc*>& documents,
                                      const std::function<bool(const model::TDoc&)>& isRecoveredCopy);
/// Closes the documents (all or none: every one is asked first), except `kept`.
void CloseDocuments(std::vector<model::TDoc*> documents, model::TDoc* kept);
/// Moves the documents' files to the trash after one question, and closes each whose file went.
void CloseAndDeleteDocuments(const std::vector<model::TDoc*>& from);
/// Writes a project file listing the selected documents (never-saved ones saved first).
void SaveSelectionAsProject(TCommandManager& manager, const std::u16string& path);
/// When a project is open and no document is left, offers to close the project too.
void AskToCloseProject();
/// The folder of the favourites, with its final '/'.
std::u16string FavoritesFolder();
/// The favourites folder holds a sub-folder (the user then chooses where a favourite goes).
bool FavoritesHaveSubfolders();
/// AddToFavoritesFolder: a shortcut to the file in a sub-folder of the favourites.
void AddToFavorites(TCommandManager& manager, const TAddToFavoritesArg& argument);
/// The check of an insert's new name (the selected insert's path gives folder and extension).
bool ValidateInsertName(const std::u16string& name, std::u16string_view selectedInsert);

/// Deletes the selection (refused, with a message, over a note's last paragraph mark); a cut also
/// takes the selected shapes.
void DeleteSelectionCommand(TCommandManager& manager, model::TDoc& doc, bool cut);
/// The selection, else the character after (`forward`) or before the caret (marked so that
/// deletions one after another undo together).
void DeleteSelectionOrCharacter(TCommandManager& manager, model::TDoc& doc, bool forward);
/// After a deletion that removed the paragraph between two tables: the lower table is aligned
/// with the one above (when the autocorrection options ask for it).
void AlignTableAfterDeletion(TCommandManager& manager);
/// A paragraph mark, line, page or column break (the character of the break: 0x0D, 0x0B, 0x0C, 0x0E).
void InsertBreak(TCommandManager& manager, int32_t character);

/// The fields of a kind (no kind: any) and code (255 any) touched by the selection, or at the caret.
std::vector<model::TField*> FieldsOfSelection(model::TDoc& doc, uint8_t code,
                                              std::optional<model::ObjectKind> kind);
/// The notes of the selection (their reference marks): all of them (`kind` -1), or those of a
/// `model::NoteType`; with `notes` the notes themselves instead of their marks.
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

/// Every open document window lays itself out again and repaints.
void RefreshAllDocWindows();
/// The checked state of the command bars' visibility, place and style, the scroll bars, the status
/// bar and the colour modes; false for another id.
bool ViewBarChecked(int32_t id, TChecked& checked);
/// FullScreen: full screen on or off; leaving gives the main window and every document window still open
/// the place it had.
void ToggleFullScreen(TCommandManager& manager);
/// The options editor at a page, with the shell's side of it; false when cancelled.
bool ShowOptionsEditor(dialogs::TOptionsPage page);
/// "Formats et modèles de document" on the live options; true on OK.
bool ShowDocumentFormatsDialog();
/// The section highlighted on the sections page deleted (not the last one), or merged with the one
/// before (`step` -1) or after (1), taking its format.
void DeleteHighlightedSection(model::TDoc& doc);
void MergeHighlightedSection(model::TDoc& doc, int32_t step);

/// CopyBulletPicture: the picture of the caret's list level, alone in a new document, goes to the clipboard.
void CopyBulletPicture(TCommandManager& manager, model::TDoc& doc);
/// Bullets, Numbering and OutlineList (simple bulleted, simple numbered and multilevel lists): without a
/// current gallery entry of the kind, or when the button already shows the selection's list (and the entry
/// was not picked in its gallery), the selection leaves its list; else the entry is applied, through a list
/// of the document with the same levels when there is one. Bullets sound.
void ToggleGalleryList(TCommandManager& manager, model::TDoc& doc, model::ListKind kind);
/// The checked state of the list button of a kind: Yes when the selection's level is a bullet
/// level (simple bullets) or a number level (simple numbers), or its list is multilevel; Mixed when the
/// list (or, for bullets and numbers, the level) differs over the selection. Pressing the button
/// in any state but No switches the list off.
TChecked ListButtonState(const model::TDoc& doc, model::ListKind kind);
/// The list of the caret's paragraph format, or nullptr.
model::TAutoList* CurrentListOf(const model::TDoc& doc);
/// The nearest list before the caret's paragraph in its story that is not `current` and numbers
/// with the same formats; nullptr when none.
model::TAutoList* ListToContinue(model::TDoc& doc, const model::TAutoList& current);
/// A paragraph before the caret's in its story belongs to the list.
bool ListUsedBefore(model::TDoc& doc, const model::TAutoList& current);

/// The text selection holds an inline horizontal rule (`rules`) or another inline picture.
bool SelectionHoldsInlineObjects(model::TDoc& doc, bool rules);
/// How many inline pictures (or, with `rules`, horizontal rules) the selection holds.
size_t InlineObjectsOfSelection(model::TDoc& doc, bool rules);

/// The drop caps the selection touches, or the one at the caret, become the selection.
void SelectDropCaps(model::TDoc& doc);

/// The slots of the default date and time formats of a language.
constexpr int32_t DefaultDateSlot = -1, DefaultTimeSlot = -2;
/// The date or time in a format slot (0 to 40, or the default date or time format) of the language at
/// the caret, as text or as a field (after the date and time options).
void InsertDateTime(model::TDoc& doc, int32_t slot);
/// "Insérer date & heure": the dialog, then the format chosen in the language chosen.
bool InsertDateTimeFromDialog(model::TDoc& doc);
/// The instruction of a DATE or TIME field showing a format, with the case conversion 1 to 4.
std::u16string DateTimeFieldInstruction(std::u16string_view format, int caseKind);

} // namespace shell
