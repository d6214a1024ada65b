#pragma once

// What the document model asks of the layers above it: the options and the
// platform layer, the document window, the application shell, the formatting
// dialogs, the control board, and the document-level services of layout and
// editing. The program installs each into the model's registry at start-up
// (model/Services.h); tests install fakes. An interface nobody installed
// answers through its null object: nothing is done, a value takes the
// documented default and the call is reported.

#include "host/base/Geometry.h"
#include "host/base/TResult.h"
#include "model/ColorScheme.h"
#include "model/DocTypes.h"
#include "model/LanguageId.h"
#include "model/MessageResults.h"
#include "model/TDocPosition.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {
class TDeviceContext;
class TRegion;
} // namespace host

namespace model {

class TLayoutBox;
class TDoc;
class TField;
enum class ObjectKind : uint8_t;
class TLine;
class TSection;
class TShape;
class TTableRow;
struct TPageParams;
struct TSectionFormat;
struct TNoteMarkFormats;
enum class TBreakKind : int32_t;

/// View options of the options dialog, one bit each in the options record.
struct TViewOptions {
    bool OnePagePerRow = false;    // "Pages sur une colonne avec le mode Mise en page complète"
    bool TitlePageAlone = false;   // "Afficher la page de titre séparément avec le zoom "Deux pages""
    bool CentrePageLayout = false; // "Centrer le mode Mise en page complète"
    bool CentreDraft = false;      // "Centrer le mode Brouillon avec mise en page partielle"
    bool HideWhiteSpace = false;   // "Masquer les blancs entre les pages avec le mode Mise en page complète"
};

/// The option values the model reads. The options holder installs it.
class TModelOptions {
public:
    virtual ~TModelOptions();

    /// The counter that numbers untitled documents ("NewDoc_Index", 1 to 99).
    virtual int32_t NewDocumentIndex() const = 0;
    virtual void SetNewDocumentIndex(int32_t index) = 0;
    /// Where untitled documents are proposed to be saved, with a final "/".
    virtual std::u16string DocumentsFolder() const = 0;
    /// The author of new documents.
    virtual std::u16string UserName() const = 0;
    /// Zoom and zoom mode of print preview; written when a document leaves preview.
    virtual int32_t PreviewZoom() const = 0;
    virtual TZoomMode PreviewZoomMode() const = 0;
    virtual void SetPreviewZoom(int32_t zoom, TZoomMode zoomMode) = 0;
    /// Whether view modes are remembered, and the one remembered for plain-text
    /// documents or for the others.
    virtual bool RemembersViewModes() const = 0;
    virtual TViewMode RememberedViewMode(bool plainText) const = 0;
    virtual void SetRememberedViewMode(bool plainText, TViewMode mode) = 0;
    /// 0..4; 3 and 4 draw text with the fractional-position renderer.
    virtual int32_t RenderingOption() const = 0;
    /// Dim the story that is not being edited (headers and footers or the text).
    virtual bool DimsInactiveStory() const = 0;
    /// Spotlight bits: 0x20 whole paragraphs, 0x40 vertically centred spot.
    virtual uint8_t SpotlightOptions() const = 0;
    /// The plain-text encoding and the second plain-text option byte copied into
    /// a new document.
    virtual int32_t PlainTextEncoding() const = 0;
    virtual uint8_t PlainTextOption() const = 0;
    /// The measurement unit: a `MeasureUnit`.
    virtual int32_t MeasurementUnit() const = 0;
    /// The scheme of the current colour mode.
    virtual TColorScheme CurrentColorScheme() const = 0;
    /// The first picture of a language's list of formats: kind 1 dates, 2 times.
    virtual std::u16string DefaultDateTimePicture(TLanguageId language, int kind) const = 0;
    /// Justified lines that end with a line break are stretched too.
    virtual bool JustifiesLineBreakLines() const = 0;
    /// No-break spaces stretch in justified lines.
    virtual bool JustifiesNoBreakSpaces() const = 0;
    /// Web addresses count as single words.
    virtual bool WebAddressesAsWords() const = 0;
    /// The extension (without its dot) is one of the supported file types.
    virtual bool IsSupportedFileType(std::u16string_view extension) const = 0;
    /// Inserted pictures are shrunk to fit the space they are given.
    virtual bool ShrinksInsertedPictures() const = 0;
    /// Pictures show on screen as placeholders.
    virtual bool ShowsPicturePlaceholders() const = 0;
    /// The view options that the page arrangement reads.
    virtual TViewOptions ViewOptions() const = 0;
    /// "Réduire ou développer les titres" : 0 on and saved in documents, 1 on
    /// but not saved, 2 off.
    virtual int32_t CollapseOption() const = 0;
};

/// The user folder choice of the change-user-folder dialog.
enum class FolderChoice : int32_t { Ignore = 0, Copy = 1, Move = 2 };

/// What the model asks of the platform layer besides option values.
class TPlatformServices {
public:
    virtual ~TPlatformServices();

    /// A confirmation box (caption "Confirmation") with the given buttons; a
    /// button index of `secondRowButton` (-1 none) goes on a second row.
    virtual ModalResult AskWithButtons(std::u16string_view text, uint32_t buttons, int secondRowButton) = 0;
    /// The key is down now.
    virtual bool IsKeyDown(int virtualKey) = 0;
    /// The text looks like a web or e-mail address.
    virtual bool IsInternetAddress(std::u16string_view text) = 0;
    /// A special folder by its number (5: documents); empty on failure.
    virtual std::u16string SpecialFolderPath(int folder) = 0;
    virtual bool IsFolderEmpty(std::u16string_view folder) = 0;
    /// Copies a folder tree into another (existing files kept unless overwrite);
    /// false when the user cancelled after a failure.
    virtual bool CopyFolderTree(std::u16string_view source, std::u16string_view target, bool overwrite) = 0;
    /// The user folder in use, with a final "/": the folder record 6 names when
    /// it exists, else the documents folder's "Corvalen".
    virtual std::u16string UserFolder() = 0;
    /// Forgets the user folder worked out so far (it was just relocated).
    virtual void ResetUserFolder() = 0;
    /// Records of the system-data file: 6 the user folder, 7 a requested new one.
    virtual std::u16string SystemDataRecord(int record) = 0;
    virtual void SetSystemDataRecord(int record, std::u16string_view text) = 0;
    virtual bool IsPortableMode() = 0;
    /// A command-line switch (0..11) is present.
    virtual bool HasCommandLineSwitch(int switchNumber) = 0;
    /// The change-user-folder dialog: the choice (FolderChoice) and the overwrite
    /// flag in and out; false when cancelled.
    virtual bool AskUserFolderChange(FolderChoice& choice, bool& overwrite) = 0;
    /// The path of the table-format gallery document.
    virtual std::u16string DefaultTableFileName() = 0;
    /// The program's temporary folder, with a trailing '/'.
    virtual std::u16string TempFolder() = 0;
    /// A new unique name in the temporary folder with the suffix of the purpose
    /// (0 ".tmp", 1 the recovery-copy suffix, 2 ".rtf", 3 ".bmp"); the file is not made.
    virtual std::u16string NewTempFileNameFor(int purpose) = 0;
};

/// How a document lets its window go when it is destroyed.
enum class TWindowRelease {
    FreeNow,        // freed at once (application closing, or asked by the document)
    ForgetAndClose, // forgets the document and closes itself later
};

/// What the document window does with tables under the mouse: the table it
/// shows handles for and a row or column border being dragged.
struct TTableInteraction {
    /// The table box under the mouse or the caret; nullptr when none.
    const TLayoutBox* CurrentTable = nullptr;
    /// 0 no drag, 1 a row border, any other value a column border.
    int32_t DragKind = 0;
    /// The drag handle, view pixels.
    host::TRect DragRect{};
    /// A row drag: the row whose bottom border moves, or nullptr with a width (pixels).
    const TTableRow* DraggedRow = nullptr;
    int32_t DragWidth = 0;
    /// A column drag: the x of the dragged edge, twips from the row's axis.
    int32_t DraggedEdge = 0;
};

/// The window of an editing document. The document window subsystem makes one
/// through the installed factory; the two die together.
class TDocWindow {
public:
    virtual ~TDocWindow();

    /// Width and height of the text area, pixels.
    virtual int32_t ViewWidth() const = 0;
    virtual int32_t ViewHeight() const = 0;
    /// Places rulers, scroll bars and panes; the view size may change.
    virtual void LayoutControls() = 0;
    virtual void HideCaret() = 0;
    virtual void UpdateCaret() = 0;
    /// Applies the document's extent and origin to the scroll bars.
    virtual void UpdateScrollRanges() = 0;
    /// Scrolls the shown contents by a distance on one axis, pixels.
    virtual void ScrollContents(int32_t dx, int32_t dy) = 0;
    /// Brings the window to the front.
    virtual void Activate() = 0;
    virtual void Release(TWindowRelease how) = 0;

    /// The area of the window that shows pages, client pixels.
    virtual host::TRect PageArea() const = 0;
    /// The rulers' marker width, pixels (odd, at least 9).
    virtual int32_t RulerMarkerWidth() const = 0;
    /// The scroll bars take these ranges and page sizes (pixels) at the next
    /// UpdateScrollRanges.
    virtual void SetScrollBars(int32_t horizontalRange, int32_t horizontalPage, int32_t verticalRange,
                               int32_t verticalPage) = 0;
    /// After the contents moved along one axis: the rulers that show follow.
    virtual void RulersFollowScroll(bool vertical) = 0;
    /// Paints what is invalid now (the strip a scroll uncovered).
    virtual void UpdateNow() = 0;
    virtual bool HasFocus() const = 0;
    /// While the user drags a shape or its anchor: the paragraph the new anchor
    /// would be and its page; false otherwise.
    virtual bool DraggedAnchor(int32_t& paragraph, int32_t& page) const = 0;
    /// The table the window shows handles for and a border drag in progress.
    virtual TTableInteraction TableInteraction() const = 0;

    /// The context that draws into the window's back buffer, in client pixels
    /// (the screen shows it at the next refresh); nullptr when there is none.
    virtual host::TDeviceContext* DeviceContext() = 0;
    /// Shows the caret again where the document placed it, when the window has the focus.
    virtual void UpdateCaretShown() = 0;
    /// Takes away the feedback the window draws while the mouse drags.
    virtual void EraseTrackingMarks() = 0;
    /// Invalidates the page area; the window paints it at once.
    virtual void Repaint() = 0;
    /// Invalidates the part of the page area inside `area` (client pixels) and paints it at once.
    virtual void RepaintArea(const host::TRect& area)
    {
        static_cast<void>(area);
        Repaint();
    }
    /// Repaints the rulers and the scroll bars.
    virtual void RefreshFrame() = 0;
    /// Moves the pixels the window shows inside `area` (client pixels) by `dy` rows, as they are,
    /// within the page area; what the move uncovers is left as it was, for the caller to paint
    /// (or to fill with a later move). False when the window cannot (the caller paints instead).
    virtual bool MoveRows(const host::TRect& area, int32_t dy)
    {
        static_cast<void>(area);
        static_cast<void>(dy);
        return false;
    }
    /// Invalidates the part of the page area inside `region` (client pixels) and paints it at once.
    virtual void RepaintRegion(const host::TRegion& region)
    {
        static_cast<void>(region);
        Repaint();
    }
};

class TDocWindowFactory {
public:
    virtual ~TDocWindowFactory();
    /// A new window showing the document; the window frees itself on Release.
    virtual TDocWindow* CreateWindow(TDoc& doc) = 0;
};

/// What the model asks of the application shell (`shell/`).
class TShellServices {
public:
    virtual ~TShellServices();

    /// Command states, menus, bars and panels are refreshed at the next idle time.
    virtual void RequestUIUpdate() = 0;
    /// Every open document window re-places its controls and repaints.
    virtual void RefreshAllDocWindows() = 0;
    virtual bool IsApplicationClosing() const = 0;
    /// The document is in the dispatcher's list of open documents.
    virtual bool IsOpenDocument(const TDoc& doc) const = 0;
    /// The open document with that file name, nullptr when none.
    virtual TDoc* FindOpenDocument(std::u16string_view fileName) const = 0;
    virtual bool IsActiveDocument(const TDoc& doc) const = 0;
    /// The file lies in the templates folder.
    virtual bool IsInTemplatesFolder(std::u16string_view fileName) const = 0;
    /// While two documents scroll side by side: the other one, else nullptr.
    virtual TDoc* SyncScrollPartner(const TDoc& doc) const = 0;
    /// A hot key as text ("Ctrl+Maj+N").
    virtual std::u16string HotKeyToText(uint32_t hotKey) const = 0;
    /// Sets the application's title, before the first window exists.
    virtual void SetApplicationTitle() = 0;
    /// Another copy of the program is running.
    virtual bool IsOtherInstanceRunning() const = 0;
    /// After the shape's picture was painted: whether it stays loaded (the
    /// dispatcher applies `KeepPictureLoaded` with the shape it painted last and
    /// then remembers this one).
    virtual bool KeepPictureLoaded(TShape& shape) = 0;
    /// The height of the screen that shows the main window, pixels.
    virtual int32_t ScreenHeight() const = 0;
    /// A copy command is writing to the clipboard (layout keeps the shapes' rectangles).
    virtual bool IsCopyInProgress() const = 0;
};

/// What the model asks of the control board (`panels/`) about a document.
class TControlBoardServices {
public:
    virtual ~TControlBoardServices();
    /// Forgets the origin of the find dialog's search in a new document.
    virtual void ResetFindOrigin(TDoc& doc) = 0;
    /// The document goes away: per-document state is dropped.
    virtual void DocumentDestroyed(TDoc& doc) = 0;
    /// The user moved the caret or changed the selection (a mouse button released, a key released
    /// in the document window): the marking of identical text follows.
    virtual void UserSelectionMoved(TDoc& doc) = 0;
    /// Makes the marked occurrences of the selected text the selection; false (nothing done) when
    /// the marking is not finished with at least two.
    virtual bool SelectWordOccurrences(TDoc& doc) = 0;
};

/// What the model asks of the formatting dialogs (`dialogs/`).
class TFormatDialogs {
public:
    virtual ~TFormatDialogs();
    /// A border width as a number of points.
    virtual std::u16string BorderWidthToText(int32_t widthTwips) const = 0;
};

/// One box of lines on a laid-out page: the page's index and the paragraph of
/// the box's first line.
struct TPageLineBox {
    int32_t Page;
    int32_t FirstParagraph;
};

/// What the model asks of layout (`layout/`): pages, arrangement,
/// repainting and the box tree that holds the paragraphs' lines. Installed at
/// start-up.
class TViewServices {
public:
    virtual ~TViewServices();

    // The box tree.
    /// The width, twips, that the box holding the paragraph's first line gives it.
    virtual int32_t LineWidthFromBox(const TLine& firstLine) = 0;
    /// Empties the line's slot in its box's item list.
    virtual void LeaveBox(TLine& line) = 0;
    /// Puts a line into the slot of its box that its Box and IndexInBox name.
    virtual void TakeBoxSlot(TLine& line) = 0;
    /// True when lines with scaled pictures in this box are scaled to fit.
    virtual bool BoxScalesPictures(const TLayoutBox* box) = 0;
    /// The view rectangle of a laid-out page; false when the page is not laid out.
    virtual bool LaidOutPageRect(TDoc& doc, int32_t pageIndex, host::TRect& out) = 0;

    // Pages and the view.

    /// Places the pages in the view and sets the document's extent.
    virtual void ArrangePages(TDoc& doc) = 0;
    /// Lays the whole document out again around the caret.
    virtual void RelayoutAll(TDoc& doc) = 0;
    /// Frees every laid-out page (back to the box pools).
    virtual void FreePages(TDoc& doc) = 0;
    /// Paginates to the end of the document.
    virtual void PaginateToEnd(TDoc& doc) = 0;
    /// Lays out the pages around the caret.
    virtual void EnsureLayoutAtCaret(TDoc& doc) = 0;
    /// The page geometry of a new document is reset.
    virtual void ResetPageGeometry(TDoc& doc) = 0;
    virtual void RepaintView(TDoc& doc) = 0;
    /// The scroll origin moved along one axis from `previousOrigin`: the window's
    /// contents scroll, or the view repaints after a long move.
    virtual void ScrollContents(TDoc& doc, host::TPoint previousOrigin) = 0;
    /// Fits explicit column widths to a text width.
    virtual void FitColumnWidths(TSectionFormat& format, int32_t textWidth) = 0;
    /// Ends a split view of the document.
    virtual void CloseSplitView(TDoc& doc) = 0;
    virtual int32_t LaidOutPageCount(const TDoc& doc) const = 0;
    /// The section recorded in a laid-out page.
    virtual TSection* SectionOfLaidOutPage(const TDoc& doc, int32_t page) const = 0;
    /// Every box of lines of every laid-out page.
    virtual std::vector<TPageLineBox> PageLineBoxes(const TDoc& doc) const = 0;
    /// The view y of the caret's page top, pixels; false when it is not laid out.
    virtual bool CurrentPageTop(const TDoc& doc, int32_t& y) const = 0;
    /// The view x of the caret's page text left edge, pixels; false when it is not laid out.
    virtual bool CurrentPageTextLeft(const TDoc& doc, int32_t& x) const = 0;
    /// Width of the style-name band of the draft view, pixels.
    virtual int32_t DraftStyleAreaWidth(const TDoc& doc) const = 0;
};

/// What the model asks of the editing layer (`editing/`): re-pagination and
/// cell ranges after a paragraph changed, the field registry, lists, border
/// groups, shapes, header and footer editing, and the operations that change
/// sections.
class TDocEditingServices {
public:
    virtual ~TDocEditingServices();

    /// Marks the document for re-pagination from the page of this paragraph.
    virtual void InvalidateFromParagraph(TDoc& doc, int32_t paragraphIndex) = 0;
    /// Refreshes the range its cell box keeps for a table paragraph.
    virtual void RefreshCellRange(TDoc& doc, int32_t paragraphIndex) = 0;

    // Fields and bookmarks.
    /// The range an object spans, from its open to its close code.
    virtual TDocRange GetFieldRange(TDoc& doc, TField& field) = 0;
    virtual void RefreshFieldPositions(TDoc& doc) = 0;
    /// The object of a kind whose open code stands at a position; nullptr when none.
    virtual TField* FieldOfKindAt(TDoc& doc, const TDocPosition& position, ObjectKind kind) = 0;
    virtual TField* FindBookmark(TDoc& doc, std::u16string_view name) = 0;
    /// For a paragraph of a note story: the paragraph of the note's reference mark.
    virtual int32_t NoteReferenceParagraph(TDoc& doc, int32_t paragraphIndex) = 0;

    /// Renumbers every list of the document (list labels are rebuilt).
    virtual void RenumberLists(TDoc& doc) = 0;
    /// The paragraph is the first of its border group.
    virtual bool IsFirstOfBorderGroup(TDoc& doc, int32_t paragraphIndex) = 0;
    /// A copy of a shape made in a document.
    virtual TShape* CopyShape(TDoc& doc, const TShape& shape) = 0;

    /// Evaluates the fields of a header or footer container's range for one
    /// laid-out page (page numbers and the page's section).
    virtual void UpdateHeaderFooterFields(TDoc& doc, TField& container, int32_t pageIndex,
                                          const TDocRange& range) = 0;
    /// The content of a range's paragraphs was put back: the recorded positions
    /// of their fields are refreshed (at the next query when all are stale).
    virtual void RefreshFieldPositionsIn(TDoc& doc, const TDocRange& range) = 0;
    /// The hidden ranges of collapsed headings were rebuilt: background spell
    /// checking restarts and the find results' highlight and tracked word go.
    virtual void HiddenRangesRebuilt(TDoc& doc) = 0;

    // Header and footer editing.
    virtual bool IsEditingHeaderFooter(const TDoc& doc) const = 0;
    /// The container being edited and the page it is edited on; nullptr when none.
    virtual TField* EditedHeaderFooter(TDoc& doc, int32_t& page) = 0;
    /// Sets the container being edited without leaving the mode (pagination
    /// clears it while it lays headers and footers out from their stored content).
    virtual void SetEditedHeaderFooter(TDoc& doc, TField* container) = 0;
    /// The section of the page whose header or footer is being edited.
    virtual TSection* EditedHeaderFooterSection(TDoc& doc) = 0;
    virtual void LeaveHeaderFooterEditing(TDoc& doc) = 0;
    /// Entering print preview: updates the fields the options ask to update,
    /// and the page-dependent ones.
    virtual void RefreshFieldsForPreview(TDoc& doc) = 0;
};

/// What the model asks of the language tools.
class TLanguageFacts {
public:
    virtual ~TLanguageFacts();
    /// The word (with its final full stop) is in the autocorrection exception
    /// list of the language (default false: no such list).
    virtual bool IsAutocorrectException(TLanguageId language, std::u16string_view word) = 0;
};

/// Where a load takes its bytes from.
enum class TDocSource : uint8_t { File = 0, Memory = 1 };

/// Bits of TDocOpeningOptions::Flags.
namespace OpeningFlag {
enum : uint32_t {
    ReadOnly = 1, // the open dialog's read-only box: the file is opened for reading only
};
}

/// What a load reads and how; the loader writes back the format it read and the result.
struct TDocOpeningOptions {
    TDocSource Source = TDocSource::File;
    /// The format to read. For a file any format after PlainText asks for detection;
    /// a memory block is read in the format given. After the load: the format
    /// read, or None when the load was abandoned.
    DocFormat Format = DocFormat::Detect;
    /// The file to read; also the name messages show.
    std::u16string FileName;
    /// The block a memory source reads; not owned, never written.
    const uint8_t* Block = nullptr;
    size_t Length = 0;
    uint32_t Flags = 0;
    /// Out: main-text paragraphs read, one less when the last one stays open.
    int32_t Result = 0;
};

/// Options that load an RTF memory block.
void InitMemoryOpeningOptions(TDocOpeningOptions& options, const void* block, size_t length);

/// What the model asks of the document files subsystem.
class TFileServices {
public:
    virtual ~TFileServices();
    /// Loads a file or a memory block into an empty document. On failure, which
    /// the loader has reported to the user itself, the error says why.
    virtual host::TStatus LoadDocument(TDoc& doc, TDocOpeningOptions& options) = 0;
};

/// Loads a file into an empty document, its format detected.
host::TStatus LoadDocumentFile(TDoc& doc, std::u16string_view fileName);

} // namespace model
