#pragma once

// Enumerations and small records of the document object.

#include <cstdint>
#include <string>

namespace model {

/// Stories of a document, in the order their paragraphs follow one another.
namespace Story {
enum : int { Main = 0, Footnotes = 1, Endnotes = 2, HeadersFooters = 3, Count = 4 };
}

/// View modes.
namespace ViewMode {
enum : uint8_t { PageLayout = 0, DraftPartial = 1, Draft = 2 };
}

/// Zoom modes: how the zoom follows the window.
namespace ZoomMode {
enum : uint8_t { None = 0, PageWidth = 1, TextWidth = 2, WholePage = 3, TwoPages = 4 };
}

/// Document format codes.
namespace DocFormat {
enum : int32_t { Rtf = 0, Doc = 1, Docx = 2, Odt = 3, EncryptedRtf = 4, Write = 5, PlainText = 6 };
}

/// Numbered state flags of a document (0 to 255). Most are set and restored
/// through the flag stack; each is read by the code it governs.
namespace StateFlag {
enum : int {
    Constructing = 0,
    DirectPainting = 3,      // painted for a preview or printing, not in its window
    PreviewDocument = 4,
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
    SectionRangesStale = 29,
    SectionPageSettingsStale = 30,
    FreshDocument = 37,
    NoCaretScrolling = 39,
    NeverSaved = 50,
    NewDocumentSetUp = 51,
    SectionEndCountedLower = 62,
    HasWindow = 66,
    OwnsTemporaryFile = 72,
    NoFieldEdgeRule = 88,
    FieldPositionsStale = 89,
    DocumentMapStale = 126,
    FreeWindowOutright = 128,
    ListsStale = 150,
    TemporaryViewMode = 153,
    SpotlightRecentre = 158,
};
}

/// Document properties shown and edited by the properties dialog. Times are
/// days since 30 December 1899, local time; 0 when not known.
struct TDocProperties {
    std::u16string Title, Subject, Author, Manager, Company, Category, Keywords, Comments, LastAuthor;
    double Created = 0;
    double LastSaved = 0;
    double Printed = 0;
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

/// One choice of an "apply to" list.
struct TApplyToChoice {
    std::u16string Text;
    int Index;
};

/// Whether a document gets an editing window.
enum class TDocKind { WithoutWindow, WithWindow };

} // namespace model
