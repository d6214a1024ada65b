#pragma once

// Enumerations and small records of the document object.

#include <cstdint>
#include <string>

namespace model {

/// Stories of a document, in the order their paragraphs follow one another.
enum class TStory : int32_t { Main = 0, Footnotes = 1, Endnotes = 2, HeadersFooters = 3 };
constexpr int StoryCount = 4;

/// View modes.
enum class TViewMode : uint8_t {
    PageLayout = 0,   // full page layout
    DraftPartial = 1, // draft with partial layout
    Draft = 2,        // draft without layout
};

/// Zoom modes: how the zoom follows the window.
enum class TZoomMode : uint8_t { None = 0, PageWidth = 1, TextWidth = 2, WholePage = 3, TwoPages = 4 };

/// Document formats. The numbers are the codes files, settings and menus store.
enum class DocFormat : int32_t {
    None = -1, // no format: what a load that was abandoned reports
    Rtf = 0,
    Doc = 1,
    Docx = 2,
    Odt = 3,
    EncryptedRtf = 4,
    Write = 5,
    PlainText = 6,
    Detect = 7,    // asks the loader to detect the format of a file
    Html = 0xF000, // HTML, read from memory only
};

/// The number of file formats, Rtf to PlainText.
constexpr int32_t FileFormatCount = 7;

/// True for the formats a file is read or written in (Rtf to PlainText).
constexpr bool IsFileFormat(DocFormat format)
{
    return format >= DocFormat::Rtf && format <= DocFormat::PlainText;
}

/// The format a stored code names: a file format's code gives it; any other code asks for
/// detection.
constexpr DocFormat DocFormatFromCode(int32_t code)
{
    return code >= 0 && code < FileFormatCount ? DocFormat(code) : DocFormat::Detect;
}

/// Numbered state flags of a document (0 to 255). Most are set and restored
/// through the flag stack; each is read by the code it governs. Every flag the
/// program sets or reads has its name here.
enum class TStateFlag : uint8_t {
    Constructing = 0,
    DirectPainting = 3,      // painted for a preview or printing, not in its window
    PreviewDocument = 4,     // file and panel previews: no headers and footers laid out
    LayoutWithoutLimits = 5, // every growth of a box is forced
    RedrawScrollBars = 6,
    NoOriginClamp = 7,
    ScrollCaretIntoView = 8,
    CaretFollows = 11,
    NoViewPainting = 13,
    NoArrangement = 14,
    RefreshWindowLayout = 15,
    NoRepaintOnZoom = 16,
    NoSelectionRepaint = 17,
    KeepSelectedShapes = 18,
    FirstVisiblePageOnly = 20,
    WindowNotReady = 21,
    ScrollToPageAfterFit = 22,
    KeepOriginOnZoom = 23,
    FullyPaginated = 24,
    PaginationAtLimit = 25,
    DraftMeasureChanged = 26,
    HeaderFooterChanged = 28,
    SectionRangesStale = 29,
    SectionPageSettingsStale = 30,
    PaginatingForEdit = 31,
    TrialLayout = 32, // column balancing tries heights: nothing is forced to fit
    NoReformatMarking = 33,
    ProvisionalPageCount = 34,
    FormatPending = 35,
    KeepCurrentFormat = 36,
    FreshDocument = 37,
    PostActionLayout = 38, // pushed set around the post-actions' pagination
    NoCaretScrolling = 39,
    Typing = 40,
    Undoing = 42,
    UndoingOrRedoing = 43,
    PartnerUndoRedo = 44,
    ClipboardLanguage = 45,
    CommandLanguage = 46,
    KeepTypingLanguage = 47,
    TypingOverMultipleSelection = 48,
    FormatWordAtCaret = 49,
    NeverSaved = 50,
    NewDocumentSetUp = 51,
    SectionEndCountedLower = 62,
    HasWindow = 66,
    NoSavedFile = 71, // opened without a file of its own: the statistics call it not saved
    OwnsTemporaryFile = 72,
    PaintedSinceHandScroll = 74,
    ChangedSinceRecovery = 75,
    CallerFixesFields = 79,
    CallerLiftsFieldCodes = 80,
    DeletingWholeStory = 81,
    NoFieldCodeLifting = 82,
    KeepCoveringHyperlink = 83,
    InsertingAtStoryStart = 85,
    InsertingParagraphs = 86, // field codes are lifted for an insertion of whole paragraphs
    MovingParagraphs = 87,    // field codes are lifted for paragraphs being moved
    NoFieldEdgeRule = 88,
    FieldPositionsStale = 89,
    RefreshingHeaderFooterFields = 92,
    NoSpellRestart = 98,
    ClipCollectorDocument = 103,
    DraftPageCentred = 106,
    LastActionRecorded = 108,
    NoPostActionRepaint = 109,
    TracksLastEdit = 110,
    InEditAction = 111,
    ApplyingPostActions = 112,
    PostActionsKeepCaret = 113,
    ScrollWithPlacement4 = 114,
    PageFieldsStale = 115,
    CaretRefreshRequested = 117,
    RulerResetRequested = 118,
    DeferRepaint = 120,
    PastedText = 122,
    TextHiddenForHeaderFooter = 123,
    StatisticsWithoutStructure = 124, // no paragraphs, lines, tables or sentences counted
    QuickWordCount = 125,             // words, characters and pictures only, without pagination
    DocumentMapStale = 126,
    KeepExtendState = 127,
    FreeWindowOutright = 128,
    KeepTypingFormatOnReplace = 129,
    // Cleared when an edit action starts, unless ActionScratchKept is set; no reader is built yet.
    ActionScratch = 130,
    ActionScratchKept = 131,
    KeepReplacedFormats = 132, // text of several lines keeps the formats of the paragraphs it replaces
    InsertingDocument = 133,   // another document's story goes in (with InsertingAtStoryStart)
    InsertingCharacter = 136,  // one character in a font goes in through the paste engine
    KeepFieldEditingState = 137,
    // Punctuation spacing is being adjusted: insertions and deletions track no edit
    // position, and a deletion does no clean-up of the story afterwards.
    AdjustingPunctuation = 138,
    NoIndentsWithStyleList = 139,
    BatchPaste = 140,
    DeleteCellByCell = 141,
    RepairingTable = 142,
    NoCellBlockSelection = 144,
    PreviewGridlines = 145,
    TableRepairDeletion = 146,
    ClipBankDocument = 147,
    ConvertingTableToText = 148,
    DraftWidthCached = 149,
    ListsStale = 150,
    TemporaryViewMode = 153,
    HighlightSwappedIn = 156,
    SpotlightRecentre = 158,
    // The lit band was cut to one column at the last paint: a later repaint of a range repaints the whole
    // view.
    SpotlightCutToColumn = 160,
    ChangingSplitLayout = 162,
    OtherPaneStale = 163,
    CollapsedHeadingsStale = 165,
    UntilPostActions = 169, // cleared by every run of the post-actions; no reader is built yet
    // Set on a scratch document before content for a paste or an insertion is
    // read into it: where the content will go.
    TargetNotMainText = 55,
    TargetHeaderFooter = 56,
    TargetNote = 57,
    TargetInTable = 58,
    TablesNotAllowed = 59,
    InPasteAction = 170,
    // Loading.
    Loading = 171,
    ReadOnly = 172,
    OpenedFromCopy = 173,
    CopySilently = 174,      // a file in use is copied without a question
    NoFormatQuestions = 175, // a file not of the asked format abandons the load
    SkipInitialZoomAndCaret = 176,
    ErrorReported = 177, // the reader has shown its own message
    RestoringRecoveryCopy = 178,
    RecoveryFileKeptOpen = 179,
    TablesRead = 180,
    CloseLastParagraph = 181, // documents with a window, templates, batch conversions
    KeepCellEnds = 182,       // insert-file scratch documents
    ContentForHeaderFooter = 183,
    LoadingForInsertion = 184, // content read for a paste or an insertion
    KeepStyleLanguage = 185,   // a gallery load keeps the styles' language
    BookmarkListChanged = 186,
    LoadingTemplate = 187, // the document is a format's template being opened
    // A table-format request repairs the table after applying its records.
    RepairAfterFormat = 188,
    // A print job lays the document out and paints it: background work leaves it alone.
    BeingPrinted = 189,
    // The file was read with losses (damaged parts left out, tracked changes accepted, a file named
    // as another format read as plain text): Save does not write over it without a new name.
    OpenedWithLosses = 190,
};

/// Kinds of undo operations: what the Undo and Redo commands name ("Annulation
/// de la mise en page ..."). Kinds 28 to 33 are the case-change modes.
enum class TOperationKind : int32_t {
    Command = 0,
    PageSetup = 1,
    SaveSelection = 2,
    SavePicture = 3,
    ShrinkPages = 4,
    ParagraphFormat = 5,
    TabFormat = 6,
    ApplyStyleToDocument = 7,
    ModifyStyles = 8,
    FontFormat = 9,
    FormatPainter = 10,
    Highlight = 11,
    FontColor = 12,
    Paste = 13,
    PasteAllFormatting = 14,
    Typing = 15,
    InsertCharacter = 16,
    InsertPicture = 17,
    InsertFile = 18,
    InsertFunction = 19,
    DeleteText = 20,
    MoveText = 21,
    ReplaceText = 22,
    FindReplace = 23,
    JoinParagraphs = 24,
    SplitParagraphs = 25,
    SortParagraphs = 26,
    UpdateStyles = 27,
    KeyboardLayoutConversion = 28,
    UpperCase = 29,
    LowerCase = 30,
    ToggleCase = 31,
    SentenceCase = 32,
    CapitalizeWords = 33,
    Calculation = 34,
    PictureFormat = 35,
    ApplyTemplate = 36,
    SpellingCorrection = 37,
    LanguageChange = 38,
    DefaultLanguageChange = 39,
    AutoCorrection = 40,
    SectionFormat = 41,
    BookmarkFormat = 42,
    HyperlinkFormat = 43,
    DeactivateHyperlinks = 44,
    BuildTableOfContents = 45,
    InsertField = 46,
    DeleteFields = 47,
    UpdateFields = 48,
    SectionBreakChange = 49,
    HeaderFooter = 50,
    SameAsPrevious = 51,
    InsertPageNumber = 52,
    Envelopes = 53,
    SaveAsInsert = 54,
    Insertion = 55,
    Hyphenation = 56,
    CreateList = 57,
    MoveParagraphs = 58,
    NoteSettings = 59,
    Synonyms = 60,
    TableFormat = 61,
    DocumentProperties = 62,
    Index = 63,
    ProtectSelection = 64,
    HorizontalLine = 65,
    QuickNavigation = 66,
    DropCaps = 67,
};
constexpr int OperationKindCount = 68;

/// Document properties shown and edited by the properties dialog. Times are
/// days since 30 December 1899, local time; 0 when not known.
struct TDocProperties {
    std::u16string Title, Subject, Author, Manager, Company, Category, Keywords, Comments, LastAuthor;
    double Created = 0;
    double LastSaved = 0;
    double Printed = 0;
};

/// What a web page of the document shows in its head, as the web-page dialog
/// last confirmed it. A title of the single character U+0000 (a new
/// document's) marks the information as never set.
struct TSaveAsWebInfo {
    std::u16string Title = std::u16string(1, u'\0');
    std::u16string Keywords, Author;
    bool IsSet() const { return !(Title.size() == 1 && Title[0] == u'\0'); }
};

struct THyphenationSettings {
    bool Automatic = false;
    bool Capitals = true;
    int32_t ZoneTwips = 360;
    int32_t ConsecutiveLimit = 0; // lines in a row ending with a hyphen; 0: no limit
};

/// The largest page over the sections that start a page: paper width, text
/// width and paper height in twips, width and height in pixels at 100 % and at
/// the zoom, and the text width again.
struct TPageMaxima {
    int32_t Width = 0;
    int32_t TextWidth = 0;
    int32_t Height = 0;
    int32_t WidthPx100 = 0;
    int32_t HeightPx100 = 0;
    int32_t WidthPxZoom = 0;
    int32_t HeightPxZoom = 0;
    int32_t TextWidthAgain = 0;
};

/// The scopes of an "apply to" list, by their index in it.
enum class TApplyTo : int32_t {
    WholeDocument = 0,    // "à tout le document"
    FromHere = 1,         // "à partir de ce point"
    Selection = 2,        // "à la sélection"
    ThisSection = 3,      // "à cette section"
    SelectedSections = 4, // "aux sections sélectionnées"
};
/// The bit of a scope in a set of allowed scopes.
constexpr uint32_t ApplyToBit(TApplyTo scope)
{
    return 1u << uint32_t(scope);
}

/// One choice of an "apply to" list.
struct TApplyToChoice {
    std::u16string Text;
    TApplyTo Scope;
};

/// Whether a document gets an editing window.
enum class TDocKind { WithoutWindow, WithWindow };

} // namespace model
