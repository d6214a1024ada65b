#pragma once

// Why a command is refused: each reason is the number of its sentence in the texts of the refusals
// (platform::CommandUnavailableReasons), which the status bar and the tooltips show after "Cette
// commande est actuellement indisponible car".

#include <cstdint>

namespace shell {

/// The reasons of a refusal, named for what their sentence says; the value is the sentence's number.
/// Unscoped so that a reason reads as its number where one is stored or compared.
namespace DisabledReason {
enum TReason : uint8_t {
    NoActiveDocument = 0,
    DocumentNeedsNoSaving = 1,
    NoDocumentNeedsSaving = 2,
    NotPageLayoutView = 3,
    SinglePage = 4,
    NothingToUndo = 5,
    NothingToRedo = 6,
    NoSelection = 7,
    RowEndsOnly = 8,
    NoUsableClipboardFormat = 9,
    SelectionAllVisible = 10,
    MultipleSelection = 11,
    SingleParagraph = 12,
    SelectionHasTables = 13,
    SelectionHasLastNoteMark = 14,
    SelectionHasComplexFields = 15,
    SelectionHasBreaks = 16,
    ActiveIsClipCollector = 17,
    ClipCollectorEmpty = 18,
    NoFontFormatCopied = 19,
    NoParagraphFormatCopied = 20,
    PainterArmed = 21,
    EditingHeaderFooter = 22,
    HeadersFootersSelected = 23,
    PrintPreviewActive = 24,
    UnavailableInFullScreen = 25,
    DraftViewActive = 26,
    FewerThanTwoDocuments = 27,
    NoLinkLeftToVisit = 28,
    FirstHeaderFooter = 29,
    SeveralLinks = 30,
    LinksShowTheirAddress = 31,
    SeveralNotes = 32,
    ListLevelsMixed = 33,
    BulletTooSmall = 34,
    NumberTooSmall = 35,
    BulletTooLarge = 36,
    NumberTooLarge = 37,
    NoListItemBelowLevel2 = 38,
    NoListItemAboveLevel8 = 39,
    NoStyleForListLevel = 40,
    NoPictureBullets = 41,
    ListStyled = 42,
    FirstItemsOfList = 43,
    NoListToContinue = 44,
    NotMultipleCells = 45,
    CellsCannotMerge = 46,
    RowsNotContiguous = 47,
    SingleRowSelected = 48,
    SingleRowTable = 49,
    ColumnsCannotEqualise = 50,
    MergedCellsUnevenRows = 51,
    MergedCellsUnevenBorders = 52,
    SingleCellPerRow = 53,
    NoPageReferences = 54,
    /// No paragraph of the heading styles the document map shows: "Titre 1", "Titre 1" or "Titre 2",
    /// "Titre 1" to "Titre n" (formatted with the number of levels shown).
    NoHeading1 = 55,
    NoHeading1Or2 = 56,
    NoHeading1ToN = 57,
    HeadingAtLevel1 = 58,
    /// Formatted with the deepest level the map shows.
    HeadingAtDeepestLevel = 59,
    NoBookmarks = 60,
    SingleSection = 61,
    NoSectionSelected = 62,
    FirstSectionSelected = 63,
    LastSectionSelected = 64,
    /// Shown without the style's name.
    NoParagraphOfStyle = 65,
    DefaultStyle = 66,
    NoListSelected = 67,
    ListItemsAlsoSelected = 68,
    SelectionAlreadyInList = 69,
    PaletteEmpty = 70,
    DefaultPaletteLoaded = 71,
    NoInsertSelected = 72,
    NoFileYet = 73,
    NoFormatCopied = 74,
    NoMisspeltWord = 75,
    LanguagesMixed = 76,
    NoFootnoteSelected = 77,
    NoEndnoteSelected = 78,
    NoNoteSelected = 79,
    NoWindowToMinimise = 80,
    NoWindowMinimisedByCommand = 81,
    NoTableSelected = 82,
    NoPictureSelected = 83,
    PicturesInline = 84,
    TooFewColours = 85,
    NoSectionBreakSelected = 86,
    NoBulletList = 87,
    NoAutomaticList = 88,
    NoHeaderFooterSelected = 89,
    HeaderRowsNotFirst = 90,
    SeveralBookmarksOnBoard = 91,
    NoIndexEntries = 92,
    SeveralIndexEntriesOnBoard = 93,
    NoContentsSelected = 94,
    NoIndexSelected = 95,
    NoProtectedFragment = 96,
    NoFragmentOnBoard = 97,
    FragmentProtected = 98,
    NoBookmarkOnBoard = 99,
    SpotlightOff = 100,
    NoDocumentOfNumber = 101,
    SplitOff = 102,
    HeadingsWithHiddenText = 103,
    ShapesSelected = 104,
    SeveralPictures = 105,
    NoWrapPoints = 106,
    FirstParagraphEmpty = 107,
    StylesMixed = 108,
    NoDeletableDocument = 109,
    /// A refusal that names no reason: its hint shows no sentence.
    None = 255,
};
/// The number of sentences: every reason but `None` is below it.
constexpr uint8_t Count = NoDeletableDocument + 1;
} // namespace DisabledReason

using TDisabledReason = DisabledReason::TReason;

/// The reason of a refusal that names none.
constexpr TDisabledReason NoDisabledReason = DisabledReason::None;

} // namespace shell
