#pragma once

#include "model/Handles.h"
#include "model/LanguageId.h"
#include "model/TDocPosition.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include <string_view>

namespace model {

class TDoc;
class TSection;
class TShape;

/// What a TField marks.
enum class ObjectKind : uint8_t {
    Field = 0, // a typed field: field-type code and instruction
    Bookmark = 1,
    Note = 2,          // its text lies in a note story
    NoteReference = 3, // the note's mark in the text
    NoteMark = 4,      // the note's mark at the start of its text
    Container = 5,     // header or footer
    Protection = 6,
    ShapeAnchor = 7, // holds a floating shape
    DropCap = 8,
};
/// The kind a stored or read code names; a code outside the known kinds reads
/// as a bookmark, which marks text without changing how it lays out or saves.
ObjectKind ObjectKindFromCode(int code);

/// Field-type codes (the field numbers of the Word binary format) the model names.
namespace FieldCode {
enum : uint8_t {
    IndexEntry = 4,
    Index = 8,
    StyleRef = 10,
    Toc = 13,
    Title = 15,
    Subject = 16,
    Author = 17,
    Keywords = 18,
    Comments = 19,
    LastSavedBy = 20,
    CreateDate = 21,
    SaveDate = 22,
    PrintDate = 23,
    NumPages = 26,
    NumWords = 27,
    NumChars = 28,
    FileName = 29,
    Date = 31,
    Time = 32,
    Page = 33,
    PageRef = 37,
    Equation = 49,
    Symbol = 57,
    Section = 65,
    SectionPages = 66,
    IncludePicture = 67,
    FileSize = 69,
    FormCheckBox = 71,
    NoteRef = 72,
    Hyperlink = 88,
    Any = 255, // in lookups: any code
};
}

/// Date and time fields (CREATEDATE, SAVEDATE, PRINTDATE, DATE, TIME): their results are written in
/// their language.
constexpr bool IsDateTimeFieldCode(int32_t code)
{
    return code == FieldCode::CreateDate || code == FieldCode::SaveDate || code == FieldCode::PrintDate ||
           code == FieldCode::Date || code == FieldCode::Time;
}

/// The characters that show a form check box (a FORMCHECKBOX field's result), ticked and not:
/// files keep the box's state in their form data, and readers draw it with these.
constexpr char16_t CheckedBoxChar = u'\u2612';
constexpr char16_t UncheckedBoxChar = u'\u2610';

/// Bits of TField::Flags.
namespace FieldFlag {
enum : uint8_t {
    AutoNumbered = 1,
    HiddenBookmark = 2,
    OvertypeMark = 4,       // a bookmark around text being typed over or moved to
    FastNavigationMark = 8, // a bookmark of the fast-navigation slots
};
}

/// What a drop cap's object holds: the position kind chosen in the dialog (1
/// in the text, 2 in the margin), the lines it spans, its distance from the
/// text (twips) and its height as a negative number of twips.
struct TDropCapData {
    uint8_t Kind = 0;
    uint8_t Lines = 0;
    uint16_t Distance = 0;
    int32_t Height = 0;
};
static_assert(sizeof(TDropCapData) == 8);

/// An object that marks a stretch of text: a field, bookmark, note or note mark,
/// header or footer container, protected range, shape anchor or drop cap. The
/// content stream names it by handle in its open and close codes. Owned by its
/// What kind of note a note's fields make, as `TField::NoteKind` keeps it.
namespace NoteType {
enum : uint8_t { Footnote = 0, Endnote = 1 };
} // namespace NoteType

/// document's field list.
class TField {
public:
    explicit TField(TDoc* owner);
    ~TField();
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    TFieldHandle Handle() const { return m_handle; }
    TDoc* Owner() const { return m_owner; }
    /// Another document takes the object over (TDoc's hand-over only); the handle stays.
    void ChangeOwner(TDoc* owner) { m_owner = owner; }
    static TField* FromHandle(TFieldHandle handle);

    /// The name shown in lists of fields (UTF-8).
    std::string GetTypeName() const;
    /// A number as the instruction's numbering and case switches want it.
    std::u16string FormatNumber(int32_t n, uint8_t defaultKind) const;
    /// A date-time value (days) with the instruction's picture, or the language's
    /// first date (time for TIME fields) format; empty for 0.
    std::u16string FormatDateTime(TLanguageId language, double value) const;
    /// The instruction's case switch ("Upper", "Lower", "FirstCap", "Caps") applied.
    std::u16string ApplyCaseSwitch(std::u16string_view text) const;
    /// A PAGEREF or NOTEREF that links to its bookmark.
    bool IsHyperlinkedRef() const;
    /// An INCLUDEPICTURE field: a picture linked to a file or an address. The picture its result
    /// shows is the link's, never saved with the document.
    bool IsLinkedPicture() const { return Kind == ObjectKind::Field && Code == FieldCode::IncludePicture; }
    /// The note reference mark a NOTEREF points at, nullptr when none.
    TField* GetReferencedNote(TDoc& doc) const;
    /// On a reference mark: stores the number and its text in the section's
    /// note numbering; true when the text changed.
    bool SetNoteNumber(const TSection& section, int32_t n);

    ObjectKind Kind = ObjectKind::Field;
    uint8_t Code = 0;                      // field-type code of a typed field
    uint8_t NoteKind = NoteType::Footnote; // on a note: a `NoteType`
    uint8_t Flags = 0;
    TDocPosition Start; // where the open code stands
    TDocPosition End;   // where the close code stands
    TField* OpenAtStart = nullptr;
    TField* OpenAtEnd = nullptr;
    int32_t Scratch = 0;
    std::u16string Text;     // the instruction, or a bookmark's name
    TShape* Shape = nullptr; // the floating shape of an anchor; not owned
    std::unique_ptr<TDropCapData> DropCapData;
    TField* Partner = nullptr; // a note and its reference mark
    int32_t Number = 0;
    std::u16string NumberText;

private:
    TDoc* m_owner;
    TFieldHandle m_handle;
};

/// One of the objects opened and not yet closed, as a writer keeps them, is a linked picture's
/// field: what it holds is the link's picture, which a save leaves out.
bool InLinkedPicture(const std::vector<TField*>& open);

} // namespace model
