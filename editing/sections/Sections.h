#pragma once

// Sections, headers and footers: the header/footer editing mode, page numbers
// put into every header or footer, and the edit actions that change section
// formats, header/footer slots, note settings, break kinds, the merging of two
// sections, the "same as previous" link and the document properties.

#include "layout/PagePreview.h"
#include "model/DocTypes.h"
#include "model/TDocPosition.h"

#include <array>
#include <cstdint>

namespace model {
class TDoc;
class TField;
class TSection;
struct TSectionFormat;
struct TNoteMarkFormats;
struct TPageParams;
enum class TBreakKind : int32_t;
} // namespace model

namespace editing {

/// Where page numbers go, as the page-number dialog leaves them. Kept while
/// the program runs: the dialog starts from the last choice.
struct TPageNumberOptions {
    layout::TPageNumberPosition Position = layout::TPageNumberPosition::Bottom;
    layout::TPageNumberAlign Alignment = layout::TPageNumberAlign::Right;
    bool StartOnFirstPage = true;
};
TPageNumberOptions& PageNumberOptions();

/// The page-number dialog "Numérotation des pages".
class TPageNumberDialog {
public:
    virtual ~TPageNumberDialog();
    /// Shows the options, with the page setup at the document's caret, and writes the choice back;
    /// false when cancelled (default).
    virtual bool ShowPageNumbersDialog(model::TDoc& doc, TPageNumberOptions& options) = 0;
};

/// The first word of a caret to restore that gives none.
constexpr int32_t NoCaretToRestore = int32_t(0x80000000);

/// Leaves the mode when a header or footer is edited; otherwise creates the
/// first section's missing containers (one undo step) and enters it, on the
/// given container and page or on the current page's header.
void SwitchHeaderFooterMode(model::TDoc& doc, model::TField* container, int32_t pageIndex,
                            const model::TDocPosition& restore = model::TDocPosition{NoCaretToRestore, 0, 0,
                                                                                     0});
/// Enters the mode on a page: the container's page-dependent fields show that
/// page's values and the caret goes to the container's start.
void EnterHeaderFooter(model::TDoc& doc, model::TField* container, int32_t pageIndex);
/// Enters the mode on a header or footer, on the first page that shows it (the first page when
/// the document is not laid out), in the page layout view; nothing when it is the one being
/// edited. False when no page shows it.
bool EditHeaderFooterOnItsPage(model::TDoc& doc, model::TField* container);
/// Re-evaluates the edited header or footer after pages changed; leaves the
/// mode silently when the container is no longer on its page.
void RefreshEditedHeaderFooter(model::TDoc& doc);
/// The vertical offset of an edited footer's first line (0 when no footer is edited).
int32_t EditedFooterTextOffset(model::TDoc& doc);
/// The range of the header or footer being edited (empty when none).
model::TDocRange EditedHeaderFooterRange(model::TDoc& doc);
/// The page-number command: asks the dialog, refuses headers or footers that
/// hold anything but a page number, then fills every section's target slots.
void InsertPageNumbers(model::TDoc& doc);
/// The text of the refusal.
extern const char16_t* const NonEmptyHeaderFooterMessage;

/// The header and footer slots of a section (a copy is exchanged, undoable).
void ChangeSectionHeaders(model::TDoc& doc, model::TSection& section,
                          const std::array<model::TField*, 6>& containers);
/// A header or footer of its own for one section's slot, as one undo step of the section formats:
/// a copy of the nearest earlier section's for `copyEarlier` (empty when none has one), else empty;
/// the first section gets the slots it lacks, empty. The new container, or nullptr when the slot
/// already has one.
model::TField* CreateSectionHeaderFooter(model::TDoc& doc, model::TSection& section, int slot,
                                         bool copyEarlier);
/// Takes a section's header or footer of one slot away with its text, as one undo step.
void DeleteSectionHeaderFooter(model::TDoc& doc, model::TSection& section, int slot);
/// Action 27: the section formats of the sections of a range.
void FormatSections(model::TDoc& doc, const model::TDocRange& range, const model::TSectionFormat& format);
/// Note settings of the sections of a range (`notes` carries them) and, when
/// given, the formats of the footnote and endnote marks.
void FormatNotes(model::TDoc& doc, const model::TDocRange& range, const model::TSection& notes,
                 const model::TNoteMarkFormats* marks = nullptr);
/// Action 82: which note stories show a separator line.
void SetNoteSeparator(model::TDoc& doc, uint8_t separators);
/// Action 43: the break kind of the section of a paragraph.
void SetSectionBreakKind(model::TDoc& doc, int32_t paragraph, model::TBreakKind kind);
/// Action 45: two neighbouring sections become one. The target takes the source's formatting and
/// the break between them goes; either may come first. Sections that are not neighbours are left.
void AssignSectionFormat(model::TDoc& doc, model::TSection& target, model::TSection& source);
/// Action 44: links the edited header or footer to the previous section's or
/// makes it a separate copy.
void ToggleSameAsPrevious(model::TDoc& doc);
/// The edited header or footer is the one of an earlier section (what the
/// command "Identique au précédent" shows checked).
bool IsSameAsPrevious(model::TDoc& doc);
/// Action 79: the document properties.
void ChangeDocumentProperties(model::TDoc& doc, const model::TDocProperties& properties);

// Page setups, section formats and note settings go to the sections of a
// scope, or of `explicitRange` when one is given, in one undo operation;
// breaks are inserted where the scope needs sections of its own. True when
// something changed.
/// A page whose setup changes starts a page: continuous breaks around the
/// sections it covers become new-page breaks.
bool ApplyPageSetup(model::TDoc& doc, model::TApplyTo scope, const model::TPageParams& params,
                    const model::TDocRange* explicitRange = nullptr);
bool ApplySectionFormat(model::TDoc& doc, model::TApplyTo scope, const model::TSectionFormat& format,
                        const model::TDocRange* explicitRange = nullptr);
/// `notes` carries the footnote and endnote settings; `marks`, when given, the marks' formats.
bool ApplyNoteSettings(model::TDoc& doc, model::TApplyTo scope, const model::TSection& notes,
                       const model::TNoteMarkFormats* marks, const model::TDocRange* explicitRange = nullptr);

/// The header or footer being edited: its container (nullptr when none), the
/// page from 0 it is edited on (-1 when none).
bool IsEditingHeaderFooter(const model::TDoc& doc);
model::TField* EditedContainer(model::TDoc& doc);
int32_t EditedContainerPage(model::TDoc& doc);
/// Sets the container being edited without leaving the mode; nullptr while
/// pagination lays headers and footers out from their stored content.
void SetEditedContainer(model::TDoc& doc, model::TField* container);
/// The section whose header or footer is edited on its page; nullptr when none.
model::TSection* EditedHeaderFooterSection(model::TDoc& doc);
/// Ends the mode: the edited page's header and footer box is let go.
void LeaveHeaderFooterEditing(model::TDoc& doc);

} // namespace editing
