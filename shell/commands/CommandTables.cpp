#include "shell/commands/CommandTables.h"

#include "shell/commands/TCommandManager.h"

#include <algorithm>
#include <array>

namespace shell {

namespace {

/// One command of a category: its id and its place on the category's default command bar (from 1;
/// 0 when the default bar leaves it out).
struct TCategoryEntry {
    TCommandId Id;
    uint8_t BarPlace;
};

/// A category's ids in display order, and its default bar's ids in bar order (the first BarLength).
template <size_t N> struct TCategoryList {
    std::array<int32_t, N> Ids{};
    std::array<int32_t, N> Bar{};
    size_t BarLength = 0;
};

/// Fails to compile when two commands share a place on the bar or a place is left empty.
template <size_t N> constexpr TCategoryList<N> MakeCategory(const TCategoryEntry (&entries)[N])
{
    TCategoryList<N> list;
    for (size_t i = 0; i < N; ++i) {
        list.Ids[i] = platform::Id(entries[i].Id);
        if (entries[i].BarPlace == 0)
            continue;
        if (entries[i].BarPlace > N || list.Bar[entries[i].BarPlace - 1] != 0)
            throw "a place on the default bar is given twice";
        list.Bar[entries[i].BarPlace - 1] = list.Ids[i];
        ++list.BarLength;
    }
    for (size_t i = 0; i < list.BarLength; ++i)
        if (list.Bar[i] == 0)
            throw "a place on the default bar is left empty";
    return list;
}

template <size_t N> TCommandCategory Category(std::u16string_view name, const TCategoryList<N>& list)
{
    return {name, list.Ids, std::span<const int32_t>(list.Bar.data(), list.BarLength)};
}

} // namespace

// The categories' commands, in display order, each with its place on the category's default bar.
namespace categoryids {
static constexpr auto File = MakeCategory({{TCommandId::FileNew, 1},
                                           {TCommandId::FileNewFromTemplate, 0},
                                           {TCommandId::NewRtfDocument, 0},
                                           {TCommandId::NewDocDocument, 0},
                                           {TCommandId::NewDocxDocument, 0},
                                           {TCommandId::NewTextDocument, 0},
                                           {TCommandId::NewCodDocument, 0},
                                           {TCommandId::DocumentFormats, 0},
                                           {TCommandId::FileOpen, 2},
                                           {TCommandId::AddToFavorites, 4},
                                           {TCommandId::OrganizeFavorites, 0},
                                           {TCommandId::OpenTemplate, 11},
                                           {TCommandId::ApplyTemplate, 0},
                                           {TCommandId::FileSave, 3},
                                           {TCommandId::FileSaveAs, 5},
                                           {TCommandId::SaveAsTemplate, 0},
                                           {TCommandId::SaveAsEbook, 15},
                                           {TCommandId::SaveAsWebPage, 16},
                                           {TCommandId::ZipDocument, 17},
                                           {TCommandId::SaveCopyAs, 0},
                                           {TCommandId::CreateBackup, 0},
                                           {TCommandId::FileSaveAll, 18},
                                           {TCommandId::ZipAllDocuments, 0},
                                           {TCommandId::BatchConversion, 21},
                                           {TCommandId::ViewBackups, 0},
                                           {TCommandId::BackupOptions, 14},
                                           {TCommandId::DocumentProperties, 7},
                                           {TCommandId::PageSetup, 8},
                                           {TCommandId::ToggleOrientation, 12},
                                           {TCommandId::ShrinkToFewerPages, 13},
                                           {TCommandId::PrintPreview, 9},
                                           {TCommandId::FilePrint, 10},
                                           {TCommandId::SendByEmail, 6},
                                           {TCommandId::SendZippedByEmail, 0},
                                           {TCommandId::SendAllByEmail, 0},
                                           {TCommandId::SendAllZippedByEmail, 0},
                                           {TCommandId::FileClose, 0},
                                           {TCommandId::DeleteDocumentFile, 0},
                                           {TCommandId::FileCloseAll, 22},
                                           {TCommandId::ProjectNew, 19},
                                           {TCommandId::ProjectOpen, 20},
                                           {TCommandId::Exit, 0}});
static constexpr auto Edit = MakeCategory({{TCommandId::Undo, 1},
                                           {TCommandId::Redo, 2},
                                           {TCommandId::UndoAll, 19},
                                           {TCommandId::RedoAll, 20},
                                           {TCommandId::EditCopy, 5},
                                           {TCommandId::EditCut, 4},
                                           {TCommandId::EditPaste, 6},
                                           {TCommandId::EditPastePlain, 0},
                                           {TCommandId::PasteSpecial, 0},
                                           {TCommandId::Find, 3},
                                           {TCommandId::Replace, 0},
                                           {TCommandId::FindNext, 0},
                                           {TCommandId::RepeatFind, 0},
                                           {TCommandId::ReplaceNext, 0},
                                           {TCommandId::ReplaceAllNext, 0},
                                           {TCommandId::GoToDialog, 21},
                                           {TCommandId::BrowseRecentPlaces, 0},
                                           {TCommandId::PreviousBookmark, 0},
                                           {TCommandId::NextBookmark, 0},
                                           {TCommandId::GoToFootnote, 0},
                                           {TCommandId::GoToEndnote, 0},
                                           {TCommandId::PreviousFootnote, 0},
                                           {TCommandId::NextFootnote, 0},
                                           {TCommandId::PreviousEndnote, 0},
                                           {TCommandId::NextEndnote, 0},
                                           {TCommandId::EditClear, 7},
                                           {TCommandId::DeleteBackward, 0},
                                           {TCommandId::DeleteLine, 0},
                                           {TCommandId::DeletePreviousWord, 0},
                                           {TCommandId::DeleteNextWord, 0},
                                           {TCommandId::DeleteToLineStart, 0},
                                           {TCommandId::DeleteToLineEnd, 0},
                                           {TCommandId::SelectAll, 8},
                                           {TCommandId::SelectWord, 0},
                                           {TCommandId::SelectSentence, 0},
                                           {TCommandId::SelectLine, 0},
                                           {TCommandId::SelectParagraph, 0},
                                           {TCommandId::SelectPage, 0},
                                           {TCommandId::SelectSection, 0},
                                           {TCommandId::ShowOtherSelections, 9},
                                           {TCommandId::DuplicateSelection, 11},
                                           {TCommandId::InvertSelection, 14},
                                           {TCommandId::SaveSelection, 12},
                                           {TCommandId::AddSelectionToInserts, 15},
                                           {TCommandId::ChangeCase, 16},
                                           {TCommandId::UpperCase, 0},
                                           {TCommandId::LowerCase, 0},
                                           {TCommandId::ToggleCase, 0},
                                           {TCommandId::SentenceCase, 0},
                                           {TCommandId::TitleCase, 0},
                                           {TCommandId::JoinParagraphs, 10},
                                           {TCommandId::SplitParagraphs, 13},
                                           {TCommandId::SortAscending, 17},
                                           {TCommandId::SortDescending, 18},
                                           {TCommandId::MoveParagraphDown, 0},
                                           {TCommandId::MoveParagraphUp, 0},
                                           {TCommandId::InsertOverwrite, 0},
                                           {TCommandId::ConvertKeyboardLayout, 0},
                                           {TCommandId::ConvertToNextKeyboardLayout, 0},
                                           {TCommandId::ToggleClipCollector, 22},
                                           {TCommandId::CollectorCopy, 23},
                                           {TCommandId::CollectorCut, 24},
                                           {TCommandId::CollectorPaste, 26},
                                           {TCommandId::CollectorClear, 25},
                                           {TCommandId::CollectorStoresEverything, 27}});
static constexpr auto Font = MakeCategory({{TCommandId::FontName, 1},
                                           {TCommandId::FontList, 0},
                                           {TCommandId::FontSize, 2},
                                           {TCommandId::FontSizeList, 0},
                                           {TCommandId::ShrinkFont, 0},
                                           {TCommandId::GrowFont, 0},
                                           {TCommandId::ScaleFont, 0},
                                           {TCommandId::Bold, 3},
                                           {TCommandId::Italic, 4},
                                           {TCommandId::Underline, 5},
                                           {TCommandId::UnderlineWords, 0},
                                           {TCommandId::UnderlineDouble, 0},
                                           {TCommandId::UnderlineDotted, 0},
                                           {TCommandId::UnderlineDash, 0},
                                           {TCommandId::UnderlineLongDash, 0},
                                           {TCommandId::UnderlineDashDot, 0},
                                           {TCommandId::UnderlineWave, 0},
                                           {TCommandId::UnderlineDoubleWave, 0},
                                           {TCommandId::UnderlineHeavyWave, 0},
                                           {TCommandId::UnderlineColour, 16},
                                           {TCommandId::Strikeout, 6},
                                           {TCommandId::DoubleStrikeout, 17},
                                           {TCommandId::Highlighting, 7},
                                           {TCommandId::FontColourMode, 8},
                                           {TCommandId::FormatPainter, 9},
                                           {TCommandId::Superscript, 10},
                                           {TCommandId::Subscript, 11},
                                           {TCommandId::RaiseText, 12},
                                           {TCommandId::LowerText, 13},
                                           {TCommandId::AllCaps, 14},
                                           {TCommandId::SmallCaps, 15},
                                           {TCommandId::Shadow, 0},
                                           {TCommandId::ExpandText, 18},
                                           {TCommandId::CondenseText, 19},
                                           {TCommandId::GrowFontOnePoint, 20},
                                           {TCommandId::ShrinkFontOnePoint, 21},
                                           {TCommandId::CopyFontFormat, 22},
                                           {TCommandId::PasteFontFormat, 23},
                                           {TCommandId::CopyAllFormat, 0},
                                           {TCommandId::PasteAllFormat, 0},
                                           {TCommandId::ResetFontFormat, 24},
                                           {TCommandId::FontFormat, 25}});
static constexpr auto Paragraph = MakeCategory({{TCommandId::StyleByName, 1},
                                                {TCommandId::StyleList, 0},
                                                {TCommandId::UpdateStyle, 20},
                                                {TCommandId::AlignLeft, 2},
                                                {TCommandId::AlignCentre, 3},
                                                {TCommandId::AlignRight, 4},
                                                {TCommandId::AlignJustify, 5},
                                                {TCommandId::Bullets, 6},
                                                {TCommandId::Numbering, 7},
                                                {TCommandId::OutlineList, 8},
                                                {TCommandId::DecreaseLeftIndent, 9},
                                                {TCommandId::IncreaseLeftIndent, 10},
                                                {TCommandId::ToggleFirstLineIndent, 11},
                                                {TCommandId::IncreaseHangingIndent, 0},
                                                {TCommandId::DecreaseHangingIndent, 0},
                                                {TCommandId::SpaceBeforeAfter, 12},
                                                {TCommandId::ToggleSpaceBefore, 0},
                                                {TCommandId::ToggleSpaceAfter, 0},
                                                {TCommandId::ToggleSpaceBeforeAfter, 0},
                                                {TCommandId::DecreaseSpaceBefore, 0},
                                                {TCommandId::IncreaseSpaceBefore, 0},
                                                {TCommandId::DecreaseSpaceAfter, 0},
                                                {TCommandId::IncreaseSpaceAfter, 0},
                                                {TCommandId::LineSpacingSingle, 13},
                                                {TCommandId::LineSpacingOneAndHalf, 14},
                                                {TCommandId::LineSpacingDouble, 15},
                                                {TCommandId::DocumentStyles, 16},
                                                {TCommandId::KeepWithNext, 17},
                                                {TCommandId::KeepLinesTogether, 18},
                                                {TCommandId::PageBreakBefore, 19},
                                                {TCommandId::WidowControl, 0},
                                                {TCommandId::NoSpaceBetweenSameStyle, 0},
                                                {TCommandId::Tabs, 0},
                                                {TCommandId::ParagraphBorders, 24},
                                                {TCommandId::ListDialog, 0},
                                                {TCommandId::OutlineLevel, 0},
                                                {TCommandId::CopyParagraphFormat, 21},
                                                {TCommandId::PasteParagraphFormat, 22},
                                                {TCommandId::CopyAllFormat, 0},
                                                {TCommandId::PasteAllFormat, 0},
                                                {TCommandId::ResetParagraphFormat, 23},
                                                {TCommandId::ParagraphFormat, 25}});
static constexpr auto Insert = MakeCategory({{TCommandId::InsertSpecialCharacter, 1},
                                             {TCommandId::InsertParagraphMark, 0},
                                             {TCommandId::InsertLineBreak, 0},
                                             {TCommandId::InsertPageBreak, 0},
                                             {TCommandId::InsertTab, 0},
                                             {TCommandId::InsertNoBreakSpace, 0},
                                             {TCommandId::InsertEmSpace, 0},
                                             {TCommandId::InsertEnSpace, 0},
                                             {TCommandId::InsertQuarterEmSpace, 0},
                                             {TCommandId::InsertNoBreakHyphen, 0},
                                             {TCommandId::InsertOptionalHyphen, 0},
                                             {TCommandId::InsertEllipsis, 0},
                                             {TCommandId::InsertEmDash, 0},
                                             {TCommandId::InsertEnDash, 0},
                                             {TCommandId::InsertEnglishSingleQuoteOpen, 0},
                                             {TCommandId::InsertEnglishSingleQuoteClose, 0},
                                             {TCommandId::InsertEnglishDoubleQuoteOpen, 0},
                                             {TCommandId::InsertEnglishDoubleQuoteClose, 0},
                                             {TCommandId::InsertFrenchQuoteOpen, 0},
                                             {TCommandId::InsertFrenchQuoteClose, 0},
                                             {TCommandId::InsertGermanQuoteOpen, 0},
                                             {TCommandId::InsertGermanQuoteClose, 0},
                                             {TCommandId::InsertColumnBreak, 0},
                                             {TCommandId::InsertSectionBreakContinuous, 0},
                                             {TCommandId::InsertSectionBreakNextPage, 0},
                                             {TCommandId::InsertSectionBreakEvenPage, 0},
                                             {TCommandId::InsertSectionBreakOddPage, 0},
                                             {TCommandId::InsertDate, 2},
                                             {TCommandId::InsertTime, 3},
                                             {TCommandId::InsertDateTime, 11},
                                             {TCommandId::InsertFile, 4},
                                             {TCommandId::InsertPicture, 5},
                                             {TCommandId::InsertHorizontalRule, 19},
                                             {TCommandId::InsertDropCap, 22},
                                             {TCommandId::Columns, 6},
                                             {TCommandId::InsertNote, 7},
                                             {TCommandId::InsertFootnote, 15},
                                             {TCommandId::InsertEndnote, 16},
                                             {TCommandId::InsertHyperlink, 8},
                                             {TCommandId::NewBookmark, 9},
                                             {TCommandId::ShowBookmarks, 0},
                                             {TCommandId::InsertTable, 10},
                                             {TCommandId::InsertContents, 12},
                                             {TCommandId::NewIndexEntry, 13},
                                             {TCommandId::AutoIndex, 0},
                                             {TCommandId::IndexDialog, 14},
                                             {TCommandId::InsertField, 17},
                                             {TCommandId::UpdateFields, 18},
                                             {TCommandId::InsertPageNumbers, 20},
                                             {TCommandId::InsertAddresses, 21}});
static constexpr auto View = MakeCategory({{TCommandId::ZoomTo, 0},
                                           {TCommandId::ZoomList, 0},
                                           {TCommandId::ZoomWholePage, 0},
                                           {TCommandId::ZoomTwoPages, 0},
                                           {TCommandId::ZoomPageWidth, 0},
                                           {TCommandId::ZoomTextWidth, 0},
                                           {TCommandId::Zoom100, 0},
                                           {TCommandId::ZoomOut, 0},
                                           {TCommandId::ZoomIn, 0},
                                           {TCommandId::Magnifier, 0},
                                           {TCommandId::ZoomOptions, 0},
                                           {TCommandId::ColourModeAuto, 0},
                                           {TCommandId::ColourModeLight, 0},
                                           {TCommandId::ColourModeDark, 0},
                                           {TCommandId::ColourModeCustom, 0},
                                           {TCommandId::DraftPartialView, 0},
                                           {TCommandId::DraftView, 0},
                                           {TCommandId::PageLayoutView, 0},
                                           {TCommandId::ToggleWhiteSpace, 14},
                                           {TCommandId::CentreDocumentWindow, 0},
                                           {TCommandId::ShowFormattingMarks, 1},
                                           {TCommandId::Spot, 8},
                                           {TCommandId::FullScreen, 2},
                                           {TCommandId::ShowToolbars, 0},
                                           {TCommandId::HideToolbars, 0},
                                           {TCommandId::AutoHideToolbars, 0},
                                           {TCommandId::ControlBoard, 3},
                                           {TCommandId::HeaderFooter, 4},
                                           {TCommandId::ShowHorizontalRuler, 5},
                                           {TCommandId::ShowVerticalRuler, 6},
                                           {TCommandId::ShowMarginBounds, 7},
                                           {TCommandId::HorizontalScrollBar, 0},
                                           {TCommandId::VerticalScrollBar, 0},
                                           {TCommandId::DocumentBar, 0},
                                           {TCommandId::StatusBar, 0},
                                           {TCommandId::HandScrolling, 0},
                                           {TCommandId::Split, 13},
                                           {TCommandId::SideBySideWith, 9},
                                           {TCommandId::Cascade, 10},
                                           {TCommandId::TileHorizontally, 11},
                                           {TCommandId::TileVertically, 12},
                                           {TCommandId::MinimizeAll, 0},
                                           {TCommandId::RestoreAll, 0},
                                           {TCommandId::ActivateDocumentWindow, 0},
                                           {TCommandId::Document1, 0},
                                           {TCommandId::Document2, 0},
                                           {TCommandId::Document3, 0},
                                           {TCommandId::Document4, 0},
                                           {TCommandId::Document5, 0},
                                           {TCommandId::Document6, 0},
                                           {TCommandId::Document7, 0},
                                           {TCommandId::Document8, 0},
                                           {TCommandId::Document9, 0}});
static constexpr auto Tools = MakeCategory({{TCommandId::SpellCheck, 1},
                                            {TCommandId::NextMisspelling, 0},
                                            {TCommandId::AddToDictionary, 0},
                                            {TCommandId::TextLanguage, 2},
                                            {TCommandId::DefaultLanguage, 0},
                                            {TCommandId::Hyphenation, 3},
                                            {TCommandId::AutoHyphenation, 0},
                                            {TCommandId::AutoCorrect, 4},
                                            {TCommandId::AutoCorrectOptions, 0},
                                            {TCommandId::TypingAssistance, 5},
                                            {TCommandId::AddToTypingAssistance, 0},
                                            {TCommandId::Statistics, 6},
                                            {TCommandId::Thesaurus, 0},
                                            {TCommandId::Envelopes, 7},
                                            {TCommandId::CalculateToClipboard, 8},
                                            {TCommandId::InstallToRemovable, 0},
                                            {TCommandId::QuickSetup, 0},
                                            {TCommandId::CustomizeToolbars, 0},
                                            {TCommandId::HotKeySettings, 0},
                                            {TCommandId::CustomizeStatusBar, 0},
                                            {TCommandId::SoundSettings, 0},
                                            {TCommandId::Options, 0},
                                            {TCommandId::FactoryOptions, 0}});
static constexpr auto LinkHistory = MakeCategory({{TCommandId::LinkHistoryBack, 1},
                                                  {TCommandId::LinkHistoryForward, 2},
                                                  {TCommandId::CloseLinkHistory, 3}});
static constexpr auto Hyperlink = MakeCategory({{TCommandId::EditHyperlink, 1},
                                                {TCommandId::OpenHyperlink, 2},
                                                {TCommandId::SelectHyperlink, 3},
                                                {TCommandId::CopyHyperlink, 4},
                                                {TCommandId::DisableHyperlink, 5},
                                                {TCommandId::HyperlinkToUrl, 7},
                                                {TCommandId::DeleteHyperlink, 6}});
static constexpr auto Contents = MakeCategory({{TCommandId::EditContents, 1},
                                               {TCommandId::UpdateContents, 5},
                                               {TCommandId::UpdateContentsPageNumbers, 7},
                                               {TCommandId::SelectContents, 3},
                                               {TCommandId::CopyContents, 4},
                                               {TCommandId::DisableContents, 2},
                                               {TCommandId::DeleteContents, 6}});
static constexpr auto Index = MakeCategory({{TCommandId::EditIndex, 1},
                                            {TCommandId::UpdateIndex, 5},
                                            {TCommandId::SelectIndex, 3},
                                            {TCommandId::CopyIndex, 4},
                                            {TCommandId::DisableIndex, 2},
                                            {TCommandId::DeleteIndex, 6}});
static constexpr auto Project = MakeCategory({{TCommandId::ProjectNew, 0},
                                              {TCommandId::ProjectOpen, 0},
                                              {TCommandId::ProjectSave, 1},
                                              {TCommandId::ProjectSaveAs, 2},
                                              {TCommandId::ProjectClose, 4},
                                              {TCommandId::ProjectCloseKeepDocuments, 3}});
static constexpr auto HeaderFooter = MakeCategory({{TCommandId::PreviousHeaderFooter, 1},
                                                   {TCommandId::NextHeaderFooter, 2},
                                                   {TCommandId::SwitchHeaderFooter, 3},
                                                   {TCommandId::InsertPageNumber, 4},
                                                   {TCommandId::InsertPageCount, 5},
                                                   {TCommandId::PageNumberFormat, 6},
                                                   {TCommandId::SameAsPrevious, 7},
                                                   {TCommandId::ToggleDocumentText, 8},
                                                   {TCommandId::CloseHeaderFooter, 9}});
static constexpr auto Bullets = MakeCategory({{TCommandId::BulletsMenu, 1},
                                              {TCommandId::BulletFormat, 2},
                                              {TCommandId::RestartBulletList, 3},
                                              {TCommandId::ShrinkBullets, 4},
                                              {TCommandId::GrowBullets, 5},
                                              {TCommandId::RemoveList, 6},
                                              {TCommandId::IncreaseListLevel, 7},
                                              {TCommandId::DecreaseListLevel, 8},
                                              {TCommandId::RemoveBullets, 9},
                                              {TCommandId::BulletSymbol, 10},
                                              {TCommandId::BulletPicture, 11},
                                              {TCommandId::CopyBulletPicture, 12}});
static constexpr auto Numbers = MakeCategory({{TCommandId::EditListFormatMenu, 1},
                                              {TCommandId::SelectList, 2},
                                              {TCommandId::SelectListLevel, 3},
                                              {TCommandId::ShrinkNumbers, 4},
                                              {TCommandId::GrowNumbers, 5},
                                              {TCommandId::ConvertToManualList, 6},
                                              {TCommandId::ListLevelUp, 7},
                                              {TCommandId::ListLevelDown, 8},
                                              {TCommandId::RemoveNumbers, 9},
                                              {TCommandId::StartNewList, 10},
                                              {TCommandId::ContinuePreviousList, 11}});
static constexpr auto SideBySide = MakeCategory({{TCommandId::ResetSideBySide, 1},
                                                 {TCommandId::SynchronousScrolling, 2},
                                                 {TCommandId::SideBySideHorizontal, 3},
                                                 {TCommandId::SideBySideVertical, 4},
                                                 {TCommandId::SwapSideBySide, 5},
                                                 {TCommandId::CloseSideBySide, 6}});
static constexpr auto Table = MakeCategory({{TCommandId::TableProperties, 1},
                                            {TCommandId::TableSelectMenu, 2},
                                            {TCommandId::Gridlines, 3},
                                            {TCommandId::CellAlignment, 4},
                                            {TCommandId::CellShading, 7},
                                            {TCommandId::MergeCells, 5},
                                            {TCommandId::SplitCells, 8},
                                            {TCommandId::TableInsertMenu, 6},
                                            {TCommandId::DeleteCells, 9},
                                            {TCommandId::EqualizeColumns, 10},
                                            {TCommandId::EqualizeRows, 11},
                                            {TCommandId::RepeatHeaderRow, 12},
                                            {TCommandId::SplitTable, 13},
                                            {TCommandId::TableToText, 14}});
static constexpr auto Picture = MakeCategory({{TCommandId::PictureFormat, 0},
                                              {TCommandId::PastePicture, 1},
                                              {TCommandId::SavePictureAs, 2},
                                              {TCommandId::SelectPicture, 3},
                                              {TCommandId::CopyPicture, 4},
                                              {TCommandId::ReduceColours, 5},
                                              {TCommandId::DeletePicture, 6},
                                              {TCommandId::BringToFront, 7},
                                              {TCommandId::SendToBack, 8},
                                              {TCommandId::BringForward, 0},
                                              {TCommandId::SendBackward, 0}});
static constexpr auto Rule =
    MakeCategory({{TCommandId::RuleFormat, 1}, {TCommandId::SelectRule, 2}, {TCommandId::DeleteRule, 3}});
static constexpr auto Footnote = MakeCategory({{TCommandId::NoteOptions, 1},
                                               {TCommandId::ShowFootnote, 2},
                                               {TCommandId::SelectFootnoteReference, 3},
                                               {TCommandId::SelectFootnote, 4},
                                               {TCommandId::ConvertToEndnote, 5},
                                               {TCommandId::DeleteFootnote, 6}});
static constexpr auto Endnote = MakeCategory({{TCommandId::NoteOptions, 1},
                                              {TCommandId::ShowEndnote, 2},
                                              {TCommandId::SelectEndnoteReference, 3},
                                              {TCommandId::SelectEndnote, 4},
                                              {TCommandId::ConvertToFootnote, 5},
                                              {TCommandId::DeleteEndnote, 6}});
static constexpr auto Notes = MakeCategory({{TCommandId::NoteOptions, 1},
                                            {TCommandId::SwapNotes, 2},
                                            {TCommandId::SelectFootnoteReference, 3},
                                            {TCommandId::SelectFootnote, 4},
                                            {TCommandId::SelectEndnoteReference, 5},
                                            {TCommandId::SelectEndnote, 6},
                                            {TCommandId::DeleteNotes, 7}});
static constexpr auto SectionBreak = MakeCategory({{TCommandId::ChangeSectionBreak, 1},
                                                   {TCommandId::SectionBreakNextPage, 2},
                                                   {TCommandId::SectionBreakEvenPage, 3},
                                                   {TCommandId::SectionProperties, 4}});
static constexpr auto Spot = MakeCategory({{TCommandId::SpotOptions, 1}, {TCommandId::SpotOff, 2}});
static constexpr auto Split = MakeCategory({{TCommandId::SwapPanes, 1},
                                            {TCommandId::SwitchPane, 0},
                                            {TCommandId::SplitOptions, 2},
                                            {TCommandId::RemoveSplit, 3}});
static constexpr auto DropCap = MakeCategory(
    {{TCommandId::DropCapFormat, 1}, {TCommandId::SelectDropCap, 2}, {TCommandId::DeleteDropCap, 3}});
static constexpr auto Preview =
    MakeCategory({{TCommandId::Magnifier, 1}, {TCommandId::ClosePrintPreview, 2}});
static constexpr auto Help = MakeCategory({{TCommandId::Help, 1},
                                           {TCommandId::HelpContents, 0},
                                           {TCommandId::CheckForUpdates, 0},
                                           {TCommandId::WebSite, 2},
                                           {TCommandId::LatestNews, 0},
                                           {TCommandId::About, 0},
                                           {TCommandId::Options, 3}});
} // namespace categoryids

static const std::array<TCommandCategory, CategoryCount>& Categories()
{
    using namespace categoryids;
    static const std::array<TCommandCategory, CategoryCount> categories = {{
        Category(u"Fichier", File),
        Category(u"Édition", Edit),
        Category(u"Police", Font),
        Category(u"Paragraphe", Paragraph),
        Category(u"Insertion", Insert),
        Category(u"Affichage", View),
        Category(u"Outils", Tools),
        {u"Perso 1", {}, {}},
        {u"Perso 2", {}, {}},
        {u"Perso 3", {}, {}},
        Category(u"Historique\rdes hyperliens", LinkHistory),
        Category(u"Hyperlien", Hyperlink),
        Category(u"Table\rdes matières", Contents),
        Category(u"Index", Index),
        Category(u"Projet\rde documents", Project),
        Category(u"En-tête &\rpied de page", HeaderFooter),
        Category(u"Liste à puces", Bullets),
        Category(u"Liste numérotée", Numbers),
        Category(u"Côte à côte", SideBySide),
        Category(u"Tableau", Table),
        Category(u"Image", Picture),
        Category(u"Ligne\rhorizontale", Rule),
        Category(u"Note de\rbas de page", Footnote),
        Category(u"Note de fin", Endnote),
        Category(u"Note de bas de page\r& Note de fin", Notes),
        Category(u"Saut de section", SectionBreak),
        Category(u"Spot", Spot),
        Category(u"Fractionner", Split),
        Category(u"Lettrine", DropCap),
        Category(u"Aperçu avant\rimpression", Preview),
        Category(u"Aide", Help),
        {u"Barre des documents", {}, {}},
    }};
    return categories;
}

const TCommandCategory& CommandCategory(int32_t index)
{
    return Categories()[size_t(std::clamp(index, 0, CategoryCount - 1))];
}

int32_t CategoryOfCommand(int32_t id)
{
    for (int32_t i = 0; i < CategoryCount; ++i) {
        const auto ids = Categories()[size_t(i)].Ids;
        if (std::find(ids.begin(), ids.end(), id) != ids.end())
            return i;
    }
    return -1;
}

static constexpr std::array<int32_t, CategoryCount> BarNumbers = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                                                  12, 13, 28, 14, 15, 16, 17, 18, 19, 20, 29,
                                                                  21, 22, 23, 24, 30, 31, 32, 25, 26, 27};

int32_t CategoryBarNumber(int32_t index)
{
    return BarNumbers[size_t(std::clamp(index, 0, CategoryCount - 1))];
}

uint8_t CommandBarCategory(int32_t bar)
{
    for (int32_t i = CategoryCount - 1; i >= 0; --i)
        if (BarNumbers[size_t(i)] == bar)
            return uint8_t(i);
    return 255;
}

static constexpr auto PainterCommands = CommandNumbers({TCommandId::FormatPainter,
                                                        TCommandId::ParagraphFormat,
                                                        TCommandId::AlignLeft,
                                                        TCommandId::AlignCentre,
                                                        TCommandId::AlignRight,
                                                        TCommandId::AlignJustify,
                                                        TCommandId::LineSpacingSingle,
                                                        TCommandId::LineSpacingOneAndHalf,
                                                        TCommandId::LineSpacingDouble,
                                                        TCommandId::KeepWithNext,
                                                        TCommandId::KeepLinesTogether,
                                                        TCommandId::PageBreakBefore,
                                                        TCommandId::WidowControl,
                                                        TCommandId::NoSpaceBetweenSameStyle,
                                                        TCommandId::ParagraphBorders,
                                                        TCommandId::FontFormat,
                                                        TCommandId::Highlighting,
                                                        TCommandId::FontColourMode,
                                                        TCommandId::Bold,
                                                        TCommandId::Italic,
                                                        TCommandId::Underline,
                                                        TCommandId::UnderlineWords,
                                                        TCommandId::UnderlineDouble,
                                                        TCommandId::UnderlineDotted,
                                                        TCommandId::UnderlineDash,
                                                        TCommandId::UnderlineDashDot,
                                                        TCommandId::UnderlineWave,
                                                        TCommandId::UnderlineLongDash,
                                                        TCommandId::UnderlineDoubleWave,
                                                        TCommandId::UnderlineHeavyWave,
                                                        TCommandId::Strikeout,
                                                        TCommandId::DoubleStrikeout,
                                                        TCommandId::Superscript,
                                                        TCommandId::Subscript,
                                                        TCommandId::SmallCaps,
                                                        TCommandId::AllCaps,
                                                        TCommandId::FontColourPen,
                                                        TCommandId::UnderlineColour,
                                                        TCommandId::FontName,
                                                        TCommandId::FontSize,
                                                        TCommandId::Shadow,
                                                        TCommandId::StyleByName,
                                                        TCommandId::UnderlineKind,
                                                        TCommandId::UnderlineColourValue});
static_assert(std::size(PainterCommands) == 44);

std::span<const int32_t> FormatPainterCommands()
{
    return PainterCommands;
}

bool IsFormatPainterCommand(int32_t id)
{
    return std::find(std::begin(PainterCommands), std::end(PainterCommands), id) != std::end(PainterCommands);
}

int32_t UnderlineKindOfCommand(int32_t id)
{
    static constexpr int32_t kinds[] = {1, 2, 3, 4, 7, 9, 11, 39, 43, 27};
    if (id >= TCommandId::Underline && id <= TCommandId::UnderlineHeavyWave)
        return kinds[id - TCommandId::Underline];
    return 27;
}

} // namespace shell
