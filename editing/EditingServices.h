#pragma once

// What the editing layer asks of the layers above it. The program installs
// each into the editing registry (editing/Services.h) at start-up; tests
// install fakes. An interface nobody installed answers through its null
// object: nothing is done, a value takes the documented default and the call
// is reported. What the model's own interfaces (model/DocServices.h) answer
// is asked there: confirmations of the platform layer, the shell's interface
// refresh, the document window, whole-document layout.

#include "model/Forward.h"

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace editing {

/// Bits of TEditingOptions::EditingBits.
namespace EditingBit {
enum : uint32_t {
    SmartSpacing = 0x20, // spaces around pasted and joined words are adjusted
    // "Mettre en forme en l'a&bsence de sélection": formatting without a
    // selection formats the word at the caret.
    FormatWithoutSelection = 0x80,
};
}

/// Option values of editing (the options holder).
class TEditingOptions {
public:
    virtual ~TEditingOptions();
    /// "Annulation par &mots entiers": typed words undo as a whole (default on).
    virtual bool UndoesWholeWords() const = 0;
    /// The editing option bits (EditingBit). Default 0.
    virtual uint32_t EditingBits() const = 0;
    virtual void SetEditingBits(uint32_t bits) = 0;
    /// The format links get ("HLinkULine", "HLinkColor"): default single
    /// underline (1) and blue (0x00FF0000, red in the low byte).
    virtual int32_t HyperlinkUnderline() const = 0;
    virtual int32_t HyperlinkColor() const = 0;
    /// Bookmark lists and index marks sorted by name (default by position).
    virtual bool SortsBookmarksByName() const = 0;
    virtual bool SortsIndexMarksByName() const = 0;
    /// The user's favourite fonts, in order (default none).
    virtual std::vector<std::u16string> FavouriteFonts() const = 0;
    /// The calculator's result replaces the selection ("FlagsDOff" bit 0x10)
    /// instead of going to the clipboard (default false).
    virtual bool CalculatorReplacesSelection() const = 0;
    /// The ascending font sizes of the size boxes, half-points (default the
    /// program's list, 8 to 72 points).
    virtual std::vector<int32_t> PresetFontSizes() const;
    /// The print option that updates the main text's fields before printing;
    /// print preview follows it too (default false).
    virtual bool UpdatesFieldsBeforePrinting() const;
};

/// Messages to the user (the platform layer's message boxes).
class TUserMessages {
public:
    virtual ~TUserMessages();
    /// An information box.
    virtual void ShowInformation(std::u16string_view text) = 0;
    /// A Yes/No confirmation known to the settings by its number; the modal
    /// result (default No, 7: nothing is done without the user's consent).
    virtual int Confirm(int number, std::u16string_view text) = 0;
    /// A message box of kind 4 with its own caption and the OK button.
    virtual void ShowMessage(std::u16string_view caption, std::u16string_view text) = 0;
    /// An error box.
    virtual void ShowError(std::u16string_view text) = 0;
};

/// Opening what a link names (the platform layer): a web or mail address, a
/// file or a folder, never a program.
class TLinkOpener {
public:
    virtual ~TLinkOpener();
    /// An absolute target; false when it could not be opened (reported by the opener).
    virtual bool OpenLinkTarget(std::u16string_view target) = 0;
};

/// The main window's progress display and idle-time requests (the shell).
class TMainWindowServices {
public:
    virtual ~TMainWindowServices();
    /// Another progress display is already shown (default false).
    virtual bool IsProgressActive() const = 0;
    virtual void BeginProgress(std::u16string_view text, int32_t maximum) = 0;
    virtual void SetProgress(int32_t position) = 0;
    /// Ends the display, first filling the bar when asked.
    virtual void EndProgress(bool fill) = 0;
    /// Brings the document's window to the front at the next idle time.
    virtual void ActivateLater(model::TDoc& doc) = 0;
    /// Refreshes command states, menus and bars now (not at the next idle time).
    virtual void UpdateUINow() = 0;
    virtual void ClearStatusMessage() = 0;
};

/// Sound events of the program (the shell's sound scheme).
class TSoundEvents {
public:
    virtual ~TSoundEvents();
    virtual void PlaySoundEvent(int32_t event) = 0;
};

/// The clipboard manager.
class TClipboardFacts {
public:
    virtual ~TClipboardFacts();
    /// The language identifier the clipboard's text was copied in; 0 none
    /// (always 0 on Linux, whose clipboard carries no locale).
    virtual uint32_t ClipboardLocale() = 0;
    /// Puts text on the clipboard with the "Non-whole Words" marker, so that
    /// pasting it adds no smart spacing; false when the clipboard was busy.
    virtual bool SetTextNotWholeWords(std::u16string_view text) = 0;
};

/// The document window's state that editing reads (the document window layer).
class TWindowFacts {
public:
    virtual ~TWindowFacts();
    /// Typing replaces the character after the caret (default off).
    virtual bool IsOvertypeOn(const model::TDoc& doc) const = 0;
    virtual bool HasFocus(const model::TDoc& doc) const = 0;
    /// Forgets the page and hit record last under the mouse.
    virtual void ClearHoverCache(model::TDoc& doc) = 0;
    /// The mouse-state bits of the window and whether a ruler is being dragged.
    virtual uint32_t MouseStateBits(const model::TDoc& doc) const = 0;
    virtual bool IsRulerDragged(const model::TDoc& doc) const = 0;
    /// Both rulers forget their cached state and repaint.
    virtual void ResetRulers(model::TDoc& doc) = 0;
};

/// The document dispatcher's fast-navigation slots (the shell).
class TFastNavigation {
public:
    virtual ~TFastNavigation();
    /// Forgets the point the last fast-navigation jump started from.
    virtual void ForgetReturnPoint() = 0;
    /// Slot 0..9 now holds this document and these marks (handles).
    virtual void SetSlot(int slot, model::TDoc& doc, const std::vector<uint32_t>& marks) = 0;
    /// Takes the user back where the last jump started (its document to the
    /// front, its caret and selection) and forgets that point; false when
    /// there is none (default).
    virtual bool ReturnToJumpStart() = 0;
};

/// The language tools' part in editing.
class TLanguageTools {
public:
    virtual ~TLanguageTools();
    /// Spell checking starts over in the document.
    virtual void RestartSpellcheck(model::TDoc& doc) = 0;
    /// The language of the current keyboard layout (default 0, none).
    virtual uint32_t KeyboardLanguage() const = 0;
};

/// What layout does for the post-actions of an edit: pagination, the caret,
/// scrolling and repainting (the view services of `layout/`).
class TViewUpdates {
public:
    virtual ~TViewUpdates();
    /// Paginates from one page up to another (indices from 0).
    virtual void Paginate(model::TDoc& doc, int32_t firstPage, int32_t lastPage) = 0;
    /// The last page the window shows (default 0).
    virtual int32_t LastVisiblePage(model::TDoc& doc) = 0;
    /// The page of the paragraph's first line; -1 when it is not laid out.
    virtual int32_t PageOfParagraph(model::TDoc& doc, int32_t paragraph) = 0;
    /// The page the position lies on once laid out; -1 when none.
    virtual int32_t PageOfPosition(model::TDoc& doc, const model::TDocPosition& position) = 0;
    /// The page still has footnote or endnote text to place (default false).
    virtual bool HasPendingNotes(model::TDoc& doc, int32_t page) = 0;
    /// The range is shown in the window (default true: nothing to scroll).
    virtual bool IsRangeVisible(model::TDoc& doc, const model::TDocRange& range) = 0;
    /// Lays out the pages up to the position.
    virtual void EnsureLayoutAtPosition(model::TDoc& doc, const model::TDocPosition& position) = 0;
    /// Scrolls so that the caret is seen; placement 0 nearest, 3 typing, 4 centred.
    virtual void ScrollCaretIntoView(model::TDoc& doc, int placement) = 0;
    /// Brings into view the square whose lower right corner is the point, twips
    /// from the line that holds the anchor.
    virtual void ScrollToPoint(model::TDoc& doc, const model::TDocPosition& anchor, int32_t x, int32_t y) = 0;
    /// Recomputes the caret's shape and point and shows it there.
    virtual void PlaceCaret(model::TDoc& doc) = 0;
    /// Repaints the lines of a range; an empty range repaints the whole view.
    virtual void PaintView(model::TDoc& doc, const model::TDocRange& range) = 0;
    /// Repaints at an idle tick after a delay, milliseconds.
    virtual void ScheduleRedraw(model::TDoc& doc, int32_t delay) = 0;
    /// The cell box of a table paragraph takes the cell's new range.
    virtual void SetCellBoxRange(model::TDoc& doc, int32_t paragraph, const model::TDocRange& cell) = 0;
};

/// What is pasted (kind 0 clipboard, 1 text, 2 rich text in memory, 3 one character).
struct TPasteData {
    uint8_t Kind = 0;
    uint8_t Mode = 0;
    uint8_t Options = 0;
    /// Select what the paste inserts.
    bool SelectInserted = false;
    int32_t Command = 0;
    /// Kind 1: the loader's format code (7 and above: detect).
    int32_t Value = 0;
    /// Kind 0: the clipboard format to use; 0 chooses.
    int32_t Format = 0;
    /// Kind 1: the file's path.
    std::u16string Text;
    /// Rich text for kind 2.
    std::string Bytes;
    char16_t Character = 0;
    std::u16string FontName;
};

/// The paste engine (`editing/` of a later step; installed when it exists).
class TPasteEngine {
public:
    virtual ~TPasteEngine();
    /// Inserts the data at the caret inside the open operation; false when
    /// nothing was pasted (default).
    virtual bool PasteData(model::TDoc& doc, const TPasteData& data) = 0;
};

/// The document writer asked for transfer copies (`files/`).
class TTransferWriter {
public:
    virtual ~TTransferWriter();
    /// Writes the ranges of a fragment of the document as rich text into memory;
    /// `options` are the saving options (16 and 0x400). False on failure (default).
    virtual bool WriteRichText(model::TDoc& doc, const model::TCompoundFragment& fragment, uint32_t options,
                               uint8_t tableSelectionKind, std::string& out) = 0;
};

/// Lists and numbering (installed by the list editing of this layer).
class TListEditing {
public:
    virtual ~TListEditing();
    virtual void RenumberLists(model::TDoc& doc) = 0;
    /// The paragraphs from first to last leave their list (recorded).
    virtual void RemoveListFromParagraphs(model::TDoc& doc, int32_t first, int32_t last) = 0;
};

/// Footnotes, endnotes and drop caps.
class TNoteEditing {
public:
    virtual ~TNoteEditing();
    /// Note paragraphs follow the order of their reference marks.
    virtual void ReorderNoteParagraphs(model::TDoc& doc) = 0;
    /// Checks the drop cap of a paragraph after its text changed.
    virtual void CheckDropCap(model::TDoc& doc, int32_t paragraph) = 0;
};

/// Shapes and pictures in the document.
class TShapeEditing {
public:
    virtual ~TShapeEditing();
    /// Records the removal of a floating shape from the z-order.
    virtual void RemoveFromZOrder(model::TDoc& doc, model::TShape& shape) = 0;
    /// A copy of a shape made in a document (default nullptr).
    virtual model::TShape* CopyShape(model::TDoc& doc, const model::TShape& shape) = 0;
};

/// Field evaluation and update.
class TFieldEvaluation {
public:
    virtual ~TFieldEvaluation();
    /// Updates the fields of a range with update flags (32 tables of contents,
    /// 34 page numbers; 0 all).
    virtual void UpdateFieldsInRange(model::TDoc& doc, const model::TDocRange& range, uint32_t flags) = 0;
    /// The same for exactly the field codes of a set (0..95), as after a paste
    /// that brought fields of those codes.
    virtual void UpdateFieldCodesInRange(model::TDoc& doc, const model::TDocRange& range,
                                         const std::bitset<96>& codes) = 0;
    /// Entering print preview: the fields the options ask to update.
    virtual void RefreshFieldsForPreview(model::TDoc& doc) = 0;
    /// Evaluates the fields of a header or footer container's range for one
    /// laid-out page (index from 0), recording nothing in the undo list.
    virtual void UpdateHeaderFooterFields(model::TDoc& doc, model::TField& container, int32_t pageIndex,
                                          const model::TDocRange& range) = 0;
};

/// Sections, headers and footers, and table structure.
class TSectionEditing {
public:
    virtual ~TSectionEditing();
    virtual bool IsEditingHeaderFooter(const model::TDoc& doc) const = 0;
    /// The container object of the header or footer being edited (default nullptr).
    virtual model::TField* EditedContainer(model::TDoc& doc) = 0;
    /// The page, from 0, on which the header or footer is edited (default -1).
    virtual int32_t EditedContainerPage(model::TDoc& doc) = 0;
    /// Sets the container being edited without leaving the mode; nullptr
    /// while pagination lays headers and footers out from their stored content.
    virtual void SetEditedContainer(model::TDoc& doc, model::TField* container) = 0;
    virtual model::TSection* EditedHeaderFooterSection(model::TDoc& doc) = 0;
    virtual void LeaveHeaderFooterEditing(model::TDoc& doc) = 0;
    /// Evaluates the edited header or footer again for its page (after
    /// page-dependent fields changed); leaves the mode when it is gone from it.
    virtual void RefreshEditedHeaderFooter(model::TDoc& doc) = 0;
    /// Splits the table before the paragraph's row; the inserted range (default empty).
    virtual model::TDocRange SplitTableAt(model::TDoc& doc, int32_t paragraph) = 0;
    virtual void FormatSections(model::TDoc& doc, const model::TDocRange& range,
                                const model::TSectionFormat& format) = 0;
    virtual void FormatNotes(model::TDoc& doc, const model::TDocRange& range, const model::TSection& notes,
                             const model::TNoteMarkFormats* marks) = 0;
    virtual void ChangePageSetup(model::TDoc& doc, const model::TDocRange& range,
                                 const model::TPageParams& params) = 0;
};

/// The template of a document's format (the shell's templates for new documents).
class TDocumentTemplates {
public:
    virtual ~TDocumentTemplates();
    /// The template configured for new documents of the document's format,
    /// opened as a hidden document (or the open document it already is);
    /// nullptr when there is none (default).
    virtual model::TDoc* OpenFormatTemplate(model::TDoc& doc) = 0;
    /// A template file by name, opened the same way; nullptr when it cannot be
    /// opened (default).
    virtual model::TDoc* OpenTemplate(model::TDoc& doc, std::u16string_view name) = 0;
    /// Releases what OpenFormatTemplate gave; an open document stays open.
    virtual void ReleaseTemplate(model::TDoc* templateDoc) = 0;
};

/// The dialog "Conversion d'une configuration clavier à l'autre".
class TLayoutChoiceDialog {
public:
    virtual ~TLayoutChoiceDialog();
    /// Proposes a source and a target layout (indices among the installed
    /// ones), which the user may change; false when cancelled (default).
    virtual bool ChooseLayouts(model::TDoc& doc, int32_t& source, int32_t& target) = 0;
};

} // namespace editing
