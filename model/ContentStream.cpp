/*
 * Builds, scans and checks byte streams that mix 2-byte characters with 9-byte inline codes. Text
 * is written through SafeTextChar, so a zero word at an element boundary can only be the start of
 * a code. The scanners depend on that: they begin at a boundary, step over whole characters or
 * whole codes, and must not land inside an element. For bytes from outside, ValidateStream checks
 * structure and references, while ClampAttributeCodes brings attribute values into range.
 */
#include "model/ContentStream.h"

#include "host/base/THandleTable.h"
#include "host/base/TMemory.h"
#include "model/Handles.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TParFormat.h"
#include "model/TSection.h"
#include "model/TShape.h"

#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace model {

// The value may itself contain zero bytes, so a code's start can only be recognised when walking
// from an element boundary. On a little-endian machine, type 24 with value 5 gives the bytes 00 00
// 18 05 00 00 00 01 00.
void WriteCode(uint8_t* p, uint8_t type, int32_t value)
{
    p[0] = 0;
    p[1] = 0;
    p[2] = type;
    std::memcpy(p + 3, &value, 4);
    p[7] = 1;
    p[8] = 0;
}

char16_t PlainCharOfCode(uint8_t type, int32_t value)
{
    switch (type) {
    case CodeType::Special:
        // The kind of a special character is itself the character to show: a tab has kind 9 and
        // gives character 9.
        return char16_t(value);
    case CodeType::SectionEnd:
        return PlainChar::SectionEnd;
    case CodeType::CellEnd:
        return PlainChar::CellEnd;
    case CodeType::RowEnd:
        return PlainChar::RowEnd;
    case CodeType::InlineShape:
        return PlainChar::InlineShape;
    default:
        // Attribute and object codes, which take no position, end up here along with unknown
        // types.
        return u'?';
    }
}

void SanitiseIncomingText(std::u16string& text)
{
    // Replacement is one for one, so the length of the text and offsets into it stay valid.
    for (char16_t& c : text)
        c = SafeTextChar(c);
}

void WriteSafeText(uint8_t* p, std::u16string_view text)
{
    for (char16_t c : text) {
        const char16_t safe = SafeTextChar(c);
        p[0] = uint8_t(safe);
        p[1] = uint8_t(safe >> 8);
        p += CharBytes;
    }
}

// Skips characters in blocks, then word by word. A block that holds a zero word is left to the
// last loop, which finds exactly where the code starts. Codes are 9 bytes long, so the offset may
// be odd; hence the unaligned loads and the memcpy. The result is 0 when a code stands at the
// offset or fewer than 2 bytes remain.
size_t CharRunBytes(const uint8_t* bytes, size_t offset, size_t size)
{
    size_t q = offset;
    // Sixteen words at a time while none of them is zero (the start of a code).
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    while (q + 32 <= size) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + q));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + q + 16));
        if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(a, zero), _mm_cmpeq_epi16(b, zero))) != 0)
            break;
        q += 32;
    }
#else
    constexpr uint64_t Ones = 0x0001000100010001ull, Highs = 0x8000800080008000ull;
    while (q + 16 <= size) {
        uint64_t a, b;
        std::memcpy(&a, bytes + q, 8);
        std::memcpy(&b, bytes + q + 8, 8);
        // Subtracting 1 from a zero lane sets its top bit, and ~a drops lanes whose top bit was
        // already set. A borrow from a zero lane can also mark the lane above it, which does not
        // matter because the block then holds a zero anyway.
        if ((((a - Ones) & ~a) | ((b - Ones) & ~b)) & Highs)
            break;
        q += 16;
    }
#endif
    while (q + CharBytes <= size && !IsCodeAt(bytes + q))
        q += CharBytes;
    return q - offset;
}

// Later codes overwrite earlier ones of the same type. Take type 3 with value 1 at byte 0, two
// characters, then type 3 with value 0 at byte 13: an end of 13 leaves 1, an end of 22 leaves 0. A
// code that the end cuts through has no effect.
void ApplyAttributeCodes(TCharFormat& format, const uint8_t* bytes, size_t end)
{
    for (size_t p = 0; p + CharBytes <= end;) {
        if (!IsCodeAt(bytes + p)) {
            // A whole character is known to stand here, so the run is at least 2 bytes and the
            // loop advances.
            p += CharRunBytes(bytes, p, end);
            continue;
        }
        if (p + CodeBytes > end)
            break;
        const uint8_t type = CodeTypeAt(bytes + p);
        if (IsAttributeCode(type))
            format[type] = CodeValueAt(bytes + p);
        p += CodeBytes;
    }
}

void AppendRunCode(host::TMemory& memory, uint8_t type, int32_t value)
{
    uint8_t code[CodeBytes];
    WriteCode(code, type, value);
    memory.Append(code, CodeBytes);
}

void InsertRunCode(host::TMemory& memory, size_t byteOffset, uint8_t type, int32_t value)
{
    WriteCode(memory.Open(byteOffset, CodeBytes), type, value);
}

void AppendCharFormatCodes(host::TMemory& memory, const TCharFormat& format, const TCharFormat* base)
{
    for (int i = 0; i < CharAttr::Count; ++i) {
        // An unset attribute writes nothing even where the base has a value, so these codes cannot
        // take a base value away.
        if (format[i] == Unset)
            continue;
        if (base && (*base)[i] == format[i])
            continue;
        AppendRunCode(memory, uint8_t(i), format[i]);
    }
}

void AppendParagraphEnd(host::TMemory& memory, const TParFormat& format)
{
    // The order matters: ValidateStream reads the bytes right after character 30 as a TParFormat
    // and skips them as one block.
    memory.AppendU16(RunParagraphMark);
    memory.AppendU16(RunFormatMark);
    memory.Append(&format, sizeof(TParFormat));
}

void AppendRunText(host::TMemory& memory, std::u16string_view text)
{
    // Each character yields exactly 2 bytes, replaced or not, so the space can be opened before
    // anything is written.
    WriteSafeText(memory.Open(memory.Size(), text.size() * CharBytes), text);
}

static bool IsKnownSpecialKind(int32_t kind)
{
    switch (kind) {
    case SpecialChar::ParagraphEnd:
    case SpecialChar::ColumnBreak:
    case SpecialChar::LineBreak:
    case SpecialChar::PageBreak:
    case SpecialChar::Tab:
    case SpecialChar::NoBreakSpace:
    case SpecialChar::NoBreakHyphen:
    case SpecialChar::OptionalHyphen:
    case SpecialChar::AutoNoteNumber:
        return true;
    default:
        return false;
    }
}

static host::TError StreamError(const char* what, size_t offset)
{
    return host::TError{std::string(what) + " at byte " + std::to_string(offset)};
}

// Stops at the first bad element and reports its byte offset; an empty stream passes. Lengths are
// compared as size - p, which cannot wrap because p stays below size inside the loop.
host::TStatus ValidateStream(const uint8_t* bytes, size_t size, const TDoc& doc, TStreamKind kind)
{
    size_t p = 0;
    while (p < size) {
        if (size - p < CharBytes)
            return StreamError("stream ends inside an element", p);
        if (!IsCodeAt(bytes + p)) {
            const char16_t c = ReadWord(bytes + p);
            if (c == 1)
                return StreamError("character 1 would read as the end of a code", p);
            if (c == RunFormatMark) {
                if (kind != TStreamKind::Run)
                    return StreamError("paragraph format mark inside a paragraph", p);
                if (size - p < CharBytes + sizeof(TParFormat))
                    return StreamError("paragraph format cut short", p);
                TParFormat format;
                // The format can start at an odd offset, so it is copied out instead of being read
                // through a cast pointer.
                std::memcpy(&format, bytes + p + CharBytes, sizeof(TParFormat));
                const TListHandle list = ListOf(format);
                if (list != TListHandle::None && !doc.OwnsList(list))
                    return StreamError("paragraph format names a list of another document", p);
                p += CharBytes + sizeof(TParFormat);
                continue;
            }
            if (c == RunParagraphMark && kind != TStreamKind::Run)
                return StreamError("paragraph mark inside a paragraph", p);
            p += CharBytes;
            continue;
        }
        if (size - p < CodeBytes)
            return StreamError("code cut short", p);
        if (ReadWord(bytes + p + 7) != 1)
            return StreamError("code without its closing word", p);
        const uint8_t type = CodeTypeAt(bytes + p);
        const int32_t value = CodeValueAt(bytes + p);
        switch (type) {
        case 0:
            // A font value of 0 passes without a lookup.
            if (value != 0 && !IsRegisteredFont(TFontHandle(uint32_t(value))))
                return StreamError("font code names no registered font", p);
            break;
        case CodeType::Special:
            if (!IsKnownSpecialKind(value))
                return StreamError("unknown special character", p);
            break;
        case CodeType::SectionEnd:
            if (!doc.Sections().OwnsSection(TSectionHandle(uint32_t(value))))
                return StreamError("section end names a section of another document", p);
            break;
        case CodeType::CellEnd:
            break;
        case CodeType::RowEnd:
            if (!RowHandles().Get(uint32_t(value)))
                return StreamError("row end names no table row", p);
            break;
        case CodeType::InlineShape:
            if (!doc.Shapes().OwnsShape(TShapeHandle(uint32_t(value))))
                return StreamError("inline shape of another document", p);
            break;
        case CodeType::ObjectOpen:
        case CodeType::ObjectClose:
            if (!doc.Fields().OwnsField(TFieldHandle(uint32_t(value))))
                return StreamError("object code names an object of another document", p);
            break;
        default:
            // Attribute types 1 to 22 also arrive here and pass whatever their value is.
            if (type > CodeType::ObjectClose)
                return StreamError("unknown code type", p);
            break;
        }
        p += CodeBytes;
    }
    return host::TStatus::Ok();
}

void ClampAttributeCodes(uint8_t* bytes, size_t size)
{
    for (size_t p = 0; p + CharBytes <= size;) {
        if (!IsCodeAt(bytes + p)) {
            p += CharRunBytes(bytes, p, size);
            continue;
        }
        if (p + CodeBytes > size)
            break;
        const uint8_t type = CodeTypeAt(bytes + p);
        if (IsAttributeCode(type)) {
            const int32_t value = CodeValueAt(bytes + p);
            const int32_t clamped = ClampCharAttr(type, value);
            // The new code has the same 9 bytes, so rewriting in place moves no later offset.
            if (clamped != value)
                WriteCode(bytes + p, type, clamped);
        }
        p += CodeBytes;
    }
}

// Two characters, one attribute code and one tab code fill 22 bytes but count as 3 positions.
int32_t CountPositions(const uint8_t* bytes, size_t size)
{
    int32_t positions = 0;
    size_t p = 0;
    while (p + CharBytes <= size) {
        if (IsCodeAt(bytes + p)) {
            if (CodeTakesPosition(CodeTypeAt(bytes + p)))
                ++positions;
            p += CodeBytes;
        } else {
            ++positions;
            p += CharBytes;
        }
    }
    return positions;
}

} // namespace model
