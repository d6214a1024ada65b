/*
 * Gives numbered access to the fields of the packed paragraph record and builds the merge and
 * difference operations on top of it. Two tables hold each attribute's byte offset and width;
 * GetParAttr and SetParAttr use them to translate between the narrow stored values and one 32-bit
 * form with a single not-set value. The loops that fill, overlay and reduce formats go through
 * these, so a change to the record's fields must be matched in the index list and both tables. The
 * record has no padding, so whole formats can be compared byte by byte.
 */
#include "model/TParFormat.h"

#include "model/TCharFormat.h"

#include <cstring>

namespace model {

// Entry i belongs to index i of ParAttr. Each offset is the previous one plus its width, which
// covers all 40 bytes without a gap: TabTable at 25 is 2 wide, so List is at 27 and ListLevel at
// 31.
static const uint8_t AttrOffset[ParAttr::Count] = {0,  2,  4,  6,  8,  10, 11, 12, 13, 14, 15, 16,
                                                   18, 20, 21, 22, 24, 25, 27, 31, 32, 33, 34, 36};
static const uint8_t AttrWidth[ParAttr::Count] = {2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 2,
                                                  2, 1, 1, 2, 1, 2, 4, 1, 1, 1, 2, 4};

int ParAttrOffset(int index)
{
    return AttrOffset[index];
}

int ParAttrWidth(int index)
{
    return AttrWidth[index];
}

static const uint8_t* Bytes(const TParFormat& format)
{
    return reinterpret_cast<const uint8_t*>(&format);
}

static uint8_t* Bytes(TParFormat& format)
{
    return reinterpret_cast<uint8_t*>(&format);
}

int32_t GetParAttr(const TParFormat& format, int index)
{
    // The index is not checked; it must be 0 to ParAttr::Count - 1.
    const uint8_t* p = Bytes(format) + AttrOffset[index];
    switch (AttrWidth[index]) {
    case 1: {
        // Read as signed, so 0xFF gives -1, while 0x80 becomes the 32-bit not-set value instead of
        // -128.
        const int8_t v = int8_t(p[0]);
        return v == UnsetByte ? Unset : int32_t(v);
    }
    case 2: {
        int16_t v;
        std::memcpy(&v, p, 2);
        return v == UnsetWord ? Unset : int32_t(v);
    }
    default: {
        int32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    }
}

bool IsParAttrUnset(const TParFormat& format, int index)
{
    return GetParAttr(format, index) == Unset;
}

void SetParAttr(TParFormat& format, int index, int32_t value)
{
    uint8_t* p = Bytes(format) + AttrOffset[index];
    switch (AttrWidth[index]) {
    case 1:
        // Truncation can change the meaning: 200 is stored as 0xC8 and reads back as -56, and 128
        // is stored as 0x80 and reads back as not set.
        p[0] = value == Unset ? uint8_t(UnsetByte) : uint8_t(value);
        break;
    case 2: {
        const int16_t v = value == Unset ? UnsetWord : int16_t(value);
        std::memcpy(p, &v, 2);
        break;
    }
    default:
        std::memcpy(p, &value, 4);
        break;
    }
}

void CopyParAttr(TParFormat& destination, int index, const TParFormat& source)
{
    std::memcpy(Bytes(destination) + AttrOffset[index], Bytes(source) + AttrOffset[index], AttrWidth[index]);
}

void UnsetParAttr(TParFormat& format, int index)
{
    SetParAttr(format, index, Unset);
}

bool SameParFormat(const TParFormat& a, const TParFormat& b)
{
    return std::memcmp(&a, &b, sizeof(TParFormat)) == 0;
}

void ClearParFormat(TParFormat& out)
{
    // The attributes cover the whole record, so this writes every byte; IsParFormatClear relies on
    // that when it passes an uninitialised record.
    for (int i = ParAttr::Count - 1; i >= 0; --i)
        UnsetParAttr(out, i);
}

bool IsParFormatClear(const TParFormat& format)
{
    TParFormat clear;
    ClearParFormat(clear);
    return SameParFormat(format, clear);
}

void DefaultParFormat(TParFormat& out)
{
    std::memset(&out, 0, sizeof(TParFormat));
    out.LineSpacing = 240;
    out.LineSpacingMultiple = 1;
    out.OutlineLevel = 9;
    out.Background = AutoColor;
}

void TableParFormat(TParFormat& out)
{
    DefaultParFormat(out);
    out.InTable = 1;
}

void WriterParFormat(TParFormat& out, bool widowControl)
{
    DefaultParFormat(out);
    out.FirstIndent = UnsetWord;
    out.LeftIndent = UnsetWord;
    out.RightIndent = UnsetWord;
    out.Alignment = ParAlign::Unset;
    out.WidowControl = widowControl ? 1 : 0;
    out.Background = 0;
}

void WriterCharFormat(TCharFormat& out)
{
    DefaultCharFormat(out);
    out[CharAttr::Font] = Unset;
    out[CharAttr::Size] = Unset;
}

void FillUnsetParAttrs(TParFormat& format, const TParFormat& source)
{
    // Values already set in the format win. With LeftIndent unset and Alignment Center, a source
    // of 720 and Left gives 720 and Center; OverlayParFormat would give 720 and Left.
    for (int i = ParAttr::Count - 1; i >= 0; --i)
        if (IsParAttrUnset(format, i))
            CopyParAttr(format, i, source);
}

void OverlayParFormat(TParFormat& format, const TParFormat& source)
{
    for (int i = ParAttr::Count - 1; i >= 0; --i)
        if (!IsParAttrUnset(source, i))
            CopyParAttr(format, i, source);
}

void UnsetDifferentParAttrs(TParFormat& format, const TParFormat& other)
{
    // An attribute set on one side only counts as different. Once unset it stays unset, so calling
    // this with one format after another leaves the values they all share.
    for (int i = ParAttr::Count - 1; i >= 0; --i)
        if (GetParAttr(format, i) != GetParAttr(other, i))
            UnsetParAttr(format, i);
}

void UnsetEqualParAttrs(TParFormat& format, const TParFormat& base)
{
    // The two indents are dropped together or kept together: -360 and 720 against a base of -360
    // and 360 keeps both, although the first indents agree. The exception is a first indent of 0
    // on both sides, which is dropped alone.
    const bool sameFirst = GetParAttr(format, ParAttr::FirstIndent) == GetParAttr(base, ParAttr::FirstIndent);
    const bool sameLeft = GetParAttr(format, ParAttr::LeftIndent) == GetParAttr(base, ParAttr::LeftIndent);
    if (sameFirst && sameLeft) {
        UnsetParAttr(format, ParAttr::FirstIndent);
        UnsetParAttr(format, ParAttr::LeftIndent);
    } else if (GetParAttr(format, ParAttr::FirstIndent) == 0 && GetParAttr(base, ParAttr::FirstIndent) == 0) {
        UnsetParAttr(format, ParAttr::FirstIndent);
    }
    // The number means nothing without its flag: 240 with flag 1 is single spacing, 240 with flag
    // 0 a minimum of 240 twips.
    if (GetParAttr(format, ParAttr::LineSpacing) == GetParAttr(base, ParAttr::LineSpacing) &&
        GetParAttr(format, ParAttr::LineSpacingMultiple) == GetParAttr(base, ParAttr::LineSpacingMultiple)) {
        UnsetParAttr(format, ParAttr::LineSpacing);
        UnsetParAttr(format, ParAttr::LineSpacingMultiple);
    }
    // Starts at index 4 because 0 to 3 are the pairs settled above; including them would split a
    // pair that has to stay whole.
    for (int i = ParAttr::RightIndent; i < ParAttr::Count; ++i)
        if (GetParAttr(format, i) == GetParAttr(base, i))
            UnsetParAttr(format, i);
}

} // namespace model
