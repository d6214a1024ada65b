// The command categories: each lists its commands in display order, and the commands of its
// default command bar in bar order. A command may be listed by more than one category; the members
// of a family are listed by none.

#include "shell/commands/CommandCategories.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace shell {

namespace categorylists {

using T = TCommandId;

// Keeps fixed tables of command ids per category and answers three questions from them: a
// category's commands, its default bar, and the first category that lists a command. The arrays
// are paired up in Lists, which is checked at compile time. From Lists one set of flat number
// tables is built, also at compile time, and the two span functions cut their slices out of it by
// category index. The search for a command's category walks Lists itself. Nothing is filled in at
// run time, so no call has to come first, and returned spans stay valid for the whole run.
constexpr TCommandId FileCommands[] = {T::FileNew,
                                       T::FileNewFromTemplate,
                                       T::NewRtfDocument,
                                       T::NewDocDocument,
                                       T::NewDocxDocument,
                                       T::NewTextDocument,
                                       T::NewCodDocument,
                                       T::DocumentFormats,
                                       T::FileOpen,
                                       T::AddToFavorites,
                                       T::OrganizeFavorites,
                                       T::OpenTemplate,
                                       T::ApplyTemplate,
                                       T::FileSave,
                                       T::FileSaveAs,
                                       T::SaveAsTemplate,
                                       T::SaveAsEbook,
                                       T::SaveAsWebPage,
                                       T::ZipDocument,
                                       T::SaveCopyAs,
                                       T::CreateBackup,
                                       T::FileSaveAll,
                                       T::ZipAllDocuments,
                                       T::BatchConversion,
                                       T::ViewBackups,
                                       T::BackupOptions,
                                       T::DocumentProperties,
                                       T::PageSetup,
                                       T::ToggleOrientation,
                                       T::ShrinkToFewerPages,
                                       T::PrintPreview,
                                       T::FilePrint,
                                       T::SendByEmail,
                                       T::SendZippedByEmail,
                                       T::SendAllByEmail,
                                       T::SendAllZippedByEmail,
                                       T::FileClose,
                                       T::DeleteDocumentFile,
                                       T::FileCloseAll,
                                       T::ProjectNew,
                                       T::ProjectOpen,
                                       T::Exit};
// A bar follows its own order, not that of the command list: FileSave comes before AddToFavorites
// here and after it above. Its 22 entries must all be among the 42 above, or the static assertion
// further down stops the build.
constexpr TCommandId FileBar[] = {
    T::FileNew,         T::FileOpen,           T::FileSave,           T::AddToFavorites, T::FileSaveAs,
    T::SendByEmail,     T::DocumentProperties, T::PageSetup,          T::PrintPreview,   T::FilePrint,
    T::OpenTemplate,    T::ToggleOrientation,  T::ShrinkToFewerPages, T::BackupOptions,  T::SaveAsEbook,
    T::SaveAsWebPage,   T::ZipDocument,        T::FileSaveAll,        T::ProjectNew,     T::ProjectOpen,
    T::BatchConversion, T::FileCloseAll};
// The longest of the lists, with 65 commands. A new one can go anywhere in it, as the positions of
// the categories behind it are worked out from the list sizes and not written down.
constexpr TCommandId EditCommands[] = {T::Undo,
                                       T::Redo,
                                       T::UndoAll,
                                       T::RedoAll,
                                       T::EditCopy,
                                       T::EditCut,
                                       T::EditPaste,
                                       T::EditPastePlain,
                                       T::PasteSpecial,
                                       T::Find,
                                       T::Replace,
                                       T::FindNext,
                                       T::RepeatFind,
                                       T::ReplaceNext,
                                       T::ReplaceAllNext,
                                       T::GoToDialog,
                                       T::BrowseRecentPlaces,
                                       T::PreviousBookmark,
                                       T::NextBookmark,
                                       T::GoToFootnote,
                                       T::GoToEndnote,
                                       T::PreviousFootnote,
                                       T::NextFootnote,
                                       T::PreviousEndnote,
                                       T::NextEndnote,
                                       T::EditClear,
                                       T::DeleteBackward,
                                       T::DeleteLine,
                                       T::DeletePreviousWord,
                                       T::DeleteNextWord,
                                       T::DeleteToLineStart,
                                       T::DeleteToLineEnd,
                                       T::SelectAll,
                                       T::SelectWord,
                                       T::SelectSentence,
                                       T::SelectLine,
                                       T::SelectParagraph,
                                       T::SelectPage,
                                       T::SelectSection,
                                       T::ShowOtherSelections,
                                       T::DuplicateSelection,
                                       T::InvertSelection,
                                       T::SaveSelection,
                                       T::AddSelectionToInserts,
                                       T::ChangeCase,
                                       T::UpperCase,
                                       T::LowerCase,
                                       T::ToggleCase,
                                       T::SentenceCase,
                                       T::TitleCase,
                                       T::JoinParagraphs,
                                       T::SplitParagraphs,
                                       T::SortAscending,
                                       T::SortDescending,
                                       T::MoveParagraphDown,
                                       T::MoveParagraphUp,
                                       T::InsertOverwrite,
                                       T::ConvertKeyboardLayout,
                                       T::ConvertToNextKeyboardLayout,
                                       T::ToggleClipCollector,
                                       T::CollectorCopy,
                                       T::CollectorCut,
                                       T::CollectorPaste,
                                       T::CollectorClear,
                                       T::CollectorStoresEverything};
// EditCut stands before EditCopy here although the command list has them the other way round, and
// the same goes for CollectorClear and CollectorPaste. The checks look at membership and repeats,
// never at the order of one list against the other.
constexpr TCommandId EditBar[] = {T::Undo,
                                  T::Redo,
                                  T::Find,
                                  T::EditCut,
                                  T::EditCopy,
                                  T::EditPaste,
                                  T::EditClear,
                                  T::SelectAll,
                                  T::ShowOtherSelections,
                                  T::JoinParagraphs,
                                  T::DuplicateSelection,
                                  T::SaveSelection,
                                  T::SplitParagraphs,
                                  T::InvertSelection,
                                  T::AddSelectionToInserts,
                                  T::ChangeCase,
                                  T::SortAscending,
                                  T::SortDescending,
                                  T::UndoAll,
                                  T::RedoAll,
                                  T::GoToDialog,
                                  T::ToggleClipCollector,
                                  T::CollectorCopy,
                                  T::CollectorCut,
                                  T::CollectorClear,
                                  T::CollectorPaste,
                                  T::CollectorStoresEverything};
// CopyAllFormat and PasteAllFormat are listed here and again for paragraphs. A repeat across
// categories passes the checks, which look for repeats within one list only. A search by id stops
// at this list, since Font comes before Paragraph.
constexpr TCommandId FontCommands[] = {T::FontName,
                                       T::FontList,
                                       T::FontSize,
                                       T::FontSizeList,
                                       T::ShrinkFont,
                                       T::GrowFont,
                                       T::ScaleFont,
                                       T::Bold,
                                       T::Italic,
                                       T::Underline,
                                       T::UnderlineWords,
                                       T::UnderlineDouble,
                                       T::UnderlineDotted,
                                       T::UnderlineDash,
                                       T::UnderlineLongDash,
                                       T::UnderlineDashDot,
                                       T::UnderlineWave,
                                       T::UnderlineDoubleWave,
                                       T::UnderlineHeavyWave,
                                       T::UnderlineColour,
                                       T::Strikeout,
                                       T::DoubleStrikeout,
                                       T::Highlighting,
                                       T::FontColourMode,
                                       T::FormatPainter,
                                       T::Superscript,
                                       T::Subscript,
                                       T::RaiseText,
                                       T::LowerText,
                                       T::AllCaps,
                                       T::SmallCaps,
                                       T::Shadow,
                                       T::ExpandText,
                                       T::CondenseText,
                                       T::GrowFontOnePoint,
                                       T::ShrinkFontOnePoint,
                                       T::CopyFontFormat,
                                       T::PasteFontFormat,
                                       T::CopyAllFormat,
                                       T::PasteAllFormat,
                                       T::ResetFontFormat,
                                       T::FontFormat};
// FontList and FontSizeList are listed above but have no place here, nor have CopyAllFormat and
// PasteAllFormat. Leaving a command off a bar needs no marker of any kind, because the length of
// the bar is stored apart from that of the list.
constexpr TCommandId FontBar[] = {T::FontName,        T::FontSize,         T::Bold,
                                  T::Italic,          T::Underline,        T::Strikeout,
                                  T::Highlighting,    T::FontColourMode,   T::FormatPainter,
                                  T::Superscript,     T::Subscript,        T::RaiseText,
                                  T::LowerText,       T::AllCaps,          T::SmallCaps,
                                  T::UnderlineColour, T::DoubleStrikeout,  T::ExpandText,
                                  T::CondenseText,    T::GrowFontOnePoint, T::ShrinkFontOnePoint,
                                  T::CopyFontFormat,  T::PasteFontFormat,  T::ResetFontFormat,
                                  T::FontFormat};
// The two format commands shared with Font keep their place in the display order here, but
// FirstCategoryOf never gives Paragraph for them. Code that starts from the id ends up at Font,
// while code that starts from the category sees them in both.
constexpr TCommandId ParagraphCommands[] = {T::StyleByName,
                                            T::StyleList,
                                            T::UpdateStyle,
                                            T::AlignLeft,
                                            T::AlignCentre,
                                            T::AlignRight,
                                            T::AlignJustify,
                                            T::Bullets,
                                            T::Numbering,
                                            T::OutlineList,
                                            T::DecreaseLeftIndent,
                                            T::IncreaseLeftIndent,
                                            T::ToggleFirstLineIndent,
                                            T::IncreaseHangingIndent,
                                            T::DecreaseHangingIndent,
                                            T::SpaceBeforeAfter,
                                            T::ToggleSpaceBefore,
                                            T::ToggleSpaceAfter,
                                            T::ToggleSpaceBeforeAfter,
                                            T::DecreaseSpaceBefore,
                                            T::IncreaseSpaceBefore,
                                            T::DecreaseSpaceAfter,
                                            T::IncreaseSpaceAfter,
                                            T::LineSpacingSingle,
                                            T::LineSpacingOneAndHalf,
                                            T::LineSpacingDouble,
                                            T::DocumentStyles,
                                            T::KeepWithNext,
                                            T::KeepLinesTogether,
                                            T::PageBreakBefore,
                                            T::WidowControl,
                                            T::NoSpaceBetweenSameStyle,
                                            T::Tabs,
                                            T::ParagraphBorders,
                                            T::ListDialog,
                                            T::OutlineLevel,
                                            T::CopyParagraphFormat,
                                            T::PasteParagraphFormat,
                                            T::CopyAllFormat,
                                            T::PasteAllFormat,
                                            T::ResetParagraphFormat,
                                            T::ParagraphFormat};
// Takes 25 of the 42 commands. UpdateStyle is third in the list above but follows PageBreakBefore
// here, so an index into one list says nothing about the other.
constexpr TCommandId ParagraphBar[] = {T::StyleByName,
                                       T::AlignLeft,
                                       T::AlignCentre,
                                       T::AlignRight,
                                       T::AlignJustify,
                                       T::Bullets,
                                       T::Numbering,
                                       T::OutlineList,
                                       T::DecreaseLeftIndent,
                                       T::IncreaseLeftIndent,
                                       T::ToggleFirstLineIndent,
                                       T::SpaceBeforeAfter,
                                       T::LineSpacingSingle,
                                       T::LineSpacingOneAndHalf,
                                       T::LineSpacingDouble,
                                       T::DocumentStyles,
                                       T::KeepWithNext,
                                       T::KeepLinesTogether,
                                       T::PageBreakBefore,
                                       T::UpdateStyle,
                                       T::CopyParagraphFormat,
                                       T::PasteParagraphFormat,
                                       T::ResetParagraphFormat,
                                       T::ParagraphBorders,
                                       T::ParagraphFormat};
// The spaces, dashes, quotes and section breaks in this list are not on the bar below; a command
// list may hold as many such entries as needed. Its 50 commands fill positions 191 to 240 of the
// flat table.
constexpr TCommandId InsertCommands[] = {T::InsertSpecialCharacter,
                                         T::InsertParagraphMark,
                                         T::InsertLineBreak,
                                         T::InsertPageBreak,
                                         T::InsertTab,
                                         T::InsertNoBreakSpace,
                                         T::InsertEmSpace,
                                         T::InsertEnSpace,
                                         T::InsertQuarterEmSpace,
                                         T::InsertNoBreakHyphen,
                                         T::InsertOptionalHyphen,
                                         T::InsertEllipsis,
                                         T::InsertEmDash,
                                         T::InsertEnDash,
                                         T::InsertEnglishSingleQuoteOpen,
                                         T::InsertEnglishSingleQuoteClose,
                                         T::InsertEnglishDoubleQuoteOpen,
                                         T::InsertEnglishDoubleQuoteClose,
                                         T::InsertFrenchQuoteOpen,
                                         T::InsertFrenchQuoteClose,
                                         T::InsertGermanQuoteOpen,
                                         T::InsertGermanQuoteClose,
                                         T::InsertColumnBreak,
                                         T::InsertSectionBreakContinuous,
                                         T::InsertSectionBreakNextPage,
                                         T::InsertSectionBreakEvenPage,
                                         T::InsertSectionBreakOddPage,
                                         T::InsertDate,
                                         T::InsertTime,
                                         T::InsertDateTime,
                                         T::InsertFile,
                                         T::InsertPicture,
                                         T::InsertHorizontalRule,
                                         T::InsertDropCap,
                                         T::Columns,
                                         T::InsertNote,
                                         T::InsertFootnote,
                                         T::InsertEndnote,
                                         T::InsertHyperlink,
                                         T::NewBookmark,
                                         T::ShowBookmarks,
                                         T::InsertTable,
                                         T::InsertContents,
                                         T::NewIndexEntry,
                                         T::AutoIndex,
                                         T::IndexDialog,
                                         T::InsertField,
                                         T::UpdateFields,
                                         T::InsertPageNumbers,
                                         T::InsertAddresses};
// These 22 entries go to positions 191 to 212 of the bar table, and 213 to 240, the rest of the
// room reserved for Insert, stay zero.
constexpr TCommandId InsertBar[] = {T::InsertSpecialCharacter,
                                    T::InsertDate,
                                    T::InsertTime,
                                    T::InsertFile,
                                    T::InsertPicture,
                                    T::Columns,
                                    T::InsertNote,
                                    T::InsertHyperlink,
                                    T::NewBookmark,
                                    T::InsertTable,
                                    T::InsertDateTime,
                                    T::InsertContents,
                                    T::NewIndexEntry,
                                    T::IndexDialog,
                                    T::InsertFootnote,
                                    T::InsertEndnote,
                                    T::InsertField,
                                    T::UpdateFields,
                                    T::InsertHorizontalRule,
                                    T::InsertPageNumbers,
                                    T::InsertAddresses,
                                    T::InsertDropCap};
// The lists know single ids only, not ranges, so Document1 to Document9 each need an entry of
// their own to be found by FirstCategoryOf.
constexpr TCommandId ViewCommands[] = {T::ZoomTo,
                                       T::ZoomList,
                                       T::ZoomWholePage,
                                       T::ZoomTwoPages,
                                       T::ZoomPageWidth,
                                       T::ZoomTextWidth,
                                       T::Zoom100,
                                       T::ZoomOut,
                                       T::ZoomIn,
                                       T::Magnifier,
                                       T::ZoomOptions,
                                       T::ColourModeAuto,
                                       T::ColourModeLight,
                                       T::ColourModeDark,
                                       T::ColourModeCustom,
                                       T::DraftPartialView,
                                       T::DraftView,
                                       T::PageLayoutView,
                                       T::ToggleWhiteSpace,
                                       T::CentreDocumentWindow,
                                       T::ShowFormattingMarks,
                                       T::Spot,
                                       T::FullScreen,
                                       T::ShowToolbars,
                                       T::HideToolbars,
                                       T::AutoHideToolbars,
                                       T::ControlBoard,
                                       T::HeaderFooter,
                                       T::ShowHorizontalRuler,
                                       T::ShowVerticalRuler,
                                       T::ShowMarginBounds,
                                       T::HorizontalScrollBar,
                                       T::VerticalScrollBar,
                                       T::DocumentBar,
                                       T::StatusBar,
                                       T::HandScrolling,
                                       T::Split,
                                       T::SideBySideWith,
                                       T::Cascade,
                                       T::TileHorizontally,
                                       T::TileVertically,
                                       T::MinimizeAll,
                                       T::RestoreAll,
                                       T::ActivateDocumentWindow,
                                       T::Document1,
                                       T::Document2,
                                       T::Document3,
                                       T::Document4,
                                       T::Document5,
                                       T::Document6,
                                       T::Document7,
                                       T::Document8,
                                       T::Document9};
// Holds 14 of the 53 commands; none of the zoom, colour mode or Document1 to Document9 entries is
// among them. Split is the command of that name here, while the category called Split has its own
// list further down.
constexpr TCommandId ViewBar[] = {
    T::ShowFormattingMarks, T::FullScreen,       T::ControlBoard, T::HeaderFooter,    T::ShowHorizontalRuler,
    T::ShowVerticalRuler,   T::ShowMarginBounds, T::Spot,         T::SideBySideWith,  T::Cascade,
    T::TileHorizontally,    T::TileVertically,   T::Split,        T::ToggleWhiteSpace};
// Options is listed under Help as well. Tools comes earlier in category order, so a search by id
// gives Tools for it.
constexpr TCommandId ToolsCommands[] = {
    T::SpellCheck,         T::NextMisspelling,   T::AddToDictionary,       T::TextLanguage,
    T::DefaultLanguage,    T::Hyphenation,       T::AutoHyphenation,       T::AutoCorrect,
    T::AutoCorrectOptions, T::TypingAssistance,  T::AddToTypingAssistance, T::Statistics,
    T::Thesaurus,          T::Envelopes,         T::CalculateToClipboard,  T::InstallToRemovable,
    T::QuickSetup,         T::CustomizeToolbars, T::HotKeySettings,        T::CustomizeStatusBar,
    T::SoundSettings,      T::Options,           T::FactoryOptions};
// Options is not among these 8 although the Tools list has it; the Help bar carries it instead. A
// bar is checked against its own category's list only, so a command shared by two categories can
// be on one bar and not on the other.
constexpr TCommandId ToolsBar[] = {T::SpellCheck,  T::TextLanguage,        T::Hyphenation,
                                   T::AutoCorrect, T::TypingAssistance,    T::Statistics,
                                   T::Envelopes,   T::CalculateToClipboard};
// The first list after the three custom categories. Those have no commands and take no room, so it
// starts at position 317, right behind the last Tools command at 316.
constexpr TCommandId LinkHistoryCommands[] = {T::LinkHistoryBack, T::LinkHistoryForward, T::CloseLinkHistory};
// The same commands in the same order as above, but an array of its own. A change to one does not
// carry over to the other, and a command taken out of the first alone stops the build.
constexpr TCommandId LinkHistoryBar[] = {T::LinkHistoryBack, T::LinkHistoryForward, T::CloseLinkHistory};
constexpr TCommandId HyperlinkCommands[] = {T::EditHyperlink,  T::OpenHyperlink,    T::SelectHyperlink,
                                            T::CopyHyperlink,  T::DisableHyperlink, T::HyperlinkToUrl,
                                            T::DeleteHyperlink};
// All 7 commands of the list above, with the last two swapped. When a bar holds the whole list,
// its room in the bar table is filled to the end and no slot stays zero.
constexpr TCommandId HyperlinkBar[] = {T::EditHyperlink, T::OpenHyperlink,    T::SelectHyperlink,
                                       T::CopyHyperlink, T::DisableHyperlink, T::DeleteHyperlink,
                                       T::HyperlinkToUrl};
constexpr TCommandId ContentsCommands[] = {T::EditContents,   T::UpdateContents, T::UpdateContentsPageNumbers,
                                           T::SelectContents, T::CopyContents,   T::DisableContents,
                                           T::DeleteContents};
// The same 7 commands in another order: UpdateContents moves from second to fifth place and
// UpdateContentsPageNumbers to the end.
constexpr TCommandId ContentsBar[] = {
    T::EditContents,   T::DisableContents, T::SelectContents,           T::CopyContents,
    T::UpdateContents, T::DeleteContents,  T::UpdateContentsPageNumbers};
constexpr TCommandId IndexCommands[] = {T::EditIndex, T::UpdateIndex,  T::SelectIndex,
                                        T::CopyIndex, T::DisableIndex, T::DeleteIndex};
// UpdateIndex and DisableIndex change places against the list above; the other four stay where
// they were.
constexpr TCommandId IndexBar[] = {T::EditIndex, T::DisableIndex, T::SelectIndex,
                                   T::CopyIndex, T::UpdateIndex,  T::DeleteIndex};
// ProjectNew and ProjectOpen belong to File as well, and File is searched first, so
// FirstCategoryOf gives File for these two and Project for the other four.
constexpr TCommandId ProjectCommands[] = {T::ProjectNew,    T::ProjectOpen,  T::ProjectSave,
                                          T::ProjectSaveAs, T::ProjectClose, T::ProjectCloseKeepDocuments};
// Leaves out the two commands shared with File and puts ProjectCloseKeepDocuments before
// ProjectClose, the reverse of the list above.
constexpr TCommandId ProjectBar[] = {T::ProjectSave, T::ProjectSaveAs, T::ProjectCloseKeepDocuments,
                                     T::ProjectClose};
constexpr TCommandId HeaderFooterCommands[] = {
    T::PreviousHeaderFooter, T::NextHeaderFooter,   T::SwitchHeaderFooter,
    T::InsertPageNumber,     T::InsertPageCount,    T::PageNumberFormat,
    T::SameAsPrevious,       T::ToggleDocumentText, T::CloseHeaderFooter};
// The 9 commands above in the same order. A command added to the list alone is accepted and simply
// does not appear on the bar, while one added here alone stops the build.
constexpr TCommandId HeaderFooterBar[] = {
    T::PreviousHeaderFooter, T::NextHeaderFooter,   T::SwitchHeaderFooter,
    T::InsertPageNumber,     T::InsertPageCount,    T::PageNumberFormat,
    T::SameAsPrevious,       T::ToggleDocumentText, T::CloseHeaderFooter};
constexpr TCommandId BulletsCommands[] = {T::BulletsMenu,       T::BulletFormat,      T::RestartBulletList,
                                          T::ShrinkBullets,     T::GrowBullets,       T::RemoveList,
                                          T::IncreaseListLevel, T::DecreaseListLevel, T::RemoveBullets,
                                          T::BulletSymbol,      T::BulletPicture,     T::CopyBulletPicture};
// All 12 commands in list order. Each array is tested for repeats on its own, so a command entered
// twice here is caught even when the list above names it once.
constexpr TCommandId BulletsBar[] = {T::BulletsMenu,       T::BulletFormat,      T::RestartBulletList,
                                     T::ShrinkBullets,     T::GrowBullets,       T::RemoveList,
                                     T::IncreaseListLevel, T::DecreaseListLevel, T::RemoveBullets,
                                     T::BulletSymbol,      T::BulletPicture,     T::CopyBulletPicture};
constexpr TCommandId NumbersCommands[] = {
    T::EditListFormatMenu, T::SelectList,          T::SelectListLevel,     T::ShrinkNumbers,
    T::GrowNumbers,        T::ConvertToManualList, T::ListLevelUp,         T::ListLevelDown,
    T::RemoveNumbers,      T::StartNewList,        T::ContinuePreviousList};
// All 11 commands in list order. They begin at position 367 in both flat tables, since a category
// starts at the same position in each.
constexpr TCommandId NumbersBar[] = {T::EditListFormatMenu, T::SelectList,          T::SelectListLevel,
                                     T::ShrinkNumbers,      T::GrowNumbers,         T::ConvertToManualList,
                                     T::ListLevelUp,        T::ListLevelDown,       T::RemoveNumbers,
                                     T::StartNewList,       T::ContinuePreviousList};
constexpr TCommandId SideBySideCommands[] = {T::ResetSideBySide,      T::SynchronousScrolling,
                                             T::SideBySideHorizontal, T::SideBySideVertical,
                                             T::SwapSideBySide,       T::CloseSideBySide};
constexpr TCommandId SideBySideBar[] = {T::ResetSideBySide,      T::SynchronousScrolling,
                                        T::SideBySideHorizontal, T::SideBySideVertical,
                                        T::SwapSideBySide,       T::CloseSideBySide};
constexpr TCommandId TableCommands[] = {
    T::TableProperties, T::TableSelectMenu, T::Gridlines,       T::CellAlignment, T::CellShading,
    T::MergeCells,      T::SplitCells,      T::TableInsertMenu, T::DeleteCells,   T::EqualizeColumns,
    T::EqualizeRows,    T::RepeatHeaderRow, T::SplitTable,      T::TableToText};
// All 14 commands, with MergeCells and TableInsertMenu moved ahead of CellShading and the rest in
// list order.
constexpr TCommandId TableBar[] = {
    T::TableProperties, T::TableSelectMenu, T::Gridlines,  T::CellAlignment, T::MergeCells,
    T::TableInsertMenu, T::CellShading,     T::SplitCells, T::DeleteCells,   T::EqualizeColumns,
    T::EqualizeRows,    T::RepeatHeaderRow, T::SplitTable, T::TableToText};
constexpr TCommandId PictureCommands[] = {
    T::PictureFormat, T::PastePicture, T::SavePictureAs, T::SelectPicture, T::CopyPicture, T::ReduceColours,
    T::DeletePicture, T::BringToFront, T::SendToBack,    T::BringForward,  T::SendBackward};
// Holds 8 of the 11: PictureFormat, BringForward and SendBackward are left out, and the others
// keep their order.
constexpr TCommandId PictureBar[] = {T::PastePicture,  T::SavePictureAs, T::SelectPicture, T::CopyPicture,
                                     T::ReduceColours, T::DeletePicture, T::BringToFront,  T::SendToBack};
constexpr TCommandId RuleCommands[] = {T::RuleFormat, T::SelectRule, T::DeleteRule};
constexpr TCommandId RuleBar[] = {T::RuleFormat, T::SelectRule, T::DeleteRule};
// NoteOptions opens this list and also those of Endnote and Notes. A search by id gives Footnote
// for it, the first of the three in category order.
constexpr TCommandId FootnoteCommands[] = {T::NoteOptions,    T::ShowFootnote,     T::SelectFootnoteReference,
                                           T::SelectFootnote, T::ConvertToEndnote, T::DeleteFootnote};
constexpr TCommandId FootnoteBar[] = {T::NoteOptions,    T::ShowFootnote,     T::SelectFootnoteReference,
                                      T::SelectFootnote, T::ConvertToEndnote, T::DeleteFootnote};
constexpr TCommandId EndnoteCommands[] = {T::NoteOptions,   T::ShowEndnote,       T::SelectEndnoteReference,
                                          T::SelectEndnote, T::ConvertToFootnote, T::DeleteEndnote};
constexpr TCommandId EndnoteBar[] = {T::NoteOptions,   T::ShowEndnote,       T::SelectEndnoteReference,
                                     T::SelectEndnote, T::ConvertToFootnote, T::DeleteEndnote};
// Of these 7 only SwapNotes and DeleteNotes lead from their id to Notes; the other five are met
// earlier, in the footnote or the endnote list.
constexpr TCommandId NotesCommands[] = {
    T::NoteOptions,   T::SwapNotes,  T::SelectFootnoteReference, T::SelectFootnote, T::SelectEndnoteReference,
    T::SelectEndnote, T::DeleteNotes};
constexpr TCommandId NotesBar[] = {
    T::NoteOptions,   T::SwapNotes,  T::SelectFootnoteReference, T::SelectFootnote, T::SelectEndnoteReference,
    T::SelectEndnote, T::DeleteNotes};
constexpr TCommandId SectionBreakCommands[] = {T::ChangeSectionBreak, T::SectionBreakNextPage,
                                               T::SectionBreakEvenPage, T::SectionProperties};
constexpr TCommandId SectionBreakBar[] = {T::ChangeSectionBreak, T::SectionBreakNextPage,
                                          T::SectionBreakEvenPage, T::SectionProperties};
constexpr TCommandId SpotCommands[] = {T::SpotOptions, T::SpotOff};
constexpr TCommandId SpotBar[] = {T::SpotOptions, T::SpotOff};
constexpr TCommandId SplitCommands[] = {T::SwapPanes, T::SwitchPane, T::SplitOptions, T::RemoveSplit};
// SwitchPane is the one command of the list above that is left off this bar.
constexpr TCommandId SplitBar[] = {T::SwapPanes, T::SplitOptions, T::RemoveSplit};
constexpr TCommandId DropCapCommands[] = {T::DropCapFormat, T::SelectDropCap, T::DeleteDropCap};
constexpr TCommandId DropCapBar[] = {T::DropCapFormat, T::SelectDropCap, T::DeleteDropCap};
// Magnifier is listed under View too, which is searched first, so only ClosePrintPreview leads
// from its id to Preview.
constexpr TCommandId PreviewCommands[] = {T::Magnifier, T::ClosePrintPreview};
constexpr TCommandId PreviewBar[] = {T::Magnifier, T::ClosePrintPreview};
constexpr TCommandId HelpCommands[] = {T::Help,       T::HelpContents, T::CheckForUpdates, T::WebSite,
                                       T::LatestNews, T::About,        T::Options};
// Options is on this bar although a search by its id gives Tools; a bar goes by the list of its
// own category and not by that search.
constexpr TCommandId HelpBar[] = {T::Help, T::WebSite, T::Options};

// One row of Lists. The spans view the arrays above and own nothing, which works because those
// arrays have static storage. A row written with empty braces has two empty spans and adds no ids
// to the tables.
struct TCategoryList {
    // Must equal the row's index in Lists, since later code finds a category's data by position.
    TCategory Category;
    // Its length decides how much room the category takes in both flat tables, the one for bars
    // included.
    std::span<const TCommandId> Commands;
    // A choice from Commands without repeats, in any order, and so never longer than Commands.
    std::span<const TCommandId> Bar;
};

/// In category order (checked below).
constexpr TCategoryList Lists[] = {
    {TCategory::File, FileCommands, FileBar},
    {TCategory::Edit, EditCommands, EditBar},
    {TCategory::Font, FontCommands, FontBar},
    {TCategory::Paragraph, ParagraphCommands, ParagraphBar},
    {TCategory::Insert, InsertCommands, InsertBar},
    {TCategory::View, ViewCommands, ViewBar},
    {TCategory::Tools, ToolsCommands, ToolsBar},
    {TCategory::Custom1, {}, {}},
    {TCategory::Custom2, {}, {}},
    {TCategory::Custom3, {}, {}},
    {TCategory::LinkHistory, LinkHistoryCommands, LinkHistoryBar},
    {TCategory::Hyperlink, HyperlinkCommands, HyperlinkBar},
    {TCategory::Contents, ContentsCommands, ContentsBar},
    {TCategory::Index, IndexCommands, IndexBar},
    {TCategory::Project, ProjectCommands, ProjectBar},
    {TCategory::HeaderFooter, HeaderFooterCommands, HeaderFooterBar},
    {TCategory::Bullets, BulletsCommands, BulletsBar},
    {TCategory::Numbers, NumbersCommands, NumbersBar},
    {TCategory::SideBySide, SideBySideCommands, SideBySideBar},
    {TCategory::Table, TableCommands, TableBar},
    {TCategory::Picture, PictureCommands, PictureBar},
    {TCategory::Rule, RuleCommands, RuleBar},
    {TCategory::Footnote, FootnoteCommands, FootnoteBar},
    {TCategory::Endnote, EndnoteCommands, EndnoteBar},
    {TCategory::Notes, NotesCommands, NotesBar},
    {TCategory::SectionBreak, SectionBreakCommands, SectionBreakBar},
    {TCategory::Spot, SpotCommands, SpotBar},
    {TCategory::Split, SplitCommands, SplitBar},
    {TCategory::DropCap, DropCapCommands, DropCapBar},
    {TCategory::Preview, PreviewCommands, PreviewBar},
    {TCategory::Help, HelpCommands, HelpBar},
    {TCategory::DocumentBar, {}, {}},
};

// Comes to 32, as DocumentBar has the value 31. DocumentBar has to stay the last category: one
// placed after it would lie outside this count, while one inserted before it raises the count to
// 33, and the build then fails until Lists has a row for it.
constexpr size_t CategoryKindCount = size_t(TCategory::DocumentBar) + 1;

/// Fails to compile when the lists are out of category order, a list names a command twice, or a
/// default bar holds a command its category does not list.
constexpr bool ListsAreSound()
{
    // Tested first because the table building reads Lists by index up to this count; one row too
    // few or too many ends the check here.
    if (std::size(Lists) != CategoryKindCount)
        return false;
    for (size_t i = 0; i < std::size(Lists); ++i) {
        const TCategoryList& list = Lists[i];
        // Row index and category value must agree, or CategoryCommands would hand out the commands
        // of another category. Swapping the rows of Spot, 26, and Split, 27, makes this fail at i
        // = 26.
        if (size_t(list.Category) != i)
            return false;
        // The inner loop starts behind j, so each pair is compared once and no command is matched
        // with itself. The 65 edit commands take 65 * 64 / 2 = 2080 comparisons, all made by the
        // compiler.
        for (size_t j = 0; j < list.Commands.size(); ++j)
            for (size_t k = j + 1; k < list.Commands.size(); ++k)
                if (list.Commands[j] == list.Commands[k])
                    return false;
        // An empty bar, as in the custom categories, skips this loop and passes.
        for (size_t j = 0; j < list.Bar.size(); ++j) {
            // Together with the repeat test below, this proves that a bar is no longer than its
            // command list. MakeCategoryNumbers relies on that when it gives both the same amount
            // of room.
            if (std::find(list.Commands.begin(), list.Commands.end(), list.Bar[j]) == list.Commands.end())
                return false;
            // Repeats need a test of their own here: a command listed once by the category but
            // twice on the bar would pass the search above both times.
            for (size_t k = j + 1; k < list.Bar.size(); ++k)
                if (list.Bar[j] == list.Bar[k])
                    return false;
        }
    }
    return true;
}
// Has the check run during compilation, so a wrong edit to any list shows up as a build error and
// costs nothing at run time.
static_assert(ListsAreSound(), "one list per category, in category order, each command once, each bar "
                               "command listed by its category");

// Gives the size of both flat tables. A command listed by two categories counts twice, as each
// category needs its own copy inside its slice. As the lists stand the sum is 453, with Options in
// it once for Tools and once for Help.
constexpr size_t CountListed()
{
    size_t count = 0;
    // The bars are not added, since each one fits in the room its command list takes.
    for (const TCategoryList& list : Lists)
        count += list.Commands.size();
    return count;
}

/// Every category's commands in display order and its default bar's in bar order, one after the
/// other in category order, as the numbers the bars and the settings keep.
struct TCategoryNumbers {
    // The commands of category c stand from Start[c] up to, but not including, Start[c + 1].
    std::array<int32_t, CountListed()> Ids{};
    // As long as Ids and read with the same start positions. Slots behind the end of a bar keep
    // their initial zero: File has 42 slots and 22 bar commands, so slots 22 to 41 are zero and
    // must not be read as ids.
    std::array<int32_t, CountListed()> Bar{};
    // Has one entry more than there are categories, so that the end of the last one can be read
    // like that of the others. The values never fall, and two equal neighbours mean an empty
    // category, as with 317 and 317 for Custom1.
    std::array<size_t, CategoryKindCount + 1> Start{};
    // Kept apart because Start measures the command lists only and cannot tell where a bar ends.
    std::array<size_t, CategoryKindCount> BarLength{};
};

// Fills both tables in one pass. Each round takes its start from the entry that the round before
// wrote, so the categories have to be handled in ascending order. File begins at 0 and writes 42
// into Start[1]; Edit begins at 42 and writes 42 + 65 = 107 into Start[2]; Font then begins at
// 107.
constexpr TCategoryNumbers MakeCategoryNumbers()
{
    // The member initialisers set everything to zero. Start[0] depends on that, as no round writes
    // it, and so do the unused bar slots.
    TCategoryNumbers numbers;
    for (size_t i = 0; i < CategoryKindCount; ++i) {
        const size_t first = numbers.Start[i];
        // The ids are stored as numbers, because the functions below hand out and compare plain
        // int32_t values and not enumerators.
        for (size_t j = 0; j < Lists[i].Commands.size(); ++j)
            numbers.Ids[first + j] = platform::Id(Lists[i].Commands[j]);
        // Uses the same start as the commands. A bar longer than its command list would run into
        // the slots of the next category, which the check above rules out.
        for (size_t j = 0; j < Lists[i].Bar.size(); ++j)
            numbers.Bar[first + j] = platform::Id(Lists[i].Bar[j]);
        numbers.BarLength[i] = Lists[i].Bar.size();
        // Moves on by the length of the command list and not of the bar, so that one start
        // position serves both tables. A category without commands passes its own start on
        // unchanged.
        numbers.Start[i + 1] = first + Lists[i].Commands.size();
    }
    return numbers;
}

// The spans returned below point into this table. It is constant and has static storage, so a
// caller may keep such a span but cannot write through it.
constexpr TCategoryNumbers CategoryNumbers = MakeCategoryNumbers();

} // namespace categorylists

using categorylists::CategoryKindCount;
using categorylists::CategoryNumbers;

// Returns a view into the flat table, so nothing is copied and the order is that of the category's
// list. For Edit the slice starts at 42 and has 107 - 42 = 65 entries; for a custom category start
// and end are equal and the result is empty.
std::span<const int32_t> CategoryCommands(TCategory category)
{
    // A value outside the 32 categories gives an empty span instead of a read past the end of
    // Start. The cast to an unsigned type turns a negative value into a huge one, so this one test
    // covers both ends.
    if (size_t(category) >= CategoryKindCount)
        return {};
    const size_t first = CategoryNumbers.Start[size_t(category)];
    // The length comes from the start of the next category. For DocumentBar, the last one, that is
    // the extra entry Start[32], and the result is an empty slice at 453.
    return std::span<const int32_t>(CategoryNumbers.Ids)
        .subspan(first, CategoryNumbers.Start[size_t(category) + 1] - first);
}

// Works like CategoryCommands but reads the bar table and takes its length from BarLength. Edit
// gives 27 entries from position 42 on, although the room kept for it runs to position 106.
std::span<const int32_t> CategoryDefaultBar(TCategory category)
{
    // BarLength has no extra entry at its end, so an index of 32 must not get through here either.
    if (size_t(category) >= CategoryKindCount)
        return {};
    // The distance to the next start would be the wrong length here, as it takes in the zero
    // slots: View would give 53 entries, 39 of them zero, instead of its 14.
    return std::span<const int32_t>(CategoryNumbers.Bar)
        .subspan(CategoryNumbers.Start[size_t(category)], CategoryNumbers.BarLength[size_t(category)]);
}

// Walks Lists from File onwards and stops at the first match, so a command in several categories
// gets the earliest one: CopyAllFormat gives Font and Magnifier gives View. The bars need no
// search, as they hold nothing that their command lists lack. The custom categories and
// DocumentBar have no commands and are never returned.
TCategory FirstCategoryOf(int32_t id)
{
    // The search is linear and makes 453 comparisons for an id that no list holds, a cost paid
    // again on each call.
    for (const categorylists::TCategoryList& list : categorylists::Lists)
        for (const TCommandId command : list.Commands)
            if (platform::Id(command) == id)
                return list.Category;
    // An id in no list ends here, so a caller has to be ready for None.
    return TCategory::None;
}

} // namespace shell
