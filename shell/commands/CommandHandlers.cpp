// The function behind each handler a command row names.

#include "shell/commands/CommandRows.h"
#include "shell/commands/CommandsInternal.h"

#include <iterator>

namespace shell {

namespace {

using TRun = void (*)(TCommandManager&, int32_t);

// Pairs a handler with the function that serves it. At run time the position of the row does the
// lookup; the Handler field is there so that InHandlerOrder can prove at compile time that each
// row stands at its own value.
struct THandlerEntry {
    THandler Handler;
    // Null for a handler that has nothing to call, which RunCommandHandler reports as false. The
    // function gets the command's id as well as the manager, so one function can serve several
    // commands and tell them apart by id.
    TRun Run;
};

// Indexed directly by the numeric value of THandler, so the order of the rows is part of the
// logic. A new handler needs its row at the same position as its enumerator. For example,
// NewPlainDocument is the third row, so its value must be 2 and Handlers[2] is what runs for it.
constexpr THandlerEntry Handlers[] = {
    {THandler::Block, nullptr},
    {THandler::None, nullptr},
    {THandler::NewPlainDocument, NewPlainDocumentCommand},
    {THandler::CloseDocument, CloseDocumentCommand},
    {THandler::DocumentList, DocumentListCommand},
    {THandler::Save, SaveDocumentCommand},
    {THandler::Print, PrintTargetCommand},
    {THandler::SaveAll, SaveAllCommand},
    {THandler::Project, ProjectCommand},
    {THandler::SendByMail, SendByMailCommand},
    {THandler::Zip, ZipCommand},
    {THandler::Exit, ExitCommand},
    {THandler::AddToFavorites, AddToFavoritesCommand},
    {THandler::MouseTool, MouseToolCommand},
    {THandler::NewDocument, NewDocumentOfKind},
    {THandler::OpenSave, OpenSaveCommand},
    {THandler::ToolDialog, ToolDialogCommand},
    {THandler::Spelling, SpellingCommand},
    {THandler::DocumentTool, DocumentToolCommand},
    {THandler::FileTool, RunFileTool},
    {THandler::Collector, RunCollectorCommand},
    {THandler::InsertCollection, ExecuteInsertCommand},
    {THandler::InsertPlacement, ExecuteInsertPlacement},
    {THandler::FindPanel, ShowFindCommand},
    {THandler::FindNext, FindNextCommand},
    {THandler::Selection, ExecuteSelectionCommand},
    {THandler::DeletionWithTableAlignment, ClearOrDeleteBackward},
    {THandler::Deletion, DeleteWordOrLine},
    {THandler::Break, InsertBreak},
    {THandler::CharacterInsertion, TypeCharacterCommand},
    {THandler::CaseChange, ChangeCaseCommand},
    {THandler::ParagraphRearrangement, RearrangeParagraphs},
    {THandler::ClipboardCopy, CopyOrCutCommand},
    {THandler::ClipboardPaste, PasteCommand},
    {THandler::Undo, UndoLastCommand},
    {THandler::Redo, RedoNextCommand},
    {THandler::UndoAll, UndoEverythingCommand},
    {THandler::RedoAll, RedoEverythingCommand},
    {THandler::PreviousEditPlace, GoToPreviousEditPlace},
    {THandler::EditingDialogOrPanel, EditingDialogOrPanelCommand},
    {THandler::TablePaste, TablePasteCommand},
    {THandler::SectionBreakInsertion, SectionBreakInsertionCommand},
    {THandler::Browse, BrowseCommand},
    {THandler::EditingMove, EditingMoveCommand},
    {THandler::DateTimeInsertion, DateTimeInsertionCommand},
    {THandler::FieldUpdateTool, FieldUpdateToolCommand},
    {THandler::EditingTool, RunEditingTool},
    {THandler::ZoomStep, ZoomStepCommand},
    {THandler::ZoomTo, ZoomToCommand},
    {THandler::HeaderFooterMode, HeaderFooterModeCommand},
    {THandler::WhiteSpace, ToggleWhiteSpaceCommand},
    {THandler::Ruler, ToggleRulerCommand},
    {THandler::SplitView, SplitViewCommand},
    {THandler::SwapPanes, SwapPanesCommand},
    {THandler::SwitchPane, SwitchPaneCommand},
    {THandler::ViewMode, ViewModeCommand},
    {THandler::FullScreen, FullScreenCommand},
    {THandler::ControlBoard, ControlBoardCommand},
    {THandler::CloseBoard, CloseBoardCommand},
    {THandler::BoardsPlace, PlaceBoardsCommand},
    {THandler::ViewFlag, ToggleViewFlagCommand},
    {THandler::DocumentBarPlace, PlaceDocumentBar},
    {THandler::DocumentBar, ShowDocumentBarCommand},
    {THandler::OutlineLevels, OutlineLevelsCommand},
    {THandler::BoardPage, ToggleBoardPageCommand},
    {THandler::RightBoardPage, ToggleRightBoardPageCommand},
    {THandler::ViewPane, ViewPaneCommand},
    {THandler::ViewBar, ViewBarCommand},
    {THandler::HeaderFooterTool, HeaderFooterToolCommand},
    {THandler::ParagraphDialog, ShowParagraphFormat},
    {THandler::ParagraphAttribute, SetParagraphAttribute},
    {THandler::ListCommand, RunListCommand},
    {THandler::ParagraphDialogOrPage, ParagraphDialogOrPageCommand},
    {THandler::StyleCommand, StyleCommand},
    {THandler::ParagraphStep, RunParagraphStep},
    {THandler::LanguageHistoryClear, ClearLanguageHistory},
    {THandler::FontDialog, ShowFontFormat},
    {THandler::TextLanguage, ChooseTextLanguageCommand},
    {THandler::DefaultLanguage, ChooseDefaultLanguageCommand},
    {THandler::CharacterAttribute, SetCharacterAttribute},
    {THandler::CharacterDialog, CharacterDialogCommand},
    {THandler::CharacterStep, RunCharacterStep},
    {THandler::ShapeWrap, WrapShapesCommand},
    {THandler::PictureColours, ReducePictureColours},
    {THandler::SectionBreakKind, SetSectionBreakKindCommand},
    {THandler::SimilarFormats, FindSimilarFormatsCommand},
    {THandler::SectionMerge, MergeSectionCommand},
    {THandler::TablePartSelection, SelectTablePartCommand},
    {THandler::CellsAlignment, AlignCellsCommand},
    {THandler::DropCapSelection, SelectDropCapCommand},
    {THandler::ShapeOrder, ChangeShapeOrder},
    {THandler::DropCapRemoval, RemoveDropCapsCommand},
    {THandler::PageNumbers, InsertPageNumbersCommand},
    {THandler::TableInsertion, InsertTableRowsOrColumns},
    {THandler::Gridlines, ToggleGridlines},
    {THandler::CellMerge, MergeCellsCommand},
    {THandler::TableSplit, SplitTableCommand},
    {THandler::CellDeletion, DeleteCellsCommand},
    {THandler::TableEqualisation, EqualiseTableCommand},
    {THandler::HeaderRows, ToggleHeaderRowsCommand},
    {THandler::SectionPage, SectionPageCommand},
    {THandler::ObjectDialog, ObjectDialogCommand},
    {THandler::ObjectPage, ObjectPageCommand},
    {THandler::Picture, PictureCommand},
    {THandler::Ignored, IgnoreCommand},
    {THandler::CascadeWindows, CascadeWindows},
    {THandler::TileWindows, TileWindows},
    {THandler::MinimiseAllWindows, MinimiseAllWindows},
    {THandler::RestoreMinimisedWindows, RestoreMinimisedWindows},
    {THandler::ChooseDocumentWindow, ChooseDocumentWindow},
    {THandler::ActivateDocument, ActivateDocumentOfNumber},
    {THandler::WindowState, SetTargetWindowState},
    {THandler::SideBySide, SideBySideCommand},
    {THandler::SynchronousScrolling, SynchronousScrollingCommand},
    {THandler::SideBySideDirection, SideBySideDirection},
    {THandler::ResetSideBySide, ResetSideBySide},
    {THandler::SwapSideBySide, SwapSideBySide},
    {THandler::HelpContents, ShowHelpContents},
    {THandler::HelpTopic, ShowHelpTopic},
    {THandler::ProgramWebPage, OpenProgramWebPage},
    {THandler::AboutBox, ShowAboutBox},
    {THandler::UpdateCheck, CheckForUpdatesCommand},
};

// Compares each row's handler value with the row's index and stops at the first mismatch. If the
// rows of Save (index 5) and Print (index 6) changed places, the loop would find the value 6 at i
// = 5 and return false. A row left out in the middle shows up the same way, because all rows after
// it move up by one.
constexpr bool InHandlerOrder()
{
    // The loop covers the rows that are present. A handler whose value lies past the last row is
    // not seen here; the bounds test in RunCommandHandler deals with that one.
    for (size_t i = 0; i < std::size(Handlers); ++i)
        if (size_t(Handlers[i].Handler) != i)
            return false;
    return true;
}
// Makes a misplaced row a build error. Without it the program would still compile and a command
// would quietly run its neighbour's function.
static_assert(InHandlerOrder(), "one entry per handler, in the order of THandler");

} // namespace

// Returns whether a function was found and called, not whether the command achieved anything: the
// handlers return void, so a command that gives up early still counts as run. An exception thrown
// by the handler passes straight through to the caller.
bool RunCommandHandler(TCommandManager& manager, int32_t id)
{
    // Several ids may share one handler, which is why the id itself is kept and passed on below.
    const THandler handler = CommandHandlerOf(id);
    // The bounds test has to come first, since the short-circuit is what keeps an out-of-range
    // value from indexing the table. The second test stops rows such as Block and None, whose null
    // pointer must not be called.
    if (size_t(handler) >= std::size(Handlers) || !Handlers[size_t(handler)].Run)
        return false;
    Handlers[size_t(handler)].Run(manager, id);
    return true;
}

} // namespace shell
