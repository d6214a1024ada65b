#pragma once

#include <cstdint>

namespace platform {

/// Bits of the general flag word ("Flags" of "General").
namespace GeneralFlags {
constexpr uint32_t Loaded = 1u << 0;
constexpr uint32_t WriteListGallery = 1u << 9;
/// Two documents compared side by side scroll together; they stand one above the other.
constexpr uint32_t SynchronousScrolling = 1u << 12;
/// The bookmark and index-mark lists are sorted by name (else by position).
constexpr uint32_t SortBookmarksByName = 1u << 17;
constexpr uint32_t SortIndexMarksByName = 1u << 18;
constexpr uint32_t SideBySideOneAboveTheOther = 1u << 19;
/// The symbols dialog gives character codes in hexadecimal.
constexpr uint32_t SymbolCodesHexadecimal = 1u << 20;
constexpr uint32_t MarkedByProgram = 1u << 21;
constexpr uint32_t StartWithNewDocument = 1u << 24;
constexpr uint32_t OfferTemplates = 1u << 25;
constexpr uint32_t KeepNewDocumentCounter = 1u << 26;
constexpr uint32_t ShowFullPaths = 1u << 27;
constexpr uint32_t OnlyFavouriteFonts = 1u << 28;
constexpr uint32_t UpdateFieldsWhenPrinting = 1u << 29;
} // namespace GeneralFlags

/// Bits of "FlagsDOn", the options that are on by default.
namespace FlagsDOn {
constexpr uint32_t JustifyNoBreakSpaces = 1u << 0;
constexpr uint32_t JustifyLineBreakLines = 1u << 1;
constexpr uint32_t RememberViewMode = 1u << 4;
constexpr uint32_t RememberPlainTextViewMode = 1u << 5;
constexpr uint32_t CentrePageLayout = 1u << 6;
constexpr uint32_t DimInactiveStory = 1u << 7;
constexpr uint32_t TitlePageAlone = 1u << 8;
/// "Curseurs et pointeurs de souris en &italique": the caret slants in italic text.
constexpr uint32_t ItalicCaret = 1u << 13;
constexpr uint32_t SizeInsertedPictures = 1u << 16;
/// "Chemins &relatifs pour les fichiers": hyperlinks to files keep paths relative to the document.
constexpr uint32_t RelativeHyperlinkPaths = 1u << 17;
/// E-books: "Limiter les éléments à 300 &Ko".
constexpr uint32_t EbookLimit300 = 1u << 14;
} // namespace FlagsDOn

/// Bits of "FlagsDOff", the options that are off by default.
namespace FlagsDOff {
constexpr uint32_t ApostrophesDelimitWords = 1u << 0;
constexpr uint32_t OnePagePerRow = 1u << 1;
/// "Limites de mar&ges plus épaisses".
constexpr uint32_t ThickMarginLimits = 1u << 2;
/// A lone shape given tight or through wrapping gets its wrap points edited at once.
constexpr uint32_t EditWrapPointsOfNewTightShape = 1u << 3;
/// The calculator's result replaces the selection.
constexpr uint32_t CalculatorReplacesSelection = 1u << 4;
constexpr uint32_t DropMissingFromHistories = 1u << 8;
constexpr uint32_t ForgetFileHistories = 1u << 9;
constexpr uint32_t ForgetFolderHistories = 1u << 10;
constexpr uint32_t ForgetSearchHistories = 1u << 11;
constexpr uint32_t EmptyClipboardAtExit = 1u << 12;
/// "Insérer une ligne horizontale" inserts the default rule without its dialog.
constexpr uint32_t RulesWithoutDialog = 1u << 13;
/// E-books: "Format ma&nuel des listes".
constexpr uint32_t EbookManualLists = 1u << 7;
} // namespace FlagsDOff

/// Bits of the view, edit and load-save flag words that the holder acts on.
namespace ViewFlags {
constexpr uint32_t PicturePlaceholders = 1u << 0;
constexpr uint32_t CentreDraft = 1u << 1;
constexpr uint32_t TableGridlines = 1u << 2;
constexpr uint32_t HideWhiteSpace = 1u << 3;
/// The clip collector's window was shown: kept from one run to the next.
constexpr uint32_t CollectorShown = 1u << 4;
constexpr uint32_t MarginLimitsShown = 1u << 5;
constexpr uint32_t FormattingMarksShown = 1u << 6;
constexpr uint32_t WideScreenLayout = 1u << 12;
/// The split view: the inactive pane dimmed; links followed in the other pane.
constexpr uint32_t DimInactivePane = 1u << 13;
constexpr uint32_t FollowLinksInOtherPane = 1u << 14;
/// The document bar's tabs are centred.
constexpr uint32_t CentredTabs = 1u << 15;
} // namespace ViewFlags
namespace EditFlags {
constexpr uint32_t DragAndDrop = 1u << 0;
/// "Annulation par mots entiers": typed words undo as a whole.
constexpr uint32_t UndoWholeWords = 1u << 1;
/// Selecting with the mouse takes whole words.
constexpr uint32_t WholeWordSelection = 1u << 4;
/// Spaces are adjusted around words that are inserted, dropped, cut, deleted or duplicated.
constexpr uint32_t SmartSpacing = 1u << 5;
constexpr uint32_t AddressesAsWords = 1u << 8;
/// The clip collector keeps what it takes as plain text.
constexpr uint32_t CollectorPlainText = 1u << 9;
constexpr uint32_t ClipboardHistory = 1u << 11;
/// A link is followed only with Ctrl held.
constexpr uint32_t FollowLinksOnlyWithCtrl = 1u << 15;
/// The occurrences of the selected word: not highlighted, matched with their case, selected by Enter;
/// no previews on hovering.
constexpr uint32_t NoOccurrenceHighlight = 1u << 16;
constexpr uint32_t OccurrencesMatchCase = 1u << 17;
constexpr uint32_t EnterSelectsOccurrences = 1u << 18;
constexpr uint32_t NoHoverPreviews = 1u << 19;
constexpr uint32_t NoFastNavigation = 1u << 20;
/// The find page of the control board comes before the find window.
constexpr uint32_t FindPanelFirst = 1u << 21;
/// Words being typed are completed from the ones typed before.
constexpr uint32_t WordCompletion = 1u << 12;
/// Words typed in encrypted documents are not kept for completion.
constexpr uint32_t NoCollectionInEncrypted = 1u << 14;
/// The typing assistant went off together with checking as you type (it comes back with it).
constexpr uint32_t TypingAssistantOffWithSpelling = 1u << 13;
} // namespace EditFlags
namespace LoadSaveFlags {
/// A document opens with the caret where it was saved.
constexpr uint32_t RememberCaretPlace = 1u << 3;
constexpr uint32_t ReopenDocuments = 1u << 6;
/// Pictures of pasted HTML given by web addresses are downloaded.
constexpr uint32_t PicturesFromInternet = 1u << 9;
/// Documents and pictures that a link names open in the program rather than with their application.
constexpr uint32_t OpenLinkedFilesInProgram = 1u << 8;
/// E-books: the page margins are written; notes run on continuously; note marks in braces.
constexpr uint32_t EbookPageMargins = 1u << 10;
constexpr uint32_t EbookContinuousNotes = 1u << 11;
constexpr uint32_t EbookNoteBraces = 1u << 12;
} // namespace LoadSaveFlags

/// Bits of the spell-check option word ("SCFlags" of "General").
namespace SpellFlags {
enum : uint32_t {
    IgnoreInitialCapital = 0x01,
    IgnoreCapitals = 0x02,
    IgnoreDigits = 0x04,
    IgnoreMixedCase = 0x08,
    SkipAddresses = 0x10,
    MatchCase = 0x20,
    RepeatedWords = 0x40,
    AsYouType = 0x80,
    ShowWaves = 0x100,
};
} // namespace SpellFlags

/// Bits of "FS_GUI" of "View": what stays on screen in full screen.
namespace FullScreenKeeps {
constexpr uint8_t Menu = 0x01, Toolbars = 0x02, Rulers = 0x04, ScrollBars = 0x08, Board = 0x10, DocBar = 0x20,
                  StatusBar = 0x40;
} // namespace FullScreenKeeps

/// Bits of "ClipFmts" of "Edit": the formats a copy leaves out (none left out when all are).
namespace ClipFormatBit {
constexpr uint8_t NoRtf = 1, NoHtml = 2, NoText = 4, NoPicture = 8;
constexpr uint8_t All = NoRtf | NoHtml | NoText | NoPicture;
} // namespace ClipFormatBit

/// Bits of "Spotlight" of "View".
namespace SpotlightFlags {
/// The spotlight line is kept centred.
constexpr int32_t Centred = 0x40;
/// The spotlight's options are shown before it is first used.
constexpr int32_t AsksFirst = 0x80;
} // namespace SpotlightFlags

} // namespace platform
