// The enabled test of every command, as data: rows of an id range and ordered conditions, each
// with the reason a refusal leaves. The first row holding the id decides; a block's last row is its
// default.

#include "shell/commands/CommandsInternal.h"
#include "shell/commands/TCommandContext.h"
#include "shell/commands/CommandServices.h"

#include "editing/lists/Lists.h"
#include "layout/SplitView.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TShape.h"
#include "shell/update/UpdateCheck.h"

#include <algorithm>
#include <array>
#include <span>

namespace shell {

namespace {

/// What a condition tests. Conditions on side panels that do not exist yet answer as "nothing
/// selected" there.
enum class TCond : uint8_t {
    End = 0,
    Never,
    HasDoc,
    NoShapes,
    NotPainter,
    HasSelection,
    /// With a selection, it is not row ends only.
    SelectionNotRowEnds,
    /// A selection or a selected shape.
    SelectionOrShapes,
    NotOnRowEnds,
    NotPreview,
    ViewMode0,
    NotViewMode2,
    NeedsSaving,
    AnyNeedsSaving,
    MainWindowEnabled,
    Deletable,
    CanUndo,
    CanRedo,
    NotHeaderFooter,
    HeaderFooter,
    NotInNotes,
    NotClipCollector,
    TwoDocuments,
    ProjectOpen,
    SomethingToPaste,
    InTable,
    NotInTable,
    ParFormatCopied,
    CharFormatCopied,
    AnyFormatCopied,
    SingleSelection,
    /// (id - 90105) is below the number of open documents.
    DocumentOfNumber,
    SomeWindowNotMinimised,
    WindowsMinimisedByCommand,
    /// The target's window is not in the state id - 90160.
    WindowStateDiffers,
    ClipCollectorOrProjectOrSaved,
    ShapesSelected,
    /// Shapes are selected, or the text selection holds an inline picture.
    PicturesSelected,
    /// Exactly one shape is selected.
    SingleShape,
    /// A selected shape is not inline (it has a wrapping mode).
    FloatingShapeSelected,
    /// A selected shape has a wrap polygon of its own.
    ShapeHasWrapPoints,
    NotFullScreenUnlessToolbars,
    Enabled6071,
    Enabled6500,
    ControlBoardShown,
    SpotlightOn,
    /// The target document's window is split.
    SplitOn,
    /// More than one document is selected on the document bar.
    SeveralSelected,
    SelectedDeletable,
    InsertSelected,
    /// A selected picture has more colours than the colour command (15050 to 15057) leaves.
    MoreColorsThanCommandKeeps,
    /// The document map is shown (a side panel: not shown until it exists).
    MapShown,
    /// The map lists headings: main-text paragraphs of an outline level it shows.
    MapListsHeadings,
    /// The map shows at least two heading levels.
    MapShowsTwoLevels,
    /// The map's selected headings can all move one level up (6582) or down (6583).
    MapSelectionCanMove,
    /// The document has more than one section.
    SeveralSections,
    /// A section is highlighted on the sections page; for 15662 not the first, 15663 not the last.
    SectionSelected,
    NotFirstSection,
    NotLastSection,
    /// The clip collector is loaded and holds content.
    CollectorHasContent,
    /// The current paragraph has a list whose level there is numbered.
    NumberedList,
    BulletLevel,
    PictureBullet,
    /// The current list is not carried by a style.
    ListNotStyled,
    /// An earlier paragraph of the story has the current list (9350), or another list numbered
    /// with the same formats (9351).
    ListGoesBefore,
};

constexpr uint8_t NoReason = NoDisabledReason;

struct TCondition {
    TCond Test = TCond::End;
    uint8_t Reason = 0;
};

struct TRule {
    TCommandId First;
    TCommandId Last;
    std::array<TCondition, 6> Conditions;
};

using C = TCond;

// ---- 100 to 2999: files, tools and customisation
constexpr TRule FileRules[] = {
    {TCommandId::FileNew, TCommandId::FileNew, {}},
    {TCommandId::FileNewFromTemplate, TCommandId::FileNewFromTemplate, {}},
    {TCommandId::FileOpen, TCommandId::OpenTemplate, {}},
    {TCommandId::DeleteDocumentFile, TCommandId::DeleteDocumentFile, {{{C::Deletable, 109}}}},
    {TCommandId::FileSave, TCommandId::FileSave, {{{C::HasDoc, 0}, {C::NeedsSaving, 1}}}},
    {TCommandId::FileSaveAll, TCommandId::FileSaveAll, {{{C::AnyNeedsSaving, 2}}}},
    {TCommandId::BatchConversion, TCommandId::BatchConversion, {}},
    {TCommandId::RecentDocsDropMissing, TCommandId::InsertDocsClear, {}},
    {TCommandId::DocPathsDropMissing, TCommandId::DocPathsClear, {}},
    {TCommandId::ClearClipboardHistory, TCommandId::ClearClipboardHistory, {}},
    {TCommandId::Exit, TCommandId::Exit, {{{C::MainWindowEnabled, NoReason}}}},
    {TCommandId::QuickSetup, TCommandId::QuickSetup, {}},
    {TCommandId::Options, TCommandId::FactoryOptions, {}},
    {TCommandId::InstallToRemovable, TCommandId::InstallToRemovable, {}},
    {TCommandId::FormatPainter, TCommandId::FormatPainter, {{{C::HasDoc, 0}, {C::NoShapes, 104}}}},
    {TCommandId::Highlighting, TCommandId::FontColourMode, {{{C::HasDoc, 0}, {C::NoShapes, 104}}}},
    {TCommandId::MouseCopyFormat, TCommandId::MouseCopyFormat, {{{C::NotPainter, 21}}}},
    {TCommandId::SpellCheck, TCommandId::SpellCheck, {{{C::HasDoc, 0}, {C::NoShapes, 104}}}},
    {TCommandId::NoSuggestions, TCommandId::SpellingLanguage, {{{C::Never, NoReason}}}},
    {TCommandId::AddToDictionary,
     TCommandId::AddToDictionary,
     {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::Never, 75}}}},
    {TCommandId::NextMisspelling,
     TCommandId::NextMisspelling,
     {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotPreview, 24}}}},
    {TCommandId::AutoCorrect, TCommandId::AutoCorrect, {{{C::HasDoc, 0}, {C::NoShapes, 104}}}},
    {TCommandId::AutoCorrectOptions, TCommandId::TypingAssistance, {{{C::HasDoc, 0}, {C::NoShapes, 104}}}},
    {TCommandId::AddToTypingAssistance,
     TCommandId::AddToTypingAssistance,
     {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::HasSelection, 7}}}},
    {TCommandId::Hyphenation, TCommandId::Hyphenation, {{{C::HasDoc, 0}, {C::NoShapes, 104}}}},
    {TCommandId::Thesaurus, TCommandId::Thesaurus, {{{C::HasDoc, 0}, {C::NoShapes, 104}}}},
    {TCommandId::LanguageToolReserved,
     TCommandId::LanguageToolReserved,
     {{{C::HasDoc, 0}, {C::NoShapes, 104}}}},
    {TCommandId::NewRtfDocument, TCommandId::NewDocumentKindLast, {}},
    {TCommandId::Envelopes, TCommandId::Envelopes, {}},
    {TCommandId::FavoritesReserved, TCommandId::FavoritesStart, {}},
    {TCommandId::AddToFavorites,
     TCommandId::AddToFavorites,
     {{{C::HasDoc, 0}, {C::ClipCollectorOrProjectOrSaved, NoReason}}}},
    {TCommandId::OrganizeFavorites, TCommandId::OrganizeFavorites, {}},
    {TCommandId::ProjectMenu, TCommandId::ProjectOpen, {}},
    {TCommandId::ProjectSave, TCommandId::ProjectCloseKeepDocuments, {{{C::ProjectOpen, NoReason}}}},
    {TCommandId::SelectAllDocuments, TCommandId::SelectAllDocuments, {{{C::TwoDocuments, NoReason}}}},
    {TCommandId::UnselectAllDocuments, TCommandId::SaveSelectedAsProject, {{{C::SeveralSelected, NoReason}}}},
    {TCommandId::DeleteSelectedDocuments,
     TCommandId::DeleteSelectedDocuments,
     {{{C::SelectedDeletable, 109}}}},
    {TCommandId::ReducedButtonSpacing, TCommandId::BarPreviewsLast, {}},
    {TCommandId(100), TCommandId(2999), {{{C::HasDoc, 0}}}},
};

// ---- 3000 to 5999: editing and insertion
constexpr TRule EditingRules[] = {
    {TCommandId::InsertPageBreak,
     TCommandId::InsertPageBreak,
     {{{C::HasDoc, 0}, {C::NotHeaderFooter, 22}, {C::NotInNotes, 23}, {C::NoShapes, 104}}}},
    {TCommandId::InsertColumnBreak,
     TCommandId::InsertColumnBreak,
     {{{C::HasDoc, 0}, {C::NotHeaderFooter, 22}, {C::NotInNotes, 23}, {C::NoShapes, 104}}}},
    {TCommandId::InsertSectionBreakContinuous,
     TCommandId::InsertSectionBreakOddPage,
     {{{C::HasDoc, 0}, {C::NotHeaderFooter, 22}, {C::NotInNotes, 23}, {C::NoShapes, 104}}}},
    {TCommandId::EditClear, TCommandId::EditClear, {{{C::HasDoc, 0}}}},
    {TCommandId::EditCopy,
     TCommandId::EditCopy,
     {{{C::HasDoc, 0}, {C::SelectionNotRowEnds, 8}, {C::SelectionOrShapes, 7}}}},
    {TCommandId::EditPaste,
     TCommandId::EditPaste,
     {{{C::HasDoc, 0}, {C::SelectionNotRowEnds, 8}, {C::SomethingToPaste, 9}}}},
    {TCommandId::PasteOptions, TCommandId::PasteOptions, {}},
    {TCommandId::EditPastePlain,
     TCommandId::PasteAsCellContents,
     {{{C::HasDoc, 0}, {C::SelectionNotRowEnds, 8}, {C::SomethingToPaste, 9}}}},
    {TCommandId::PasteSpecial,
     TCommandId::PasteSpecial,
     {{{C::HasDoc, 0}, {C::SelectionNotRowEnds, 8}, {C::SomethingToPaste, 9}}}},
    {TCommandId::EditCut,
     TCommandId::EditCut,
     {{{C::HasDoc, 0}, {C::SelectionNotRowEnds, 8}, {C::SelectionOrShapes, 7}}}},
    {TCommandId::CollectorCopy,
     TCommandId::CollectorCut,
     {{{C::HasDoc, 0}, {C::NotClipCollector, 17}, {C::SelectionNotRowEnds, 8}, {C::SelectionOrShapes, 7}}}},
    {TCommandId::CollectorClear, TCommandId::CollectorClear, {{{C::CollectorHasContent, 18}}}},
    {TCommandId::CollectorPaste,
     TCommandId::CollectorPaste,
     {{{C::HasDoc, 0},
       {C::NotClipCollector, 17},
       {C::CollectorHasContent, 18},
       {C::SelectionNotRowEnds, 8},
       {C::NoShapes, 104}}}},
    {TCommandId::CollectorStoresEverything, TCommandId::CollectorStoresPlainText, {}},
    {TCommandId::DuplicateSelection,
     TCommandId::DuplicateSelection,
     {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::HasSelection, 7}, {C::SelectionNotRowEnds, 8}}}},
    {TCommandId::CopyAllFormat,
     TCommandId::CopyAllFormat,
     {{{C::HasDoc, 0}, {C::NotPainter, 21}, {C::NoShapes, 104}}}},
    {TCommandId::PasteAllFormat,
     TCommandId::PasteAllFormat,
     {{{C::HasDoc, 0}, {C::NotPainter, 21}, {C::AnyFormatCopied, 74}, {C::NoShapes, 104}}}},
    {TCommandId::Find, TCommandId::Replace, {{{C::HasDoc, 0}}}},
    {TCommandId::SaveSelection,
     TCommandId::SaveSelection,
     {{{C::HasDoc, 0}, {C::SelectionNotRowEnds, 8}, {C::SelectionOrShapes, 7}}}},
    {TCommandId::EditSavedSelections, TCommandId::EditSavedSelections, {}},
    {TCommandId::SavePictureAs, TCommandId::SavePictureAs, {{{C::HasDoc, 0}, {C::ShapesSelected, 83}}}},
    {TCommandId::SelectAll, TCommandId::SelectAll, {{{C::HasDoc, 0}}}},
    {TCommandId::Undo, TCommandId::Undo, {{{C::HasDoc, 0}, {C::CanUndo, 5}}}},
    {TCommandId::Redo, TCommandId::Redo, {{{C::HasDoc, 0}, {C::CanRedo, 6}}}},
    {TCommandId::UndoAll, TCommandId::UndoAll, {{{C::HasDoc, 0}, {C::CanUndo, 5}}}},
    {TCommandId::RedoAll, TCommandId::RedoAll, {{{C::HasDoc, 0}, {C::CanRedo, 6}}}},
    {TCommandId::JoinParagraphs,
     TCommandId::JoinParagraphs,
     {{{C::HasDoc, 0}, {C::HasSelection, 7}, {C::SingleSelection, 11}, {C::NoShapes, 104}}}},
    {TCommandId::SplitParagraphs,
     TCommandId::SplitParagraphs,
     {{{C::HasDoc, 0}, {C::SingleSelection, 11}, {C::NoShapes, 104}}}},
    {TCommandId::BrowseObject, TCommandId::BrowseObject, {}},
    {TCommandId::BrowseFind, TCommandId::BrowseOtherObject2, {}},
    {TCommandId::CloseLinkHistory, TCommandId::CloseLinkHistory, {}},
    {TCommandId::AddSelectionToInserts,
     TCommandId::AddSelectionToInserts,
     {{{C::HasDoc, 0}, {C::SelectionNotRowEnds, 8}, {C::SelectionOrShapes, 7}}}},
    {TCommandId::AddressBooks, TCommandId::AddressBooks, {}},
    {TCommandId::PlaceInsert,
     TCommandId::PlaceInsert,
     {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::InsertSelected, 72}}}},
    {TCommandId::DeleteInsert, TCommandId::DeleteInsert, {{{C::InsertSelected, 72}}}},
    {TCommandId::EditInsert, TCommandId::EditInsert, {{{C::InsertSelected, 72}}}},
    {TCommandId::RenameInsert, TCommandId::CopyInsert, {{{C::InsertSelected, 72}}}},
    {TCommandId::DeleteInsert, TCommandId::CopyInsert, {{{C::Never, 72}}}},
    {TCommandId::InsertCollectionOptions, TCommandId::InsertCollectionOptions, {}},
    {TCommandId(3000), TCommandId(5999), {{{C::HasDoc, 0}, {C::NoShapes, 104}}}},
};

// ---- 6000 to 8999: view
constexpr TRule ViewRules[] = {
    {TCommandId::ShowFormattingMarks,
     TCommandId::ShowFormattingMarks,
     {{{C::HasDoc, 0}, {C::NotPreview, 24}}}},
    {TCommandId::ShowMarginBounds,
     TCommandId::ShowMarginBounds,
     {{{C::HasDoc, 0}, {C::NotPreview, 24}, {C::ViewMode0, 3}}}},
    {TCommandId::ShowHorizontalRuler,
     TCommandId::ShowHorizontalRuler,
     {{{C::HasDoc, 0}, {C::NotViewMode2, 26}}}},
    {TCommandId::ShowVerticalRuler,
     TCommandId::ShowVerticalRuler,
     {{{C::HasDoc, 0}, {C::NotViewMode2, 26}, {C::ViewMode0, 3}}}},
    {TCommandId::HideToolbars, TCommandId::AutoHideToolbars, {{{C::NotFullScreenUnlessToolbars, 25}}}},
    {TCommandId::ToolbarsTop, TCommandId::ToolbarsClassic, {{{C::Enabled6071, NoReason}}}},
    {TCommandId::StatusBar, TCommandId::StatusBar, {}},
    {TCommandId::ZoomPageWidth, TCommandId::ZoomPageWidth, {{{C::HasDoc, 0}, {C::ViewMode0, 3}}}},
    {TCommandId::ZoomTextWidth, TCommandId::ZoomTextWidth, {{{C::HasDoc, 0}, {C::NotViewMode2, 26}}}},
    {TCommandId::ZoomWholePage, TCommandId::ZoomTwoPages, {{{C::HasDoc, 0}, {C::ViewMode0, 3}}}},
    {TCommandId::ToggleClipCollector, TCommandId::ToggleClipCollector, {}},
    {TCommandId::ToggleBoardPage1, TCommandId::BoardPageLast, {}},
    {TCommandId::ControlBoard, TCommandId::ControlBoard, {{{C::HasDoc, 0}, {C::NotPreview, 24}}}},
    {TCommandId::CloseLeftBoard, TCommandId::CloseRightBoard, {}},
    {TCommandId::BoardsLeft,
     TCommandId::BoardsBoth,
     {{{C::ControlBoardShown, NoReason}, {C::Enabled6500, NoReason}}}},
    {TCommandId::OutlineExpandAll,
     TCommandId::OutlineCollapseAll,
     {{{C::HasDoc, NoReason},
       {C::MapShown, NoReason},
       {C::MapListsHeadings, NoReason},
       {C::MapShowsTwoLevels, NoReason}}}},
    // The reason of a map without headings is chosen by the number of levels shown (55 to 57).
    {TCommandId::OutlineDeleteHeadings,
     TCommandId::OutlineDeleteHeadingsAndBody,
     {{{C::MapShown, NoReason}, {C::MapListsHeadings, 55}}}},
    {TCommandId::OutlineHeadingsToBody,
     TCommandId::OutlineHeadingsToBody,
     {{{C::MapShown, NoReason}, {C::MapListsHeadings, 55}}}},
    {TCommandId::OutlineSelectHeadings,
     TCommandId::OutlineSelectHeadingsAndBody,
     {{{C::MapShown, NoReason}, {C::MapListsHeadings, 55}}}},
    {TCommandId::OutlinePromote,
     TCommandId::OutlinePromote,
     {{{C::MapShown, NoReason}, {C::MapListsHeadings, 55}, {C::MapSelectionCanMove, 58}}}},
    {TCommandId::OutlineDemote,
     TCommandId::OutlineDemote,
     {{{C::MapShown, NoReason}, {C::MapListsHeadings, 55}, {C::MapSelectionCanMove, 59}}}},
    {TCommandId::OutlineExpandAll, TCommandId::OutlineDemote, {{{C::Never, NoReason}}}},
    {TCommandId::FullScreen, TCommandId::FullScreen, {}},
    {TCommandId::ToggleDocumentText,
     TCommandId::HeaderFooterCommandLast,
     {{{C::HasDoc, 0}, {C::HeaderFooter, 89}}}},
    {TCommandId::ShowOtherSelections,
     TCommandId::ShowOtherSelections,
     {{{C::HasDoc, 0}, {C::SelectionOrShapes, 7}}}},
    {TCommandId::DraftPartialView, TCommandId::DraftView, {{{C::HasDoc, 0}, {C::NotPreview, 24}}}},
    {TCommandId::ToggleWhiteSpace,
     TCommandId::ToggleWhiteSpace,
     {{{C::HasDoc, 0}, {C::NotPreview, 24}, {C::ViewMode0, 3}}}},
    {TCommandId::Spot, TCommandId::Spot, {{{C::HasDoc, 0}, {C::NotPreview, 24}}}},
    {TCommandId::SpotOptions, TCommandId::SpotOptions, {}},
    {TCommandId::SpotOff, TCommandId::SpotOff, {{{C::HasDoc, 0}, {C::SpotlightOn, 100}}}},
    {TCommandId::SwapPanes, TCommandId::SwitchPane, {{{C::HasDoc, 0}, {C::SplitOn, 102}}}},
    {TCommandId::ColourModeAuto, TCommandId::CustomizeColourMode, {}},
    {TCommandId(6000), TCommandId(8999), {{{C::HasDoc, 0}}}},
};

// ---- 9000 to 11999: paragraphs, lists and styles
constexpr TRule ParagraphRules[] = {
    {TCommandId::CopyParagraphFormat,
     TCommandId::CopyParagraphFormat,
     {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotOnRowEnds, 8}, {C::NotPainter, 21}}}},
    {TCommandId::PasteParagraphFormat,
     TCommandId::PasteParagraphFormat,
     {{{C::HasDoc, 0},
       {C::NoShapes, 104},
       {C::NotOnRowEnds, 8},
       {C::NotPainter, 21},
       {C::ParFormatCopied, 20}}}},
    {TCommandId::IncreaseLeftIndent,
     TCommandId::ToggleFirstLineIndent,
     {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotOnRowEnds, 8}, {C::NotPainter, 21}}}},
    {TCommandId::SpaceBeforeAfter,
     TCommandId::ResetParagraphFormat,
     {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotOnRowEnds, 8}, {C::NotPainter, 21}}}},
    {TCommandId::Tabs,
     TCommandId::Tabs,
     {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotOnRowEnds, 8}, {C::NotPainter, 21}}}},
    {TCommandId::DocumentStyles,
     TCommandId::OutlineList,
     {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotOnRowEnds, 8}, {C::NotPainter, 21}}}},
    {TCommandId::SelectListInDocument, TCommandId::DeleteListFormat, {{{C::HasDoc, 0}, {C::Never, 67}}}},
    {TCommandId::StartNewList,
     TCommandId::StartNewList,
     {{{C::HasDoc, 0},
       {C::NoShapes, 104},
       {C::NotOnRowEnds, 8},
       {C::NumberedList, 88},
       {C::ListNotStyled, 42},
       {C::ListGoesBefore, 43}}}},
    {TCommandId::ContinuePreviousList,
     TCommandId::ContinuePreviousList,
     {{{C::HasDoc, 0},
       {C::NoShapes, 104},
       {C::NotOnRowEnds, 8},
       {C::NumberedList, 88},
       {C::ListNotStyled, 42},
       {C::ListGoesBefore, 44}}}},
    {TCommandId::BulletSymbol,
     TCommandId::BulletPicture,
     {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotOnRowEnds, 8}, {C::BulletLevel, 87}}}},
    {TCommandId::CopyBulletPicture,
     TCommandId::CopyBulletPicture,
     {{{C::HasDoc, 0},
       {C::NoShapes, 104},
       {C::NotOnRowEnds, 8},
       {C::BulletLevel, 87},
       {C::PictureBullet, 41}}}},
    {TCommandId::EditStyle, TCommandId::SelectStyleParagraphs, {{{C::HasDoc, 0}, {C::Never, 65}}}},
    {TCommandId(9000), TCommandId(11999), {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotOnRowEnds, 8}}}},
};

// ---- 12000 to 14999: character formats
constexpr TRule CharacterRules[] = {
    {TCommandId::DeleteAllEntries, TCommandId::DeleteAllEntries, {}},
    {TCommandId::CopyFontFormat,
     TCommandId::CopyFontFormat,
     {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotOnRowEnds, 8}, {C::NotPainter, 21}}}},
    {TCommandId::PasteFontFormat,
     TCommandId::PasteFontFormat,
     {{{C::HasDoc, 0},
       {C::NoShapes, 104},
       {C::NotOnRowEnds, 8},
       {C::NotPainter, 21},
       {C::CharFormatCopied, 19}}}},
    {TCommandId::ShrinkFontOnePoint,
     TCommandId::ShrinkFontOnePoint,
     {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotOnRowEnds, 8}, {C::NotPainter, 21}}}},
    {TCommandId::GrowFontOnePoint,
     TCommandId::GrowFontOnePoint,
     {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotOnRowEnds, 8}, {C::NotPainter, 21}}}},
    {TCommandId::ShrinkFont,
     TCommandId::ShrinkFont,
     {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotOnRowEnds, 8}, {C::NotPainter, 21}}}},
    {TCommandId::GrowFont,
     TCommandId::GrowFont,
     {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotOnRowEnds, 8}, {C::NotPainter, 21}}}},
    {TCommandId::ScaleFont,
     TCommandId::ScaleFont,
     {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotOnRowEnds, 8}, {C::NotPainter, 21}}}},
    {TCommandId::ShrinkToFewerPages,
     TCommandId::ShrinkToFewerPages,
     {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotOnRowEnds, 8}, {C::ViewMode0, 3}}}},
    {TCommandId::ResetFontFormat,
     TCommandId::LowerText,
     {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotOnRowEnds, 8}, {C::NotPainter, 21}}}},
    {TCommandId(12000), TCommandId(14999), {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotOnRowEnds, 8}}}},
};

// ---- 15000 to 17999: pictures, shapes, sections, tables and the format palette
constexpr TRule ObjectRules[] = {
    {TCommandId::PictureFormat, TCommandId::PictureFormat, {{{C::HasDoc, 0}, {C::ShapesSelected, 83}}}},
    {TCommandId::SelectPicture, TCommandId::ReduceColours, {{{C::HasDoc, 0}, {C::PicturesSelected, 83}}}},
    {TCommandId::ReduceTo2Colours,
     TCommandId::ReduceTo256Colours,
     {{{C::HasDoc, 0}, {C::ShapesSelected, 83}, {C::MoreColorsThanCommandKeeps, 85}}}},
    {TCommandId::EditWrapPoints,
     TCommandId::EditWrapPoints,
     {{{C::HasDoc, 0}, {C::ShapesSelected, 83}, {C::SingleShape, 105}}}},
    {TCommandId::ResetWrapPoints,
     TCommandId::ResetWrapPoints,
     {{{C::HasDoc, 0}, {C::ShapesSelected, 83}, {C::ShapeHasWrapPoints, 106}}}},
    {TCommandId::BringForward,
     TCommandId::SendToBack,
     {{{C::HasDoc, 0}, {C::ShapesSelected, 83}, {C::FloatingShapeSelected, 84}}}},
    {TCommandId::MoveWithText,
     TCommandId::FixOnPage,
     {{{C::HasDoc, 0}, {C::ShapesSelected, 83}, {C::FloatingShapeSelected, 84}}}},
    {TCommandId::WrapInline, TCommandId::PlaceBottomRight, {{{C::HasDoc, 0}, {C::ShapesSelected, 83}}}},
    {TCommandId::ApplyTemplate, TCommandId::ApplyTemplate, {{{C::HasDoc, 0}, {C::NotHeaderFooter, 22}}}},
    {TCommandId::Columns,
     TCommandId::Columns,
     {{{C::HasDoc, 0}, {C::NotHeaderFooter, 22}, {C::NoShapes, 104}}}},
    {TCommandId::GoToSection,
     TCommandId::SelectSectionInDocument,
     {{{C::HasDoc, 0}, {C::SectionSelected, 62}}}},
    {TCommandId::MergeSectionWithPrevious,
     TCommandId::MergeSectionWithPrevious,
     {{{C::HasDoc, 0}, {C::SeveralSections, 61}, {C::SectionSelected, 62}, {C::NotFirstSection, 63}}}},
    {TCommandId::MergeSectionWithNext,
     TCommandId::MergeSectionWithNext,
     {{{C::HasDoc, 0}, {C::SeveralSections, 61}, {C::SectionSelected, 62}, {C::NotLastSection, 64}}}},
    {TCommandId::DeleteSection,
     TCommandId::DeleteSection,
     {{{C::HasDoc, 0}, {C::SeveralSections, 61}, {C::SectionSelected, 62}}}},
    {TCommandId::GoToSection2, TCommandId::GoToSection2, {{{C::HasDoc, 0}, {C::SectionSelected, 62}}}},
    {TCommandId::Sections,
     TCommandId::Sections,
     {{{C::HasDoc, 0}, {C::NotHeaderFooter, 22}, {C::NoShapes, 104}}}},
    {TCommandId::NewFormatTemplate, TCommandId::NewFormatTemplate, {{{C::NotPainter, 21}}}},
    // The format palette is the default one, which holds templates.
    {TCommandId::EditFormatTemplate, TCommandId::DeleteFormatTemplate, {{{C::NotPainter, 21}}}},
    {TCommandId::ResetFormatPalette, TCommandId::ResetFormatPalette, {{{C::NotPainter, 21}, {C::Never, 71}}}},
    {TCommandId::PainterFromTemplate, TCommandId::PainterFromTemplate, {}},
    {TCommandId::ApplyFormatTemplate,
     TCommandId::ApplyFormatTemplate,
     {{{C::NotPainter, 21}, {C::NoShapes, 104}}}},
    {TCommandId::InsertTable,
     TCommandId::InsertTable,
     {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotInTable, 13}}}},
    {TCommandId::InsertRowsAbove,
     TCommandId::TableProperties,
     {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::InTable, 82}}}},
    {TCommandId::Gridlines, TCommandId::Gridlines, {{{C::HasDoc, 0}, {C::NotPreview, 24}}}},
    {TCommandId::MergeCells,
     TCommandId::RepeatHeaderRow,
     {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::InTable, 82}}}},
    {TCommandId::FindSameFontFormat,
     TCommandId::FindSameFormat,
     {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotOnRowEnds, 8}}}},
    {TCommandId(15000), TCommandId(17999), {{{C::HasDoc, 0}}}},
};

// ---- 90000 to 92999: windows
constexpr TRule WindowRules[] = {
    {TCommandId::MinimizeAll, TCommandId::MinimizeAll, {{{C::HasDoc, 0}, {C::SomeWindowNotMinimised, 80}}}},
    {TCommandId::RestoreAll, TCommandId::RestoreAll, {{{C::HasDoc, 0}, {C::WindowsMinimisedByCommand, 81}}}},
    {TCommandId::Document1, TCommandId::Document9, {{{C::DocumentOfNumber, 101}}}},
    {TCommandId::WindowStateNormal,
     TCommandId::WindowStateMaximised,
     {{{C::HasDoc, 0}, {C::WindowStateDiffers, NoReason}}}},
    {TCommandId::SideBySideWith, TCommandId::SideBySideWith, {{{C::TwoDocuments, 27}}}},
    {TCommandId(90000), TCommandId(92999), {{{C::HasDoc, 0}}}},
};

// ---- 200000 and up: commands with an argument
constexpr TRule ParamRules[] = {
    {TCommandId(203000), TCommandId(205999), {{{C::HasDoc, 0}, {C::NoShapes, 104}}}},
    {TCommandId(206000), TCommandId(208999), {{{C::HasDoc, 0}}}},
    {TCommandId::OutlineLevel,
     TCommandId::OutlineLevel,
     {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotOnRowEnds, 8}, {C::NotPainter, 21}}}},
    {TCommandId(209000), TCommandId(214999), {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotOnRowEnds, 8}}}},
    {TCommandId(215000), TCommandId(217999), {{{C::HasDoc, 0}, {C::NoShapes, 104}}}},
};

} // namespace

/// The section highlighted on the sections page, when it is one of the document's; else -1.
static int32_t SelectedSectionOf(const model::TDoc& doc)
{
    const int32_t section = CommandServices().Panels().SelectedSection();
    return section >= 0 && section < doc.SectionCount() ? section : -1;
}

static bool Holds(TCommandManager& manager, const TCommandContext& c, TCond test, int32_t id)
{
    switch (test) {
    case C::End:
        return true;
    case C::Never:
        return false;
    case C::HasDoc:
        return c.Target != nullptr;
    case C::NoShapes:
        return c.SelectedShapes == 0;
    case C::NotPainter:
        return !c.PainterArmed;
    case C::HasSelection:
        return c.HasSelection;
    case C::SelectionNotRowEnds:
        return !c.RowEndsOnly;
    case C::SelectionOrShapes:
        return c.HasSelection || c.SelectedShapes > 0;
    case C::NotOnRowEnds:
        return !c.OnRowEnds;
    case C::NotPreview:
        return !c.PrintPreview;
    case C::ViewMode0:
        return c.ViewMode == 0;
    case C::NotViewMode2:
        return c.ViewMode != 2;
    case C::NeedsSaving:
        return c.NeedsSaving;
    case C::AnyNeedsSaving:
        return c.AnyNeedsSaving;
    case C::MainWindowEnabled:
        return c.MainWindowEnabled;
    case C::Deletable:
        return c.HasDeletable;
    case C::SeveralSelected:
        return c.SelectedDocuments > 1;
    case C::SelectedDeletable:
        return c.SelectedDeletable;
    case C::InsertSelected:
        return c.InsertSelected;
    case C::MoreColorsThanCommandKeeps:
        return id >= TCommandId::ReduceTo2Colours && id <= TCommandId::ReduceTo256Colours &&
               c.MostPictureColors > (1 << (id - TCommandId::ReduceColours));
    case C::CanUndo:
        return c.CanUndo;
    case C::CanRedo:
        return c.CanRedo;
    case C::NotHeaderFooter:
        return !c.EditingHeaderFooter;
    case C::HeaderFooter:
        return c.EditingHeaderFooter;
    case C::NotInNotes:
        return !c.SelectionInNotes;
    case C::NotClipCollector:
        return !c.IsClipCollector;
    case C::TwoDocuments:
        return c.OpenDocuments >= 2;
    case C::ProjectOpen:
        return c.ProjectOpen;
    case C::SomethingToPaste:
        return manager.CanPasteCached();
    case C::InTable:
        return c.SelectionInTable;
    case C::NotInTable:
        return !c.SelectionInTable;
    case C::ParFormatCopied:
        return c.ParFormatCopied;
    case C::CharFormatCopied:
        return c.CharFormatCopied;
    case C::AnyFormatCopied:
        return c.ParFormatCopied || c.CharFormatCopied;
    case C::SingleSelection:
        return !c.MultipleSelection;
    case C::DocumentOfNumber:
        return id - TCommandId::Document1 < c.OpenDocuments;
    case C::SomeWindowNotMinimised:
        return SomeWindowNotMinimised();
    case C::WindowsMinimisedByCommand:
        return WindowsMinimisedByCommand();
    case C::WindowStateDiffers:
        return WindowStateDiffers(c.Target, id - TCommandId::WindowStateNormal);
    case C::ClipCollectorOrProjectOrSaved:
        return c.ProjectOpen || (!c.IsClipCollector && c.HasFile);
    case C::ShapesSelected:
        return c.SelectedShapes > 0;
    case C::SingleShape:
        return c.SelectedShapes == 1;
    case C::FloatingShapeSelected:
        return c.Target &&
               std::any_of(c.Target->SelectedShapes().begin(), c.Target->SelectedShapes().end(),
                           [](const model::TShape* shape) { return shape->Props().WrapType != 0; });
    case C::ShapeHasWrapPoints:
        return c.Target &&
               std::any_of(c.Target->SelectedShapes().begin(), c.Target->SelectedShapes().end(),
                           [](const model::TShape* shape) { return shape->Props().HasWrapPolygon(); });
    case C::PicturesSelected:
        return c.SelectedShapes > 0 || (c.Target && SelectionHoldsInlineObjects(*c.Target, false));
    case C::NotFullScreenUnlessToolbars:
        return !c.FullScreen;
    case C::Enabled6071:
        return manager.IsEnabled(TCommandId::ShowToolbars);
    case C::Enabled6500:
        return manager.IsEnabled(TCommandId::ControlBoard);
    case C::ControlBoardShown:
        return c.ControlBoardShown;
    case C::CollectorHasContent:
        return c.CollectorHasContent;
    case C::SpotlightOn:
        return c.Target && c.Target->IsSpotlightActive();
    case C::SplitOn:
        return c.Target && layout::IsSplitOn(*c.Target);
    case C::MapShown:
        return CommandServices().Panels().DocumentMapShown();
    case C::MapListsHeadings:
        return c.Target && DocumentHasMapHeadings(*c.Target, c.DocMapLevels + 1);
    case C::MapShowsTwoLevels:
        return c.DocMapLevels >= 1;
    case C::MapSelectionCanMove:
        return CommandServices().Panels().MapSelectionCanMove(id == TCommandId::OutlinePromote ? -1 : 1);
    case C::BulletLevel:
    case C::PictureBullet: {
        const model::TAutoList* list = c.Target ? CurrentListOf(*c.Target) : nullptr;
        const int level = c.Target ? c.Target->CurrentParFormat.ListLevel : -1;
        if (!list || level < 0 || level >= list->LevelsInUse() || !list->IsBulletLevel(level))
            return false;
        return test == C::BulletLevel || list->Level(level).PictureBullet != nullptr;
    }
    case C::NumberedList: {
        const model::TAutoList* list = c.Target ? CurrentListOf(*c.Target) : nullptr;
        return list && list->IsNumberLevel(c.Target->CurrentParFormat.ListLevel);
    }
    case C::ListNotStyled:
        return c.Target && !editing::ListUsedByStyle(*c.Target, *CurrentListOf(*c.Target));
    case C::ListGoesBefore: {
        const model::TAutoList* list = c.Target ? CurrentListOf(*c.Target) : nullptr;
        if (!list)
            return false;
        return id == TCommandId::StartNewList ? ListUsedBefore(*c.Target, *list)
                                              : ListToContinue(*c.Target, *list) != nullptr;
    }
    case C::SeveralSections:
        return c.Target && c.Target->SectionCount() > 1;
    case C::SectionSelected:
        return c.Target && SelectedSectionOf(*c.Target) >= 0;
    case C::NotFirstSection:
        return c.Target && SelectedSectionOf(*c.Target) > 0;
    case C::NotLastSection:
        return c.Target && SelectedSectionOf(*c.Target) < c.Target->SectionCount() - 1;
    }
    return false;
}

static std::span<const TRule> RulesOfBlock(int32_t id)
{
    if (id >= 100 && id <= 2999)
        return FileRules;
    if (id >= 3000 && id <= 5999)
        return EditingRules;
    if (id >= 6000 && id <= 8999)
        return ViewRules;
    if (id >= 9000 && id <= 11999)
        return ParagraphRules;
    if (id >= 12000 && id <= 14999)
        return CharacterRules;
    if (id >= 15000 && id <= 17999)
        return ObjectRules;
    if (id >= 90000 && id <= 92999)
        return WindowRules;
    if (id >= 200000)
        return ParamRules;
    return {};
}

bool DocumentHasMapHeadings(model::TDoc& doc, int32_t levels)
{
    model::TDocRange main;
    doc.DocumentRange(main);
    for (int32_t i = main.Start.Paragraph; i <= main.End.Paragraph && i < doc.ParagraphCount(); ++i)
        if (doc.Paragraph(i)->Format().OutlineLevel < levels)
            return true;
    return false;
}

bool TestEnabled(TCommandManager& manager, const TCommandContext& context, int32_t id, TReasonLevel& level)
{
    if (id >= 100000 && id <= 102999)
        // The update check and the program's web pages need the program's site; no social page is set.
        return (id != TCommandId::CheckForUpdates &&
                (id < TCommandId::WebSite || id > TCommandId::SocialPage)) ||
               (id != TCommandId::SocialPage && IsValidUpdateHost(UpdateHost()));
    for (const TRule& rule : RulesOfBlock(id)) {
        if (id < rule.First || id > rule.Last)
            continue;
        for (const TCondition& condition : rule.Conditions) {
            if (condition.Test == C::End)
                break;
            if (!Holds(manager, context, condition.Test, id)) {
                uint8_t reason = condition.Reason;
                // Which heading styles are missing: one level shown, two, or more.
                if (condition.Test == C::MapListsHeadings && reason == 55)
                    reason = uint8_t(55 + std::min(context.DocMapLevels, 2));
                level.Set(reason);
                return false;
            }
        }
        return true;
    }
    return true;
}

} // namespace shell
