#pragma once

// What the dialog "Champ" chooses, without its controls: the field type from a fixed list, and the
// switches of its instruction (case, number format, date or time picture, style, bookmark, note and
// the page-reference options), read from the instructions of fields being changed and built again.

#include "model/TField.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace model {
class TField;
}

namespace dialogs {

/// Bits of a field entry: what the dialog offers for it.
namespace FieldEntryFlag {
enum : uint8_t {
    NoCase = 1,
    NumberFormat = 2,
    DateFormat = 4,
    TimeFormat = 8,
    Style = 0x10,
    SearchFromBottom = 0x20,
    Bookmark = 0x40,
};
}

/// One row of the field list: the field-type code, what it offers, the switch written first, the
/// list label and the description shown under it (without its full stop).
struct TFieldDialogEntry {
    uint8_t Code;
    uint8_t Flags;
    const char16_t* ExtraSwitch;
    const char16_t* Label;
    const char16_t* Description;
};
std::span<const TFieldDialogEntry> FieldDialogEntries();

/// Case items and their switch words ("" for "Casse initiale").
std::span<const char16_t* const> FieldCaseItems();
std::span<const char16_t* const> FieldCaseWords();
/// Number-format items (the five kinds, then "Numérotation par défaut") and the five switch words.
std::span<const char16_t* const> FieldNumberItems();
std::span<const char16_t* const> FieldNumberWords();
constexpr int32_t DefaultNumberingItem = 5;

/// A date picture with the locale's placeholders ("ddddd", "dddddd", "ttttt", "/", ":") outside
/// quoted stretches replaced by the language's own short date, long date, time, date separator and
/// time separator; "tt" inside a replacement becomes "am/pm".
std::u16string ExpandLocaleDateFormat(std::u16string_view format, model::TLanguageId language);

/// A note that "Appel de note" offers: its reference mark and the row text.
struct TFieldNoteItem {
    model::TField* Mark = nullptr;
    std::u16string Text;
    /// A bookmark around the reference mark, empty when none.
    std::u16string Bookmark;
};

/// What the dialog offers of the document.
struct TFieldDialogSources {
    model::TLanguageId Language = model::FrenchFrance;
    /// (picture, slot) of the language's date and time formats, in list order.
    std::vector<std::pair<std::u16string, int>> DateFormats, TimeFormats;
    int DefaultDateSlot = 0, DefaultTimeSlot = 0;
    /// Style names, sorted, and the one selected at first (-1 none).
    std::vector<std::u16string> Styles;
    int32_t DefaultStyle = -1;
    std::vector<std::u16string> Bookmarks;
    std::vector<TFieldNoteItem> Footnotes, Endnotes;
    /// A header or footer is being edited: a page reference cannot be relative to it.
    bool EditingHeaderFooter = false;
    /// Set when the notes' rows still lack their page numbers, which need every page laid out:
    /// called once, when a note reference is first chosen, it puts the pages into the rows.
    std::function<void(TFieldDialogSources& sources)> AddNotePages;
};

/// The note row text: the note's first paragraph trimmed, its custom mark in brackets before it,
/// cut to 24 characters and "...", then " (page n)" when the page is known (n > 0).
std::u16string FieldNoteItemText(std::u16string_view text, std::u16string_view customMark, int32_t page);

/// The dialog's choices. Indexes are -1 when nothing is selected.
class TFieldChoice {
public:
    explicit TFieldChoice(TFieldDialogSources sources);

    const TFieldDialogSources& Sources() const { return m_sources; }
    const TFieldDialogEntry& CurrentEntry() const;

    int32_t Entry = 0;
    int32_t Case = 0;
    int32_t Number = 0;
    /// The user clicked the number list: "Numérotation par défaut" is no longer preselected.
    bool NumberClicked = false;
    int32_t Date = -1, Time = -1, Style = -1, Bookmark = -1;
    bool FromBottom = false;
    bool Hyperlink = false, RelativePosition = false;
    int32_t NoteKind = model::NoteType::Footnote; // a `model::NoteType`
    int32_t Footnote = -1, Endnote = -1;
    bool NoteFormatted = true, NoteHyperlink = false;

    /// Selects an entry as a click in the list does: the number list gains or loses its sixth item.
    void ChooseEntry(int32_t entry);
    /// Puts the page numbers into the notes' rows if they still lack them; true when it did.
    bool CompleteNotePages();
    /// Whether the number list shows "Numérotation par défaut" (PAGE and PAGEREF).
    bool OffersDefaultNumbering() const;
    /// The description shown under the list, with its full stop.
    std::u16string Description() const;
    /// Selects the row and the items that match the code and the fields' whole instructions
    /// (keyword included); a code no row has leaves the choice alone.
    void LoadInstructions(uint8_t code, const std::vector<std::u16string>& instructions);
    /// OK is possible: a bookmark entry needs bookmarks; a note reference made for one field needs a note.
    bool CanAccept(size_t fieldCount) const;
    /// The switch part of each instruction (keyword left out) as the choices give it; with nothing
    /// chosen in a list, what each instruction named is kept. `noteBookmark` names (and may create)
    /// the bookmark around the chosen note's reference mark.
    std::vector<std::u16string>
    BuildInstructions(const std::vector<std::u16string>& instructions,
                      const std::function<std::u16string(model::TField* mark)>& noteBookmark) const;
    /// The date list's texts: a moment (days since 30 December 1899) in each date picture.
    std::vector<std::u16string> DateItems(double moment) const;

private:
    TFieldDialogSources m_sources;
};

} // namespace dialogs
