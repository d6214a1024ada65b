#pragma once

#include "model/Handles.h"

#include <cstddef>
#include <cstdint>

namespace model {

/// Indices of the paragraph attributes for access by number.
namespace ParAttr {
enum : int {
    FirstIndent = 0,
    LeftIndent = 1,
    LineSpacing = 2,
    LineSpacingMultiple = 3,
    RightIndent = 4,
    Alignment = 5,
    KeepWithNext = 6,
    KeepTogether = 7,
    PageBreakBefore = 8,
    WidowControl = 9,
    NoHyphenation = 10,
    SpaceBefore = 11,
    SpaceAfter = 12,
    ContextualSpacing = 13,
    NoLineNumbers = 14,
    Style = 15,
    OutlineLevel = 16,
    TabTable = 17,
    List = 18,
    ListLevel = 19,
    InTable = 20,
    Collapsed = 21,
    BorderSet = 22,
    Background = 23,
    Count = 24
};
}

/// Not-set values of the narrow attributes.
constexpr int8_t UnsetByte = int8_t(0x80);
constexpr int16_t UnsetWord = int16_t(0x8000);

/// Paragraph alignment; one byte in the record, Unset being the byte's not-set value.
enum class ParAlign : int8_t { Left = 0, Center = 1, Right = 2, Justify = 3, Unset = int8_t(0x80) };

/// The alignment a stored number names; any other number gives `otherwise`.
constexpr ParAlign ParAlignFromCode(int code, ParAlign otherwise = ParAlign::Left)
{
    return code >= int(ParAlign::Left) && code <= int(ParAlign::Justify) ? ParAlign(code) : otherwise;
}

/// Space before or after of this value means automatic spacing.
constexpr int16_t AutoParagraphSpacing = -20;

#pragma pack(push, 1)
/// The 40-byte paragraph format, copied as a whole into runs, undo records and
/// styles. Lengths in twips. Line spacing with the multiple flag set is in 240ths
/// of a line; otherwise positive is a minimum, negative an exact spacing.
/// The record is packed and TabTable and List lie at odd offsets: read its fields by
/// value or through GetParAttr and ListOf, and never bind a reference or a pointer to
/// one (std::min, std::max and test comparisons take references).
struct TParFormat {
    int16_t FirstIndent; // relative to the left indent; negative hangs
    int16_t LeftIndent;
    int16_t LineSpacing;
    int16_t LineSpacingMultiple; // 1 multiple of single, 0 minimum or exact
    int16_t RightIndent;
    ParAlign Alignment;
    int8_t KeepWithNext;
    int8_t KeepTogether;
    int8_t PageBreakBefore;
    int8_t WidowControl;
    int8_t NoHyphenation;
    int16_t SpaceBefore; // AutoParagraphSpacing: automatic
    int16_t SpaceAfter;
    int8_t ContextualSpacing;
    int8_t NoLineNumbers;
    int16_t Style;
    int8_t OutlineLevel; // 0..8 levels 1..9, 9 body text
    int16_t TabTable;
    uint32_t List; // TListHandle, 0 when not in a list
    int8_t ListLevel;
    int8_t InTable;
    int8_t Collapsed;
    int16_t BorderSet;  // 0 none
    int32_t Background; // 0xFF000000 none
};
#pragma pack(pop)
static_assert(sizeof(TParFormat) == 40);
static_assert(sizeof(ParAlign) == 1 && offsetof(TParFormat, Alignment) == 10);
static_assert(offsetof(TParFormat, TabTable) == 25 && offsetof(TParFormat, List) == 27);
static_assert(offsetof(TParFormat, BorderSet) == 34 && offsetof(TParFormat, Background) == 36);

bool SameParFormat(const TParFormat& a, const TParFormat& b);
/// Equal to the all-unset template.
bool IsParFormatClear(const TParFormat& format);
void ClearParFormat(TParFormat& out);
/// Single spacing, body text, no background, everything else 0.
void DefaultParFormat(TParFormat& out);
/// The default for table paragraphs (in-table set).
void TableParFormat(TParFormat& out);
/// Bases the style-sheet writers start from: indents and alignment unset,
/// single spacing, body text; with or without widow control.
void WriterParFormat(TParFormat& out, bool widowControl);
/// The character base that goes with them: the default with font and size unset.
void WriterCharFormat(struct TCharFormat& out);

/// Attribute i as a 32-bit value: sign-extended, or 0x80000000 when not set.
int32_t GetParAttr(const TParFormat& format, int index);
bool IsParAttrUnset(const TParFormat& format, int index);
/// 0x80000000 stores the attribute's own not-set value; other values are truncated to its width.
void SetParAttr(TParFormat& format, int index, int32_t value);
void CopyParAttr(TParFormat& destination, int index, const TParFormat& source);
void UnsetParAttr(TParFormat& format, int index);
/// Byte offset and width of attribute i in the record.
int ParAttrOffset(int index);
int ParAttrWidth(int index);

void FillUnsetParAttrs(TParFormat& format, const TParFormat& source);
void OverlayParFormat(TParFormat& format, const TParFormat& source);
void UnsetDifferentParAttrs(TParFormat& format, const TParFormat& other);
/// Keeps only what differs from the base; indents and line spacing go in pairs.
void UnsetEqualParAttrs(TParFormat& format, const TParFormat& base);

inline TListHandle ListOf(const TParFormat& format)
{
    return format.List == 0x80000000u ? TListHandle::None : TListHandle(format.List);
}

} // namespace model
