/*
 * Declares the fakes, whose public fields are both their script and their record. A test declares
 * the fakes it needs, fills fields to choose the answers, runs the model, then reads counters,
 * logs and stored values. Declaring a fake before the TDoc keeps it installed until the document
 * has been destroyed, because locals go in reverse order. Document, section and field pointers
 * placed in the fields are borrowed and must outlive their use. Windows are reached through the
 * factory, which owns them and shares its log with them.
 */
#pragma once

// Fakes of the higher subsystems the document model calls: each installs
// itself while it lives, records the calls and gives scripted answers.

#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "model/DocServices.h"
#include "model/TSection.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <set>
#include <string>
#include <vector>

namespace model {

std::string RangeText(const TDocRange& range);
/// The range from (start paragraph, offset) to (end paragraph, offset), made as the model makes ranges.
TDocRange Range(int32_t startParagraph, int32_t startOffset, int32_t endParagraph, int32_t endOffset);
/// The position at an offset of a paragraph, made as the model makes positions.
TDocPosition At(int32_t paragraph, int32_t offset);

// Holds the user's settings as plain fields. The setters write to the same fields the getters
// read, so a test sees what the model saved and the model reads it back in later calls.
class TFakeOptions : public TModelOptions {
public:
    TFakeOptions();
    ~TFakeOptions() override;

    int32_t NewDocIndex = 1;
    std::u16string Folder = u"/home/user/Documents/";
    std::u16string User = u"Camille";
    int32_t PreviewZoomValue = 75;
    TZoomMode PreviewZoomModeValue = TZoomMode::None;
    // Only reported to the model. SetRememberedViewMode stores a mode whether or not this is set.
    bool Remember = false;
    // Index 0 is for formatted documents and index 1 for plain text; both accessors choose it with
    // plainText ? 1 : 0.
    TViewMode Remembered[2] = {TViewMode::PageLayout, TViewMode::PageLayout};
    int32_t Rendering = 0;
    bool Dim = false;
    uint8_t Spotlight = 0;
    int32_t Encoding = -5;
    uint8_t TextOption = 3;
    int32_t Unit = 0;
    TColorScheme Scheme;
    // Keyed by language and kind. Empty at first, so the built-in pictures apply until a test adds
    // a pair.
    std::map<std::pair<model::TLanguageId, int>, std::u16string> Pictures;
    bool JustifyLineBreakLines = false;
    bool JustifyNoBreakSpaces = false;
    bool AddressesAsWords = false;
    std::set<std::u16string> FileTypes{u"rtf", u"doc"};
    bool ShrinkPictures = false;
    bool PicturePlaceholders = false;

    int32_t NewDocumentIndex() const override { return NewDocIndex; }
    void SetNewDocumentIndex(int32_t index) override { NewDocIndex = index; }
    std::u16string DocumentsFolder() const override { return Folder; }
    std::u16string UserName() const override { return User; }
    int32_t PreviewZoom() const override { return PreviewZoomValue; }
    TZoomMode PreviewZoomMode() const override { return PreviewZoomModeValue; }
    void SetPreviewZoom(int32_t zoom, TZoomMode mode) override
    {
        PreviewZoomValue = zoom;
        PreviewZoomModeValue = mode;
    }
    bool RemembersViewModes() const override { return Remember; }
    TViewMode RememberedViewMode(bool plainText) const override { return Remembered[plainText ? 1 : 0]; }
    void SetRememberedViewMode(bool plainText, TViewMode mode) override
    {
        Remembered[plainText ? 1 : 0] = mode;
    }
    int32_t RenderingOption() const override { return Rendering; }
    bool DimsInactiveStory() const override { return Dim; }
    uint8_t SpotlightOptions() const override { return Spotlight; }
    int32_t PlainTextEncoding() const override { return Encoding; }
    uint8_t PlainTextOption() const override { return TextOption; }
    int32_t MeasurementUnit() const override { return Unit; }
    TColorScheme CurrentColorScheme() const override { return Scheme; }
    std::u16string DefaultDateTimePicture(model::TLanguageId language, int kind) const override;
    bool JustifiesLineBreakLines() const override { return JustifyLineBreakLines; }
    bool JustifiesNoBreakSpaces() const override { return JustifyNoBreakSpaces; }
    bool WebAddressesAsWords() const override { return AddressesAsWords; }
    // Compares the extension as given, without changing case or removing a dot: "rtf" is found in
    // the default set, "RTF" and ".rtf" are not.
    bool IsSupportedFileType(std::u16string_view extension) const override
    {
        return FileTypes.count(std::u16string(extension)) != 0;
    }
    bool ShrinksInsertedPictures() const override { return ShrinkPictures; }
    bool ShowsPicturePlaceholders() const override { return PicturePlaceholders; }
    TViewOptions View;
    int32_t Collapse = 0;
    TViewOptions ViewOptions() const override { return View; }
    int32_t CollapseOption() const override { return Collapse; }
};

// Plays the user and the system around the model: prompts, keys, folders, stored records and
// temporary names. What a test hasn't scripted gets a quiet answer, such as a key that is up, a
// switch that is absent or a record that is empty.
class TFakePlatform : public TPlatformServices {
public:
    TFakePlatform();
    ~TFakePlatform() override;

    std::deque<model::ModalResult> Answers; // in order
    // Filled by AskWithButtons with the text shown and by AskUserFolderChange with "user folder",
    // so one list gives the order of both sorts of prompt.
    std::vector<std::u16string> Questions;
    std::set<int> KeysDown;
    // Read with operator[], which adds an empty entry for a number not yet present. A missing
    // record and an empty one thus give the same answer, and the map's size doesn't tell how many
    // records were written.
    std::map<int, std::u16string> Records;
    bool Portable = false;
    std::set<int> Switches;
    // Decides whether AskUserFolderChange succeeds. The next two fields reach the caller only when
    // it does.
    bool DialogOk = true;
    FolderChoice DialogChoice = FolderChoice::Move;
    bool DialogOverwrite = true;
    std::vector<std::pair<std::u16string, std::u16string>> Copies;
    bool CopyResult = true;
    bool CopyReally = true; // copy the files for real
    std::u16string TableFile;
    std::u16string Documents = u"/home/user/Documents";
    std::u16string DefaultUserFolder = u"/home/user/Documents/Corvalen/";
    int UserFolderResets = 0;

    model::ModalResult AskWithButtons(std::u16string_view text, uint32_t buttons,
                                      int secondRowButton) override;
    bool IsKeyDown(int virtualKey) override { return KeysDown.count(virtualKey) != 0; }
    /// Texts holding "www." or "://" are addresses.
    bool IsInternetAddress(std::u16string_view text) override;
    // Gives the same folder for every number asked. It has no final slash, unlike
    // TFakeOptions::Folder.
    std::u16string SpecialFolderPath(int) override { return Documents; }
    bool IsFolderEmpty(std::u16string_view folder) override;
    bool CopyFolderTree(std::u16string_view source, std::u16string_view target, bool overwrite) override;
    /// Record 6 with a final "/", else DefaultUserFolder.
    std::u16string UserFolder() override
    {
        // A record "/data" gives "/data/", so the record is to be stored without a final slash.
        // The default already ends with one and is returned as it is.
        return Records[6].empty() ? DefaultUserFolder : Records[6] + u"/";
    }
    // Counts the request and leaves record 6 alone, so UserFolder answers the same before and
    // after.
    void ResetUserFolder() override { ++UserFolderResets; }
    std::u16string SystemDataRecord(int record) override { return Records[record]; }
    void SetSystemDataRecord(int record, std::u16string_view text) override
    {
        Records[record] = std::u16string(text);
    }
    bool IsPortableMode() override { return Portable; }
    bool HasCommandLineSwitch(int n) override { return Switches.count(n) != 0; }
    bool AskUserFolderChange(FolderChoice& choice, bool& overwrite) override;
    std::u16string DefaultTableFileName() override { return TableFile; }
    /// Empty: no temporary folder. Names made in it count up from 1.
    std::u16string Temp;
    // Raised before use, so it holds the number in the last name made. Setting it to 4 makes the
    // next name use 5.
    int TempNames = 0;
    std::u16string TempFolder() override { return Temp; }
    std::u16string NewTempFileNameFor(int purpose) override;
};

// Answers for the application around the document. Requests to refresh something only raise
// counters, so a test can check how often the model asked.
class TFakeShell : public TShellServices {
public:
    TFakeShell();
    ~TFakeShell() override;

    int UIUpdates = 0;
    int WindowRefreshes = 0;
    bool Closing = false;
    // Searched by address, while OpenByName is searched by file name. Neither is filled from the
    // other, so a test that needs both answers registers the document twice.
    std::vector<const TDoc*> OpenDocuments;
    std::map<std::u16string, TDoc*> OpenByName;
    // Compared by address; while it is null, no document is the active one.
    const TDoc* Active = nullptr;
    // The final slash matters to the prefix test: without it, a sibling folder whose name merely
    // begins with the same letters would count as the templates folder.
    std::u16string TemplatesFolder = u"/home/user/.local/share/Corvalen/Modèles/";
    // Returned whatever document asks, including the partner itself.
    TDoc* Partner = nullptr;
    int Titles = 0;
    bool OtherInstance = false;

    void RequestUIUpdate() override { ++UIUpdates; }
    void RefreshAllDocWindows() override { ++WindowRefreshes; }
    bool IsApplicationClosing() const override { return Closing; }
    bool IsOpenDocument(const TDoc& doc) const override;
    TDoc* FindOpenDocument(std::u16string_view fileName) const override;
    bool IsActiveDocument(const TDoc& doc) const override { return Active == &doc; }
    bool IsInTemplatesFolder(std::u16string_view fileName) const override;
    TDoc* SyncScrollPartner(const TDoc&) const override { return Partner; }
    std::u16string HotKeyToText(uint32_t hotKey) const override;
    void SetApplicationTitle() override { ++Titles; }
    bool IsOtherInstanceRunning() const override { return OtherInstance; }
    /// The dispatcher's rule, remembering the shape painted last.
    const TShape* LastPainted = nullptr;
    bool KeepPictureLoaded(TShape& shape) override;
    int32_t Screen = 1080;
    bool Copying = false;
    int32_t ScreenHeight() const override { return Screen; }
    bool IsCopyInProgress() const override { return Copying; }
};

// A window without a screen. Most actions become a short text in the log, while plain queries
// answer from the fields and leave no trace. It isn't installed as a service; the model gets it
// from the factory's CreateWindow.
class TFakeWindow : public TDocWindow {
public:
    int32_t Width = 800;
    int32_t Height = 600;
    // Borrowed. CreateWindow points it at the factory's log; in a window made directly it is null,
    // and notes then go to OnNote alone.
    std::vector<std::string>* Log = nullptr;
    int32_t MarkerWidth = 9;
    bool Focus = false;
    int32_t ScrollBars[4] = {}; // horizontal range and page, vertical range and page
    bool Dragging = false;
    int32_t DragParagraph = 0;
    int32_t DragPage = 0;

    int32_t ViewWidth() const override { return Width; }
    int32_t ViewHeight() const override { return Height; }
    void LayoutControls() override { Note("layout"); }
    void HideCaret() override { Note("hide caret"); }
    void UpdateCaret() override { Note("update caret"); }
    void UpdateScrollRanges() override { Note("scroll ranges"); }
    void ScrollContents(int32_t dx, int32_t dy) override;
    void Activate() override { Note("activate"); }
    void Release(TWindowRelease how) override;
    // The whole window, with nothing taken off for rulers or bars: 800 by 600 gives the corners
    // 0,0 and 800,600.
    host::TRect PageArea() const override { return host::TRect{0, 0, Width, Height}; }
    int32_t RulerMarkerWidth() const override { return MarkerWidth; }
    // Keeps the values of the last call and notes nothing, so a test checks ScrollBars rather than
    // the log.
    void SetScrollBars(int32_t hRange, int32_t hPage, int32_t vRange, int32_t vPage) override
    {
        ScrollBars[0] = hRange;
        ScrollBars[1] = hPage;
        ScrollBars[2] = vRange;
        ScrollBars[3] = vPage;
    }
    void RulersFollowScroll(bool vertical) override { Note(vertical ? "rulers v" : "rulers h"); }
    void UpdateNow() override { Note("update now"); }
    bool HasFocus() const override { return Focus; }
    // Both outputs are written even when no drag is under way; the result tells whether they
    // count.
    bool DraggedAnchor(int32_t& paragraph, int32_t& page) const override
    {
        paragraph = DragParagraph;
        page = DragPage;
        return Dragging;
    }
    TTableInteraction Table;
    TTableInteraction TableInteraction() const override { return Table; }
    /// The back buffer, made at the window's size on first use.
    host::TDeviceContext* DeviceContext() override;
    void UpdateCaretShown() override { Note("caret shown"); }
    void EraseTrackingMarks() override { Note("erase tracking"); }
    void Repaint() override { Note("repaint"); }
    void RefreshFrame() override { Note("refresh frame"); }
    // Declared before Dc on purpose. Members are destroyed in reverse order, so the device context
    // goes before the pixels it was built on.
    std::unique_ptr<host::TDibSection> Pixels;
    std::unique_ptr<host::TDeviceContext> Dc;
    /// Called with every call the window notes (tests act in the middle of an operation).
    std::function<void(const std::string&)> OnNote;

private:
    // The log is written first, so the callback finds the new entry at its end. The callback runs
    // inside the model's call, which continues when it returns; that lets a test change state
    // halfway through an operation.
    void Note(const std::string& what)
    {
        if (Log)
            Log->push_back(what);
        if (OnNote)
            OnNote(what);
    }
};

// Makes the windows and keeps them alive. Width and Height are copied into a window when it is
// made, so changing them affects later windows and not those already open.
class TFakeWindowFactory : public TDocWindowFactory {
public:
    TFakeWindowFactory();
    ~TFakeWindowFactory() override;

    int32_t Width = 800;
    int32_t Height = 600;
    std::vector<std::string> Log;
    // The newest window, null before the first. It is a view into m_windows and must not be
    // deleted.
    TFakeWindow* Last = nullptr;

    TDocWindow* CreateWindow(TDoc& doc) override;

private:
    // Nothing is removed before the factory itself goes, so a released window can still be
    // examined.
    std::vector<std::unique_ptr<TFakeWindow>> m_windows;
};

/// The view and the box tree: a box gives lines `BoxWidth` twips and scales
/// pictures; the laid-out pages are those of `PageRects`.
class TFakeView : public TViewServices {
public:
    TFakeView();
    ~TFakeView() override;

    int32_t BoxWidth = 9000;
    // In call order, with repeats kept, so a test can check both which lines left their box and
    // how often.
    std::vector<const TLine*> LeftBoxes;
    std::vector<const TLine*> TookSlots;
    std::map<int32_t, host::TRect> PageRects;
    std::vector<std::string> Log;
    // Set apart from PageRects: with three rectangles registered and this left at 0,
    // LaidOutPageCount still answers 0.
    int32_t Pages = 0;
    std::map<int32_t, TSection*> PageSections;
    std::vector<TPageLineBox> Boxes;
    // The result of both CurrentPageTop and CurrentPageTextLeft; their values come from the two
    // fields below.
    bool HasCurrentPage = false;
    int32_t PageTop = 0;
    int32_t TextLeft = 0;
    int32_t StyleArea = 0;
    // Given to the document's view each time ArrangePages is called, so a test must set it before
    // the layout it is meant for.
    host::TSize Extent{5000, 20000};

    int32_t LineWidthFromBox(const TLine&) override { return BoxWidth; }
    void LeaveBox(TLine& line) override { LeftBoxes.push_back(&line); }
    void TakeBoxSlot(TLine& line) override { TookSlots.push_back(&line); }
    bool BoxScalesPictures(const TLayoutBox*) override { return true; }
    bool LaidOutPageRect(TDoc&, int32_t pageIndex, host::TRect& out) override;
    void ArrangePages(TDoc& doc) override;
    void RelayoutAll(TDoc&) override { Log.push_back("relayout"); }
    void FreePages(TDoc&) override { Log.push_back("free pages"); }
    void PaginateToEnd(TDoc&) override { Log.push_back("paginate"); }
    void EnsureLayoutAtCaret(TDoc&) override { Log.push_back("layout at caret"); }
    void ResetPageGeometry(TDoc&) override { Log.push_back("page geometry"); }
    void RepaintView(TDoc&) override { Log.push_back("repaint"); }
    /// Scrolls the window's contents as the layout would for a short move.
    void ScrollContents(TDoc& doc, host::TPoint previousOrigin) override;
    void FitColumnWidths(TSectionFormat&, int32_t textWidth) override;
    void CloseSplitView(TDoc&) override { Log.push_back("close split"); }
    int32_t LaidOutPageCount(const TDoc&) const override { return Pages; }
    TSection* SectionOfLaidOutPage(const TDoc&, int32_t page) const override;
    std::vector<TPageLineBox> PageLineBoxes(const TDoc&) const override { return Boxes; }
    bool CurrentPageTop(const TDoc&, int32_t& y) const override;
    bool CurrentPageTextLeft(const TDoc&, int32_t& x) const override;
    int32_t DraftStyleAreaWidth(const TDoc&) const override { return StyleArea; }
};

// Answers lookups of fields, bookmarks and notes from maps the test fills, and records what the
// model asks the editing layer to do. Text entries go to Log, but invalidated paragraphs and
// refreshed cells go to lists of their own, so their order relative to Log entries is not kept.
class TFakeDocEditing : public TDocEditingServices {
public:
    TFakeDocEditing();
    ~TFakeDocEditing() override;

    std::vector<std::string> Log;
    std::vector<int32_t> Invalidated;
    std::vector<int32_t> CellsRefreshed;
    // The key is paragraph, offset and kind, so objects of different kinds can be registered at
    // the same position.
    std::map<std::tuple<int32_t, int32_t, ObjectKind>, TField*> FieldsAt;
    std::map<std::u16string, TField*> Bookmarks;
    std::map<int32_t, int32_t> NoteReferences;
    int Renumbered = 0;
    // One answer for all paragraphs, whatever index is asked.
    bool FirstOfGroup = true;
    // Independent of EditedContainer and EditedSection. SetEditedHeaderFooter changes the
    // container alone, so a test that wants a consistent editing state sets each of these itself.
    bool EditingHeaderFooter = false;
    TSection* EditedSection = nullptr;

    /// Records the paragraph and asks for pagination from the first page.
    void InvalidateFromParagraph(TDoc& doc, int32_t paragraphIndex) override;
    void RefreshCellRange(TDoc&, int32_t paragraphIndex) override
    {
        CellsRefreshed.push_back(paragraphIndex);
    }
    /// From the object's own start and end.
    TDocRange GetFieldRange(TDoc&, TField& field) override;
    void RefreshFieldPositions(TDoc&) override { Log.push_back("refresh positions"); }
    TField* FieldOfKindAt(TDoc&, const TDocPosition& position, ObjectKind kind) override;
    TField* FindBookmark(TDoc&, std::u16string_view name) override;
    int32_t NoteReferenceParagraph(TDoc&, int32_t index) override;
    void RenumberLists(TDoc& doc) override;
    bool IsFirstOfBorderGroup(TDoc&, int32_t) override { return FirstOfGroup; }
    TShape* CopyShape(TDoc& doc, const TShape& shape) override;
    /// Records the call as "fields <page>".
    void UpdateHeaderFooterFields(TDoc&, TField&, int32_t pageIndex, const TDocRange&) override
    {
        Log.push_back("fields " + std::to_string(pageIndex));
    }
    void RefreshFieldPositionsIn(TDoc&, const TDocRange& range) override
    {
        // For a range from offset 2 to offset 4 of paragraph 0, the entry reads "refresh positions
        // in 0.2-0.4".
        Log.push_back("refresh positions in " + RangeText(range));
    }
    void HiddenRangesRebuilt(TDoc&) override { Log.push_back("hidden ranges"); }
    TField* EditedContainer = nullptr;
    int32_t EditedPage = -1;
    // The page is written even when the container is null; until a test sets it, that is -1.
    TField* EditedHeaderFooter(TDoc&, int32_t& page) override
    {
        page = EditedPage;
        return EditedContainer;
    }
    void SetEditedHeaderFooter(TDoc&, TField* container) override { EditedContainer = container; }
    bool IsEditingHeaderFooter(const TDoc&) const override { return EditingHeaderFooter; }
    TSection* EditedHeaderFooterSection(TDoc&) override { return EditedSection; }
    // Logs the request and keeps the edited container, section and flag as they were.
    void LeaveHeaderFooterEditing(TDoc&) override { Log.push_back("leave header"); }
    void RefreshFieldsForPreview(TDoc&) override { Log.push_back("preview fields"); }

    /// A function the editing layer would give for renumbering lists.
    void (*OnRenumber)(TDoc&) = nullptr;
};

// Covers the one text the model needs from the format dialogs, the width of a border.
class TFakeDialogs : public TFormatDialogs {
public:
    TFakeDialogs();
    ~TFakeDialogs() override;
    std::u16string BorderWidthToText(int32_t widthTwips) const override;
};

// Counts notifications without recording which document sent them, so a test with several
// documents sees one total.
class TFakeControlBoard : public TControlBoardServices {
public:
    TFakeControlBoard();
    ~TFakeControlBoard() override;
    int Resets = 0;
    // To count a document's end, the board must still be installed then, so it has to be declared
    // before the document.
    int Destroyed = 0;
    void ResetFindOrigin(TDoc&) override { ++Resets; }
    void DocumentDestroyed(TDoc&) override { ++Destroyed; }
    int SelectionMoves = 0;
    void UserSelectionMoved(TDoc&) override { ++SelectionMoves; }
    bool SelectWordOccurrences(TDoc&) override { return false; }
};

/// A range's text for logs: "p.o-p.o".
std::string RangeText(const TDocRange& range);

} // namespace model
