#include "shell/commands/CommandTables.h"

#include "shell/commands/TCommandManager.h"

#include <algorithm>
#include <array>

namespace shell {

namespace categoryids {
static constexpr auto File = CommandNumbers({TCommandId::FileNew,
                                             TCommandId::FileNewFromTemplate,
                                             TCommandId::NewRtfDocument,
                                             TCommandId::NewDocDocument,
                                             TCommandId::NewDocxDocument,
                                             TCommandId::NewTextDocument,
                                             TCommandId::NewCodDocument,
                                             TCommandId::DocumentFormats,
                                             TCommandId::FileOpen,
                                             TCommandId::AddToFavorites,
                                             TCommandId::OrganizeFavorites,
                                             TCommandId::OpenTemplate,
                                             TCommandId::ApplyTemplate,
                                             TCommandId::FileSave,
                                             TCommandId::FileSaveAs,
                                             TCommandId::SaveAsTemplate,
                                             TCommandId::SaveAsEbook,
                                             TCommandId::SaveAsWebPage,
                                             TCommandId::ZipDocument,
                                             TCommandId::SaveCopyAs,
                                             TCommandId::CreateBackup,
                                             TCommandId::FileSaveAll,
                                             TCommandId::ZipAllDocuments,
                                             TCommandId::BatchConversion,
                                             TCommandId::ViewBackups,
                                             TCommandId::BackupOptions,
                                             TCommandId::DocumentProperties,
                                             TCommandId::PageSetup,
                                             TCommandId::ToggleOrientation,
                                             TCommandId::ShrinkToFewerPages,
                                             TCommandId::PrintPreview,
                                             TCommandId::FilePrint,
                                             TCommandId::SendByEmail,
                                             TCommandId::SendZippedByEmail,
                                             TCommandId::SendAllByEmail,
                                             TCommandId::SendAllZippedByEmail,
                                             TCommandId::FileClose,
                                             TCommandId::DeleteDocumentFile,
                                             TCommandId::FileCloseAll,
                                             TCommandId::ProjectNew,
                                             TCommandId::ProjectOpen,
                                             TCommandId::Exit});
static constexpr auto Edit = CommandNumbers({TCommandId::Undo,
                                             TCommandId::Redo,
                                             TCommandId::UndoAll,
                                             TCommandId::RedoAll,
                                             TCommandId::EditCopy,
                                             TCommandId::EditCut,
                                             TCommandId::EditPaste,
                                             TCommandId::EditPastePlain,
                                             TCommandId::PasteSpecial,
                                             TCommandId::Find,
                                             TCommandId::Replace,
                                             TCommandId::FindNext,
                                             TCommandId::RepeatFind,
                                             TCommandId::ReplaceNext,
                                             TCommandId::ReplaceAllNext,
                                             TCommandId::GoToDialog,
                                             TCommandId::BrowseRecentPlaces,
                                             TCommandId::PreviousBookmark,
                                             TCommandId::NextBookmark,
                                             TCommandId::GoToFootnote,
                                             TCommandId::GoToEndnote,
                                             TCommandId::PreviousFootnote,
                                             TCommandId::NextFootnote,
                                             TCommandId::PreviousEndnote,
                                             TCommandId::NextEndnote,
                                             TCommandId::EditClear,
                                             TCommandId::DeleteBackward,
                                             TCommandId::DeleteLine,
                                             TCommandId::DeletePreviousWord,
                                             TCommandId::DeleteNextWord,
                                             TCommandId::DeleteToLineStart,
                                             TCommandId::DeleteToLineEnd,
                                             TCommandId::SelectAll,
                                             TCommandId::SelectWord,
                                             TCommandId::SelectSentence,
                                             TCommandId::SelectLine,
                                             TCommandId::SelectParagraph,
                                             TCommandId::SelectPage,
                                             TCommandId::SelectSection,
                                             TCommandId::ShowOtherSelections,
                                             TCommandId::DuplicateSelection,
                                             TCommandId::InvertSelection,
                                             TCommandId::SaveSelection,
                                             TCommandId::AddSelectionToInserts,
                                             TCommandId::ChangeCase,
                                             TCommandId::UpperCase,
                                             TCommandId::LowerCase,
                                             TCommandId::ToggleCase,
                                             TCommandId::SentenceCase,
                                             TCommandId::TitleCase,
                                             TCommandId::JoinParagraphs,
                                             TCommandId::SplitParagraphs,
                                             TCommandId::SortAscending,
                                             TCommandId::SortDescending,
                                             TCommandId::MoveParagraphDown,
                                             TCommandId::MoveParagraphUp,
                                             TCommandId::InsertOverwrite,
                                             TCommandId::ConvertKeyboardLayout,
                                             TCommandId::ConvertToNextKeyboardLayout,
                                             TCommandId::ToggleClipCollector,
                                             TCommandId::CollectorCopy,
                                             TCommandId::CollectorCut,
                                             TCommandId::CollectorPaste,
                                             TCommandId::CollectorClear,
                                             TCommandId::CollectorStoresEverything});
static constexpr auto Font = CommandNumbers({TCommandId::FontName,
                                             TCommandId::FontList,
                                             TCommandId::FontSize,
                                             TCommandId::FontSizeList,
                                             TCommandId::ShrinkFont,
                                             TCommandId::GrowFont,
                                             TCommandId::ScaleFont,
                                             TCommandId::Bold,
                                             TCommandId::Italic,
                                             TCommandId::Underline,
                                             TCommandId::UnderlineWords,
                                             TCommandId::UnderlineDouble,
                                             TCommandId::UnderlineDotted,
                                             TCommandId::UnderlineDash,
                                             TCommandId::UnderlineLongDash,
                                             TCommandId::UnderlineDashDot,
                                             TCommandId::UnderlineWave,
                                             TCommandId::UnderlineDoubleWave,
                                             TCommandId::UnderlineHeavyWave,
                                             TCommandId::UnderlineColour,
                                             TCommandId::Strikeout,
                                             TCommandId::DoubleStrikeout,
                                             TCommandId::Highlighting,
                                             TCommandId::FontColourMode,
                                             TCommandId::FormatPainter,
                                             TCommandId::Superscript,
                                             TCommandId::Subscript,
                                             TCommandId::RaiseText,
                                             TCommandId::LowerText,
                                             TCommandId::AllCaps,
                                             TCommandId::SmallCaps,
                                             TCommandId::Shadow,
                                             TCommandId::ExpandText,
                                             TCommandId::CondenseText,
                                             TCommandId::GrowFontOnePoint,
                                             TCommandId::ShrinkFontOnePoint,
                                             TCommandId::CopyFontFormat,
                                             TCommandId::PasteFontFormat,
                                             TCommandId::CopyAllFormat,
                                             TCommandId::PasteAllFormat,
                                             TCommandId::ResetFontFormat,
                                             TCommandId::FontFormat});
static constexpr auto Paragraph = CommandNumbers({TCommandId::StyleByName,
                                                  TCommandId::StyleList,
                                                  TCommandId::UpdateStyle,
                                                  TCommandId::AlignLeft,
                                                  TCommandId::AlignCentre,
                                                  TCommandId::AlignRight,
                                                  TCommandId::AlignJustify,
                                                  TCommandId::Bullets,
                                                  TCommandId::Numbering,
                                                  TCommandId::OutlineList,
                                                  TCommandId::DecreaseLeftIndent,
                                                  TCommandId::IncreaseLeftIndent,
                                                  TCommandId::ToggleFirstLineIndent,
                                                  TCommandId::IncreaseHangingIndent,
                                                  TCommandId::DecreaseHangingIndent,
                                                  TCommandId::SpaceBeforeAfter,
                                                  TCommandId::ToggleSpaceBefore,
                                                  TCommandId::ToggleSpaceAfter,
                                                  TCommandId::ToggleSpaceBeforeAfter,
                                                  TCommandId::DecreaseSpaceBefore,
                                                  TCommandId::IncreaseSpaceBefore,
                                                  TCommandId::DecreaseSpaceAfter,
                                                  TCommandId::IncreaseSpaceAfter,
                                                  TCommandId::LineSpacingSingle,
                                                  TCommandId::LineSpacingOneAndHalf,
                                                  TCommandId::LineSpacingDouble,
                                                  TCommandId::DocumentStyles,
                                                  TCommandId::KeepWithNext,
                                                  TCommandId::KeepLinesTogether,
                                                  TCommandId::PageBreakBefore,
                                                  TCommandId::WidowControl,
                                                  TCommandId::NoSpaceBetweenSameStyle,
                                                  TCommandId::Tabs,
                                                  TCommandId::ParagraphBorders,
                                                  TCommandId::ListDialog,
                                                  TCommandId::OutlineLevel,
                                                  TCommandId::CopyParagraphFormat,
                                                  TCommandId::PasteParagraphFormat,
                                                  TCommandId::CopyAllFormat,
                                                  TCommandId::PasteAllFormat,
                                                  TCommandId::ResetParagraphFormat,
                                                  TCommandId::ParagraphFormat});
static constexpr auto Insert = CommandNumbers({TCommandId::InsertSpecialCharacter,
                                               TCommandId::InsertParagraphMark,
                                               TCommandId::InsertLineBreak,
                                               TCommandId::InsertPageBreak,
                                               TCommandId::InsertTab,
                                               TCommandId::InsertNoBreakSpace,
                                               TCommandId::InsertEmSpace,
                                               TCommandId::InsertEnSpace,
                                               TCommandId::InsertQuarterEmSpace,
                                               TCommandId::InsertNoBreakHyphen,
                                               TCommandId::InsertOptionalHyphen,
                                               TCommandId::InsertEllipsis,
                                               TCommandId::InsertEmDash,
                                               TCommandId::InsertEnDash,
                                               TCommandId::InsertEnglishSingleQuoteOpen,
                                               TCommandId::InsertEnglishSingleQuoteClose,
                                               TCommandId::InsertEnglishDoubleQuoteOpen,
                                               TCommandId::InsertEnglishDoubleQuoteClose,
                                               TCommandId::InsertFrenchQuoteOpen,
                                               TCommandId::InsertFrenchQuoteClose,
                                               TCommandId::InsertGermanQuoteOpen,
                                               TCommandId::InsertGermanQuoteClose,
                                               TCommandId::InsertColumnBreak,
                                               TCommandId::InsertSectionBreakContinuous,
                                               TCommandId::InsertSectionBreakNextPage,
                                               TCommandId::InsertSectionBreakEvenPage,
                                               TCommandId::InsertSectionBreakOddPage,
                                               TCommandId::InsertDate,
                                               TCommandId::InsertTime,
                                               TCommandId::InsertDateTime,
                                               TCommandId::InsertFile,
                                               TCommandId::InsertPicture,
                                               TCommandId::InsertHorizontalRule,
                                               TCommandId::InsertDropCap,
                                               TCommandId::Columns,
                                               TCommandId::InsertNote,
                                               TCommandId::InsertFootnote,
                                               TCommandId::InsertEndnote,
                                               TCommandId::InsertHyperlink,
                                               TCommandId::NewBookmark,
                                               TCommandId::ShowBookmarks,
                                               TCommandId::InsertTable,
                                               TCommandId::InsertContents,
                                               TCommandId::NewIndexEntry,
                                               TCommandId::AutoIndex,
                                               TCommandId::IndexDialog,
                                               TCommandId::InsertField,
                                               TCommandId::UpdateFields,
                                               TCommandId::InsertPageNumbers,
                                               TCommandId::InsertAddresses});
static constexpr auto View = CommandNumbers({TCommandId::ZoomTo,
                                             TCommandId::ZoomList,
                                             TCommandId::ZoomWholePage,
                                             TCommandId::ZoomTwoPages,
                                             TCommandId::ZoomPageWidth,
                                             TCommandId::ZoomTextWidth,
                                             TCommandId::Zoom100,
                                             TCommandId::ZoomOut,
                                             TCommandId::ZoomIn,
                                             TCommandId::Magnifier,
                                             TCommandId::ZoomOptions,
                                             TCommandId::ColourModeAuto,
                                             TCommandId::ColourModeLight,
                                             TCommandId::ColourModeDark,
                                             TCommandId::ColourModeCustom,
                                             TCommandId::DraftPartialView,
                                             TCommandId::DraftView,
                                             TCommandId::PageLayoutView,
                                             TCommandId::ToggleWhiteSpace,
                                             TCommandId::CentreDocumentWindow,
                                             TCommandId::ShowFormattingMarks,
                                             TCommandId::Spot,
                                             TCommandId::FullScreen,
                                             TCommandId::ShowToolbars,
                                             TCommandId::HideToolbars,
                                             TCommandId::AutoHideToolbars,
                                             TCommandId::ControlBoard,
                                             TCommandId::HeaderFooter,
                                             TCommandId::ShowHorizontalRuler,
                                             TCommandId::ShowVerticalRuler,
                                             TCommandId::ShowMarginBounds,
                                             TCommandId::HorizontalScrollBar,
                                             TCommandId::VerticalScrollBar,
                                             TCommandId::DocumentBar,
                                             TCommandId::StatusBar,
                                             TCommandId::HandScrolling,
                                             TCommandId::Split,
                                             TCommandId::SideBySideWith,
                                             TCommandId::Cascade,
                                             TCommandId::TileHorizontally,
                                             TCommandId::TileVertically,
                                             TCommandId::MinimizeAll,
                                             TCommandId::RestoreAll,
                                             TCommandId::ActivateDocumentWindow,
                                             TCommandId::Document1,
                                             TCommandId::Document2,
                                             TCommandId::Document3,
                                             TCommandId::Document4,
                                             TCommandId::Document5,
                                             TCommandId::Document6,
                                             TCommandId::Document7,
                                             TCommandId::Document8,
                                             TCommandId::Document9});
static constexpr auto Tools = CommandNumbers({TCommandId::SpellCheck,
                                              TCommandId::NextMisspelling,
                                              TCommandId::AddToDictionary,
                                              TCommandId::TextLanguage,
                                              TCommandId::DefaultLanguage,
                                              TCommandId::Hyphenation,
                                              TCommandId::AutoHyphenation,
                                              TCommandId::AutoCorrect,
                                              TCommandId::AutoCorrectOptions,
                                              TCommandId::TypingAssistance,
                                              TCommandId::AddToTypingAssistance,
                                              TCommandId::Statistics,
                                              TCommandId::Thesaurus,
                                              TCommandId::Envelopes,
                                              TCommandId::CalculateToClipboard,
                                              TCommandId::InstallToRemovable,
                                              TCommandId::QuickSetup,
                                              TCommandId::CustomizeToolbars,
                                              TCommandId::HotKeySettings,
                                              TCommandId::CustomizeStatusBar,
                                              TCommandId::SoundSettings,
                                              TCommandId::Options,
                                              TCommandId::FactoryOptions});
static constexpr auto LinkHistory = CommandNumbers(
    {TCommandId::LinkHistoryBack, TCommandId::LinkHistoryForward, TCommandId::CloseLinkHistory});
static constexpr auto Hyperlink =
    CommandNumbers({TCommandId::EditHyperlink, TCommandId::OpenHyperlink, TCommandId::SelectHyperlink,
                    TCommandId::CopyHyperlink, TCommandId::DisableHyperlink, TCommandId::HyperlinkToUrl,
                    TCommandId::DeleteHyperlink});
static constexpr auto Contents =
    CommandNumbers({TCommandId::EditContents, TCommandId::UpdateContents,
                    TCommandId::UpdateContentsPageNumbers, TCommandId::SelectContents,
                    TCommandId::CopyContents, TCommandId::DisableContents, TCommandId::DeleteContents});
static constexpr auto Index =
    CommandNumbers({TCommandId::EditIndex, TCommandId::UpdateIndex, TCommandId::SelectIndex,
                    TCommandId::CopyIndex, TCommandId::DisableIndex, TCommandId::DeleteIndex});
static constexpr auto Project = CommandNumbers(
    {TCommandId::ProjectNew, TCommandId::ProjectOpen, TCommandId::ProjectSave, TCommandId::ProjectSaveAs,
     TCommandId::ProjectClose, TCommandId::ProjectCloseKeepDocuments});
static constexpr auto HeaderFooter = CommandNumbers(
    {TCommandId::PreviousHeaderFooter, TCommandId::NextHeaderFooter, TCommandId::SwitchHeaderFooter,
     TCommandId::InsertPageNumber, TCommandId::InsertPageCount, TCommandId::PageNumberFormat,
     TCommandId::SameAsPrevious, TCommandId::ToggleDocumentText, TCommandId::CloseHeaderFooter});
static constexpr auto Bullets =
    CommandNumbers({TCommandId::BulletsMenu, TCommandId::BulletFormat, TCommandId::RestartBulletList,
                    TCommandId::ShrinkBullets, TCommandId::GrowBullets, TCommandId::RemoveList,
                    TCommandId::IncreaseListLevel, TCommandId::DecreaseListLevel, TCommandId::RemoveBullets,
                    TCommandId::BulletSymbol, TCommandId::BulletPicture, TCommandId::CopyBulletPicture});
static constexpr auto Numbers =
    CommandNumbers({TCommandId::EditListFormatMenu, TCommandId::SelectList, TCommandId::SelectListLevel,
                    TCommandId::ShrinkNumbers, TCommandId::GrowNumbers, TCommandId::ConvertToManualList,
                    TCommandId::ListLevelUp, TCommandId::ListLevelDown, TCommandId::RemoveNumbers,
                    TCommandId::StartNewList, TCommandId::ContinuePreviousList});
static constexpr auto SideBySide = CommandNumbers(
    {TCommandId::ResetSideBySide, TCommandId::SynchronousScrolling, TCommandId::SideBySideHorizontal,
     TCommandId::SideBySideVertical, TCommandId::SwapSideBySide, TCommandId::CloseSideBySide});
static constexpr auto Table = CommandNumbers(
    {TCommandId::TableProperties, TCommandId::TableSelectMenu, TCommandId::Gridlines,
     TCommandId::CellAlignment, TCommandId::CellShading, TCommandId::MergeCells, TCommandId::SplitCells,
     TCommandId::TableInsertMenu, TCommandId::DeleteCells, TCommandId::EqualizeColumns,
     TCommandId::EqualizeRows, TCommandId::RepeatHeaderRow, TCommandId::SplitTable, TCommandId::TableToText});
static constexpr auto Picture = CommandNumbers(
    {TCommandId::PictureFormat, TCommandId::PastePicture, TCommandId::SavePictureAs,
     TCommandId::SelectPicture, TCommandId::CopyPicture, TCommandId::ReduceColours, TCommandId::DeletePicture,
     TCommandId::BringToFront, TCommandId::SendToBack, TCommandId::BringForward, TCommandId::SendBackward});
static constexpr auto Rule =
    CommandNumbers({TCommandId::RuleFormat, TCommandId::SelectRule, TCommandId::DeleteRule});
static constexpr auto Footnote =
    CommandNumbers({TCommandId::NoteOptions, TCommandId::ShowFootnote, TCommandId::SelectFootnoteReference,
                    TCommandId::SelectFootnote, TCommandId::ConvertToEndnote, TCommandId::DeleteFootnote});
static constexpr auto Endnote =
    CommandNumbers({TCommandId::NoteOptions, TCommandId::ShowEndnote, TCommandId::SelectEndnoteReference,
                    TCommandId::SelectEndnote, TCommandId::ConvertToFootnote, TCommandId::DeleteEndnote});
static constexpr auto Notes =
    CommandNumbers({TCommandId::NoteOptions, TCommandId::SwapNotes, TCommandId::SelectFootnoteReference,
                    TCommandId::SelectFootnote, TCommandId::SelectEndnoteReference, TCommandId::SelectEndnote,
                    TCommandId::DeleteNotes});
static constexpr auto SectionBreak =
    CommandNumbers({TCommandId::ChangeSectionBreak, TCommandId::SectionBreakNextPage,
                    TCommandId::SectionBreakEvenPage, TCommandId::SectionProperties});
static constexpr auto Spot = CommandNumbers({TCommandId::SpotOptions, TCommandId::SpotOff});
static constexpr auto Split = CommandNumbers(
    {TCommandId::SwapPanes, TCommandId::SwitchPane, TCommandId::SplitOptions, TCommandId::RemoveSplit});
static constexpr auto DropCap =
    CommandNumbers({TCommandId::DropCapFormat, TCommandId::SelectDropCap, TCommandId::DeleteDropCap});
static constexpr auto Preview = CommandNumbers({TCommandId::Magnifier, TCommandId::ClosePrintPreview});
static constexpr auto Help =
    CommandNumbers({TCommandId::Help, TCommandId::HelpContents, TCommandId::CheckForUpdates,
                    TCommandId::WebSite, TCommandId::LatestNews, TCommandId::About, TCommandId::Options});
} // namespace categoryids

static const std::array<TCommandCategory, CategoryCount>& Categories()
{
    using namespace categoryids;
    static const std::array<TCommandCategory, CategoryCount> categories = {{
        {u"Fichier", File},
        {u"Édition", Edit},
        {u"Police", Font},
        {u"Paragraphe", Paragraph},
        {u"Insertion", Insert},
        {u"Affichage", View},
        {u"Outils", Tools},
        {u"Perso 1", {}},
        {u"Perso 2", {}},
        {u"Perso 3", {}},
        {u"Historique\rdes hyperliens", LinkHistory},
        {u"Hyperlien", Hyperlink},
        {u"Table\rdes matières", Contents},
        {u"Index", Index},
        {u"Projet\rde documents", Project},
        {u"En-tête &\rpied de page", HeaderFooter},
        {u"Liste à puces", Bullets},
        {u"Liste numérotée", Numbers},
        {u"Côte à côte", SideBySide},
        {u"Tableau", Table},
        {u"Image", Picture},
        {u"Ligne\rhorizontale", Rule},
        {u"Note de\rbas de page", Footnote},
        {u"Note de fin", Endnote},
        {u"Note de bas de page\r& Note de fin", Notes},
        {u"Saut de section", SectionBreak},
        {u"Spot", Spot},
        {u"Fractionner", Split},
        {u"Lettrine", DropCap},
        {u"Aperçu avant\rimpression", Preview},
        {u"Aide", Help},
        {u"Barre des documents", {}},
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
