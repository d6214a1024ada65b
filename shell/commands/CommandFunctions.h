/*
 * Declares the free functions behind the application's commands, so that a table can refer to the
 * code of a command by name while the bodies stay spread over many sources. Every function returns
 * nothing and takes the command manager by non-const reference, so a caller gets no outcome as a
 * return value. There are two shapes: the plain one with the manager alone, and the one of the
 * ParamCommands.cpp group, which adds a read-only argument. The header holds no state and sets no
 * order of calls between the functions.
 */
#pragma once

// The functions that run one command each, named after their command and listed by the source that
// defines them; the command rows (CommandRows.cpp) name them.

#include "shell/commands/CommandArgs.h"

namespace shell {

// A forward declaration is enough because the manager appears here only as a reference parameter.
// A source that calls members of the manager needs the full class definition. TCommandArg is not
// declared in this header, so the include above has to supply that name.
class TCommandManager;

// CollectorCommands.cpp
void RunClearClipboardHistory(TCommandManager& manager);
// A definition must belong to namespace shell and repeat the parameter list exactly. Inside a
// namespace block a mismatch still compiles: RunToggleClipCollector(TCommandManager&, int) would
// just be a second overload, the function declared here would stay undefined, and the error would
// show only at link time, once something uses it.
void RunToggleClipCollector(TCommandManager& manager);
// The collector's copy, cut and paste are separate functions from RunEditCopy, RunEditCut and
// RunEditPaste in EditingCommands.cpp. They share one signature, so naming the wrong one in a
// table still compiles.
void RunCollectorCopy(TCommandManager& manager);
void RunCollectorCut(TCommandManager& manager);
void RunCollectorClear(TCommandManager& manager);
void RunCollectorPaste(TCommandManager& manager);
// The signature has no on/off value, here or in the Toggle and Show functions further down. A
// caller can't ask for a given state through the call; it can only run the command.
void RunCollectorStoresEverything(TCommandManager& manager);
void RunCollectorStoresPlainText(TCommandManager& manager);

// CombinedStatistics.cpp
void RunCombinedStatistics(TCommandManager& manager);

// DeletionCommands.cpp
void RunEditClear(TCommandManager& manager);
// Direction and extent are part of the function name, not parameters. A further combination, such
// as deleting to the end of a paragraph, needs a declaration of its own here and a definition in
// DeletionCommands.cpp.
void RunDeleteBackward(TCommandManager& manager);
void RunDeletePreviousWord(TCommandManager& manager);
void RunDeleteNextWord(TCommandManager& manager);
void RunDeleteLine(TCommandManager& manager);
void RunDeleteToLineStart(TCommandManager& manager);
void RunDeleteToLineEnd(TCommandManager& manager);

// DocumentCommands.cpp
void RunFileCloseAll(TCommandManager& manager);
// The functions for selected documents receive no list of documents, so the selection can't be
// handed over in the call. Take care with the close and delete functions: they stand side by side
// with the same type, and the compiler can't tell a swapped pair apart.
void RunCloseSelectedDocuments(TCommandManager& manager);
void RunDeleteDocumentFile(TCommandManager& manager);
void RunDeleteSelectedDocuments(TCommandManager& manager);
void RunSelectAllDocuments(TCommandManager& manager);
void RunUnselectAllDocuments(TCommandManager& manager);
// Four name stems follow, RecentDocs, InsertDocs, InsertPics and DocPaths, with a DropMissing and
// a Clear function for each, eight in all. The function chosen, not an argument, decides which
// stem is meant, so a fifth stem would need another pair.
void RunRecentDocsDropMissing(TCommandManager& manager);
void RunRecentDocsClear(TCommandManager& manager);
void RunInsertDocsDropMissing(TCommandManager& manager);
void RunInsertDocsClear(TCommandManager& manager);
void RunInsertPicsDropMissing(TCommandManager& manager);
void RunInsertPicsClear(TCommandManager& manager);
void RunDocPathsDropMissing(TCommandManager& manager);
void RunDocPathsClear(TCommandManager& manager);

// DocumentToolCommands.cpp
void RunViewBackups(TCommandManager& manager);
// The matching options function, RunBackupOptions, is listed under FileCommands.cpp, so a change
// to how backups work may touch both sources.
void RunCreateBackup(TCommandManager& manager);
void RunDocumentProperties(TCommandManager& manager);
void RunPageSetup(TCommandManager& manager);
void RunToggleOrientation(TCommandManager& manager);
// Not to be confused with RunPreviews in ViewCommands.cpp or RunHoverPreviews in
// EditingToolCommands.cpp, which have the same signature.
void RunTogglePrintPreview(TCommandManager& manager);
void RunStatistics(TCommandManager& manager);
void RunThesaurus(TCommandManager& manager);

// EditingCommands.cpp
void RunConvertToNextKeyboardLayout(TCommandManager& manager);
// Unlike RunConvertToNextKeyboardLayout, this name doesn't say which layout is the target, and the
// signature has no parameter for it either.
void RunConvertKeyboardLayout(TCommandManager& manager);
void RunUpperCase(TCommandManager& manager);
void RunLowerCase(TCommandManager& manager);
void RunToggleCase(TCommandManager& manager);
void RunSentenceCase(TCommandManager& manager);
void RunTitleCase(TCommandManager& manager);
void RunJoinParagraphs(TCommandManager& manager);
void RunSplitParagraphs(TCommandManager& manager);
void RunSortAscending(TCommandManager& manager);
void RunSortDescending(TCommandManager& manager);
void RunEditCopy(TCommandManager& manager);
void RunEditCut(TCommandManager& manager);
void RunEditPaste(TCommandManager& manager);
// The paste functions are spread over several groups. RunPasteSpecial and the row, column and cell
// variants are in EditingToolCommands.cpp, and those for font and paragraph format are in
// FormatStepCommands.cpp.
void RunEditPastePlain(TCommandManager& manager);

// EditingMoveCommands.cpp
void RunDuplicateSelection(TCommandManager& manager);
void RunInvertSelection(TCommandManager& manager);
// Notes are split between two sources: moving to them and showing them is listed here, while
// inserting, converting, selecting and deleting them is listed under FieldToolCommands.cpp.
// Footnotes and endnotes have separate functions throughout this group, so a change to one usually
// calls for a look at its twin.
void RunGoToFootnote(TCommandManager& manager);
void RunGoToEndnote(TCommandManager& manager);
void RunPreviousFootnote(TCommandManager& manager);
void RunNextFootnote(TCommandManager& manager);
void RunPreviousEndnote(TCommandManager& manager);
void RunNextEndnote(TCommandManager& manager);
void RunShowFootnote(TCommandManager& manager);
void RunShowEndnote(TCommandManager& manager);
// Three sets of expand and collapse functions exist. The unprefixed ones here are distinct from
// RunMapExpandAll and RunOutlineExpandAll, and their collapsing partners, in ViewPaneCommands.cpp.
void RunCollapse(TCommandManager& manager);
void RunExpand(TCommandManager& manager);
void RunCollapseAll(TCommandManager& manager);
void RunExpandAll(TCommandManager& manager);

// EditingToolCommands.cpp
void RunPasteAsNewRows(TCommandManager& manager);
void RunPasteAsNewColumns(TCommandManager& manager);
void RunPasteCells(TCommandManager& manager);
void RunPasteAsCellContents(TCommandManager& manager);
void RunBrowsePrevious(TCommandManager& manager);
void RunBrowseNext(TCommandManager& manager);
void RunBrowseObject(TCommandManager& manager);
void RunInsertDate(TCommandManager& manager);
void RunInsertTime(TCommandManager& manager);
void RunPasteSpecial(TCommandManager& manager);
void RunInsertDateTime(TCommandManager& manager);
void RunInsertSpecialCharacter(TCommandManager& manager);
void RunInsertHorizontalRule(TCommandManager& manager);
void RunInsertDropCap(TCommandManager& manager);
void RunInsertFile(TCommandManager& manager);
// Takes no argument, unlike RunInsertPictureDialog in ParamCommands.cpp. The two therefore have
// different function types, and one can't stand in for the other in a pointer of fixed type.
void RunInsertPicture(TCommandManager& manager);
void RunInsertAddresses(TCommandManager& manager);
void RunAddressBooks(TCommandManager& manager);
void RunInsertCollectionOptions(TCommandManager& manager);
void RunAddSelectionToInserts(TCommandManager& manager);
void RunTableLibrary(TCommandManager& manager);
void RunSaveSelection(TCommandManager& manager);
void RunSavePictureAs(TCommandManager& manager);
// The find and replace functions receive neither the search text nor the replacement nor the
// options, so a caller can't supply them through the call. The match options below, such as whole
// word and match case, are commands of their own for the same reason.
void RunReplace(TCommandManager& manager);
void RunReplaceNext(TCommandManager& manager);
void RunRepeatFind(TCommandManager& manager);
void RunReplaceAllNext(TCommandManager& manager);
void RunFindNoAction(TCommandManager& manager);
void RunClearFindHistory(TCommandManager& manager);
void RunFindWholeWord(TCommandManager& manager);
void RunFindMatchCase(TCommandManager& manager);
void RunFindWildcards(TCommandManager& manager);
void RunFindPriority(TCommandManager& manager);
void RunStartStandardFind(TCommandManager& manager);
void RunSaveFind(TCommandManager& manager);
void RunEditSavedFinds(TCommandManager& manager);
void RunEditSavedSelections(TCommandManager& manager);
// One of three pairs that copy and paste formatting. This pair is for all formatting; the font and
// paragraph pairs are in FormatStepCommands.cpp. Keep copy and paste matched within a pair when
// wiring commands.
void RunCopyAllFormat(TCommandManager& manager);
void RunPasteAllFormat(TCommandManager& manager);
void RunInsertOverwrite(TCommandManager& manager);
void RunMoveParagraphUp(TCommandManager& manager);
void RunMoveParagraphDown(TCommandManager& manager);
void RunCalculateToClipboard(TCommandManager& manager);
// RunGoTo in ParamCommands.cpp is the variant with an argument; this one has nothing to carry a
// destination.
void RunGoToDialog(TCommandManager& manager);
void RunPreviousBookmark(TCommandManager& manager);
void RunNextBookmark(TCommandManager& manager);
void RunNewBookmark(TCommandManager& manager);
void RunNewBookmarkFromList(TCommandManager& manager);
// Differs from the next function by a single letter, and both have the same type, so a slip
// between plural and singular compiles silently.
void RunShowBookmarks(TCommandManager& manager);
void RunShowBookmark(TCommandManager& manager);
void RunRenameBookmark(TCommandManager& manager);
void RunDeleteBookmark(TCommandManager& manager);
void RunLinkSelectionToBookmark(TCommandManager& manager);
void RunSortBookmarksByName(TCommandManager& manager);
void RunSortBookmarksByPosition(TCommandManager& manager);
// The two sorts of index marks are listed with the bookmark sorts, not with the other index
// functions in FieldToolCommands.cpp.
void RunSortIndexMarksByName(TCommandManager& manager);
void RunSortIndexMarksByPosition(TCommandManager& manager);
void RunHighlightMatches(TCommandManager& manager);
void RunHighlightMatchCase(TCommandManager& manager);
void RunEnterSelectsMatches(TCommandManager& manager);
void RunHoverPreviews(TCommandManager& manager);

// FieldToolCommands.cpp
void RunInsertField(TCommandManager& manager);
void RunFieldEdit(TCommandManager& manager);
void RunInsertHyperlink(TCommandManager& manager);
void RunEditHyperlink(TCommandManager& manager);
void RunInsertContents(TCommandManager& manager);
void RunEditContents(TCommandManager& manager);
// Stands beside RunInsertFootnote and RunInsertEndnote further down, which name the kind of note.
// This one leaves the kind open, and its signature has no parameter for it.
void RunInsertNote(TCommandManager& manager);
void RunNoteOptions(TCommandManager& manager);
void RunIndexDialog(TCommandManager& manager);
void RunNewIndexEntry(TCommandManager& manager);
void RunNewIndexEntryFromList(TCommandManager& manager);
void RunAutoIndex(TCommandManager& manager);
void RunEditIndex(TCommandManager& manager);
// Easily mistaken for RunInsertPageNumbers in ObjectCommands.cpp, whose name differs only by the
// final letter. Both take the manager alone, so only the name tells them apart.
void RunInsertPageNumber(TCommandManager& manager);
void RunInsertPageCount(TCommandManager& manager);
void RunFieldSelect(TCommandManager& manager);
void RunFieldCopy(TCommandManager& manager);
void RunFieldToText(TCommandManager& manager);
void RunFieldDelete(TCommandManager& manager);
// RunFieldUpdate in FieldUpdateCommands.cpp is a different function with the same words in the
// other order. That source also has the two functions that update the contents, while
// RunUpdateIndex is in this one.
void RunUpdateFields(TCommandManager& manager);
// RunOpenLink in ParamCommands.cpp is the counterpart that is given an argument; this one gets the
// manager only.
void RunOpenHyperlink(TCommandManager& manager);
void RunLinkHistoryBack(TCommandManager& manager);
void RunLinkHistoryForward(TCommandManager& manager);
void RunCloseLinkHistory(TCommandManager& manager);
void RunSelectHyperlink(TCommandManager& manager);
void RunCopyHyperlink(TCommandManager& manager);
void RunDisableHyperlink(TCommandManager& manager);
void RunHyperlinkToUrl(TCommandManager& manager);
void RunDeleteHyperlink(TCommandManager& manager);
void RunSelectContents(TCommandManager& manager);
void RunCopyContents(TCommandManager& manager);
void RunDisableContents(TCommandManager& manager);
void RunDeleteContents(TCommandManager& manager);
void RunInsertFootnote(TCommandManager& manager);
void RunInsertEndnote(TCommandManager& manager);
void RunConvertToFootnote(TCommandManager& manager);
void RunConvertToEndnote(TCommandManager& manager);
void RunSwapNotes(TCommandManager& manager);
void RunDeleteNotes(TCommandManager& manager);
void RunDeleteFootnote(TCommandManager& manager);
void RunDeleteEndnote(TCommandManager& manager);
// The reference and the note are separate targets: the two functions here name the reference, the
// two after them the note itself. Picking the wrong one compiles, as all four have the same type.
void RunSelectFootnoteReference(TCommandManager& manager);
void RunSelectEndnoteReference(TCommandManager& manager);
void RunSelectFootnote(TCommandManager& manager);
void RunSelectEndnote(TCommandManager& manager);
void RunUpdateIndex(TCommandManager& manager);
void RunSelectIndex(TCommandManager& manager);
void RunCopyIndex(TCommandManager& manager);
void RunDisableIndex(TCommandManager& manager);
void RunDeleteIndex(TCommandManager& manager);
void RunEditIndexEntry(TCommandManager& manager);
void RunDeleteIndexEntry(TCommandManager& manager);
void RunGoToIndexEntry(TCommandManager& manager);
void RunProtectSelections(TCommandManager& manager);
void RunAddProtectedFragment(TCommandManager& manager);
void RunRemoveProtectedFragment(TCommandManager& manager);
void RunDeleteProtectedFragments(TCommandManager& manager);
void RunCopyProtectedFragments(TCommandManager& manager);
void RunSelectProtectedFragments(TCommandManager& manager);

// FieldUpdateCommands.cpp
void RunClipartCollections(TCommandManager& manager);
void RunCentreDocumentWindow(TCommandManager& manager);
// There are two updates for the contents, this one and the one for page numbers alone. The
// remaining contents functions are in FieldToolCommands.cpp.
void RunUpdateContents(TCommandManager& manager);
void RunUpdateContentsPageNumbers(TCommandManager& manager);
void RunFieldUpdate(TCommandManager& manager);

// FileCommands.cpp
void RunBackupOptions(TCommandManager& manager);
void RunBatchConversion(TCommandManager& manager);
void RunQuickSetup(TCommandManager& manager);
void RunOptions(TCommandManager& manager);
void RunSpellingOptions(TCommandManager& manager);
void RunSoundSettings(TCommandManager& manager);
void RunHotKeySettings(TCommandManager& manager);
void RunDocumentFormats(TCommandManager& manager);
void RunCustomizeStatusBar(TCommandManager& manager);
void RunCustomizeToolbars(TCommandManager& manager);
void RunFactoryOptions(TCommandManager& manager);
void RunInstallToRemovable(TCommandManager& manager);
void RunOrganizeFavorites(TCommandManager& manager);
void RunSaveSelectedAsProject(TCommandManager& manager);
void RunSaveAsWebPage(TCommandManager& manager);
void RunSaveAsEbook(TCommandManager& manager);
// The spelling functions are divided: the check and its options are listed here, while ignored
// words, the dictionary and checking during typing are under SpellingCommands.cpp.
void RunSpellCheck(TCommandManager& manager);
void RunAutoCorrect(TCommandManager& manager);
void RunAutoCorrectOptions(TCommandManager& manager);
void RunTypingAssistance(TCommandManager& manager);
void RunHyphenation(TCommandManager& manager);
void RunAutoHyphenation(TCommandManager& manager);
void RunAddToTypingAssistance(TCommandManager& manager);
void RunEnvelopes(TCommandManager& manager);
void RunProjectNew(TCommandManager& manager);
void RunProjectOpen(TCommandManager& manager);
void RunProjectSave(TCommandManager& manager);
void RunProjectSaveAs(TCommandManager& manager);
// Closing a project has two functions because no flag is passed to say whether the documents stay
// open. The choice is made by which one is named.
void RunProjectClose(TCommandManager& manager);
void RunProjectCloseKeepDocuments(TCommandManager& manager);
// Six mail functions cover three scopes, the document, all documents and the selected ones, each
// plain or zipped: 3 x 2 = 6. The three Zip functions after them repeat the scopes without mail,
// so a new scope would mean three more declarations.
void RunSendByEmail(TCommandManager& manager);
void RunSendZippedByEmail(TCommandManager& manager);
void RunSendAllByEmail(TCommandManager& manager);
void RunSendAllZippedByEmail(TCommandManager& manager);
void RunSendSelectedByEmail(TCommandManager& manager);
void RunSendSelectedZippedByEmail(TCommandManager& manager);
void RunZipDocument(TCommandManager& manager);
void RunZipAllDocuments(TCommandManager& manager);
void RunZipSelectedDocuments(TCommandManager& manager);
void RunFileTool(TCommandManager& manager);

// FormatCommands.cpp
void RunNewStyle(TCommandManager& manager);
void RunEditStyle(TCommandManager& manager);
void RunRedefineStyleFromSelection(TCommandManager& manager);
void RunDeleteStyle(TCommandManager& manager);
void RunParagraphFormat(TCommandManager& manager);
void RunFontFormat(TCommandManager& manager);
// Eight functions cover four kinds of criterion, font, paragraph, style and language, each once
// for the find side and once for the replace side. The side is fixed by the name, so nothing at
// the call shows a mix-up between the two.
void RunFindFontFormat(TCommandManager& manager);
void RunReplaceFontFormat(TCommandManager& manager);
void RunFindParagraphFormat(TCommandManager& manager);
void RunReplaceParagraphFormat(TCommandManager& manager);
void RunFindStyle(TCommandManager& manager);
void RunReplaceStyle(TCommandManager& manager);
void RunFindLanguage(TCommandManager& manager);
void RunReplaceLanguage(TCommandManager& manager);
void RunHighlighter(TCommandManager& manager);
// RunFontColour in ParamCommands.cpp takes an argument; this one doesn't, so the two are not
// interchangeable.
void RunFontColourPen(TCommandManager& manager);
void RunSuperscript(TCommandManager& manager);
void RunSubscript(TCommandManager& manager);

// FormatStepCommands.cpp
void RunParagraphBorders(TCommandManager& manager);
void RunDocumentStyles(TCommandManager& manager);
void RunListDialog(TCommandManager& manager);
void RunBulletSymbol(TCommandManager& manager);
void RunBulletPicture(TCommandManager& manager);
void RunBulletsMenu(TCommandManager& manager);
void RunEditListFormatMenu(TCommandManager& manager);
// RunSelectList and RunSelectListLevel, later in this group, are separate functions from this one,
// although all three take only the manager.
void RunSelectListInDocument(TCommandManager& manager);
void RunIncludeSelectionInList(TCommandManager& manager);
void RunNewListFormatForSelection(TCommandManager& manager);
void RunApplyListFormat(TCommandManager& manager);
void RunEditListFormat(TCommandManager& manager);
void RunDeleteListFormat(TCommandManager& manager);
void RunApplyStyle(TCommandManager& manager);
void RunSelectStyleParagraphs(TCommandManager& manager);
void RunImportStyles(TCommandManager& manager);
void RunScaleFont(TCommandManager& manager);
void RunCopyParagraphFormat(TCommandManager& manager);
void RunPasteParagraphFormat(TCommandManager& manager);
// No step size is passed, so a caller can't choose how far one call moves the indent. The order
// within pairs also varies in this group: here the increase comes first, while for paragraph
// spacing the decrease does. Go by the name, not the position, when copying entries.
void RunIncreaseLeftIndent(TCommandManager& manager);
void RunDecreaseLeftIndent(TCommandManager& manager);
void RunIncreaseHangingIndent(TCommandManager& manager);
void RunDecreaseHangingIndent(TCommandManager& manager);
void RunToggleFirstLineIndent(TCommandManager& manager);
void RunToggleSpaceBefore(TCommandManager& manager);
void RunToggleSpaceAfter(TCommandManager& manager);
void RunToggleSpaceBeforeAfter(TCommandManager& manager);
void RunDecreaseSpaceBefore(TCommandManager& manager);
void RunIncreaseSpaceBefore(TCommandManager& manager);
void RunDecreaseSpaceAfter(TCommandManager& manager);
void RunIncreaseSpaceAfter(TCommandManager& manager);
void RunResetParagraphFormat(TCommandManager& manager);
void RunUpdateStyle(TCommandManager& manager);
// Two pairs concern list levels: Increase and Decrease here, Up and Down below. They are four
// separate functions, so don't treat one pair as an alias of the other without reading their
// definitions.
void RunIncreaseListLevel(TCommandManager& manager);
void RunDecreaseListLevel(TCommandManager& manager);
void RunListLevelUp(TCommandManager& manager);
void RunListLevelDown(TCommandManager& manager);
void RunShrinkBullets(TCommandManager& manager);
void RunGrowBullets(TCommandManager& manager);
void RunShrinkNumbers(TCommandManager& manager);
void RunGrowNumbers(TCommandManager& manager);
void RunRemoveList(TCommandManager& manager);
void RunConvertToManualList(TCommandManager& manager);
void RunRemoveBullets(TCommandManager& manager);
void RunRemoveNumbers(TCommandManager& manager);
void RunBulletFormat(TCommandManager& manager);
void RunSelectList(TCommandManager& manager);
void RunRestartBulletList(TCommandManager& manager);
void RunSelectListLevel(TCommandManager& manager);
// The OnePoint pair and the plain RunShrinkFont and RunGrowFont pair are separate functions. The
// step is not a parameter of either; an explicit size goes through RunFontSize, which takes an
// argument.
void RunShrinkFontOnePoint(TCommandManager& manager);
void RunGrowFontOnePoint(TCommandManager& manager);
void RunShrinkFont(TCommandManager& manager);
void RunGrowFont(TCommandManager& manager);
void RunCondenseText(TCommandManager& manager);
void RunExpandText(TCommandManager& manager);
void RunRaiseText(TCommandManager& manager);
void RunLowerText(TCommandManager& manager);
void RunCopyFontFormat(TCommandManager& manager);
void RunPasteFontFormat(TCommandManager& manager);
void RunShrinkToFewerPages(TCommandManager& manager);
void RunResetFontFormat(TCommandManager& manager);

// HeaderFooterCommands.cpp
void RunToggleDocumentText(TCommandManager& manager);
void RunSameAsPrevious(TCommandManager& manager);
void RunSwitchHeaderFooter(TCommandManager& manager);
void RunPreviousHeaderFooter(TCommandManager& manager);
void RunNextHeaderFooter(TCommandManager& manager);

// InsertCommands.cpp
void RunDeleteInsert(TCommandManager& manager);
// In this group and in InsertPlacementCommands.cpp, Insert is a noun, the thing being edited,
// renamed or placed. Elsewhere, as in RunInsertField, it is the verb.
void RunEditInsert(TCommandManager& manager);
void RunRenameInsert(TCommandManager& manager);

// InsertPlacementCommands.cpp
void RunCopyInsert(TCommandManager& manager);
void RunPlaceInsert(TCommandManager& manager);

// ListCommands.cpp
void RunTabs(TCommandManager& manager);
void RunStartNewList(TCommandManager& manager);
void RunContinuePreviousList(TCommandManager& manager);
void RunCopyBulletPicture(TCommandManager& manager);

// ObjectCommands.cpp
void RunWrapInline(TCommandManager& manager);
// Seven wrap functions are divided between two sources: five here, and RunWrapTight and
// RunWrapThrough in PictureCommands.cpp together with the functions for wrap points. A change
// meant for every wrap mode has to cover both.
void RunWrapSquare(TCommandManager& manager);
void RunWrapTopBottom(TCommandManager& manager);
void RunWrapInFrontOfText(TCommandManager& manager);
void RunWrapBehindText(TCommandManager& manager);
void RunFindSameFontFormat(TCommandManager& manager);
void RunFindSameParagraphFormat(TCommandManager& manager);
void RunFindSameFormat(TCommandManager& manager);
void RunSectionBreakNextPage(TCommandManager& manager);
void RunSectionBreakEvenPage(TCommandManager& manager);
void RunSelectDropCap(TCommandManager& manager);
void RunDeleteDropCap(TCommandManager& manager);
void RunInsertPageNumbers(TCommandManager& manager);
void RunInsertRowsAbove(TCommandManager& manager);
void RunInsertRowsBelow(TCommandManager& manager);
void RunInsertColumnsLeft(TCommandManager& manager);
void RunInsertColumnsRight(TCommandManager& manager);
void RunGridlines(TCommandManager& manager);
void RunMergeCells(TCommandManager& manager);
void RunSplitTable(TCommandManager& manager);
void RunDeleteCells(TCommandManager& manager);
void RunEqualizeRows(TCommandManager& manager);
void RunEqualizeColumns(TCommandManager& manager);
void RunRepeatHeaderRow(TCommandManager& manager);
// A merge has a direction, so there are two functions and no parameter for it.
void RunMergeSectionWithPrevious(TCommandManager& manager);
void RunMergeSectionWithNext(TCommandManager& manager);
void RunDeleteSection(TCommandManager& manager);
void RunPictureFormat(TCommandManager& manager);
// The functions for rules are spread over three sources: the format here, insertion in
// EditingToolCommands.cpp, and selecting and deleting in PictureCommands.cpp.
void RunRuleFormat(TCommandManager& manager);
void RunDropCapFormat(TCommandManager& manager);
void RunColumns(TCommandManager& manager);
void RunPageNumberFormat(TCommandManager& manager);
void RunInsertTable(TCommandManager& manager);
void RunInsertCells(TCommandManager& manager);
void RunTableProperties(TCommandManager& manager);
void RunSplitCells(TCommandManager& manager);
void RunTableToText(TCommandManager& manager);
void RunSectionProperties(TCommandManager& manager);
void RunGoToSection(TCommandManager& manager);
void RunSelectSectionInDocument(TCommandManager& manager);
// The suffix is needed to have a second function at all: RunGoToSection has the same parameter
// list, and two functions can't be overloads of one name with identical parameters. Check which of
// the two a command names before changing either.
void RunGoToSection2(TCommandManager& manager);
void RunNewFormatTemplate(TCommandManager& manager);
void RunFormatTemplateFont(TCommandManager& manager);
void RunFormatTemplateParagraph(TCommandManager& manager);
void RunFormatTemplateName(TCommandManager& manager);
void RunFormatTemplateHotKey(TCommandManager& manager);
void RunDeleteFormatTemplate(TCommandManager& manager);
void RunResetFormatPalette(TCommandManager& manager);
void RunPainterFromTemplate(TCommandManager& manager);
// RunApplyTemplate in PictureCommands.cpp is a separate function with the same type, although the
// other format template functions are listed here.
void RunApplyFormatTemplate(TCommandManager& manager);
void RunCompareFormats(TCommandManager& manager);

// ParamCommands.cpp
void RunAddToFavoritesFolder(TCommandManager& manager, const TCommandArg& argument);
// The functions of this group take a second parameter, so their type is void (*)(TCommandManager&,
// const TCommandArg&). A pointer to RunZoomTo can't be stored where void (*)(TCommandManager&) is
// expected, and moving a command between the shapes means changing its declaration, its definition
// and whatever names it. The argument is read-only and, being a const reference, may be bound to a
// temporary, so a function that needs it after returning must keep a copy.
void RunOpenLink(TCommandManager& manager, const TCommandArg& argument);
void RunGoTo(TCommandManager& manager, const TCommandArg& argument);
void RunInsertPictureDialog(TCommandManager& manager, const TCommandArg& argument);
void RunZoomTo(TCommandManager& manager, const TCommandArg& argument);
// One function with an argument, next to RunZoomIn, RunZoomOut and RunZoom100 in ViewCommands.cpp,
// which have none.
void RunZoomStep(TCommandManager& manager, const TCommandArg& argument);
void RunStyleByName(TCommandManager& manager, const TCommandArg& argument);
void RunTabStopsDialog(TCommandManager& manager, const TCommandArg& argument);
void RunOutlineLevel(TCommandManager& manager, const TCommandArg& argument);
void RunFontName(TCommandManager& manager, const TCommandArg& argument);
void RunFontSize(TCommandManager& manager, const TCommandArg& argument);
void RunFontColour(TCommandManager& manager, const TCommandArg& argument);
void RunUnderlineKind(TCommandManager& manager, const TCommandArg& argument);
void RunUnderlineColourValue(TCommandManager& manager, const TCommandArg& argument);
void RunParagraphShading(TCommandManager& manager, const TCommandArg& argument);

// PictureCommands.cpp
void RunSelectPicture(TCommandManager& manager);
void RunCopyPicture(TCommandManager& manager);
void RunDeletePicture(TCommandManager& manager);
void RunWrapTight(TCommandManager& manager);
void RunWrapThrough(TCommandManager& manager);
void RunEditWrapPoints(TCommandManager& manager);
void RunResetWrapPoints(TCommandManager& manager);
void RunMoveWithText(TCommandManager& manager);
void RunFixOnPage(TCommandManager& manager);
void RunSelectRule(TCommandManager& manager);
void RunDeleteRule(TCommandManager& manager);
void RunApplyTemplate(TCommandManager& manager);
void RunApplyFormatPainter(TCommandManager& manager);

// SelectionCommands.cpp
void RunSelectAll(TCommandManager& manager);
void RunSelectWord(TCommandManager& manager);
void RunSelectLine(TCommandManager& manager);
void RunSelectSentence(TCommandManager& manager);
void RunSelectParagraph(TCommandManager& manager);
void RunSelectPage(TCommandManager& manager);
// RunSelectSectionInDocument in ObjectCommands.cpp is a different function with the same
// signature.
void RunSelectSection(TCommandManager& manager);

// SpellingCommands.cpp
void RunIgnoreAlways(TCommandManager& manager);
void RunClearIgnoredWords(TCommandManager& manager);
void RunAddToDictionary(TCommandManager& manager);
void RunEditDictionary(TCommandManager& manager);
void RunSpellAsYouType(TCommandManager& manager);
void RunUnderlineMisspellings(TCommandManager& manager);
void RunDeleteDoubledWord(TCommandManager& manager);
void RunSpellWord(TCommandManager& manager);
void RunAutoReplaceOptions(TCommandManager& manager);
void RunNextMisspelling(TCommandManager& manager);

// ViewCommands.cpp
void RunZoomIn(TCommandManager& manager);
void RunZoomOut(TCommandManager& manager);
void RunZoom100(TCommandManager& manager);
void RunShowHorizontalRuler(TCommandManager& manager);
void RunShowVerticalRuler(TCommandManager& manager);
void RunSplit(TCommandManager& manager);
// Splitting and its removal are two functions, not a toggle. RunSplitHorizontal and
// RunSplitVertical, which name a direction, are in ViewPaneCommands.cpp.
void RunRemoveSplit(TCommandManager& manager);
void RunDraftPartialView(TCommandManager& manager);
void RunPageLayoutView(TCommandManager& manager);
void RunDraftView(TCommandManager& manager);
void RunCloseLeftBoard(TCommandManager& manager);
void RunCloseRightBoard(TCommandManager& manager);
void RunDocBarExtensions(TCommandManager& manager);
void RunDocBarSortButtons(TCommandManager& manager);
void RunDocBarVerticalButtons(TCommandManager& manager);
void RunDocBarCentredButtons(TCommandManager& manager);
void RunDocBarMaxWidth(TCommandManager& manager);
void RunStatusBarMaxWidth(TCommandManager& manager);
void RunPreviews(TCommandManager& manager);

// ViewBarCommands.cpp
void RunShowMarginBounds(TCommandManager& manager);
void RunShowFormattingMarks(TCommandManager& manager);
void RunHorizontalScrollBar(TCommandManager& manager);
void RunVerticalScrollBar(TCommandManager& manager);
void RunStatusBar(TCommandManager& manager);
void RunZoomOptions(TCommandManager& manager);
void RunSpotOptions(TCommandManager& manager);
void RunShowOtherSelections(TCommandManager& manager);
void RunSpot(TCommandManager& manager);
// Switching off has its own function beside RunSpot, since neither of them receives a state.
void RunSpotOff(TCommandManager& manager);
void RunColourModeAuto(TCommandManager& manager);
void RunCustomizeColourMode(TCommandManager& manager);

// ViewPaneCommands.cpp
void RunSplitHorizontal(TCommandManager& manager);
void RunSplitVertical(TCommandManager& manager);
void RunDimInactivePane(TCommandManager& manager);
void RunFollowLinksInOtherPane(TCommandManager& manager);
void RunMapExpandAll(TCommandManager& manager);
void RunMapCollapseAll(TCommandManager& manager);
void RunOutlineExpandAll(TCommandManager& manager);
void RunOutlineCollapseAll(TCommandManager& manager);
void RunOutlineDeleteHeadings(TCommandManager& manager);
// Deleting and selecting each come in two extents, headings alone or headings with their body
// text. For deletion a swapped name removes a different amount of text, and the identical types
// give no warning of it.
void RunOutlineDeleteHeadingsAndBody(TCommandManager& manager);
void RunOutlineHeadingsToBody(TCommandManager& manager);
void RunOutlineSelectHeadings(TCommandManager& manager);
void RunOutlineSelectHeadingsAndBody(TCommandManager& manager);
void RunOutlinePromote(TCommandManager& manager);
void RunOutlineDemote(TCommandManager& manager);
void RunOutlineCopy(TCommandManager& manager);

// WindowCommands.cpp
void RunTileHorizontally(TCommandManager& manager);
void RunTileVertically(TCommandManager& manager);
// The SideBySide functions are distinct from the Tile functions above, though both come as a
// horizontal and a vertical variant.
void RunSideBySideHorizontal(TCommandManager& manager);
void RunSideBySideVertical(TCommandManager& manager);
void RunWebSite(TCommandManager& manager);
void RunLatestNews(TCommandManager& manager);

} // namespace shell
