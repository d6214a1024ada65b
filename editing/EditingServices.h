#pragma once

// What the editing layer asks of the layers above it. The program installs
// each into the editing registry (editing/Services.h) at start-up; tests
// install fakes. An interface nobody installed answers through its null
// object: nothing is done, a value takes the documented default and the call
// is reported. What the model's own interfaces (model/DocServices.h) answer
// is asked there: confirmations of the platform layer, the shell's interface
// refresh, the document window, whole-document layout.

#include "editing/SoundIds.h"
#include "model/Forward.h"
#include "model/LanguageId.h"
#include "model/MessageResults.h"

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
    /// A Yes/No confirmation known to the settings by its number; the button
    /// chosen (default No: nothing is done without the user's consent).
    virtual model::ModalResult Confirm(int number, std::u16string_view text) = 0;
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
    /// Keep and put back the status bar's message (a progress display too) around a dialog that
    /// writes its own there.
    virtual void SaveStatusMessage() = 0;
    virtual void RestoreStatusMessage() = 0;
};

/// Sound events of the program (the shell's sound scheme).
class TSoundEvents {
public:
    virtual ~TSoundEvents();
    virtual void PlaySoundEvent(int32_t event) = 0;
    void PlaySoundEvent(TSoundId event) { PlaySoundEvent(Id(event)); }
};

/// The clipboard manager.
class TClipboardFacts {
public:
    virtual ~TClipboardFacts();
    /// The language the clipboard's text was copied in; `TLanguageId{}` none (always none on
    /// Linux, whose clipboard carries no locale).
    virtual model::TLanguageId ClipboardLocale() = 0;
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

/// Spaces the punctuation spacing took away before and after a position, and whether it put one in.
struct TSpacingAdjustment {
    int32_t RemovedBefore = 0;
    int32_t RemovedAfter = 0;
    int32_t Inserted = 0;
};

/// The language tools' part in editing.
class TLanguageTools {
public:
    virtual ~TLanguageTools();
    /// Spell checking starts over in the document.
    virtual void RestartSpellcheck(model::TDoc& doc) = 0;
    /// The language of the current keyboard layout (default `TLanguageId{}`, none).
    virtual model::TLanguageId KeyboardLanguage() const = 0;
    /// At a seam left by inserted or deleted words: a missing space goes in, superfluous ones go
    /// (recorded in the open operation). Default: nothing changes.
    virtual TSpacingAdjustment AdjustPunctuationSpacing(model::TDoc& doc,
                                                        const model::TDocPosition& position) = 0;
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
