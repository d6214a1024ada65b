#pragma once

#include "host/base/TMemory.h"
#include "host/base/TResult.h"
#include "model/TLine.h"
#include "model/TParFormat.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace model {

class TDoc;
class TSection;
class TShape;
class TStyle;
struct TWrapRecord;

/// Bits of TPar::Flags.
namespace ParFlag {
enum : uint16_t {
    LaidOut = 0x0001,    // the line list is current
    Normalised = 0x0002, // content canonical and the content flags current
    PartiallyLaidOut = 0x0004,
    ListLabel = 0x0008, // this paragraph is a list label
    SymbolText = 0x0010,
    // The field registry walked its codes and found no object; normalising clears it, so any
    // change of the content takes it away.
    HoldsNoObjectCode = 0x0020,
    Raised = 0x0040,         // holds raised or lowered text
    InlineShape = 0x0080,    // holds an inline shape that is not a horizontal rule
    FloatingShapes = 0x0100, // floating shapes are anchored in it
    WrapsShapes = 0x0200,    // lines wrap around floating shapes
    HorizontalRule = 0x0400,
    DropCap = 0x0800,
    // The flags normalisation recomputes.
    ContentFlags =
        SymbolText | HoldsNoObjectCode | Raised | InlineShape | FloatingShapes | HorizontalRule | DropCap,
};
}

/// A paragraph's state saved to lay it out temporarily and put it back.
struct TParSnapshot {
    std::vector<TLinePtr> Lines;
    host::TMemory Content;
    int32_t Length = 0;
    uint16_t Flags = 0;
};

/// One record of the spell checker's marks in a paragraph.
struct TSpellMark {
    int32_t Start;
    int32_t End;
    int32_t Kind;
};

/// One paragraph of any story. It owns its content stream (characters and
/// 9-byte inline codes), its format and its laid-out lines. Positions count
/// characters and the codes 23 to 27; the paragraph ends with one end element.
class TPar {
public:
    explicit TPar(TDoc* owner);
    ~TPar();
    TPar(const TPar&) = delete;
    TPar& operator=(const TPar&) = delete;

    TDoc* Owner() const { return m_owner; }
    int32_t Length() const { return m_length; }

    uint16_t Flags() const { return m_flags; }
    bool HasFlag(uint16_t flag) const { return (m_flags & flag) != 0; }
    void SetFlag(uint16_t flag) { m_flags |= flag; }
    void ClearFlag(uint16_t flag) { m_flags &= uint16_t(~flag); }

    TParFormat& Format() { return m_format; }
    const TParFormat& Format() const { return m_format; }

    /// The index field as the list last numbered it.
    int32_t IndexField() const { return m_index; }
    void SetIndex(int32_t index) { m_index = index; }
    /// The paragraph's place in the document's list, searched when the field lags.
    int32_t GetIndex() const;

    // Content. Every change clears the normalised flag and the screen-position cache.
    const host::TMemory& Content() const { return m_content; }
    /// Appends a code; codes 23 to 27 add a position. Attribute values are clamped
    /// into their range (ClampCharAttr).
    void AppendCode(uint8_t type, int32_t value);
    /// Appends characters; characters that would read as markers are made safe.
    void AppendText(std::u16string_view text);
    /// Replaces the whole content after checking that it is a well-formed stream
    /// whose objects belong to this paragraph's document; attribute values are
    /// clamped into their range.
    host::TStatus SetContent(const uint8_t* bytes, size_t size);
    /// Inserts checked stream bytes at an element boundary, clamped as SetContent does.
    host::TStatus InsertContent(size_t byteOffset, const uint8_t* bytes, size_t size);
    /// InsertContent at the stream offset of `position` (StreamOffsetOf), which
    /// is a boundary by construction and is not walked to a second time.
    host::TStatus InsertContentAtPosition(int32_t position, const uint8_t* bytes, size_t size);
    /// Inserts characters before the element at `position`, after the attribute
    /// and object codes that precede it (they take the format in effect there).
    host::TStatus InsertText(int32_t position, std::u16string_view text);
    /// Removes whole elements: `size` bytes from an element boundary.
    host::TStatus DeleteContent(size_t byteOffset, size_t size);

    /// Byte offset of the element at position n (clamped into the paragraph),
    /// past the attribute and object codes before it.
    size_t StreamOffsetOf(int32_t position) const;
    /// The offset just after that element.
    size_t StreamOffsetAfter(int32_t position) const;
    /// The plain-text character at a position, 0 past the end.
    char16_t GetCharAt(int32_t position) const;
    /// The plain-text character of the last position; 0 for empty content.
    char16_t GetEndChar() const;
    /// The section whose end code ends the paragraph, nullptr otherwise.
    TSection* GetEndedSection() const;

    /// Plain text, one character per position and a NUL, in a scratch buffer that
    /// stays valid until ReleaseScratchText is called for it (last in, first out).
    const char16_t* GetText() const;
    /// The same in the 8-bit code page of the language in effect; release with
    /// ReleaseScratchAnsiText.
    const char* GetAnsiText() const;

    /// Puts the stream in canonical form and recomputes the content flags; does
    /// nothing while the normalised flag is set.
    void NormaliseContent();
    /// Positions of characters shown in a symbol font.
    std::vector<int32_t> SymbolCharPositions();
    bool HasBreakChar(bool alsoSectionEnd) const;
    bool HasAutoNoteNumber() const;
    /// Every character before the offset is a column or page break.
    bool OnlyBreaksBefore(int32_t offset) const;
    /// The character ends a word: a word delimiter, or an apostrophe in an elision language.
    bool EndsWordAt(char16_t c, int32_t offset) const;
    /// The character format of the element at `position`: the default changed by
    /// every attribute code before it. Past the end, the format after the last code.
    void CharFormatAt(int32_t position, struct TCharFormat& out) const;
    /// Value of a character attribute for the element at `position`.
    int32_t CharAttrAt(int attribute, int32_t position) const;
    /// Indent of a line starting at `offset`, layout units.
    int32_t IndentAt(int32_t offset) const;

    /// The paragraph holding the generated number text, nullptr when none.
    TPar* ListLabel() const { return m_listLabel; }
    /// Gives a numbered paragraph its label, which it owns.
    void SetListLabel(std::unique_ptr<TPar> label);
    /// Points a label paragraph back at the paragraph it numbers; not owned.
    void SetListLabelReference(TPar* paragraph);
    bool HasListNumber() const { return !HasFlag(ParFlag::ListLabel) && m_listLabel != nullptr; }
    /// The format names a live list whose level shows a number.
    bool HasNumberedLevel() const;
    /// The number shown before the paragraph as text: the label without its
    /// follower (and a space after it when the paragraph has text); stale lists
    /// are renumbered first. Empty when the level shows no number.
    std::u16string GetListNumberText() const;
    /// The style the format names in the document's style list, nullptr when none.
    TStyle* GetStyle() const;
    /// Space above the text for the top border (the first of its border group)
    /// or the between border, twips.
    int32_t TopBorderSpace() const;

    /// Numbers the note reference marks from line `lineIndex` on with the two
    /// counters; true when a mark's text changed.
    bool NumberNoteReferences(int32_t lineIndex, int32_t& footnoteCounter, int32_t& endnoteCounter);
    /// In a note's paragraph: the note's own marks take the reference mark's
    /// text; true when one changed.
    bool SyncNoteMarks();

    const std::vector<TShape*>& AnchoredShapes() const { return m_anchoredShapes; }

    // Layout.
    int32_t GetLineCount() const { return int32_t(m_lines.size()); }
    TLine* GetLine(int32_t index) const { return m_lines[size_t(index)].get(); }
    /// The lines in order; the paragraph owns them, and a line dropped from the list goes back to the pool.
    std::vector<TLinePtr>& Lines() { return m_lines; }
    const std::vector<TLinePtr>& Lines() const { return m_lines; }
    /// Laid out and its first line placed in a box.
    bool IsLaidOut() const;
    /// Returns every line to the pool; with rebuild, normalises and breaks the
    /// paragraph again at `width` twips less its right indent.
    void ResetLayout(bool rebuild, int32_t width);
    /// The line holding an offset. At the first offset of line m the caret stays
    /// at the end of line m - 1 unless that line ends with a break.
    int32_t LineIndexAt(int32_t offset, int32_t rememberedLine, bool preferPrevious) const;

    /// The space before and after the lines were last broken with, twips.
    int16_t AppliedSpaceBefore = 0;
    int16_t AppliedSpaceAfter = 0;
    /// For a cell hidden by a vertical merge: the first paragraph of the visible cell.
    int32_t VisibleCellParagraph = 0;
    /// A position before which the flow engine makes a line end; -1 when none.
    int32_t ForcedLineEnd = -1;
    /// In a list label: how far a centred or right-aligned label moves left,
    /// layout units, and the scale of a picture bullet, percent.
    int32_t LabelShift = 0;
    int32_t LabelPictureScale = 100;
    /// In a list label: the level's alignment (0 left, 1 centred, 2 right); the
    /// label itself is laid out left-aligned and moved by LabelShift.
    uint8_t LabelAlignment = 0;

    /// Takes the lines away and copies the content, length and flags.
    void SaveContent(TParSnapshot& snapshot);
    /// Returns the current lines to the pool and puts the snapshot back.
    void RestoreContent(TParSnapshot& snapshot);

    // Spell-check state.
    void SyncSpellState();
    bool IsSpellChecked(int32_t from, int32_t to) const;
    void AddCheckedSpan(int32_t from, int32_t to);
    void AddSpellMark(int32_t start, int32_t end, int32_t kind);
    /// Low 30 bits: the count; bit 30: a mark of kind 0x800000; bit 31: another kind.
    uint32_t SpellMarkWord() const { return m_spellMarkWord; }
    /// The checker generation the marks and the checked span belong to.
    uint32_t SpellGeneration() const { return m_spellGeneration; }
    const std::vector<TSpellMark>& SpellMarks() const { return m_spellMarks; }
    int32_t CheckedStart() const { return m_checkedStart; }
    int32_t CheckedEnd() const { return m_checkedEnd; }
    std::vector<uint32_t>& DictionaryWords(int which) { return m_dictionaryWords[which]; }

    /// The key of the zoom state and one 16-bit screen x per position; line
    /// fitting builds it, content changes drop it.
    host::TMemory& ScreenPositionCache() { return m_screenPositions; }

private:
    /// Inserts at an offset already known to lie between two elements.
    host::TStatus InsertCheckedContent(size_t byteOffset, const uint8_t* bytes, size_t size);
    void ContentChanged();
    void ClearLines();

    TDoc* m_owner;
    int32_t m_length = 0;
    uint16_t m_flags = 0;
    std::vector<TLinePtr> m_lines;
    host::TMemory m_screenPositions;
    int32_t m_index = 0;
    TParFormat m_format;
    host::TMemory m_content;
    TPar* m_listLabel = nullptr;
    std::unique_ptr<TPar> m_ownedListLabel;
    std::vector<TShape*> m_anchoredShapes;

    bool m_spellSynced = false;
    uint32_t m_spellGeneration = 0;
    int32_t m_checkedStart = 0;
    int32_t m_checkedEnd = 0;
    std::vector<TSpellMark> m_spellMarks;
    uint32_t m_spellMarkWord = 0;
    std::vector<uint32_t> m_dictionaryWords[2];
};

/// Breaks a paragraph into lines from line `firstLine` on (earlier lines stay),
/// at `width` twips, around the floating shapes of `wrap` when given.
void BreakParagraphIntoLines(TPar& paragraph, int32_t firstLine, int32_t width, TWrapRecord* wrap);

/// Gives back the newest buffer handed out by GetText.
void ReleaseScratchText();
/// Gives back the newest buffer handed out by GetAnsiText.
void ReleaseScratchAnsiText();
/// Keeps one paragraph's text in a dedicated buffer that GetText returns while
/// the paragraph stays pinned; pinning the pinned paragraph again does nothing.
void PinParagraphText(const TPar* paragraph);
void UnpinParagraphText();
void PinParagraphAnsiText(const TPar* paragraph);
void UnpinParagraphAnsiText();
/// Number of scratch text buffers handed out and not yet given back.
int ScratchTextDepth();

/// A paragraph's plain text for the length of a scope.
class TParText {
public:
    explicit TParText(const TPar& paragraph) : m_text(paragraph.GetText()) {}
    ~TParText() { ReleaseScratchText(); }
    TParText(const TParText&) = delete;
    TParText& operator=(const TParText&) = delete;
    const char16_t* Data() const { return m_text; }
    char16_t operator[](int32_t i) const { return m_text[i]; }

private:
    const char16_t* m_text;
};

/// The running character format of line breaking and fitting (process-wide).
struct TCharFormat& RunningCharFormat();

} // namespace model
